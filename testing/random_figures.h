// Figures wider than their cells, as a person makes them, for the random
// input events (testing/random_input.h, RandomInput::WidenFigures): a column
// of a grid narrowed by a drag of its border in the head row (where the grid
// lets its columns be sized), a long figure typed into a cell of a grid or a
// card (a click on it, the figure key by key, then Enter or Tab) or into the
// focused box, or pasted on a cell not being edited. The window is then
// drawn, so every figure it lays goes past the drawn-figure watch
// (draw::WatchDrawnCellTexts) as the screen shows it.
//
// The picks come from a generator of its own, so the other events of a seed
// stay as they were without these.
//
// What the events type or paste into a cell of a grid column that declares
// text is noted as the cell holds it when it is drawn cut and after the
// event (TypedCellTexts), typed into a line box or a drop-down's box beside
// what the box holds: the user's text
// there is text, cut where the cell is narrow (its editor shows it whole), so
// the drawn-figure check passes over it; a figure the program wrote into such
// a cell is not among these and is held to the figure rule.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/grid_controls/grid_view.h"
#include "platform/win/message_loop.h"
#include "testing/action_sequence.h"

namespace yj::testing {

// Figures longer than most cells: amounts with and without thousands
// separators, a negative one, a ratio of many decimals, a figure of 73
// characters.
inline const std::vector<QString>& LongFigures() {
  static const std::vector<QString> figures = {
      "1234567890.12",    "-987654321.98",    "999999999999.99", "1,234,567,890.12",
      "0.00599999999999", "3.14159265358979", "12345678.5",      QString(70, QChar('9')) + ".99",
  };
  return figures;
}

// The texts the events typed or pasted into cells whose column declares
// text, each as its cell holds it after the event (a field may keep only the
// first bytes, a block of cells gives each cell its own): only a cell the event
// changed, that its grid draws as a text (grid::CellTextToDraw: not a figure
// column, no figure the program marked) and that holds the beginning of
// what was sent for it is noted.
class TypedCellTexts {
 public:
  // The cells a text `sent` into `w` (a grid, the editor of a cell, or any
  // widget inside a grid) may write, as they stand before it: from the
  // grid's cursor cell, as many rows and columns as the text's lines and
  // tabs make. No grid: nothing.
  struct Aim {
    QPointer<grid::GridView> grid;
    int row = -1, col = -1, rows = 0, cols = 0;
    std::vector<QString> sent;        // what was sent for each cell, row by row
    std::vector<std::string> before;  // what each cell held
  };
  static Aim Before(QWidget* w, const QString& sent) {
    Aim aim;
    grid::GridView* g = nullptr;
    for (QWidget* p = w; p != nullptr && g == nullptr; p = p->parentWidget()) g = dynamic_cast<grid::GridView*>(p);
    if (g == nullptr) return aim;
    aim.grid = g;
    aim.row = g->Model().CursorRow();
    aim.col = g->Model().CursorColumn();
    std::vector<QStringList> cells;
    for (const QString& line : sent.split(QLatin1Char('\n')).mid(0, 64)) {
      cells.push_back(line.split(QLatin1Char('\t')).mid(0, 64));
      aim.cols = std::max(aim.cols, static_cast<int>(cells.back().size()));
    }
    aim.rows = static_cast<int>(cells.size());
    // Into a cell's open editor the text goes where its cursor stands,
    // beside what the editor holds (the box of an editable drop-down too).
    if (QLineEdit* line = EditorLine(w); line != nullptr && !cells.empty()) {
      QString held = line->text();
      int at = line->cursorPosition();
      if (line->hasSelectedText()) {
        at = line->selectionStart();
        held.remove(at, line->selectedText().size());
      }
      cells.front().front() = held.insert(at, cells.front().front());
    }
    for (int r = 0; r < aim.rows; ++r)
      for (int c = 0; c < aim.cols; ++c) {
        aim.sent.push_back(c < cells[std::size_t(r)].size() ? cells[std::size_t(r)][c].trimmed() : QString());
        aim.before.push_back(CellOf(*g, aim.row + r, aim.col + c));
      }
    return aim;
  }

  // After the event, and again after the events that follow (a text left in
  // an open editor lands when the edit ends): the cells of the last aims
  // that changed since and hold a text drawn as a text, made of what was
  // sent.
  void After(const Aim& aim) {
    if (aim.grid.isNull()) return;
    m_aims.push_back(aim);
    if (m_aims.size() > 8) m_aims.erase(m_aims.begin());
    Settle();
  }
  void Settle() {
    std::erase_if(m_aims, [](const Aim& a) { return a.grid.isNull(); });
    for (const Aim& aim : m_aims) {
      grid::GridModel& m = aim.grid->Model();
      for (int r = 0; r < aim.rows; ++r)
        for (int c = 0; c < aim.cols; ++c) {
          const int row = aim.row + r, col = aim.col + c;
          const std::size_t at = std::size_t(r * aim.cols + c);
          if (!m.IsCell(row, col) || CellOf(*aim.grid, row, col) == aim.before[at]) continue;
          const grid::ShownCellText shown = grid::CellTextToDraw(m, row, col);
          const QString held = shown.text.trimmed();
          if (!shown.figure && !held.isEmpty() && aim.sent[at].startsWith(held)) m_texts.insert(held);
        }
    }
  }

  // The line a text sent to `w` goes into: `w` itself, or the box of an
  // editable drop-down (a drop-down column's cell editor); none else.
  static QLineEdit* EditorLine(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->isEditable()) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
  }

  // Whether `given` (a text laid to be drawn) is one the events typed so.
  bool Holds(const QString& given) const { return m_texts.count(given.trimmed()) > 0; }

 private:
  static std::string CellOf(grid::GridView& g, int row, int col) {
    return g.Model().IsCell(row, col) ? g.Model().CellText(row, col) : std::string();
  }

  std::vector<Aim> m_aims;
  std::set<QString> m_texts;
};

class FigureEvents {
 public:
  // What is typed or pasted into a text cell is noted in `typed` when given.
  explicit FigureEvents(std::uint32_t seed, TypedCellTexts* typed = nullptr)
      : m_pick(seed ^ 0x66696775u), m_typed(typed) {}

  // Whether this event is one of these (one in `oneIn`).
  bool Due(int oneIn) { return m_pick.OneIn(oneIn); }

  // One event into `top`; the captions Enter may press go to `words`
  // (`keyCaptions(focus)` names them). What it did, for the trace.
  template <class KeyCaptions>
  std::string Send(QWidget* top, std::vector<std::string>& words, KeyCaptions keyCaptions) {
    const int kind = m_pick.Pick(8);
    std::string what;
    if (kind < 3) what = Narrow(top);
    if (what.empty() && kind < 7) what = TypeIntoCell(top, words, keyCaptions, kind == 6);
    if (what.empty()) what = TypeIntoFocus(top, words, keyCaptions);
    win::PumpMessages();
    if (top != nullptr && top->isVisible()) (void)top->grab();  // drawn as the screen shows it
    return what;
  }

 private:
  static std::string Short(const QString& t) { return t.left(24).toStdString() + (t.size() > 24 ? "…" : ""); }

  static QWidget* Focus(QWidget* top) {
    QWidget* f = QApplication::focusWidget();
    if (f == nullptr || f->window() != top) f = top->focusWidget();
    return f != nullptr && f->isVisible() ? f : top;
  }

  // The shown scroll areas of `top` (grids, cards, sheets).
  static std::vector<QAbstractScrollArea*> Areas(QWidget* top) {
    std::vector<QAbstractScrollArea*> areas;
    for (QAbstractScrollArea* a : top->findChildren<QAbstractScrollArea*>())
      if (a->isVisible() && a->isEnabled() && a->window() == top && a->viewport()->width() > 0 &&
          a->viewport()->height() > 0)
        areas.push_back(a);
    return areas;
  }

  QPoint PickPoint(const QRect& r) {
    return {r.left() + m_pick.Pick(std::max(1, r.width())), r.top() + m_pick.Pick(std::max(1, r.height()))};
  }

  // A drag of the right border of a column in the head row, to the left:
  // the column narrowed to a few pixels or to most of its width.
  std::string Narrow(QWidget* top) {
    std::vector<grid::GridView*> grids;
    for (QAbstractScrollArea* a : Areas(top))
      if (auto* g = dynamic_cast<grid::GridView*>(a);
          g && g->Model().FixedRows() > 0 && g->Model().Look().allowColumnResize && g->Model().Columns() > 0)
        grids.push_back(g);
    if (grids.empty()) return {};
    grid::GridView* g = grids[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(grids.size())))];
    std::vector<int> shown;
    for (int c = 0; c < g->Model().Columns(); ++c) {
      const QRect box = g->CellBox(0, c);
      if (g->Model().ColumnWidth(c) > 4 && box.right() > 0 && box.right() < g->viewport()->width()) shown.push_back(c);
    }
    if (shown.empty()) return {};
    const int column = shown[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(shown.size())))];
    const QRect box = g->CellBox(0, column);
    const QPoint from(box.right() + 1, box.center().y());
    const QPoint to(box.left() + 2 + m_pick.Pick(std::max(1, box.width() - 4)), from.y());
    QWidget* viewport = g->viewport();
    QTest::mouseMove(viewport, from);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    return "column " + std::to_string(column) + " of " +
           (g->objectName().isEmpty() ? std::string("a grid") : g->objectName().toStdString()) + " narrowed from " +
           std::to_string(box.width()) + " to " + std::to_string(to.x() - box.left()) + " pixels";
  }

  // A long figure into a cell: typed after a click on it, then Enter or
  // Tab; or pasted on it not being edited.
  template <class KeyCaptions>
  std::string TypeIntoCell(QWidget* top, std::vector<std::string>& words, KeyCaptions keyCaptions, bool paste) {
    const std::vector<QAbstractScrollArea*> areas = Areas(top);
    if (areas.empty()) return {};
    QPointer<QAbstractScrollArea> area = areas[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(areas.size())))];
    const QPoint p = PickPoint(area->viewport()->rect());
    const QString& figure =
        LongFigures()[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(LongFigures().size())))];
    const std::string on = " on the cell at (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") of " +
                           (area->objectName().isEmpty() ? std::string("a grid") : area->objectName().toStdString());
    QTest::mouseMove(area->viewport(), p);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, p);
    win::PumpMessages();
    if (area.isNull() || !area->isVisible()) return "a click on a grid closed it";
    if (paste) {
      if (QWidget* f = QApplication::focusWidget(); f && f != area && area->isAncestorOf(f))
        QTest::keyClick(f, Qt::Key_Escape);
      QApplication::clipboard()->setText(figure);
      const TypedCellTexts::Aim aim = TypedCellTexts::Before(area, figure);
      QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
      Noted(aim);
      return "Ctrl+V of \"" + Short(figure) + "\"" + on;
    }
    const TypedCellTexts::Aim aim = TypedCellTexts::Before(Focus(top), figure);
    TypeFigure(top, figure);
    const bool enter = m_pick.OneIn(2);
    QWidget* focus = Focus(top);
    if (enter)
      for (std::string& c : keyCaptions(focus)) words.push_back(std::move(c));
    QTest::keyClick(focus, enter ? Qt::Key_Return : Qt::Key_Tab);
    Noted(aim);
    return "typed \"" + Short(figure) + "\" and " + (enter ? "Enter" : "Tab") + on;
  }

  template <class KeyCaptions>
  std::string TypeIntoFocus(QWidget* top, std::vector<std::string>& words, KeyCaptions keyCaptions) {
    QWidget* focus = Focus(top);
    const QString& figure =
        LongFigures()[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(LongFigures().size())))];
    if (auto* line = qobject_cast<QLineEdit*>(focus)) line->selectAll();
    const TypedCellTexts::Aim aim = TypedCellTexts::Before(focus, figure);
    TypeFigure(top, figure);
    if (m_pick.OneIn(2)) {
      for (std::string& c : keyCaptions(Focus(top))) words.push_back(std::move(c));
      QTest::keyClick(Focus(top), Qt::Key_Return);
      Noted(aim);
      return "typed \"" + Short(figure) + "\" and Enter into " + focus->metaObject()->className();
    }
    Noted(aim);
    return "typed \"" + Short(figure) + "\" into " + focus->metaObject()->className();
  }

  // Key by key into whatever has the focus as each key comes (the first
  // key opens a cell's editor).
  static void TypeFigure(QWidget* top, const QString& figure) {
    for (QChar c : figure) QTest::keyClick(Focus(top), c.toLatin1());
  }

  void Noted(const TypedCellTexts::Aim& aim) {
    if (m_typed != nullptr) m_typed->After(aim);
  }

  SequencePicker m_pick;
  TypedCellTexts* m_typed;
};

}  // namespace yj::testing
