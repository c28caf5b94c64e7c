// Keyboard of a skinned window with real Qt key events: key routines, Enter
// and Space as a click, edit commands, Tab traversal on the key-up, Ctrl+Tab,
// Alt mnemonics.
#include <QtWidgets/QLineEdit>

#include <algorithm>

#include "platform/win/qt_window.h"

#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::SkinForm;

class SkinWindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Skin();
    a = &form.Add("A", {20, 60, 80, 24});
    form.Add("B", {120, 60, 80, 24}, ControlKind::Label, false);
    c = &form.Add("C", {220, 60, 80, 24});
    c->Disabled(1);
    d = &form.Add("D", {20, 120, 80, 24});
    edit = &form.Add("E", {120, 120, 120, 24}, ControlKind::EditBox);
    form.log.clear();
  }
  SkinForm form;
  testing::LogControl* a = nullptr;
  testing::LogControl* c = nullptr;
  testing::LogControl* d = nullptr;
  testing::LogControl* edit = nullptr;
};

TEST_F(SkinWindowKeys, TabMovesFocusOnTheKeyUpSkippingWhatCannotTakeIt) {
  // No control focused: the first that qualifies (caption buttons never).
  form.KeyDown(Qt::Key_Tab);
  EXPECT_EQ(form.skin->State().focusIndex, 0);  // nothing on the key-down
  form.KeyUp(Qt::Key_Tab);
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.paint(-1)", "focus A"}));
  EXPECT_EQ(form.skin->State().focusCues, 1);

  auto focusedName = [&] {
    const ControlRecord* r = ControlAt(form.skin->WindowIndex(), form.skin->State().focusIndex);
    return r ? form.NameOf(r->id, ControlOf(r)) : std::string("none");
  };
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    form.Key(Qt::Key_Tab);
    order.push_back(focusedName());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"D", "E", "A"}));  // B label, C disabled

  // Shift+Tab moves forward too; Ctrl+Tab moves nothing.
  form.Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(), "D");
  form.log.clear();
  form.Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(focusedName(), "D");
  EXPECT_EQ(form.log, (std::vector<std::string>{"D.keydown(17)", "D.keydown(9)", "D.keyup(17)"}));
}

TEST_F(SkinWindowKeys, EnterClicksTheFocusedControlUnlessTheRoutineTakesTheKey) {
  form.skin->SetFocusControl(a->Id());
  form.log.clear();
  form.KeyDown(Qt::Key_Return);
  EXPECT_EQ(form.log,
            (std::vector<std::string>{"A.activate", "click A", "A.paint(-1)", "A.keydown(13)", "A.char(13)"}));

  form.skin->SetKeyDownHandler([](win::Hwnd, int, int key, win::LPARAM) { return key == win::VK_RETURN ? 0 : -1; });
  form.log.clear();
  form.KeyDown(Qt::Key_Return);
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.char(13)"}));  // the character still comes
  form.log.clear();
  form.KeyDown(Qt::Key_Space);
  EXPECT_EQ(form.log,
            (std::vector<std::string>{"A.activate", "click A", "A.paint(-1)", "A.keydown(32)", "A.char(32)"}));

  // A disabled focused control only gets the key.
  form.skin->SetKeyDownHandler({});
  c->Disabled(0);
  form.skin->SetFocusControl(c->Id());
  c->Disabled(1);
  form.log.clear();
  form.KeyDown(Qt::Key_Return);
  EXPECT_EQ(form.log, (std::vector<std::string>{"C.keydown(13)", "C.char(13)"}));
}

TEST_F(SkinWindowKeys, EditBoxGetsItsCommandKeysTwice) {
  form.skin->SetFocusControl(edit->Id());
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Qt::Key_C, Qt::ControlModifier, {"E.keydown(17)", "E.command(67)", "E.keydown(67)", "E.char(3)"}},
      {Qt::Key_Delete, Qt::ControlModifier, {"E.keydown(17)", "E.command(46)", "E.keydown(46)"}},
      {Qt::Key_Home, {}, {"E.command(36)", "E.keydown(36)"}},
      {Qt::Key_Up, {}, {"E.keydown(38)"}},
      {Qt::Key_C, {}, {"E.keydown(67)", "E.char(99)"}},
      {Qt::Key_Return, {}, {"E.keydown(13)", "E.char(13)"}},  // no click on an edit box
  };
  for (const Case& k : cases) {
    form.log.clear();
    form.KeyDown(k.key, k.modifiers);
    EXPECT_EQ(form.log, k.expected) << k.key;
    form.KeyUp(k.key, k.modifiers);
  }
}

// A platform control inside the skinned window (an edit box, the grid) has
// the keyboard: what it leaves comes up to the window, where the key routines
// see it but the skin-focused button is neither clicked nor sent the key.
TEST_F(SkinWindowKeys, KeysLeftByAPlatformControlClickNothing) {
  auto* line = new QLineEdit(form.Widget());
  line->setGeometry(20, 200, 120, 24);
  line->show();
  const win::Hwnd box = win::AttachWidget(line, testing::FormClass, form.hwnd);
  win::SetFocus(box);
  form.skin->SetFocusControl(a->Id());  // the button clicked last
  std::vector<int> routine;
  form.skin->SetKeyDownHandler([&](win::Hwnd, int, int key, win::LPARAM) { return routine.push_back(key), -1; });
  form.log.clear();
  // The edit box leaves Enter and F5 to the window around it.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_F5}) QTest::keyClick(line, key);
  EXPECT_EQ(routine, (std::vector<int>{win::VK_RETURN, win::VK_F1 + 4}));
  EXPECT_TRUE(std::none_of(form.log.begin(), form.log.end(),
                           [](const std::string& e) { return e.rfind("A.", 0) == 0 || e == "click A"; }))
      << ::testing::PrintToString(form.log);
  // With the keyboard back on the window, Enter clicks the focused button.
  win::SetFocus(form.hwnd);
  form.skin->SetFocusControl(a->Id());
  form.log.clear();
  form.KeyDown(Qt::Key_Return);
  EXPECT_EQ(form.log.empty() ? std::string() : form.log.front(), "A.activate");
  delete line;
}

TEST_F(SkinWindowKeys, ActivationRepaintsTheFocusedControl) {
  win::SendMessage(form.hwnd, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_TRUE(form.log.empty());  // no focused control
  form.skin->SetFocusControl(d->Id());
  form.log.clear();
  win::SendMessage(form.hwnd, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  win::SendMessage(form.hwnd, win::WM_ACTIVATE, win::MakeWParam(win::WA_INACTIVE, 1), 0);
  win::SendMessage(form.hwnd, win::WM_ACTIVATE, win::WA_CLICKACTIVE, 0);
  EXPECT_EQ(form.log, (std::vector<std::string>{"D.paint(2)", "focuslost D", "D.paint(2)", "focuslost D",
                                                "D.paint(-1)", "focus D"}));
  EXPECT_EQ(form.skin->State().focusIndex, d->ControlIndex());
}

TEST_F(SkinWindowKeys, NoFocusedControlNoKeyRoutines) {
  int calls = 0;
  form.skin->SetKeyDownHandler([&](win::Hwnd, int, int, win::LPARAM) { return ++calls, -1; });
  form.skin->SetKeyUpHandler([&](win::Hwnd, int, int, win::LPARAM) { return ++calls, -1; });
  form.skin->SetCharHandler([&](win::Hwnd, int, int, win::LPARAM) { return ++calls, -1; });
  form.Key(Qt::Key_A);
  EXPECT_EQ(calls, 0);
  form.skin->SetFocusControl(a->Id());
  form.Key(Qt::Key_A);
  EXPECT_EQ(calls, 3);
}

TEST(SkinWindowKeysFaults, TabWithNothingToFocusEndsAndLeavesTheFocus) {
  SkinForm form;
  form.Skin();  // caption buttons only
  form.Add("L", {20, 60, 80, 24}, ControlKind::Label, false);
  form.Key(Qt::Key_Tab);
  EXPECT_EQ(form.skin->State().focusIndex, 0);
  EXPECT_TRUE(form.log.empty());

  SkinForm bare;
  SkinSettings none;
  none.captionFlags = 0;
  bare.Skin(none);  // no control at all
  bare.Key(Qt::Key_Tab);
  EXPECT_EQ(bare.skin->State().focusIndex, 0);
}

TEST(SkinWindowKeysFaults, TabToTheOnlyControlRepaintsItAndRunsBothRoutines) {
  SkinForm form;
  form.Skin();
  testing::LogControl& only = form.Add("A", {20, 60, 80, 24});
  form.skin->SetFocusControl(only.Id());
  form.log.clear();
  form.Key(Qt::Key_Tab);
  EXPECT_EQ(form.log, (std::vector<std::string>{"A.keydown(9)", "A.char(9)", "A.paint(2)", "focuslost A",
                                                "A.paint(-1)", "focus A"}));
}

TEST(SkinWindowKeysFaults, MnemonicsMatchOnlyTheTypedCharacter) {
  SkinForm form;
  form.Skin();
  testing::LogControl& save = form.Add("S", {20, 60, 80, 24});
  testing::LogControl& other = form.Add("A", {120, 60, 80, 24});
  testing::LogControl& hidden = form.Add("H", {220, 60, 80, 24});
  ASSERT_TRUE(RegisterMnemonicKey(form.hwnd, hidden.Id(), "隐藏(&s)"));
  ASSERT_TRUE(RegisterMnemonicKey(form.hwnd, save.Id(), "保存(&s)"));
  ASSERT_TRUE(RegisterMnemonicKey(form.hwnd, other.Id(), "&a"));
  hidden.Visible(0);
  form.log.clear();

  form.Key(Qt::Key_S, Qt::AltModifier);  // the hidden control is passed over
  EXPECT_EQ(form.log, (std::vector<std::string>{"S.activate", "click S", "S.paint(-1)"}));
  form.log.clear();
  form.KeyDown(Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier);  // keypad 1 = 0x61, the code of 'a'
  form.KeyUp(Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier);
  EXPECT_TRUE(form.log.empty());
  // Alt+F4 (0x73, the code of 's') closes the window and clicks nothing.
  form.KeyDown(Qt::Key_F4, Qt::AltModifier);
  EXPECT_TRUE(std::find(form.log.begin(), form.log.end(), "click S") == form.log.end());
  EXPECT_FALSE(win::IsWindow(form.hwnd));
}

TEST(SkinWindowKeysFaults, MnemonicTableKeepsOneEntryPerControl) {
  SkinWindow skin;
  EXPECT_EQ(skin.AddMnemonic(3, 's'), 1);
  EXPECT_EQ(skin.AddMnemonic(5, 'k'), 1);
  EXPECT_EQ(skin.AddMnemonic(3, 'x'), 1);  // replaced in place
  ASSERT_EQ(skin.Mnemonics().size(), 2u);
  EXPECT_EQ(skin.Mnemonics()[0].character, 'x');
  EXPECT_EQ(skin.AddMnemonic(3, 0), 1);
  EXPECT_EQ(skin.AddMnemonic(3, 0), 0);
  EXPECT_EQ(skin.Mnemonics().size(), 1u);
}

TEST(SkinWindowKeysFaults, CtrlTabSelectsTheNextTabOfATabControl) {
  SkinForm form;
  form.Skin();
  testing::LogControl& tabs = form.Add("T", {20, 60, 200, 100}, ControlKind::ScrollBarOrTab);
  form.skin->SetFocusControl(tabs.Id());
  form.log.clear();
  form.Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(form.log, (std::vector<std::string>{"T.keydown(17)", "T.nexttab", "T.keydown(9)", "T.keyup(17)"}));
}

}  // namespace
}  // namespace yj::uikit
