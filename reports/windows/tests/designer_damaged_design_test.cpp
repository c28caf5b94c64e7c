// A design whose grid file does not read: the designer says so and shows
// the cells bbzt.edb keeps for it; 保存报表 never writes over the damaged
// file unasked (nor one that did not read when the report was shown), and
// when told to, keeps it aside.
#include <gtest/gtest.h>

#include "platform/grid_controls/grid.h"
#include "reports/windows/tests/designer_fixture.h"
#include "uikit/skin_message_box.h"

namespace yj::reports {
namespace {

using testing_support::ClickReport;

class DamagedDesignTest : public ::testing::Test, protected testing_support::DesignerFixture {
 protected:
  win::ModalScript script;
};

// 利润表 saved with cells, then one byte of its grid file flipped: the
// designer says the file does not read and shows the cells bbzt.edb keeps;
// 保存报表 asks, naming the damaged file and where it goes; 取消 writes
// nothing, 确认 saves and keeps the damaged bytes aside.
TEST_F(DamagedDesignTest, ADesignThatDidNotLoadIsSavedOverOnlyWhenAskedAndItsFileStaysAside) {
  StoreDesign("利润表", 4, 4, {{1, 1, "AAA"}, {1, 2, "1234.5"}, {2, 2, "100"}});
  const std::string path = ReportGridPath("利润表");
  std::string bytes = fs::ReadFile(path).value();
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
  ASSERT_TRUE(fs::WriteFile(path, bytes));

  ReportDesignerWindow d(context);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  script.Reply(0);
  ClickReport(d, 3);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_NE(script.Asked()[0].question.text.find("不能读取"), std::string::npos);
  EXPECT_NE(script.Asked()[0].question.text.find("已显示报表目录bbzt.edb中保存的单元格内容"), std::string::npos);
  EXPECT_EQ(g.RawText(1, 1), "AAA");
  EXPECT_EQ(g.RawText(1, 2), "1234.5");
  EXPECT_EQ(g.RawText(2, 2), "100");
  EXPECT_FALSE(d.HasUnsavedEdits());

  const std::string aside = path + ".损坏";
  script.Reply(uikit::MsgBoxCancel);
  d.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  const std::string& asked = script.Asked()[1].question.text;
  EXPECT_NE(asked.find(path), std::string::npos);
  EXPECT_NE(asked.find("另存为" + aside), std::string::npos);
  EXPECT_EQ(fs::ReadFile(path).value(), bytes);
  EXPECT_FALSE(fs::FileExists(aside).There());

  g.SetCellText(3, 1, "新");
  script.Reply(uikit::MsgBoxOk).Reply(0);
  d.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 4u);
  EXPECT_EQ(script.Asked()[3].question.text, "保存成功，原格式文件已另存为" + aside);
  EXPECT_EQ(fs::ReadFile(aside).value(), bytes);
  EXPECT_EQ(StoredGrid("利润表")[2][1], "新");
  EXPECT_EQ(script.Unexpected(), 0u);

  // The routine itself refuses a damaged file, whoever calls it.
  ASSERT_TRUE(fs::WriteFile(path, bytes));
  const shell::Outcome refused =
      SaveReportDesign(Books(), "利润表", "1!x", [](const std::string& p) { return fs::WriteFile(p, "x"); });
  EXPECT_FALSE(refused);
  EXPECT_EQ(fs::ReadFile(path).value(), bytes);
}

// A grid file that did not read when the report was shown and reads again
// by 保存报表 (mended meanwhile): the design shown is not the one it holds,
// so the save asks the same and keeps that file aside.
TEST_F(DamagedDesignTest, AFileThatReadsAgainByTheSaveIsStillAskedAboutAndKeptAside) {
  const std::string path = ReportGridPath("利润表");
  const std::string good = fs::ReadFile(path).value();
  std::string bad = good;
  bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x20);
  ASSERT_TRUE(fs::WriteFile(path, bad));
  ReportDesignerWindow d(context);
  script.Reply(0);
  ClickReport(d, 3);
  ASSERT_TRUE(fs::WriteFile(path, good));
  script.Reply(uikit::MsgBoxCancel);
  d.SaveClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_NE(script.Asked()[1].question.text.find("是否保存"), std::string::npos);
  EXPECT_EQ(fs::ReadFile(path).value(), good);
  script.Reply(uikit::MsgBoxOk).Reply(0);
  d.SaveClicked();
  EXPECT_EQ(script.Asked().back().question.text, "保存成功，原格式文件已另存为" + path + ".损坏");
  EXPECT_EQ(fs::ReadFile(path + ".损坏").value(), good);
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::reports
