// A dialog tried as a person tries it: the command that opens it shows it
// taking input; it takes a key in its first edit box and a click there; it
// closes by its own command, by Esc and by the title bar's close button; and
// afterwards every window that took input before it (its owner among them)
// takes input again. A table of such commands per window (`DialogCommand`)
// is run with `ExerciseDialogs`, which answers what failed, one line per
// dialog and way of closing (empty when every dialog worked). Header-only;
// the test target links Qt6::Test.
#pragma once

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/qt_bridge.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "testing/skin_controls.h"
#include "uikit/skin_window.h"

namespace yj::testing {

struct DialogCommand {
  std::string name;                    // the command, as the failures name it
  std::function<void()> open;          // runs the command
  bool modal = false;                  // open() runs the dialog's own loop
  std::function<win::Hwnd()> dialog;   // a modeless dialog: its window once open() ran
  std::string closeButton;             // its own closing command's caption ("" none)
  bool closesOnEscape = true;          // false: a dialog without a cancel command
  std::function<void()> after = nullptr;  // runs after each try (drops what open() built)
  // A modal dialog that asks before typed work goes: the answer given to
  // that question each time it closes (none: it is answered as closed).
  std::optional<int> dropAnswer;
};

enum class DialogClose { OwnCommand, Escape, CloseButton };

namespace dialog_exercise_detail {

// The first text box (a date picker's field is no text box).
inline QLineEdit* FirstEdit(QWidget& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) continue;
    if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) return edit;
  }
  return nullptr;
}

inline QAbstractButton* ButtonCalled(QWidget& dialog, const std::string& caption) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (b->isVisible() && draw::HeldText(b->text()) == caption) return b;
  }
  return nullptr;
}

// The captions of the dialog's shown buttons, for a failure that names none.
inline std::string ButtonCaptions(QWidget& dialog) {
  std::string captions;
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (b->isVisible()) captions += (captions.empty() ? "" : " ") + draw::HeldText(b->text());
  }
  return "[" + captions + "]";
}

inline bool Open(win::Hwnd h) { return win::IsWindow(h) && win::IsWindowVisible(h); }

// The title bar's close button: a skinned window's drawn × clicked with the
// mouse, else the desktop's close request.
inline void CloseByTitleBar(win::Hwnd h, QWidget& w) {
  if (uikit::SkinWindow* skin = uikit::SkinWindow::FromHandle(h)) {
    for (const auto& button : skin->CaptionButtons()) {
      if (button->ButtonType() != uikit::CaptionClose) continue;
      const uikit::RectF r = button->Rect();
      const QPoint centre(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
      QTest::mouseMove(&w, centre);
      QTest::mouseClick(&w, Qt::LeftButton, {}, centre);
      return;
    }
  }
  w.close();
}

// The top-level windows other than `except` that are shown and take input.
inline std::vector<win::Hwnd> WorkingWindows(win::Hwnd except) {
  std::vector<win::Hwnd> working;
  for (win::Hwnd h : win::GetTopLevelWindows()) {
    if (h != except && Open(h) && win::IsWindowEnabled(h)) working.push_back(h);
  }
  return working;
}

// What of `before` no longer takes input though it is still shown.
inline std::string LeftDisabled(const std::vector<win::Hwnd>& before) {
  std::string failed;
  for (win::Hwnd h : before) {
    if (Open(h) && !win::IsWindowEnabled(h)) failed += "leaves " + win::GetWindowText(h) + " disabled; ";
  }
  return failed;
}

// Tries the shown dialog `h` and closes it `how`; what failed, "" when
// nothing did. A dialog still open afterwards is destroyed.
inline std::string Try(win::Hwnd h, const DialogCommand& c, DialogClose how) {
  QPointer<QWidget> w = win::WidgetOf(h);
  if (!w || !Open(h)) return "not shown";
  if (!w->isEnabled()) return "shown disabled";
  QApplication::setActiveWindow(w);
  std::string failed;
  QLineEdit* edit = FirstEdit(*w);
  if (edit) {
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!edit->hasFocus()) failed += "a click is not taken; ";
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_7);
    if (edit->text() != QStringLiteral("7"))
      failed += "a key is not taken by " + draw::HeldText(edit->objectName()) + " (shows " +
                draw::HeldText(edit->text()) + "); ";
  }
  switch (how) {
    case DialogClose::OwnCommand:
      // A platform button of that caption, else a skinned one (the skinned
      // message box's 确认 取消 是 否).
      if (QAbstractButton* b = ButtonCalled(*w, c.closeButton)) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else if (SkinControlCalled(h, c.closeButton) != nullptr) {
        if (const std::string pressed = PressSkinControl(h, c.closeButton); !pressed.empty()) failed += pressed + "; ";
      } else {
        failed += "no " + c.closeButton + " among " + ButtonCaptions(*w) + " " + SkinControlCaptions(h) + "; ";
      }
      break;
    case DialogClose::Escape:
      QTest::keyClick(edit ? static_cast<QWidget*>(edit) : w.data(), Qt::Key_Escape);
      break;
    case DialogClose::CloseButton:
      CloseByTitleBar(h, *w);
      break;
  }
  win::PumpMessages();
  if (Open(h)) {
    failed += "stays open; ";
    win::DestroyWindow(h);
  }
  return failed;
}

}  // namespace dialog_exercise_detail

// Opens each dialog once per way of closing it and answers the failures.
inline std::vector<std::string> ExerciseDialogs(const std::vector<DialogCommand>& commands) {
  using namespace dialog_exercise_detail;
  std::vector<std::string> failures;
  for (const DialogCommand& c : commands) {
    for (DialogClose how : {DialogClose::OwnCommand, DialogClose::Escape, DialogClose::CloseButton}) {
      if (how == DialogClose::OwnCommand && c.closeButton.empty()) continue;
      if (how == DialogClose::Escape && !c.closesOnEscape) continue;
      static constexpr const char* Ways[] = {"own command", "Esc", "close button"};
      std::string failed;
      if (c.modal) {
        const std::vector<win::Hwnd> before = WorkingWindows({});
        win::ModalScript script;
        bool shown = false;
        script.Drive([&](win::Hwnd h) {
          shown = true;
          failed = Try(h, c, how);
        });
        if (c.dropAnswer) script.Reply(*c.dropAnswer);
        c.open();
        if (!shown) failed = "not opened";
        failed += LeftDisabled(before);
      } else {
        std::vector<win::Hwnd> before = WorkingWindows({});
        c.open();
        const win::Hwnd dialog = c.dialog();
        for (win::Hwnd h : WorkingWindows(dialog)) {
          if (h != dialog && win::GetOwner(h) != dialog) before.push_back(h);
        }
        std::erase(before, dialog);
        failed = Try(dialog, c, how);
        failed += LeftDisabled(before);
      }
      if (c.after) c.after();
      if (!failed.empty()) failures.push_back(c.name + " (" + Ways[static_cast<int>(how)] + "): " + failed);
    }
  }
  return failures;
}

}  // namespace yj::testing
