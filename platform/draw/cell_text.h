// Inside the platform layer only: laying one line of text into a cell box,
// the rule every cell that may show a figure paints by (grid cells, card
// cells, report fields; on screen, in the preview, on the printer and in a
// PDF alike).
//
// Whether a cell's text is a figure is decided by the kind of its field:
// only a cell of a number field (a number or currency column, a card cell
// bound to a number field) shows a figure. A code, an account number, an
// identity card or a telephone number is text, however many digits it has.
// Only where nothing tells the kind does the look of the text decide.
//
// A figure is shown whole or not at all. A figure that fits its box lies in
// it as its alignment says; one that is wider than the box but fits the
// cell's outer box (the margins included) lies in the outer box; one wider
// than that shows as '#' marks across the box, as many as fit (at least
// one), so a cut figure such as "34.50" for 1,234.50 is never drawn. A text
// that has room for one line only and is wider than its box is cut after
// its last whole character that fits, so no half character is drawn; a
// text with room for more lines wraps as Qt lays it.
#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>

#include "platform/draw/cell_string.h"

class QFontMetricsF;
class QPainter;

namespace yj::draw {

// True for a text that reads as a number: surrounding spaces, an optional
// prefix of letters or currency signs ("RMB", "￥", "US$"), a sign or an
// opening parenthesis before or after it, digits (thousands separators
// between digits), a decimal point with digits, an exponent, then the
// closing parenthesis and a percent sign where written. "1,234.50",
// "RMB1,234,567.89", "(999999.99)", "-12.5%" are figures; "2026-12-01",
// "1001-01", "第1页" and "" are not.
bool IsFigureText(QStringView text);

// Whether a cell of the kind shows `text` as a figure.
bool ShowsAsFigure(CellKind kind, QStringView text);

// The text to draw and the box to draw it in (see the top of the file).
// `inner` is the box the text aligns in, `outer` the box the caller clips
// to; `flags` are Qt's alignment and text flags of a drawText call.
struct LaidCellText {
  QString text;
  QRectF box;
  bool marked = false;  // a figure too wide for its box, shown as marks
};
LaidCellText LayCellText(const QFontMetricsF& metrics, const QRectF& inner, const QRectF& outer, const QString& text,
                         bool figure);

// A text without line breaks, wider than `inner` and in a box with room for
// two lines or more, broken after its last whole character that fits on
// each line, as many lines as the box holds (a character wider than the box
// stands alone on its line); any other text as it is.
QString WrapCellText(const QFontMetricsF& metrics, const QRectF& inner, const QString& text);

// Draws `text` with the painter's font and pen as LayCellText lays it out
// (a text laid on one line in a box with room for more breaks onto the
// lines the box has, as WrapCellText breaks it);
// the painter's metrics are those of its font on its device. The caller
// sets the clip to `outer` (or wider).
void DrawCellText(QPainter& painter, const QRectF& inner, const QRectF& outer, int flags, const QString& text,
                  bool figure);
void DrawCellText(QPainter& painter, const QRectF& inner, const QRectF& outer, int flags, const QString& text,
                  CellKind kind);

// For the tests that hold every drawn cell to the rule: `watch` sees each
// text laid to be drawn in a cell (by DrawCellText and LayCellString): the
// text given, the text drawn (the whole text, the part that fits, or the
// marks) and whether it was marked. One watcher at a time; an empty one
// stops the watching.
using CellTextWatch = std::function<void(const QString& given, const QString& drawn, bool marked)>;
void WatchDrawnCellTexts(CellTextWatch watch);

}  // namespace yj::draw
