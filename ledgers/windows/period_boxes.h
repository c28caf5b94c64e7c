// The period boxes of the ledger windows (三栏明细账, 总分类账, 多栏帐薄打印):
// the year, first-month and last-month boxes after the labels 年, 月, 到, 月,
// each a number box that the mouse wheel steps by its field's rule: the year
// within 1900..9999, a month within 1..12; a box whose number is not above 0
// starts again from 1. The boxes open on today's year and month.
//
// A ledger is drawn only for a period ReadPeriod accepts: year 1900..9999,
// months 1..12 in digits, the first not after the last. Anything else is
// refused with the rule's message and no ledger is built, so "1x" never
// reads as month 1 labelled 上月结转.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "uikit/shown_record.h"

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

// The period of the three boxes: the query texts, the numbers as read ("01"
// gives "1"); failed with the message to show when the texts are no period
// ("没有填列时间" while a box is empty).
struct PeriodTexts {
  std::string yearText, firstMonthText, lastMonthText;
};
Result<PeriodTexts> ReadPeriod(std::string_view year, std::string_view firstMonth, std::string_view lastMonth);

// What a year box (`year`) or month box names as a chooser: the number it
// reads as ("01" names 1, as ReadPeriod reads it), or its text when it holds
// no number of its kind.
std::string PeriodBoxNames(const forms::Edit& box, bool year);

// The three boxes as box choosers (uikit/shown_record.h) of the period of
// the ledger shown: `shown` answers that period, none while no ledger is
// shown.
std::vector<uikit::RecordChooser> PeriodChoosers(const PeriodBoxes& boxes,
                                                 std::function<std::optional<PeriodTexts>()> shown);

}  // namespace yj::ledgers
