// The text layout of the drawing layer, on QTextLayout: one layout per
// paragraph to find the line breaks, then one single-line layout per visible
// line for widths, character positions and drawing.
#include "platform/draw/text_layout.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace yj::draw::detail {

namespace {

// Tolerance for width and position comparisons, so that floating rounding does not drop a line or
// character that just fits.
constexpr double Eps = 1e-4;
// U+2026, the horizontal ellipsis that trimming appends.
const QChar Ellipsis(0x2026);

bool Has(const StringFormat& f, int flag) { return (f.flags & flag) != 0; }

// One line of text laid out alone, without wrapping.
class SingleLine {
 public:
  SingleLine(const QString& text, const QFont& font, bool trailingSpaces,
             const QList<QTextLayout::FormatRange>& formats = {})
      : m_layout(text, font) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if (trailingSpaces) option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout.setTextOption(option);
    if (!formats.isEmpty()) m_layout.setFormats(formats);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    m_line = m_layout.createLine();
    if (m_line.isValid()) {
      m_line.setLineWidth(1e7);
      m_line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();
  }
  // Width and cursor positions are 0 when no valid line could be created.
  double Width() const { return m_line.isValid() ? m_line.naturalTextWidth() : 0.0; }
  double CursorX(int position) const {
    if (!m_line.isValid()) return 0;
    return m_line.cursorToX(position);
  }
  void Draw(QPainter& painter, QPointF topLeft) const {
    if (m_line.isValid()) m_layout.draw(&painter, topLeft);
  }

 private:
  QTextLayout m_layout;
  QTextLine m_line;
};

// text is the text after hotkey processing. map gives, for every original index and one past the
// end, the matching processed index. underlined lists the processed indices to underline.
struct Processed {
  QString text;
  std::vector<int> map;
  std::vector<int> underlined;
};

// Example in Show mode: "a&&b&c" becomes "a&bc". The map is 0,1,1,2,3,3,4 and underlined is {3},
// the c. A dropped "&" maps to the index of the character that follows it.
Processed ProcessHotkeys(const QString& s, HotkeyPrefix mode) {
  Processed p;
  const int n = int(s.size());
  p.map.resize(std::size_t(n) + 1);
  // Any mode other than Show or Hide keeps the text as it is, with an identity map.
  if (mode != HotkeyPrefix::Show && mode != HotkeyPrefix::Hide) {
    p.text = s;
    for (int i = 0; i <= n; ++i) p.map[std::size_t(i)] = i;
    return p;
  }
  p.text.reserve(n);
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    p.map[std::size_t(i)] = int(p.text.size());
    if (c == QLatin1Char('&')) {
      if (i + 1 < n && s[i + 1] == QLatin1Char('&')) {
        p.map[std::size_t(i) + 1] = int(p.text.size());
        p.text += QLatin1Char('&');
        i += 2;
        continue;
      }
      // Hide drops the "&" as Show does but underlines nothing.
      if (i + 1 < n && mode == HotkeyPrefix::Show) p.underlined.push_back(int(p.text.size()));
      ++i;  // the "&" itself is not shown; a trailing one is dropped
      continue;
    }
    p.text += c;
    ++i;
  }
  // This end entry lets a range that reaches the original end map to the processed end.
  p.map[std::size_t(n)] = int(p.text.size());
  return p;
}

// start and length index the processed text. Paragraph separators belong to no line.
struct BrokenLine {
  int start = 0;
  int length = 0;
  int paragraphEnd = 0;  // processed index where the line's paragraph ends
};

// A wrapWidth of 0 gives one line per paragraph. An empty paragraph still yields a line, so blank
// lines take height. Example: "a\n" gives two lines, {0,1,1} and {2,0,2}.
std::vector<BrokenLine> BreakLines(const QString& text, const QFont& font, double wrapWidth, bool trailing) {
  std::vector<BrokenLine> lines;
  const int n = int(text.size());
  int paraStart = 0;
  while (true) {
    int paraEnd = paraStart;
    while (paraEnd < n && text[paraEnd] != QLatin1Char('\n') && text[paraEnd] != QLatin1Char('\r')) ++paraEnd;
    const QString para = text.mid(paraStart, paraEnd - paraStart);
    if (para.isEmpty() || wrapWidth <= 0) {
      lines.push_back({paraStart, int(para.size()), paraEnd});
    } else {
      QTextLayout layout(para, font);
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      if (trailing) option.setFlags(QTextOption::IncludeTrailingSpaces);
      layout.setTextOption(option);
      layout.beginLayout();
      bool any = false;
      while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wrapWidth);
        // textStart is relative to the paragraph, hence the paraStart offset.
        lines.push_back({paraStart + line.textStart(), line.textLength(), paraEnd});
        any = true;
      }
      layout.endLayout();
      // This keeps at least one line per paragraph should the layout create none.
      if (!any) lines.push_back({paraStart, int(para.size()), paraEnd});
    }
    if (paraEnd >= n) break;
    // CR LF counts as one break.
    paraStart = paraEnd + ((text[paraEnd] == QLatin1Char('\r') && paraEnd + 1 < n &&
                            text[paraEnd + 1] == QLatin1Char('\n'))
                               ? 2
                               : 1);
  }
  return lines;
}

double Advance(const QString& s, const QFont& font, bool trailing) { return SingleLine(s, font, trailing).Width(); }

// Positions after which a line may be cut at a word (line-break opportunities).
std::vector<int> WordCuts(const QString& s) {
  std::vector<int> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, s);
  // Position 0 is never a cut. The loop ends when toNextBoundary returns -1.
  for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) cuts.push_back(int(p));
  return cuts;
}

// Trims s to the width. Returns the shown text and how many units of s it
// shows. `forced` marks a line after which text is cut off even though the
// line itself may fit.
std::pair<QString, int> Trim(const QString& s, const QFont& font, double width, StringTrimming mode, bool forced,
                             bool trailing) {
  const bool ellipsis = mode == StringTrimming::EllipsisCharacter || mode == StringTrimming::EllipsisWord ||
                        mode == StringTrimming::EllipsisPath;
  // Unless forced, a string that fits is returned whole.
  if (!forced && Advance(s, font, trailing) <= width + Eps) return {s, int(s.size())};
  // Unforced path trimming lets Qt elide the middle. Because both ends stay visible, all units of
  // s count as shown.
  if (mode == StringTrimming::EllipsisPath && !forced) {
    const QString elided = QFontMetricsF(font).elidedText(s, Qt::ElideMiddle, width);
    return {elided, int(s.size())};
  }
  const QString suffix = ellipsis ? QString(Ellipsis) : QString();
  auto fits = [&](int k) { return Advance(s.left(k) + suffix, font, trailing) <= width + Eps; };
  // Largest k with fits(k): fits is monotonic in k.
  int lo = 0;
  int hi = int(s.size());
  // When even the ellipsis alone does not fit, nothing is shown.
  if (!fits(0)) return {QString(), 0};
  while (lo < hi) {
    // The upper midpoint keeps the search moving when hi = lo + 1. Example: 10 units, fits up to
    // 6: mid 5 fits, 8 fails, 6 fits, 7 fails, so k = 6.
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid; else hi = mid - 1;
  }
  int k = lo;
  // Never cut between the halves of a surrogate pair.
  if (k > 0 && k < int(s.size()) && s[k].isLowSurrogate()) --k;
  if (mode == StringTrimming::Word || mode == StringTrimming::EllipsisWord) {
    int best = 0;
    for (int cut : WordCuts(s)) {
      if (cut <= k) best = cut;
    }
    // Word modes move k back to the last line-break opportunity at or before it. With none, the
    // character cut stands.
    if (best > 0) k = best;
  }
  QString shown = s.left(k);
  if (ellipsis) {
    while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
    shown += suffix;
  }
  return {shown, k};
}

}  // namespace

TextLayout LayOutText(const QString& text, const QFont& font, const RectF& layout, const StringFormat& format) {
  TextLayout out;
  out.font = font;
  // From here on, every index refers to the processed text.
  Processed p = ProcessHotkeys(text, format.hotkeyPrefix);
  out.processed = p.text;
  out.originalToProcessed = std::move(p.map);
  out.underlined = std::move(p.underlined);
  const QFontMetricsF metrics(font);
  const double lineSpacing = metrics.lineSpacing();
  out.lineSpacing = lineSpacing;

  const double x = layout.left;
  const double y = layout.top;
  // A negative size counts as 0, which leaves that axis unbounded.
  const double w = std::max(0.0, double(layout.width));
  const double h = std::max(0.0, double(layout.height));
  const bool trailing = Has(format, StringFormatFlagsMeasureTrailingSpaces);
  const bool wrap = w > 0 && !Has(format, StringFormatFlagsNoWrap);
  const bool rtl = Has(format, StringFormatFlagsDirectionRightToLeft);

  out.clip = !Has(format, StringFormatFlagsNoClip) && (w > 0 || h > 0);
  // An unbounded axis gets a 2e7 span starting at -1e7. With both sizes 0, there is no clip at
  // all.
  out.clipRect = QRectF(w > 0 ? x : -1e7, h > 0 ? y : -1e7, w > 0 ? w : 2e7, h > 0 ? h : 2e7);

  // An empty processed text, such as a lone "&" with Show, reports every original unit as fitted.
  if (out.processed.isEmpty()) {
    out.bounds = RectF{layout.left, layout.top, 0, 0};
    out.charactersFitted = int(text.size());
    return out;
  }

  const std::vector<BrokenLine> broken = BreakLines(out.processed, font, wrap ? w : 0, trailing);
  const int n = int(broken.size());
  const double blockHeight = n * lineSpacing;
  double blockTop = y;
  switch (format.lineAlignment) {
    // Example: h = 30 with one line of spacing 20 puts the block 5 below y when centred, and 10
    // below y when Far.
    case StringAlignment::Center: blockTop = y + (h - blockHeight) / 2; break;
    case StringAlignment::Far: blockTop = y + h - blockHeight; break;
    default: break;
  }

  // Which lines show.
  int first = 0;
  int last = n - 1;
  if (h > 0) {
    first = n;
    last = -1;
    const bool lineLimit = Has(format, StringFormatFlagsLineLimit);
    for (int i = 0; i < n; ++i) {
      const double top = blockTop + i * lineSpacing;
      const bool visible = lineLimit ? (top >= y - Eps && top + lineSpacing <= y + h + Eps)
                                     : (top < y + h - Eps && top + lineSpacing > y + Eps);
      if (visible) {
        first = std::min(first, i);
        last = std::max(last, i);
      }
    }
  }

  StringTrimming trimming = format.trimming;
  // Trimming numbers outside the enum's range act as None.
  if (int(trimming) < 0 || int(trimming) > 5) trimming = StringTrimming::None;
  StringAlignment align = format.alignment;
  // Right-to-left swaps Near and Far; Center stays.
  if (rtl && align != StringAlignment::Center) {
    align = align == StringAlignment::Far ? StringAlignment::Near : StringAlignment::Far;
  }

  double left = 1e300, right = -1e300;
  for (int i = first; i <= last; ++i) {
    const BrokenLine& b = broken[std::size_t(i)];
    LaidOutLine line;
    line.sourceStart = b.start;
    line.sourceLength = b.length;
    line.text = out.processed.mid(b.start, b.length);
    line.top = blockTop + i * lineSpacing;
    // True when hidden lines follow the last visible one.
    const bool cutBelow = i == last && last < n - 1;
    if (trimming != StringTrimming::None && w > 0) {
      if (cutBelow) {
        // The last visible line takes the rest of its paragraph, trimmed.
        const QString rest = out.processed.mid(b.start, b.paragraphEnd - b.start);
        // Forced when more text follows the paragraph, or when the paragraph wrapped onto hidden
        // lines. The rest is then cut to the width and given an ellipsis, even if it fits. The cut
        // works on the unwrapped rest, so it can show more units than b.length.
        const bool forced = b.paragraphEnd < int(out.processed.size()) || rest.size() > b.length;
        auto [shown, units] = Trim(rest, font, w, trimming, forced, trailing);
        line.text = shown;
        line.sourceLength = units;
      } else {
        // Other lines are trimmed only when they overflow the width, which happens with NoWrap.
        auto [shown, units] = Trim(line.text, font, w, trimming, false, trailing);
        line.text = shown;
        line.sourceLength = units;
      }
    }
    // Alignment uses the width of the shown text, ellipsis included.
    line.width = Advance(line.text, font, trailing);
    switch (align) {
      case StringAlignment::Center: line.x = x + (w - line.width) / 2; break;
      case StringAlignment::Far: line.x = x + w - line.width; break;
      default: line.x = x; break;
    }
    left = std::min(left, line.x);
    right = std::max(right, line.x + line.width);
    out.lines.push_back(std::move(line));
  }

  if (out.lines.empty()) {
    out.bounds = RectF{layout.left, layout.top, 0, 0};
    out.charactersFitted = 0;
    return out;
  }
  double top = out.lines.front().top;
  double bottom = out.lines.back().top + lineSpacing;
  // Bounds are held inside the layout rectangle on each axis that has a size.
  if (w > 0) {
    left = std::max(left, x);
    right = std::min(right, x + w);
  }
  if (h > 0) {
    top = std::max(top, y);
    bottom = std::min(bottom, y + h);
  }
  out.bounds = RectF{float(left), float(top), float(std::max(0.0, right - left)), float(std::max(0.0, bottom - top))};

  const auto& lastLine = out.lines.back();
  // An untrimmed last broken line means everything fitted. Otherwise the fit ends after the last
  // shown unit.
  const int processedEnd = last == n - 1 && lastLine.sourceLength == broken[std::size_t(last)].length
                               ? int(out.processed.size())
                               : lastLine.sourceStart + lastLine.sourceLength;
  int fitted = 0;
  // This finds the largest original index whose processed index is at or before processedEnd.
  for (int o = 0; o < int(out.originalToProcessed.size()); ++o) {
    if (out.originalToProcessed[std::size_t(o)] <= processedEnd) fitted = o;
  }
  out.charactersFitted = processedEnd >= int(out.processed.size()) ? int(text.size()) : fitted;
  return out;
}

void DrawTextLayout(QPainter& painter, const TextLayout& laidOut) {
  if (laidOut.lines.empty()) return;
  painter.save();
  // The clip intersects the painter's current clip; restore() puts the old clip back.
  if (laidOut.clip) painter.setClipRect(laidOut.clipRect, Qt::IntersectClip);
  QTextCharFormat underline;
  underline.setFontUnderline(true);
  for (const auto& line : laidOut.lines) {
    QList<QTextLayout::FormatRange> formats;
    for (int u : laidOut.underlined) {
      // Underline indices become line-relative. They are checked against the shown text as well,
      // since a trimmed line can differ from its source.
      const int at = u - line.sourceStart;
      if (at >= 0 && at < line.sourceLength && at < line.text.size()) formats.append({at, 1, underline});
    }
    SingleLine single(line.text, laidOut.font, true, formats);
    single.Draw(painter, QPointF(line.x, line.top));
  }
  painter.restore();
}

std::vector<RectF> RangeBounds(const TextLayout& laidOut, const std::vector<CharacterRange>& ranges) {
  std::vector<RectF> result;
  const auto& map = laidOut.originalToProcessed;
  const int originalSize = int(map.size()) - 1;
  // Single-line layouts are built lazily, at most once per visible line, and shared by all ranges.
  std::vector<std::unique_ptr<SingleLine>> singles(laidOut.lines.size());
  for (const auto& range : ranges) {
    RectF box{};
    // An empty or out-of-range range gets an all-zero box.
    if (range.length <= 0 || range.first < 0 || range.first >= originalSize || laidOut.lines.empty()) {
      result.push_back(box);
      continue;
    }
    const int pf = map[std::size_t(range.first)];
    // The range end is clamped to the original length before it is mapped.
    const int pe = map[std::size_t(std::min(originalSize, range.first + range.length))];
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (std::size_t i = 0; i < laidOut.lines.size(); ++i) {
      const auto& line = laidOut.lines[i];
      const int a = std::max(pf, line.sourceStart);
      const int b = std::min(pe, line.sourceStart + line.sourceLength);
      if (a >= b) continue;
      if (!singles[i]) singles[i] = std::make_unique<SingleLine>(line.text, laidOut.font, true);
      // Offsets into the line's shown text are measured from sourceStart.
      const double x1 = line.x + singles[i]->CursorX(a - line.sourceStart);
      const double x2 = line.x + singles[i]->CursorX(b - line.sourceStart);
      left = std::min({left, x1, x2});
      right = std::max({right, x1, x2});
      top = std::min(top, line.top);
      bottom = std::max(bottom, line.top + laidOut.lineSpacing);
    }
    // A range that touches no visible line keeps the all-zero box.
    if (right >= left && bottom > top) {
      box = RectF{float(left), float(top), float(right - left), float(bottom - top)};
    }
    result.push_back(box);
  }
  return result;
}

}  // namespace yj::draw::detail
