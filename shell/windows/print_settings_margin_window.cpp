// The margin dialog.
#include "shell/windows/outcome_box.h"
#include "shell/windows/print_settings_margin_window.h"

#include <utility>

#include "shell/printing/print_settings.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

MarginSetupWindow::MarginSetupWindow(std::string iniPath, std::string section, std::string defaultText,
                                     std::function<bool(win::Hwnd)> mayWrite)
    : WindowFrame("边距设置窗", "打印设置", 414, 311, forms::FormStyle{}),
      m_iniPath(std::move(iniPath)),
      m_section(std::move(section)),
      m_defaultText(std::move(defaultText)),
      m_mayWrite(std::move(mayWrite)) {
  forms::Form& f = Form();
  // The page is built before the handlers and Open below, all of which use m_page.
  m_page = std::make_unique<PrintSettingsPage>(f, "间隔");
  // 恢复边距默认值 only refills the boxes from the default text; nothing is written until 保存.
  m_page->OnRestoreDefaults = [this] { RestoreMarginsClicked(); };
  PlaceControls(f, {
      {EntryKind::Button, "保存", "保存", 224, 240, 80, 24},
      {EntryKind::Button, "按钮2", "退出", 312, 240, 80, 24},
  });
  OnButtonClick(f, "保存", [this] { SaveClicked(); });
  OnButtonClick(f, "按钮2", [this] { ExitClicked(); });

  // The items as read are kept for every later save, which composes the stored text from them;
  // they are not read again after a save.
  m_itemsAsRead = ReadMarginItems(m_iniPath, m_section, m_defaultText);
  m_page->Open(m_itemsAsRead, CurrentPrinterPaperNames());
}

MarginSetupWindow::~MarginSetupWindow() = default;

void MarginSetupWindow::PaperSelected() { m_page->PaperSelected(); }

void MarginSetupWindow::RestoreMarginsClicked() { m_page->Fill(SplitMarginText(m_defaultText)); }

void MarginSetupWindow::SaveClicked() {
  // The right is asked before any check, and a refusal returns with nothing written and no message
  // from here.
  if (m_mayWrite && !m_mayWrite(Form().Handle())) return;
  const std::vector<std::string> edited = m_page->EditedItems();
  // Items that fail the check are reported and nothing is written.
  if (const Outcome check = CheckMarginItems(edited); !check) {
    ShowOutcome(Form().Handle(), check);
    return;
  }
  const std::string text = ComposeMarginText(edited, m_itemsAsRead);
  const Outcome saved = SaveMarginText(m_iniPath, m_section, text);
  // The dialog stays open after the save, whether it succeeded or failed.
  uikit::ShowSkinMessageBox(Form().Handle(), saved ? std::string("完成") : saved.message);
}

// Closes without asking, so edits not saved are dropped.
void MarginSetupWindow::ExitClicked() { Form().Close(); }

void OpenMarginSetupWindow(std::string_view iniPath, std::string_view section, std::string_view defaultText,
                           std::function<bool(win::Hwnd)> mayWrite) {
  MarginSetupWindow window{std::string(iniPath), std::string(section), std::string(defaultText), std::move(mayWrite)};
  // Shown without an owner; the call returns only when the dialog has closed.
  window.Form().ShowModal();
}

}  // namespace yj::shell
