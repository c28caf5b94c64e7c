// The opening-balance and carry-forward windows opened as the program opens
// them (the launcher's modal loop) close by 退出, by Esc and by the frame's
// close; an amount typed and not yet stored is asked about first, and 否 (or
// Esc on the question) keeps the window with what was typed.
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

#include "accounts/tests/chart_fixture.h"
#include "accounts/windows/accounts_install.h"
#include "accounts/windows/unsaved_edits.h"
#include "accounts/windows/year_end_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "shell/session/guarded_routines.h"
#include "shell/windows/launchers.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {
namespace {

enum class Way { Quit, Escape, Frame };

QWidget* WidgetOf(const forms::Form& form, std::string_view name) {
  const forms::Control* control = form.Find(name);
  return control ? win::WidgetOf(control->Handle()) : nullptr;
}

// Closes the modal window `h` the way a person does: a click on 退出, Esc in
// the box `box`, or the desktop's close request on the frame.
void CloseBy(win::Hwnd h, Way way, std::string_view box) {
  forms::Form* form = forms::FormOfWindow(h);
  ASSERT_NE(form, nullptr);
  QApplication::setActiveWindow(win::WidgetOf(h));
  switch (way) {
    case Way::Quit: {
      QWidget* quit = nullptr;
      for (forms::Control* c : form->Controls())
        if (c->Kind() == forms::ControlKind::Button && c->Text() == "退出") quit = win::WidgetOf(c->Handle());
      ASSERT_NE(quit, nullptr) << "no 退出";
      QTest::mouseClick(quit, Qt::LeftButton);
      break;
    }
    case Way::Escape: QTest::keyClick(WidgetOf(*form, box), Qt::Key_Escape); break;
    case Way::Frame: win::WidgetOf(h)->close(); break;
  }
  win::PumpMessages();
}

struct Case {
  const char* name;
  Way way;
  const char* typed;         // typed into the box before closing ("" nothing)
  std::vector<int> answers;  // the answers to the questions asked
  bool staysOpen;
};

class CloseCommandsTest : public testing::ChartTest {
 protected:
  // Opens the window with `open` (a launcher) and runs each case in its
  // modal loop; the box `box` is where typing and Esc go.
  void RunCases(const std::function<void()>& open, std::string_view box, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      win::ModalScript script;
      bool open_ = true;
      std::string kept;
      script.Drive([&](win::Hwnd h) {
        QWidget* edit = WidgetOf(*forms::FormOfWindow(h), box);
        ASSERT_NE(edit, nullptr);
        if (*c.typed) {
          QApplication::setActiveWindow(win::WidgetOf(h));
          QTest::mouseClick(edit, Qt::LeftButton);
          QTest::keyClicks(edit, c.typed);
        }
        CloseBy(h, c.way, box);
        open_ = win::IsWindow(h);
        if (open_) {
          kept = forms::FormOfWindow(h)->Find(box)->Text();
          forms::FormOfWindow(h)->OnMayClose = nullptr;
          win::DestroyWindow(h);
        }
      });
      for (int answer : c.answers) script.Reply(answer);
      open();
      EXPECT_EQ(open_, c.staysOpen);
      if (c.staysOpen) {
        EXPECT_EQ(kept, c.typed);  // what was typed is kept
      }
      std::vector<std::string> asked;
      for (std::size_t i = 1; i < script.Asked().size(); ++i) asked.push_back(script.Asked()[i].question.text);
      EXPECT_EQ(asked, std::vector<std::string>(c.answers.size(), std::string(UnsavedEditsQuestion)));
      EXPECT_EQ(script.Remaining(), 0u);
    }
  }
};

TEST_F(CloseCommandsTest, TheCarryForwardWindowClosesByQuitEscAndItsFrame) {
  m_context.permissions = shell::DefaultGroupPermissions();
  RunCases(
      [&] { OpenYearEndCarryForwardWindow(m_context); }, "编辑框1",
      {{"退出", Way::Quit, "", {}, false}, {"Esc", Way::Escape, "", {}, false}, {"frame", Way::Frame, "", {}, false}});
}

TEST_F(CloseCommandsTest, TheOpeningBalanceWindowAsksBeforeDroppingATypedAmount) {
  InstallAccounts();
  const shell::LoginContext login = Login();
  const auto open = [&] { shell::OpenAccountingWindow(login, shell::AccountingWindow::OpeningBalances, {}); };
  RunCases(open, "编辑框31",
           {
               {"nothing typed, 退出", Way::Quit, "", {}, false},
               {"nothing typed, Esc", Way::Escape, "", {}, false},
               {"nothing typed, frame", Way::Frame, "", {}, false},
               {"typed, 退出, 否", Way::Quit, "100", {uikit::MsgBoxNo}, true},
               {"typed, Esc, 是", Way::Escape, "100", {uikit::MsgBoxYes}, false},
               {"typed, frame, Esc on the question", Way::Frame, "100", {uikit::MsgBoxCancel}, true},
               {"typed, frame, 是", Way::Frame, "100", {uikit::MsgBoxYes}, false},
           });
  shell::SetAccountingWindowOpener(shell::AccountingWindow::OpeningBalances, {});
}

// A box differs from what the window showed there only by another amount.
TEST(AmountBoxChanged, OnlyAnotherAmountIsAnEdit) {
  struct Row {
    const char* typed;
    const char* shown;
    bool changed;
  };
  for (const Row& r : {Row{"", "100.00", false}, Row{"100", "100.00", false}, Row{"100.00", "100.00", false},
                       Row{"100.5", "100.00", true}, Row{"100", "", true}, Row{"1O0", "100.00", true}})
    EXPECT_EQ(AmountBoxChanged(r.typed, r.shown), r.changed) << r.typed << " / " << r.shown;
}

}  // namespace
}  // namespace yj::accounts
