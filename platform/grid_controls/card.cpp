// The table control with a data source (see card.h).
#include "platform/grid_controls/card.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/grid/card_file.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/grid_controls/card_view.h"
#include "platform/grid_controls/grid_qt.h"

namespace yj::grid {

// Card extends the table model with a Qt view: Impl holds the event callbacks and a guarded
// pointer to a CardView that is created hidden here and deleted in the destructor. Geometry,
// visibility, focus and editor calls go straight to the view. Each model change reaches the view
// through the observer, and a pending edit is stored before rows or columns move. Files, pictures,
// printing, PDF and PNG output work from the model's content and the shared card painting
// functions in card_view.cpp.
struct Card::Impl {
  CardEvents events;
  QPointer<CardView> view;
};

Card::Card() : m_impl(std::make_unique<Impl>()) {
  m_impl->view = new CardView(*this, m_impl->events);
  m_impl->view->hide();
  // `layout` is passed through so the view recomputes its scroll ranges and checks the edited cell
  // only when the table's shape changed.
  SetObserver([this](bool layout) { m_impl->view->OnModelChange(layout); });
  // What the editor holds goes into the cell it was typed in before rows or
  // columns move under it.
  SetMovingObserver([this] {
    if (m_impl->view) m_impl->view->EndEdit(true);
  });
}

Card::~Card() {
  // The observers are cleared before the view is deleted, so a model notification during teardown
  // cannot reach a destroyed view.
  SetObserver({});
  SetMovingObserver({});
  // QPointer turns null if Qt already destroyed the widget with its parent, and deleting null does
  // nothing.
  delete m_impl->view.data();
}

CardEvents& Card::Events() { return m_impl->events; }

FileResult Card::Save(std::string_view path) const { return SaveCardFile(Content(), path); }

FileResult Card::Load(std::string_view path) {
  CardContent content;
  FileResult r = LoadCardFile(path, content);
  if (r.ok) {
    // Only on success, the editor closes without storing, so text typed into the old content is
    // not written into the new table.
    m_impl->view->EndEdit(false);
    ReplaceContent(std::move(content));
  }
  return r;
}

bool Card::SetCellPictureFile(int row, int col, std::string_view path) {
  if (!IsCell(row, col)) return false;
  std::optional<std::string> bytes;
  // An empty path leaves `bytes` unset, which takes the clearing branch below.
  if (!path.empty()) bytes = fs::ReadFile(path);
  QImage probe;
  // The image is decoded only to prove the bytes are a picture; the cell keeps the raw file bytes,
  // not the decoded image.
  if (!bytes || !probe.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                    static_cast<int>(bytes->size()))) {
    SetCellPicture(row, col, {});
    return false;
  }
  SetCellPicture(row, col, std::move(*bytes));
  return true;
}

void Card::SetGeometry(int x, int y, int width, int height) {
  // Negative sizes are clamped to 0.
  m_impl->view->setGeometry(x, y, std::max(0, width), std::max(0, height));
}
int Card::Left() const { return m_impl->view->x(); }
int Card::Top() const { return m_impl->view->y(); }
int Card::Width() const { return m_impl->view->width(); }
int Card::Height() const { return m_impl->view->height(); }
void Card::SetVisible(bool visible) { m_impl->view->setVisible(visible); }
bool Card::IsVisible() const { return m_impl->view->isVisible(); }
void Card::SetFocus() { m_impl->view->setFocus(Qt::OtherFocusReason); }

GridRect Card::CellRect(int row, int col) const {
  QRect box = m_impl->view->CellBox(row, col);
  if (box.isEmpty()) return {};
  // CellBox is in viewport coordinates; mapping to the view and adding the view's position gives
  // the parent's coordinates, with the frame and scrolling included.
  QPoint origin = m_impl->view->viewport()->mapTo(m_impl->view.data(), box.topLeft()) +
                  m_impl->view->pos();
  return {origin.x(), origin.y(), box.width(), box.height()};
}

bool Card::BeginEdit() { return m_impl->view->BeginEdit(); }
bool Card::IsEditing() const { return m_impl->view->IsEditing(); }
void Card::EndEdit(bool commit) { m_impl->view->EndEdit(commit); }
// The editor's typed-text rule took its text.
std::string Card::EditorText() const { return draw::HeldText(m_impl->view->EditorText()); }

int Card::PrintPageCount() const {
  // The layout is worked out for an A4 page at 300 dpi, about 2480 by 3508 device pixels, not for
  // the printer that will be used, so the count can differ from a real printer's.
  return CountCardPages(*this, 210 / 25.4 * 300, 297 / 25.4 * 300, 300);
}

namespace {

void SetUpCardPrinter(QPrinter& printer) {
  // Full page with zero margins, so the device's page is the whole sheet; LayOutCardPages adds its
  // own margin.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
}

}  // namespace

void Card::PrintPreview() {
  // Text still in the editor is stored first, so it appears on paper.
  EndEdit(true);
  RunPreviewWindow(
      "打印预览", true, m_impl->view->window(), [](QPrinter& p) { SetUpCardPrinter(p); },
      [this](QPrinter& p, QPainter& painter) { PrintCardOnto(*this, p, painter); });
}

bool Card::PrintDirect() {
  EndEdit(true);
  QPrinter printer(QPrinter::HighResolution);
  SetUpCardPrinter(printer);
  if (!printer.isValid()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  bool ok = PrintCardOnto(*this, printer, painter);
  // end() runs even when painting failed; both must succeed.
  return painter.end() && ok;
}

FileResult Card::PrintToPdf(std::string_view path) const {
  // The PDF is built in memory and the path is only written after painting has ended without
  // failure, so any failure gives the same message and no write.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) return {false, "无法写入PDF文件"};
    const bool ok = PrintCardOnto(*this, writer, painter);
    if (!painter.end() || !ok) return {false, "无法写入PDF文件"};
  }
  if (!draw::WriteMadeFile(path, buffer.data())) return {false, "无法写入PDF文件"};
  return {true, {}};
}

// grab() captures the widget as it stands on screen, scroll position and input tints included.
bool Card::RenderPng(std::string_view path) const { return SavePixmapPng(m_impl->view->grab(), path); }

// Both return the same widget, or null once it has been destroyed.
QWidget* CardWidget(Card& card) { return card.GetImpl().view.data(); }
CardView* CardViewOf(Card& card) { return card.GetImpl().view.data(); }

}  // namespace yj::grid
