// Random real input events into a window, as a person sends them: mouse
// presses and releases of every button, double-clicks, the wheel and drags at
// random points of random shown controls (the platform controls and the
// drawn controls of a skinned window); keys (Tab, Shift+Tab, the arrows,
// Home/End, PgUp/PgDn, the menu key, Esc, Enter, Space, F1–F4, Delete,
// Backspace, Ctrl+A/C/V/X/Z) and texts typed or pasted into the focused
// control; blocks of cells, over-long texts and amounts past the bound
// pasted, and Ctrl+C/V/Z on a grid's cell not being edited. Every event goes through Qt (QTest,
// QApplication::sendEvent), so the window's own routing, hit tests and handlers decide what it does.
//
// Every question an event asks is answered through its real window, at
// random: a message box by a click on 是 or 否 (or another of its buttons)
// or by Esc; an input box by a typed text and Enter, or Esc; a pop-up menu by
// a few arrow keys and Enter, or Esc; a file, colour or font dialog by Esc
// (no file a test names is written); a form shown modally gets a few events
// of its own (nested up to two forms deep) and is then closed by Esc or its
// close request. What an event pressed and was asked is kept
// (`InputEvent::words`): the captions of the buttons and menu items it
// pressed and the texts of the questions it asked, so a check can tell a
// command that writes from an event that should write nothing.
//
// Events are steered toward the choosers the window declares
// (uikit/shown_record.h), one in `oneIn` (SteerAtChoosers): a list gets the
// arrow keys, PgUp/PgDn, Home/End, the wheel or a typed first letter (its
// type-ahead); a box a typed text (a year, a month, a wrong one) and perhaps
// Tab or Enter. ChooserEvents counts them, for a test to ask a minimum of.
// A modal window no script answered (one that runs a loop of its own) is
// closed after a while, so no event waits on a person.
//
// The picks come from a SequencePicker: the same seed sends the same events.
// Header-only; the test target links Qt6::Test.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/draw/qt_bridge.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/render_build.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "testing/action_sequence.h"
#include "testing/random_figures.h"
#include "uikit/registry.h"
#include "uikit/shown_record.h"
#include "uikit/skin_control.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_press_control.h"
#include "uikit/skin_window.h"

namespace yj::testing {

// One event as sent: what it was (UTF-8, for the trace) and the words of the
// commands it ran (GBK): captions pressed, menu items chosen, questions asked.
struct InputEvent {
  std::string what;
  std::vector<std::string> words;
  bool openedAModalForm = false;
};

namespace random_input_detail {

inline std::string Utf8(const std::string& gbk) { return text::GbkToUtf8(gbk); }

// A place to send the mouse to: a widget and a rectangle in its coordinates
// (the whole widget, or one drawn control of a skinned window).
struct Spot {
  QPointer<QWidget> widget;
  QRect rect;
  std::string name;  // UTF-8
};

// The shown, enabled widgets of `top` (itself among them) and the drawn
// controls of the skinned windows among them.
inline std::vector<Spot> Spots(QWidget* top) {
  std::vector<Spot> spots;
  if (top == nullptr) return spots;
  std::vector<QWidget*> widgets{top};
  for (QWidget* w : top->findChildren<QWidget*>()) widgets.push_back(w);
  for (QWidget* w : widgets) {
    if (!w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0) continue;
    if (w != top && w->window() != top) continue;  // a window of its own
    const std::string name = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
    spots.push_back({w, w->rect(), name});
    const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(win::HandleOf(w)));
    if (record == nullptr) continue;
    for (const uikit::ControlRecord& c : record->controls) {
      if ((c.visible & 1) == 0 || c.rect.width < 1 || c.rect.height < 1) continue;
      const QRect r(static_cast<int>(c.rect.left), static_cast<int>(c.rect.top), static_cast<int>(c.rect.width),
                    static_cast<int>(c.rect.height));
      spots.push_back({w, r.intersected(w->rect()), "drawn control " + std::to_string(c.id)});
    }
  }
  std::erase_if(spots, [](const Spot& s) { return s.rect.isEmpty(); });
  return spots;
}

// The caption of the drawn press control of `w` at `p`, if any.
inline std::string DrawnCaptionAt(QWidget* w, QPoint p) {
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(win::HandleOf(w)));
  if (record == nullptr) return {};
  for (const uikit::ControlRecord& c : record->controls) {
    if ((c.visible & 1) == 0) continue;
    if (p.x() < c.rect.left || p.y() < c.rect.top || p.x() >= c.rect.left + c.rect.width ||
        p.y() >= c.rect.top + c.rect.height)
      continue;
    if (auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c))) return press->Text();
  }
  return {};
}

// The caption of what a press at `p` of `w` presses: a button (or a button
// the widget is part of), or a drawn press control.
inline std::string CaptionAt(QWidget* w, QPoint p) {
  if (w == nullptr) return {};
  QWidget* under = w->childAt(p);
  for (QWidget* c = under ? under : w; c != nullptr; c = c->parentWidget()) {
    if (auto* button = qobject_cast<QAbstractButton*>(c)) return draw::HeldText(button->text());
    if (c == w) break;
  }
  return DrawnCaptionAt(w, p);
}

// The captions Enter or Space may press in `top`: the focused button (a
// platform one or a drawn one) and the default buttons.
inline std::vector<std::string> KeyCaptions(QWidget* top, QWidget* focus) {
  std::vector<std::string> captions;
  if (auto* button = qobject_cast<QAbstractButton*>(focus)) captions.push_back(draw::HeldText(button->text()));
  for (QPushButton* b : top->findChildren<QPushButton*>())
    if (b->isDefault() || b->autoDefault()) captions.push_back(draw::HeldText(b->text()));
  const int index = uikit::FindWindowIndexByHandle(win::HandleOf(top));
  if (const uikit::WindowRecord* record = uikit::Registry().Window(index); record && record->state) {
    if (const uikit::ControlRecord* c = uikit::ControlAt(index, record->state->focusIndex))
      if (auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(c))) captions.push_back(press->Text());
  }
  return captions;
}

// Texts typed or pasted (as a keyboard and the clipboard give them; UTF-16
// literals, which the source's execution character set does not touch):
// points, tabs and line breaks, over-long texts, characters outside GBK.
inline const std::vector<QString>& Texts() {
  static const std::vector<QString> texts = [] {
    std::vector<QString> t = {
        "1.2",
        "1.5",
        "12.7",
        "-5",
        "0",
        "99999999999",
        "2026.12.31",
        "abc",
        "1e3",
        QString::fromUtf16(u"收款\t100"),
        QString::fromUtf16(u"第一行\n第二行"),
        QString::fromUtf16(u"１２３"),
        QString::fromUtf16(u"😀"),
        QString::fromUtf16(u"한국어"),
        QString::fromUtf16(u"名字😀后"),
        "  10001  ",
        QString::fromUtf16(u"管理费用"),
        QString::fromUtf16(u"销售人员"),
        "\t",
        "\n",
        "1000\t400\n2000\t500",
    };
    t.push_back(QString(300, QChar(0x957F)));  // 长 ×300
    t.push_back(QString(70, QChar('9')));
    return t;
  }();
  return texts;
}

// What the clipboard holds for a paste, beside the typed texts: blocks of
// cells (tabs and line breaks: 1×N, N×1, N×M, a trailing tab or line break,
// more rows or columns than a grid has left, a second cell that lands on a
// hidden or locked column or a head line), texts longer than a cell's field,
// characters outside GBK, points and amounts past the bound.
inline const std::vector<QString>& ClipboardTexts() {
  static const std::vector<QString> texts = [] {
    std::vector<QString> t = {
        "0.00\tX",
        QString::fromUtf16(u"0.00\t借"),
        "100\t200\t300",
        "100\n200\n300",
        "1\t2\n3\t4",
        "1.5\t2.5\t3.5\n4\t5\t6\n7\t8\t9",
        "100\t",
        "100\t\n",
        "50\n",
        "\t\t\tX\n\t\t\tY",
        "999999999999.99",
        "1000000000000",
        "-999999999999.99\t1",
        "0.005",
        "12.345\t1",
        "1.2.3",
        QString::fromUtf16(u"😀\t100"),
        QString::fromUtf16(u"名\t😀"),
        QString::fromUtf16(u"管理费用\t工资\t100\t0"),
    };
    t.push_back(QString(30, QChar(0x5730)));        // 地 ×30: 60 bytes of GBK
    t.push_back("a" + QString(20, QChar(0x5730)));  // 41 bytes: a cut would split a character
    QStringList block;                              // more rows and columns than any grid has left
    for (int r = 0; r < 40; ++r) block.push_back(QStringList(30, "1").join('\t'));
    t.push_back(block.join('\n'));
    return t;
  }();
  return texts;
}

// Where a person reaches a declared chooser: its platform control, or its
// drawn control's box in the window.
struct ChooserSpot {
  QPointer<QWidget> widget;
  QRect rect;
  uikit::SkinListView* drawnList = nullptr;
  bool box = false;
  std::string name;    // GBK
  std::string loaded;  // GBK: what it must name (a box: the part of the record shown)
};

// The sheet of the report viewer named `name` in `window` (the roster's
// 花名册表格), which takes its keys, presses and the wheel; nullptr when
// none is.
inline QWidget* ViewerSheet(win::Hwnd window, const std::string& name) {
  const report::ReportViewer* viewer = report::FindReportViewer(window, name);
  QWidget* shown = viewer ? win::WidgetOf(viewer->Window()) : nullptr;
  return shown ? shown->findChild<QAbstractScrollArea*>() : nullptr;
}

inline std::vector<ChooserSpot> ChooserSpots(QWidget* top) {
  std::vector<ChooserSpot> spots;
  const win::Hwnd window = win::HandleOf(top);
  const uikit::RecordDeclaration* declaration = uikit::ShownRecordOf(window);
  if (declaration == nullptr) return spots;
  const forms::Form* form = forms::FormOfWindow(window);
  const uikit::WindowRecord* record = uikit::Registry().Window(uikit::FindWindowIndexByHandle(window));
  for (const uikit::RecordChooser& chooser : declaration->choosers) {
    ChooserSpot spot;
    spot.box = chooser.box;
    spot.name = chooser.name;
    if (chooser.loaded) spot.loaded = chooser.loaded();
    if (const forms::Control* control = form ? form->Get<forms::Control>(chooser.name) : nullptr) {
      spot.widget = win::WidgetOf(control->Handle());
      if (spot.widget) spot.rect = spot.widget->rect();
    } else if (QWidget* viewer = ViewerSheet(window, chooser.name)) {
      spot.widget = viewer;
      spot.rect = viewer->rect();
    } else if (record != nullptr) {
      for (const uikit::ControlRecord& c : record->controls) {
        auto* drawn = dynamic_cast<uikit::SkinControl*>(uikit::ControlOf(&c));
        if (drawn == nullptr || (c.visible & 1) == 0 || drawn->Name() != chooser.name) continue;
        spot.widget = top;
        spot.drawnList = dynamic_cast<uikit::SkinListView*>(drawn);
        spot.rect = QRect(static_cast<int>(c.rect.left), static_cast<int>(c.rect.top), static_cast<int>(c.rect.width),
                          static_cast<int>(c.rect.height))
                        .intersected(top->rect());
        break;
      }
    }
    if (spot.widget && spot.widget->isVisible() && spot.widget->isEnabled() && !spot.rect.isEmpty())
      spots.push_back(spot);
  }
  return spots;
}

// What is typed into a box that names part of a record: years and months,
// near and far, and texts no year is.
inline const std::vector<QString>& BoxTexts() {
  static const std::vector<QString> texts = {"2030", "2025", "2027", "1999", "12", "1", "0", "abc", "2026.12", ""};
  return texts;
}

// The forms of a key (a year, a month, a number) that the number rule reads
// otherwise than a person means or refuses: a trailing point, ".0",
// full-width digits, outer blanks, leading zeros, a sign, an exponent, a
// lone point. A box typed so and then loaded or saved shows whether every
// route reads it through the one rule (a set, a year and a month have one
// record, whatever form of the key was typed).
inline std::vector<QString> KeyForms(const QString& key) {
  const QString k = key.trimmed().isEmpty() ? QStringLiteral("2026") : key.trimmed();
  QString fullWidth;
  for (QChar c : k) fullWidth += c.isDigit() ? QChar(0xFF10 + c.digitValue()) : c;
  return {k + ".", k + ".0", fullWidth, " " + k, k + " ", " " + k + " ", "0" + k, "+" + k, "1e3", "12.", ".0"};
}

// Whether `w` is an edit box of a form whose declared field is a year, a
// month, a day or a whole number: a box a record may be keyed by.
inline bool IsKeyNumberBox(QWidget* top, QWidget* w) {
  auto* line = qobject_cast<QLineEdit*>(w);
  const forms::Form* form = top ? forms::FormOfWindow(win::HandleOf(top)) : nullptr;
  if (line == nullptr || form == nullptr || line->objectName().isEmpty()) return false;
  const forms::Edit* edit = form->Get<forms::Edit>(draw::HeldText(line->objectName()));
  const std::optional<text::FieldKind> kind = edit ? forms::FieldOf(*edit) : std::nullopt;
  if (!kind) return false;
  switch (kind->id) {
    case text::FieldKindId::Year:
    case text::FieldKindId::Month:
    case text::FieldKindId::Day:
    case text::FieldKindId::WholeNumber: return true;
    default: return false;
  }
}

}  // namespace random_input_detail

class RandomInput {
 public:
  explicit RandomInput(SequencePicker& pick) : m_pick(pick) {}

  // One event in `oneIn` goes to a chooser the window declares (0: none).
  void SteerAtChoosers(int oneIn) { m_steer = oneIn; }
  // The events sent to a chooser so far.
  int ChooserEvents() const { return m_chooserEvents; }
  // Key boxes (the box choosers and the year, month, day and number boxes)
  // are typed, one time in two, in a form of their key the number rule reads
  // otherwise or refuses (KeyForms), picked by a generator of its own seeded
  // with `seed`, so the events of a seed without them stay as they were.
  void TypeKeyForms(std::uint32_t seed) { m_forms.emplace(seed ^ 0x6b657973u); }
  // One event in `oneIn` makes a figure wider than its cell (FigureEvents,
  // its picks from a generator of its own seeded with `seed`), and every
  // window a question shows is drawn before it is answered (a preview's
  // figures are laid as it shows them).
  void WidenFigures(std::uint32_t seed, int oneIn) {
    m_figures.emplace(seed, &m_typedCells);
    m_figureEvery = oneIn;
  }

  // The texts these events typed or pasted into cells of text columns.
  TypedCellTexts& TypedIntoTextCells() { return m_typedCells; }

  // One event into the top-level window `window`; questions it asks are
  // answered at random through their windows. `depth` counts the modal
  // forms the event is sent inside.
  InputEvent Send(win::Hwnd window, int depth = 0) {
    return Run(window, depth, [this](QWidget* top, InputEvent& event) { return SendTo(top, event); });
  }

  // The close request of the top-level window `window`, as its frame's close
  // button sends it (the window may ask about its typed work, or refuse);
  // questions answered at random as Send answers them.
  InputEvent Close(win::Hwnd window) {
    return Run(window, 0, [](QWidget* top, InputEvent&) {
      top->close();
      return std::string("the close request (the frame's close button)");
    });
  }

  // Runs `act(top, event)` (what it did, for the trace) on `window`, its
  // questions answered at random through their windows.
  template <class Act>
  InputEvent Run(win::Hwnd window, int depth, Act act) {
    InputEvent event;
    QWidget* top = win::WidgetOf(window);
    if (top == nullptr) {
      event.what = "no window";
      return event;
    }
    win::ModalScript script;
    for (int i = 0; i < 12; ++i)
      script.Drive([this, &script, &event, depth](win::Hwnd shown) { Answer(script, shown, event, depth); });
    QTimer watchdog;
    if (depth == 0) {
      watchdog.setInterval(20);
      QObject::connect(&watchdog, &QTimer::timeout, [this, &event] { CloseUnansweredModal(event); });
      watchdog.start();
    }
    event.what = act(top, event);
    win::PumpMessages();
    win::AdvanceClock(m_pick.OneIn(4) ? 1000 : 50);
    win::PumpMessages();
    m_typedCells.Settle();
    for (const win::AskedQuestion& asked : script.Asked())
      if (!asked.shown && !asked.question.text.empty()) event.words.push_back(asked.question.text);
    return event;
  }

 private:
  using Spot = random_input_detail::Spot;

  std::string SendTo(QWidget* top, InputEvent& event) {
    if (QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
    if (m_figures && m_figures->Due(m_figureEvery))
      return m_figures->Send(top, event.words, [top](QWidget* f) { return random_input_detail::KeyCaptions(top, f); });
    if (m_steer > 0 && m_pick.OneIn(m_steer)) {
      const std::vector<random_input_detail::ChooserSpot> choosers = random_input_detail::ChooserSpots(top);
      if (!choosers.empty()) {
        ++m_chooserEvents;
        return AtChooser(top, choosers[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(choosers.size())))]);
      }
    }
    const int kind = m_pick.Pick(100);
    if (kind < 55) return Mouse(top, kind, event);
    if (kind < 80) return Key(top, event);
    if (kind < 92) return Type(top, event);
    if (kind < 96) return Paste(top, event);
    return GridClipboard(top, event);
  }

  Spot PickSpot(QWidget* top) {
    const std::vector<Spot> spots = random_input_detail::Spots(top);
    if (spots.empty()) return {top, top->rect(), "window"};
    return spots[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(spots.size())))];
  }

  QPoint PickPoint(const QRect& r) {
    return {r.left() + m_pick.Pick(std::max(1, r.width())), r.top() + m_pick.Pick(std::max(1, r.height()))};
  }

  static std::string Where(const Spot& s, QPoint p) {
    return s.name + " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
  }

  std::string Mouse(QWidget* top, int kind, InputEvent& event) {
    const Spot spot = PickSpot(top);
    QWidget* w = spot.widget;
    if (w == nullptr) return "no control";
    const QPoint p = PickPoint(spot.rect);
    const std::string where = Where(spot, p);
    QTest::mouseMove(w, p);
    if (kind < 22) {
      event.words.push_back(random_input_detail::CaptionAt(w, p));
      QTest::mouseClick(w, Qt::LeftButton, {}, p);
      return "left click at " + where;
    }
    if (kind < 30) {
      QTest::mouseClick(w, Qt::RightButton, {}, p);
      return "right click at " + where;
    }
    if (kind < 33) {
      QTest::mouseClick(w, Qt::MiddleButton, {}, p);
      return "middle click at " + where;
    }
    if (kind < 40) {
      event.words.push_back(random_input_detail::CaptionAt(w, p));
      QTest::mouseDClick(w, Qt::LeftButton, {}, p);
      return "double-click at " + where;
    }
    if (kind < 47) {
      const int delta = m_pick.OneIn(2) ? 120 : -120;
      QWheelEvent wheel(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &wheel);
      return std::string("wheel ") + (delta > 0 ? "up" : "down") + " at " + where;
    }
    // A drag: pressed at one point, moved, released at another of the same
    // control (a press and a release that need not meet).
    const Qt::MouseButton button = m_pick.OneIn(4) ? Qt::RightButton : Qt::LeftButton;
    const QPoint to = PickPoint(spot.rect);
    if (button == Qt::LeftButton) event.words.push_back(random_input_detail::CaptionAt(w, p));
    QTest::mousePress(w, button, {}, p);
    QTest::mouseMove(w, (p + to) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, button, {}, to);
    return std::string(button == Qt::LeftButton ? "left" : "right") + " drag from " + where + " to (" +
           std::to_string(to.x()) + "," + std::to_string(to.y()) + ")";
  }

  static QWidget* Focus(QWidget* top) {
    QWidget* f = QApplication::focusWidget();
    if (f == nullptr || f->window() != top) f = top->focusWidget();
    return f != nullptr && f->isVisible() ? f : top;
  }

  std::string Key(QWidget* top, InputEvent& event) {
    struct KeyPress {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    static const std::vector<KeyPress> keys = {
        {Qt::Key_Tab, {}, "Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
        {Qt::Key_Up, {}, "Up"},
        {Qt::Key_Down, {}, "Down"},
        {Qt::Key_Left, {}, "Left"},
        {Qt::Key_Right, {}, "Right"},
        {Qt::Key_Home, {}, "Home"},
        {Qt::Key_End, {}, "End"},
        {Qt::Key_PageUp, {}, "PgUp"},
        {Qt::Key_PageDown, {}, "PgDn"},
        {Qt::Key_Menu, {}, "Menu"},
        {Qt::Key_Escape, {}, "Esc"},
        {Qt::Key_Return, {}, "Enter"},
        {Qt::Key_Space, {}, "Space"},
        {Qt::Key_F1, {}, "F1"},
        {Qt::Key_F2, {}, "F2"},
        {Qt::Key_F3, {}, "F3"},
        {Qt::Key_F4, {}, "F4"},
        {Qt::Key_Delete, {}, "Delete"},
        {Qt::Key_Backspace, {}, "Backspace"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    };
    const KeyPress& k = m_pick.Of(keys);
    QWidget* focus = Focus(top);
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Space)
      for (std::string& c : random_input_detail::KeyCaptions(top, focus)) event.words.push_back(std::move(c));
    QTest::keyClick(focus, k.key, k.modifiers);
    return std::string("key ") + k.name + " to " + focus->metaObject()->className();
  }

  // A text typed key by key into whatever has the focus as each key comes
  // (a tab or a line break may move it): Tab and Enter as their keys, other
  // characters as keys that carry them.
  // A line break is Enter: the captions it may press are kept in `words`.
  static void TypeText(QWidget* top, const QString& t, std::vector<std::string>* words = nullptr) {
    for (qsizetype i = 0; i < t.size(); ++i) {
      QWidget* focus = Focus(top);
      const QChar c = t.at(i);
      if (c == '\t') {
        QTest::keyClick(focus, Qt::Key_Tab);
      } else if (c == '\n') {
        if (words != nullptr)
          for (std::string& caption : random_input_detail::KeyCaptions(top, focus))
            words->push_back(std::move(caption));
        QTest::keyClick(focus, Qt::Key_Return);
      } else if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
        QTest::keyClick(focus, c.toLatin1());
      } else {
        const QString one = c.isHighSurrogate() && i + 1 < t.size() ? t.mid(i++, 2) : QString(c);
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, one, {});
        QTest::sendKeyEvent(QTest::Release, Focus(top), Qt::Key_unknown, one, {});
      }
    }
  }

  std::string Type(QWidget* top, InputEvent& event) {
    QString t = m_pick.Of(random_input_detail::Texts());
    QWidget* focus = Focus(top);
    if (m_forms && random_input_detail::IsKeyNumberBox(top, focus) && m_forms->OneIn(2)) {
      // A key box: its key in another form, over what it holds.
      auto* line = static_cast<QLineEdit*>(focus);
      t = m_forms->Of(random_input_detail::KeyForms(line->text()));
      line->selectAll();
    }
    const TypedCellTexts::Aim aim = TypedCellTexts::Before(focus, t);
    TypeText(top, t, &event.words);
    m_typedCells.After(aim);
    return "typed \"" + t.left(24).toStdString() + (t.size() > 24 ? "…" : "") + "\" into " +
           focus->metaObject()->className();
  }

  // A clipboard text: one typed text or one of the clipboard's own.
  const QString& ClipboardText() {
    return m_pick.OneIn(2) ? m_pick.Of(random_input_detail::Texts()) : m_pick.Of(random_input_detail::ClipboardTexts());
  }

  // Ctrl+V (with a clipboard text), Ctrl+C or Ctrl+Z on a cell not being
  // edited: a click on a random point of a shown grid (an edit in hand ends
  // by Esc), then the keys to the grid itself.
  std::string GridClipboard(QWidget* top, InputEvent& event) {
    std::vector<QAbstractScrollArea*> grids;
    for (QAbstractScrollArea* g : top->findChildren<QAbstractScrollArea*>())
      if (g->isVisible() && g->isEnabled() && g->window() == top && g->viewport()->width() > 0 &&
          g->viewport()->height() > 0)
        grids.push_back(g);
    if (grids.empty()) return Paste(top, event);
    QPointer<QAbstractScrollArea> grid = m_pick.Of(grids);
    QWidget* viewport = grid->viewport();
    const QPoint p = PickPoint(viewport->rect());
    QTest::mouseMove(viewport, p);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
    win::PumpMessages();
    if (QWidget* f = QApplication::focusWidget(); !grid.isNull() && f && f != grid && grid->isAncestorOf(f))
      QTest::keyClick(f, Qt::Key_Escape);
    if (grid.isNull() || !grid->isVisible()) return "a click on a grid closed it";
    const int key = m_pick.Pick(4);
    std::string what = "Ctrl+V";
    if (key < 2) {
      const QString& t = ClipboardText();
      QApplication::clipboard()->setText(t);
      what += " of \"" + t.left(24).toStdString() + (t.size() > 24 ? "…" : "") + "\"";
      const TypedCellTexts::Aim aim = TypedCellTexts::Before(grid, t);
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      m_typedCells.After(aim);
    } else {
      what = key == 2 ? "Ctrl+C" : "Ctrl+Z";
      QTest::keyClick(grid, key == 2 ? Qt::Key_C : Qt::Key_Z, Qt::ControlModifier);
    }
    return what + " on the cell at (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") of " +
           (grid->objectName().isEmpty() ? std::string("a grid") : grid->objectName().toStdString());
  }

  std::string Paste(QWidget* top, InputEvent& event) {
    const QString& t = ClipboardText();
    QApplication::clipboard()->setText(t);
    QWidget* focus = Focus(top);
    if (qobject_cast<QAbstractButton*>(focus))
      event.words.push_back(draw::HeldText(static_cast<QAbstractButton*>(focus)->text()));
    const TypedCellTexts::Aim aim = TypedCellTexts::Before(focus, t);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    m_typedCells.After(aim);
    return "pasted \"" + t.left(24).toStdString() + (t.size() > 24 ? "…" : "") + "\" into " +
           focus->metaObject()->className();
  }

  // ---- the choosers ------------------------------------------------------------

  // One move of a declared chooser as a person makes it: the focus put on it
  // (a drawn list by a click on the row it highlights, which chooses nothing
  // new), then a key that moves a list, the wheel, its type-ahead, or a text
  // typed into a box.
  std::string AtChooser(QWidget* top, const random_input_detail::ChooserSpot& spot) {
    QWidget* w = spot.widget;
    const std::string on = " on chooser " + random_input_detail::Utf8(spot.name);
    if (spot.drawnList != nullptr) {
      const int row = spot.drawnList->SelectedRow();
      if (const std::optional<uikit::RectF> r = row > 0 ? spot.drawnList->RowRect(row) : std::nullopt) {
        const QPoint centre(static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2));
        if (spot.rect.contains(centre)) QTest::mouseClick(w, Qt::LeftButton, {}, centre);
      }
    } else if (w == top && spot.box) {
      // A box the skin draws takes the keys after a press on it.
      w->activateWindow();
      QTest::mouseClick(w, Qt::LeftButton, {}, spot.rect.center());
    } else {
      w->activateWindow();
      w->setFocus(Qt::OtherFocusReason);
    }
    QWidget* keys = spot.drawnList != nullptr || w == top ? Focus(top) : w;
    if (spot.box) {
      QString t = m_pick.Of(random_input_detail::BoxTexts());
      if (m_forms && m_forms->OneIn(2))
        t = m_forms->Of(random_input_detail::KeyForms(QString::fromStdString(text::GbkToUtf8(spot.loaded))));
      if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
      QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
      TypeText(top, t);
      const int leave = m_pick.Pick(3);
      if (leave == 1) QTest::keyClick(Focus(top), Qt::Key_Tab);
      if (leave == 2) QTest::keyClick(Focus(top), Qt::Key_Return);
      return "typed \"" + t.toStdString() + "\"" + (leave == 1 ? " and Tab" : leave == 2 ? " and Enter" : "") + on;
    }
    struct Move {
      Qt::Key key;
      const char* name;
    };
    static const std::vector<Move> moves = {
        {Qt::Key_Down, "Down"},   {Qt::Key_Up, "Up"},     {Qt::Key_PageDown, "PgDn"},
        {Qt::Key_PageUp, "PgUp"}, {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"},
    };
    const int kind = m_pick.Pick(10);
    if (kind < 6) {
      const Move& m = m_pick.Of(moves);
      QTest::keyClick(keys, m.key);
      return std::string("key ") + m.name + on;
    }
    if (kind < 8) {
      const QPoint p = PickPoint(spot.rect);
      const int delta = m_pick.OneIn(2) ? 120 : -120;
      QWheelEvent wheel(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(w, &wheel);
      return std::string("wheel ") + (delta > 0 ? "up" : "down") + on;
    }
    // Type-ahead: the first character of an item, as a person types it.
    static const std::vector<QString> firsts = {
        "1", "2", "5", "a", "z", QString::fromUtf16(u"管"), QString::fromUtf16(u"销")};
    const QString& first = m_pick.Of(firsts);
    TypeText(top, first);
    return "type-ahead \"" + first.toStdString() + "\"" + on;
  }

  // A modal window that no script entry answered after a while (one that runs
  // a loop of its own): Esc, then closed as its frame's close button closes it.
  void CloseUnansweredModal(InputEvent& event) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || m_answering.contains(modal)) {
      m_unanswered.clear();
      return;
    }
    QElapsedTimer& seen = m_unanswered[modal];
    if (!seen.isValid()) seen.start();
    if (seen.elapsed() < 500) return;
    m_unanswered.erase(modal);
    event.words.push_back("答：关闭 " + draw::HeldText(modal->windowTitle()));
    QPointer<QWidget> guard(modal);
    QTest::keyClick(Focus(modal), Qt::Key_Escape);
    if (guard && guard->isVisible()) guard->close();
  }

  // ---- the questions -----------------------------------------------------------

  void Answer(win::ModalScript& script, win::Hwnd shown, InputEvent& event, int depth) {
    QWidget* w = win::WidgetOf(shown);
    if (w == nullptr) return;
    m_answering.insert(w);
    if (m_figures) (void)w->grab();
    AnswerShown(script, shown, w, event, depth);
    m_answering.erase(w);
  }

  void AnswerShown(win::ModalScript& script, win::Hwnd shown, QWidget* w, InputEvent& event, int depth) {
    QApplication::setActiveWindow(w);
    // The question of this window: the last one shown.
    win::QuestionKind kind = win::QuestionKind::ModalForm;
    for (auto asked = script.Asked().rbegin(); asked != script.Asked().rend(); ++asked) {
      if (!asked->shown) continue;
      kind = asked->question.kind;
      if (!asked->question.text.empty()) event.words.push_back(asked->question.text);
      break;
    }
    if (kind == win::QuestionKind::ModalForm && qobject_cast<QMessageBox*>(w)) kind = win::QuestionKind::MessageBox;
    switch (kind) {
      case win::QuestionKind::MessageBox:
      case win::QuestionKind::SkinMessageBox: AnswerBox(w, event); break;
      case win::QuestionKind::InputBox: AnswerInput(w); break;
      case win::QuestionKind::PopupMenu: AnswerMenu(w, event); break;
      case win::QuestionKind::ModalForm:
        if (!IsProgramWindow(shown)) {
          // A dialog of Qt's own (the print dialog): Esc, never a print.
          QTest::keyClick(Focus(w), Qt::Key_Escape);
          if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
          return;
        }
        DriveForm(shown, event, depth);
        event.openedAModalForm = true;
        break;
      default: QTest::keyClick(w, Qt::Key_Escape); break;  // a file, folder, colour or font dialog
    }
    win::PumpMessages();
    // A window still shown after its answer is closed as its frame's close
    // button closes it; one that stays is left to the loop, which ends it.
    if (win::IsWindow(shown) && win::IsWindowVisible(shown) && win::WidgetOf(shown) != nullptr)
      win::WidgetOf(shown)->close();
  }

  // A window the program builds: a form, or a skinned window.
  static bool IsProgramWindow(win::Hwnd shown) {
    return forms::FormOfWindow(shown) != nullptr || uikit::FindWindowIndexByHandle(shown) > 0;
  }

  // 是, 否 or Esc, as drawn on the box; another of its buttons when it has
  // neither.
  void AnswerBox(QWidget* box, InputEvent& event) {
    std::vector<std::pair<std::string, std::function<void()>>> buttons;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled())
        buttons.push_back({draw::HeldText(b->text()), [b] { QTest::mouseClick(b, Qt::LeftButton); }});
    const int index = uikit::FindWindowIndexByHandle(win::HandleOf(box));
    if (const uikit::WindowRecord* record = uikit::Registry().Window(index)) {
      for (const uikit::ControlRecord& c : record->controls) {
        auto* press = dynamic_cast<uikit::SkinPressControl*>(uikit::ControlOf(&c));
        if (press == nullptr || (c.visible & 1) == 0 || press->Disabled() != 0) continue;
        const QPoint centre(static_cast<int>(c.rect.left + c.rect.width / 2),
                            static_cast<int>(c.rect.top + c.rect.height / 2));
        buttons.push_back({press->Text(), [box, centre] {
                             QTest::mouseMove(box, centre);
                             QTest::mousePress(box, Qt::LeftButton, {}, centre);
                             QTest::mouseRelease(box, Qt::LeftButton, {}, centre);
                           }});
      }
    }
    const int choice = m_pick.Pick(3);  // 是, 否, Esc
    const char* wanted = choice == 0 ? "是" : choice == 1 ? "否" : "";
    for (auto& [caption, press] : buttons) {
      if (*wanted != '\0' && caption.find(wanted) == 0) {
        event.words.push_back("答：" + caption);
        press();
        return;
      }
    }
    if (choice < 2 && !buttons.empty()) {
      auto& [caption, press] = buttons[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(buttons.size())))];
      event.words.push_back("答：" + caption);
      press();
      return;
    }
    event.words.push_back("答：Esc");
    QTest::keyClick(Focus(box), Qt::Key_Escape);
  }

  void AnswerInput(QWidget* dialog) {
    QLineEdit* edit = dialog->findChild<QLineEdit*>();
    if (edit != nullptr && m_pick.OneIn(2)) {
      edit->selectAll();
      TypeText(dialog, m_pick.Of(random_input_detail::Texts()));
      QTest::keyClick(edit, Qt::Key_Return);
      return;
    }
    QTest::keyClick(edit ? static_cast<QWidget*>(edit) : dialog, Qt::Key_Escape);
  }

  void AnswerMenu(QWidget* menu, InputEvent& event) {
    if (m_pick.OneIn(3)) {
      QTest::keyClick(menu, Qt::Key_Escape);
      return;
    }
    const int downs = 1 + m_pick.Pick(6);
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    if (auto* m = qobject_cast<QMenu*>(menu); m && m->activeAction())
      event.words.push_back(draw::HeldText(m->activeAction()->text()));
    QTest::keyClick(menu, Qt::Key_Return);
  }

  // A form shown modally: a few events of its own (what they pressed and
  // asked counts as the event's own), then closed.
  void DriveForm(win::Hwnd shown, InputEvent& event, int depth) {
    const int events = depth >= 2 ? 0 : m_pick.Pick(8);
    for (int i = 0; i < events && win::IsWindow(shown) && win::IsWindowVisible(shown); ++i) {
      InputEvent inner = Send(shown, depth + 1);
      event.what += " | in " + random_input_detail::Utf8(win::GetWindowText(shown)) + ": " + inner.what;
      for (std::string& word : inner.words) event.words.push_back(std::move(word));
    }
    if (!win::IsWindow(shown) || win::WidgetOf(shown) == nullptr) return;
    QWidget* w = win::WidgetOf(shown);
    if (m_pick.OneIn(2)) {
      QTest::keyClick(Focus(w), Qt::Key_Escape);
      win::PumpMessages();
    }
    if (win::IsWindow(shown) && win::WidgetOf(shown) != nullptr) win::WidgetOf(shown)->close();
  }

  SequencePicker& m_pick;
  std::optional<SequencePicker> m_forms;  // the key forms' own picks (TypeKeyForms)
  TypedCellTexts m_typedCells;            // what the events typed into text cells
  std::optional<FigureEvents> m_figures;  // WidenFigures
  int m_figureEvery = 0;
  int m_steer = 0;
  int m_chooserEvents = 0;
  std::set<QWidget*> m_answering;                  // modal windows a script entry answers now
  std::map<QWidget*, QElapsedTimer> m_unanswered;  // modal windows shown with no answer yet
};

// A catalogue window built as the tests open it: what its building asks is
// answered as closed, and `before` holds the top-level windows that stood
// before it.
inline win::Renderable OpenCatalogueWindow(const std::string& name, std::vector<win::Hwnd>& before) {
  before = win::GetTopLevelWindows();
  win::ModalScript quiet;
  win::Renderable scene = win::BuildRenderable(name);
  win::PumpMessages();
  return scene;
}

// Closes `scene` and every top-level window opened since it was built.
inline void CloseCatalogueWindow(win::Renderable& scene, const std::vector<win::Hwnd>& before) {
  win::ModalScript quiet;
  for (win::Hwnd h : win::GetTopLevelWindows())
    if (h != scene.window && std::find(before.begin(), before.end(), h) == before.end()) win::DestroyWindow(h);
  if (win::IsWindow(scene.window)) win::DestroyWindow(scene.window);
  win::PumpMessages();
  scene = {};
  win::PumpMessages();
}

// Calls `visit(path, extension)` for every table file (.edb, .edt, the
// extension given in lower case) under `folder`, however deep.
template <class Visit>
void ForEachTableFile(const std::filesystem::path& folder, Visit visit) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".edb" || ext == ".edt") visit(it->path(), ext);
  }
}

}  // namespace yj::testing
