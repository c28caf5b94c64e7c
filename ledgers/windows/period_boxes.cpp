// The period boxes of the ledger windows. See period_boxes.h.
#include "ledgers/windows/period_boxes.h"

#include <string>

#include "ledgers/ledger_context.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"

namespace yj::ledgers {

namespace {

bool Blank(std::string_view s) { return text::Trim(s).empty(); }

}  // namespace

PeriodReading ReadPeriod(std::string_view year, std::string_view firstMonth, std::string_view lastMonth) {
  PeriodReading r;
  if (Blank(year) || Blank(firstMonth) || Blank(lastMonth)) {
    r.error = "没有填列时间";
    return r;
  }
  const text::NumberReading y = text::ReadYear(year), first = text::ReadMonth(firstMonth),
                            last = text::ReadMonth(lastMonth);
  if (!y.ok) r.error = shell::NumberRefusal("年份", y);
  else if (!first.ok) r.error = shell::NumberRefusal("起始月份", first);
  else if (!last.ok) r.error = shell::NumberRefusal("终止月份", last);
  else if (first.value > last.value) r.error = "起始月份不能大于终止月份";
  if (!r.error.empty()) return r;
  r.ok = true;
  r.yearText = text::IntToText(static_cast<int>(y.value));
  r.firstMonthText = text::IntToText(static_cast<int>(first.value));
  r.lastMonthText = text::IntToText(static_cast<int>(last.value));
  return r;
}

PeriodBoxes AddPeriodBoxes(forms::Form& form, int top) {
  const char* labels[] = {"年", "月", "到", "月"};
  for (int i = 0; i < 4; ++i)
    form.AddLabel(std::string("标签") + std::to_string(i + 1), labels[i], 14 + 120 * i, top + 2, 32, 22)
        .SetTransparent(true);
  PeriodBoxes boxes;
  boxes.year = &forms::SetField(form.AddEdit("年度框", TodayYearText(), 48, top, 76, 24), text::FieldKind::Year("年度"));
  boxes.firstMonth =
      &forms::SetField(form.AddEdit("起始月框", TodayMonthText(), 168, top, 76, 24), text::FieldKind::Month("起始月"));
  boxes.lastMonth =
      &forms::SetField(form.AddEdit("终止月框", TodayMonthText(), 288, top, 76, 24), text::FieldKind::Month("终止月"));
  return boxes;
}

}  // namespace yj::ledgers
