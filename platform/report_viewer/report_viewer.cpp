// The report viewer: its widget (sheet view, search bar, context menu) and
// the row, sort, search, column and export operations.
#include "platform/report_viewer/report_viewer.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/draw/qt_bridge.h"
#include "platform/edit/typed_text_validator.h"
#include "platform/fs/fs.h"
#include "platform/report/value_format.h"
#include "platform/report_viewer/ask_path.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/sheet_view.h"
#include "platform/text/gbk.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::report {

using yj::draw::ToQString;

namespace {

// A report run and the document it gave: what an output takes.
struct OutputOf {
  // The report is the run whose recordset the CSV export reads; the document is what the preview,
  // printing and PDF export take.
  std::shared_ptr<Report> report;
  std::shared_ptr<const Document> document;
};

// The shown text of a cell of the detail grid (row, column), as formatted.
std::string DetailCellText(const Report& report, int row, const Column& c) {
  // The text is empty for a row out of range, for a column without a field, or for a field the
  // recordset lacks. The column's own content format takes precedence over the field's format.
  const Recordset& rs = report.detailGrid->recordset;
  if (row < 0 || row >= static_cast<int>(rs.RecordCount()) || c.dataField.empty()) return {};
  auto f = rs.FieldIndex(c.dataField);
  if (!f) return {};
  const Field& field = rs.fields[*f];
  return FormatValue(rs.Value(static_cast<std::size_t>(row), *f), field.type,
                     c.contentCell.format.empty() ? field.format : c.contentCell.format);
}

// The fetched records of the detail grid, filler records not counted.
int DetailRowCount(const Report& report) {
  // Filler records are skipped wherever they stand; only the count is taken.
  if (!report.detailGrid) return 0;
  int n = 0;
  for (const Record& r : report.detailGrid->recordset.Records()) n += r.filler ? 0 : 1;
  return n;
}

// The printed columns and the rows of a report run, as CSV.
OutputResult WriteDetailCsv(const Report& report, std::string_view path) {
  if (!report.detailGrid) return {false, "报表没有明细表格"};
  // A value is quoted only when it holds a comma, a quote or a newline, and inner quotes are
  // doubled: a"b,c becomes "a""b,c".
  auto quote = [](const std::string& s) {
    if (text::Find(s, ",") == std::string::npos && text::Find(s, "\"") == std::string::npos &&
        text::Find(s, "\n") == std::string::npos) {
      return s;
    }
    std::string quoted = "\"";
    quoted += text::ReplaceAll(s, "\"", "\"\"");
    quoted += '"';
    return quoted;
  };
  std::string out;
  std::vector<const Column*> columns;
  // Only visible columns are written, in their current order, with the same columns used for the
  // title line and for every row.
  for (const Column& c : report.detailGrid->columns) {
    if (c.visible) columns.push_back(&c);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += ',';
    out += quote(columns[i]->title);
  }
  out += "\r\n";
  const int rows = DetailRowCount(report);
  for (int r = 0; r < rows; ++r) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out += ',';
      out += quote(DetailCellText(report, r, *columns[i]));
    }
    out += "\r\n";
  }
  // A failed write gives the message together with the path as shown to the user.
  if (!fs::WriteFile(path, out)) return {false, "文件写不进：" + fs::ShownPath(path)};
  return {true, {}};
}

}  // namespace

// The widget is held through a QPointer, which turns null once the parent window deletes the
// widget. Alive checks this, so the object keeps its state but stops touching widgets that are
// gone.
struct ReportViewer::Impl {
  ReportViewer* owner = nullptr;
  std::string name;
  QPointer<QWidget> widget;
  detail::SheetView* view = nullptr;
  QWidget* searchBar = nullptr;
  QLineEdit* searchEdit = nullptr;
  win::Hwnd hwnd;
  std::shared_ptr<Report> report;
  std::shared_ptr<const Document> document;
  std::optional<SortOrder> sort;
  int current = -1;

  bool Alive() const { return !widget.isNull(); }

  // A new layout replaces the view's document, so the highlight of the current row is set again on
  // it.
  void Show(Document doc) {
    document = std::make_shared<const Document>(std::move(doc));
    if (Alive()) {
      view->SetDocument(document);
      view->SetHighlight(current);
    }
  }

  // Lays the records out again as they stand (sorted, columns chosen).
  void Relayout() {
    // Without a document the viewer is stopped, so changes to sort, columns or rows per page only
    // edit the report until the next Start. ComputeFields then LayOut reuses the records already
    // fetched, in their sorted order, instead of running Generate again.
    if (!report || !document) return;
    ComputeFields(*report);
    Show(LayOut(*report));
  }

  // Choosing the row that is already current does nothing and notifies no one; only a real row (0
  // or more) is scrolled into view.
  void SetCurrent(int row, bool notify) {
    if (row == current) return;
    current = row;
    if (Alive()) {
      view->SetHighlight(row);
      if (row >= 0) view->EnsureRecordVisible(row);
    }
    if (notify && owner->onCurrentRowChanged) owner->onCurrentRowChanged(row);
  }

  void BuildWidget(QWidget* parent) {
    auto* w = new QWidget(parent);
    widget = w;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    searchBar = new QWidget(w);
    auto* bar = new QHBoxLayout(searchBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(new QLabel(ToQString("查找："), searchBar));
    searchEdit = new QLineEdit(searchBar);
    // What is typed or pasted follows the one typed-text rule, so the text
    // searched for is what the box shows (no character GBK cannot hold).
    auto* searchRule = new edit::TypedTextValidator;
    searchRule->setParent(searchEdit);
    searchRule->field = text::FieldKind::Text("查找", 0);
    searchEdit->setValidator(searchRule);
    bar->addWidget(searchEdit, 1);
    // The search bar stays hidden until Ctrl+F or the menu's 查找 shows it.
    searchBar->hide();
    view = new detail::SheetView(w);
    layout->addWidget(searchBar);
    layout->addWidget(view, 1);
    QObject::connect(searchEdit, &QLineEdit::returnPressed, w,
                     [this] { owner->Find(yj::draw::HeldText(searchEdit->text()), current); });
    // A click on a column title sorts by it; otherwise a click that lands on a record row makes
    // that row current, and any other click does nothing.
    view->onClick = [this](QPoint p) {
      if (auto column = view->TitleAt(p)) {
        owner->SortByColumn(*column);
      } else if (auto row = view->RowAt(p); row && *row >= 0) {
        SetCurrent(*row, true);
      }
    };
    view->onTitleDrag = [this](const std::string& from, const std::string& to) { owner->MoveColumn(from, to); };
    view->onDoubleClick = [this](QPoint p) {
      if (auto row = view->RowAt(p); row && *row >= 0) {
        SetCurrent(*row, true);
        if (owner->onRowDoubleClicked) owner->onRowDoubleClicked(*row);
      }
    };
    view->onKey = [this](QKeyEvent* e) { return Key(e); };
    view->onContextMenu = [this](QPoint global) { Menu(global); };
  }

  // The search keys are checked first so they work even with no rows; the arrow and Ctrl+Home/End
  // keys need rows. From no current row (-1), both Down and Up go to row 0. With 6 rows and row 5
  // current, Down stays on 5.
  bool Key(QKeyEvent* e) {
    const int rows = owner->RowCount();
    if (e->matches(QKeySequence::Find)) {
      searchBar->show();
      searchEdit->setFocus();
      searchEdit->selectAll();
      return true;
    }
    if (e->key() == Qt::Key_F3) {
      owner->Find(yj::draw::HeldText(searchEdit->text()), current);
      return true;
    }
    if (e->key() == Qt::Key_Escape && searchBar->isVisible()) {
      searchBar->hide();
      view->setFocus();
      return true;
    }
    if (rows == 0) return false;
    if (e->key() == Qt::Key_Down) return SetCurrent(std::min(rows - 1, current + 1), true), true;
    if (e->key() == Qt::Key_Up) return SetCurrent(std::max(0, current - 1), true), true;
    if (e->key() == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier)) return SetCurrent(0, true), true;
    if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier)) return SetCurrent(rows - 1, true), true;
    return false;
  }

  void Menu(QPoint global) {
    // The menu is built anew on each right-click and shown by a blocking exec; every output entry
    // is disabled while nothing is running.
    QMenu menu(widget);
    auto add = [&](const char* text, auto fn) {
      QAction* a = menu.addAction(ToQString(text));
      QObject::connect(a, &QAction::triggered, widget, fn);
      a->setEnabled(document != nullptr);
      return a;
    };
    // Each output asks the embedding window first, then makes the output
    // chosen of what it answered.
    add("打印预览", [this] {
      if (const std::optional<OutputOf> out = ChosenOutput()) report::ShowPrintPreview(out->document, false, Top());
    });
    add("打印", [this] {
      if (const std::optional<OutputOf> out = ChosenOutput())
        detail::TellOutputFailure(widget, "打印", report::PrintDocument(*out->document));
    });
    menu.addSeparator();
    add("导出PDF...", [this] {
      const std::optional<OutputOf> out = ChosenOutput();
      if (!out) return;
      // A paper that cannot carry the report is said before a file is named.
      if (!out->document->refused.empty())
        return detail::TellOutputFailure(widget, "导出PDF", {false, out->document->refused});
      if (auto path = detail::AskSavePath(widget, "导出PDF", "PDF 文件|*.pdf", ExportName(".pdf")))
        detail::TellOutputFailure(widget, "导出PDF", report::ExportPdf(*out->document, *path));
    });
    add("导出CSV...", [this] {
      const std::optional<OutputOf> out = ChosenOutput();
      if (!out) return;
      if (auto path = detail::AskSavePath(widget, "导出CSV", "CSV 文件|*.csv", ExportName(".csv")))
        detail::TellOutputFailure(widget, "导出CSV", WriteDetailCsv(*out->report, *path));
    });
    menu.addSeparator();
    add("查找", [this] {
      searchBar->show();
      searchEdit->setFocus();
    });
    QMenu* columns = menu.addMenu(ToQString("打印列"));
    for (const std::string& name : owner->ColumnNames()) {
      QAction* a = columns->addAction(ToQString(name));
      a->setCheckable(true);
      a->setChecked(owner->ColumnVisible(name));
      QObject::connect(a, &QAction::toggled, widget, [this, name](bool on) { owner->SetColumnVisible(name, on); });
    }
    QMenu* rows = menu.addMenu(ToQString("每页行数"));
    // The entry 0 is shown as 自动 and means as many rows as fit on the page.
    for (int n : {0, 10, 20, 30, 50}) {
      QAction* a = rows->addAction(n == 0 ? ToQString("自动") : QString::number(n));
      a->setCheckable(true);
      a->setChecked(owner->RowsPerPage() == n);
      QObject::connect(a, &QAction::triggered, widget, [this, n] { owner->SetRowsPerPage(n); });
    }
    QMenu* zoom = menu.addMenu(ToQString("显示比例"));
    QObject::connect(zoom->addAction(ToQString("整宽")), &QAction::triggered, widget, [this] { view->SetZoom(0); });
    QObject::connect(zoom->addAction(QStringLiteral("100%")), &QAction::triggered, widget, [this] { view->SetZoom(1); });
    QObject::connect(zoom->addAction(QStringLiteral("150%")), &QAction::triggered, widget, [this] { view->SetZoom(1.5); });
    menu.exec(global);
  }

  std::string ExportName(const char* ext) const {
    // The export name is the document title, or 报表 when there is none, plus the extension; for the
    // demo this gives 科目发生额.pdf.
    return (document && !document->title.empty() ? document->title : std::string("报表")) + ext;
  }

  const Column* FindColumn(std::string_view name) const {
    if (!report || !report->detailGrid) return nullptr;
    return report->detailGrid->FindColumn(name);
  }

  std::string Cell(int row, const Column& c) const { return DetailCellText(*report, row, c); }

  // The window the viewer stands in: a preview belongs to it.
  win::Hwnd Top() const { return Alive() && widget ? win::HandleOf(widget->window()) : win::Hwnd{}; }

  // What an output of the menu takes, the embedding window asked first:
  // the sheet shown, or the report it names in its place run now; none
  // when it refused.
  std::optional<OutputOf> ChosenOutput() const {
    const OutputOf shown{report, document};
    if (!owner->mayOutput) return shown;
    const OutputChoice choice = owner->mayOutput();
    if (choice.refused) return std::nullopt;
    if (!choice.instead) return shown;
    // The substitute report is run now into a document of its own, so the viewer's document and
    // its shown sheet are left untouched.
    return OutputOf{choice.instead, std::make_shared<const Document>(Generate(*choice.instead))};
  }
};

namespace {

// The viewers that stand, for FindReportViewer.
std::vector<ReportViewer*>& LiveViewers() {
  // Each viewer adds itself in its constructor and removes itself in its destructor, so the list
  // holds only objects that still exist.
  static std::vector<ReportViewer*> viewers;
  return viewers;
}

}  // namespace

// The viewer registers itself first, then builds its widget inside the parent's widget and
// attaches that widget as a child window of the parent.
ReportViewer::ReportViewer(win::Hwnd parent, int x, int y, int width, int height) : m_impl(std::make_unique<Impl>()) {
  LiveViewers().push_back(this);
  win::EnsureWindowSystem();
  m_impl->owner = this;
  m_impl->BuildWidget(win::WidgetOf(parent));
  m_impl->widget->setGeometry(x, y, width, height);
  m_impl->hwnd = win::AttachWidget(m_impl->widget, "ReportViewer", parent);
  m_impl->widget->show();
}

// If the parent window has already deleted the widget, nothing is left to destroy. Otherwise the
// widget goes through its window handle when the handle is still a window, or it is deleted
// directly.
ReportViewer::~ReportViewer() {
  std::erase(LiveViewers(), this);
  if (m_impl->Alive()) {
    if (win::IsWindow(m_impl->hwnd)) {
      win::DestroyWindow(m_impl->hwnd);
    } else {
      delete m_impl->widget.data();
    }
  }
}

// Once the widget is gone, this returns the null handle, which is how FindReportViewer skips such
// viewers.
win::Hwnd ReportViewer::Window() const { return m_impl->Alive() ? m_impl->hwnd : win::Hwnd{}; }

void ReportViewer::SetName(std::string name) {
  m_impl->name = std::move(name);
  if (m_impl->Alive()) m_impl->widget->setObjectName(ToQString(m_impl->name));
}

const std::string& ReportViewer::Name() const { return m_impl->name; }

// The first live viewer wins when its name matches and its widget lies anywhere inside the
// window's widget. An empty name never matches, so a viewer that has not been named cannot be
// found.
ReportViewer* FindReportViewer(win::Hwnd window, std::string_view name) {
  QWidget* top = win::WidgetOf(window);
  if (top == nullptr || name.empty()) return nullptr;
  for (ReportViewer* viewer : LiveViewers()) {
    QWidget* shown = win::WidgetOf(viewer->Window());
    if (shown != nullptr && viewer->Name() == name && top->isAncestorOf(shown)) return viewer;
  }
  return nullptr;
}

// Attaching a report does not run it; whatever was shown before stays until Start or Stop. Only
// the sort is cleared.
void ReportViewer::Attach(std::shared_ptr<Report> report) {
  m_impl->report = std::move(report);
  m_impl->sort.reset();
}

const std::shared_ptr<Report>& ReportViewer::AttachedReport() const { return m_impl->report; }

// Start clears the current row without calling onCurrentRowChanged.
void ReportViewer::Start() {
  if (!m_impl->report) return;
  m_impl->sort.reset();
  m_impl->current = -1;
  GenerateOptions options;
  m_impl->Show(Generate(*m_impl->report, options));
}

void ReportViewer::Refresh() {
  if (!m_impl->report) return;
  GenerateOptions options;
  options.sort = m_impl->sort;
  m_impl->Show(Generate(*m_impl->report, options));
  // When the new run has fewer rows, a current row beyond them is cleared and the change is told:
  // current row 5 with 4 rows afterwards becomes -1.
  if (m_impl->current >= RowCount()) m_impl->SetCurrent(-1, true);
  else if (m_impl->Alive()) m_impl->view->SetHighlight(m_impl->current);
}

// Stop clears the current row without telling onCurrentRowChanged.
void ReportViewer::Stop() {
  m_impl->document.reset();
  m_impl->current = -1;
  if (m_impl->Alive()) {
    m_impl->view->SetDocument(nullptr);
    m_impl->view->SetHighlight(-1);
  }
}

bool ReportViewer::Running() const { return m_impl->document != nullptr; }

std::shared_ptr<const Document> ReportViewer::ShownDocument() const { return m_impl->document; }

int ReportViewer::RowCount() const {
  // Stopped means 0 rows, even though the report's recordset may still hold records.
  if (!m_impl->document || !m_impl->report) return 0;
  return DetailRowCount(*m_impl->report);
}

int ReportViewer::CurrentRow() const { return m_impl->current; }

bool ReportViewer::SetCurrentRow(int row) {
  // Row -1 is accepted and clears the current row.
  if (row < -1 || row >= RowCount()) return false;
  m_impl->SetCurrent(row, true);
  return true;
}

std::optional<std::pair<int, int>> ReportViewer::RowPoint(int row) {
  if (!m_impl->Alive() || row < 0 || row >= RowCount()) return std::nullopt;
  // The row is scrolled into view first, so the point lies inside the viewport.
  m_impl->view->EnsureRecordVisible(row);
  const std::optional<QPoint> point = m_impl->view->PointOfRow(row);
  if (!point) return std::nullopt;
  return std::make_pair(point->x(), point->y());
}

bool ReportViewer::SortByColumn(std::string_view columnName) {
  const Column* c = m_impl->FindColumn(columnName);
  if (!c || c->dataField.empty() || !m_impl->document) return false;
  SortOrder order{c->dataField, false};
  // Only an ascending sort on the same field turns into a descending one; a descending sort, or a
  // sort on another field, starts again ascending.
  if (m_impl->sort && m_impl->sort->field == c->dataField && !m_impl->sort->descending) order.descending = true;
  m_impl->sort = order;
  // The current row stays on its record wherever the sort puts it: a window
  // that acts on the chosen row acts on the record the user chose. Records
  // alike in every value are told apart by their order, which the stable
  // sort keeps.
  auto& records = m_impl->report->detailGrid->recordset.MutableRecords();
  // The current record is found again after sorting by counting the records with equal values
  // before it. With records A, B, A' where A equals A' and row 2 is current, before = 1, so the
  // second matching record after the sort becomes current.
  const int current = m_impl->current;
  const bool chosen = current >= 0 && current < static_cast<int>(records.size());
  const Record kept = chosen ? records[std::size_t(current)] : Record{};
  const auto alike = [&kept](const Record& r) { return !r.filler && r.values == kept.values; };
  const auto before = chosen ? std::count_if(records.begin(), records.begin() + current, alike) : 0;
  SortRecords(m_impl->report->detailGrid->recordset, order);
  m_impl->Relayout();
  if (chosen) {
    std::ptrdiff_t seen = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!alike(records[i]) || seen++ != before) continue;
      // Current is reset first so that SetCurrent does not return early when the index is
      // unchanged, and the highlight and scrolling still run.
      m_impl->current = -1;  // the same record: no row change to tell
      m_impl->SetCurrent(static_cast<int>(i), false);
      break;
    }
  }
  return true;
}

std::optional<SortOrder> ReportViewer::CurrentSort() const { return m_impl->sort; }

bool ReportViewer::MoveColumn(std::string_view columnName, std::string_view placeOf) {
  if (!m_impl->report || !m_impl->report->detailGrid) return false;
  auto& columns = m_impl->report->detailGrid->columns;
  auto find = [&](std::string_view name) {
    return std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
  };
  const auto from = find(columnName);
  const auto to = find(placeOf);
  if (from == columns.end() || to == columns.end()) return false;
  if (from == to) return true;
  // The column is erased and then inserted at the target's original index. Moving right, the erase
  // shifts the target one place left, so the column lands after it: A,B,C with A onto C gives
  // B,C,A, while C onto A gives C,A,B.
  const auto toIndex = to - columns.begin();
  Column moved = std::move(*from);
  columns.erase(from);
  columns.insert(columns.begin() + toIndex, std::move(moved));
  m_impl->Relayout();
  return true;
}

void ReportViewer::SetRowsPerPage(int rows) {
  if (!m_impl->report || !m_impl->report->detailGrid) return;
  // A negative count is stored as 0, which means as many rows as fit.
  m_impl->report->detailGrid->content.rowsPerPage = std::max(0, rows);
  m_impl->Relayout();
}

int ReportViewer::RowsPerPage() const {
  return m_impl->report && m_impl->report->detailGrid ? m_impl->report->detailGrid->content.rowsPerPage : 0;
}

std::string ReportViewer::CellText(int row, std::string_view columnName) const {
  const Column* c = m_impl->FindColumn(columnName);
  return c && m_impl->document ? m_impl->Cell(row, *c) : std::string();
}

int ReportViewer::Find(std::string_view needle, int fromRow) {
  const int rows = RowCount();
  if (needle.empty() || rows == 0) return -1;
  // Only ASCII letters are uppercased on both sides, so other characters must match exactly.
  const std::string wanted = text::UpperAscii(needle);
  for (int step = 1; step <= rows; ++step) {
    // The search starts after fromRow and wraps, so fromRow itself is checked last: with 6 rows
    // and fromRow 4 the order is 5,0,1,2,3,4. A fromRow of -1 starts at row 0.
    const int row = ((fromRow < 0 ? -1 : fromRow) + step) % rows;
    for (const Column& c : m_impl->report->detailGrid->columns) {
      if (!c.visible) continue;
      if (text::Find(text::UpperAscii(m_impl->Cell(row, c)), wanted) != std::string::npos) {
        m_impl->SetCurrent(row, true);
        return row;
      }
    }
  }
  return -1;
}

// This lists every column, hidden ones included, in the current order.
std::vector<std::string> ReportViewer::ColumnNames() const {
  std::vector<std::string> out;
  if (m_impl->report && m_impl->report->detailGrid) {
    for (const Column& c : m_impl->report->detailGrid->columns) out.push_back(c.name);
  }
  return out;
}

bool ReportViewer::ColumnVisible(std::string_view columnName) const {
  const Column* c = m_impl->FindColumn(columnName);
  return c && c->visible;
}

bool ReportViewer::SetColumnVisible(std::string_view columnName, bool visible) {
  if (!m_impl->report || !m_impl->report->detailGrid) return false;
  Column* c = m_impl->report->detailGrid->FindColumn(columnName);
  if (!c) return false;
  c->visible = visible;
  m_impl->Relayout();
  return true;
}

OutputResult ReportViewer::ExportPdf(std::string_view path) const {
  // The export takes the shown document directly and does not ask mayOutput, unlike the context
  // menu.
  if (!m_impl->document) return {false, "报表没有运行"};
  return report::ExportPdf(*m_impl->document, path);
}

OutputResult ReportViewer::ExportCsv(std::string_view path) const {
  if (!m_impl->document) return {false, "报表没有运行"};
  // The CSV is built from the attached report's records in their current, possibly sorted, order
  // and its visible columns.
  return WriteDetailCsv(*m_impl->report, path);
}

win::Hwnd ReportViewer::PrintPreview() const {
  if (!m_impl->document) return {};
  // The preview is owned by the top-level window the viewer sits in, so it closes along with that
  // window.
  return ShowPrintPreview(m_impl->document, false, m_impl->Top());
}

OutputResult ReportViewer::Print(const PrintOptions& options) const {
  if (!m_impl->document) return {false, "报表没有运行"};
  return PrintDocument(*m_impl->document, options);
}

}  // namespace yj::report
