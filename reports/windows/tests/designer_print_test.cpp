// The report designer's prints over typed work: a design cell typed over
// and not saved is never printed under the report's name. 打印 and 打印预览
// ask, naming the report; 否 prints nothing and keeps the typing, 是 prints
// the design as it was loaded.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/report/report_engine.h"
#include "reports/windows/tests/designer_fixture.h"
#include "shell/windows/grid_print.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::reports {
namespace {

using testing_support::ClickReport;

class DesignerPrintTest : public ::testing::Test, protected testing_support::DesignerFixture {
 protected:
  win::ModalScript script;
};

// Every text the grid print laid out, one a line.
std::string Printed(report::Report& printed) {
  std::string all;
  for (const report::LaidPage& page : report::Generate(printed).pages)
    for (const report::LaidItem& item : page.items) all += item.text + "\n";
  return all;
}

TEST_F(DesignerPrintTest, APrintOverTypedCellsAsksAndPrintsTheDesignStored) {
  ReportDesignerWindow d(context);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  ClickReport(d, 3);
  ASSERT_EQ(g.RawText(2, 1), "应收账款");
  g.SetCursor(2, 1);
  g.SetFocus();
  for (const char* p = "abc"; *p; ++p) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : grid::GridWidget(g), *p);
  }
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : grid::GridWidget(g), Qt::Key_Return);
  ASSERT_EQ(g.RawText(2, 1), "abc");
  ASSERT_TRUE(d.HasUnsavedEdits());
  const std::string question = uikit::PrintStoredQuestion("报表“利润表”");

  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    SCOPED_TRACE(answer == uikit::MsgBoxYes ? "打印 yes" : "打印 no");
    const auto before = shell::LastGridPrintReport();
    win::ModalScript ask;
    ask.Reply(answer);
    d.PrintClicked();
    ASSERT_EQ(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, question);
    const auto after = shell::LastGridPrintReport();
    if (answer == uikit::MsgBoxNo) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, before);
    const std::string printed = Printed(*after);
    EXPECT_NE(printed.find("应收账款"), std::string::npos);
    EXPECT_EQ(printed.find("abc"), std::string::npos);
  }
  // The grid's own preview: 否 shows none; 是 shows the preview (answered by
  // the script as a modal form).
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    SCOPED_TRACE(answer == uikit::MsgBoxYes ? "打印预览 yes" : "打印预览 no");
    win::ModalScript ask;
    ask.Reply(answer);
    if (answer == uikit::MsgBoxYes) ask.Reply(0);
    d.PrintPreviewClicked();
    ASSERT_GE(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, question);
    EXPECT_EQ(ask.Asked().size(), answer == uikit::MsgBoxYes ? 2u : 1u);
  }
  EXPECT_EQ(g.RawText(2, 1), "abc");  // the typing stays
  EXPECT_TRUE(d.HasUnsavedEdits());
}

}  // namespace
}  // namespace yj::reports
