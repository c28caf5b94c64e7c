// The documents module's start-up duties. See documents_install.h.
#include "documents/windows/documents_install.h"

#include "documents/document_slip.h"
#include "documents/windows/documents_window.h"
#include "shell/windows/launchers.h"

namespace yj::documents {

void InstallDocuments() {
  RegisterSlipTemplates();
  // The opener ignores the owner window handle it is given; only the login context shapes the
  // window.
  shell::SetModuleOpener(shell::ModuleWindow::Documents, [](shell::LoginContext& context, win::Hwnd) {
    // The launch is rebuilt from the login at each open, so its folders, passwords and session
    // follow the current login.
    OpenDocumentsWindow(DocumentsLaunchFrom(context));
  });
}

}  // namespace yj::documents
