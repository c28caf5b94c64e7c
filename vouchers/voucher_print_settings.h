// The voucher print settings: section 记帐凭证 of the unit's vedi.ini, the
// 15-item list 边距文本 (the ten page items of every printer, then 打印方式,
// 分割, 字体, 颜色, 每页行数) and the footer keys 固定, 主管, 出纳, 审核.
//
// The voucher report reads items 11 (打印方式) and 14 (颜色) and 固定; the
// voucher window fills the signature boxes of a new voucher from 主管, 出纳
// and 审核 when 固定 is "是". The other items are stored and shown only: the
// templates carry their own page layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"

namespace yj::vouchers {

inline constexpr std::size_t VoucherMarginItemCount = 15;
// What the dialog shows when no list is stored.
inline constexpr std::string_view VoucherSettingsOpeningDefault = "20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,0,6";
// What 恢复边距默认值 puts into items 1..14 (每页行 stays as it is).
inline constexpr std::string_view VoucherSettingsRestoreDefault = "20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,0";

struct VoucherPrintSettings {
  std::vector<std::string> items;  // exactly 15
  bool fixed = false;              // 固定 "是"
  std::string supervisor, cashier, reviewer;  // 主管, 出纳, 审核
};

VoucherPrintSettings ReadVoucherPrintSettings(std::string_view iniPath, std::string_view section);
// 保存: refuses page items that are not what the print-settings dialogs
// accept (shell::CheckMarginItems) and an item holding "," (it would split
// the list), then writes
// 固定 (and, when fixed, the three names; unfixed leaves them in the file)
// and 边距文本 in one write of the file, all or none. "完成", or the file
// and the reason, then "保存失败".
shell::Outcome SaveVoucherPrintSettings(std::string_view iniPath, std::string_view section,
                                        const VoucherPrintSettings& settings);

// The footer names a new voucher takes: the three names when 固定 is "是",
// else three empty texts.
std::vector<std::string> FixedSignatures(std::string_view iniPath, std::string_view section);

}  // namespace yj::vouchers
