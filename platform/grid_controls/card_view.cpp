// The registration card on screen and on paper (see card_view.h).
#include "platform/grid_controls/card_view.h"

#include <QApplication>
#include <QCache>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/grid_controls/grid_painter.h"

namespace yj::grid {

namespace {

// The tint of a cell that carries the input mark.
const QColor InputMarkTint(255, 251, 230);
// Turns a card model into pixels: column and row edges are cumulative sums scaled by a
// pixels-per-unit factor, and PaintCard draws a run of rows from them, both for the CardView on
// screen (scrolled and zoomed) and for paged printing. LayOutCardPages fits the card's width to
// the page and splits rows into pages. CardView handles mouse and keys, keeps the model's current
// cell and selection, and runs one lazily created line edit as the in-cell editor, placed over the
// edited cell after every scroll, resize or model change. Closing the editor stores its text and
// fires the CardEvents in the order card.h gives.
constexpr int PrintMarginMm = 15;

// Decoded pictures are cached by their raw bytes, with costs in KiB and a total of 32 MiB; bytes
// that do not decode are not cached and are tried again on each paint.
const QImage* CardPicture(const std::string& bytes) {
  static QCache<QByteArray, QImage> cache(32 * 1024);
  QByteArray key(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (QImage* hit = cache.object(key)) return hit;
  auto* img = new QImage;
  if (!img->loadFromData(key)) {
    delete img;
    return nullptr;
  }
  // insert() may delete the image at once when its cost is over the total, so the pointer is
  // looked up again rather than returned; it stays valid only until later inserts evict it.
  cache.insert(key, img, std::max<qsizetype>(1, img->sizeInBytes() / 1024));
  return cache.object(key);
}

}  // namespace

// edges[0] is 0 and edges[c] is the right edge of column c. The running sum is rounded, not each
// width, so errors do not add up: widths 10 and 10 at 0.15 give edges 0, 2, 3.
std::vector<int> CardColumnEdges(const CardModel& m, double pxPerUnit) {
  std::vector<int> edges(m.Columns() + 1, 0);
  long long units = 0;
  for (int c = 1; c <= m.Columns(); ++c) {
    units += m.ColumnWidth(c);
    edges[c] = static_cast<int>(std::lround(units * pxPerUnit));
  }
  return edges;
}

// Same scheme as the columns: ys[r] is the bottom edge of row r.
std::vector<int> CardRowEdges(const CardModel& m, double pxPerUnit) {
  std::vector<int> edges(m.Rows() + 1, 0);
  long long units = 0;
  for (int r = 1; r <= m.Rows(); ++r) {
    units += m.RowHeight(r);
    edges[r] = static_cast<int>(std::lround(units * pxPerUnit));
  }
  return edges;
}

// Rows firstRow..lastRow are drawn shifted up so firstRow's top lands at y 0. Fill and content
// come first, then ruled edges over them, then, on screen only, the selection and current-cell
// marks.
void PaintCard(QPainter& p, const CardModel& m, double pxPerUnit, int firstRow, int lastRow, bool onScreen,
               const CardCellFields& fields) {
  const std::vector<int> xs = CardColumnEdges(m, pxPerUnit);
  const std::vector<int> ys = CardRowEdges(m, pxPerUnit);
  // A row range outside the table, or reversed, draws nothing.
  if (firstRow < 1 || lastRow > m.Rows() || lastRow < firstRow) return;
  const int y0 = ys[firstRow - 1];
  const CardContent& c = m.Content();
  // On screen this is zoom / 100 (PxPerUnit); on paper it is 1, since the painter does the
  // scaling.
  const double fontScale = pxPerUnit * CardUnitsPerPixel;  // the zoom as a factor
  std::vector<CellRange> done;
  p.save();
  // One pixel beyond the card's extent stays inside the clip so the lines on the last right and
  // bottom edges still show.
  p.setClipRect(QRect(0, 0, xs.back() + 1, ys[lastRow] - y0 + 1), Qt::IntersectClip);
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int col = 1; col <= m.Columns(); ++col) {
      CellRange a = m.MergeAt(r, col);
      if (!a.IsSingleCell()) {
        // A merged range is drawn once, at the first of its cells met in row order.
        if (std::find(done.begin(), done.end(), a) != done.end()) continue;
        done.push_back(a);
      }
      // Corners are inclusive, so the box ends one pixel before the next edge.
      QRect box(QPoint(xs[a.left - 1], ys[a.top - 1] - y0),
                QPoint(xs[a.right] - 1, ys[a.bottom] - y0 - 1));
      // Columns or rows of zero width or height are skipped.
      if (box.width() <= 0 || box.height() <= 0) continue;
      // A merged range shows its top-left cell's content.
      const CardCell& cell = c.cells[a.top - 1][a.left - 1];
      // The input tint shows only on screen; paper is always white.
      p.fillRect(box, cell.inputMark && onScreen ? InputMarkTint : QColor(Qt::white));
      if (cell.kind == CardCellKind::Picture && !cell.picture.empty()) {
        if (const QImage* img = CardPicture(cell.picture)) {
          QRect inner = box.adjusted(2, 2, -2, -2);
          // The picture is fitted inside a 2-pixel inset, keeping its aspect ratio, and centred.
          QSize s = img->size().scaled(inner.size(), Qt::KeepAspectRatio);
          QRect t(QPoint(0, 0), s);
          t.moveCenter(inner.center());
          p.drawImage(t, *img);
        }
      } else if (!cell.text.empty()) {
        // A cell size of 0 or less falls back to the card's font size.
        const int size = cell.fontSizePt > 0 ? cell.fontSizePt : c.fontSizePt;
        QFont f = GridFont(c.fontName, size, cell.fontStyle);
        // Points become 96-dpi pixels times the zoom: 9 pt at zoom 150 gives 9 × 96 / 72 × 1.5 =
        // 18 pixels.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * 96.0 / 72.0 * fontScale))));
        p.setFont(f);
        // A picture cell without a picture shows its text grey and centred, whatever its
        // alignment.
        p.setPen(cell.kind == CardCellKind::Picture ? QColor(128, 128, 128) : QColor(Qt::black));
        int flags = Qt::AlignVCenter | Qt::TextWordWrap;
        // align 2 centres, 3 right-aligns, any other value left-aligns.
        flags |= cell.align == 2 ? Qt::AlignHCenter : cell.align == 3 ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
        if (cell.kind == CardCellKind::Picture) flags = Qt::AlignCenter | Qt::TextWordWrap;
        const int pad = std::max(1, static_cast<int>(std::lround(3 * fontScale)));
        const QString text = draw::ToQString(cell.text);
        draw::CellKind kind = draw::CellKind::Unknown;
        if (cell.kind == CardCellKind::Picture) {
          kind = draw::CellKind::Text;
        } else if (const std::optional<text::FieldKind> field = fields ? fields(a.top, a.left) : std::nullopt) {
          // A text no field stores (no caption: a caption of the card, a
          // cell of the design) tells nothing of its kind, as on paper.
          kind = field->IsNumber()        ? draw::CellKind::Figure
                 : field->caption.empty() ? draw::CellKind::Unknown
                                          : draw::CellKind::Text;
        }
        draw::DrawCellText(p, box.adjusted(pad, 0, -pad, 0), box, flags, text, kind);
      }
    }
  }
  // Ruled edges: an edge of a merged range is drawn when a cell along it is
  // ruled on that side.
  p.setPen(QPen(Qt::black, 1));
  done.clear();
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int col = 1; col <= m.Columns(); ++col) {
      CellRange a = m.MergeAt(r, col);
      if (std::find(done.begin(), done.end(), a) != done.end()) continue;
      done.push_back(a);
      // Each side of a range is ruled when any cell along that side has the border bit.
      std::uint8_t edges = 0;
      for (int rr = a.top; rr <= a.bottom; ++rr) {
        edges |= m.Borders(rr, a.left) & BorderLeft;
        edges |= m.Borders(rr, a.right) & BorderRight;
      }
      for (int cc = a.left; cc <= a.right; ++cc) {
        edges |= m.Borders(a.top, cc) & BorderTop;
        edges |= m.Borders(a.bottom, cc) & BorderBottom;
      }
      const int x1 = xs[a.left - 1], x2 = xs[a.right];
      const int y1 = ys[a.top - 1] - y0, y2 = ys[a.bottom] - y0;
      // Ranges collapsed to no width or height get no lines.
      if (x2 <= x1 || y2 <= y1) continue;
      if (edges & BorderLeft) p.drawLine(x1, y1, x1, y2);
      if (edges & BorderTop) p.drawLine(x1, y1, x2, y1);
      if (edges & BorderRight) p.drawLine(x2, y1, x2, y2);
      if (edges & BorderBottom) p.drawLine(x1, y2, x2, y2);
    }
  }
  // The tint marks only a multi-cell selection that is not just the current merged range.
  if (onScreen && m.CurrentRow() > 0) {
    const CellRange sel = m.Selection();
    if (!sel.IsEmpty() && !sel.IsSingleCell() && !(sel == m.MergeAt(sel.top, sel.left))) {
      QRect s(QPoint(xs[sel.left - 1], ys[sel.top - 1] - y0),
              QPoint(xs[sel.right], ys[sel.bottom] - y0));
      p.fillRect(s, QColor(32, 80, 160, 40));
    }
    CellRange a = m.MergeAt(m.CurrentRow(), m.CurrentColumn());
    QRect box(QPoint(xs[a.left - 1], ys[a.top - 1] - y0), QPoint(xs[a.right], ys[a.bottom] - y0));
    p.setPen(QPen(QColor(32, 80, 160), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel frame is inset by 1 so it stays inside the cell's edges.
    p.drawRect(box.adjusted(1, 1, -1, -1));
  }
  p.restore();
}

namespace {

struct CardPageSetup {
  double scale;       // device pixels per card pixel at zoom 100
  double left, top;   // device pixels
  std::vector<std::pair<int, int>> pages;  // row runs
};

// Each side keeps a 15 mm margin. The card prints at its size at 96 dpi unless that is wider than
// the area, in which case it shrinks to fit, centred. At 300 dpi the margin is about 177 device
// pixels and the scale at most 3.125.
CardPageSetup LayOutCardPages(const CardModel& m, double widthDev, double heightDev, double dpi) {
  CardPageSetup s;
  const double margin = PrintMarginMm / 25.4 * dpi;
  const double areaW = std::max(1.0, widthDev - 2 * margin);
  const double areaH = std::max(1.0, heightDev - 2 * margin);
  const double pxPerUnit = 1.0 / CardUnitsPerPixel;
  const std::vector<int> xs = CardColumnEdges(m, pxPerUnit);
  const std::vector<int> ys = CardRowEdges(m, pxPerUnit);
  // At least 1, so an empty card does not divide by zero.
  const double cardW = std::max(1, xs.back());
  s.scale = std::min(dpi / 96.0, areaW / cardW);
  s.left = margin + std::max(0.0, (areaW - cardW * s.scale) / 2);
  s.top = margin;
  const double roomPx = areaH / s.scale;
  int start = 1;
  for (int r = 1; r <= m.Rows(); ++r) {
    // A new page starts before row r once rows start..r overflow the room; a single row taller
    // than a page still gets a page to itself, since r must exceed start.
    if (r > start && ys[r] - ys[start - 1] > roomPx) {
      s.pages.emplace_back(start, r - 1);
      start = r;
    }
  }
  // A card with no rows gives no pages, so the count is 0 and PrintCardOnto returns false.
  if (start <= m.Rows()) s.pages.emplace_back(start, m.Rows());
  return s;
}

}  // namespace

int CountCardPages(const CardModel& m, double widthDev, double heightDev, double dpi) {
  return static_cast<int>(LayOutCardPages(m, widthDev, heightDev, dpi).pages.size());
}

bool PrintCardOnto(const CardModel& m, QPagedPaintDevice& device, QPainter& painter) {
  const CardPageSetup s =
      LayOutCardPages(m, device.width(), device.height(), device.logicalDpiX());
  if (s.pages.empty()) return false;
  for (std::size_t i = 0; i < s.pages.size(); ++i) {
    // A new page is started between pages only, never before the first.
    if (i > 0) device.newPage();
    painter.save();
    painter.translate(s.left, s.top);
    painter.scale(s.scale, s.scale);
    PaintCard(painter, m, 1.0 / CardUnitsPerPixel, s.pages[i].first, s.pages[i].second, false);
    painter.restore();
  }
  return true;
}

// --- the view ---

CardView::CardView(CardModel& model, CardEvents& events) : m_model(model), m_events(events) {
  // Strong focus lets the card take key presses after a click or Tab.
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  // paintEvent fills the viewport itself.
  viewport()->setAutoFillBackground(false);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
}

double CardView::PxPerUnit() const { return m_model.Zoom() / 100.0 / CardUnitsPerPixel; }

void CardView::OnModelChange(bool layout) {
  if (layout) {
    // An editor whose cell no longer exists is closed without storing.
    if (m_editing && !m_model.IsCell(m_editRow, m_editCol)) CloseEditor(false);
    UpdateScrollBars();
  }
  if (m_editing) PlaceEditor();
  viewport()->update();
}

void CardView::UpdateScrollBars() {
  const std::vector<int> xs = CardColumnEdges(m_model, PxPerUnit());
  const std::vector<int> ys = CardRowEdges(m_model, PxPerUnit());
  // The range covers the card's extent plus one pixel for the last ruled line.
  horizontalScrollBar()->setRange(0, std::max(0, xs.back() + 1 - viewport()->width()));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, ys.back() + 1 - viewport()->height()));
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
}

QRect CardView::CellBox(int row, int col) const {
  if (!m_model.IsCell(row, col)) return {};
  const std::vector<int> xs = CardColumnEdges(m_model, PxPerUnit());
  const std::vector<int> ys = CardRowEdges(m_model, PxPerUnit());
  CellRange a = m_model.MergeAt(row, col);
  QRect box(QPoint(xs[a.left - 1], ys[a.top - 1]), QPoint(xs[a.right] - 1, ys[a.bottom] - 1));
  return box.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// Hits on a merged range return its top-left cell; points outside every column or row give {0, 0}.
// Zero-width columns never match, since x must be below the next edge.
std::pair<int, int> CardView::CellAt(QPoint pos) const {
  const std::vector<int> xs = CardColumnEdges(m_model, PxPerUnit());
  const std::vector<int> ys = CardRowEdges(m_model, PxPerUnit());
  const int x = pos.x() + horizontalScrollBar()->value();
  const int y = pos.y() + verticalScrollBar()->value();
  int col = 0, row = 0;
  for (int c = 1; c <= m_model.Columns(); ++c) {
    if (x >= xs[c - 1] && x < xs[c]) col = c;
  }
  for (int r = 1; r <= m_model.Rows(); ++r) {
    if (y >= ys[r - 1] && y < ys[r]) row = r;
  }
  if (row == 0 || col == 0) return {0, 0};
  CellRange a = m_model.MergeAt(row, col);
  return {a.top, a.left};
}

void CardView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), QColor(Qt::white));
  if (m_model.Rows() == 0) return;
  // Shifting by the scroll values lets PaintCard draw in card coordinates.
  p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  PaintCard(p, m_model, PxPerUnit(), 1, m_model.Rows(), true, m_editorFields);
}

void CardView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
  if (m_editing) PlaceEditor();
}

// The deltas are unused: the whole viewport is repainted and the editor moved with its cell.
void CardView::scrollContentsBy(int, int) {
  if (m_editing) PlaceEditor();
  viewport()->update();
}

void CardView::FireCommand() {
  if (m_events.command) m_events.command(m_model.CurrentRow(), m_model.CurrentColumn());
}

// The order follows card.h: the edit is stored (changed) before currentCellChanged, and command
// last, only when an edit was open. The position is compared after SetCurrentCell, which decides
// the cell that becomes current.
void CardView::UserMoveTo(int row, int col) {
  if (!m_model.IsCell(row, col)) return;
  const int oldRow = m_model.CurrentRow(), oldCol = m_model.CurrentColumn();
  const bool wasEditing = m_editing;
  CloseEditor(true);
  m_model.SetCurrentCell(row, col);
  if ((m_model.CurrentRow() != oldRow || m_model.CurrentColumn() != oldCol) &&
      m_events.currentCellChanged) {
    m_events.currentCellChanged(m_model.CurrentRow(), m_model.CurrentColumn());
  }
  if (wasEditing) FireCommand();
}

// A step leaves the current merged range from its far side and is clamped to the table; with no
// current cell it goes to (1, 1).
void CardView::MoveBy(int dRow, int dCol) {
  if (m_model.Rows() == 0 || m_model.Columns() == 0) return;
  int row = m_model.CurrentRow(), col = m_model.CurrentColumn();
  if (row == 0) {
    UserMoveTo(1, 1);
    return;
  }
  CellRange a = m_model.MergeAt(row, col);
  if (dRow > 0) row = std::min(a.bottom + 1, m_model.Rows());
  if (dRow < 0) row = std::max(a.top - 1, 1);
  if (dCol > 0) col = std::min(a.right + 1, m_model.Columns());
  if (dCol < 0) col = std::max(a.left - 1, 1);
  UserMoveTo(row, col);
}

void CardView::MoveToEditable(bool forward) {
  const auto [row, col] = m_model.NextEditableCell(m_model.CurrentRow(), m_model.CurrentColumn(), forward);
  // Row 0 means no other cell takes typing.
  if (row == 0) {
    CloseEditor(true);  // no other cell takes typing: the edit still ends
    FireCommand();
    return;
  }
  UserMoveTo(row, col);
}

// Picture input cells go to the owner's dialog and count as handled; other cells try the editor.
bool CardView::Activate() {
  const int row = m_model.CurrentRow(), col = m_model.CurrentColumn();
  if (row > 0 && m_model.IsPictureInput(row, col)) {
    if (m_events.pictureChosen) m_events.pictureChosen(row, col);
    return true;
  }
  return BeginEdit();
}

void CardView::mousePressEvent(QMouseEvent* e) {
  // A right press reports its screen point only when contextMenu is set; otherwise it is ignored
  // like any other non-left button.
  if (e->button() == Qt::RightButton && m_events.contextMenu) {
    const QPoint at = e->globalPosition().toPoint();
    m_events.contextMenu(at.x(), at.y());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  auto [row, col] = CellAt(e->position().toPoint());
  // leftButtonDown fires for every left press, with (0, 0) outside the cells.
  if (m_events.leftButtonDown) m_events.leftButtonDown(row, col);
  if (row == 0) return;
  // Shift+click selects from the current cell to the clicked one without moving the current cell.
  if (e->modifiers() & Qt::ShiftModifier) {
    CloseEditor(true);
    const int cr = m_model.CurrentRow(), cc = m_model.CurrentColumn();
    if (cr > 0) m_model.Select(Normalised(cr, cc, row, col));
    return;
  }
  UserMoveTo(row, col);
  m_dragSelecting = true;
  // A click on an editable or picture-input cell activates it at once.
  if (m_model.IsEditable(row, col) || m_model.IsPictureInput(row, col)) Activate();
}

void CardView::mouseMoveEvent(QMouseEvent* e) {
  if (!m_dragSelecting || !(e->buttons() & Qt::LeftButton)) return;
  auto [row, col] = CellAt(e->position().toPoint());
  const int cr = m_model.CurrentRow(), cc = m_model.CurrentColumn();
  // No selection is made while the pointer stays on the current cell.
  if (row == 0 || cr == 0 || (row == cr && col == cc)) return;
  CloseEditor(true);
  CellRange r = Normalised(cr, cc, row, col);
  m_model.Select(r);
}

void CardView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  auto [row, col] = CellAt(e->position().toPoint());
  // Only the current cell reacts, which the first press of the double click has made it.
  if (row > 0 && row == m_model.CurrentRow() && col == m_model.CurrentColumn()) Activate();
}

void CardView::wheelEvent(QWheelEvent* e) {
  if (m_events.wheel) m_events.wheel();
  QAbstractScrollArea::wheelEvent(e);
}

// Returning false keeps Tab and Shift+Tab from moving focus, so they reach keyPressEvent.
bool CardView::focusNextPrevChild(bool) { return false; }

void CardView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up: MoveBy(-1, 0); return;
    case Qt::Key_Down: MoveBy(1, 0); return;
    case Qt::Key_Left: MoveBy(0, -1); return;
    case Qt::Key_Right: MoveBy(0, 1); return;
    case Qt::Key_Tab: MoveToEditable(true); return;
    case Qt::Key_Backtab: MoveToEditable(false); return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: Activate(); return;
    default:
      break;
  }
  const QString typed = e->text();
  // A printable key without Ctrl or Alt starts the editor with that key; on a cell that takes no
  // typing it goes to the scroll area.
  if (!typed.isEmpty() && typed.at(0).isPrint() &&
      !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    if (BeginEdit(&typed)) return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

bool CardView::BeginEdit(const QString* typed) {
  // An open editor counts as started.
  if (m_editing) return true;
  const int row = m_model.CurrentRow(), col = m_model.CurrentColumn();
  if (row == 0 || !m_model.IsEditable(row, col)) return false;
  // The editor is made once, as a child of the viewport; the validator is owned by it and the
  // event filter routes its keys.
  if (!m_editor) {
    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_validator = new edit::TypedTextValidator;
    m_validator->setParent(m_editor);
    m_editor->setValidator(m_validator);
    m_editor->installEventFilter(this);
    // textEdited fires only for the user's changes, not for setText, so command reports typing
    // only.
    QObject::connect(m_editor, &QLineEdit::textEdited, m_editor, [this](const QString&) {
      if (m_editing) FireCommand();
    });
  }
  m_editing = true;
  m_editRow = row;
  m_editCol = col;
  const CardCell* cell = m_model.CellAt(row, col);
  const int size = cell->fontSizePt > 0 ? cell->fontSizePt : m_model.Content().fontSizePt;
  QFont f = GridFont(m_model.Content().fontName, size, cell->fontStyle);
  // Same size rule as PaintCard's, so the editor's text matches the cell at the current zoom.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * 96.0 / 72.0 *
                                                          m_model.Zoom() / 100.0))));
  m_editor->setFont(f);
  m_validator->maxBytes = m_events.editorByteLimit ? m_events.editorByteLimit(row, col) : 0;
  m_validator->field.reset();
  if (m_editorFields) m_validator->field = m_editorFields(row, col);
  // The flag is set only while the stored text is put in.
  m_validator->settingFromProgram = true;
  m_editor->setText(draw::ToQString(cell->text));
  m_validator->settingFromProgram = false;
  // Cleared so editRefusals reports only what this edit refused.
  m_validator->lastRefusal.clear();
  // The key that started the editor is typed into the emptied box, so it
  // passes the limit as every later key does.
  if (typed) {
    m_editor->clear();
    m_editor->insert(*typed);
  }
  // Started without a key, the stored text is all selected so typing replaces it.
  if (!typed) m_editor->selectAll();
  PlaceEditor();
  m_editor->show();
  m_editor->setFocus(Qt::OtherFocusReason);
  if (m_events.editorStarted) {
    QRect g = m_editor->geometry();
    // Mapped like Card::CellRect, into the card's parent coordinates.
    QPoint inCard = viewport()->mapTo(this, g.topLeft());
    QPoint inParent = inCard + pos();
    m_events.editorStarted(row, col, GridRect{inParent.x(), inParent.y(), g.width(), g.height()});
  }
  return true;
}

void CardView::PlaceEditor() {
  if (!m_editor) return;
  QRect box = CellBox(m_editRow, m_editCol);
  if (box.isEmpty()) return;
  // Inset by 2 pixels at top-left and 1 at bottom-right, inside the cell's ruled lines.
  m_editor->setGeometry(box.adjusted(2, 2, -1, -1));
}

void CardView::PutIntoEditor(const QString& text, bool pasted) {
  if (!m_editing || !m_editor) return;
  if (pasted) {
    m_editor->insert(text);
    return;
  }
  // Non-pasted text goes in one character at a time, surrogate pairs whole, so each piece passes
  // the validator as a separate key would.
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    m_editor->insert(text.mid(i, n));
    i += n;
  }
}

QString CardView::EditorText() const { return m_editing && m_editor ? m_editor->text() : QString(); }

void CardView::CloseEditor(bool commit) {
  if (!m_editing) return;
  const int row = m_editRow, col = m_editCol;
  // m_editing is cleared first, so the focus-out caused by hiding the editor does not end the edit
  // again through eventFilter.
  m_editing = false;
  const QString text = m_editor ? m_editor->text() : QString();
  if (m_editor) m_editor->hide();
  // Focus goes back to the view only when the view or editor had it.
  if (hasFocus() || (m_editor && m_editor->hasFocus())) setFocus(Qt::OtherFocusReason);
  if (commit && m_model.IsCell(row, col)) {
    std::string newText = draw::HeldText(text);  // the editor's typed-text rule took it
    // With a field attached, the stored text is the field's committed form of what was typed.
    if (m_validator && m_validator->field) newText = text::CommittedFieldText(*m_validator->field, newText);
    // changed fires only for a real difference; editRefusals fires on every storing close.
    if (newText != m_model.CellText(row, col)) {
      m_model.SetCellText(row, col, newText);
      if (m_events.changed) m_events.changed(row, col);
    }
    if (m_events.editRefusals) m_events.editRefusals(row, col, m_validator ? m_validator->lastRefusal : std::string());
  }
}

void CardView::EndEdit(bool commit) {
  if (!m_editing) return;
  CloseEditor(commit);
  // command follows the close, as card.h orders.
  FireCommand();
}

bool CardView::eventFilter(QObject* watched, QEvent* e) {
  // Events of other objects, or of the editor when no edit is open, go on unchanged.
  if (watched != m_editor || !m_editing) return QAbstractScrollArea::eventFilter(watched, e);
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EndEdit(true);
        return true;
      case Qt::Key_Escape:
        EndEdit(false);
        return true;
      case Qt::Key_Tab: MoveToEditable(true); return true;
      case Qt::Key_Backtab: MoveToEditable(false); return true;
      // Up and Down leave the editor; Left and Right stay with the line edit to move its cursor.
      case Qt::Key_Up:
        MoveBy(-1, 0);
        return true;
      case Qt::Key_Down:
        MoveBy(1, 0);
        return true;
      default:
        break;
    }
  } else if (e->type() == QEvent::FocusOut) {
    QWidget* now = QApplication::focusWidget();
    // Focus moving to any widget other than the card stores the edit.
    if (now != this) EndEdit(true);
  }
  return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace yj::grid
