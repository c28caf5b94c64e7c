// The period boxes of the ledger windows. See period_boxes.h.
#include "ledgers/windows/period_boxes.h"

#include <string>

#include "ledgers/ledger_context.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"
#include "shell/windows/control_table.h"

namespace yj::ledgers {

namespace {

// Whitespace alone counts as empty, so a box holding "  " gets 没有填列时间 rather than a number
// refusal.
bool Blank(std::string_view s) { return text::Trim(s).empty(); }

}  // namespace

// Checks run in a fixed order and the first failure's message is returned: any blank box, then the
// year, the first month and the last month through their readers, then the order of the months.
Result<PeriodTexts> ReadPeriod(std::string_view year, std::string_view firstMonth, std::string_view lastMonth) {
  if (Blank(year) || Blank(firstMonth) || Blank(lastMonth)) return Result<PeriodTexts>::Failed("没有填列时间");
  const text::NumberReading y = text::ReadYear(year), first = text::ReadMonth(firstMonth),
                            last = text::ReadMonth(lastMonth);
  if (!y.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("年份", y));
  if (!first.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("起始月份", first));
  if (!last.ok) return Result<PeriodTexts>::Failed(shell::NumberRefusal("终止月份", last));
  // For example, first "3" and last "1" read as 3 > 1, so the period is refused even though each
  // month alone is valid.
  if (first.value > last.value) return Result<PeriodTexts>::Failed("起始月份不能大于终止月份");
  PeriodTexts r;
  // The texts are rebuilt from the numbers read, so "01" gives "1" and "2026 " gives "2026".
  r.yearText = text::IntToText(static_cast<int>(y.value));
  r.firstMonthText = text::IntToText(static_cast<int>(first.value));
  r.lastMonthText = text::IntToText(static_cast<int>(last.value));
  return Result<PeriodTexts>::Ok(std::move(r));
}

PeriodBoxes AddPeriodBoxes(forms::Form& form, int top) {
  PeriodBoxes boxes;
  using enum shell::EntryKind;
  using text::FieldKind;
  // The labels are drawn transparent.
  constexpr shell::EntryFlag Clear = shell::EntryFlag::Transparent;
  // The labels and the boxes step 120 px apart from left to right, and each label sits 2 px below
  // its row's top.
  shell::PlaceControls(form, {
      {Label, "标签1", "年", 14, top + 2, 32, 22, {}, {}, Clear},
      {Label, "标签2", "月", 134, top + 2, 32, 22, {}, {}, Clear},
      {Label, "标签3", "到", 254, top + 2, 32, 22, {}, {}, Clear},
      {Label, "标签4", "月", 374, top + 2, 32, 22, {}, {}, Clear},
      {Edit, "年度框", TodayYearText(), 48, top, 76, 24, FieldKind::Year("年度"), &boxes.year},
      {Edit, "起始月框", TodayMonthText(), 168, top, 76, 24, FieldKind::Month("起始月"), &boxes.firstMonth},
      {Edit, "终止月框", TodayMonthText(), 288, top, 76, 24, FieldKind::Month("终止月"), &boxes.lastMonth},
  });
  return boxes;
}

// Only the box's text and whether it is a year box decide the name.
std::string PeriodBoxNames(const forms::Edit& box, bool year) { return text::YearOrMonthNamed(box.Text(), year); }

std::vector<uikit::RecordChooser> PeriodChoosers(const PeriodBoxes& boxes,
                                                 std::function<std::optional<PeriodTexts>()> shown) {
  // Each getter reads the box's text when it is called, so a chooser always names what the box
  // holds at that moment.
  const auto named = [](forms::Edit* box, bool year) { return [box, year] { return PeriodBoxNames(*box, year); }; };
  // A pointer to a PeriodTexts member lets one lambda serve all three boxes; while `shown` answers
  // nullopt the chooser gets "".
  const auto part = [shown](std::string PeriodTexts::*field) {
    return [shown, field] {
      const std::optional<PeriodTexts> period = shown();
      return period ? (*period).*field : std::string();
    };
  };
  // Each chooser is keyed by its box's own Name(), so the chooser names match the control names.
  return {{boxes.year->Name(), named(boxes.year, true), part(&PeriodTexts::yearText), true},
          {boxes.firstMonth->Name(), named(boxes.firstMonth, false), part(&PeriodTexts::firstMonthText), true},
          {boxes.lastMonth->Name(), named(boxes.lastMonth, false), part(&PeriodTexts::lastMonthText), true}};
}

}  // namespace yj::ledgers
