// Modal loops answered through the seam: replies without a window, driven
// windows, nested loops, and loops that nobody could end.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/modal_seam.h"
#include "platform/win/tests/win_test_support.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

// A small modal box in the manner of the toolkit's message box: it asks the
// seam, shows a window that disables its owner, runs its own loop and answers
// the code its window set before it went away.
int AskBox(Hwnd owner, const std::string& text) {
  Question q;
  q.kind = QuestionKind::SkinMessageBox;
  q.owner = owner;
  q.title = "提示：";
  q.text = text;
  q.buttons = 1;
  q.closedCode = 1;
  if (auto reply = BeginQuestion(q)) return reply->code;

  static int result;
  WindowClass cls;
  cls.name = "TestBox";
  cls.proc = [](Hwnd h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_LBUTTONUP) {
      result = 0;  // a click anywhere is 确认
      PostMessage(h, WM_CLOSE, 0, 0);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(cls);
  const int saved = result;
  result = 1;
  Hwnd box = CreateWindowEx(WS_EX_TOPMOST, "TestBox", "提示：", WS_POPUP, 100, 100, 320, 150, owner);
  SetWindowText(box, text);
  ShowWindow(box, SW_SHOWNORMAL);
  if (owner) EnableWindow(owner, false);
  RunModalLoop(box);
  if (owner) EnableWindow(owner, true);
  const int answer = result;
  result = saved;
  Reply reply;
  reply.code = answer;
  EndQuestion(reply);
  return answer;
}

TEST(Modal, ScriptedRepliesShowNoWindow) {
  ModalScript script;
  script.Reply(5).Reply(6);
  const std::size_t before = GetTopLevelWindows().size();
  EXPECT_EQ(AskBox({}, "确定要删除当前选中记录吗?"), 5);
  EXPECT_EQ(AskBox({}, "是否关闭程序?"), 6);
  EXPECT_EQ(GetTopLevelWindows().size(), before);
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[0].question.text, "确定要删除当前选中记录吗?");
  EXPECT_EQ(script.Asked()[0].question.title, "提示：");
  EXPECT_EQ(script.Asked()[0].question.buttons, 1);
  EXPECT_EQ(script.Asked()[1].reply.code, 6);
  EXPECT_EQ(script.Remaining(), 0u);
}

TEST(Modal, NestedLoopsDrivenThroughTheSeam) {
  Recorder ownerRec;
  Hwnd owner = MakeWindow(ownerRec);
  ModalScript script;
  std::vector<std::string> events;
  int innerAnswer = -1;
  script
      .Drive([&](Hwnd outer) {
        events.push_back("outer shown");
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(ModalLoopDepth(), 1);
        // A second box from inside the first, answered by a real click.
        innerAnswer = AskBox(outer, "内层");
        events.push_back("inner answered");
        EXPECT_TRUE(IsWindow(outer));
        SendMessage(outer, WM_CLOSE, 0, 0);  // closed without a button
      })
      .Drive([&](Hwnd inner) {
        events.push_back("inner shown");
        EXPECT_EQ(ModalLoopDepth(), 2);
        EXPECT_FALSE(IsWindowEnabled(GetOwner(inner)));
        QTest::mouseClick(WidgetOf(inner), Qt::LeftButton, {}, QPoint(10, 10));
      });
  const int outerAnswer = AskBox(owner, "外层");
  EXPECT_EQ(outerAnswer, 1);
  EXPECT_EQ(innerAnswer, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"outer shown", "inner shown", "inner answered"}));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(ModalLoopDepth(), 0);
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_TRUE(script.Asked()[0].shown);
  EXPECT_EQ(script.Asked()[0].question.text, "外层");
  EXPECT_EQ(script.Asked()[0].reply.code, 1);
  EXPECT_EQ(script.Asked()[1].question.text, "内层");
  EXPECT_EQ(script.Asked()[1].reply.code, 0);
  DestroyWindow(owner);
}

TEST(Modal, NoEntryLeftAnswersClosed) {
  ModalScript script;
  EXPECT_EQ(AskBox({}, "没有人回答"), 1);
  EXPECT_EQ(script.Unexpected(), 1u);
}

TEST(Modal, ALoopNobodyCanEndEndsByItself) {
  ModalScript script;
  script.Drive([](Hwnd) {});  // shows the box and does nothing
  EXPECT_EQ(AskBox({}, "无人"), 1);
  EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST(Modal, AWorkerThreadPostsToAWindow) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  std::thread worker([h] {
    for (int i = 1; i <= 3; ++i) PostMessage(h, WM_USER + 7, i, 0);
    PostMessage(h, WM_CLOSE, 0, 0);
  });
  worker.join();
  const ModalLoopEnd end = RunModalLoop(h);
  EXPECT_TRUE(end.windowGone);
  auto posted = rec.Of(WM_USER + 7);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[2].wParam, 3u);
}

TEST(Modal, QuitEndsTheInnermostLoopOnly) {
  Recorder rec;
  Hwnd h = MakeWindow(rec);
  PostQuitMessage(3);
  ModalLoopEnd end = RunModalLoop(h);
  EXPECT_TRUE(end.quit);
  EXPECT_EQ(end.quitCode, 3);
  EXPECT_TRUE(IsWindow(h));
  PostMessage(h, WM_CLOSE, 0, 0);
  end = RunModalLoop(h);
  EXPECT_TRUE(end.windowGone);
  EXPECT_FALSE(end.quit);
}

}  // namespace
}  // namespace yj::win
