// The period boxes of the ledger windows. See period_boxes.h.
#include "ledgers/period_boxes.h"

#include <string>

#include "ledgers/ledger_context.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "shell/books/number_box.h"

namespace yj::ledgers {

namespace {

// The wheel stops a month box at 31.
constexpr int MonthBoxMaximum = 31;

}  // namespace

// A year box passes 0 as the maximum, which the header describes as having no maximum; a month box
// stops at MonthBoxMaximum.
void StepPeriodBox(forms::Edit& box, bool yearBox, int step) {
  box.SetText(shell::StepNumberText(box.Text(), step, yearBox ? 0 : MonthBoxMaximum));
}

// Labels stand 120 apart from x 14, and each box sits 34 to the right of its label (48, 168, 288).
// The boxes open on today's year and month.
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
  for (forms::Edit* box : {boxes.year, boxes.firstMonth, boxes.lastMonth}) {
    const bool yearBox = box == boxes.year;
    // The lambda captures the box pointer and the year flag by value, one pair per box.
    box->OnWheel = [box, yearBox](int step) { StepPeriodBox(*box, yearBox, step); };
  }
  return boxes;
}

}  // namespace yj::ledgers
