// The report designer's 保存报表 read back: 数据 of the report's record of
// bbzt.edb holds the cells the design grid shows after the save, as the
// window declares them (uikit::RecordDeclaration::stored), and a record
// holding other cells is told.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/store/table.h"
#include "reports/windows/tests/designer_fixture.h"
#include "shell/session/password_material.h"
#include "testing/skin_controls.h"
#include "testing/stored_fields.h"
#include "uikit/shown_record.h"

namespace yj::reports {
namespace {

using testing_support::ClickReport;

class DesignerStoredTest : public ::testing::Test, protected testing_support::DesignerFixture {
 protected:
  // Sets 数据 of the report's record, giving back what it held.
  std::string OverwriteCells(const std::string& name, const std::string& cells) {
    store::Table table;
    EXPECT_TRUE(table.Open(ReportTablePath(unit), shell::DecipherPassword(context.books.databasePassword)));
    std::string old;
    EXPECT_TRUE(table.ReplaceWhere([&](const store::RecordView& r) { return r.Text("名称") == name; },
                                   [&](const store::RecordView& r, store::RecordEdit& edit) {
                                     old = r.Text("数据");
                                     edit.Set("数据", store::Value(cells));
                                   }));
    EXPECT_TRUE(table.Close());
    return old;
  }
  win::ModalScript script;
};

// A person's typing into a design cell: the cursor put there, the keys to
// whatever holds the focus (the first opens the cell's editor), Enter.
void TypeIntoCell(grid::Grid& g, int row, int column, const char* ascii) {
  g.SetCursor(row, column);
  g.SetFocus();
  for (const char* p = ascii; *p; ++p) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : grid::GridWidget(g), *p);
  }
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : grid::GridWidget(g), Qt::Key_Return);
}

// 利润表 clicked, a cell typed over, a row added and typed into, a column
// added, then 保存报表: 数据 holds the design shown; and a 数据 with a cell
// changed, a row missing or a row more is told.
TEST_F(DesignerStoredTest, TheReportSavedHoldsTheCellsTheGridShows) {
  ReportDesignerWindow d(context);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  ClickReport(d, 3);
  ASSERT_EQ(g.RawText(2, 1), "应收账款");
  TypeIntoCell(g, 2, 1, "abc");
  g.SetCursor(2, 1);
  ASSERT_EQ(yj::testing::PressSkinControl(d.Handle(), "添加行"), "");
  ASSERT_EQ(yj::testing::PressSkinControl(d.Handle(), "添加列"), "");
  TypeIntoCell(g, 3, 2, "xyz");
  script.Reply(0);
  ASSERT_EQ(yj::testing::PressSkinControl(d.Handle(), "保存报表"), "");
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "保存成功");

  const uikit::RecordDeclaration* declared = uikit::ShownRecordOf(d.Handle());
  ASSERT_NE(declared, nullptr);
  ASSERT_EQ(declared->stored.size(), 1u);
  const uikit::StoredRecord& record = declared->stored.front();
  EXPECT_EQ(yj::testing::StoredNotAsShown(record), std::vector<std::string>{});
  const std::string kept = OverwriteCells("利润表", "");
  ASSERT_NE(kept.find("abc"), std::string::npos);
  ASSERT_NE(kept.find("xyz"), std::string::npos);
  const std::string rowMissing = kept.substr(0, kept.rfind('&'));
  std::string cellChanged = kept;
  cellChanged.replace(cellChanged.find("abc"), 3, "abd");
  for (const std::string& cells : {cellChanged, rowMissing, kept + "&9!"}) {
    SCOPED_TRACE(cells);
    OverwriteCells("利润表", cells);
    const std::vector<std::string> faults = yj::testing::StoredNotAsShown(record);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("数据"), std::string::npos);
  }
  OverwriteCells("利润表", kept);
  EXPECT_EQ(yj::testing::StoredNotAsShown(record), std::vector<std::string>{});
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::reports
