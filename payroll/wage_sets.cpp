// Wage account sets. See wage_sets.h.
#include "payroll/wage_sets.h"

#include <algorithm>

#include "payroll/payroll_tables.h"
#include "platform/store/table.h"
#include "shell/delimited_text.h"
#include "shell/field_width.h"
#include "shell/table_access.h"
#include "shell/table_backup.h"

namespace yj::payroll {

namespace {

WageAccountSet ReadSet(const store::RecordView& r) {
  WageAccountSet s;
  s.name = r.Text(1);
  s.employees = shell::SplitText(r.Text(2), "!");
  s.earnings = shell::SplitText(r.Text(3), "!");
  s.deductions = shell::SplitText(r.Text(4), "!");
  s.numbers = shell::SplitText(r.Text(5), "!");
  s.account = r.Text(6);
  s.detail = r.Text(7);
  return s;
}

std::vector<store::Value> SetValues(const WageAccountSet& set) {
  std::vector<std::string> numbers = set.numbers;
  numbers.resize(set.employees.size());
  return {set.name,
          shell::JoinTextArray(set.employees, "!"),
          shell::JoinTextArray(set.earnings, "!"),
          shell::JoinTextArray(set.deductions, "!"),
          shell::JoinTextArray(numbers, "!"),
          set.account.empty() ? std::string(DefaultWageAccount) : set.account,
          set.detail.empty() ? std::string(DefaultWageDetail) : set.detail};
}

}  // namespace

std::vector<WageAccountSet> ReadWageSets(const PayrollContext& context) {
  std::vector<WageAccountSet> sets;
  store::Table t = shell::OpenDatabaseWithPassword(context.WageSetPath(), context.databasePassword);
  if (!t.IsOpen()) return sets;
  t.Scan([&](const store::RecordView& r) {
    if (!r.IsDeleted() && !r.IsDamaged()) sets.push_back(ReadSet(r));
    return true;
  });
  return sets;
}

std::optional<WageAccountSet> FindWageSet(const PayrollContext& context, std::string_view name) {
  for (auto& s : ReadWageSets(context))
    if (s.name == name) return s;
  return std::nullopt;
}

bool IsStorableListText(std::string_view text) {
  return text.find('!') == std::string_view::npos && text.find('&') == std::string_view::npos;
}

std::string CheckWageSet(const WageAccountSet& set, const std::vector<std::string>& otherNames) {
  if (set.name.empty() || set.name.find_first_not_of(' ') == std::string::npos) return "帐套名称不能为空";
  if (!IsStorableListText(set.name)) return "帐套名称不能含有“!”或“&”";
  // A longer name would be cut on saving and no longer match its own record.
  if (shell::Outcome fits = shell::CheckFieldWidth("帐套名称", set.name, WageSetNameWidth); !fits) return fits.message;
  if (shell::Outcome fits = shell::CheckFieldWidth("总账科目", set.account, WageAccountWidth); !fits)
    return fits.message;
  if (shell::Outcome fits = shell::CheckFieldWidth("明细科目", set.detail, WageDetailWidth); !fits) return fits.message;
  if (std::find(otherNames.begin(), otherNames.end(), set.name) != otherNames.end()) return "帐套名称已经存在";
  for (const auto* list : {&set.earnings, &set.deductions, &set.employees})
    for (const auto& item : *list)
      if (!IsStorableListText(item)) return "“" + item + "”含有“!”或“&”，不能保存";
  return {};
}

shell::Outcome SaveWageSet(const PayrollContext& context, const WageAccountSet& set) {
  store::Table t = shell::OpenDatabaseWithPassword(context.WageSetPath(), context.databasePassword);
  if (!t.IsOpen()) return shell::Outcome::Failure("保存失败：" + t.LastError(), shell::ErrorIcon);
  const shell::Outcome fits =
      shell::CheckTextsFitTable(t, {{"帐套名称", "帐套", set.name},
                                    {"总账科目", "总账科目", set.account},
                                    {"明细科目", "明细科目", set.detail}});
  if (!fits) return fits;
  const std::vector<store::Value> values = SetValues(set);
  const std::int64_t at = t.FindFirst([&](const store::RecordView& r) { return r.Text(1) == set.name; });
  bool ok = at > 0 ? t.GoTo(at) && t.WriteRecord(values) : t.AddRecord(values);
  ok = t.Close() && ok;
  if (!ok) return shell::Outcome::Failure("保存失败：" + t.LastError(), shell::ErrorIcon);
  return shell::Outcome::Success("保存完成");
}

shell::Outcome DeleteWageSet(const PayrollContext& context, std::string_view name, bool withTables) {
  shell::TableBackup backup;
  if (!backup.Take(context.WageSetPath()) || (withTables && !backup.Take(context.WageTablePath())))
    return shell::Outcome::Failure("数据备份失败", shell::ErrorIcon);
  auto ofSet = [&](const store::RecordView& r) { return r.Text(1) == name; };
  auto purge = [&](const std::string& path) {
    store::Table t = shell::OpenDatabaseWithPassword(path, context.databasePassword);
    bool ok = t.IsOpen() && t.DeleteWhere(ofSet) && t.Purge();
    return t.Close() && ok;
  };
  if (!purge(context.WageSetPath()) || (withTables && !purge(context.WageTablePath()))) {
    backup.RestoreAll();
    return shell::Outcome::Failure("删除失败", shell::ErrorIcon);
  }
  return shell::Outcome::Success();
}

}  // namespace yj::payroll
