// A dialog tried as a person tries it: the command that opens it shows it
// taking input; it takes a key in its first edit box and a click there; and
// it closes by its own command, by Esc and by the title bar's close button.
// A table of such commands per window (`DialogCommand`) is run with
// `ExerciseDialogs`, which answers what failed, one line per dialog and way
// of closing (empty when every dialog worked). Header-only; the test target
// links Qt6::Test.
#pragma once

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/qt_bridge.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::testing {

struct DialogCommand {
  std::string name;                    // the command, as the failures name it
  std::function<void()> open;          // runs the command
  bool modal = false;                  // open() runs the dialog's own loop
  std::function<win::Hwnd()> dialog;   // a modeless dialog: its window once open() ran
  std::string closeButton;             // its own closing command's caption ("" none)
  bool closesOnEscape = true;          // false: a dialog without a cancel command
};

enum class DialogClose { OwnCommand, Escape, CloseButton };

namespace dialog_exercise_detail {

inline QLineEdit* FirstEdit(QWidget& dialog) {
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) return edit;
  }
  return nullptr;
}

inline QAbstractButton* ButtonCalled(QWidget& dialog, const std::string& caption) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
    if (b->isVisible() && draw::FromQString(b->text()) == caption) return b;
  }
  return nullptr;
}

inline bool Open(win::Hwnd h) { return win::IsWindow(h) && win::IsWindowVisible(h); }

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
    if (edit->text() != QStringLiteral("7")) failed += "a key is not taken; ";
  }
  switch (how) {
    case DialogClose::OwnCommand:
      if (QAbstractButton* b = ButtonCalled(*w, c.closeButton)) QTest::mouseClick(b, Qt::LeftButton);
      else failed += "no " + c.closeButton + "; ";
      break;
    case DialogClose::Escape:
      QTest::keyClick(edit ? static_cast<QWidget*>(edit) : w.data(), Qt::Key_Escape);
      break;
    case DialogClose::CloseButton:
      w->close();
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
        win::ModalScript script;
        bool shown = false;
        script.Drive([&](win::Hwnd h) {
          shown = true;
          failed = Try(h, c, how);
        });
        c.open();
        if (!shown) failed = "not opened";
      } else {
        c.open();
        failed = Try(c.dialog(), c, how);
      }
      if (!failed.empty()) failures.push_back(c.name + " (" + Ways[static_cast<int>(how)] + "): " + failed);
    }
  }
  return failures;
}

}  // namespace yj::testing
