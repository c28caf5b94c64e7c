// The print preview window: a tool bar over a sheet view.
#include "platform/report_viewer/print_preview.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "platform/draw/qt_bridge.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/ask_path.h"
#include "platform/report_viewer/print.h"
#include "platform/report_viewer/sheet_view.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::report {

namespace {

using yj::draw::ToQString;

class PreviewWindow : public QWidget {
 public:
  // Each tool bar action is connected with the window as its context, so the connections go when
  // the window is deleted; the page label is filled last, once the view holds the document.
  explicit PreviewWindow(std::shared_ptr<const Document> document) : QWidget(nullptr), m_document(document) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ToQString("打印预览 - " + document->title));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    m_view = new detail::SheetView(this);
    m_view->SetDocument(document);
    m_pageLabel = new QLabel(this);
    auto add = [&](const char* text, auto fn) {
      QAction* a = bar->addAction(ToQString(text));
      QObject::connect(a, &QAction::triggered, this, fn);
    };
    add("打印", [this] { Print(); });
    add("导出PDF", [this] { Export(); });
    bar->addSeparator();
    // Zooming in multiplies the effective scale by 1.25, and zooming out divides it by 1.25; from
    // fit-to-width, CurrentZoom first turns the width fit into a plain factor.
    add("放大", [this] { m_view->SetZoom(CurrentZoom() * 1.25); });
    add("缩小", [this] { m_view->SetZoom(CurrentZoom() / 1.25); });
    // A zoom of 0 is the fit-to-width mode that CurrentZoom reads as "no fixed factor".
    add("整宽", [this] { m_view->SetZoom(0); });
    bar->addSeparator();
    add("首页", [this] { Go(0); });
    add("上页", [this] { Go(m_view->SheetAtTop() - 1); });
    add("下页", [this] { Go(m_view->SheetAtTop() + 1); });
    add("末页", [this] { Go(m_document->SheetCount() - 1); });
    bar->addSeparator();
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    add("关闭", [this] { close(); });
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // The handler returns true for a key it handled, so the view does not act on it too; the comma
    // operator runs the action and then yields true.
    m_view->onKey = [this](QKeyEvent* e) {
      if (e->key() == Qt::Key_PageDown) return Go(m_view->SheetAtTop() + 1), true;
      if (e->key() == Qt::Key_PageUp) return Go(m_view->SheetAtTop() - 1), true;
      if (e->key() == Qt::Key_Escape) return close(), true;
      return false;
    };
    // The label follows every scroll, including the wheel and scroll-bar drags, and not only the
    // page buttons.
    QObject::connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowPage(); });
    resize(900, 700);
    ShowPage();
  }

  // A cancelled dialog leaves the preview as it is; a printer or file error
  // is told.
  void Print() { detail::TellOutputFailure(this, "打印", PrintDocument(*m_document, PrintOptions{})); }

  // AskSavePath gives no path when the user cancels, and then nothing is written; the name offered
  // is the document title plus ".pdf".
  void Export() {
    auto path = detail::AskSavePath(this, "导出PDF", "PDF 文件|*.pdf", m_document->title + ".pdf");
    if (path) detail::TellOutputFailure(this, "导出PDF", ExportPdf(*m_document, *path));
  }

 private:
  // In fit-to-width mode the view holds zoom 0, so the factor is derived instead: pixels per cm
  // times 2.54 gives pixels per inch, and dividing by the logical DPI gives the scale against
  // 100%. For example, 47.24 px/cm at 96 dpi gives 120 / 96 = 1.25, and 放大 then sets 1.5625.
  double CurrentZoom() const {
    return m_view->Zoom() > 0 ? m_view->Zoom() : m_view->PixelsPerCm() * 2.54 / m_view->logicalDpiX();
  }
  void Go(int sheet) {
    m_view->ScrollToSheet(sheet);
    ShowPage();
  }
  // With no sheets the label reads 第0页/共0页; otherwise it shows the 1-based number of the sheet at
  // the top of the view.
  void ShowPage() {
    const int n = m_document->SheetCount();
    m_pageLabel->setText(ToQString("第" + std::to_string(n ? m_view->SheetAtTop() + 1 : 0) + "页/共" +
                                   std::to_string(n) + "页"));
  }

  std::shared_ptr<const Document> m_document;
  detail::SheetView* m_view = nullptr;
  QLabel* m_pageLabel = nullptr;
};

// The document of the last preview opened (LastPreviewedDocument).
std::shared_ptr<const Document>& LastDocument() {
  // A function-local static, created on the first call and shared by every preview opened
  // afterwards.
  static std::shared_ptr<const Document> document;
  return document;
}

}  // namespace

// This hands out a shared copy, so the document outlives a preview that has already closed.
std::shared_ptr<const Document> LastPreviewedDocument() { return LastDocument(); }

win::Hwnd ShowPrintPreview(std::shared_ptr<const Document> document, bool modal, win::Hwnd owner) {
  if (!document) return {};
  win::EnsureWindowSystem();
  if (!owner) owner = win::GetActiveWindow();
  // The document is recorded before the refusal check, so a refused document sets
  // LastPreviewedDocument back to null.
  LastDocument() = document->refused.empty() ? document : nullptr;
  if (!document->refused.empty()) {
    forms::MessageBox(owner, document->refused, "打印预览", win::MB_OK | win::MB_ICONEXCLAMATION);
    return {};
  }
  if (modal) {
    win::Question question;
    question.kind = win::QuestionKind::ModalForm;
    question.title = "打印预览";
    // A true result from BeginQuestion ends the call with the null handle before any window is
    // built; no EndQuestion follows it on this path.
    if (win::BeginQuestion(question)) return {};
  }
  auto* window = new PreviewWindow(std::move(document));
  const win::Hwnd hwnd = win::AttachWidget(window, "ReportPreview");
  // Setting GWL_HWNDPARENT makes the owner the preview's owning window, which keeps the preview in
  // front of it and closes it along with it.
  if (owner && win::IsWindow(owner)) win::SetWindowLong(hwnd, win::GWL_HWNDPARENT, std::intptr_t(owner.value));
  window->show();
  if (modal) {
    QPointer<PreviewWindow> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    // A scripted hand (ModalScript::Drive) works the real preview, as it
    // works every modal window; left waiting, it would answer the next one.
    if (std::function<void(win::Hwnd)> action = win::TakeModalLoopAction())
      QTimer::singleShot(0, window, [action = std::move(action), hwnd] { action(hwnd); });
    // A nested event loop runs until the window's destroyed signal, which WA_DeleteOnClose sends
    // once the window closes; EndQuestion then pairs with the BeginQuestion above.
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    win::Reply answer;
    answer.code = win::DialogAccepted;
    win::EndQuestion(answer);
    return {};
  }
  return hwnd;
}

win::Hwnd PrintPreview(Report& report, bool modal, win::Hwnd owner) {
  // Generate runs the report now, and the preview keeps this copy, so later changes to the report
  // do not reach it.
  return ShowPrintPreview(std::make_shared<const Document>(Generate(report)), modal, owner);
}

}  // namespace yj::report
