// The accounting-units window's 单位名称 box, a key text: typed with a blank
// at its end, 保存 and 修改 store the name without the blank, and the box
// shows exactly the name stored.
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/books/accounting_units.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/units_window.h"
#include "testing/granted_session.h"
#include "uikit/registry.h"
#include "uikit/skin_edit.h"

namespace yj::shell {
namespace {

using testing::ClickAt;

// The centres of the 单位编号 and 单位名称 boxes in the window's client area.
constexpr int CodeBox[2] = {241, 420};
constexpr int NameBox[2] = {571, 420};

// The text the drawn edit box at (x, y) shows, read from its model so the
// look leaves the edit as it stands.
std::string ShownInBoxAt(win::Hwnd window, int x, int y) {
  const int windowIndex = uikit::FindWindowIndexByHandle(window);
  for (int i = 1; uikit::IsValidWindowIndex(windowIndex, i, true); ++i) {
    const uikit::ControlRecord* record = uikit::ControlAt(windowIndex, i);
    const uikit::RectF& r = record->rect;
    if (record->kind != uikit::ControlKind::EditBox || x < r.left || x >= r.left + r.width || y < r.top ||
        y >= r.top + r.height)
      continue;
    if (const auto* box = dynamic_cast<const uikit::SkinEdit*>(record->object)) return box->Model().Text();
  }
  ADD_FAILURE() << "no edit box at " << x << "," << y;
  return {};
}

class UnitsWindowKeyTextTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001&分部!1002"}}});
    for (const char* folder : {"ys\\hsk\\1001", "hsk\\1001", "hsk\\1002"}) {
      ASSERT_TRUE(fs::CreateFolder(m_folder / folder));
      ASSERT_TRUE(fs::WriteFile(m_folder / (std::string(folder) + "\\vedi.ini"), "[x]\r\n"));
    }
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.permissions = PermissionListsFromTexts("管理员权", "1");
    // Logged in as an operator the operator table grants every right in
    // 1001: the window's commands ask it as they run.
    yj::testing::GrantLogin(m_context);
  }

  std::string StoredName(const std::string& code) {
    for (const auto& u : ReadAccountingUnits(Db()))
      if (u.CodeText() == code) return u.name;
    return "(none)";
  }

  LoginContext m_context;
};

// A name typed with a blank at its end, then 保存 (a new unit) or 修改 (the
// unit 总部 loaded): the table holds the name without the blank, and the
// box shows that name, not the one with the blank.
TEST_F(UnitsWindowKeyTextTest, ANameTypedWithATrailingBlankIsShownAsStored) {
  const struct Case {
    const char* command;
    const char* code;
    std::function<void(UnitsWindow&)> fill;
    const char* name;
  } cases[] = {
      {"保存", "1003",
       [](UnitsWindow& w) {
         ClickAt(w.Handle(), CodeBox[0], CodeBox[1]);
         QTest::keyClicks(win::WidgetOf(w.Handle()), "1003");
         ClickAt(w.Handle(), NameBox[0], NameBox[1]);
         QTest::keyClicks(win::WidgetOf(w.Handle()), "Factory ");
       },
       "Factory"},
      {"修改", "1001",
       [](UnitsWindow& w) {
         w.Form().Get<forms::TableControl>("核算单位表格")->SetCurrent(2, 1);
         ClickAt(w.Handle(), NameBox[0], NameBox[1]);
         QTest::keyClick(win::WidgetOf(w.Handle()), Qt::Key_End);
         QTest::keyClicks(win::WidgetOf(w.Handle()), " ");
       },
       "总部"},
  };
  for (const Case& c : cases) {
    UnitsWindow w(m_context);
    w.Form().Show();
    win::ModalScript script;
    c.fill(w);
    ASSERT_EQ(ShownInBoxAt(w.Handle(), NameBox[0], NameBox[1]), std::string(c.name) + " ") << c.command;
    ClickAt(w.Handle(), w.ButtonCentre(c.command));
    EXPECT_EQ(StoredName(c.code), c.name) << c.command;
    EXPECT_EQ(ShownInBoxAt(w.Handle(), NameBox[0], NameBox[1]), StoredName(c.code)) << c.command;
  }
}

}  // namespace
}  // namespace yj::shell
