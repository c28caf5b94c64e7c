// The voucher table pz.edb of an accounting unit: one VoucherLine record per
// line of a voucher. The program never creates a unit's pz.edb at run time;
// the pristine tree carries it (empty in hsk\, with the sample vouchers in
// hsk\1001\) and new units copy it. This is the one place its fields are
// written down.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "shell/books/book_tables.h"

namespace yj::vouchers {

// Width in bytes of 对账信息: a posting's reconciliation text is cut to it,
// at a whole character, by the posting service (the store refuses a longer
// text).
inline constexpr std::uint32_t ReconciliationWidth = 60;

using shell::VoucherTableName;

// The 25 fields in order: 年, 月, 日 (double), 号, 行次 (int), 颜色 text(4),
// 摘要 text(60), 总账科目, 核算科目 text(18), 明细科目 text(40), 借方金额,
// 贷方金额 (double), 方向 text(4), 备用金额一, 备用金额二 (double), 附件
// (int), 会计主管, 出纳, 审核, 制单 text(20), 余额 (double), 对账信息
// text(60), 来源单据号 text(20), 工资结构 text(30), 自动生成 (bool).
std::vector<store::FieldSpec> VoucherLineFields();

}  // namespace yj::vouchers
