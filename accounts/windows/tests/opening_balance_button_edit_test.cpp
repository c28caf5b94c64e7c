// 上年初始化's buttons are platform buttons: a click on one while a cell of
// its sheet is being typed into takes the typed text first. The sheet itself
// takes no typing, so the case lets its 借方额 column take amounts, as a
// sheet a person types into does; what is checked is the window's own
// button (打开, 按钮9) reached by the mouse.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "accounts/tests/chart_fixture.h"
#include "accounts/windows/opening_balance_window.h"
#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/field_kind.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {
namespace {

using OpeningBalanceButtonEditTest = testing::ChartTest;

// 打开 pressed with a cell's editor open: a text the cell's rule refuses runs
// no 打开 (nothing asked, the sheet still shown), the rule's message is said
// and the text stays in the open editor; a figure it takes is stored in the
// cell before 打开 runs (which then asks for the year cleared below).
TEST_F(OpeningBalanceButtonEditTest, OpenPressedWithACellBeingTypedTakesTheCellFirst) {
  struct Case {
    const char* keys;
    std::vector<std::string> said;    // the rule's message
    std::vector<std::string> stored;  // what the cell took
    std::vector<std::string> asked;   // what 打开 asked, when it ran
  };
  const Case cases[] = {
      {"-", {"借方额：只能是数字，最多两位小数"}, {}, {}},
      {"12", {}, {"12"}, {"请填写会计年度"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OpeningBalanceWindow w(m_context);
    w.Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    win::PumpMessages();
    auto* carried = w.Form().Get<forms::RadioButton>("上总单选框");
    carried->SetChecked(true);
    carried->OnClick();
    w.Box("编辑框4").SetText(std::to_string(maintenance::SampleYear - 1));
    w.Box("编辑框5").SetText("12");
    w.Press("按钮9");
    grid::Grid& g = *w.Form().FindGrid("上年借方表");
    const int rows = g.Rows();
    ASSERT_GT(rows, 2);
    g.SetAllowEdit(true);
    g.SetColumnField(1, text::FieldKind::Amount("借方额"));
    const std::string before = g.CellText(1, 1);
    std::vector<std::string> stored;  // the cell as each write left it
    g.Events().changed = [&](int row, int col) { stored.push_back(g.CellText(row, col)); };
    g.SetCursor(1, 1);
    ASSERT_TRUE(g.BeginEdit());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, c.keys);
    draw::TakeFieldMessages();
    // A 打开 that runs now asks for the year; one that does not asks nothing.
    w.Box("编辑框4").SetText("");
    std::vector<std::string> asked;
    {
      win::ModalScript script;
      script.Reply(uikit::MsgBoxOk);
      QTest::mouseClick(win::WidgetOf(w.Form().Get<forms::Button>("按钮9")->Handle()), Qt::LeftButton);
      for (const auto& q : script.Asked()) asked.push_back(q.question.text);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(draw::TakeFieldMessages(), c.said);
    if (c.asked.empty()) {
      EXPECT_TRUE(g.IsEditing());
      EXPECT_EQ(g.Rows(), rows);
      EXPECT_EQ(g.CellText(1, 1), before);
      EXPECT_EQ(QApplication::focusWidget(), editor);
      auto* line = qobject_cast<QLineEdit*>(editor);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->text(), QString::fromLatin1(c.keys));
    } else {
      EXPECT_FALSE(g.IsEditing());
    }
  }
}

}  // namespace
}  // namespace yj::accounts
