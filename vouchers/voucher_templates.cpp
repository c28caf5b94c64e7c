// The eight voucher templates, one form file each (forms/voucher_t<n>.grf),
// and their choice from the print settings.
#include "vouchers/voucher_templates.h"

#include <cmath>

#include "platform/text/number_text.h"
#include "shell/printing/report_templates.h"
#include "vouchers/embedded_forms.h"

namespace yj::vouchers {

std::string VoucherTemplateName(int number) { return "凭证T" + text::IntToText(number); }

std::string VoucherTemplateText(int number) {
  // Index n−1 holds the getter of form n, so Forms[2] gives the text of T3.
  constexpr std::string_view (*Forms[])() = {forms::VoucherT1, forms::VoucherT2, forms::VoucherT3, forms::VoucherT4,
                                             forms::VoucherT5, forms::VoucherT6, forms::VoucherT7, forms::VoucherT8};
  // The range is checked before indexing, so 0, 9 or a negative number gives an empty text instead
  // of a read past the table.
  if (number < 1 || number > 8) return {};
  return std::string(Forms[number - 1]());
}

void RegisterVoucherTemplates() {
  // Each name and its text are built from the same n, so every name is filed with its own form.
  for (int n = 1; n <= 8; ++n) shell::RegisterReportTemplate(VoucherTemplateName(n), VoucherTemplateText(n));
}

int ChooseVoucherTemplate(const std::vector<std::string>& items, int mode) {
  const bool blue = items.size() >= 14 && items[13] == "0";
  if (mode == 1) return blue ? 1 : 2;
  // For example, item 11 "1.7" cuts to 1, giving 3 + 2 = 5 (T5) when blue and 6 otherwise. A list
  // with fewer than 11 items counts as 0.
  double printMode = items.size() >= 11 ? std::trunc(text::TextToNumber(items[10])) : 0;
  if (printMode < 0 || printMode > 2) printMode = 0;
  return 3 + 2 * static_cast<int>(printMode) + (blue ? 0 : 1);
}

}  // namespace yj::vouchers
