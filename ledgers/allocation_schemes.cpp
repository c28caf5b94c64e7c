// Allocation schemes in fpfa.edb.
#include "ledgers/allocation_schemes.h"

#include <algorithm>
#include <unordered_map>

#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "ledgers/multi_column_ledger.h"
#include "ledgers/table_rewrite.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/field_width.h"
#include "shell/table_access.h"

namespace yj::ledgers {

namespace {

std::string SchemePath(std::string_view unitFolder) {
  return fs::JoinPath(unitFolder, AllocationSchemeTableName);
}

template <typename Visit>
void ScanAccountRows(std::string_view unitFolder, const shell::PasswordEntry& password, std::string_view account,
                     Visit&& visit) {
  store::Table table = shell::OpenDatabaseWithPassword(SchemePath(unitFolder), password);
  table.ScanLive([&](const store::RecordView& r) {
    if (r.Text("总账科目") != account) return true;
    visit(r);
    return true;
  });
}

}  // namespace

std::vector<std::string> SchemeNamesInTableOrder(std::string_view unitFolder, const shell::PasswordEntry& password,
                                                 std::string_view account) {
  std::vector<std::string> names;
  ScanAccountRows(unitFolder, password, account, [&](const store::RecordView& r) {
    std::string name = r.Text("方案名称");
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  });
  return names;
}

std::vector<std::string> SchemeNamesSorted(std::string_view unitFolder, const shell::PasswordEntry& password,
                                           std::string_view account) {
  auto names = SchemeNamesInTableOrder(unitFolder, password, account);
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return text::CompareBytes(a, b) < 0; });
  return names;
}

std::vector<SchemeShare> LoadAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                              std::string_view account, std::string_view name) {
  std::vector<SchemeShare> shares;
  ScanAccountRows(unitFolder, password, account, [&](const store::RecordView& r) {
    if (r.Text("方案名称") == name) shares.push_back({r.Text("明细科目"), r.Number("分配比例")});
  });
  return shares;
}

std::vector<double> SchemePercentages(std::string_view unitFolder, const shell::PasswordEntry& password,
                                      std::string_view account, std::string_view name,
                                      const std::vector<std::string>& columns) {
  std::unordered_map<std::string, double> first;
  for (const auto& share : LoadAllocationScheme(unitFolder, password, account, name))
    first.try_emplace(share.column, share.percent);
  std::vector<double> percentages;
  for (const auto& column : columns) {
    auto it = first.find(column);
    percentages.push_back(it == first.end() ? 0.0 : it->second);
  }
  return percentages;
}

shell::Outcome SaveAllocationScheme(std::string_view unitFolder, const shell::PasswordEntry& password,
                                    std::string_view account, std::string_view name,
                                    const std::vector<SchemeShare>& shares) {
  if (name.empty()) return shell::Outcome::Failure("请填写一个便于识别的方案名称");
  // A name the field would cut could never be found again to be replaced:
  // every save would add another scheme.
  if (shell::Outcome fits =
          shell::CheckFieldWidth("方案名称", name, shell::TextFieldWidth(AllocationSchemeFields(), "方案名称"));
      !fits)
    return fits;
  double sum = 0;
  for (const auto& share : shares) sum += share.percent;
  if (!text::SameNumber(sum, 100)) return shell::Outcome::Failure("分配比例相加要等于100");
  const std::string path = SchemePath(unitFolder);
  if (!fs::FileExists(path)) return shell::Outcome::Failure("分配方案表fpfa.edb不存在，不能保存", shell::ErrorIcon);
  std::vector<std::vector<store::Value>> added;
  for (const auto& share : shares) added.push_back({std::string(account), std::string(name), share.column, share.percent});
  const bool ok = ReplaceRows(path, password, [&](const store::RecordView& r) {
    return r.Text("总账科目") == account && r.Text("方案名称") == name;
  }, added);
  if (!ok) return shell::Outcome::Failure("保存失败", shell::ErrorIcon);
  return shell::Outcome::Success("完成");
}

bool StructureColumns(std::string_view unitFolder, const shell::PasswordEntry& password, std::string_view account,
                      std::vector<std::string>& columns) {
  columns.clear();
  const std::optional<std::string> path =
      accounts::AccountTablePath(unitFolder, account, accounts::ApportionedTemplateSuffix);
  if (!path || !fs::FileExists(*path)) return false;
  store::Table table = shell::OpenDatabaseWithPassword(*path, password);
  if (!table.IsOpen()) return false;
  for (int i = 11; i <= table.FieldCount(); ++i) columns.push_back(table.FieldName(i));
  return true;
}

}  // namespace yj::ledgers
