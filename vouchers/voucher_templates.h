// The eight voucher print templates, one form file each in the engine's
// template text form (forms/voucher_t1.grf .. voucher_t8.grf, built into the
// program), and their choice from the print settings.
//
// | name | used for | page | colour |
// | 凭证T1 | one voucher (mode 1), colour 0 | 24 × 11 cm, 6 rows, groups 月 then 号 | sky blue |
// | 凭证T2 | one voucher, other colour | 24 × 11 cm, 6 rows, one group by 号 kept together | dark green |
// | 凭证T3/T4 | 分页套打 | 24 × 11 cm, 6 rows, each voucher on new pages | blue / green |
// | 凭证T5/T6 | 分割套打 | the paper in 3 parts with dividing lines, 6 rows each | blue / green |
// | 凭证T7/T8 | 整页打印 | the paper, as many rows as fit, no blank rows | blue / green |
// T1 and T2 take the footer names and the attachment count from parameters
// and pad the records to a multiple of 6; the others take them from fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::vouchers {

// The template text of T1..T8 (number 1..8), GBK; empty for any other
// number.
std::string VoucherTemplateText(int number);
// "凭证T<n>".
std::string VoucherTemplateName(int number);
// Registers the eight templates with the shell's template registry.
void RegisterVoucherTemplates();

// The template for a print: mode 1 (one voucher from the window) gives T1
// when item 14 (颜色) is the text "0", else T2. Any other mode reads item 11
// (打印方式) as a number cut to an integer: 0 → T3/T4, 1 → T5/T6, 2 → T7/T8,
// the first of each pair when item 14 is "0"; a mode outside 0..2 falls back
// to 分页套打 (T3/T4). `items` are the 15 items of 边距文本.
int ChooseVoucherTemplate(const std::vector<std::string>& items, int mode);

}  // namespace yj::vouchers
