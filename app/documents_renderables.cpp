// The documents window in the render catalogue. See documents_renderables.h.
#include "app/documents_renderables.h"

#include <memory>
#include <string>
#include <vector>

#include "app/render_folder.h"
#include "documents/document_slip.h"
#include "documents/windows/documents_window.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report/report_engine.h"
#include "platform/fs/fs.h"
#include "platform/win/message_loop.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "shell/session/operator_groups.h"
#include "shell/session/password_material.h"
#include "shell/books/book_tables.h"

namespace yj::app {

namespace {

// The sample books, the program folder's own when it has them. Rendering
// issues a document but saves nothing.
struct DocumentsRenderFolder {
  // Member initialisers run before the constructor body, so this folder is in place before the
  // slip templates are registered, and Launch reads its password material.
  RenderFolder folder{std::vector<std::string>{shell::OperatorDbPath()}};

  // Each RenderedDocuments makes one of these, so the slip templates are registered before
  // OpenSample issues a document.
  DocumentsRenderFolder() { documents::RegisterSlipTemplates(); }
  // Builds a new launch on every call: OpenSample and the relaunch action both call it, so the
  // window drawn and the window reopened get the same folders, passwords, names and session.
  documents::DocumentsLaunch Launch() const {
    const shell::PasswordMaterial& passwords = folder.Passwords();
    documents::DocumentsLaunch l;
    // The documents and statement folders are subfolders made from the program folder, while the
    // customer, supplier and personnel folders come from shell's named folders.
    l.context.documentsFolder = fs::InProgramFolder("cwk");
    l.context.customerFolder = shell::ProgramFolderPath(shell::CustomerFolderName);
    l.context.supplierFolder = shell::ProgramFolderPath(shell::SupplierFolderName);
    l.context.statementFolder = fs::InProgramFolder("dzk");
    // The books point at the sample unit's folder, not the program folder itself.
    l.context.books.folder = SampleUnitFolder();
    l.context.books.databasePassword = passwords.DatabasePassword();
    l.context.settingsPassword = passwords.SettingsPassword();
    // Fixed operator and organization names, so each render shows the same header texts.
    l.context.books.operatorName = "管理员";
    l.personnelFolder = shell::ProgramFolderPath(shell::PersonnelFolderName);
    l.context.books.organizationName = "砚霁商贸有限公司";
    // The session is built from the default operator login on the same password material as the
    // books, so login and tables agree.
    l.session = shell::SessionOperatorOf(DefaultOperatorLogin(passwords));
    return l;
  }
};

// Held by shared_ptr in the Renderable and in its relaunch action, so the folder and the window
// stay alive as long as either holds it.
struct RenderedDocuments {
  // Held by pointer so the catalogue lambdas reach Launch through it.
  std::unique_ptr<DocumentsRenderFolder> folder = std::make_unique<DocumentsRenderFolder>();
  // Holds no object: only its deleter matters, and that deleter closes the preview window when
  // this struct goes.
  std::shared_ptr<void> preview;
  // The body runs before the members are destroyed, so the documents window closes while the
  // folder it was opened on still exists.
  ~RenderedDocuments() {
    documents::CloseDocumentsWindow();
    // Handles the messages the close posted before the folder is torn down.
    win::PumpMessages();
  }
};

}  // namespace

// Current() is dereferenced unchecked, so OpenDocumentsWindow must leave a current window. Every
// box is set before IssueClicked, so the issued document carries these values.
static documents::DocumentsWindow& OpenSample(RenderedDocuments& rendered) {
    documents::OpenDocumentsWindow(rendered.folder->Launch());
    documents::DocumentsWindow& w = *documents::DocumentsWindow::Current();
    // Index 0 of the document type list and index 1 of 组合框6 are picked by position.
    w.Choose("单据类型选择框", 0);
    w.SetBox("实际发生金额", "1500");
    w.SetBox("单位名称框", "东方商行");
    w.Choose("组合框6", 1);
    w.SetBox("银行账号框", "基本户");
    w.SetBox("用途框", "三月货款");
    w.SetBox("会计框", "李会计");
    w.SetBox("出纳框", "王出纳");
    // Issues the document last, after all boxes are filled.
    w.IssueClicked();
    return w;
}

void RegisterDocumentsRenderables() {
  win::RegisterRenderable("documents-window", "财务单据窗口（开好的一张收货款）", [] {
    // One shared object per render, captured by the relaunch action below, so relaunching still
    // finds the folder.
    auto rendered = std::make_shared<RenderedDocuments>();
    documents::DocumentsWindow& w = OpenSample(*rendered);
    // The main window's 财务单据 opens it; the launch opens it anew in place of
    // the one drawn (a second launch would only raise that one).
    return win::Renderable{w.Handle(), rendered, [rendered] {
                             documents::CloseDocumentsWindow();
                             documents::OpenDocumentsWindow(rendered->folder->Launch());
                           }};
  });
  // Same filled and issued sample, but the drawn window is the print preview, not the documents
  // window.
  win::RegisterRenderable("documents-form", "财务单据的三联收据（打印预览）", [] {
    auto rendered = std::make_shared<RenderedDocuments>();
    OpenSample(*rendered);
    // Taken after OpenSample, once the issue has run.
    const win::Hwnd preview = documents::DocumentsWindow::Current()->PreviewWindow();
    // The IsWindow check lets the deleter run harmlessly when the handle no longer names a window.
    rendered->preview = std::shared_ptr<void>(nullptr, [preview](void*) {
      if (win::IsWindow(preview)) win::DestroyWindow(preview);
    });
    // The empty braces give this entry no relaunch action; the last text tells where the preview
    // is opened from.
    return win::Renderable{preview, rendered, {}, "财务单据窗口的打印按钮打开的打印预览"};
  });
}

}  // namespace yj::app
