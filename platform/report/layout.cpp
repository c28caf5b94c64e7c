// The page layout. One Layouter run walks the records once, opening and
// closing group instances, breaking page columns and pages, and emitting the
// items of every band it places. LayOut runs it twice: the first run learns
// the page count, the records of each page and the pages of each group
// instance; the second evaluates the texts with them. Pagination never
// depends on text, so both runs break at the same places.
#include "platform/report/layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/report/expression.h"
#include "platform/report/layout_values.h"
#include "platform/report/value_format.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::report {

int Document::SheetCount() const {
  if (pages.empty()) return 0;
  return pages.back().sheet + 1;
}

namespace {

using detail::LayoutValues;
using detail::NumberOfShown;
using detail::PassInfo;
using detail::TextContext;

constexpr double Epsilon = 1e-6;
// FitWidth narrows a column whose content gives it no width to no less than
// this share of its own width.
constexpr double MinimumFitShare = 0.5;

DrawFont Resolve(const FontSpec& f) {
  DrawFont d;
  d.name = f.name.empty() ? "宋体" : f.name;
  d.sizePt = f.sizePt > 0 ? f.sizePt : 10.5;
  d.bold = f.bold.value_or(false);
  d.italic = f.italic.value_or(false);
  d.underline = f.underline.value_or(false);
  d.strikeout = f.strikeout.value_or(false);
  return d;
}

struct ColumnGeom {
  const Column* column = nullptr;
  double x = 0, w = 0;  // relative to the grid's left edge
};

class Layouter {
 public:
  // `slice`: the run of grid columns this layout prints (see ColumnSlices);
  // -1 lays out every column.
  Layouter(const Report& report, const PassInfo* known, int slice = -1)
      : m_report(report), m_values(report, known), m_slice(slice) {
    m_grid = report.detailGrid ? &*report.detailGrid : nullptr;
    m_recordCount = m_values.RecordCount();
    for (int l = 0; l < m_values.Levels(); ++l) {
      m_learnt.instanceFirstPage.emplace_back(m_values.InstanceCount(l), -1);
      m_learnt.instanceLastPage.emplace_back(m_values.InstanceCount(l), -1);
    }
    const Printer& pr = report.printer;
    m_doc.title = report.title;
    m_doc.sheetWidthCm = pr.SheetWidthCm();
    m_doc.sheetHeightCm = pr.SheetHeightCm();
    m_doc.orientation = pr.orientation;
    m_doc.paperName = pr.paperName;
    m_doc.pagesPerSheet = std::max(1, pr.pageDivideCount);
    m_doc.divideLine = pr.pageDivideLine;
    m_contentW = std::max(1.0, m_doc.sheetWidthCm - pr.leftMarginCm - pr.rightMarginCm);
    m_slotH = std::max(1.0, (m_doc.sheetHeightCm - pr.topMarginCm - pr.bottomMarginCm) / m_doc.pagesPerSheet);
    m_reportFont = report.font;
    if (m_reportFont.name.empty()) m_reportFont.name = "宋体";
    if (m_reportFont.sizePt <= 0) m_reportFont.sizePt = 10.5;
    PrepareGrid();
  }

  Document Run() {
    StartPage();
    if (m_grid) LayOutGrid();
    PlaceClosingFooters();
    FinishPage();
    return std::move(m_doc);
  }

  PassInfo Learnt() const { return m_learnt; }

 private:
  // ---- Preparation -----------------------------------------------------------

  void PrepareGrid() {
    if (!m_grid) return;
    const DetailGrid& g = *m_grid;
    m_pageColumns = std::max(1, g.pageColumnCount);
    m_pcWidth = (m_contentW - g.pageColumnSpacingCm * (m_pageColumns - 1)) / m_pageColumns;
    m_gridFont = g.font.Over(m_reportFont);
    std::vector<double> least;  // the width each column's content needs (OneLineContentCm)
    for (const Column& c : g.columns) {
      if (!c.visible) continue;
      least.push_back(std::max(OneLineContentCm(c), BandFiguresCm(c)));
      m_cols.push_back({&c, 0, std::max({0.0, c.widthCm, least.back()})});
    }
    if (g.fitWidth) FitColumnsToPage(least);
    // Columns wider together than the page column print in runs, each run
    // on pages of its own; a run that continues a block of columns past its
    // title columns starts with those titles again, unless they leave no
    // room beside them.
    const double room = m_pcWidth - (g.centerView ? 0.0 : std::max(0.0, g.leftCm));
    const std::vector<std::size_t> blockOf = ShownBlockStarts(g);
    const std::vector<std::size_t> titlesEnd = ShownTitleEnds(g, blockOf);
    // The title columns a run starting at shown column i repeats: [from, to).
    const auto titlesFor = [&](std::size_t i) -> std::pair<std::size_t, std::size_t> {
      const std::size_t from = blockOf[i];
      double whole = 0;
      for (std::size_t k = from; k < titlesEnd[i]; ++k) whole += m_cols[k].w;
      if (whole >= room - Epsilon) return {from, from};  // the titles alone fill the page column
      return {from, std::max(from, std::min(i, titlesEnd[i]))};
    };
    RefuseColumnsBesideNoTitles(room, blockOf, titlesEnd);
    std::size_t start = 0;
    double used = 0;
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      if (i > start && used + m_cols[i].w > room + Epsilon) {
        m_slices.push_back({start, i, titlesFor(start)});
        start = i;
        used = 0;
        const auto [from, to] = titlesFor(i);
        for (std::size_t k = from; k < to; ++k) used += m_cols[k].w;
      }
      used += m_cols[i].w;
    }
    if (start < m_cols.size()) m_slices.push_back({start, m_cols.size(), titlesFor(start)});
    for (const ColumnGeom& cg : m_cols) m_order.push_back(cg.column->name);
    m_sliceTo = m_cols.size();
    if (m_slice >= 0 && m_slice < static_cast<int>(m_slices.size())) {
      const Slice& slice = m_slices[static_cast<std::size_t>(m_slice)];
      m_sliceFrom = slice.from;
      m_sliceTo = slice.to;
      m_leadFrom = slice.titles.first;
      m_leadCount = slice.titles.second - slice.titles.first;
      std::vector<ColumnGeom> run(m_cols.begin() + static_cast<std::ptrdiff_t>(slice.titles.first),
                                  m_cols.begin() + static_cast<std::ptrdiff_t>(slice.titles.second));
      run.insert(run.end(), m_cols.begin() + static_cast<std::ptrdiff_t>(slice.from),
                 m_cols.begin() + static_cast<std::ptrdiff_t>(slice.to));
      m_cols = std::move(run);
    }
    double x = 0;
    for (ColumnGeom& cg : m_cols) {
      cg.x = x;
      x += cg.w;
    }
    m_gridW = x;
  }

  // FitWidth: the columns scaled to the page column. A column keeps at
  // least the width its content needs (`least`: its widest figure, a short
  // text on one line); one whose content gives no width (a text that
  // shrinks to fit, a column with nothing in it, money in digit slots)
  // keeps half its own, so no column is squeezed to a sliver beside wide
  // figures. A column that would become narrower keeps that width and the
  // others share the rest. When even the narrowest widths do not fit, the
  // columns keep them and continue in runs on the following pages.
  void FitColumnsToPage(const std::vector<double>& least) {
    std::vector<double> floor(m_cols.size());
    double total = 0, narrowest = 0;
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      floor[i] = least[i] > Epsilon ? least[i] : m_cols[i].w * MinimumFitShare;
      total += m_cols[i].w;
      narrowest += floor[i];
    }
    if (total <= Epsilon) return;
    if (narrowest >= m_pcWidth - Epsilon) {
      for (std::size_t i = 0; i < m_cols.size(); ++i) m_cols[i].w = floor[i];
      return;
    }
    std::vector<bool> pinned(m_cols.size(), false);
    double scale = 0;
    for (std::size_t round = 0; round <= m_cols.size(); ++round) {
      double free = 0, fixed = 0;
      for (std::size_t i = 0; i < m_cols.size(); ++i) {
        if (pinned[i])
          fixed += floor[i];
        else
          free += m_cols[i].w;
      }
      scale = free > Epsilon ? (m_pcWidth - fixed) / free : 0;
      bool more = false;
      for (std::size_t i = 0; i < m_cols.size(); ++i) {
        if (!pinned[i] && m_cols[i].w * scale < floor[i] - Epsilon) pinned[i] = more = true;
      }
      if (!more) break;
    }
    for (std::size_t i = 0; i < m_cols.size(); ++i) m_cols[i].w = pinned[i] ? floor[i] : m_cols[i].w * scale;
  }

  // A column that cannot stand beside the title columns of its block (the
  // dates and 摘要 of a ledger, the names of a sheet's side) would print
  // apart from the names of its rows: the paper is refused, naming both.
  void RefuseColumnsBesideNoTitles(double room, const std::vector<std::size_t>& blockOf,
                                   const std::vector<std::size_t>& titlesEnd) {
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      const std::size_t from = blockOf[i];
      if (titlesEnd[i] == from || i < titlesEnd[i]) continue;  // no titles, or a title column itself
      double beside = m_cols[i].w;
      for (std::size_t k = from; k < titlesEnd[i]; ++k) beside += m_cols[k].w;
      if (beside <= room + Epsilon) continue;
      std::string titles;
      for (std::size_t k = from; k < titlesEnd[i]; ++k) titles += (titles.empty() ? "" : "、") + ColumnTitleText(k);
      m_refused =
          "纸张太窄：" + titles + "旁放不下" + ColumnTitleText(i) + "，请在打印设置中选用更宽的纸张或改小左右边距";
      return;
    }
  }

  // A shown column as its title names it, spaces left out (the column's name
  // when the title is empty).
  std::string ColumnTitleText(std::size_t shown) const {
    const Column& c = *m_cols[shown].column;
    TextContext ctx;
    ctx.from = 0;
    ctx.to = m_recordCount;
    const std::string title = text::RemoveSpaces(EvaluateText(c.title, Resolver(ctx)));
    return "“" + (title.empty() ? c.name : title) + "”";
  }

  // Per shown column: the shown index its block of columns starts at (the
  // grid's title blocks, or one block over every column).
  std::vector<std::size_t> ShownBlockStarts(const DetailGrid& g) const {
    std::vector<std::size_t> blockOf(m_cols.size(), 0);
    std::size_t block = 0;
    for (std::size_t i = 1; i < m_cols.size(); ++i) {
      if (std::any_of(g.titleBlocks.begin(), g.titleBlocks.end(),
                      [&](const DetailGrid::TitleBlock& b) { return BlockStartsAt(g, b, i); }))
        block = i;
      blockOf[i] = block;
    }
    return blockOf;
  }

  // True when shown column i is the first shown column at or after the
  // block's first column.
  bool BlockStartsAt(const DetailGrid& g, const DetailGrid::TitleBlock& b, std::size_t i) const {
    const std::size_t index = static_cast<std::size_t>(m_cols[i].column - g.columns.data());
    if (index < b.first) return false;
    if (i == 0) return true;
    const std::size_t before = static_cast<std::size_t>(m_cols[i - 1].column - g.columns.data());
    return before < b.first;
  }

  // Per shown column: the shown index its block's title columns end at
  // (exclusive). Without title blocks, the first `repeatColumns` shown
  // columns are the titles of the one block.
  std::vector<std::size_t> ShownTitleEnds(const DetailGrid& g, const std::vector<std::size_t>& blockOf) const {
    std::vector<std::size_t> ends(m_cols.size(), 0);
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      const std::size_t start = blockOf[i];
      std::size_t titles = 0;
      if (g.titleBlocks.empty()) {
        titles = static_cast<std::size_t>(std::max(0, g.repeatColumns));
      } else {
        const std::size_t index = static_cast<std::size_t>(m_cols[start].column - g.columns.data());
        for (const DetailGrid::TitleBlock& b : g.titleBlocks) {
          if (b.first <= index) titles = b.titles;  // the last block starting at or before it
        }
      }
      std::size_t end = start;
      while (end < m_cols.size() && end - start < titles && blockOf[end] == start) ++end;
      ends[i] = end;
    }
    return ends;
  }

  // The width a column's content needs on one line in the column's content
  // font: its widest figure (a number as shown) whole; other texts up to
  // half the page column, so a long name is not wrapped out of its row
  // while a long remark still wraps (or shrinks, when the cell shrinks).
  // 0 for a column that shows no record's values.
  double OneLineContentCm(const Column& c) const {
    if (c.dataField.empty() || (c.moneyLine && c.moneyDigits > 0)) return 0;
    const Recordset& rs = m_grid->recordset;
    const auto f = rs.FieldIndex(c.dataField);
    if (!f) return 0;
    const Field& field = rs.fields[*f];
    const std::string& format = c.contentCell.format.empty() ? field.format : c.contentCell.format;
    const FontSpec font = c.contentCell.font.Over(m_grid->content.font.Over(m_gridFont));
    const double sizePt = font.sizePt > 0 ? font.sizePt : 10.5;
    const std::size_t index = static_cast<std::size_t>(&c - m_grid->columns.data());
    double figure = 0, other = 0;
    for (int r = 0; r < m_recordCount; ++r) {
      // A text spanning columns takes its room from all of them.
      if (std::any_of(m_grid->spans.begin(), m_grid->spans.end(), [&](const DetailGrid::CellSpan& s) {
            return s.Holds(r, index) && (s.first < s.last || s.record < s.LastRecord());
          })) {
        continue;
      }
      const std::string shown = FormatValue(rs.Value(static_cast<std::size_t>(r), *f), field.type, format);
      if (shown.empty()) continue;
      const double w = OneLineWidthCm(shown, sizePt);
      double& widest = IsFigure(shown) ? figure : other;
      widest = std::max(widest, w);
    }
    // A row tall enough for two lines lets a long text wrap as designed.
    const double lineCm = sizePt / 72.0 * 2.54 * 1.2;
    if (c.contentCell.shrinkToFit || m_grid->content.heightCm >= 2 * lineCm) other = 0;
    return std::max(figure, std::min(other, m_pcWidth / 2));
  }

  // The widest figure the group bands print in column `c` alone (a carried
  // balance, a total over every record): the column needs that room as
  // much as its records' figures, or the figure is cut when the columns
  // are narrowed to the page.
  double BandFiguresCm(const Column& c) {
    if (c.moneyLine && c.moneyDigits > 0) return 0;
    double widest = 0;
    for (std::size_t level = 0; level < m_grid->groups.size(); ++level) {
      const Group& group = m_grid->groups[level];
      for (const Section* band : {&group.header, &group.footer}) {
        if (!band->visible) continue;
        const FontSpec bandFont = band->font.Over(m_gridFont);
        for (const Box& box : band->boxes) {
          if (!box.visible || box.alignColumn != c.name) continue;
          if (!box.alignColumnEnd.empty() && box.alignColumnEnd != c.name) continue;
          if (box.kind != BoxKind::Memo && box.kind != BoxKind::Summary) continue;
          TextContext ctx;
          ctx.from = 0;
          ctx.to = m_recordCount;
          ctx.groupLevel = static_cast<int>(level);
          double number = 0;
          const std::string shown = BoxText(box, ctx, &number);
          if (shown.empty() || !IsFigure(shown)) continue;
          const FontSpec font = box.font.Over(bandFont);
          widest = std::max(widest, OneLineWidthCm(shown, font.sizePt > 0 ? font.sizePt : 10.5));
        }
      }
    }
    return widest;
  }

  // The width of a text on one line, with the cell's padding. A double-byte
  // character is an em wide; a single-byte one is taken at 0.6 em (digits
  // are half an em in the report fonts, a little more is allowed for fonts
  // with wider ones).
  static double OneLineWidthCm(const std::string& shown, double sizePt) {
    const double emCm = sizePt / 72.0 * 2.54;
    double ems = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (text::IsLeadByte(static_cast<unsigned char>(shown[i])) && i + 1 < shown.size()) {
        ++i;
        ems += 1;
      } else {
        ems += 0.6;
      }
    }
    return ems * emCm + 0.2;
  }

  // A figure: digits with signs, separators, a point or a percent sign.
  static bool IsFigure(const std::string& shown) {
    bool digit = false;
    for (const char ch : shown) {
      if (ch >= '0' && ch <= '9') digit = true;
      else if (ch != '.' && ch != ',' && ch != '-' && ch != '+' && ch != '%' && ch != ' ') return false;
    }
    return digit;
  }

 public:
  // The runs of grid columns, each as wide as the page column allows.
  int ColumnSlices() const { return std::max<int>(1, static_cast<int>(m_slices.size())); }

  // The document of a report its paper cannot carry: the sheet without pages,
  // saying why (the margins, or columns that cannot stand beside their row
  // titles); nullopt when the report can be laid out.
  std::optional<Document> Refusal() const {
    std::string why = NoPrintableAreaText(m_report.printer);
    if (why.empty()) why = m_refused;
    if (why.empty()) return std::nullopt;
    Document doc = m_doc;
    doc.refused = std::move(why);
    return doc;
  }

 private:
  // ---- Values (layout_values.h) ---------------------------------------------

  int InstanceEnd(int level, int record) const { return m_values.InstanceEnd(level, record); }
  NameResolver Resolver(const TextContext& ctx) const { return m_values.Resolver(ctx, PageIndex()); }
  TextContext PageContext(bool first) const { return m_values.PageContext(PageIndex(), first); }
  TextContext AllContext(bool first) const { return m_values.AllContext(PageIndex(), first); }

  // ---- Pages -----------------------------------------------------------------

  LaidPage& Page() { return m_doc.pages.back(); }
  int PageIndex() const { return static_cast<int>(m_doc.pages.size()) - 1; }

  void StartPage() {
    const Printer& pr = m_report.printer;
    LaidPage page;
    const int index = static_cast<int>(m_doc.pages.size());
    page.number = index + 1;
    page.sheet = index / m_doc.pagesPerSheet;
    page.originXCm = pr.leftMarginCm;
    page.originYCm = pr.topMarginCm + (index % m_doc.pagesPerSheet) * m_slotH;
    page.widthCm = m_contentW;
    page.heightCm = m_slotH;
    m_doc.pages.push_back(std::move(page));
    m_learnt.pageFirstRecord.push_back(-1);
    m_learnt.pageLastRecord.push_back(-1);
    m_y = 0;
    m_pageHasDetail = false;

    // Bottom limit: page footer and the report footers that repeat on every page.
    m_bottom = m_slotH;
    if (m_report.pageFooter && m_report.pageFooter->visible) m_bottom -= m_report.pageFooter->heightCm;
    for (const Section& s : m_report.reportFooters) {
      if (s.visible && s.repeatOnPage) m_bottom -= s.heightCm;
    }
    const TextContext pageCtx = PageContext(true);
    if (m_report.pageHeader && m_report.pageHeader->visible) {
      PlaceSection(*m_report.pageHeader, 0, m_y, m_contentW, pageCtx, m_reportFont, nullptr);
      m_y += m_report.pageHeader->heightCm;
    }
    for (const Section& s : m_report.reportHeaders) {
      if (!s.visible || (index > 0 && !s.repeatOnPage)) continue;
      const TextContext ctx = s.repeatOnPage ? pageCtx : AllContext(true);
      PlaceSection(s, 0, m_y, m_contentW, ctx, m_reportFont, nullptr);
      m_y += s.heightCm;
    }
    m_detailTop = m_y;
    m_detailBottom = m_y;
    m_pc = 0;
  }

  void FinishPage() {
    double y = std::max(m_y, m_detailBottom);
    const TextContext pageCtx = PageContext(false);
    for (const Section& s : m_report.reportFooters) {
      if (!s.visible || !s.repeatOnPage) continue;
      PlaceSection(s, 0, y, m_contentW, pageCtx, m_reportFont, nullptr);
      y += s.heightCm;
    }
    if (m_report.pageFooter && m_report.pageFooter->visible) {
      PlaceSection(*m_report.pageFooter, 0, m_slotH - m_report.pageFooter->heightCm, m_contentW, pageCtx,
                   m_reportFont, nullptr);
    }
    for (const Box& box : m_report.pageBoxes) {
      if (box.visible) PlaceBox(box, m_contentW, pageCtx, m_reportFont);
    }
  }

  // Report footers that print once, after the last row.
  void PlaceClosingFooters() {
    double y = std::max(m_y, m_detailBottom);
    for (const Section& s : m_report.reportFooters) {
      if (!s.visible || s.repeatOnPage) continue;
      if (y + s.heightCm > m_bottom + Epsilon && y > m_detailTop + Epsilon) {
        m_y = y;
        FinishPage();
        StartPage();
        y = m_y;
      }
      PlaceSection(s, 0, y, m_contentW, AllContext(false), m_reportFont, nullptr);
      y += s.heightCm;
    }
    m_y = y;
    m_detailBottom = std::max(m_detailBottom, y);
  }

  // ---- The detail grid ------------------------------------------------------------

  double GridLeft() const {
    const double left = m_pc * (m_pcWidth + m_grid->pageColumnSpacingCm);
    if (m_grid->centerView) return left + std::max(0.0, (m_pcWidth - m_gridW) / 2);
    return left + m_grid->leftCm;
  }

  int Levels() const { return static_cast<int>(m_grid->groups.size()); }

  void LayOutGrid() {
    m_open.assign(static_cast<std::size_t>(Levels()), false);
    m_openFrom.assign(static_cast<std::size_t>(Levels()), 0);
    StartColumn(/*first=*/true);
    for (int i = 0; i < m_recordCount; ++i) {
      int change = Levels();
      for (int l = 0; l < Levels(); ++l) {
        if (i == 0 || m_values.ChangesAt(l, i)) {
          change = l;
          break;
        }
      }
      if (change < Levels()) {
        if (i > 0) EndGroups(change, i);
        BeginGroups(change, i);
      }
      PlaceRow(i);
    }
    if (m_recordCount > 0) {
      EndGroups(0, m_recordCount);
    } else {
      // Groups over all records (no fields) print their header and footer even
      // without records: a ledger shows its carried-forward row alone.
      int whole = 0;
      while (whole < Levels() && m_grid->groups[static_cast<std::size_t>(whole)].byFields.empty()) ++whole;
      for (int l = 0; l < whole; ++l) PlaceHeader(l, 0);
      if (whole > 0) EndGroups(0, 0);
    }
    FinishColumn();
    if (m_grid->content.appendBlankRows) {
      // The page columns left on the last page take blank rows too.
      while (m_pc + 1 < m_pageColumns) {
        ++m_pc;
        StartColumn(false);
        FinishColumn();
      }
    }
  }

  double TitleHeight() const {
    const ColumnTitle& t = m_grid->title;
    return t.visible && !m_cols.empty() ? t.heightCm : 0;
  }

  void StartColumn(bool first) {
    m_y = m_detailTop;
    m_colTop = m_y;
    m_rowsInColumn = 0;
    m_openSpans.clear();
    m_rowLineOpen = false;
    m_columnFresh = true;
    m_runActive = false;
    const int style = m_grid->title.repeatStyle;
    if ((style & repeat::OnPage) || (first && (style & repeat::OnFirst)) ||
        (first && (!(style & repeat::OnGroupHeader) || Levels() == 0))) {
      PlaceTitles();
    }
    // Row height: the design height, less when the rows per page would not fit.
    m_rowH = std::max(0.0, m_grid->content.heightCm);
    const int rows = m_grid->content.rowsPerPage;
    if (rows > 0) {
      double reserve = 0;
      for (const Group& g : m_grid->groups) {
        if (g.header.visible) reserve += g.header.heightCm;
        if (g.footer.visible) reserve += g.footer.heightCm;
      }
      const double avail = m_bottom - m_y - reserve;
      if (avail > Epsilon && rows * m_rowH > avail) m_rowH = avail / rows;
    }
  }

  // Blank rows, the grid's border, and the column's share of the detail area.
  void FinishColumn() {
    CloseOpenRowLine();
    if (m_grid->content.appendBlankRows && m_rowH > Epsilon) {
      const int rows = m_grid->content.rowsPerPage;
      int blanks = 0;
      if (rows > 0) {
        blanks = std::max(0, rows - m_rowsInColumn);
      } else {
        blanks = static_cast<int>(std::floor((m_bottom - m_y) / m_rowH + Epsilon));
      }
      blanks = std::max(0, std::min(blanks, static_cast<int>(std::floor((m_bottom - m_y) / m_rowH + Epsilon))));
      if (blanks > 0) {
        const double fill = blanks * m_rowH;
        double at = m_y;
        if (m_runActive) {
          // Blank rows go above the group footers that close the column.
          at = m_runY;
          auto& items = Page().items;
          for (std::size_t k = m_runItem; k < items.size(); ++k) items[k].y += fill;
        }
        for (int b = 0; b < blanks; ++b) EmitRow(-1, at + b * m_rowH);
        m_y += fill;
      }
    }
    if (m_grid->showBorder && !m_cols.empty() && m_y > m_colTop + Epsilon) {
      const double x = GridLeft();
      AddRectLines(x, m_colTop, m_gridW, m_y - m_colTop, m_grid->borderColour, m_grid->borderWidthPt);
    }
    m_detailBottom = std::max(m_detailBottom, m_y);
  }

  // Moves to the next page column (or page). Page groups end before a page
  // break and start again after it.
  void BreakColumn(int nextRecord, bool newPage) {
    const bool pageBreak = newPage || m_pc + 1 >= m_pageColumns;
    int pageLevel = -1;
    for (int l = 0; pageBreak && l < Levels(); ++l) {
      if (m_grid->groups[static_cast<std::size_t>(l)].pageGroup && m_open[static_cast<std::size_t>(l)]) {
        pageLevel = l;
        break;
      }
    }
    std::vector<int> reopen;
    if (pageLevel >= 0) {
      for (int l = Levels() - 1; l >= pageLevel; --l) {
        if (m_open[static_cast<std::size_t>(l)]) {
          PlaceFooter(l, nextRecord);
          reopen.insert(reopen.begin(), l);
        }
      }
    }
    FinishColumn();
    if (pageBreak) {
      m_y = m_detailBottom;
      FinishPage();
      StartPage();
      m_detailTop = m_y;
    } else {
      ++m_pc;
    }
    StartColumn(false);
    for (int l : reopen) PlaceHeader(l, nextRecord);
  }

  bool RowFits() const {
    const int rows = m_grid->content.rowsPerPage;
    if (rows > 0 && m_rowsInColumn >= rows) return false;
    return m_y + m_rowH <= m_bottom + Epsilon;
  }

  void PlaceRow(int record) {
    if (!RowFits() && !m_columnFresh) BreakColumn(record, false);
    EmitRow(record, m_y);
    m_y += m_rowH;
    ++m_rowsInColumn;
    m_columnFresh = false;
    m_runActive = false;
    m_pageHasDetail = true;
    NotePageRecord(record);
    for (int l = 0; l < Levels(); ++l) NoteInstancePage(l, record);
  }

  void NotePageRecord(int record) {
    auto& first = m_learnt.pageFirstRecord[static_cast<std::size_t>(PageIndex())];
    auto& last = m_learnt.pageLastRecord[static_cast<std::size_t>(PageIndex())];
    if (first < 0) first = record;
    last = record;
    if (Page().firstRecord < 0) Page().firstRecord = record;
    Page().lastRecord = record;
  }

  void NoteInstancePage(int level, int record) {
    if (record < 0 || record >= m_recordCount) return;
    const int inst = m_values.InstanceOf(level, record);
    auto& first = m_learnt.instanceFirstPage[static_cast<std::size_t>(level)][static_cast<std::size_t>(inst)];
    auto& last = m_learnt.instanceLastPage[static_cast<std::size_t>(level)][static_cast<std::size_t>(inst)];
    if (first < 0) first = PageIndex();
    last = PageIndex();
  }

  void BeginGroups(int fromLevel, int record) {
    for (int l = fromLevel; l < Levels(); ++l) {
      const Group& g = m_grid->groups[static_cast<std::size_t>(l)];
      const int inst = m_values.InstanceOf(l, record);
      if (g.newPage && inst > 0 && m_pageHasDetail) {
        BreakColumn(record, true);
      } else if (!m_columnFresh) {
        // Keep the instance together, or at least its header with its first row.
        double need = 0;
        for (int k = l; k < Levels(); ++k) {
          const Group& inner = m_grid->groups[static_cast<std::size_t>(k)];
          if (inner.header.visible) need += inner.header.heightCm;
        }
        if (m_grid->title.repeatStyle & repeat::OnGroupHeader) need += TitleHeight();
        need += m_rowH;
        bool breakNow = m_y + need > m_bottom + Epsilon;
        const int rowsLimit = m_grid->content.rowsPerPage;
        if (rowsLimit > 0 && m_rowsInColumn >= rowsLimit) breakNow = true;
        if (!breakNow && g.keepTogether) {
          const int rows = InstanceEnd(l, record) - record;
          const double height = need + (rows - 1) * m_rowH + (g.footer.visible ? g.footer.heightCm : 0);
          const bool fitsHere = m_y + height <= m_bottom + Epsilon &&
                                (rowsLimit <= 0 || m_rowsInColumn + rows <= rowsLimit);
          const bool fitsFresh = (m_bottom - m_colTop - TitleHeight()) >= height - Epsilon &&
                                 (rowsLimit <= 0 || rows <= rowsLimit);
          breakNow = !fitsHere && fitsFresh;
        }
        if (breakNow) BreakColumn(record, false);
      }
      PlaceHeader(l, record);
    }
  }

  void PlaceHeader(int level, int record) {
    const Group& g = m_grid->groups[static_cast<std::size_t>(level)];
    m_open[static_cast<std::size_t>(level)] = true;
    m_openFrom[static_cast<std::size_t>(level)] = record;
    NoteInstancePage(level, record);
    if (g.header.visible && g.header.heightCm > 0) {
      const bool real = record < m_recordCount;
      TextContext ctx{real ? record : -1, record, real ? InstanceEnd(level, record) : record, level};
      PlaceGridBand(g.header, ctx);
      m_pageHasDetail = true;
      m_runActive = false;
      m_columnFresh = false;
    }
    if ((m_grid->title.repeatStyle & repeat::OnGroupHeader) && level == Levels() - 1) {
      PlaceTitles();
      m_runActive = false;
    }
  }

  void EndGroups(int toLevel, int endRecord) {
    for (int l = Levels() - 1; l >= toLevel; --l) {
      if (!m_open[static_cast<std::size_t>(l)]) continue;
      const Group& g = m_grid->groups[static_cast<std::size_t>(l)];
      if (g.footer.visible && m_y + g.footer.heightCm > m_bottom + Epsilon && !m_columnFresh) {
        // A footer that does not fit goes to the next column; page groups are not
        // restarted for it.
        FinishColumn();
        if (m_pc + 1 >= m_pageColumns) {
          m_y = m_detailBottom;
          FinishPage();
          StartPage();
          m_detailTop = m_y;
        } else {
          ++m_pc;
        }
        StartColumn(false);
      }
      PlaceFooter(l, endRecord);
    }
  }

  void PlaceFooter(int level, int endRecord) {
    const Group& g = m_grid->groups[static_cast<std::size_t>(level)];
    const int from = m_openFrom[static_cast<std::size_t>(level)];
    const int last = std::max(from, endRecord - 1);
    // Accumulations first, so the footer shows the totals with this instance.
    for (const Accumulation& a : g.accumulations) {
      Parameter* p = m_values.FindParam(a.parameter);
      if (!p) continue;
      const double sum = m_values.Aggregate(a.field, SummaryFunction::Sum, from, endRecord);
      p->value = text::NumberToText(NumberOfText(p->value) + sum);
    }
    if (last < m_recordCount) NoteInstancePage(level, last);
    if (g.footer.visible && g.footer.heightCm > 0) {
      if (!m_runActive) {
        m_runActive = true;
        m_runItem = Page().items.size();
        m_runY = m_y;
      }
      TextContext ctx{m_recordCount > 0 ? std::min(last, m_recordCount - 1) : -1, from, endRecord, level};
      PlaceGridBand(g.footer, ctx);
      m_pageHasDetail = true;
      m_columnFresh = false;
    }
    m_open[static_cast<std::size_t>(level)] = false;
  }

  // ---- Grid parts ----------------------------------------------------------------

  // The chain of title groups over a column, outermost first.
  std::vector<const TitleGroup*> TitleChain(const std::string& columnName) const {
    std::vector<const TitleGroup*> chain;
    std::string member = columnName;
    for (int guard = 0; guard < 16; ++guard) {
      const TitleGroup* owner = nullptr;
      for (const TitleGroup& tg : m_grid->title.groups) {
        if (std::find(tg.members.begin(), tg.members.end(), member) != tg.members.end()) {
          owner = &tg;
          break;
        }
      }
      if (!owner || std::find(chain.begin(), chain.end(), owner) != chain.end()) break;
      chain.insert(chain.begin(), owner);
      member = owner->name;
    }
    return chain;
  }

  void PlaceTitles() {
    const double h = TitleHeight();
    if (h <= Epsilon) return;
    const ColumnTitle& t = m_grid->title;
    const double left = GridLeft();
    const double top = m_y;
    std::vector<std::vector<const TitleGroup*>> chains;
    std::size_t depth = 0;
    for (const ColumnGeom& cg : m_cols) {
      chains.push_back(TitleChain(cg.column->name));
      depth = std::max(depth, chains.back().size());
    }
    const double levelH = h / static_cast<double>(depth + 1);
    const FontSpec titleFont = t.font.Over(m_gridFont);
    const TextContext ctx = PageContext(true);
    const Colour lineColour = m_grid->columnLineColour;
    const double lw = m_grid->lineWidthPt;
    if (t.backColour) AddFill(left, top, m_gridW, h, *t.backColour);
    // Group cells, merged over runs of neighbouring columns.
    for (std::size_t level = 0; level < depth; ++level) {
      std::size_t i = 0;
      while (i < m_cols.size()) {
        const TitleGroup* g = level < chains[i].size() ? chains[i][level] : nullptr;
        std::size_t j = i + 1;
        while (j < m_cols.size() && g && level < chains[j].size() && chains[j][level] == g) ++j;
        if (g) {
          const double x = left + m_cols[i].x;
          const double w = m_cols[j - 1].x + m_cols[j - 1].w - m_cols[i].x;
          const double y = top + static_cast<double>(level) * levelH;
          CellText(x, y, w, levelH, EvaluateText(g->text, Resolver(ctx)), g->style, titleFont);
          AddRectLines(x, y, w, levelH, lineColour, lw);
        }
        i = j;
      }
    }
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      const ColumnGeom& cg = m_cols[i];
      const double x = left + cg.x;
      const double y = top + static_cast<double>(chains[i].size()) * levelH;
      double cellH = top + h - y;
      const Column& c = *cg.column;
      if (c.moneyLine && c.moneyLabel && c.moneyDigits > 0) {
        const double labelH = std::min(0.45, cellH / 2);
        cellH -= labelH;
        MoneyLabels(x, y + cellH, cg.w, labelH, c, titleFont);
      }
      CellText(x, y, cg.w, cellH, EvaluateText(c.title, Resolver(ctx)), c.titleCell, titleFont);
      AddRectLines(x, y, cg.w, top + h - y, lineColour, lw);
      m_doc.titles.push_back({PageIndex(), x, y, cg.w, top + h - y, c.name});
    }
    m_y += h;
    m_columnFresh = m_rowsInColumn == 0 && m_columnFresh;
  }

  void MoneyLabels(double x, double y, double w, double h, const Column& c, const FontSpec& font) {
    const auto names = MoneySlotNames(c.moneyDigits);
    const double slot = w / c.moneyDigits;
    CellStyle style;
    style.textAlign = align::MiddleCenter;
    style.shrinkToFit = true;
    FontSpec small = font;
    small.sizePt = std::min(font.Over(m_gridFont).sizePt > 0 ? font.Over(m_gridFont).sizePt : 9.0, 7.5);
    small.bold = false;
    for (int s = 0; s < c.moneyDigits; ++s) {
      CellText(x + s * slot, y, slot, h, names[static_cast<std::size_t>(s)], style, small);
    }
    AddLine(x, y, w, 0, m_grid->columnLineColour, m_grid->lineWidthPt);
    MoneySlotLines(x, y, w, h, c.moneyDigits);
  }

  void MoneySlotLines(double x, double y, double w, double h, int digits) {
    const double slot = w / digits;
    for (int s = 1; s < digits; ++s) {
      const int fromRight = digits - s;  // slots to the right of this line
      Colour colour = m_grid->moneyLineColour;
      if (fromRight == 2) colour = m_grid->moneyDecimalColour;
      else if (fromRight == 5 || fromRight == 8 || fromRight == 11) colour = m_grid->moneyGroupColour;
      AddLine(x + s * slot, y, 0, h, colour, 0.5);
    }
  }

  void MoneyCell(double x, double y, double w, double h, const std::string& formatted, double value,
                 const CellStyle& style, const FontSpec& font, int digits) {
    MoneySlotLines(x, y, w, h, digits);
    if (formatted.empty()) return;
    const auto cells = MoneyDigits(value, digits, true);
    if (cells.empty()) {
      CellText(x, y, w, h, "#", style, font);
      return;
    }
    CellStyle centred = style;
    centred.textAlign = align::MiddleCenter;
    centred.wordWrap = false;
    const double slot = w / digits;
    for (int s = 0; s < digits; ++s) {
      const std::string& d = cells[static_cast<std::size_t>(s)];
      if (!d.empty()) CellText(x + s * slot, y, slot, h, d, centred, font);
    }
  }

  // The text of a column's cell in a record.
  std::string CellValue(const Column& c, int record, double* number) const {
    const Recordset& rs = m_grid->recordset;
    if (!c.dataField.empty()) {
      auto f = rs.FieldIndex(c.dataField);
      if (!f) return {};
      const Field& field = rs.fields[*f];
      const std::string& v = rs.Value(static_cast<std::size_t>(record), *f);
      if (number) *number = NumberOfText(v);
      const std::string& format = c.contentCell.format.empty() ? field.format : c.contentCell.format;
      return FormatValue(v, field.type, format);
    }
    if (c.text.empty()) return {};
    TextContext ctx{record, record, record + 1, -1};
    return EvaluateText(c.text, Resolver(ctx));
  }

  // The index of a laid-out column in the grid's columns.
  std::size_t GridColumnIndex(const ColumnGeom& cg) const {
    return static_cast<std::size_t>(cg.column - m_grid->columns.data());
  }

  // The span of the record that holds the laid-out column, if any.
  const DetailGrid::CellSpan* SpanAt(int record, const ColumnGeom& cg) const {
    if (record < 0) return nullptr;
    const std::size_t index = GridColumnIndex(cg);
    for (const DetailGrid::CellSpan& span : m_grid->spans) {
      if (span.Holds(record, index)) return &span;
    }
    return nullptr;
  }

  // A span's text once across the columns of this page it covers, from its
  // first column here, in a box that grows over the span's following rows
  // in this page column; a span continued from the page (or page column)
  // before prints again.
  void SpanCell(const DetailGrid::CellSpan& span, int record, std::size_t i, double left, double y,
                const FontSpec& contentFont) {
    auto& items = Page().items;
    for (OpenSpan& open : m_openSpans) {
      if (open.span != &span || std::abs(open.bottom - y) > Epsilon) continue;
      for (std::size_t k = open.itemsFrom; k < open.itemsTo; ++k) items[k].h += m_rowH;
      open.bottom += m_rowH;
      return;
    }
    double w = 0;
    for (std::size_t k = i; k < m_cols.size() && SpanAt(record, m_cols[k]) == &span; ++k) w += m_cols[k].w;
    const Column& anchor = m_grid->columns[span.first];
    const std::string text = CellValue(anchor, span.record, nullptr);
    OpenSpan open{&span, y + m_rowH, items.size(), items.size()};
    if (!text.empty()) {
      CellStyle style = anchor.contentCell;
      style.textAlign = span.textAlign;
      style.shrinkToFit = false;
      CellText(left + m_cols[i].x, y, w, m_rowH, text, style, anchor.contentCell.font.Over(contentFont));
    }
    open.itemsTo = Page().items.size();
    m_openSpans.push_back(open);
  }

  // The line under a row, left open under the columns of a span that goes
  // on into the next record.
  void RowLineBelow(int record, double y) {
    const double left = GridLeft();
    double from = 0;
    m_rowLineOpen = false;
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      const DetailGrid::CellSpan* span = SpanAt(record, m_cols[i]);
      if (!span || record >= span->LastRecord()) continue;
      if (m_cols[i].x > from + Epsilon) AddLine(left + from, y, m_cols[i].x - from, 0, m_grid->rowLineColour, m_grid->lineWidthPt);
      from = m_cols[i].x + m_cols[i].w;
      m_rowLineOpen = true;
    }
    if (m_gridW > from + Epsilon) AddLine(left + from, y, m_gridW - from, 0, m_grid->rowLineColour, m_grid->lineWidthPt);
  }

  // Closes a row line left open when the span's next record does not follow
  // (a break, a group band).
  void CloseOpenRowLine() {
    if (!m_rowLineOpen) return;
    m_rowLineOpen = false;
    if ((m_grid->gridLines & 2) != 0) AddLine(GridLeft(), m_y, m_gridW, 0, m_grid->rowLineColour, m_grid->lineWidthPt);
  }

  void EmitRow(int record, double y) {
    const double left = GridLeft();
    const FontSpec contentFont = m_grid->content.font.Over(m_gridFont);
    const bool colLines = (m_grid->gridLines & 1) != 0;
    const bool rowLines = (m_grid->gridLines & 2) != 0;
    for (std::size_t i = 0; i < m_cols.size(); ++i) {
      const ColumnGeom& cg = m_cols[i];
      const Column& c = *cg.column;
      const double x = left + cg.x;
      if (c.contentCell.backColour) AddFill(x, y, cg.w, m_rowH, *c.contentCell.backColour);
      if (const DetailGrid::CellSpan* span = SpanAt(record, cg)) {
        if (i == 0 || SpanAt(record, m_cols[i - 1]) != span) SpanCell(*span, record, i, left, y, contentFont);
        const bool inside = i + 1 < m_cols.size() && SpanAt(record, m_cols[i + 1]) == span;
        if (colLines && i + 1 < m_cols.size() && !inside) {
          AddLine(x + cg.w, y, 0, m_rowH, m_grid->columnLineColour, m_grid->lineWidthPt);
        }
        continue;
      }
      if (record >= 0) {
        double number = 0;
        const std::string text = CellValue(c, record, &number);
        const FontSpec font = c.contentCell.font.Over(contentFont);
        if (c.moneyLine && c.moneyDigits > 0) {
          MoneyCell(x, y, cg.w, m_rowH, text, number, c.contentCell, font, c.moneyDigits);
        } else if (!text.empty()) {
          CellText(x, y, cg.w, m_rowH, text, c.contentCell, font);
        }
      } else if (c.moneyLine && c.moneyDigits > 0) {
        MoneySlotLines(x, y, cg.w, m_rowH, c.moneyDigits);
      }
      if (colLines && i + 1 < m_cols.size()) AddLine(x + cg.w, y, 0, m_rowH, m_grid->columnLineColour, m_grid->lineWidthPt);
    }
    if (!m_cols.empty()) {
      if (colLines) AddLine(left, y, 0, m_rowH, m_grid->columnLineColour, m_grid->lineWidthPt);
      if (colLines) AddLine(left + m_gridW, y, 0, m_rowH, m_grid->columnLineColour, m_grid->lineWidthPt);
      if (rowLines) RowLineBelow(record, y + m_rowH);
      if (rowLines && m_rowsInColumn == 0 && TitleHeight() <= Epsilon) {
        AddLine(left, y, m_gridW, 0, m_grid->rowLineColour, m_grid->lineWidthPt);
      }
    }
    m_doc.rows.push_back({PageIndex(), left, y, m_gridW, m_rowH, record});
  }

  // A group header or footer across the grid.
  void PlaceGridBand(const Section& s, const TextContext& ctx) {
    CloseOpenRowLine();
    const double left = GridLeft();
    const double h = s.heightCm;
    PlaceSection(s, left, m_y, m_gridW, ctx, m_gridFont, &m_cols);
    if (!m_cols.empty()) {
      const bool colLines = (m_grid->gridLines & 1) != 0;
      if (colLines) {
        AddLine(left, m_y, 0, h, m_grid->columnLineColour, m_grid->lineWidthPt);
        AddLine(left + m_gridW, m_y, 0, h, m_grid->columnLineColour, m_grid->lineWidthPt);
        if (s.columnLines) {
          for (std::size_t i = 0; i + 1 < m_cols.size(); ++i) {
            // A line between two columns stops where a box spans both.
            const double x = m_cols[i].x + m_cols[i].w;
            std::vector<std::pair<double, double>> covered;  // vertical spans inside the band
            for (const Box& box : s.boxes) {
              if (!box.visible || box.alignColumn.empty() || box.alignColumnEnd.empty()) continue;
              const ColumnGeom* a = nullptr;
              const ColumnGeom* b = nullptr;
              SpanGeom(box.alignColumn, box.alignColumnEnd, a, b);
              if (a && b && a->x < x - Epsilon && b->x + b->w > x + Epsilon) {
                covered.emplace_back(std::max(0.0, box.topCm), std::min(h, box.topCm + box.heightCm));
              }
            }
            std::sort(covered.begin(), covered.end());
            double from = 0;
            for (const auto& [top, bottom] : covered) {
              if (top > from + Epsilon) AddLine(left + x, m_y + from, 0, top - from, m_grid->columnLineColour, m_grid->lineWidthPt);
              from = std::max(from, bottom);
            }
            if (h > from + Epsilon) AddLine(left + x, m_y + from, 0, h - from, m_grid->columnLineColour, m_grid->lineWidthPt);
          }
        }
      }
      if (m_grid->gridLines & 2) AddLine(left, m_y + h, m_gridW, 0, m_grid->rowLineColour, m_grid->lineWidthPt);
    }
    m_y += h;
  }

  // ---- Bands and boxes -------------------------------------------------------------

  void PlaceSection(const Section& s, double x0, double y0, double width, const TextContext& ctx,
                    const FontSpec& parentFont, const std::vector<ColumnGeom>* cols) {
    if (s.heightCm <= Epsilon) return;
    if (s.backColour) AddFill(x0, y0, width, s.heightCm, *s.backColour);
    const FontSpec font = s.font.Over(parentFont);
    // Docking eats into what is left of the band, box by box.
    double remLeft = x0, remTop = y0, remRight = x0 + width, remBottom = y0 + s.heightCm;
    for (const Box& box : s.boxes) {
      if (!box.visible) continue;
      double x = x0 + box.leftCm, y = y0 + box.topCm, w = box.widthCm, h = box.heightCm;
      switch (box.dock) {
        case Dock::None:
          break;
        case Dock::Left:
          x = remLeft, y = remTop, h = remBottom - remTop;
          remLeft += w;
          break;
        case Dock::Right:
          x = remRight - w, y = remTop, h = remBottom - remTop;
          remRight -= w;
          break;
        case Dock::Top:
          x = remLeft, y = remTop, w = remRight - remLeft;
          remTop += h;
          break;
        case Dock::Bottom:
          x = remLeft, y = remBottom - h, w = remRight - remLeft;
          remBottom -= h;
          break;
        case Dock::Fill:
          x = remLeft, y = remTop, w = remRight - remLeft, h = remBottom - remTop;
          break;
      }
      if (box.dock == Dock::None) {
        if (box.centerView) x = x0 + (width - w) / 2;
        // Anchors against the width the template was drawn for.
        const double delta = m_report.designWidthCm > 0 && !cols ? width - m_report.designWidthCm : 0;
        if ((box.anchor & anchor::Right) && std::fabs(delta) > Epsilon) {
          if (box.anchor & anchor::Left) w += delta;
          else x += delta;
        }
      }
      const ColumnGeom* money = nullptr;
      if (cols && !box.alignColumn.empty()) {
        const ColumnGeom* a = nullptr;
        const ColumnGeom* b = nullptr;
        SpanGeom(box.alignColumn, box.alignColumnEnd.empty() ? box.alignColumn : box.alignColumnEnd, a, b);
        if (!a || !b) continue;  // the column is hidden: so is the box
        x = x0 + a->x;
        w = b->x + b->w - a->x;
        if (a == b && a->column->moneyLine) money = a;
      }
      if (box.kind != BoxKind::Line) {
        // A box never reaches outside its band.
        const double bandBottom = y0 + s.heightCm;
        if (y >= bandBottom - Epsilon) continue;
        h = std::min(h, bandBottom - y);
      }
      EmitBox(box, x, y, w, h, ctx, font, money);
    }
  }

  // The columns of this run a box from column `first` to column `last`
  // spans: a column in an earlier run stands for the run's first column, one
  // in a later run for its last; a title column repeated in this run is
  // itself. Null when a column is hidden or the span lies outside the run.
  void SpanGeom(const std::string& first, const std::string& last, const ColumnGeom*& a,
                const ColumnGeom*& b) const {
    a = b = nullptr;
    const auto at = [&](const std::string& name) {
      return static_cast<std::size_t>(std::find(m_order.begin(), m_order.end(), name) - m_order.begin());
    };
    const std::size_t i = at(first), j = at(last);
    if (i >= m_order.size() || j >= m_order.size() || m_cols.empty()) return;
    const auto repeated = [&](std::size_t k) { return k >= m_leadFrom && k < m_leadFrom + m_leadCount; };
    if (repeated(i) && repeated(j)) {
      a = &m_cols[i - m_leadFrom];
      b = &m_cols[j - m_leadFrom];
      return;
    }
    if (std::max(i, j) < m_sliceFrom || std::min(i, j) >= m_sliceTo) return;
    const auto clamp = [&](std::size_t k) {
      return repeated(k) ? k - m_leadFrom : m_leadCount + std::clamp(k, m_sliceFrom, m_sliceTo - 1) - m_sliceFrom;
    };
    a = &m_cols[clamp(i)];
    b = &m_cols[clamp(j)];
  }

  // A box placed directly on the page (the page boxes), taking no room.
  void PlaceBox(const Box& box, double width, const TextContext& ctx, const FontSpec& parentFont) {
    const double x = box.centerView ? (width - box.widthCm) / 2 : box.leftCm;
    EmitBox(box, x, box.topCm, box.widthCm, box.heightCm, ctx, parentFont, nullptr);
  }

  void EmitBox(const Box& box, double x, double y, double w, double h, const TextContext& ctx,
               const FontSpec& parentFont, const ColumnGeom* money) {
    if (box.kind == BoxKind::Line) {
      AddLine(x, y, w, h, box.foreColour, box.lineWidthPt);
      if (box.doubleLine) {
        const double gap = std::max(0.05, box.lineWidthPt * 2.5 / 72 * 2.54);
        if (std::fabs(h) < Epsilon) AddLine(x, y + gap, w, h, box.foreColour, box.lineWidthPt);
        else AddLine(x + gap, y, w, h, box.foreColour, box.lineWidthPt);
      }
      return;
    }
    if (box.backColour) AddFill(x, y, w, h, *box.backColour);
    Border border = box.border;
    if (box.kind == BoxKind::Shape && border.sides == 0) border.sides = side::All;
    EmitBorder(border, x, y, w, h);
    if (box.kind == BoxKind::Shape) return;
    const FontSpec font = box.font.Over(parentFont);
    double number = 0;
    const std::string text = BoxText(box, ctx, &number);
    CellStyle style;
    style.textAlign = box.textAlign;
    style.foreColour = box.foreColour;
    style.wordWrap = box.wordWrap;
    style.shrinkToFit = box.shrinkToFit;
    if (money) {
      MoneyCell(x, y, w, h, text, number, style, font, money->column->moneyDigits);
      return;
    }
    if (text.empty()) return;
    LaidItem item = TextItem(x, y, w, h, text, style, font);
    item.vertical = box.vertical;
    Page().items.push_back(std::move(item));
  }

  void EmitBorder(const Border& b, double x, double y, double w, double h) {
    if (b.sides == 0) return;
    auto line = [&](double x1, double y1, double dx, double dy) {
      AddLine(x1, y1, dx, dy, b.colour, b.widthPt);
      if (b.doubleLine) {
        const double gap = 0.06;
        if (dy == 0) AddLine(x1, y1 + (y1 > y ? -gap : gap), dx, dy, b.colour, b.widthPt);
        else AddLine(x1 + (x1 > x ? -gap : gap), y1, dx, dy, b.colour, b.widthPt);
      }
    };
    if (b.sides & side::Left) line(x, y, 0, h);
    if (b.sides & side::Top) line(x, y, w, 0);
    if (b.sides & side::Right) line(x + w, y, 0, h);
    if (b.sides & side::Bottom) line(x, y + h, w, 0);
  }

  std::string BoxText(const Box& box, const TextContext& ctx, double* number) {
    switch (box.kind) {
      case BoxKind::Static:
        return box.text;
      case BoxKind::Memo: {
        const std::string t = EvaluateText(box.text, Resolver(ctx));
        *number = NumberOfShown(t);
        return t;
      }
      case BoxKind::Field: {
        auto v = m_values.Resolve(NameKind::Any, box.dataField, ctx, PageIndex());
        if (!v) return {};
        *number = NumberOfText(v->text);
        return FormatValue(v->text, v->type, box.format.empty() ? v->format : box.format);
      }
      case BoxKind::Summary: {
        const double value = m_values.Aggregate(box.dataField, box.summary, ctx.from, ctx.to);
        *number = value;
        std::string format = box.format;
        if (format.empty() && m_grid) {
          if (const Field* f = m_grid->recordset.FindField(box.dataField)) format = f->format;
        }
        if (box.summary == SummaryFunction::Count && format.empty()) return text::NumberToText(value);
        return FormatNumber(value, format);
      }
      case BoxKind::Line:
      case BoxKind::Shape:
        break;
    }
    return {};
  }

  // ---- Items ---------------------------------------------------------------------------

  LaidItem TextItem(double x, double y, double w, double h, const std::string& text, const CellStyle& style,
                    const FontSpec& font) const {
    LaidItem item;
    item.kind = ItemKind::Text;
    item.x = x, item.y = y, item.w = w, item.h = h;
    item.text = text;
    item.font = Resolve(font);
    item.colour = style.foreColour;
    item.align = style.textAlign;
    item.wordWrap = style.wordWrap;
    item.shrinkToFit = style.shrinkToFit;
    return item;
  }

  void CellText(double x, double y, double w, double h, const std::string& text, const CellStyle& style,
                const FontSpec& parentFont) {
    if (style.backColour) AddFill(x, y, w, h, *style.backColour);
    if (text.empty()) return;
    Page().items.push_back(TextItem(x, y, w, h, text, style, style.font.Over(parentFont)));
  }

  void AddLine(double x, double y, double w, double h, Colour colour, double widthPt) {
    LaidItem item;
    item.kind = ItemKind::Line;
    item.x = x, item.y = y, item.w = w, item.h = h;
    item.colour = colour;
    item.lineWidthPt = widthPt;
    Page().items.push_back(std::move(item));
  }

  void AddRectLines(double x, double y, double w, double h, Colour colour, double widthPt) {
    LaidItem item;
    item.kind = ItemKind::Rect;
    item.x = x, item.y = y, item.w = w, item.h = h;
    item.colour = colour;
    item.lineWidthPt = widthPt;
    Page().items.push_back(std::move(item));
  }

  void AddFill(double x, double y, double w, double h, Colour colour) {
    LaidItem item;
    item.kind = ItemKind::Rect;
    item.x = x, item.y = y, item.w = w, item.h = h;
    item.colour = colour;
    item.filled = true;
    Page().items.push_back(std::move(item));
  }

  const Report& m_report;
  LayoutValues m_values;
  PassInfo m_learnt;
  Document m_doc;
  const DetailGrid* m_grid = nullptr;
  int m_slice = -1;
  std::vector<std::string> m_order;  // every shown column's name, left to right
  std::size_t m_sliceFrom = 0, m_sliceTo = 0;  // this run: m_order[from, to)
  // The title columns repeated before them: m_order[leadFrom, leadFrom + leadCount).
  std::size_t m_leadFrom = 0, m_leadCount = 0;
  struct Slice {
    std::size_t from = 0, to = 0;                // the run's own columns
    std::pair<std::size_t, std::size_t> titles;  // the title columns it repeats
  };
  std::vector<Slice> m_slices;
  std::string m_refused;  // why the paper cannot carry the grid (empty: it can)
  int m_recordCount = 0;
  FontSpec m_reportFont, m_gridFont;

  double m_contentW = 0, m_slotH = 0;
  double m_y = 0, m_bottom = 0, m_detailTop = 0, m_detailBottom = 0;
  bool m_pageHasDetail = false;

  // Grid state.
  std::vector<ColumnGeom> m_cols;
  int m_pageColumns = 1, m_pc = 0;
  double m_pcWidth = 0, m_gridW = 0, m_rowH = 0, m_colTop = 0;
  int m_rowsInColumn = 0;
  bool m_columnFresh = true;
  std::vector<bool> m_open;
  std::vector<int> m_openFrom;
  // The group footers that close the column so far (blank rows go above them).
  bool m_runActive = false;
  std::size_t m_runItem = 0;
  double m_runY = 0;
  // The spans printed in this page column: the box of each grows while its
  // records follow (items [itemsFrom, itemsTo) of the page, ending at `bottom`).
  struct OpenSpan {
    const DetailGrid::CellSpan* span;
    double bottom;
    std::size_t itemsFrom, itemsTo;
  };
  std::vector<OpenSpan> m_openSpans;
  bool m_rowLineOpen = false;  // the last row's line was left open under a span
};

}  // namespace

namespace {

// One run of columns laid out twice: the first run learns the page count
// and the pages of records and groups that the second one prints.
struct SliceLayout {
  PassInfo info;
  Document doc;
};

SliceLayout LayOutSlice(const Report& report, int slice) {
  Layouter first(report, nullptr, slice);
  Document draft = first.Run();
  SliceLayout out;
  out.info = first.Learnt();
  out.info.pageCount = static_cast<int>(draft.pages.size());
  Layouter second(report, &out.info, slice);
  out.doc = second.Run();
  return out;
}

}  // namespace

std::string NoPrintableAreaText(const Printer& printer) {
  if (printer.SheetWidthCm() - printer.leftMarginCm - printer.rightMarginCm <= 0 ||
      printer.SheetHeightCm() - printer.topMarginCm - printer.bottomMarginCm <= 0)
    return "页边距超出纸张，没有可打印的区域，请在打印设置中改小页边距";
  return {};
}

Document LayOut(const Report& report) {
  const Layouter whole(report, nullptr);
  if (std::optional<Document> refused = whole.Refusal()) return std::move(*refused);
  const int slices = whole.ColumnSlices();
  if (slices <= 1) return LayOutSlice(report, -1).doc;
  // A grid wider than the page: every run of columns is laid out as a report
  // of its own, and each page of the first run is followed by the pages that
  // continue its rows to the right. Every printed sheet counts: the page
  // numbers run over the sheets in the order they print, and the page count
  // is the number of sheets, so the footers agree with the pile of paper.
  std::vector<SliceLayout> parts;
  for (int s = 0; s < slices; ++s) parts.push_back(LayOutSlice(report, s));
  std::size_t most = 0;
  for (const SliceLayout& part : parts) most = std::max(most, part.doc.pages.size());
  int sheets = 0;
  for (std::size_t p = 0; p < most; ++p) {
    for (SliceLayout& part : parts) {
      if (p < part.doc.pages.size()) part.info.sheetNumbers.push_back(++sheets);
    }
  }
  for (int s = 0; s < slices; ++s) {
    SliceLayout& part = parts[static_cast<std::size_t>(s)];
    part.info.sheetCount = sheets;
    part.doc = Layouter(report, &part.info, s).Run();  // the same pages, numbered as sheets
  }
  Document doc = parts.front().doc;
  doc.pages.clear();
  doc.rows.clear();
  doc.titles.clear();
  const LaidPage* firstPage = parts.front().doc.pages.empty() ? nullptr : &parts.front().doc.pages.front();
  const double slotH = firstPage ? firstPage->heightCm : 0;
  const double top = firstPage ? firstPage->originYCm : 0;
  most = 0;
  for (const SliceLayout& part : parts) most = std::max(most, part.doc.pages.size());
  for (std::size_t p = 0; p < most; ++p) {
    for (SliceLayout& slice : parts) {
      Document& part = slice.doc;
      if (p >= part.pages.size()) continue;
      const int index = static_cast<int>(doc.pages.size());
      LaidPage page = std::move(part.pages[p]);
      page.number = index + 1;
      page.sheet = index / doc.pagesPerSheet;
      page.originYCm = top + (index % doc.pagesPerSheet) * slotH;
      doc.pages.push_back(std::move(page));
      for (const LaidRow& row : part.rows) {
        if (row.page == static_cast<int>(p)) doc.rows.push_back({index, row.x, row.y, row.w, row.h, row.record});
      }
      for (const LaidTitle& title : part.titles) {
        if (title.page == static_cast<int>(p)) doc.titles.push_back({index, title.x, title.y, title.w, title.h, title.column});
      }
    }
  }
  return doc;
}

std::vector<std::string> PageTexts(const Document& document, int pageIndex) {
  std::vector<std::string> out;
  if (pageIndex < 0 || pageIndex >= static_cast<int>(document.pages.size())) return out;
  std::vector<const LaidItem*> texts;
  for (const LaidItem& item : document.pages[static_cast<std::size_t>(pageIndex)].items) {
    if (item.kind == ItemKind::Text) texts.push_back(&item);
  }
  std::stable_sort(texts.begin(), texts.end(), [](const LaidItem* a, const LaidItem* b) {
    const double ay = std::round(a->y * 100), by = std::round(b->y * 100);
    if (ay != by) return ay < by;
    return a->x < b->x;
  });
  for (const LaidItem* item : texts) out.push_back(item->text);
  return out;
}

}  // namespace yj::report
