// The 边距文本 list, the paper size table and the column-width scaling, as
// plain routines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini/ini.h"
#include "shell/printing/print_settings.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

using Items = std::vector<std::string>;

TEST(MarginList, ReadsPadsAndFallsBackToTheDefault) {
  testing::TempProgramFolder program;
  const std::string ini = program / "vedi.ini";
  ASSERT_TRUE(ini::WriteIniString(ini, "科目表", "边距文本", "25,25,10,10"));
  EXPECT_EQ(FitItemCount(ReadMarginItems(ini, "科目表", TableMarginDefault), MarginItemCount),
            (Items{"25", "25", "10", "10", "", "", "", "", "", ""}));
  EXPECT_TRUE(MarginTextStored(ini, "科目表"));
  // Missing section, missing file, no path: the default.
  for (const std::string& path : {ini, program / "无.ini", std::string()}) {
    EXPECT_EQ(ReadMarginItems(path, "往来汇总", MultiColumnMarginDefault),
              (Items{"22", "2", "27", "9", "0.8", "0.5", "1", "A4", "21.0", "29.7"}))
        << path;
    EXPECT_FALSE(MarginTextStored(path, "往来汇总"));
  }
  EXPECT_EQ(FitItemCount({"1", "2", "3"}, 2), (Items{"1", "2"}));
}

TEST(MarginList, ComposedTextKeepsLaterItemsAndDropsSpaces) {
  const Items voucher = SplitMarginText("20,20,15,15,0.8,0.5,0,A4,21.0,29.7,0,2,仿宋,0,6");
  ASSERT_EQ(voucher.size(), 15u);
  Items edited(voucher.begin(), voucher.begin() + 10);
  edited[0] = " 2 5";
  edited[7] = "A4 Small";
  EXPECT_EQ(ComposeMarginText(edited, voucher), "25,20,15,15,0.8,0.5,0,A4Small,21.0,29.7,0,2,仿宋,0,6");
  // A short list as read stores ten items; an empty last item stays empty.
  EXPECT_EQ(ComposeMarginText({"20", "20", "15", "15", "", "", "0", "", "", ""}, {"20"}), "20,20,15,15,,,0,,,");
  // The full-width space goes too.
  EXPECT_EQ(ComposeMarginText({"1\xA1\xA1" "5"}, {}), "15,,,,,,,,,");
}

TEST(MarginList, OnlyNumbersPassTheChecksOfSave) {
  const Items good = {"20", "20", "15", "15", "8", "5", "0", "A4", "21.0", "29.7"};
  struct Case {
    std::size_t item;
    std::string typed;
    std::string message;  // empty: passes
  };
  const Case cases[] = {
      {0, "abc", "左边距只能填写数字"},   {1, "1,5", "右边距只能填写数字"}, {2, "", "上边距只能填写数字"},
      {3, "-1", "下边距不能小于0"},       {4, "0.8cm", "页眉只能填写数字"}, {5, " 1 0 ", ""},
      {0, "0", ""},                       {7, "A4,横", "纸张名称中不能含有逗号"},
      {8, "", ""},                        {9, "默认", ""},                  {8, "2 1", ""},
      // Decimal only: no exponent, no sign, no separators.
      {2, "1e3", "上边距只能填写数字"},   {2, "+5", "上边距只能填写数字"},  {2, "12.5", ""},
      {0, "0x10", "左边距只能填写数字"},  {1, "1.2.3", "右边距只能填写数字"},
      // A printable area is left on A4 portrait (210 × 297 mm).
      {2, "99999", "上边距与下边距之和必须小于纸高（纸张210×297毫米）"},
      {3, "282", "上边距与下边距之和必须小于纸高（纸张210×297毫米）"},
      {3, "281.9", ""},
      {0, "190", "左边距与右边距之和必须小于纸宽（纸张210×297毫米）"},
      {4, "300", "页眉必须小于纸高（纸张210×297毫米）"},
  };
  for (const Case& c : cases) {
    Items items = good;
    items[c.item] = c.typed;
    const Outcome outcome = CheckMarginItems(items);
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.item << " " << c.typed;
    EXPECT_EQ(outcome.message, c.message) << c.item << " " << c.typed;
  }
  // A custom paper needs its size as numbers above 0.
  Items custom = good;
  custom[7] = "自定义";
  for (const char* typed : {"", "默认", "0", "x"}) {
    custom[8] = typed;
    EXPECT_FALSE(CheckMarginItems(custom).ok) << typed;
  }
  custom[8] = "15.5";
  EXPECT_TRUE(CheckMarginItems(custom).ok);
  custom[8] = "3";  // 30 mm wide: 20 + 20 leaves nothing
  EXPECT_EQ(CheckMarginItems(custom).message, "左边距与右边距之和必须小于纸宽（纸张30×297毫米）");
  // Landscape A4 is 297 × 210: 上 150 + 下 60 leaves nothing.
  Items landscape = good;
  landscape[6] = "1";
  landscape[2] = "150";
  landscape[3] = "60";
  EXPECT_EQ(CheckMarginItems(landscape).message, "上边距与下边距之和必须小于纸高（纸张297×210毫米）");
  landscape[6] = "0";
  EXPECT_TRUE(CheckMarginItems(landscape).ok);
  // A paper the printers do not know prints on A4: it is held to A4.
  Items unknown = good;
  unknown[7] = "Roll";
  unknown[8] = unknown[9] = "默认";
  unknown[2] = "300";
  EXPECT_EQ(CheckMarginItems(unknown).message, "上边距与下边距之和必须小于纸高（纸张210×297毫米）");
  unknown[2] = "200";
  EXPECT_TRUE(CheckMarginItems(unknown).ok);
  // A landscape 自定义 paper stands as high as its width box says.
  custom[8] = "15.0";
  custom[9] = "20.0";
  custom[6] = "1";
  custom[2] = "80";
  custom[3] = "80";
  EXPECT_EQ(CheckMarginItems(custom).message, "上边距与下边距之和必须小于纸高（纸张200×150毫米）");
}

TEST(PaperSizeTable, SizesByNameAndOrientation) {
  struct Case {
    const char* name;
    bool landscape;
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {"B4", false, "25.0", "35.3"},      {"B4", true, "35.3", "25.0"},
      {"A4", false, "21.0", "29.7"},      {"Letter Small", false, "21.59", "27.94"},
      {"LetterSmall", true, "27.94", "21.59"}, {"Ledger", false, "43.18", "27.94"},
      {"A4 Small", false, "20.99", "29.7"},    {"a4", false, "默认", "默认"},
      {"信封", true, "默认", "默认"},           {"", false, "默认", "默认"},
  };
  for (const Case& c : cases) {
    const PaperSizeTexts size = PaperSizeTextsFor(c.name, c.landscape);
    EXPECT_EQ(size.width, c.width) << c.name << (c.landscape ? " 横向" : " 纵向");
    EXPECT_EQ(size.height, c.height) << c.name;
  }
}

TEST(ColumnWidths, ScaleFromTheReferenceNotFromTheLastKeystroke) {
  const Items references = {"100", "80", "50"};
  const std::vector<int> opening = {100, 0, 50, 40};  // column 2 hidden; column 4 has no reference
  // Typing "1" then "10": the second result is 1.10 of the reference.
  EXPECT_EQ(ScaleColumnWidths(references, opening, "1"), (std::vector<int>{101, 0, 50, 40}));
  EXPECT_EQ(ScaleColumnWidths(references, opening, "10"), (std::vector<int>{110, 0, 55, 44}));
  EXPECT_EQ(ScaleColumnWidths(references, opening, ""), (std::vector<int>{100, 0, 50, 40}));
  EXPECT_EQ(ScaleColumnWidths(references, opening, "-50"), (std::vector<int>{50, 0, 25, 20}));
  EXPECT_EQ(ScaleColumnWidths(references, opening, "-300"), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace yj::shell
