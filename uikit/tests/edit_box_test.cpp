// The edit box under real key, input-method and mouse events through the
// window procedure: typing (double-byte characters and input-method text),
// deleting, caret keys, the clipboard, modes, the byte limit, the mouse,
// scrolling and the caret blink.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QtGui/QClipboard>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>

#include "platform/draw/field_messages.h"
#include "platform/text/field_kind.h"
#include "platform/text/gbk.h"
#include "platform/win/field_tip.h"
#include "platform/win/system.h"
#include "platform/win/tests/win_test_support.h"
#include "uikit/skin_button.h"
#include "uikit/skin_edit.h"
#include "uikit/tests/controls_fixture.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;

QString Q(std::string_view gbk) {
  const std::u16string u = text::GbkToUtf16(gbk);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

struct EditFixture {
  ControlForm form{420, 200};
  SkinEdit edit;
  SkinEdit other;

  explicit EditFixture(const EditOptions& options = {}) {
    edit.Create(form.hwnd, "", 20, 40, 200, 24, options);
    other.Create(form.hwnd, "", 20, 100, 200, 24);
    Focus(edit);
  }
  void Focus(SkinEdit& box) {
    const RectF r = box.Rect();
    form.Click(int(r.left + r.width - 3), int(r.top + 5));
  }
  // A key that types a text (as a keyboard layout delivers it).
  void TypeText(std::string_view gbk) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, Q(gbk));
    QApplication::sendEvent(form.Widget(), &press);
  }
  void Commit(std::string_view gbk) {
    QInputMethodEvent e;
    e.setCommitString(Q(gbk));
    QApplication::sendEvent(form.Widget(), &e);
  }
};

TEST(EditBox, TypedDoubleByteAndInputMethodTextGoInAsWholeCharacters) {
  EditFixture f;
  QTest::keyClicks(f.form.Widget(), "ab");
  f.TypeText("镕");  // E9 46: the trail byte is 'F'
  f.TypeText("昇");  // 95 4E: the trail byte is 'N'
  f.Commit("砚霁软件");
  EXPECT_EQ(f.edit.Text(), "ab镕昇砚霁软件");
  EXPECT_EQ(f.edit.Model().Caret(), 8);
  EXPECT_EQ(f.edit.Model().PendingLeadByte(), 0);

  // Shift+Left twice selects two characters; Backspace takes both.
  f.form.Key(Qt::Key_Left, Qt::ShiftModifier);
  f.form.Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(f.edit.SelectedText(), "软件");
  f.form.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.edit.Text(), "ab镕昇砚霁");
  // Home, then Delete removes forward: the first letter.
  f.form.Key(Qt::Key_Home);
  f.form.Key(Qt::Key_Delete);
  EXPECT_EQ(f.edit.Text(), "b镕昇砚霁");
  // Right twice passes 'b' and 镕 as one character each.
  f.form.Key(Qt::Key_Right);
  f.form.Key(Qt::Key_Right);
  f.form.Key(Qt::Key_Delete);
  EXPECT_EQ(f.edit.Text(), "b镕砚霁");
}

TEST(EditBox, ClipboardKeysCutCopyAndPasteTheSelection) {
  EditFixture f;
  f.Commit("一二三");
  win::SetClipboardText("旧");
  f.form.Key(Qt::Key_Left, Qt::ShiftModifier);
  f.form.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(win::GetClipboardText(), "三");
  EXPECT_EQ(f.edit.Text(), "一二");
  f.form.Key(Qt::Key_Home);
  f.form.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.edit.Text(), "三一二");
  f.form.Key(Qt::Key_A, Qt::ControlModifier);
  f.form.Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(win::GetClipboardText(), "三一二");
  // Without a selection Ctrl+X cuts nothing and leaves the clipboard.
  f.form.Key(Qt::Key_End);
  f.form.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f.edit.Text(), "三一二");
  EXPECT_EQ(win::GetClipboardText(), "三一二");
}

TEST(EditBox, PasswordModeHidesAndMeasuresTheShownCharacters) {
  EditOptions options;
  options.mode = EditInputMode::Password;
  EditFixture f(options);
  QTest::keyClicks(f.form.Widget(), "ab");
  f.Commit("中");
  EXPECT_EQ(f.edit.Text(), "ab中");
  win::SetClipboardText("keep");
  f.form.Key(Qt::Key_A, Qt::ControlModifier);
  f.form.Key(Qt::Key_C, Qt::ControlModifier);
  f.form.Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(win::GetClipboardText(), "keep");
  EXPECT_EQ(f.edit.Text(), "ab中");
  // Four stars are shown (one per byte): the caret after 中 stands where
  // four stars end, and a click there finds the end of the text.
  f.form.Key(Qt::Key_End);
  const float starsEnd = f.edit.CaretX() - f.edit.TextRect().left;
  f.form.Key(Qt::Key_Left);
  const float twoStars = f.edit.CaretX() - f.edit.TextRect().left;
  EXPECT_NEAR(starsEnd, 2 * twoStars, 1.0);
  EXPECT_EQ(f.edit.PositionAtX(f.edit.TextRect().left + starsEnd - 1), 3);
  testing::KeepForLooking(f.form.Render(), "edit-password.png");
}

TEST(EditBox, AFullBoxRefusesACharacterAndNeverSplitsOne) {
  EditFixture f;
  f.edit.MaxLength(5);
  f.Commit("ab中");
  f.TypeText("文");  // would make six bytes
  EXPECT_EQ(f.edit.Text(), "ab中");
  f.form.Key(Qt::Key_Home);
  QTest::keyClicks(f.form.Widget(), "x");  // fits: five bytes
  QTest::keyClicks(f.form.Widget(), "y");  // refused in the middle too
  EXPECT_EQ(f.edit.Text(), "xab中");
  f.edit.Text("一二三");  // a text set from code is cut on a character boundary
  EXPECT_EQ(f.edit.Text(), "一二");
}

TEST(EditBox, ADisabledBoxTakesNoInputAndModesFilter) {
  EditFixture f;
  f.edit.Text("固定");
  f.edit.Disabled(1);
  QTest::keyClicks(f.form.Widget(), "zz");
  f.Commit("中");
  f.form.Key(Qt::Key_Backspace);
  f.form.Key(Qt::Key_Delete);
  EXPECT_EQ(f.edit.Text(), "固定");
  f.edit.Disabled(0);
  f.edit.InputMode(int(EditInputMode::Digits));
  f.form.Key(Qt::Key_End);
  QTest::keyClicks(f.form.Widget(), "1a2.");
  f.Commit("中");
  EXPECT_EQ(f.edit.Text(), "固定12");
  f.edit.InputMode(int(EditInputMode::ReadOnly));
  f.form.Key(Qt::Key_Backspace);
  EXPECT_EQ(f.edit.Text(), "固定12");
}

TEST(EditBox, ALeadByteWaitsOnlyInItsOwnBox) {
  EditFixture f;
  // A lead byte alone reaches the first box (as the first half of a
  // character); the other box then gets a letter of its own.
  SendControlMessage(f.form.Index(), f.edit.ControlIndex(), f.form.hwnd, win::WM_CHAR, 0x95, 0, 1);
  f.Focus(f.other);
  QTest::keyClicks(f.form.Widget(), "N");
  EXPECT_EQ(f.other.Text(), "N");
  EXPECT_EQ(f.edit.Model().PendingLeadByte(), 0x95);
}

TEST(EditBox, TheMousePlacesTheCaretSelectsAndDoubleClickSelectsAll) {
  EditFixture f;
  f.edit.Text("abcdef");
  const RectF area = f.edit.TextRect();
  const int y = int(area.top + 6);
  // Left of the text: position 0; far right of it: the end.
  f.form.Click(int(area.left) - 1, y);
  EXPECT_EQ(f.edit.Model().Caret(), 0);
  f.form.Click(int(area.left + area.width - 2), y);
  EXPECT_EQ(f.edit.Model().Caret(), 6);
  // A drag from the start of 'b' to the end selects "bcd".
  f.form.Key(Qt::Key_Home);
  f.form.Key(Qt::Key_Right);
  const int startX = int(f.edit.CaretX());
  f.form.Key(Qt::Key_Right);
  f.form.Key(Qt::Key_Right);
  f.form.Key(Qt::Key_Right);
  const int endX = int(f.edit.CaretX());
  f.form.Move(startX, y);
  f.form.Press(startX, y);
  f.form.Drag(endX, y);
  f.form.Release(endX, y);
  EXPECT_EQ(f.edit.SelectedText(), "bcd");
  f.form.DoubleClick(startX, y);
  EXPECT_EQ(f.edit.SelectedText(), "abcdef");
}

TEST(EditBox, ALongTextScrollsToKeepTheCaretInView) {
  EditFixture f;
  f.edit.Text(std::string(60, 'w'));
  f.form.Key(Qt::Key_End);
  const RectF area = f.edit.TextRect();
  EXPECT_LT(f.edit.ScrollOffset(), 0);
  EXPECT_LE(f.edit.CaretX(), area.left + area.width);
  EXPECT_GE(f.edit.CaretX(), area.left);
  f.form.Key(Qt::Key_Home);
  EXPECT_EQ(f.edit.ScrollOffset(), 0);
  // The text area moves with the control.
  f.edit.Move(50.0f, 60.0f);
  EXPECT_EQ(f.edit.TextRect().left, 52);
  EXPECT_EQ(f.edit.TextRect().top, 62);
}

TEST(EditBox, TheCaretBlinksWhileTheBoxHasTheFocus) {
  EditFixture f;
  EXPECT_TRUE(f.edit.CaretShown());
  win::AdvanceClock(500);
  EXPECT_FALSE(f.edit.CaretShown());
  win::AdvanceClock(500);
  EXPECT_TRUE(f.edit.CaretShown());
  f.Focus(f.other);
  EXPECT_FALSE(f.edit.CaretShown());
  win::AdvanceClock(2000);
  EXPECT_FALSE(f.edit.CaretShown());
  EXPECT_TRUE(f.other.CaretShown());
}

TEST(EditBox, RendersTextSelectionAndCaret) {
  EditFixture f;
  f.Commit("砚霁 selected");
  f.form.Key(Qt::Key_Left, Qt::ShiftModifier);
  f.form.Key(Qt::Key_Left, Qt::ShiftModifier);
  const draw::Bitmap picture = f.form.Render();
  testing::KeepForLooking(picture, "edit-box.png");
  // The selection highlight is blue under the last two letters.
  const int x = int(f.edit.CaretX()) + 3;
  const std::uint32_t c = f.form.Pixel(x, int(f.edit.TextRect().top + 3));
  EXPECT_GT(int(c & 0xFF), int((c >> 16) & 0xFF)) << std::hex << c;
}

// A paste the field refuses leaves the box as it was and says the field's
// message under the box.
TEST(EditBox, ARefusedPasteShowsTheFieldsMessageUnderTheBox) {
  EditFixture f;
  f.edit.SetField(text::FieldKind::Amount("借方"));
  f.Commit("42");
  draw::TakeFieldMessages();
  win::SetClipboardText("1000\t400");
  f.form.Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.edit.Text(), "42");
  const std::vector<std::string> said = draw::TakeFieldMessages();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0].rfind("借方：", 0), 0u);
  EXPECT_EQ(win::ShownFieldMessage(), said[0]);
  // A typed letter is not taken, and said where the typist looks, so no
  // key drops unseen.
  QTest::keyClicks(f.form.Widget(), "x");
  EXPECT_EQ(f.edit.Text(), "42");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"借方：只能是数字，最多两位小数"});
  EXPECT_EQ(win::ShownFieldMessage(), "借方：只能是数字，最多两位小数");
}

// Ctrl+V into a number box without a field: one number is taken whole, its
// width judged without the blanks around it; a text with a letter is
// refused whole with the reason under the box, never filtered into
// another number.
TEST(EditBox, ANumberBoxTakesAPastedNumberWholeOrSaysWhyNot) {
  EditFixture f;
  f.edit.InputMode(int(EditInputMode::Digits));
  f.edit.MaxLength(3);
  const struct {
    const char* clipboard;
    const char* shown;
    std::string said;
  } cases[] = {
      {" 12 ", "12", ""},
      {"1a2", "12", "只能是数字"},
      {"\t99\r\n", "12", "最多 3 个字节"},
      {"9", "129", ""},
  };
  for (const auto& c : cases) {
    draw::TakeFieldMessages();
    win::SetClipboardText(c.clipboard);
    f.form.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit.Text(), c.shown) << c.clipboard;
    if (!c.said.empty()) EXPECT_EQ(win::ShownFieldMessage(), c.said) << c.clipboard;
    EXPECT_EQ(draw::TakeFieldMessages(), c.said.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.said})
        << c.clipboard;
  }
}

// A paste the box refuses reaches the window once and is said once. The tip
// saying it is a new one here (none shows, and the application's filter list
// is without gaps), so Qt's tooltip label installs itself as an application
// event filter while the key is routed, and Qt's walk over those filters
// comes to the router again with the same key.
TEST(EditBox, ARefusedPasteReachesTheWindowOnceAndIsSaidOnce) {
  EditFixture f;
  f.edit.InputMode(int(EditInputMode::Digits));
  QTest::keyClicks(f.form.Widget(), "7");
  win::SetClipboardText("1a2");
  win::testing::FiltersThatMove moving;
  draw::TakeFieldMessages();
  f.form.formLog.clear();
  f.form.Key(Qt::Key_V, Qt::ControlModifier);
  int keyDowns = 0;
  for (const auto& m : f.form.formLog) keyDowns += m.message == win::WM_KEYDOWN && m.wParam == 'V';
  EXPECT_EQ(keyDowns, 1);
  EXPECT_EQ(f.edit.Text(), "7");
  EXPECT_EQ(win::ShownFieldMessage(), "只能是数字");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"只能是数字"});
}

// A character without a GBK form, typed, committed by an input method or
// pasted, is refused and named under the box; the box never holds a '?'
// for it, so a password is exactly what was typed or nothing.
TEST(EditBox, ACharacterOutsideGbkIsRefusedAndNamed) {
  struct Case {
    const char* what;
    std::function<void(EditFixture&)> put;
    std::string message;
  };
  const auto type = [](const char16_t* text) {
    return [text](EditFixture& f) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(text));
      QApplication::sendEvent(f.form.Widget(), &press);
    };
  };
  const Case cases[] = {
      {"typed", type(u"한"), "名称：字符 U+D55C 不是 GBK 字符，不能输入"},
      {"committed",
       [](EditFixture& f) {
         QInputMethodEvent e;
         e.setCommitString(QString::fromUtf16(u"工资😀"));
         QApplication::sendEvent(f.form.Widget(), &e);
       },
       "名称：字符 U+1F600 不是 GBK 字符，不能输入"},
      {"pasted",
       [](EditFixture& f) {
         QApplication::clipboard()->setText(QString::fromUtf16(u"b한c"));
         f.form.Key(Qt::Key_V, Qt::ControlModifier);
       },
       "名称：字符 U+D55C 不是 GBK 字符，不能输入"},
  };
  for (const Case& c : cases) {
    for (const bool password : {false, true}) {
      EditOptions options;
      if (password) options.mode = EditInputMode::Password;
      EditFixture f(options);
      f.edit.SetField(text::FieldKind::Text("名称", 0));
      QTest::keyClicks(f.form.Widget(), "a");
      draw::TakeFieldMessages();
      c.put(f);
      EXPECT_EQ(f.edit.Text(), "a") << c.what;
      EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{c.message}) << c.what;
    }
  }
}

// A small record window: a key-text box 单位名称, another box, and 保存(&S),
// whose save stores what the field reads from the box (the outer blanks
// trimmed, as every save of a key text does). Enter in the name box saves
// when the window takes it as 保存.
struct NameWindow {
  ControlForm form{420, 200};
  SkinEdit name;
  SkinEdit other;
  SkinButton save;
  text::FieldKind field = text::FieldKind::KeyText("单位名称", 40);
  bool enterSaves = false;
  std::vector<std::string> stored;

  NameWindow() {
    name.Create(form.hwnd, "", 20, 40, 200, 24);
    name.SetField(field);
    other.Create(form.hwnd, "", 20, 100, 200, 24);
    save.Create(form.hwnd, "保存(&S)", 240, 40, 80, 24);
    form.skin->SetClickHandler([this](win::Hwnd, int id, SkinControl*, ControlKind) {
      if (id == save.Id()) Save();
    });
    form.skin->SetKeyDownHandler([this](win::Hwnd, int focused, int key, win::LPARAM) {
      if (!enterSaves || key != win::VK_RETURN || focused != name.Id()) return -1;
      Save();
      return 0;
    });
    ClickIn(name);
  }
  void Save() {
    const text::FieldReading read = text::ReadField(field, name.Text());
    if (read) stored.push_back(read.stored);
  }
  void ClickIn(const SkinControl& control) {
    const RectF r = control.Rect();
    form.Click(int(r.left + r.width / 2), int(r.top + r.height / 2));
  }
};

// Typed with a blank at the end (or full-width letters), a key-text box
// shows the text as its field stores it once the edit ends, whichever way
// it ends; a save started while the caret is still in the box (its
// mnemonic, Enter) stores exactly what the box then shows, never the text
// with a blank the box went on showing.
TEST(EditBox, AKeyTextBoxShowsWhatItsSaveStoresWhenTheEditEnds) {
  const struct Case {
    const char* how;
    const char* typed;  // after the input method's 砚霁示范公司
    const char* shown;
    std::function<void(NameWindow&)> end;
    bool saves;
  } cases[] = {
      {"a click on 保存", " ", "砚霁示范公司", [](NameWindow& w) { w.ClickIn(w.save); }, true},
      {"Alt+S, the caret still in the box", " ", "砚霁示范公司",
       [](NameWindow& w) { w.form.Key(Qt::Key_S, Qt::AltModifier); }, true},
      {"Enter taken as 保存", " ", "砚霁示范公司",
       [](NameWindow& w) {
         w.enterSaves = true;
         w.form.Key(Qt::Key_Return);
       },
       true},
      {"Enter", " ", "砚霁示范公司", [](NameWindow& w) { w.form.Key(Qt::Key_Return); }, false},
      {"Tab", " ", "砚霁示范公司", [](NameWindow& w) { w.form.Key(Qt::Key_Tab); }, false},
      {"a click into another box", "ＡＢ　", "砚霁示范公司AB", [](NameWindow& w) { w.ClickIn(w.other); }, false},
  };
  for (const Case& c : cases) {
    NameWindow w;
    QInputMethodEvent e;
    e.setCommitString(Q("砚霁示范公司"));
    QApplication::sendEvent(w.form.Widget(), &e);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, Q(c.typed));  // as a keyboard layout types it
    QApplication::sendEvent(w.form.Widget(), &press);
    // While the edit goes on, the blank typed stays (a blank between two
    // words is typed this way; typing takes full-width letters as
    // half-width already).
    ASSERT_NE(w.name.Model().Text(), c.shown) << c.how;
    c.end(w);
    EXPECT_EQ(w.name.Model().Text(), c.shown) << c.how;
    EXPECT_EQ(w.stored, c.saves ? std::vector<std::string>{w.name.Model().Text()} : std::vector<std::string>{})
        << c.how;
  }
  // A text the program puts in stands as the field stores it too.
  NameWindow w;
  w.name.Text(" 砚霁１号 ");
  EXPECT_EQ(w.name.Model().Text(), "砚霁1号");
}

// The wheel over a number box steps it within its field's range.
TEST(EditBox, TheWheelStepsANumberBoxWithinItsField) {
  EditFixture f;
  f.edit.SetField(text::FieldKind::Month("月"));
  f.edit.Text("11");
  const RectF r = f.edit.Rect();
  f.form.Wheel(int(r.left + 5), int(r.top + 5), 3 * 120);
  EXPECT_EQ(f.edit.Text(), "12");
  f.form.Wheel(int(r.left + 5), int(r.top + 5), -20 * 120);
  EXPECT_EQ(f.edit.Text(), "1");
  f.other.SetField(text::FieldKind::Text("摘要", 10));
  f.other.Text("7");
  const RectF o = f.other.Rect();
  f.form.Wheel(int(o.left + 5), int(o.top + 5), 120);
  EXPECT_EQ(f.other.Text(), "7");
}

}  // namespace
}  // namespace yj::uikit
