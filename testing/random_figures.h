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
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cstdint>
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

class FigureEvents {
 public:
  explicit FigureEvents(std::uint32_t seed) : m_pick(seed ^ 0x66696775u) {}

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
      QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
      return "Ctrl+V of \"" + Short(figure) + "\"" + on;
    }
    TypeFigure(top, figure);
    const bool enter = m_pick.OneIn(2);
    QWidget* focus = Focus(top);
    if (enter)
      for (std::string& c : keyCaptions(focus)) words.push_back(std::move(c));
    QTest::keyClick(focus, enter ? Qt::Key_Return : Qt::Key_Tab);
    return "typed \"" + Short(figure) + "\" and " + (enter ? "Enter" : "Tab") + on;
  }

  template <class KeyCaptions>
  std::string TypeIntoFocus(QWidget* top, std::vector<std::string>& words, KeyCaptions keyCaptions) {
    QWidget* focus = Focus(top);
    const QString& figure =
        LongFigures()[static_cast<std::size_t>(m_pick.Pick(static_cast<int>(LongFigures().size())))];
    if (auto* line = qobject_cast<QLineEdit*>(focus)) line->selectAll();
    TypeFigure(top, figure);
    if (m_pick.OneIn(2)) {
      for (std::string& c : keyCaptions(Focus(top))) words.push_back(std::move(c));
      QTest::keyClick(Focus(top), Qt::Key_Return);
      return "typed \"" + Short(figure) + "\" and Enter into " + focus->metaObject()->className();
    }
    return "typed \"" + Short(figure) + "\" into " + focus->metaObject()->className();
  }

  // Key by key into whatever has the focus as each key comes (the first
  // key opens a cell's editor).
  static void TypeFigure(QWidget* top, const QString& figure) {
    for (QChar c : figure) QTest::keyClick(Focus(top), c.toLatin1());
  }

  SequencePicker m_pick;
};

}  // namespace yj::testing
