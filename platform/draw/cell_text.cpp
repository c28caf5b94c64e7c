// Laying a line of text into a cell box (see cell_text.h).
#include "platform/draw/cell_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

#include "platform/draw/qt_bridge.h"

namespace yj::draw {

namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsPrefixChar(QChar c) {
  const bool letter =
      (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
  return letter || c.category() == QChar::Symbol_Currency;
}

// Half a device pixel of slack, so a text measured at exactly its box's
// width is not taken for a wider one by rounding.
constexpr qreal Slack = 0.5;

CellTextWatch& Watch() {
  static CellTextWatch watch;
  return watch;
}

void Watched(const QString& given, const QString& drawn, bool marked) {
  if (Watch()) Watch()(given, drawn, marked);
}

}  // namespace

void WatchDrawnCellTexts(CellTextWatch watch) { Watch() = std::move(watch); }

bool IsFigureText(QStringView t) {
  qsizetype i = 0, n = t.size();
  while (i < n && t[i].isSpace()) ++i;
  while (n > i && t[n - 1].isSpace()) --n;
  auto at = [&](qsizetype k) { return k < n ? t[k] : QChar(); };
  auto isSign = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('+'); };

  bool signed_ = false, parenthesis = false;
  if (isSign(at(i))) {
    signed_ = true;
    ++i;
  }
  while (i < n && IsPrefixChar(t[i])) ++i;
  if (!signed_ && (isSign(at(i)) || at(i) == QLatin1Char('('))) {
    parenthesis = at(i) == QLatin1Char('(');
    ++i;
  }
  int digits = 0;
  while (i < n) {
    if (IsAsciiDigit(t[i])) {
      ++digits;
      ++i;
    } else if (t[i] == QLatin1Char(',') && digits > 0 && IsAsciiDigit(at(i + 1))) {
      ++i;
    } else {
      break;
    }
  }
  if (at(i) == QLatin1Char('.')) {
    ++i;
    while (i < n && IsAsciiDigit(t[i])) {
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return false;
  if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
    qsizetype k = i + 1;
    if (isSign(at(k))) ++k;
    if (IsAsciiDigit(at(k))) {
      i = k;
      while (i < n && IsAsciiDigit(t[i])) ++i;
    }
  }
  if (parenthesis) {
    if (at(i) != QLatin1Char(')')) return false;
    ++i;
  }
  if (at(i) == QLatin1Char('%')) ++i;
  return i == n;
}

bool ShowsAsFigure(CellKind kind, QStringView text) {
  switch (kind) {
    case CellKind::Figure: return std::any_of(text.begin(), text.end(), IsAsciiDigit);
    case CellKind::Text: return false;
    default: return IsFigureText(text);
  }
}

namespace {

// A one-line text cut after its last whole character that fits `width`
// (a surrogate pair is one character).
QString CutToWidth(const QFontMetricsF& metrics, const QString& text, qreal width) {
  qsizetype fits = 0;
  for (qsizetype end = 0; end < text.size();) {
    qsizetype next = end + 1;
    if (text[end].isHighSurrogate() && next < text.size() && text[next].isLowSurrogate()) ++next;
    if (metrics.horizontalAdvance(text.left(next)) > width + Slack) break;
    fits = end = next;
  }
  return text.left(fits);
}

}  // namespace

LaidCellText LayCellText(const QFontMetricsF& metrics, const QRectF& inner, const QRectF& outer, const QString& text,
                         bool figure) {
  if (!figure) {
    // Room for one line only: a text wider than the box loses the
    // characters that do not fit whole, never half of one.
    const bool oneLine = inner.height() < 2 * metrics.lineSpacing() && !text.contains(QLatin1Char('\n'));
    if (oneLine && metrics.horizontalAdvance(text) > inner.width() + Slack)
      return {CutToWidth(metrics, text, inner.width()), inner, false};
    return {text, inner, false};
  }
  const qreal need = metrics.horizontalAdvance(text);
  if (need <= inner.width() + Slack) return {text, inner, false};
  if (need <= outer.width() + Slack) {
    // Wider than the margins leave, narrower than the cell: the margins give
    // way before the digits do.
    return {text, QRectF(outer.left(), inner.top(), outer.width(), inner.height()), false};
  }
  const qreal mark = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('#')));
  const int count = std::max(1, static_cast<int>((inner.width() + Slack) / mark));
  return {QString(count, QLatin1Char('#')), inner, true};
}

void DrawCellText(QPainter& painter, const QRectF& inner, const QRectF& outer, int flags, const QString& text,
                  CellKind kind) {
  DrawCellText(painter, inner, outer, flags, text, ShowsAsFigure(kind, text));
}

QString WrapCellText(const QFontMetricsF& metrics, const QRectF& inner, const QString& text) {
  const qreal line = metrics.lineSpacing();
  if (text.contains(QLatin1Char('\n')) || line <= 0 || inner.height() < 2 * line ||
      metrics.horizontalAdvance(text) <= inner.width() + Slack)
    return text;
  const int lines = static_cast<int>((inner.height() + Slack) / line);
  QString wrapped;
  QString rest = text;
  for (int n = 0; n < lines && !rest.isEmpty(); ++n) {
    QString piece = CutToWidth(metrics, rest, inner.width());
    if (piece.isEmpty()) {
      // Not even one character fits the width: it stands alone on its line.
      const qsizetype one = rest[0].isHighSurrogate() && rest.size() > 1 ? 2 : 1;
      piece = rest.left(one);
    }
    if (!wrapped.isEmpty()) wrapped += QLatin1Char('\n');
    wrapped += piece;
    rest = rest.mid(piece.size());
  }
  return wrapped;
}

void DrawCellText(QPainter& painter, const QRectF& inner, const QRectF& outer, int flags, const QString& text,
                  bool figure) {
  const QFontMetricsF metrics =
      painter.device() ? QFontMetricsF(painter.font(), painter.device()) : QFontMetricsF(painter.font());
  const LaidCellText laid = LayCellText(metrics, inner, outer, text, figure);
  Watched(text, laid.text, laid.marked);
  // A text the caller lays on one line in a box with room for more (a
  // heading over two rows) would run past its box and be cut through a
  // character: it breaks at whole characters onto the lines the box has.
  if (!figure && !laid.marked && !(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere))) {
    const QString wrapped = WrapCellText(metrics, laid.box, laid.text);
    if (wrapped.contains(QLatin1Char('\n'))) {
      painter.drawText(laid.box, flags & ~Qt::TextSingleLine, wrapped);
      return;
    }
  }
  painter.drawText(laid.box, flags, laid.text);
}

LaidCellString LayCellString(const Font& font, std::string_view gbk, const RectF& inner, const RectF& outer,
                             CellKind kind) {
  const QString text = ToQString(gbk);
  const QFontMetricsF metrics(QtFont(font));
  const LaidCellText laid =
      LayCellText(metrics, QRectF(inner.left, inner.top, inner.width, inner.height),
                  QRectF(outer.left, outer.top, outer.width, outer.height), text, ShowsAsFigure(kind, text));
  Watched(text, laid.text, laid.marked);
  const RectF box{float(laid.box.left()), float(laid.box.top()), float(laid.box.width()), float(laid.box.height())};
  return {laid.text == text ? std::string(gbk) : HeldText(laid.text), box, laid.marked};
}

}  // namespace yj::draw
