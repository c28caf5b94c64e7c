// Reading and storing the voucher print settings.
#include "vouchers/voucher_print_settings.h"

#include <vector>

#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "shell/printing/print_settings.h"

namespace yj::vouchers {

// Items are read with VoucherSettingsOpeningDefault when none are stored, then fitted to fifteen.
// 固定 counts as set only for the exact text "是", and a missing key reads as "否". The three names
// are read even when 固定 is not set, so FixedSignatures must test fixed before it uses them.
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

shell::Outcome SaveVoucherPrintSettings(std::string_view iniPath, std::string_view section,
                                        const VoucherPrintSettings& settings) {
  // The list is fitted to fifteen items before the checks, so the first ten are the page items and
  // the rest are the voucher items.
  const std::vector<std::string> items = shell::FitItemCount(settings.items, VoucherMarginItemCount);
  // The page items (1..10) are checked as every print-settings dialog checks
  // them (numbers, no ","); the five voucher items after them hold no ",".
  const std::vector<std::string> page(items.begin(), items.begin() + 10);
  if (const shell::Outcome check = shell::CheckMarginItems(page); !check) return check;
  // Names is indexed by i - 10. Index 10 is item 11 (打印方式) and index 14 is 每页行数, so a comma in 字体
  // (index 12) gives "字体中不能含有逗号".
  static const char* const Names[] = {"打印方式", "分割", "字体", "颜色", "每页行数"};
  for (std::size_t i = 10; i < items.size(); ++i) {
    if (items[i].find(',') != std::string::npos)
      return shell::Outcome::Failure(std::string(Names[i - 10]) + "中不能含有逗号", shell::WarningIcon);
  }
  std::string text = shell::JoinMarginItems(items);
  // Spaces are trimmed at both ends of the joined list, so " 20,20 " is stored as "20,20" and a
  // text of spaces only is stored empty.
  const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  // One write of the file: the settings whole or not at all.
  std::vector<ini::IniItem> values = {{"固定", settings.fixed ? "是" : "否"}};
  if (settings.fixed) {
    values.insert(values.end(),
                  {{"主管", settings.supervisor}, {"出纳", settings.cashier}, {"审核", settings.reviewer}});
  }
  values.push_back({std::string(shell::MarginTextKey), text});
  if (!ini::WriteIniStrings(iniPath, section, values)) {
    // A failed write that leaves no error text still names a reason in the message.
    const std::string why = ini::LastIniWriteError().empty() ? "设置文件未能写入" : ini::LastIniWriteError();
    return shell::Outcome::Failure("不能写入" + fs::ShownPath(iniPath) + "（" + why + "），保存失败", shell::ErrorIcon);
  }
  return shell::Outcome::Success("完成");
}

// This reads the whole section on each call.
std::vector<std::string> FixedSignatures(std::string_view iniPath, std::string_view section) {
  const VoucherPrintSettings s = ReadVoucherPrintSettings(iniPath, section);
  if (!s.fixed) return {"", "", ""};
  return {s.supervisor, s.cashier, s.reviewer};
}

}  // namespace yj::vouchers
