// The read-back of a declared record (testing/stored_fields.h) on a table of
// its own: what it takes as the same, and what it names as a difference.
#include "testing/stored_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "testing/temp_program_folder.h"

namespace yj {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each case stores one record with a grid text and a money field. It expects no fault, or a first
// fault containing the given text.
TEST(StoredFields, EachFieldIsComparedAsItsKindWritesIt) {
  struct Case {
    const char* what;
    std::string storedData;
    double storedAmount;
    Rows shownData;
    std::string shownAmount;
    bool sums;
    std::string fault;  // a part of the one fault expected; "" for none
  };
  const Case cases[] = {
      {"as shown, sums and totals right",
       "10!4!6&5!1!4&15!5!10",
       12.5,
       {{"10", "4", "6"}, {"5", "1", "4"}, {"15", "5", "10"}},
       "12.50",
       true,
       ""},
      {"the blank after a trailing separator reads as the empty cell",
       "a!b! &c!d!e",
       0,
       {{"a", "b", ""}, {"c", "d", "e"}},
       "",
       false,
       ""},
      {"a cell stored otherwise", "a!x! &c!d!e", 0, {{"a", "b", ""}, {"c", "d", "e"}}, "0", false, "第1行第2格"},
      {"a cell cut short", "a!b!c", 0, {{"a", "b", "cd"}}, "0", false, "第1行第3格"},
      {"a stale net pay, as the grid shows it",
       "10!4!9&5!1!4&15!5!13",
       0,
       {{"10", "4", "9"}, {"5", "1", "4"}, {"15", "5", "13"}},
       "0",
       true,
       "第1行第3格：存“9”，按“净额”由显示的各项算得 6.00"},
      {"money one cent off", "a", 12.5, {{"a"}}, "12.51", false, "金额：存“12.50”，显示“12.51”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempProgramFolder folder;
    const std::string path = folder / "t.edb";
    ASSERT_TRUE(store::CreateTable(path, {{"编号", store::FieldType::Int, 0},
                                          {"数据", store::FieldType::Memo, 0},
                                          {"金额", store::FieldType::Double, 0}}));
    {
      store::Table table;
      ASSERT_TRUE(table.Open(path));
      // A second record, with key 2, means the key must single out record 1 and not just take the
      // only record.
      ASSERT_TRUE(table.AddRecord({2, std::string("other"), 1.0}));
      ASSERT_TRUE(table.AddRecord({1, c.storedData, c.storedAmount}));
      ASSERT_TRUE(table.Close());
    }
    uikit::StoredRecord declared;
    declared.table = path;
    // The key is shown as "001" but stored as 1, so it matches only after Written brings both to
    // the Number form.
    declared.key = {{"编号", [] { return std::string("001"); }, uikit::StoredKind::Number}};
    declared.boxes = {{"金额", [&c] { return c.shownAmount; }, uikit::StoredKind::Money}};
    // Rows are split at "&" and cells at "!". No column names or sums are given unless the case
    // asks for sums.
    uikit::StoredGridText data{"数据", "&", "!", [&c] { return c.shownData; }, {}, {}};
    // The rule's signs add the first cell, subtract the second and skip the third, and the last
    // shown row is a totals row. In the stale-pay case, row 1 works out to 10 - 4 = 6 against a
    // stored 9. The totals row also differs, with 6 + 4 = 10 against 13, but only the first fault
    // is checked.
    if (c.sums) data.sums = uikit::RowSumRule{"净额", -1, [] { return std::vector<int>{1, -1, 0}; }, true};
    declared.gridTexts = {data};
    const std::vector<std::string> faults = testing::StoredNotAsShown(declared);
    if (c.fault.empty()) {
      EXPECT_EQ(faults, std::vector<std::string>{});
    } else {
      ASSERT_FALSE(faults.empty());
      // Only the first fault's text is checked. Later faults that follow from the same damage may
      // be there too.
      EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
    }
  }
}

// A date box against a date field: the day it names, however typed, and
// blank against each blank day the tables hold; a day shown where none is
// stored, or another day, is a difference.
TEST(StoredFields, ADateIsComparedByItsDayAndABlankDateExplicitly) {
  struct Case {
    const char* what;
    std::optional<double> stored;  // nullopt: written blank
    std::string shown;
    std::string fault;  // a part of the one fault expected; "" for none
  };
  // The one non-blank day every case stores or shows.
  const double day = text::DateSerial({1985, 3, 1, 0, 0, 0});
  const Case cases[] = {
      {"the day as typed", day, "1985/3/1", ""},
      {"the day as the card writes it", day, "1985-03-01", ""},
      {"blank written blank", std::nullopt, "", ""},
      {"the blank day 1899-12-30", 0.0, "", ""},
      {"the blank day 0100-01-01", text::DateSerial({100, 1, 1, 0, 0, 0}), "", ""},
      {"a day shown, none stored", std::nullopt, "1985-03-01", "出生日期：存“”，显示“1985-03-01”"},
      {"a day stored, none shown", day, "", "出生日期：存“1985-03-01”，显示“”"},
      {"another day", day, "1985-03-02", "出生日期：存“1985-03-01”，显示“1985-03-02”"},
      {"no date shown", day, "abc", "显示“abc”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempProgramFolder folder;
    const std::string path = folder / "t.edb";
    ASSERT_TRUE(
        store::CreateTable(path, {{"编号", store::FieldType::Int, 0}, {"出生日期", store::FieldType::DateTime, 0}}));
    {
      store::Table table;
      ASSERT_TRUE(table.Open(path));
      // A case without a stored day writes a default Value, which is the field left blank.
      ASSERT_TRUE(table.AddRecord({1, c.stored ? store::Value::Date(*c.stored) : store::Value()}));
      ASSERT_TRUE(table.Close());
    }
    uikit::StoredRecord declared;
    declared.table = path;
    declared.key = {{"编号", [] { return std::string("1"); }, uikit::StoredKind::Number}};
    declared.boxes = {{"出生日期", [&c] { return c.shown; }, uikit::StoredKind::Date}};
    const std::vector<std::string> faults = testing::StoredNotAsShown(declared);
    if (c.fault.empty()) {
      EXPECT_EQ(faults, std::vector<std::string>{});
    } else {
      // A date case expects exactly one fault, the one box.
      ASSERT_EQ(faults.size(), 1u);
      EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
    }
  }
}

}  // namespace
}  // namespace yj
