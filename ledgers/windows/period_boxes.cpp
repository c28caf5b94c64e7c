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

Result<PeriodTexts> ReadPeriod(std::string_view year, std::string_view firstMonth, std::string_view lastMonth) {
  if (Blank(year) || Blank(firstMonth) || Blank(lastMonth)) return Result<PeriodTexts>::Failed("没有填列时间");
  const text::NumberReading y = text::ReadYear(year), first = text::ReadMonth(firstMonth),
                            last = text::ReadMonth(lastMonth);
  if (!y.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("年份", y));
  if (!first.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("起始月份", first));
  if (!last.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("终止月份", last));
  if (first.value > last.value) return Result<PeriodTexts>::Failed("起始月份不能大于终止月份");
  PeriodTexts r;
  r.yearText = text::IntToText(static_cast<int>(y.value));
  r.firstMonthText = text::IntToText(static_cast<int>(first.value));
  r.lastMonthText = text::IntToText(static_cast<int>(last.value));
  return Result<PeriodTexts>::Ok(std::move(r));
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
