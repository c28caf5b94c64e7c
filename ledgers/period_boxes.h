// The period boxes of the ledger windows (三栏明细账, 总分类账, 多栏帐薄打印):
// the year, first-month and last-month boxes after the labels 年, 月, 到, 月,
// each a number box that the mouse wheel steps (StepPeriodBox): the year
// without a maximum, a month up to 31; a box whose number is not above 0
// starts again from 1. The boxes open on today's year and month.
#pragma once

namespace yj::forms {
class Form;
class Edit;
}  // namespace yj::forms

namespace yj::ledgers {

struct PeriodBoxes {
  forms::Edit* year = nullptr;
  forms::Edit* firstMonth = nullptr;
  forms::Edit* lastMonth = nullptr;
};

// Adds the labels and the three boxes at `top`, with their wheel steps.
PeriodBoxes AddPeriodBoxes(forms::Form& form, int top);

// One wheel step on a period box.
void StepPeriodBox(forms::Edit& box, bool yearBox, int step);

}  // namespace yj::ledgers
