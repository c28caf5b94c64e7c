// Records no window can show. See archive_records.h.
#include "maintenance/archive_records.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "accounts/chart_judgement.h"
#include "documents/document_judgement.h"
#include "documents/document_tables.h"
#include "ledgers/account_summary.h"
#include "maintenance/table_layouts.h"
#include "payroll/payroll_tables.h"
#include "payroll/wage_judgement.h"
#include "personnel/roster_judgement.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"
#include "reports/report_judgement.h"
#include "reports/report_tables.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/books/tree_nodes.h"
#include "shell/books/unread_table_text.h"
#include "shell/books/year_code.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_table_write.h"
#include "travel/claim_judgement.h"
#include "vouchers/voucher_judgement.h"

namespace yj::maintenance {

namespace {

// One member's unit list with every unit named as `names` (code -> name)
// names its code; true when that changed it.
bool RenameUnitsInEntry(std::string& entry, const std::map<std::string, std::string>& names) {
  // The entry is rejoined only when a name actually changed, so an untouched entry keeps its exact
  // text.
  std::vector<shell::UnitRef> units = shell::ParseMemberUnits(entry);
  bool changed = false;
  for (shell::UnitRef& unit : units) {
    const auto found = names.find(shell::MemberUnitCodeText(unit));
    // A unit whose code is not in `names` keeps its name.
    if (found == names.end() || found->second == unit.name) continue;
    unit.name = found->second;
    changed = true;
  }
  if (changed) entry = shell::JoinMemberUnits(units);
  return changed;
}

// The unit table at `unitTable` read whole: a damaged record passed over is
// refused, `consequence` saying what cannot be done without it.
shell::AccountingUnits ReadWholeUnitTable(const std::string& unitTable, const shell::PasswordEntry& databasePassword,
                                          std::string_view consequence) {
  std::int64_t damaged = 0;
  shell::AccountingUnits units = shell::ReadAccountingUnitTableAt(unitTable, databasePassword, damaged);
  // A read that succeeds but passed over records becomes a failure naming the damage count. A read
  // that failed outright is returned with its own reason.
  if (units && damaged > 0)
    return shell::AccountingUnits::Failed(shell::DamagedRecordsText(unitTable, damaged, consequence));
  return units;
}

}  // namespace

std::string GroupsOutsideTreeRefusal(const std::string& operatorTable, const std::string& groupTree,
                                     const shell::PasswordEntry& databasePassword, std::string_view wayOn) {
  // Messages name the layout's relative table paths, not the absolute paths passed in.
  const std::string operators = fs::ShownPath(shell::RelativeTablePath(shell::OperatorTable));
  const std::string tree = fs::ShownPath(shell::RelativeTablePath(shell::GroupTreeTable));
  std::int64_t damaged = 0;
  bool disagreeing = false;
  const shell::OperatorGroups groups =
      shell::ReadOperatorGroupTable(operatorTable, databasePassword, damaged, disagreeing);
  // When the read disagrees, its own error text stands after the table label; any other failure is
  // wrapped with the path.
  if (!groups && disagreeing) return "操作员表 " + groups.error();
  if (!groups) return "操作员表 " + operators + " 不能读取（" + groups.error() + "）";
  std::vector<std::pair<std::string, std::string>> members;  // group, member
  for (const shell::OperatorGroupRecord& group : *groups) {
    for (const std::string& member : group.members)
      if (!member.empty()) members.emplace_back(group.groupPath, member);
  }
  // With no members there is nothing to place, so the tree is not even looked at.
  if (members.empty()) return "";
  const fs::Look look = fs::FileExists(groupTree);
  if (look.Failed()) return look.Why();
  if (look.NotThere()) return "";  // judged as the login judges: no tree, no judgement
  std::string leftOut;
  bool treeDisagreeing = false;
  const Result<std::set<std::string>> shown =
      shell::ReadShownGroups(groupTree, databasePassword, leftOut, &treeDisagreeing);
  // The open's own reason (the disk's failure when it was one), never
  // taken for damage; a damaged record may be the group's node.
  if (!shown && treeDisagreeing) return shown.error();
  // A failure that is not a disagreement takes its reason from the store's last error.
  if (!shown) return "分组表 " + tree + " 不能读取（" + store::LastStoreError() + "）";
  // Records the tree read passed over make the tree damaged, since a missing record may be the
  // node a member's group needs.
  if (!leftOut.empty()) return "分组表 " + tree + " 已损坏（" + leftOut + "）";
  for (const auto& [group, member] : members) {
    // Returns the first member whose group path is not among the shown groups, with `wayOn`
    // appended.
    if (shown->count(group) == 0)
      return "操作员表 " + operators + " 中操作员“" + member + "”的分组“" + group + "”不在分组表 " + tree +
             " 中，单位权限中看不到它的权限" + std::string(wayOn);
  }
  return "";
}

std::string CarryUnitNamesIntoOperators(const std::string& operatorTable, const std::string& unitTable,
                                        const shell::PasswordEntry& databasePassword) {
  // A record passed over would leave its unit under the old name unsaid.
  const shell::AccountingUnits units = ReadWholeUnitTable(unitTable, databasePassword, "不能确认核算单位的名称");
  if (!units) return units.error();
  std::map<std::string, std::string> names;
  // Codes map to names; if a code repeats, the last record's name wins.
  for (const shell::AccountingUnit& unit : *units) names[unit.CodeText()] = unit.name;
  // An operator table that does not read is no table whose names agree:
  // its reason stops the restore. A damaged record may name a unit too, so
  // the table is rewritten (the write judges every record).
  std::int64_t damagedGroups = 0;
  shell::OperatorGroups groups = shell::ReadOperatorGroupTable(operatorTable, databasePassword, damagedGroups);
  if (!groups) return groups.error();
  // Starting from the damage count makes a table with a passed-over record get rewritten even when
  // every entry that was read already agrees.
  bool differ = damagedGroups > 0;
  for (shell::OperatorGroupRecord& group : *groups) {
    // The rename is called before `||`, so every entry is processed even after `differ` is already
    // true; the reverse order would short-circuit and skip entries.
    for (std::string& entry : group.unitEntries) differ = RenameUnitsInEntry(entry, names) || differ;
  }
  if (!differ) return "";
  store::ChangeSet change;
  // The change set is opened on the operator table's folder, so the rewrite commits or rolls back
  // as one.
  if (!change.Begin(fs::ParentFolder(operatorTable))) return change.LastError();
  const shell::OperatorTableWrite written =
      shell::WriteOperatorTable(change, operatorTable, databasePassword, "修改", [&](store::Table& table) {
        for (bool more = table.GoFirst(); more; more = table.GoNext()) {
          if (table.IsDeleted()) continue;
          // The write does not reuse the renamed entries from memory. It reads each live record's
          // 单位 field again, split on "|", so records the earlier read passed over are renamed too.
          std::vector<std::string> entries = text::SplitText(table.Text("单位"), "|");
          bool changed = false;
          // Same order as above: the call comes first so every entry in the record is renamed.
          for (std::string& entry : entries) changed = RenameUnitsInEntry(entry, names) || changed;
          // A failed write returns false, which stops the walk and fails the whole write.
          if (changed && !table.Write("单位", text::JoinTextArray(entries, "|"))) return false;
        }
        return true;
      });
  if (!written) {
    // The reason is chosen in order: the write's refusal message, then its own reason, then the
    // change set's last error when the write gave none.
    const std::string why = !written.refusal.ok   ? written.refusal.message
                            : written.why.empty() ? change.LastError()
                                                  : written.why;
    (void)change.RollBack();
    return why;
  }
  // Nothing is in place until the commit succeeds; a failed commit returns the change set's
  // reason.
  if (!change.Commit()) return change.LastError();
  return "";
}

std::string UnitsOutsideUnitTableRefusal(const std::string& operatorTable, const std::string& unitTable,
                                         const shell::PasswordEntry& databasePassword) {
  // A record passed over may be the unit a list names.
  const shell::AccountingUnits units = ReadWholeUnitTable(unitTable, databasePassword, "不能确认操作员的可核算单位");
  if (!units) return units.error();
  std::set<std::string> codes;
  for (const shell::AccountingUnit& unit : *units) codes.insert(unit.CodeText());
  std::int64_t damagedGroups = 0;
  const shell::OperatorGroups groups = shell::ReadOperatorGroupTable(operatorTable, databasePassword, damagedGroups);
  if (!groups) return groups.error();
  for (const shell::OperatorGroupRecord& group : *groups) {
    // Entry i of `unitEntries` is read as member i's unit list, so the two lists are taken to line
    // up.
    for (std::size_t i = 0; i < group.members.size(); ++i) {
      for (const shell::UnitRef& unit : shell::ParseMemberUnits(group.unitEntries[i])) {
        // A listed unit passes only when its code, as `MemberUnitCodeText` gives it, is among the
        // unit table's codes. The first unit that is not aborts with a message naming its record,
        // group, member, name and code.
        if (codes.count(shell::MemberUnitCodeText(unit)) > 0) continue;
        return "操作员表 " + fs::ShownPath(shell::RelativeTablePath(shell::OperatorTable)) + " 第 " +
               text::IntToText(group.recordNumber) + " 行分组“" + shell::GroupDisplayText(group.groupPath) +
               "”中操作员“" + group.members[i] + "”的可核算单位“" + unit.name + "”（" + unit.code +
               "）不在核算单位表 " + fs::ShownPath(shell::RelativeTablePath(shell::UnitTable)) +
               " 中，登录窗口会列出一个没有的单位";
      }
    }
  }
  return "";
}

std::string StoredTableShown(std::string_view relativePath) {
  // Prefixes the shown path that every judge below uses to name the table in its message.
  return "表文件 " + fs::ShownPath(fs::ToProgramSeparators(relativePath));
}

std::string StoredRecordsRefusal(std::string_view relativePath, std::string_view path,
                                 const shell::PasswordEntry& databasePassword) {
  const std::string relative = fs::ToProgramSeparators(relativePath);
  const std::string shown = StoredTableShown(relativePath);
  const std::string table(path);
  const std::string name = fs::FileName(relative);
  const std::string folder = fs::ParentFolder(relative);
  // A unit's books: hsk\<unit>\<table>.
  if (fs::ParentFolder(folder) == BooksFolderName) {
    shell::UnitBooks books;
    // The books point at the folder actually holding `path`, so each judge reads the table found
    // there.
    books.folder = fs::ParentFolder(table);
    books.databasePassword = databasePassword;
    if (name == shell::VoucherTableName) return vouchers::JudgeVoucherTable(books, shown);
    if (name == shell::GeneralAccountTableName)
      return accounts::JudgeGeneralAccountTable(table, databasePassword, shown);
    if (name == shell::DetailAccountTableName) return accounts::JudgeDetailAccountTable(books, shown);
    if (name == shell::ColumnAccountTableName) return accounts::JudgeColumnAccountTable(books, shown);
    // One judge serves both balance tables, the flag telling the detail table from the general
    // one.
    if (name == shell::GeneralBalanceTableName) return accounts::JudgeBalanceTable(books, false, shown);
    if (name == shell::DetailBalanceTableName) return accounts::JudgeBalanceTable(books, true, shown);
    if (name == shell::SummaryTableName) return ledgers::JudgeSummaryTable(books, shown);
    if (name == shell::ClaimTableName) return travel::JudgeClaimTable(table, databasePassword, shown);
    if (name == reports::ReportTableName) return reports::JudgeReportTable(table, databasePassword, shown);
    // Other tables in a unit's folder are not judged here.
    return "";
  }
  // The default chart a new unit takes: hsk\zzkm.edb and slkm.edb (hsk\pz.edb
  // only marks the first run done; no one reads its records).
  if (folder == BooksFolderName && name == shell::GeneralAccountTableName)
    return accounts::JudgeGeneralAccountTable(table, databasePassword, shown);
  // The default detail chart is judged as a unit's would be, with the books folder set to hsk
  // itself.
  if (folder == BooksFolderName && name == shell::DetailAccountTableName) {
    shell::UnitBooks chart;
    chart.folder = fs::ParentFolder(table);
    chart.databasePassword = databasePassword;
    return accounts::JudgeDetailAccountTable(chart, shown);
  }
  if (folder == payroll::PayrollFolderName && name == payroll::WageTableName)
    return payroll::JudgeWageTable(table, databasePassword, shown);
  if (folder == payroll::PayrollFolderName && name == payroll::WageSetTableName)
    return payroll::JudgeWageSetTable(table, databasePassword, shown);
  // The roster is matched by its whole relative path, not by folder and name.
  if (relative == fs::ToProgramSeparators(shell::RelativeTablePath(shell::RosterTable)))
    return personnel::JudgeRosterTable(table, databasePassword, shown);
  // A document table's name must be a year letter code followed by the suffix; the length check
  // leaves a non-empty prefix to test.
  if (folder == documents::DocumentsFolderName && name.size() > documents::YearDocumentTableSuffix.size() &&
      name.ends_with(documents::YearDocumentTableSuffix) &&
      shell::IsYearLetterCode(name.substr(0, name.size() - documents::YearDocumentTableSuffix.size())))
    return documents::JudgeDocumentTable(table, databasePassword, shown);
  // Any other table has no record judge and passes.
  return "";
}

}  // namespace yj::maintenance
