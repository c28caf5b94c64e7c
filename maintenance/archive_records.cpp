// Records no window can show. See archive_records.h.
#include "maintenance/archive_records.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "maintenance/table_layouts.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/books/tree_nodes.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_table_write.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_rules.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {

namespace {

// A stored 年 or 月 as its box would hold it: the digits of a whole number,
// the number itself otherwise (which no box takes).
std::string BoxText(double value) {
  if (!std::isfinite(value)) return "?";
  if (value == std::floor(value) && std::fabs(value) < 1e15) return text::IntToText(std::llround(value));
  return std::to_string(value);
}

// Whether `relativePath` is a unit's voucher table: hsk\<unit>\pz.edb.
bool IsUnitVoucherTable(std::string_view relativePath) {
  const std::string relative = fs::ToProgramSeparators(relativePath);
  const std::string folder = fs::ParentFolder(relative);
  return fs::FileName(relative) == shell::VoucherTableName && fs::ParentFolder(folder) == BooksFolderName;
}

// One member's unit list with every unit named as `names` (code -> name)
// names its code; true when that changed it.
bool RenameUnitsInEntry(std::string& entry, const std::map<std::string, std::string>& names) {
  std::vector<shell::UnitRef> units = shell::ParseMemberUnits(entry);
  bool changed = false;
  for (shell::UnitRef& unit : units) {
    const auto found = names.find(shell::MemberUnitCodeText(unit));
    if (found == names.end() || found->second == unit.name) continue;
    unit.name = found->second;
    changed = true;
  }
  if (changed) entry = shell::JoinMemberUnits(units);
  return changed;
}

}  // namespace

std::string GroupsOutsideTreeRefusal(const std::string& operatorTable, const std::string& groupTree,
                                     const shell::PasswordEntry& databasePassword, std::string_view wayOn) {
  const std::string operators = fs::ShownPath(shell::RelativeTablePath(shell::OperatorTable));
  const std::string tree = fs::ShownPath(shell::RelativeTablePath(shell::GroupTreeTable));
  std::int64_t damaged = 0;
  bool disagreeing = false;
  const shell::OperatorGroups groups =
      shell::ReadOperatorGroupTable(operatorTable, databasePassword, damaged, disagreeing);
  if (!groups && disagreeing) return "操作员表 " + groups.error();
  if (!groups) return "操作员表 " + operators + " 不能读取（" + groups.error() + "）";
  std::vector<std::pair<std::string, std::string>> members;  // group, member
  for (const shell::OperatorGroupRecord& group : *groups) {
    for (const std::string& member : group.members)
      if (!member.empty()) members.emplace_back(group.groupPath, member);
  }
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
  if (!shown) return "分组表 " + tree + " 不能读取（" + store::LastStoreError() + "）";
  if (!leftOut.empty()) return "分组表 " + tree + " 已损坏（" + leftOut + "）";
  for (const auto& [group, member] : members) {
    if (shown->count(group) == 0)
      return "操作员表 " + operators + " 中操作员“" + member + "”的分组“" + group + "”不在分组表 " + tree +
             " 中，单位权限中看不到它的权限" + std::string(wayOn);
  }
  return "";
}

std::string CarryUnitNamesIntoOperators(const std::string& operatorTable, const std::string& unitTable,
                                        const shell::PasswordEntry& databasePassword) {
  std::int64_t damaged = 0;
  const shell::AccountingUnits units = shell::ReadAccountingUnitTableAt(unitTable, databasePassword, damaged);
  if (!units) return units.error();
  // A record passed over would leave its unit under the old name unsaid.
  if (damaged > 0) return shell::DamagedRecordsText(unitTable, damaged, "不能确认核算单位的名称");
  std::map<std::string, std::string> names;
  for (const shell::AccountingUnit& unit : *units) names[unit.CodeText()] = unit.name;
  // An operator table that does not read is no table whose names agree:
  // its reason stops the restore. A damaged record may name a unit too, so
  // the table is rewritten (the write judges every record).
  std::int64_t damagedGroups = 0;
  shell::OperatorGroups groups = shell::ReadOperatorGroupTable(operatorTable, databasePassword, damagedGroups);
  if (!groups) return groups.error();
  bool differ = damagedGroups > 0;
  for (shell::OperatorGroupRecord& group : *groups) {
    for (std::string& entry : group.unitEntries) differ = RenameUnitsInEntry(entry, names) || differ;
  }
  if (!differ) return "";
  store::ChangeSet change;
  if (!change.Begin(fs::ParentFolder(operatorTable))) return change.LastError();
  const shell::OperatorTableWrite written =
      shell::WriteOperatorTable(change, operatorTable, databasePassword, "修改", [&](store::Table& table) {
        for (bool more = table.GoFirst(); more; more = table.GoNext()) {
          if (table.IsDeleted()) continue;
          std::vector<std::string> entries = text::SplitText(table.Text("单位"), "|");
          bool changed = false;
          for (std::string& entry : entries) changed = RenameUnitsInEntry(entry, names) || changed;
          if (changed && !table.Write("单位", text::JoinTextArray(entries, "|"))) return false;
        }
        return true;
      });
  if (!written) {
    const std::string why = !written.refusal.ok   ? written.refusal.message
                            : written.why.empty() ? change.LastError()
                                                  : written.why;
    (void)change.RollBack();
    return why;
  }
  if (!change.Commit()) return change.LastError();
  return "";
}

std::string VoucherRecordsRefusal(std::string_view relativePath, std::string_view path, std::string_view password) {
  if (!IsUnitVoucherTable(relativePath)) return "";
  const std::string shown = "表文件 " + fs::ShownPath(fs::ToProgramSeparators(relativePath));
  store::Table table;
  store::OpenOptions options;
  options.password = std::string(password);
  options.readOnly = true;
  if (!table.Open(path, options)) return shown + " 已损坏（" + table.LastError() + "）";
  const vouchers::VoucherLineReader reader(table);
  using VoucherKey = std::tuple<std::string, std::string, int>;  // 年, 月, 号
  std::map<VoucherKey, std::vector<vouchers::VoucherLine>> vouchers;
  std::map<VoucherKey, std::int64_t> firstRecord;
  std::string refusal;
  const bool read = table.ScanLive([&](const store::RecordView& record) {
    vouchers::VoucherLine line = reader.Read(record);
    const std::string year = BoxText(line.year), month = BoxText(line.month);
    const std::string where = shown + " 第 " + text::IntToText(record.RecordNumber()) + " 行";
    if (!text::ReadYear(year).ok) {
      refusal = where + "的年份 " + year + " 不是凭证可用的年份，凭证窗口不能显示它";
      return false;
    }
    if (!text::ReadMonth(month).ok) {
      refusal = where + "的月份 " + month + " 不在 1 到 12 月之间，凭证窗口不能显示它";
      return false;
    }
    if (line.number == 0) return true;  // a merge line of hand-kept books
    const VoucherKey key{year, month, line.number};
    firstRecord.emplace(key, record.RecordNumber());
    vouchers[key].push_back(std::move(line));
    return true;
  });
  const std::string why = read ? std::string() : table.LastError();
  (void)table.Close();  // opened read-only: nothing to write
  if (!refusal.empty()) return refusal;
  if (!read) return shown + " 已损坏（" + why + "）";
  for (const auto& [key, lines] : vouchers) {
    const vouchers::VoucherTotals totals = vouchers::TotalVoucher(lines);
    if (totals.Balanced()) continue;
    const auto& [year, month, number] = key;
    const std::string voucher = shown + " 中 " + year + " 年 " + month + " 月 " + text::IntToText(number) +
                                " 号凭证（第 " + text::IntToText(firstRecord.at(key)) + " 行起）";
    if (totals.OutOfRange()) return voucher + totals.refusal;
    return voucher + std::string(vouchers::UnbalancedVoucherText) + "（借贷相差" + totals.DifferenceText() + "）";
  }
  return "";
}

}  // namespace yj::maintenance
