// Reading and storing the voucher print settings.
#include "vouchers/voucher_print_settings.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "shell/printing/print_settings.h"

namespace yj::vouchers {

VoucherPrintSettings ReadVoucherPrintSettings(std::string_view iniPath, std::string_view section) {
  VoucherPrintSettings s;
  s.items = shell::FitItemCount(shell::ReadMarginItems(iniPath, section, VoucherSettingsOpeningDefault),
                                VoucherMarginItemCount);
  s.fixed = ini::ReadIniString(iniPath, section, "固定", "否") == "是";
  s.supervisor = ini::ReadIniString(iniPath, section, "主管", "");
  s.cashier = ini::ReadIniString(iniPath, section, "出纳", "");
  s.reviewer = ini::ReadIniString(iniPath, section, "审核", "");
  return s;
}

namespace {

// Writes each key's value in the section, one write each; when one fails,
// the keys written before it get back what they held (or go, when they
// were not there), so the settings are stored whole or not at all. The
// failed write's reason (ini::LastIniWriteError), empty when all were written.
std::string WriteAllOrNone(std::string_view iniPath, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& values) {
  const std::vector<std::string> present = ini::ReadIniKeyNames(iniPath, section);
  std::vector<std::pair<std::string, std::optional<std::string>>> held;
  for (const auto& [key, value] : values) {
    const bool there = std::find(present.begin(), present.end(), key) != present.end();
    held.emplace_back(key, there ? std::optional(ini::ReadIniString(iniPath, section, key)) : std::nullopt);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (ini::WriteIniString(iniPath, section, values[i].first, values[i].second)) continue;
    const std::string why = ini::LastIniWriteError();
    for (std::size_t k = i; k-- > 0;) {
      const auto& [key, old] = held[k];
      (void)(old ? ini::WriteIniString(iniPath, section, key, *old) : ini::DeleteIniKey(iniPath, section, key));
    }
    return why.empty() ? std::string("设置文件未能写入") : why;
  }
  return {};
}

}  // namespace

shell::Outcome SaveVoucherPrintSettings(std::string_view iniPath, std::string_view section,
                                        const VoucherPrintSettings& settings) {
  const std::vector<std::string> items = shell::FitItemCount(settings.items, VoucherMarginItemCount);
  // The page items (1..10) are checked as every print-settings dialog checks
  // them (numbers, no ","); the five voucher items after them hold no ",".
  const std::vector<std::string> page(items.begin(), items.begin() + 10);
  if (const shell::Outcome check = shell::CheckMarginItems(page); !check) return check;
  static const char* const Names[] = {"打印方式", "分割", "字体", "颜色", "每页行数"};
  for (std::size_t i = 10; i < items.size(); ++i) {
    if (items[i].find(',') != std::string::npos)
      return shell::Outcome::Failure(std::string(Names[i - 10]) + "中不能含有逗号", shell::WarningIcon);
  }
  std::string text = shell::JoinMarginItems(items);
  const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  std::vector<std::pair<std::string, std::string>> values = {{"固定", settings.fixed ? "是" : "否"}};
  if (settings.fixed) {
    values.insert(values.end(),
                  {{"主管", settings.supervisor}, {"出纳", settings.cashier}, {"审核", settings.reviewer}});
  }
  values.emplace_back(shell::MarginTextKey, text);
  if (const std::string why = WriteAllOrNone(iniPath, section, values); !why.empty())
    return shell::Outcome::Failure("不能写入" + fs::ShownPath(iniPath) + "（" + why + "），保存失败", shell::ErrorIcon);
  return shell::Outcome::Success("完成");
}

std::vector<std::string> FixedSignatures(std::string_view iniPath, std::string_view section) {
  const VoucherPrintSettings s = ReadVoucherPrintSettings(iniPath, section);
  if (!s.fixed) return {"", "", ""};
  return {s.supervisor, s.cashier, s.reviewer};
}

}  // namespace yj::vouchers
