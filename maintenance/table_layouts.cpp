// The tables of the data as the program keeps them. See table_layouts.h.
#include "maintenance/table_layouts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "documents/document_tables.h"
#include "ledgers/ledger_tables.h"
#include "payroll/payroll_tables.h"
#include "personnel/roster_rebuild.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "reports/report_tables.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/year_code.h"
#include "shell/session/operator_tables.h"
#include "travel/claim_table.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {

namespace {

using FieldList = std::vector<store::FieldSpec>;

using payroll::PayrollFolderName;
constexpr std::string_view SalesFolderName = "xsk";

// The fields a table the program keeps at a place always has: every one by
// name and type, or (`typed` false) by name only. A table of a `whole`
// layout has no field besides them: its fields are the program's alone,
// so a table of another place (the vouchers as the balances) that happens
// to hold all of them is not taken for it.
struct KeptLayout {
  FieldList fields;
  bool typed = true;
  bool whole = true;
};

// `name` less `suffix` when it ends so.
std::optional<std::string_view> PrefixOf(std::string_view name, std::string_view suffix) {
  if (!name.ends_with(suffix)) return std::nullopt;
  return name.substr(0, name.size() - suffix.size());
}

// The fixed layout of a table of a unit's books (hsk\<code>\<name>); the
// books folder hsk itself holds the first-run copies of the first three.
std::optional<KeptLayout> BooksLayout(std::string_view name, bool unitFolder) {
  if (name == shell::VoucherTableName) return KeptLayout{vouchers::VoucherLineFields()};
  if (name == shell::GeneralAccountTableName) return KeptLayout{accounts::GeneralAccountFields()};
  if (name == shell::DetailAccountTableName) return KeptLayout{accounts::DetailAccountFields()};
  if (!unitFolder) return std::nullopt;
  struct Entry {
    std::string_view name;
    FieldList (*fields)();
  };
  static const Entry entries[] = {
      {shell::ColumnAccountTableName, accounts::ColumnAccountFields},
      {shell::GeneralBalanceTableName, accounts::GeneralBalanceFields},
      {shell::DetailBalanceTableName, accounts::DetailBalanceFields},
      {shell::PartnerTableName, accounts::PartnerFields},
      {shell::SummaryTableName, ledgers::SummaryEntryFields},
      {shell::AllocationSchemeTableName, ledgers::AllocationSchemeFields},
      {shell::AllocationTemplateTableName, ledgers::AllocationSchemeFields},
      {shell::BalanceWorkTableName, ledgers::BalanceWorkFields},
      {shell::ClaimTableName, travel::ClaimTableFields},
      {reports::ReportTableName, reports::ReportDefinitionFields},
      {vouchers::YearCopyTableName, vouchers::VoucherLineFields},
      {vouchers::MonthViewTableName, vouchers::VoucherLineFields},
  };
  for (const Entry& entry : entries) {
    if (name == entry.name) return KeptLayout{entry.fields()};
  }
  // The per-account tables: the ten fields before the account's columns.
  for (std::string_view suffix : {accounts::ApportionedTableSuffix, accounts::ApportionedTemplateSuffix}) {
    const std::optional<std::string_view> account = PrefixOf(name, suffix);
    if (account && accounts::AccountTableName(*account, suffix))
      return KeptLayout{accounts::ApportionedLineFields({}), true, false};
  }
  return std::nullopt;
}

// The layout of a table of the program folder ("cdk\pswd.edb"; `folder`
// "cdk", `name` "pswd.edb").
std::optional<KeptLayout> ProgramTableLayout(std::string_view folder, std::string_view name) {
  struct Entry {
    shell::ProgramTable table;
    FieldList (*fields)();
  };
  static const Entry entries[] = {
      {shell::OperatorTable, shell::OperatorGroupFields},
      {shell::UnitTable, shell::AccountingUnitFields},
      {shell::GroupTreeTable, shell::TreeNodeFields},
      {shell::TreeTemplateTable, shell::TreeNodeFields},
      {shell::DepartmentTable, shell::TreeNodeFields},
      {shell::OptionalItemTable, shell::TreeNodeFields},
      {shell::SupplierClassTable, shell::TreeNodeFields},
      {shell::SupplierTable, shell::SupplierFields},
      {shell::LoanPersonTable, shell::SupplierFields},
      {shell::CustomerZoneTable, shell::CustomerZoneFields},
      {shell::CustomerLevelTable, shell::CustomerLevelFields},
      {shell::CustomerTable, shell::CustomerFields},
      {shell::WarehouseTable, shell::WarehouseFields},
      {shell::CommissionSchemeTable, shell::CommissionSchemeFields},
      {shell::CommissionCustomerTable, shell::CommissionCustomerFields},
      {shell::CommissionTierTable, shell::CommissionTierFields},
      {shell::CommissionEmployeeTable, shell::CommissionEmployeeFields},
  };
  for (const Entry& entry : entries) {
    if (folder == entry.table.folder && name == entry.table.name) return KeptLayout{entry.fields()};
  }
  // The goods and their commission rates: the fields before the warehouses'.
  if (folder == shell::GoodsTable.folder && name == shell::GoodsTable.name)
    return KeptLayout{shell::GoodsFields({}), true, false};
  if (folder == shell::GoodsCommissionTable.folder && name == shell::GoodsCommissionTable.name)
    return KeptLayout{shell::GoodsCommissionFields({}), true, false};
  if (folder == shell::RosterTable.folder && name == shell::RosterTable.name) {
    // The roster's columns are the user's design; its fixed fields are not.
    KeptLayout roster{{}, false, false};
    for (const std::string& field : personnel::FixedRosterFields()) roster.fields.push_back({field, {}, 0});
    return roster;
  }
  // The marker of a folder set up whole (an empty file; data_tree_check.h).
  if (folder == shell::SystemFolderName && name == SetupMarkerName) return KeptLayout{};
  if (folder == PayrollFolderName && name == payroll::WageSetTableName) return KeptLayout{payroll::WageSetFields()};
  if (folder == PayrollFolderName && name == payroll::WageTableName) return KeptLayout{payroll::WageTableFields()};
  if (folder == documents::StatementFolderName &&
      (name == documents::MoneyInStatementName || name == documents::MoneyOutStatementName))
    return KeptLayout{documents::StatementLineFields()};
  // The per-year tables, named by the year's letter code.
  if (const auto code = PrefixOf(name, documents::YearDocumentTableSuffix);
      folder == documents::DocumentsFolderName && code && shell::IsYearLetterCode(*code))
    return KeptLayout{documents::FinancialDocumentFields()};
  if (const auto code = PrefixOf(name, shell::SalesLineTableSuffix);
      folder == SalesFolderName && code && shell::IsYearLetterCode(*code))
    return KeptLayout{shell::SalesLineFields()};
  return std::nullopt;
}

// The layout of the table the program keeps at `relative` ("hsk\1001\pz.edb",
// '\' separating); nullopt when it keeps none there.
std::optional<KeptLayout> LayoutAt(const std::string& relative) {
  const std::vector<std::string> steps = text::SplitText(relative, "\\");
  if (steps.size() == 2 && steps[0] == BooksFolderName) return BooksLayout(steps[1], false);
  if (steps.size() == 3 && steps[0] == BooksFolderName) return BooksLayout(steps[2], true);
  if (steps.size() == 2) return ProgramTableLayout(steps[0], steps[1]);
  return std::nullopt;
}

// Whether `relative` lies straight in a folder the sibling programs share:
// they keep tables there that no module of this program reads, so a name
// the modules do not declare is theirs, not a stray.
bool InSiblingFolder(const std::string& relative) {
  const std::vector<std::string> steps = text::SplitText(relative, "\\");
  return steps.size() == 2 && std::find(std::begin(SiblingFolderNames), std::end(SiblingFolderNames), steps[0]) !=
                                  std::end(SiblingFolderNames);
}

// What the field `name` of `type` (a type only where `typed`) lacks in
// `fields`: "" when it is there.
std::string MissingField(const std::vector<store::FieldInfo>& fields, const std::string& name, store::FieldType type,
                         bool typed) {
  const auto found =
      std::find_if(fields.begin(), fields.end(), [&](const store::FieldInfo& f) { return f.name == name; });
  if (found == fields.end()) return "缺少字段“" + name + "”";
  if (typed && found->type != type) return "字段“" + name + "”的类型不符";
  return "";
}

}  // namespace

std::string UnkeptTableText(std::string_view relativePath) {
  const std::string relative = fs::ToProgramSeparators(relativePath);
  if (LayoutAt(relative) || InSiblingFolder(relative)) return "";
  return "表文件 " + fs::ShownPath(relative) + " 不是程序保存的表";
}

std::string ForeignLayoutText(std::string_view relativePath, std::string_view path, std::string_view password) {
  const std::string relative = fs::ToProgramSeparators(relativePath);
  const std::optional<KeptLayout> layout = LayoutAt(relative);
  if (!layout) return UnkeptTableText(relative);
  if (layout->fields.empty()) return "";
  store::Table table;
  store::OpenOptions options;
  options.password = std::string(password);
  options.readOnly = true;
  if (!table.Open(path, options)) return "";
  const std::vector<store::FieldInfo> fields = table.Fields();
  (void)table.Close();  // opened read-only: nothing to write
  const std::string foreign = "表文件 " + fs::ShownPath(relative) + " 不是程序在此处使用的表（";
  for (const store::FieldSpec& wanted : layout->fields) {
    if (std::string missing = MissingField(fields, wanted.name, wanted.type, layout->typed); !missing.empty())
      return foreign + missing + "）";
  }
  // The sibling programs may keep more in the tables they share.
  if (!layout->whole || InSiblingFolder(relative)) return "";
  for (const store::FieldInfo& field : fields) {
    const bool known = std::any_of(layout->fields.begin(), layout->fields.end(),
                                   [&](const store::FieldSpec& wanted) { return wanted.name == field.name; });
    if (!known) return foreign + "多出字段“" + field.name + "”）";
  }
  return "";
}

}  // namespace yj::maintenance
