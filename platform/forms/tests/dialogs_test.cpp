// The plain message box, the input box and the common dialogs answer
// through the modal seam: scripted replies, driven windows, and the answer
// of "closed" when nobody is there.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>

#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace yj::forms {
namespace {

TEST(Dialogs, MessageBoxRecordsTheQuestionAndBeeps) {
  win::ModalScript script;
  script.Reply(win::IDOK);
  win::ClearRecordedBeeps();
  EXPECT_EQ(MessageBox({}, "完成", "提示", win::MB_OK | win::MB_ICONINFORMATION), win::IDOK);
  ASSERT_EQ(script.Asked().size(), 1u);
  const win::Question& q = script.Asked()[0].question;
  EXPECT_EQ(q.kind, win::QuestionKind::MessageBox);
  EXPECT_EQ(q.text, "完成");
  EXPECT_EQ(q.title, "提示");
  EXPECT_EQ(q.buttons, 0);
  EXPECT_EQ(q.icon, 0x40);
  EXPECT_EQ(win::RecordedBeeps(), std::vector<std::uint32_t>{0x40});
}

TEST(Dialogs, NobodyThereAnswersClosed) {
  struct Case {
    std::uint32_t flags;
    int answer;
  };
  const Case cases[] = {
      {win::MB_OK, win::IDOK},           {win::MB_OKCANCEL, win::IDCANCEL},
      {win::MB_YESNO, win::IDNO},        {win::MB_YESNOCANCEL, win::IDCANCEL},
      {win::MB_RETRYCANCEL, win::IDCANCEL}, {win::MB_ABORTRETRYIGNORE, win::IDABORT},
  };
  win::ClearUnscriptedQuestions();
  for (const Case& c : cases) EXPECT_EQ(MessageBox({}, "是否关闭程序?", "提示", c.flags), c.answer) << c.flags;
  EXPECT_EQ(win::UnscriptedQuestions().size(), std::size(cases));
  EXPECT_FALSE(InputBox({}, "请输入单位名称", "新建").ok);
  EXPECT_FALSE(OpenFileDialog({}, "打开", "表格文件|*.egd").has_value());
}

// Esc in the real box gives the cancelling answer: 否 where the set has
// no 取消, so "是否关闭程序?" is never answered "not 否" by a key.
TEST(Dialogs, EscGivesTheCancellingAnswer) {
  Form owner("主窗", "主窗", 300, 200);
  owner.Show();
  struct Case {
    std::uint32_t flags;
    int answer;
  };
  const Case cases[] = {
      {win::MB_OK, win::IDOK},
      {win::MB_OKCANCEL, win::IDCANCEL},
      {win::MB_YESNO, win::IDNO},
      {win::MB_YESNOCANCEL, win::IDCANCEL},
      {win::MB_RETRYCANCEL, win::IDCANCEL},
      {win::MB_ABORTRETRYIGNORE, win::IDABORT},
  };
  for (const Case& c : cases) {
    win::ModalScript script;
    script.Drive([](win::Hwnd box) {
      QWidget* widget = win::WidgetOf(box);
      ASSERT_NE(widget, nullptr);
      QTest::keyClick(widget, Qt::Key_Escape);
      win::PumpMessages();
    });
    EXPECT_EQ(MessageBox(owner.Handle(), "是否关闭程序?", "提示", c.flags | win::MB_ICONQUESTION), c.answer) << c.flags;
    EXPECT_TRUE(script.Asked()[0].shown);
  }
}

TEST(Dialogs, ADrivenMessageBoxAnswersItsButton) {
  Form owner("主窗", "主窗", 300, 200);
  owner.Show();
  win::ModalScript script;
  script.Drive([&](win::Hwnd box) {
    EXPECT_FALSE(win::IsWindowEnabled(owner.Handle()));
    EXPECT_TRUE(PressDialogButton(box, "否"));
  });
  EXPECT_EQ(MessageBox(owner.Handle(), "确定要删除当前选中记录吗?", "系统提示:", win::MB_YESNO | win::MB_ICONQUESTION),
            win::IDNO);
  EXPECT_TRUE(win::IsWindowEnabled(owner.Handle()));
  EXPECT_TRUE(script.Asked()[0].shown);
  EXPECT_EQ(script.Asked()[0].reply.code, win::IDNO);
}

// The plain boxes open where the user looks: centred over their owner, in
// front of it, with their title; an empty title takes the owner's caption.
TEST(Dialogs, MessageAndInputBoxesOpenCentredOverTheirOwnerWithATitle) {
  Form owner("主窗", "科目设置", 420, 300);
  owner.Move(30, 40, 420, 300);
  owner.Show();
  const win::Rect over = win::GetWindowRect(owner.Handle());
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* title;
  };
  const Case cases[] = {
      {"message box", [&] { MessageBox(owner.Handle(), "密码错误", "登录"); }, "登录"},
      {"message box without a title", [&] { MessageBox(owner.Handle(), "说明书不存在，需要下载", ""); }, "科目设置"},
      {"input box", [&] { InputBox(owner.Handle(), "请输入单位名称", "新建单位"); }, "新建单位"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalScript script;
    win::Rect shown{};
    std::string title;
    script.Drive([&](win::Hwnd box) {
      shown = win::GetWindowRect(box);
      title = win::GetWindowText(box);
      if (!PressDialogButton(box, "确定")) PressDialogButton(box, "取消");
    });
    c.ask();
    ASSERT_TRUE(script.Asked()[0].shown);
    EXPECT_EQ(title, c.title);
    EXPECT_GT(shown.Width(), 0);
    EXPECT_NEAR(shown.left + shown.Width() / 2.0, over.left + over.Width() / 2.0, 1.0);
    EXPECT_NEAR(shown.top + shown.Height() / 2.0, over.top + over.Height() / 2.0, 1.0);
  }
}

// A child editor opened by a window not shown yet (一级科目编辑, opened
// while 科目设置 is being built) is kept in front of that window once it
// shows.
TEST(Dialogs, AnOwnedFormStaysInFrontOfTheWindowThatOpenedIt) {
  Form chart("科目设置", "科目设置", 600, 400);
  Form editor("一级科目编辑", "一级科目编辑", 300, 200);
  editor.Show(chart.Handle());
  chart.Show();
  QWidget* chartWidget = win::WidgetOf(chart.Handle())->window();
  QWidget* editorWidget = win::WidgetOf(editor.Handle())->window();
  ASSERT_NE(editorWidget->windowHandle(), nullptr);
  EXPECT_EQ(editorWidget->windowHandle()->transientParent(), chartWidget->windowHandle());
}

// A box or dialog opened without its owner named still opens where the
// user looks: over the window active at that moment, kept in front of it,
// with a title (an empty one takes that window's caption), not at the
// corner of the screen.
TEST(Dialogs, ABoxOrDialogOpenedWithoutAnOwnerOpensOverTheActiveWindow) {
  Form active("主窗", "凭证汇总", 420, 300, FormStyle{BorderStyle::Fixed, false, false, false});
  active.Move(300, 200, 420, 300);
  active.Show();
  QWidget* activeWidget = win::WidgetOf(active.Handle())->window();
  QApplication::setActiveWindow(activeWidget);
  ASSERT_EQ(win::GetActiveWindow(), active.Handle());
  const win::Rect over = win::GetWindowRect(active.Handle());
  struct Case {
    const char* what;
    std::function<void()> ask;
    const char* title;
    bool centred;  // a plain form keeps its own place
  };
  Form modal("打印设置窗", "打印设置", 200, 120);
  const Case cases[] = {
      {"message box", [&] { MessageBox({}, "密码错误", "登录"); }, "登录", true},
      {"message box without a title", [&] { MessageBox({}, "下载失败", ""); }, "凭证汇总", true},
      {"input box", [&] { InputBox({}, "请输入单位名称", "新建单位"); }, "新建单位", true},
      {"modal form", [&] { modal.ShowModal(); }, "打印设置", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::ModalScript script;
    win::Rect shown{};
    std::string title;
    QWindow* inFrontOf = nullptr;
    script.Drive([&](win::Hwnd box) {
      shown = win::GetWindowRect(box);
      title = win::GetWindowText(box);
      if (QWidget* w = win::WidgetOf(box); w && w->window()->windowHandle())
        inFrontOf = w->window()->windowHandle()->transientParent();
      if (!PressDialogButton(box, "确定") && !PressDialogButton(box, "取消")) win::DestroyWindow(box);
    });
    c.ask();
    ASSERT_TRUE(script.Asked()[0].shown);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(inFrontOf, activeWidget->windowHandle());
    if (c.centred) {
      EXPECT_NEAR(shown.left + shown.Width() / 2.0, over.left + over.Width() / 2.0, 1.0);
      EXPECT_NEAR(shown.top + shown.Height() / 2.0, over.top + over.Height() / 2.0, 1.0);
    }
    EXPECT_TRUE(win::IsWindowEnabled(active.Handle()));
    QApplication::setActiveWindow(activeWidget);
  }
}

TEST(Dialogs, InputBoxScriptedAndDriven) {
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "1002");
  script.Reply(win::DialogCancelled);
  script.Drive([](win::Hwnd box) {
    EXPECT_TRUE(SetDialogEditText(box, "示例公司"));
    EXPECT_TRUE(PressDialogButton(box, "确定"));
  });
  InputResult first = InputBox({}, "请输入单位代码", "新建单位", "1001");
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.text, "1002");
  EXPECT_FALSE(InputBox({}, "请输入单位代码", "新建单位").ok);
  InputResult driven = InputBox({}, "请输入单位名称", "新建单位");
  EXPECT_TRUE(driven.ok);
  EXPECT_EQ(driven.text, "示例公司");
  EXPECT_EQ(script.Asked()[0].question.defaultText, "1001");
  EXPECT_EQ(script.Asked()[2].reply.text, "示例公司");
}

// Every input box declares a field; one that names none takes a one-line
// text. An answer with a control character or a line break (a pasted
// spreadsheet cell, a name with a TAB) is refused with a message naming
// which, never handed to the caller to store in a table or an INI file.
TEST(Dialogs, APlainInputBoxRefusesControlCharactersNamingWhich) {
  struct Case {
    std::string answer;
    bool masked;
    std::string message;  // empty: taken as typed
  };
  const Case cases[] = {
      {"工资\t二\x01组\x07\r\n三", false, "不能含有制表符"},
      {"工资\r\n三", false, "不能含有换行符"},
      {"工资二\x01组", false, "不能含有控制字符 0x01"},
      {"pass\x07", true, "不能含有控制字符 0x07"},
      {"  工资 二组 ", false, ""},
      {"a?b", true, ""},
  };
  for (const Case& c : cases) {
    win::ModalScript script;
    script.Reply(win::DialogAccepted, c.answer).Reply(win::IDOK);
    const InputResult r = InputBox({}, "填写帐套名称", "新建工资帐套", {}, c.masked);
    ASSERT_TRUE(LastInputBoxField().has_value());
    EXPECT_EQ(*LastInputBoxField(), PlainInputField());
    if (c.message.empty()) {
      EXPECT_TRUE(r.ok) << c.answer;
      EXPECT_EQ(r.text, c.answer);
      EXPECT_EQ(script.Asked().size(), 1u);
      continue;
    }
    EXPECT_FALSE(r.ok) << c.answer;
    EXPECT_EQ(r.text, "");
    ASSERT_EQ(script.Asked().size(), 2u) << c.answer;
    EXPECT_EQ(script.Asked()[1].question.kind, win::QuestionKind::MessageBox);
    EXPECT_EQ(script.Asked()[1].question.text, c.message);
    EXPECT_EQ(script.Asked()[1].question.title, "新建工资帐套");
  }
}

// Keys that type `text`, one character (a surrogate pair together) each, as
// a keyboard layout delivers them.
void TypeKeys(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, n));
    QApplication::sendEvent(widget, &press);
    i += n;
  }
}

// What a typist puts into the real box: a character without a GBK form is
// refused where it is typed or pasted, with a message naming it, and never
// reaches the answer as '?'; a control character pasted becomes what the
// box shows (a tab a space) and the answer is what it shows.
TEST(Dialogs, TheInputBoxRefusesCharactersOutsideGbkWhereTheyAreTyped) {
  struct Case {
    const char* what;
    bool masked;
    QString typed;
    QString pasted;
    std::string answer;
    std::string message;
  };
  const Case cases[] = {
      {"a Korean letter typed into a password",
       true,
       QString::fromUtf16(u"a한b"),
       {},
       "ab",
       "字符 U+D55C 不是 GBK 字符，不能输入"},
      {"an emoji pasted after a name", false, QString::fromUtf16(u"工资"), QString::fromUtf16(u"😀"), "工资",
       "字符 U+1F600 不是 GBK 字符，不能输入"},
      {"a spreadsheet cell pasted", false, {}, QString::fromUtf16(u"工资\t二\x01组\x07\r\n三"), "工资 二组 三", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw::TakeFieldMessages();
    win::ModalScript script;
    script.Drive([&](win::Hwnd box) {
      const QList<QLineEdit*> edits = win::WidgetOf(box)->findChildren<QLineEdit*>();
      ASSERT_EQ(edits.size(), 1);
      QLineEdit* edit = edits.front();
      edit->setFocus();
      TypeKeys(edit, c.typed);
      if (!c.pasted.isEmpty()) {
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      }
      EXPECT_TRUE(PressDialogButton(box, "确定"));
    });
    const InputResult r = InputBox({}, "请输入修改密码", "修改密码", {}, c.masked);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, c.answer);
    const std::vector<std::string> said = draw::TakeFieldMessages();
    if (c.message.empty()) {
      EXPECT_TRUE(said.empty());
    } else {
      EXPECT_EQ(said, std::vector<std::string>{c.message});
    }
  }
}

// A key the box's field refuses is said where the typist looks; a whole
// number beyond its range stays as typed and 确定 says the range, leaving
// the box open with the answer, so nothing typed is lost or changed.
TEST(Dialogs, AFieldInputBoxSaysRefusedKeysAndTheRangeAtEnter) {
  draw::TakeFieldMessages();
  win::ModalScript script;
  std::string shownAfterRefusal;
  bool openAfterRefusal = false;
  script
      .Drive([&](win::Hwnd box) {
        QLineEdit* edit = win::WidgetOf(box)->findChildren<QLineEdit*>().front();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "1x1");
        EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"小数位数：必须是 0 到 10 之间的整数"});
        EXPECT_TRUE(PressDialogButton(box, "确定"));
        shownAfterRefusal = draw::HeldText(edit->text());
        openAfterRefusal = win::IsWindow(box);
        edit->selectAll();
        QTest::keyClicks(edit, "2");
        EXPECT_TRUE(PressDialogButton(box, "确定"));
      })
      .Reply(win::IDOK);
  const InputResult r =
      InputBox({}, "小数位数(0-10):", "置单元格小数位数", "2", text::FieldKind::WholeNumber("小数位数", 0, 10));
  EXPECT_EQ(shownAfterRefusal, "11");
  EXPECT_TRUE(openAfterRefusal);
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "小数位数：必须是 0 到 10 之间的整数");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "2");
}

TEST(Dialogs, NestedBoxesFromADrivenBox) {
  win::ModalScript script;
  int inner = 0;
  script
      .Drive([&](win::Hwnd outer) {
        inner = MessageBox(outer, "内层", "提示", win::MB_OKCANCEL);
        EXPECT_TRUE(PressDialogButton(outer, "确定"));
      })
      .Drive([](win::Hwnd box) { EXPECT_TRUE(PressDialogButton(box, "取消")); });
  EXPECT_EQ(MessageBox({}, "外层", "提示", win::MB_OK), win::IDOK);
  EXPECT_EQ(inner, win::IDCANCEL);
}

TEST(Dialogs, CommonDialogsTakeScriptedChoices) {
  win::ModalScript script;
  script.Reply(win::DialogAccepted, "/srv/备份/main.yj");
  script.Reply(win::DialogAccepted, "D:\\导出");
  win::Reply colour;
  colour.code = win::DialogAccepted;
  colour.colour = 0x00FF8800;
  script.Reply(colour);
  win::Reply font;
  font.code = win::DialogAccepted;
  font.font.name = "黑体";
  font.font.sizePt = 24;
  script.Reply(font);
  script.Reply(win::DialogCancelled);

  EXPECT_EQ(SaveFileDialog({}, "保存", "备份文件|*.yj", "main.yj"), std::optional<std::string>("/srv/备份/main.yj"));
  EXPECT_EQ(BrowseForFolder({}, "选择导出文件夹"), std::optional<std::string>("D:\\导出"));
  EXPECT_EQ(ChooseColour({}, 0), std::optional<Colour>(0xFF8800));
  auto chosen = ChooseFont({}, {});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->name, "黑体");
  EXPECT_EQ(chosen->sizePt, 24);
  EXPECT_FALSE(OpenFileDialog({}, "打开", "表格文件|*.egd").has_value());
  EXPECT_EQ(script.Asked()[0].question.filter, "备份文件|*.yj");
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SaveFile);
}

// The file and folder dialogs show the program's own commands: a person
// cancels them with 取消 and accepts with 打开, 保存 or 确定.
TEST(Dialogs, FileAndFolderDialogsShowChineseCommands) {
  struct Case {
    std::function<bool()> ask;  // true when a path was chosen
    const char* accept;
  };
  const Case cases[] = {
      {[] { return OpenFileDialog({}, "打开", "表格文件|*.egd").has_value(); }, "打开"},
      {[] { return SaveFileDialog({}, "保存", "备份文件|*.yj", "main.yj").has_value(); }, "保存"},
      {[] { return BrowseForFolder({}, "请选择一个空白目录").has_value(); }, "确定"},
  };
  for (const Case& c : cases) {
    win::ModalScript script;
    bool shown = false;
    script.Drive([&](win::Hwnd dialog) {
      shown = true;
      QWidget* w = win::WidgetOf(dialog);
      ASSERT_NE(w, nullptr);
      bool accept = false;
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        accept = accept || (b->isVisible() && b->text() == QString::fromUtf8(text::GbkToUtf8(c.accept)));
      EXPECT_TRUE(accept) << c.accept;
      EXPECT_TRUE(PressDialogButton(dialog, "取消"));
    });
    EXPECT_FALSE(c.ask()) << c.accept;
    EXPECT_TRUE(shown) << c.accept;
  }
}

TEST(Dialogs, ColourPickerAsksTheColourDialog) {
  Form form("测试窗", "测试", 200, 100);
  ColourPicker& picker = form.AddColourPicker("颜色", 10, 10, 40, 20);
  int changes = 0;
  picker.OnChange = [&] { ++changes; };
  win::ModalScript script;
  win::Reply reply;
  reply.code = win::DialogAccepted;
  reply.colour = 0x0000FF;
  script.Reply(reply);
  form.Show();
  static_cast<Control&>(picker).OnClick = nullptr;
  ASSERT_TRUE(PressDialogButton(form.Handle(), ""));  // the swatch has no caption
  EXPECT_EQ(picker.Value(), 0x0000FFu);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace yj::forms
