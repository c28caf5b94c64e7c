// Forms hold controls by name; real Qt input reaches the controls' events
// through their window procedures; forms close and show modally through the
// modal seam.
#include <gtest/gtest.h>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/draw/bitmap.h"
#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/forms/shortcuts.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/text/field_kind.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"

namespace yj::forms {
namespace {

QWidget* W(const Control& c) { return win::WidgetOf(c.Handle()); }

// Types text into a widget as key events carrying the text, one character
// at a time (as a keyboard or an input method would).
void Type(QWidget* widget, std::string_view gbk) {
  const QString text = draw::ToQString(gbk);
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, {}, QString(ch));
    QApplication::sendEvent(widget, &press);
  }
}

TEST(Forms, ControlsAreFoundByNameInEveryContainer) {
  Form form("测试窗", "打印设置", 414, 372);
  GroupBox& group = form.AddGroupBox("分组框1", "打印设置", 19, 8, 370, 192);
  Edit& left = group.AddEdit("左", "20", 59, 101, 60, 20);
  TabFrame& tabs = form.AddTabFrame("选项", 10, 210, 300, 100);
  TabPage& page = tabs.AddPage("第一页", "表格设置");
  Button& restore = page.AddButton("默认1", "恢复列宽默认值", 8, 32, 96, 24);
  form.AddButton("保存", "保存", 216, 296, 80, 24);

  EXPECT_EQ(form.Find("左"), &left);
  EXPECT_EQ(form.Get<Edit>("左"), &left);
  EXPECT_EQ(form.Get<Button>("左"), nullptr);
  EXPECT_EQ(form.Get<Button>("默认1"), &restore);
  EXPECT_EQ(form.Find("没有"), nullptr);
  EXPECT_EQ(left.Text(), "20");
  EXPECT_EQ(restore.Text(), "恢复列宽默认值");
  EXPECT_EQ(page.Text(), "表格设置");
  EXPECT_EQ(left.Left(), 59);
  EXPECT_EQ(left.Top(), 101);
  // Controls are child windows of their form (through their containers).
  EXPECT_EQ(win::GetParent(left.Handle()), group.Handle());
  EXPECT_EQ(win::GetParent(group.Handle()), form.Handle());
  EXPECT_EQ(form.Controls().size(), 6u);
}

TEST(Forms, AHiddenTabPageKeepsItsControls) {
  Form form("测试窗", "上年初始化", 400, 300);
  TabFrame& tabs = form.AddTabFrame("选择夹", 4, 8, 380, 280);
  tabs.AddPage("一", "第一页");
  TabPage& hidden = tabs.AddPage("三", "第三页");
  Edit& box = hidden.AddEdit("编辑框", "", 8, 8, 100, 22);
  tabs.SetPageVisible(1, false);
  EXPECT_TRUE(tabs.IsPageVisible(0));
  EXPECT_FALSE(tabs.IsPageVisible(1));
  box.SetText("仍可使用");
  EXPECT_EQ(form.Get<Edit>("编辑框")->Text(), "仍可使用");
  tabs.SetPageVisible(1, true);
  EXPECT_TRUE(tabs.IsPageVisible(1));
}

TEST(Forms, ClicksAndKeysReachTheEvents) {
  Form form("测试窗", "测试", 300, 200);
  Button& save = form.AddButton("保存", "保存", 10, 10, 80, 24);
  Button& quit = form.AddButton("退出", "退出", 100, 10, 80, 24);
  Edit& number = form.AddEdit("编号", "", 10, 50, 100, 22);
  Label& label = form.AddLabel("提示", "单击这里", 10, 80, 100, 20);
  Hyperlink& link = form.AddHyperlink("说明", "软件说明", "软件说明", 10, 110, 100, 20);
  save.SetDefault(true);
  quit.SetCancel(true);
  std::vector<std::string> events;
  save.OnClick = [&] { events.push_back("保存"); };
  quit.OnClick = [&] { events.push_back("退出"); };
  form.Show();
  win::PumpMessages();

  QTest::mouseClick(W(save), Qt::LeftButton);
  number.SetFocus();
  QTest::keyClick(W(number), Qt::Key_Return);
  QTest::keyClick(W(number), Qt::Key_Escape);
  save.SetEnabled(false);
  QTest::mouseClick(W(save), Qt::LeftButton);
  label.OnClick = [&] { events.push_back("标签"); };
  link.OnClick = [&] { events.push_back(link.Address()); };
  QTest::mouseClick(W(label), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(W(link), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events, (std::vector<std::string>{"保存", "保存", "退出", "标签", "软件说明"}));
  // A click on a label leaves the focus where it was.
  EXPECT_EQ(win::GetFocus(), number.Handle());
}

// The program clears a group of radio buttons by unchecking the checked one:
// afterwards none is checked, and a click checks one again exclusively.
TEST(Forms, UncheckingTheCheckedRadioButtonLeavesItsGroupEmpty) {
  Form form("测试窗", "测试", 300, 120);
  GroupBox& group = form.AddGroupBox("框架2", "科目属性", 10, 10, 280, 60);
  RadioButton& three = group.AddRadioButton("三栏框", "三栏", 10, 20, 80, 22);
  RadioButton& multi = group.AddRadioButton("多栏框", "多栏", 100, 20, 80, 22);
  form.Show();
  win::PumpMessages();
  QTest::mouseClick(W(multi), Qt::LeftButton);
  ASSERT_TRUE(multi.Checked());
  three.SetChecked(false);
  multi.SetChecked(false);
  EXPECT_FALSE(three.Checked());
  EXPECT_FALSE(multi.Checked());
  QTest::mouseClick(W(three), Qt::LeftButton);
  EXPECT_TRUE(three.Checked());
  multi.SetChecked(true);
  EXPECT_FALSE(three.Checked());
}

TEST(Forms, EditTextGoesThroughTheWindowProcedure) {
  Form form("测试窗", "测试", 300, 200);
  Edit& edit = form.AddEdit("摘要", "", 10, 10, 200, 22);
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  std::vector<std::string> setTexts;
  win::WindowProc previous = win::GetWindowProc(edit.Handle());
  win::SetWindowProc(edit.Handle(), [&setTexts, previous](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_SETTEXT) setTexts.push_back(reinterpret_cast<const char*>(l));
    return win::CallWindowProc(previous, h, m, w, l);
  });
  edit.SetText("收到货款");
  EXPECT_EQ(edit.Text(), "收到货款");
  EXPECT_EQ(win::GetWindowText(edit.Handle()), "收到货款");
  EXPECT_EQ(setTexts, std::vector<std::string>{"收到货款"});
  EXPECT_EQ(changes, 1);

  form.Show();
  win::PumpMessages();
  Type(W(edit), "，余款");
  EXPECT_EQ(edit.Text(), "收到货款，余款");
  EXPECT_EQ(changes, 4);
  win::SetWindowProc(edit.Handle(), previous);
}

TEST(Forms, KeyPressMayRefuseACharacterAndLimitsCountBytes) {
  Form form("测试窗", "测试", 300, 200);
  EditOptions options;
  options.maxLengthBytes = 6;
  Edit& name = form.AddEdit("姓名", "", 10, 10, 200, 22, options);
  std::vector<std::string> seen;
  name.OnKeyPress = [&](std::string_view character) {
    seen.emplace_back(character);
    return character != "某";
  };
  form.Show();
  win::PumpMessages();
  Type(W(name), "张某三李四");
  // "某" refused; "张三李" fills the six bytes, "四" is over the limit.
  EXPECT_EQ(name.Text(), "张三李");
  EXPECT_EQ(seen, (std::vector<std::string>{"张", "某", "三", "李", "四"}));

  Edit& amount = form.AddEdit("金额", "", 10, 40, 100, 22);
  SetField(amount, text::FieldKind::Amount("金额"));
  Type(W(amount), "-12a.5.0");
  EXPECT_EQ(amount.Text(), "-12.50");
}

TEST(Forms, AnEditBoxsOwnEnterRoutineTakesTheKey) {
  Form form("测试窗", "测试", 300, 200);
  Button& save = form.AddButton("保存", "保存", 10, 10, 80, 24);
  Edit& follow = form.AddEdit("跟随", "", 10, 50, 100, 22);
  Edit& plain = form.AddEdit("摘要", "", 10, 80, 100, 22);
  save.SetDefault(true);
  std::vector<std::string> events;
  save.OnClick = [&] { events.push_back("保存"); };
  follow.OnEnter = [&] { events.push_back("跟随"); };
  form.Show();
  win::PumpMessages();
  follow.SetFocus();
  QTest::keyClick(W(follow), Qt::Key_Return);
  QTest::keyClick(W(follow), Qt::Key_Return);
  // A box without a routine of its own leaves Enter to the form.
  plain.SetFocus();
  QTest::keyClick(W(plain), Qt::Key_Return);
  EXPECT_EQ(events, (std::vector<std::string>{"跟随", "跟随", "保存"}));
}

// A pasted tab or line break becomes one space, other control characters
// go; a memo keeps its line breaks.
TEST(Forms, PasteDropsControlCharactersAndKeepsWhatTheProgramSet) {
  Form form("测试窗", "测试", 300, 200);
  Edit& name = form.AddEdit("姓名", "", 10, 10, 200, 22);
  EditOptions limited;
  limited.maxLengthBytes = 4;
  Edit& code = form.AddEdit("编号", "", 10, 40, 200, 22, limited);
  EditOptions multi;
  multi.multiLine = true;
  Edit& note = form.AddEdit("备注", "", 10, 70, 200, 80, multi);
  form.Show();
  win::PumpMessages();
  auto paste = [](Edit& edit, const char* gbk) {
    QApplication::clipboard()->setText(draw::ToQString(gbk));
    edit.SetFocus();
    QTest::keyClick(W(edit), Qt::Key_V, Qt::ControlModifier);
  };
  struct Case {
    Edit* edit;
    const char* before;
    const char* pasted;
    const char* after;
  };
  const Case cases[] = {
      {&name, "",
       "ab\bc\x1f"
       "d\te\r\n\x7f",
       "abcd e "},
      {&name, "甲\t乙", "丙\x01", "甲\t乙丙"},  // the program's tab stays, the pasted byte goes
      {&code, "", "1\b2\t3", "12 3"},           // the limit counts what is left
      {&code, "", "1\b2\t3\n4", ""},            // "12 3 4" does not fit whole
      {&note, "", "第一行\r\n第二\x1f行\t", "第一行\n第二行 "},
  };
  for (const Case& c : cases) {
    c.edit->SetText(c.before);
    c.edit->SetFocus();
    if (auto* line = qobject_cast<QLineEdit*>(W(*c.edit))) line->end(false);
    paste(*c.edit, c.pasted);
    EXPECT_EQ(c.edit->Text(), c.after) << c.pasted;
  }
}

// A box with a byte limit takes a paste or an input method's text only when
// it fits whole (never cut, never half of a double-byte character); typing
// at the limit is refused; a deletion is always taken, even from a longer
// text the program set.
TEST(Forms, ALimitedBoxKeepsWholeCharactersThatFitFromEveryInput) {
  Form form("测试窗", "测试", 300, 200);
  Edit& box = form.AddEdit("编号", "", 10, 10, 200, 22);
  box.SetMaxLengthBytes(5);
  EXPECT_EQ(box.MaxLengthBytes(), 5);
  form.Show();
  win::PumpMessages();
  QLineEdit* line = qobject_cast<QLineEdit*>(W(box));
  ASSERT_NE(line, nullptr);
  enum class Input { Type, Paste, InputMethod };
  auto put = [&](Input input, const char* gbk) {
    switch (input) {
      case Input::Type: Type(line, gbk); break;
      case Input::Paste:
        QApplication::clipboard()->setText(draw::ToQString(gbk));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        break;
      case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(draw::ToQString(gbk));
        QApplication::sendEvent(line, &commit);
        break;
      }
    }
  };
  struct Case {
    Input input;
    const char* before;
    int caret;  // -1: at the end
    const char* put;
    const char* after;
  };
  const Case cases[] = {
      {Input::Type, "", -1, "abcdefg", "abcde"},
      {Input::Type, "abcd", -1, "中", "abcd"},     // two bytes do not fit in one
      {Input::Paste, "", -1, "会计科目名称", ""},  // refused whole, never cut to 会计
      {Input::Paste, "a", -1, "中文字", "a"},
      {Input::Paste, "a", -1, "中文", "a中文"},
      {Input::Paste, "ab", 1, "中文", "ab"},
      {Input::Paste, "ab", 1, "中", "a中b"},  // in the middle, the end kept
      {Input::Paste, "abcde", -1, "x", "abcde"},
      {Input::InputMethod, "ab", -1, "财务软件", "ab"},
      {Input::InputMethod, "ab", -1, "财", "ab财"},
      {Input::InputMethod, "", -1,
       "1\x1f"
       "2",
       "12"},
  };
  for (const Case& c : cases) {
    box.SetText(c.before);
    box.SetFocus();
    if (c.caret < 0)
      line->end(false);
    else
      line->setCursorPosition(c.caret);
    put(c.input, c.put);
    EXPECT_EQ(box.Text(), c.after) << c.before << " + " << c.put;
    EXPECT_LE(line->cursorPosition(), line->text().size());
  }
  // A longer text the program set stands, and may be shortened.
  box.SetText("1234567");
  EXPECT_EQ(box.Text(), "1234567");
  line->end(false);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), "123456");
  Type(line, "8");
  EXPECT_EQ(box.Text(), "123456");
}

// The edit part of a drop-down box keeps to its limit as an edit box does (a
// paste that does not fit whole is refused whole); a text the program sets
// stands whole.
TEST(Forms, ALimitedDropDownBoxKeepsWholeCharactersThatFit) {
  Form form("测试窗", "测试", 300, 200);
  ComboBox& box = form.AddComboBox("单位名称框", 10, 10, 200, 22);
  box.AddItem("甲");
  box.SetText("东方商行有限公司");
  box.SetMaxLengthBytes(6);
  EXPECT_EQ(box.MaxLengthBytes(), 6);
  EXPECT_EQ(box.Text(), "东方商行有限公司");
  form.Show();
  win::PumpMessages();
  QLineEdit* line = qobject_cast<QComboBox*>(W(box))->lineEdit();
  ASSERT_NE(line, nullptr);
  box.SetFocus();
  line->end(false);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(box.Text(), "东方商行有限公");
  box.SetText("");
  Type(line, "东方商行");
  EXPECT_EQ(box.Text(), "东方商");
  box.SetText("a");
  line->end(false);
  QApplication::clipboard()->setText(draw::ToQString("东方商行"));
  QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "a");
  QApplication::clipboard()->setText(draw::ToQString("东方"));
  QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.Text(), "a东方");
  // A list-only box has no edit part to limit.
  ComboBox& list = form.AddComboBox("纸张", 10, 40, 100, 22, ComboStyle::DropDownList);
  list.SetMaxLengthBytes(4);
  EXPECT_EQ(list.MaxLengthBytes(), 0);
}

// An item the user chooses from a limited drop-down box's list shows whole:
// the box never cuts what the program listed (a save then names the width).
TEST(Forms, AChosenItemOfALimitedDropDownBoxShowsWhole) {
  Form form("测试窗", "测试", 300, 200);
  ComboBox& box = form.AddComboBox("单位名称框", 10, 10, 200, 22);
  box.AddItem("甲");
  box.AddItem("东方商行有限公司");
  box.SetMaxLengthBytes(6);
  form.Show();
  win::PumpMessages();
  auto* combo = qobject_cast<QComboBox*>(W(box));
  box.SetFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(box.Text(), "东方商行有限公司");
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(box.Text(), "甲");
  combo->setCurrentIndex(1);  // as a click in the open list chooses
  EXPECT_EQ(box.Text(), "东方商行有限公司");
  // Typing still keeps to the width.
  box.SetText("");
  Type(combo->lineEdit(), "西方商行");
  EXPECT_EQ(box.Text(), "西方商");
}

TEST(Forms, ComboListAndCheckListBoxes) {
  Form form("测试窗", "测试", 400, 300);
  ComboBox& paper = form.AddComboBox("纸张", 10, 10, 100, 22);
  int selects = 0;
  paper.OnSelect = [&] { ++selects; };
  paper.AddItem("自定义");
  paper.AddItem("A4");
  EXPECT_EQ(paper.ListIndex(), -1);  // adding selects nothing
  paper.SetText("B5");               // a text that is no item
  EXPECT_EQ(paper.Text(), "B5");
  paper.SetListIndex(1);
  EXPECT_EQ(paper.Text(), "A4");
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(paper.FindItem("自定义"), 0);

  ComboBox& direction = form.AddComboBox("方向", 10, 40, 100, 22, ComboStyle::DropDownList);
  direction.AddItem("纵向");
  direction.AddItem("横向");
  direction.SetText("横向");
  EXPECT_EQ(direction.ListIndex(), 1);

  ListBox& groups = form.AddCheckListBox("权限", 150, 10, 200, 200);
  for (const char* name : {"数据备份", "数据清理", "数据修复"}) groups.AddItem(name);
  std::vector<int> checked;
  groups.OnCheck = [&](int index) { checked.push_back(index); };
  groups.SetChecked(2, true);
  EXPECT_TRUE(groups.Checked(2));
  EXPECT_FALSE(groups.Checked(0));
  EXPECT_EQ(checked, std::vector<int>{2});
  groups.SetListIndex(1);
  EXPECT_EQ(groups.Text(), "数据清理");
}

// A user's choice runs OnSelect once, whether or not it changes the
// selection: a second click on the selected report evaluates it again, the
// same item picked again from a combo's list reloads what depends on it.
TEST(Forms, EveryChoiceOfAListOrComboItemRunsOnSelectOnce) {
  Form form("测试窗", "测试", 400, 300);
  ListBox& list = form.AddListBox("报表", 10, 10, 150, 200);
  for (const char* name : {"资产负债表", "利润表", "现金流量表"}) list.AddItem(name);
  ComboBox& combo = form.AddComboBox("资金", 200, 10, 120, 22, ComboStyle::DropDownList);
  for (const char* name : {"现金", "银行存款"}) combo.AddItem(name);
  std::vector<int> listSelects, comboSelects;
  list.OnSelect = [&] { listSelects.push_back(list.ListIndex()); };
  combo.OnSelect = [&] { comboSelects.push_back(combo.ListIndex()); };
  form.Show();
  win::PumpMessages();
  listSelects.clear();  // the list may take the focus, and its first row with it

  auto* view = qobject_cast<QListWidget*>(W(list));
  ASSERT_NE(view, nullptr);
  auto click = [&](int row) {
    const QPoint at = view->visualItemRect(view->item(row)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  };
  click(1);
  click(1);
  click(2);
  list.SetListIndex(0);  // by the program: once
  click(0);
  EXPECT_EQ(listSelects, (std::vector<int>{1, 1, 2, 0, 0}));

  // The combo's list opened by F4 and closed by Enter on the item shown.
  auto* box = qobject_cast<QComboBox*>(W(combo));
  ASSERT_NE(box, nullptr);
  auto choose = [&](int key) {
    combo.SetFocus();
    QTest::keyClick(box, Qt::Key_F4);
    ASSERT_TRUE(box->view()->isVisible());
    if (key) QTest::keyClick(box->view(), static_cast<Qt::Key>(key));
    QTest::keyClick(box->view(), Qt::Key_Return);
  };
  combo.SetListIndex(1);
  choose(0);           // 银行存款 again
  choose(Qt::Key_Up);  // 现金: a change, once
  choose(0);           // 现金 again
  EXPECT_EQ(comboSelects, (std::vector<int>{1, 1, 0, 0}));
}

// A choice refused by OnSelect (a question answered 否 puts the index back)
// is one choice: the click that made it is not taken for a second click on
// the item put back.
TEST(Forms, AChoicePutBackByOnSelectRunsItOnce) {
  Form form("测试窗", "测试", 400, 300);
  ListBox& list = form.AddListBox("汇总", 10, 10, 150, 200);
  for (const char* name : {"汇1号", "汇2号", "汇3号"}) list.AddItem(name);
  list.SetListIndex(0);
  std::vector<int> selects;
  bool puttingBack = false;
  list.OnSelect = [&] {
    if (puttingBack) return;
    selects.push_back(list.ListIndex());
    puttingBack = true;
    list.SetListIndex(0);
    puttingBack = false;
  };
  form.Show();
  win::PumpMessages();
  auto* view = qobject_cast<QListWidget*>(W(list));
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(2)).center());
  EXPECT_EQ(selects, std::vector<int>{2});
  EXPECT_EQ(list.ListIndex(), 0);
}

// A list box that takes the keyboard focus chooses nothing (its window
// reads a current row as the user's choice): not when its form opens, not
// by code, not by Tab. An arrow key then chooses the first row.
TEST(Forms, AListThatTakesTheFocusChoosesNothing) {
  Form form("测试窗", "测试", 400, 300);
  ListBox& list = form.AddListBox("报表", 10, 10, 150, 200);
  for (const char* name : {"资产负债表", "利润表", "现金流量表"}) list.AddItem(name);
  Edit& other = form.AddEdit("年", "2024", 200, 10, 80, 22);
  std::vector<int> selects;
  list.OnSelect = [&] { selects.push_back(list.ListIndex()); };
  form.Show();
  QApplication::setActiveWindow(W(list)->window());
  win::PumpMessages();
  const struct {
    const char* what;
    std::function<void()> focus;
  } ways[] = {
      {"the form opening", [] {}},
      {"code",
       [&] {
         other.SetFocus();
         list.SetFocus();
       }},
      {"Tab",
       [&] {
         other.SetFocus();
         QTest::keyClick(W(other), Qt::Key_Tab);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    way.focus();
    win::PumpMessages();
    EXPECT_TRUE(list.HasFocus() || std::string(way.what) == "the form opening");
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(selects.empty());
  }
  list.SetFocus();
  QTest::keyClick(W(list), Qt::Key_Down);
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_EQ(selects, (std::vector<int>{0}));
}

TEST(Forms, DatePickerAndPictureBox) {
  Form form("测试窗", "测试", 300, 200);
  DatePicker& date = form.AddDatePicker("日期", 10, 10, 120, 22);
  int changes = 0;
  date.OnChange = [&] { ++changes; };
  date.SetValue({2024, 2, 29});
  EXPECT_EQ(date.Value(), (Date{2024, 2, 29}));
  EXPECT_EQ(date.Text(), "2024-02-29");
  date.SetText("2023-12-31");
  EXPECT_EQ(date.Value(), (Date{2023, 12, 31}));
  date.SetValue({2023, 2, 30});  // no such day: unchanged
  EXPECT_EQ(date.Value(), (Date{2023, 12, 31}));
  EXPECT_EQ(changes, 2);

  PictureBox& photo = form.AddPictureBox("照片", 150, 10, 100, 120);
  EXPECT_FALSE(photo.HasPicture());
  EXPECT_FALSE(photo.SetPictureBytes("not a picture"));
  draw::Bitmap picture(20, 30);
  picture.Fill(0xFF336699);
  photo.SetPicture(picture);
  EXPECT_TRUE(photo.HasPicture());
  photo.SetPicture(draw::Bitmap());
  EXPECT_FALSE(photo.HasPicture());
}

// A typed date is read by the date field's rule as the typing ends; anything
// else, or nothing, is refused with the message and the date stays.
TEST(Forms, ADatePickerReadsTypedDatesAndRefusesAnythingElse) {
  Form form("测试窗", "测试", 300, 200);
  DatePicker& date = form.AddDatePicker("日期", 10, 10, 120, 22);
  Edit& other = form.AddEdit("别处", "", 10, 60, 120, 22);
  form.Show();
  QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
  int changes = 0;
  date.OnChange = [&] { ++changes; };
  struct Case {
    const char* typed;
    bool refused;  // the date before stays
    Date expected;
  };
  const Case cases[] = {{"19850301", false, {1985, 3, 1}},
                        {"1985-03-02", false, {1985, 3, 2}},
                        {"1985/3/3", false, {1985, 3, 3}},
                        {"19851301", true, {}},
                        {"1985-3", true, {}},
                        {"abc", true, {}},
                        {"", true, {}},
                        {"18991231", true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    date.SetValue({2024, 2, 29});
    changes = 0;
    draw::TakeFieldMessages();
    date.SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), c.typed);
    if (std::string_view(c.typed).empty()) {
      QTest::keyClicks(QApplication::focusWidget(), "1");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    other.SetFocus();  // leaving the box ends the typing
    const bool refused = c.refused;
    EXPECT_EQ(date.Value(), refused ? (Date{2024, 2, 29}) : c.expected);
    EXPECT_EQ(date.Text(), refused ? "2024-02-29" : date.Text());
    EXPECT_EQ(changes, refused ? 0 : 1);
    EXPECT_EQ(draw::TakeFieldMessages().size(), refused ? 1u : 0u);
  }
  // A paste is one date or nothing.
  date.SetFocus();
  QApplication::clipboard()->setText("1990/12/31");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(date.Value(), (Date{1990, 12, 31}));
  QApplication::clipboard()->setText("1990-01-01\t1991-01-01");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(date.Value(), (Date{1990, 12, 31}));
  EXPECT_EQ(draw::TakeFieldMessages().size(), 1u);
}

// The wheel over a number box steps its value within its field's range.
TEST(Forms, TheWheelStepsANumberBoxWithinItsField) {
  Form form("测试窗", "测试", 300, 200);
  Edit& month = SetField(form.AddEdit("月", "", 10, 10, 60, 22), text::FieldKind::Month("月"));
  Edit& year = SetField(form.AddEdit("年", "", 10, 40, 60, 22), text::FieldKind::Year("年"));
  Edit& amount = SetField(form.AddEdit("金额", "", 10, 70, 60, 22), text::FieldKind::Amount("金额"));
  struct Case {
    Edit* box;
    const char* text;
    int notches;
    const char* result;
  };
  const Case cases[] = {{&month, "11", 3, "12"},     {&month, "1", -2, "1"},      {&month, "", 1, "2"},
                        {&year, "9998", 3, "9999"},  {&year, "1901", -5, "1900"}, {&year, "2024", 1, "2025"},
                        {&amount, "12.5", 1, "12.5"}};
  for (const Case& c : cases) {
    c.box->SetText(c.text);
    win::SendMessage(c.box->Handle(), win::WM_MOUSEWHEEL, win::MakeWParam(0, 120 * c.notches), 0);
    EXPECT_EQ(c.box->Text(), c.result) << c.box->Name() << " " << c.text << " " << c.notches;
  }
}

TEST(Forms, TreeBoxNodes) {
  Form form("测试窗", "测试", 300, 300);
  TreeBox& tree = form.AddTreeBox("部门树", 10, 10, 200, 200);
  const TreeNode all = tree.AddNode(0, "全部部门");
  const TreeNode finance = tree.AddNode(all, "财务部");
  const TreeNode sales = tree.AddNode(all, "销售部");
  const TreeNode east = tree.AddNode(sales, "华东区");
  const TreeNode audit = tree.InsertAfter(finance, "审计部");
  tree.SetNodeValue(east, "0301");
  EXPECT_EQ(tree.Children(all), (std::vector<TreeNode>{finance, audit, sales}));
  EXPECT_EQ(tree.Level(east), 3);
  EXPECT_EQ(tree.Path(east), "全部部门\\销售部\\华东区");
  EXPECT_EQ(tree.NodeValue(east), "0301");
  EXPECT_EQ(tree.Parent(east), sales);
  TreeNode selected = 0;
  tree.OnSelect = [&](TreeNode n) { selected = n; };
  tree.Select(east);
  EXPECT_EQ(selected, east);
  EXPECT_EQ(tree.NodeCount(), 5);
  tree.RemoveNode(sales);
  EXPECT_FALSE(tree.IsNode(east));
  EXPECT_EQ(tree.NodeCount(), 3);
}

TEST(Forms, EnterReachesComboDateAndTreeBoxesThatAskForIt) {
  Form form("测试窗", "测试", 400, 300);
  ComboBox& combo = form.AddComboBox("组合框1", 10, 10, 120, 24, ComboStyle::DropDown);
  DatePicker& date = form.AddDatePicker("日期框1", 10, 40, 120, 24);
  TreeBox& tree = form.AddTreeBox("树型框", 150, 10, 200, 200);
  tree.Select(tree.AddNode(0, "总部"));
  form.Show();
  QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
  for (Control* box : std::initializer_list<Control*>{&combo, &date, &tree}) {
    SCOPED_TRACE(box->Name());
    int entered = 0;
    std::function<void()>& onEnter = box == &combo ? combo.OnEnter : box == &date ? date.OnEnter : tree.OnEnter;
    onEnter = [&] { ++entered; };
    box->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    onEnter = nullptr;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // no handler: the box's own
    EXPECT_EQ(entered, 1);
  }
  // The editable combo box keeps its list when Enter is its owner's.
  combo.OnEnter = [] {};
  combo.SetFocus();
  QTest::keyClicks(QApplication::focusWidget(), "abc");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(combo.ItemCount(), 0);
}

TEST(Forms, TreeNodeTextIsEditedInPlaceAndARightClickIsReported) {
  Form form("测试窗", "测试", 300, 300);
  TreeBox& tree = form.AddTreeBox("树型框", 10, 10, 200, 200);
  const TreeNode top = tree.AddNode(0, "总部");
  const TreeNode added = tree.AddNode(top, "新项目");
  form.Show();
  QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
  std::vector<TreeNode> edited;
  tree.OnNodeTextEdited = [&](TreeNode node) { edited.push_back(node); };
  tree.EditNodeText(added);
  ASSERT_TRUE(tree.IsEditingNodeText());
  EXPECT_EQ(tree.Selected(), added);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "Sales");
  QTest::keyClick(editor, Qt::Key_Return);
  win::PumpMessages();  // the editor closes from the message loop
  EXPECT_FALSE(tree.IsEditingNodeText());
  EXPECT_EQ(edited, std::vector<TreeNode>{added});
  EXPECT_EQ(tree.NodeText(added), "Sales");

  int rightX = -1, rightY = -1;
  tree.OnRightClick = [&](int x, int y) { rightX = x, rightY = y; };
  win::SendMessage(tree.Handle(), win::WM_RBUTTONUP, 0, win::MakeLParam(5, 7));
  const win::Point expected = win::ClientToScreen(tree.Handle(), {5, 7});
  EXPECT_EQ(rightX, expected.x);
  EXPECT_EQ(rightY, expected.y);
}

// The in-place editors of table cells and tree nodes follow their field
// through the typed-text rule of the boxes: a character GBK cannot hold is
// refused and named (never stored as '?'), a pasted tab becomes a space and
// another control character goes, typing stops at the width; Enter stores
// what the editor shows, byte for byte, and Esc keeps the old text. A
// table column without a field opens no editor.
TEST(Forms, TableCellAndTreeNodeEditorsFollowTheirField) {
  Form form("测试窗", "测试", 400, 400);
  TableControl& table = form.AddTableControl("表格", 10, 10, 300, 120);
  table.SetSize(2, 2);
  table.SetColumnField(1, text::FieldKind::KeyText("名称", 6));
  TreeBox& tree = form.AddTreeBox("树型框", 10, 140, 200, 200);
  const TreeNode node = tree.AddNode(0, "总部");
  tree.SetNodeField(text::FieldKind::Text("部门", 6));
  std::vector<TreeNode> edited;
  tree.OnNodeTextEdited = [&](TreeNode n) { edited.push_back(n); };
  form.Show();
  QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
  struct Editor {
    const char* what;
    Control& control;
    std::function<bool()> begin;
    std::function<void(std::string_view)> set;
    std::function<std::string()> shown;
    const char* caption;
  };
  const Editor editors[] = {
      {"table cell", table, [&] { return table.EditCell(2, 1); }, [&](std::string_view t) { table.SetCell(2, 1, t); },
       [&] { return table.Cell(2, 1); }, "名称"},
      {"tree node", tree, [&] { return BeginNodeEdit(tree, node); },
       [&](std::string_view t) { tree.SetNodeText(node, t); }, [&] { return tree.NodeText(node); }, "部门"},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.what);
    e.set("");
    ASSERT_TRUE(e.begin());
    draw::TakeFieldMessages();
    PasteUtf8IntoItemEditor(e.control,
                            "a\xED\x95\x9C"
                            "b");  // a한b
    const std::vector<std::string> said = draw::TakeFieldMessages();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), std::string(e.caption) + "：字符 U+D55C 不是 GBK 字符，不能输入");
    EXPECT_EQ(ItemEditorText(e.control), "");
    PasteIntoItemEditor(e.control,
                        "a\tb\x01"
                        "c");
    EXPECT_EQ(ItemEditorText(e.control), "a bc");
    TypeIntoItemEditor(e.control, "收收");
    EXPECT_EQ(ItemEditorText(e.control), "a bc收");  // the width, never half a character
    EndItemEdit(e.control, true);
    EXPECT_FALSE(HasItemEditor(e.control));
    EXPECT_EQ(e.shown(), "a bc收");
    ASSERT_TRUE(e.begin());
    TypeIntoItemEditor(e.control, "x");
    EndItemEdit(e.control, false);
    EXPECT_EQ(e.shown(), "a bc收");
  }
  EXPECT_EQ(edited, (std::vector<TreeNode>{node, node}));
  // A column that declares no field takes no edit at all.
  EXPECT_FALSE(table.EditCell(2, 2));
  EXPECT_FALSE(HasItemEditor(table));
}

TEST(Forms, TableControlSavesAndLoadsItsWholeContent) {
  Form form("测试窗", "测试", 500, 400);
  TableControl& card = form.AddTableControl("表格1", 10, 10, 480, 380);
  card.SetSize(4, 3);
  card.SetCell(1, 1, "人 事 档 案 卡");
  card.Merge({1, 1, 1, 3});
  card.SetCell(2, 1, "姓名");
  card.SetLocked(2, 1, true);
  card.SetMark(2, 2, 1);
  card.SetCell(3, 2, "乗务\\路径\n第二行");  // a trail byte 0x5C, a backslash, a line break
  card.SetCellAlignment(1, 1, 1);
  card.SetColumnWidth(2, 140);
  card.SetRowHeight(4, 60);
  card.SetZoom(150);
  card.SetCellBackground(4, 1, 0xFFFF);
  card.SetCellBackground(4, 2, 0xFF);
  card.SetCellBackground(4, 2, 0xFFFFFF);  // back to white: no attribute left
  const std::string saved = card.SaveToText();

  TableControl& copy = form.AddTableControl("表格2", 10, 10, 480, 380);
  ASSERT_TRUE(copy.LoadFromText(saved));
  EXPECT_EQ(copy.Rows(), 4);
  EXPECT_EQ(copy.Columns(), 3);
  EXPECT_EQ(copy.Cell(1, 1), "人 事 档 案 卡");
  EXPECT_EQ(copy.Merges(), (std::vector<CellRange>{{1, 1, 1, 3}}));
  EXPECT_TRUE(copy.Locked(2, 1));
  EXPECT_FALSE(copy.Locked(2, 2));
  EXPECT_EQ(copy.Mark(2, 2), 1);
  EXPECT_EQ(copy.Cell(3, 2), "乗务\\路径\n第二行");
  EXPECT_EQ(copy.ColumnWidth(2), 140);
  EXPECT_EQ(copy.RowHeight(4), 60);
  EXPECT_EQ(copy.Zoom(), 150);
  EXPECT_EQ(copy.CellBackground(4, 1), 0xFFFFu);
  EXPECT_EQ(copy.CellBackground(4, 2), 0xFFFFFFu);
  EXPECT_EQ(copy.CellBackground(3, 3), 0xFFFFFFu);
  EXPECT_EQ(copy.SaveToText(), saved);

  // A subclass of the table control sees the mouse over its cells.
  form.Show();
  int presses = 0;
  win::WindowProc previous = win::GetWindowProc(card.Handle());
  win::SetWindowProc(card.Handle(), [&presses, previous](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_LBUTTONDOWN) ++presses;
    return win::CallWindowProc(previous, h, m, w, l);
  });
  auto* view = qobject_cast<QAbstractScrollArea*>(W(card));
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(card.CurrentRow(), 1);
  win::SetWindowProc(card.Handle(), previous);

  EXPECT_FALSE(copy.LoadFromText("not a table"));
  EXPECT_FALSE(copy.LoadFromText("YJTABLE 1\nsize 2 2\nbogus line\n"));
  EXPECT_EQ(copy.Cell(1, 1), "人 事 档 案 卡");  // a refused text changes nothing
}

// Shift+Tab goes back through the order Tab goes forward in, from every
// control, an in-place editor that closes on the key among them: hiding the
// editor moves the focus on by itself, and Shift+Tab still lands on the
// control before the editor.
TEST(Forms, ShiftTabGoesBackThroughTheOrderTabGoesForward) {
  Form form("测试窗", "测试", 400, 300);
  Edit& first = form.AddEdit("甲", "", 10, 10, 80, 22);
  Edit& second = form.AddEdit("乙", "", 10, 40, 80, 22);
  Edit& third = form.AddEdit("丙", "", 10, 70, 80, 22);
  Edit& editor = form.AddEdit("跟随框", "", 100, 40, 80, 22);
  std::vector<std::string> closed;
  CloseOnLeavingKeys(editor, [&](LeavingKey key) {
    closed.push_back(key == LeavingKey::Tab ? "Tab" : "Esc");
    editor.SetVisible(false);
  });
  form.Show();
  QApplication::setActiveWindow(W(first)->window());
  win::PumpMessages();
  auto focused = [&]() -> std::string {
    for (const Edit* e : {&first, &second, &third, &editor})
      if (e->HasFocus()) return e->Name();
    return "none";
  };
  first.SetFocus();
  std::vector<std::string> forward{focused()};
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(focused());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"甲", "乙", "丙", "跟随框"}));
  std::vector<std::string> backward{focused()};
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    backward.push_back(focused());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"跟随框", "丙", "乙", "甲"}));
  EXPECT_EQ(closed, std::vector<std::string>{"Tab"});
}

TEST(Forms, AGridSitsInTheFormAndOutlivesItsWindow) {
  Form form("测试窗", "科目设置", 400, 300, {BorderStyle::Sizable});
  grid::Grid& grid = form.AddGrid("科目表", 16, 20, 300, 200);
  EXPECT_EQ(form.FindGrid("科目表"), &grid);
  EXPECT_EQ(form.FindGrid("别的"), nullptr);
  EXPECT_EQ(grid::GridWidget(grid)->parentWidget(), win::WidgetOf(form.Handle()));
  EXPECT_EQ(grid.Left(), 16);
  EXPECT_EQ(grid.Width(), 300);
  grid.SetRows(3);
  grid.SetCellText(1, 0, "现金");
  win::DestroyWindow(form.Handle());
  EXPECT_FALSE(form.IsOpen());
  // The grid is still there to read and change after its window went.
  EXPECT_EQ(grid.CellText(1, 0), "现金");
  grid.SetCellText(2, 0, "银行存款");
  EXPECT_EQ(grid.Rows(), 3);
}

// A window's shortcut is a command: it runs after the open edit of a grid
// in the window is taken, as a click elsewhere takes it, so it sees the
// cell as typed; a text the cell's rule refuses stops it (the rule's
// message said, the cell as it was). A control's own shortcut (a key of
// that control) is no command and leaves the edit alone.
TEST(Forms, AWindowShortcutTakesTheOpenCellEditFirst) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> seen;  // the cell as each run of the command saw it
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"a figure", "12", {"12"}, {}},
      {"a sign alone", "-", {}, {"金额：只能是数字，最多两位小数"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form form("测试窗", "凭证", 400, 300);
    grid::Grid& grid = form.AddGrid("凭证表", 16, 20, 300, 200);
    grid.SetRows(3);
    grid.SetColumns(3);
    grid.SetColumnField(1, text::FieldKind::Amount("金额"));
    std::vector<std::string> seen;
    ASSERT_TRUE(AddShortcut(form.Handle(), "Ctrl+M", [&] { seen.push_back(grid.CellText(1, 1)); }));
    form.Show();
    QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
    win::PumpMessages();
    grid.SetCursor(1, 1);
    ASSERT_TRUE(grid.BeginEdit());
    QTest::keyClicks(QApplication::focusWidget(), c.keys);
    draw::TakeFieldMessages();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(draw::TakeFieldMessages(), c.said);
    // A refused text stays in the open editor, which keeps the keys.
    EXPECT_EQ(grid.IsEditing(), c.seen.empty());
    if (c.seen.empty()) {
      EXPECT_EQ(grid.RawText(1, 1), "");
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->text(), QString::fromLatin1(c.keys));
    }
  }
}

// Every control that runs a command on the user's press takes the open edit
// of a grid in its window first, by every route to the command: the cell's
// text as typed is what the command sees; a text the cell's rule refuses
// runs no command (a check box or option button stays as it was), the
// rule's message is said once and the text stays in the cell's open editor,
// which has the keyboard again.
TEST(Forms, APressedControlTakesTheOpenCellEditFirst) {
  struct Route {
    const char* what;
    std::function<void(Form&)> press;
    std::function<bool(Form&)> turned;  // the press's trace left on the control
  };
  auto control = [](Form& form, const char* name) { return W(*form.Get<Control>(name)); };
  const std::vector<Route> routes = {
      {"a click on a button", [&](Form& f) { QTest::mouseClick(control(f, "存盘"), Qt::LeftButton); }, {}},
      {"Space on the button that has the focus",
       [&](Form& f) {
         f.Get<Button>("存盘")->SetFocus();
         QTest::keyClick(control(f, "存盘"), Qt::Key_Space);
       },
       {}},
      {"Enter on the button that has the focus",
       [&](Form& f) {
         f.Get<Button>("存盘")->SetFocus();
         QTest::keyClick(control(f, "存盘"), Qt::Key_Return);
       },
       {}},
      {"the button's &-key",
       [](Form&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier); },
       {}},
      {"a click on a check box", [&](Form& f) { QTest::mouseClick(control(f, "含税"), Qt::LeftButton); },
       [](Form& f) { return f.Get<CheckBox>("含税")->Checked(); }},
      {"the check box's &-key", [](Form&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier); },
       [](Form& f) { return f.Get<CheckBox>("含税")->Checked(); }},
      {"a click on an option button", [&](Form& f) { QTest::mouseClick(control(f, "现金"), Qt::LeftButton); },
       [](Form& f) { return f.Get<RadioButton>("现金")->Checked(); }},
      {"a click on a tool bar button",
       [&](Form& f) {
         auto* bar = qobject_cast<QToolBar*>(control(f, "工具栏"));
         ASSERT_NE(bar, nullptr);
         QTest::mouseClick(bar->widgetForAction(bar->actions().value(0)), Qt::LeftButton);
       },
       {}},
      {"a click on a label",
       [&](Form& f) { QTest::mouseClick(control(f, "提示"), Qt::LeftButton, {}, QPoint(5, 5)); },
       {}},
  };
  struct Typed {
    const char* keys;
    std::vector<std::string> seen;  // the cell as the command saw it
    std::vector<std::string> said;
  };
  const Typed typed[] = {
      {"12", {"12"}, {}},
      {"-", {}, {"金额：只能是数字，最多两位小数"}},
  };
  for (const Route& route : routes) {
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(route.what) + " after " + t.keys);
      Form form("测试窗", "凭证", 400, 300);
      grid::Grid& grid = form.AddGrid("凭证表", 16, 40, 300, 150);
      grid.SetRows(3);
      grid.SetColumns(3);
      grid.SetColumnField(1, text::FieldKind::Amount("金额"));
      std::vector<std::string> seen;
      auto command = [&] { seen.push_back(grid.CellText(1, 1)); };
      form.AddButton("存盘", "存盘(&S)", 16, 200, 80, 24).OnClick = command;
      form.AddCheckBox("含税", "含税(&T)", 100, 200, 60, 24).OnClick = command;
      form.AddRadioButton("现金", "现金", 170, 200, 60, 24).OnClick = command;
      form.AddLabel("提示", "单击这里", 240, 200, 80, 20).OnClick = command;
      ToolBar& tools = form.AddToolBar("工具栏");
      tools.AddButton(11, "新增");
      tools.OnButton = [&](int) { command(); };
      form.Show();
      QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
      win::PumpMessages();
      grid.SetCursor(1, 1);
      ASSERT_TRUE(grid.BeginEdit());
      QWidget* editor = QApplication::focusWidget();
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, t.keys);
      draw::TakeFieldMessages();
      route.press(form);
      EXPECT_EQ(seen, t.seen);
      EXPECT_EQ(draw::TakeFieldMessages(), t.said);
      if (route.turned) EXPECT_EQ(route.turned(form), !t.seen.empty());
      EXPECT_EQ(grid.IsEditing(), t.seen.empty());
      if (t.seen.empty()) {
        EXPECT_EQ(grid.RawText(1, 1), "");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QString::fromLatin1(t.keys));
      }
    }
  }
}

// A widget whose memory, once it is deleted, is never handed out again and
// reads as no object at all: a look at it after it went fails at once.
class GoneForGood : public QWidget {
 public:
  using QWidget::QWidget;
  static void operator delete(void* p, std::size_t size) { std::memset(p, 0xa5, size); }
};

// A press takes the open edits of its window's grids even when taking one
// lets widgets of the window go that were found after it (a tip label a
// question let go, controls a cell's handler builds again): none is
// looked at once it is gone, and the command runs on the text typed.
TEST(Forms, APressTakesTheOpenEditWhileWidgetsOfTheWindowGo) {
  Form form("测试窗", "凭证", 400, 300);
  grid::Grid& grid = form.AddGrid("凭证表", 16, 40, 300, 150);
  grid.SetRows(3);
  grid.SetColumns(3);
  QPointer<QWidget> passing = new GoneForGood(win::WidgetOf(form.Handle()));  // found after the grid
  grid.Events().changed = [&](int, int) { delete passing.data(); };
  std::vector<std::string> seen;
  form.AddButton("存盘", "存盘(&S)", 16, 200, 80, 24).OnClick = [&] { seen.push_back(grid.CellText(1, 1)); };
  form.Show();
  QApplication::setActiveWindow(win::WidgetOf(form.Handle()));
  win::PumpMessages();
  grid.SetCursor(1, 1);
  ASSERT_TRUE(grid.BeginEdit());
  QTest::keyClicks(QApplication::focusWidget(), "12");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);  // the edit keeps the keyboard
  EXPECT_TRUE(passing.isNull());
  EXPECT_EQ(seen, std::vector<std::string>{"12"});
}

TEST(Forms, MayCloseCanRefuseAndDestroyingRunsOnce) {
  auto form = std::make_unique<Form>("测试窗", "测试", 300, 200);
  Edit& edit = form->AddEdit("摘要", "x", 10, 10, 100, 22);
  bool allow = false;
  int destroying = 0;
  form->OnMayClose = [&] { return allow; };
  form->OnDestroying = [&] { ++destroying; };
  form->Show();
  form->Close();
  EXPECT_TRUE(form->IsOpen());
  allow = true;
  form->Close();
  EXPECT_FALSE(form->IsOpen());
  EXPECT_EQ(destroying, 1);
  // Controls of a closed form answer empty values and do nothing.
  EXPECT_FALSE(edit.Exists());
  EXPECT_EQ(edit.Text(), "");
  edit.SetText("y");
  form.reset();
  EXPECT_EQ(destroying, 1);
  win::PumpMessages();
}

TEST(Forms, ShowModalAnswersThroughTheSeam) {
  Form owner("主窗", "主窗", 300, 200);
  owner.Show();
  {
    win::ModalScript script;
    script.Reply(7);
    Form dialog("打印设置窗", "打印设置", 200, 100);
    EXPECT_EQ(dialog.ShowModal(owner.Handle()), 7);
    EXPECT_FALSE(dialog.IsOpen());
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::ModalForm);
    EXPECT_EQ(script.Asked()[0].question.title, "打印设置");
  }
  {
    win::ModalScript script;
    Form dialog("打印设置窗", "打印设置", 200, 100);
    Button& save = dialog.AddButton("保存", "保存", 10, 10, 80, 24);
    save.OnClick = [&] { dialog.Close(3); };
    bool ownerDisabled = false;
    script.Drive([&](win::Hwnd shown) {
      EXPECT_EQ(shown, dialog.Handle());
      ownerDisabled = !win::IsWindowEnabled(owner.Handle());
      EXPECT_TRUE(PressDialogButton(shown, "保存"));
    });
    EXPECT_EQ(dialog.ShowModal(owner.Handle()), 3);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(win::IsWindowEnabled(owner.Handle()));
    EXPECT_EQ(script.Asked()[0].reply.code, 3);
  }
}

// A modal form opened without an owner (the carry-forward opened from the
// account summary) still blocks every other window, so none of their
// buttons, the caption buttons of skinned windows among them, takes a click
// until it closes; afterwards all take input again.
TEST(Forms, AModalFormWithoutOwnerBlocksEveryOtherWindow) {
  Form opener("汇总窗", "科目汇总表", 300, 200);
  Form other("凭证窗", "电子凭证", 300, 200);
  Form hidden("隐藏窗", "隐藏", 100, 100);
  opener.Show();
  other.Show();
  win::EnableWindow(hidden.Handle(), false);  // already disabled: stays so
  win::ModalScript script;
  Form dialog("结转窗", "年末结转", 200, 100);
  std::vector<bool> enabled;
  script.Drive([&](win::Hwnd shown) {
    enabled = {win::IsWindowEnabled(opener.Handle()), win::IsWindowEnabled(other.Handle()),
               win::IsWindowEnabled(shown)};
    dialog.Close(1);
  });
  EXPECT_EQ(dialog.ShowModal(), 1);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(win::IsWindowEnabled(opener.Handle()));
  EXPECT_TRUE(win::IsWindowEnabled(other.Handle()));
  EXPECT_FALSE(win::IsWindowEnabled(hidden.Handle()));
}

// A window a modal form blocks, brought forward by the desktop (a click on
// it, the window list), does not hide the modal form behind it: the modal
// form comes forward and takes input, as on Windows, so the user is never
// left with a greyed window and nothing to answer.
TEST(Forms, AWindowAModalFormBlocksBringsTheFormForwardWhenActivated) {
  Form opener("主窗", "主窗", 600, 400);
  opener.Show();
  win::PumpMessages();
  win::ModalScript script;
  Form dialog("凭证窗", "电子凭证", 300, 200);
  win::Hwnd ownerWhileShown{}, activeAfter{};
  script.Drive([&](win::Hwnd shown) {
    ownerWhileShown = win::GetOwner(shown);
    win::SetForegroundWindow(opener.Handle());  // as the window manager does on a click
    win::PumpMessages();
    win::PumpMessages();
    activeAfter = win::GetActiveWindow();
    dialog.Close(1);
  });
  EXPECT_EQ(dialog.ShowModal(), 1);
  EXPECT_EQ(ownerWhileShown, opener.Handle());
  EXPECT_EQ(activeAfter, dialog.Handle());
}

// A modal form opened from another modal form (a question over 核算单位设置
// opened from the permissions window): the desktop activating either window
// the inner one disables brings the inner one forward, once. The outer
// modal window, disabled too, is raised but never activated by the program,
// so its activation cannot start the rule again and the active window is
// not passed back and forth however long the events run.
TEST(Forms, BringingModalFormsForwardNeverActivatesAWindowTheyDisable) {
  Form opener("权限窗", "操作员与权限", 600, 400);
  opener.Show();
  win::PumpMessages();
  win::ModalScript script;
  Form units("核算单位窗", "核算单位设置", 400, 300);
  Form question("提示窗", "系统提示", 200, 100);
  int outerActivations = 0;
  win::WindowProc previous;
  previous = win::SetWindowProc(units.Handle(), [&](win::Hwnd h, win::UINT m, win::WPARAM w, win::LPARAM l) {
    if (m == win::WM_ACTIVATE && w == win::WA_ACTIVE) ++outerActivations;
    return win::CallWindowProc(previous, h, m, w, l);
  });
  win::Hwnd activeAfter{};
  int activationsAfter = 0;
  script.Drive([&](win::Hwnd) {
    script.Drive([&](win::Hwnd) {
      for (int round = 0; round < 5; ++round) win::PumpMessages();  // the opening activations
      outerActivations = 0;
      for (const win::Hwnd clicked : {opener.Handle(), units.Handle(), opener.Handle()}) {
        win::SetForegroundWindow(clicked);  // as the window manager does on a click
        for (int round = 0; round < 20; ++round) win::PumpMessages();
      }
      activeAfter = win::GetActiveWindow();
      activationsAfter = outerActivations;
      question.Close(1);
    });
    EXPECT_EQ(question.ShowModal(units.Handle()), 1);
    units.Close(1);
  });
  EXPECT_EQ(units.ShowModal(opener.Handle()), 1);
  EXPECT_EQ(activeAfter, question.Handle());
  EXPECT_EQ(activationsAfter, 1);  // the click on it alone
}

// A dialog built ahead and kept hidden (the report designer's 表格属性 and
// 单元格颜色) and shown from inside a modal form works: the modal form
// disabled only the windows shown and enabled when it opened, so the dialog
// takes keys and clicks and closes by Esc and by the close request.
TEST(Forms, AModalFormLeavesWindowsHiddenAtItsOpeningWorking) {
  Form opener("管理窗", "报表管理", 300, 200);
  opener.Show();
  Form ahead("表格属性窗", "表格属性", 200, 100);
  Edit& rows = ahead.AddEdit("表格行数编辑框", "", 10, 10, 80, 24);
  Button& ok = ahead.AddButton("确定", "确定", 10, 40, 80, 24);
  Button& cancel = ahead.AddButton("取消", "取消", 100, 40, 80, 24);
  cancel.SetCancel(true);
  int oks = 0;
  ok.OnClick = [&] { ++oks; };
  cancel.OnClick = [&] { ahead.Hide(); };
  ahead.OnMayClose = [&] {
    ahead.Hide();
    return false;
  };
  win::ModalScript script;
  Form designer("报表设计窗", "报表设计", 300, 200);
  std::vector<bool> seen;
  script.Drive([&](win::Hwnd) {
    ahead.Show();
    seen.push_back(win::IsWindowEnabled(ahead.Handle()));
    QTest::keyClicks(W(rows), "12");
    QTest::mouseClick(W(ok), Qt::LeftButton);
    QTest::keyClick(W(rows), Qt::Key_Escape);  // 取消
    seen.push_back(win::IsWindowVisible(ahead.Handle()));
    ahead.Show();
    win::SendMessage(ahead.Handle(), win::WM_CLOSE, 0, 0);  // the close button
    seen.push_back(win::IsWindowVisible(ahead.Handle()));
    seen.push_back(win::IsWindowEnabled(opener.Handle()));
    designer.Close(1);
  });
  EXPECT_EQ(designer.ShowModal(opener.Handle()), 1);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(rows.Text(), "12");
  EXPECT_EQ(oks, 1);
  EXPECT_TRUE(win::IsWindowEnabled(opener.Handle()));
  EXPECT_TRUE(win::IsWindowEnabled(ahead.Handle()));
}

// A form opens inside the work area, whatever place it was given beside
// another window.
TEST(Forms, AFormOpensInsideTheWorkArea) {
  const win::Rect work = win::GetWorkArea();
  Form editor("一级科目编辑窗", "一级科目编辑", 380, 261);
  editor.Move(work.right - 100, work.bottom - 50, 380, 261);
  editor.Show();
  const win::Rect shown = win::GetWindowRect(editor.Handle());
  EXPECT_GE(shown.left, work.left);
  EXPECT_GE(shown.top, work.top);
  EXPECT_LE(shown.right, work.right);
  EXPECT_LE(shown.bottom, work.bottom);
}

TEST(Forms, TimerControlRunsOnTheManualClock) {
  Timer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  win::AdvanceClock(100);
  EXPECT_EQ(ticks, 10);
  timer.SetEnabled(false);
  win::AdvanceClock(100);
  EXPECT_EQ(ticks, 10);
}

TEST(Forms, BarsBalloonsAndProgress) {
  Form form("测试窗", "测试", 400, 300, FormStyle{BorderStyle::Sizable});
  StatusBar& status = form.AddStatusBar("状态栏");
  status.AddPanel(120, "操作员：张三");
  status.AddPanel(-1);
  status.SetPanelText(1, "2024年3月");
  EXPECT_EQ(status.PanelText(0), "操作员：张三");
  EXPECT_EQ(status.PanelText(1), "2024年3月");
  EXPECT_EQ(status.Top(), 300 - status.Height());
  ToolBar& tools = form.AddToolBar("工具栏");
  tools.AddButton(11, "新增");
  tools.AddButton(12, "删除");
  std::vector<int> pressed;
  tools.OnButton = [&](int id) { pressed.push_back(id); };
  tools.PressButton(12);
  tools.SetButtonEnabled(11, false);
  tools.PressButton(11);
  EXPECT_EQ(pressed, std::vector<int>{12});

  ProgressBar& progress = form.AddProgressBar("进度", 10, 100, 200, 18);
  progress.SetValue(150);
  EXPECT_EQ(progress.Value(), 100);

  form.Show();
  ShowBalloonTip(progress, "提示", "备份完成", 1, 1000);
  ASSERT_TRUE(ShownBalloonTip().has_value());
  EXPECT_EQ(ShownBalloonTip()->text, "备份完成");
  EXPECT_EQ(ShownBalloonTip()->control, "进度");
  win::AdvanceClock(1000);
  EXPECT_FALSE(ShownBalloonTip().has_value());

  form.Move(0, 0, 500, 400);
  EXPECT_EQ(status.Top(), 400 - status.Height());
  EXPECT_EQ(status.Width(), 500);
}

// The rows of a combo box's open list are at least as tall as their text,
// so neighbouring texts never overlap: in both styles, at the forms' own font
// and at a larger one set on the box.
TEST(Forms, ComboListRowsAreAsTallAsTheirText) {
  struct Case {
    const char* what;
    ComboStyle style;
    double sizePt;  // 0: the forms' own font
  };
  const Case cases[] = {{"editable", ComboStyle::DropDown, 0},
                        {"list", ComboStyle::DropDownList, 0},
                        {"editable, 16 pt", ComboStyle::DropDown, 16},
                        {"list, 16 pt", ComboStyle::DropDownList, 16}};
  for (const Case& c : cases) {
    Form form("测试窗", "测试", 400, 300);
    ComboBox& combo = form.AddComboBox("银行账号框", 10, 10, 160, 22, c.style);
    for (const char* item : {"工商银行 6222", "建设银行 6217", "办公费", "差旅费"}) combo.AddItem(item);
    if (c.sizePt > 0) {
      ControlFont font;
      font.sizePt = c.sizePt;
      combo.SetFont(font);
    }
    form.Show();
    win::PumpMessages();
    auto* box = qobject_cast<QComboBox*>(W(combo));
    ASSERT_NE(box, nullptr) << c.what;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << c.what;
    const QFontMetrics metrics(view->font());
    for (int row = 0; row + 1 < box->count(); ++row) {
      const QRect here = view->visualRect(view->model()->index(row, 0));
      const QRect next = view->visualRect(view->model()->index(row + 1, 0));
      const int text = std::max(metrics.height(), metrics.boundingRect(box->itemText(row)).height());
      EXPECT_GE(next.top() - here.top(), text) << c.what << ", row " << row;
      EXPECT_GE(here.height(), text) << c.what << ", row " << row;
    }
    box->hidePopup();
  }
}

}  // namespace
}  // namespace yj::forms

namespace yj::forms {
namespace {

// A paste goes through the field's rule as typing does: Ctrl+V of two
// spreadsheet cells into an amount box is refused whole with the field's
// message, never joined into one number; in a text box a pasted tab or line
// break becomes a space and other control characters go; a key text loses
// its outer blanks and full-width digits.
TEST(FormsFields, APasteFollowsTheBoxsField) {
  Form form("测试窗", "测试", 300, 200);
  Edit& amount = SetField(form.AddEdit("借方", "42000", 10, 10, 100, 22), text::FieldKind::Amount("借方"));
  Edit& summary = SetField(form.AddEdit("摘要", "", 10, 40, 100, 22), text::FieldKind::Text("摘要", 12));
  Edit& key = SetField(form.AddEdit("档案编号", "", 10, 70, 100, 22), text::FieldKind::KeyText("档案编号", 10));
  ComboBox& combo = SetField(form.AddComboBox("姓名", 10, 100, 100, 22), text::FieldKind::Text("姓名", 6));
  form.Show();
  win::PumpMessages();
  auto paste = [](QWidget* widget, const char* gbk) {
    QApplication::clipboard()->setText(draw::ToQString(gbk));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  };
  draw::TakeFieldMessages();
  static_cast<QLineEdit*>(W(amount))->selectAll();
  paste(W(amount), "1000\t400");
  EXPECT_EQ(amount.Text(), "42000");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"借方：只能是数字，最多两位小数"});
  static_cast<QLineEdit*>(W(amount))->selectAll();
  paste(W(amount), " 1000.5\r\n");
  EXPECT_EQ(amount.Text(), "1000.5");

  paste(W(summary), "收\t款\r\n第二\a\b");
  EXPECT_EQ(summary.Text(), "收 款 第二");
  summary.SetText("");
  paste(W(summary), "收款收款收款收款");
  EXPECT_EQ(summary.Text(), "");  // refused whole, never cut
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"摘要：最多 12 个字节"});

  paste(W(key), " １０００１ ");
  EXPECT_EQ(key.Text(), "10001");
  key.SetText("");
  key.TypeText("10001 ");
  QTest::keyClick(W(key), Qt::Key_Return);
  EXPECT_EQ(key.Text(), "10001");

  PasteText(combo, "张\x01三\t");
  EXPECT_EQ(combo.Text(), "张三 ");
  PasteText(combo, "丰");  // one byte too many
  EXPECT_EQ(combo.Text(), "张三 ");
}

// The box's own undo and redo (Ctrl+Z, Ctrl+Shift+Z) give back a text it
// held, which its rule takes as it stands: the rule keeps judging what comes
// after against the text shown, so a pasted character GBK cannot hold and a
// letter typed into a year are still refused. (Judged as a paste, the "900"
// an undo or a redo put back was refused, Qt kept it shown anyway, and took
// no refusal back after it.)
TEST(FormsFields, AnUndoOrARedoKeepsTheBoxsRuleInForce) {
  Form form("测试窗", "测试", 300, 200);
  Edit& year = SetField(form.AddEdit("年", "", 10, 10, 100, 22), text::FieldKind::Year("年"));
  form.Show();
  win::PumpMessages();
  auto* line = static_cast<QLineEdit*>(W(year));
  const auto undo = [line] { QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier); };
  const auto redo = [line] { QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };
  struct Case {
    const char* what;
    const char* set;
    std::function<void()> keys;  // from the end of the text set
    std::string shown;
  };
  const Case cases[] = {
      {"an undo of a cut and typing", "1900",
       [&] {
         for (int i = 0; i < 3; ++i) QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
         QTest::keyClicks(line, ".2");
         undo();
       },
       "1900"},
      {"a redo of typing", "1",
       [&] {
         QTest::keyClicks(line, "900");
         undo();
         redo();
       },
       "1900"},
      {"a redo of typing after a cut", "1900",
       [&] {
         for (int i = 0; i < 3; ++i) QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
         QTest::keyClicks(line, ".2");
         undo();
         redo();
       },
       "1.2"},
  };
  for (const Case& c : cases) {
    year.SetText(c.set);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_End);
    c.keys();
    ASSERT_EQ(draw::FromQStringReporting(line->text()).missing, 0u) << c.what;
    EXPECT_EQ(year.Text(), c.shown) << c.what;
    draw::TakeFieldMessages();
    QApplication::clipboard()->setText(QString::fromUtf16(u"😀"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_X);
    ASSERT_EQ(draw::FromQStringReporting(line->text()).missing, 0u) << c.what;
    EXPECT_EQ(year.Text(), c.shown) << c.what;
    EXPECT_EQ(draw::TakeFieldMessages(), (std::vector<std::string>{"年：字符 U+1F600 不是 GBK 字符，不能输入",
                                                                   "年：必须是 1900 到 9999 之间的整数"}))
        << c.what;
  }
}

}  // namespace
}  // namespace yj::forms
