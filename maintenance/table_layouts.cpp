// The fields each table of the data has where the program keeps it. See
// table_layouts.h.
#include "maintenance/table_layouts.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "payroll/payroll_tables.h"
#include "personnel/roster_rebuild.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/session/operator_tables.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {

namespace {

using FieldList = std::vector<store::FieldSpec>;

// The fixed layout of a table of a unit's books (hsk\<code>\<name>); the
// books folder hsk itself holds the first-run copies of the first three.
std::optional<FieldList> BooksLayout(std::string_view name, bool unitFolder) {
  if (name == shell::VoucherTableName) return vouchers::VoucherLineFields();
  if (name == shell::GeneralAccountTableName) return accounts::GeneralAccountFields();
  if (name == shell::DetailAccountTableName) return accounts::DetailAccountFields();
  if (!unitFolder) return std::nullopt;
  if (name == shell::ColumnAccountTableName) return accounts::ColumnAccountFields();
  if (name == shell::GeneralBalanceTableName) return accounts::GeneralBalanceFields();
  if (name == shell::DetailBalanceTableName) return accounts::DetailBalanceFields();
  if (name == shell::PartnerTableName) return accounts::PartnerFields();
  if (name == shell::SummaryTableName) return ledgers::SummaryEntryFields();
  if (name == shell::AllocationSchemeTableName || name == shell::AllocationTemplateTableName)
    return ledgers::AllocationSchemeFields();
  if (name == shell::BalanceWorkTableName) return ledgers::BalanceWorkFields();
  return std::nullopt;
}

// The fixed layout of a table of the program folder ("cdk\pswd.edb").
std::optional<FieldList> ProgramTableLayout(std::string_view relative) {
  struct Entry {
    shell::ProgramTable table;
    FieldList (*fields)();
  };
  static const Entry entries[] = {
      {shell::OperatorTable, shell::OperatorGroupFields},
      {shell::UnitTable, shell::AccountingUnitFields},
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
      {shell::CommissionEmployeeTable, shell::CommissionEmployeeFields},
  };
  for (const Entry& entry : entries) {
    if (relative == shell::RelativeTablePath(entry.table)) return entry.fields();
  }
  if (relative == fs::JoinPath("gzk", payroll::WageSetTableName)) return payroll::WageSetFields();
  if (relative == fs::JoinPath("gzk", payroll::WageTableName)) return payroll::WageTableFields();
  return std::nullopt;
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

std::string ForeignLayoutText(std::string_view relativePath, std::string_view path, std::string_view password) {
  const std::string relative = fs::ToProgramSeparators(relativePath);
  const std::vector<std::string> steps = text::SplitText(relative, "\\");
  std::optional<FieldList> layout;
  bool typed = true;
  if (steps.size() == 2 && steps[0] == "hsk") layout = BooksLayout(steps[1], false);
  if (steps.size() == 3 && steps[0] == "hsk") layout = BooksLayout(steps[2], true);
  if (steps.size() == 2 && !layout) layout = ProgramTableLayout(relative);
  if (!layout && relative == shell::RelativeTablePath(shell::RosterTable)) {
    // The roster's columns are the user's design; its fixed fields are not.
    layout.emplace();
    for (const std::string& name : personnel::FixedRosterFields()) layout->push_back({name, {}, 0});
    typed = false;
  }
  if (!layout) return "";
  store::Table table;
  store::OpenOptions options;
  options.password = std::string(password);
  options.readOnly = true;
  if (!table.Open(path, options)) return "";
  const std::vector<store::FieldInfo> fields = table.Fields();
  (void)table.Close();  // opened read-only: nothing to write
  for (const store::FieldSpec& spec : *layout) {
    if (std::string missing = MissingField(fields, spec.name, spec.type, typed); !missing.empty())
      return "表文件 " + fs::ShownPath(relative) + " 不是程序在此处使用的表（" + missing + "）";
  }
  return "";
}

}  // namespace yj::maintenance
