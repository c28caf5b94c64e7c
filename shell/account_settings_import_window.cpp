// The account-settings import window. See account_settings_import_window.h.
#include "shell/outcome_box.h"
#include "shell/account_settings_import_window.h"

#include "platform/forms/form.h"
#include "platform/win/window.h"
#include "shell/account_settings_import.h"
#include "shell/accounting_units.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

namespace {

// Holds the newest import window that is still alive, or null. Each window keeps the one it
// displaced in m_previous, so nested windows form a chain.
AccountSettingsImportWindow*& CurrentWindow() {
  static AccountSettingsImportWindow* current = nullptr;
  return current;
}

// Outcomes with an empty message are shown to no one. A cancelled or silent result therefore
// raises no box.
void Say(win::Hwnd owner, const Outcome& outcome) {
  if (!outcome.message.empty()) {
    ShowOutcome(owner, outcome);
  }
}

}  // namespace

// Registers itself as the current window before building the form. The two list boxes run in
// parallel: unit names on the left, their code texts on the right, at the same index, both filled
// in the order ReadAccountingUnits returns.
AccountSettingsImportWindow::AccountSettingsImportWindow(const UnitBooks& books)
    : m_books(books), m_previous(CurrentWindow()) {
  CurrentWindow() = this;
  m_form = std::make_unique<forms::Form>("会计设置导入窗", "会计设置导入", 380, 250);
  forms::Form& f = *m_form;
  f.AddLabel("标签1", "所有核算单位列表", 12, 10, 260, 20);
  m_units = &f.AddListBox("核算单位列表", 12, 34, 260, 200);
  m_codes = &f.AddListBox("列表框2", 284, 34, 84, 120);
  m_import = &f.AddButton("按钮1", "开始导入", 284, 200, 84, 34);
  m_units->OnSelect = [this] { UnitChosen(); };
  m_import->OnClick = [this] { ImportClicked(); };
  for (const AccountingUnit& unit : ReadAccountingUnits(books.databasePassword)) {
    m_units->AddItem(unit.name);
    m_codes->AddItem(unit.CodeText());
  }
}

// Restores the previous window only while this one is still current. If a later window has taken
// over, it stays current.
AccountSettingsImportWindow::~AccountSettingsImportWindow() {
  if (CurrentWindow() == this) CurrentWindow() = m_previous;
}

AccountSettingsImportWindow* AccountSettingsImportWindow::Current() { return CurrentWindow(); }
win::Hwnd AccountSettingsImportWindow::Handle() const { return m_form->Handle(); }
void AccountSettingsImportWindow::PressImport() { m_import->Press(); }

// Keeps the code list on the row of the chosen name. An index of -1, or one past the codes, leaves
// the code selection as it was.
void AccountSettingsImportWindow::UnitChosen() {
  const int index = m_units->ListIndex();
  if (index >= 0 && index < m_codes->ItemCount()) m_codes->SetListIndex(index);
}

// The checks come before the question, so the operator is not asked about an
// import that would be refused; the import makes them again itself.
void AccountSettingsImportWindow::ImportClicked() {
  const int index = m_codes->ListIndex();
  // With no code selected the code is empty, and the check refuses it with its "choose a unit"
  // message.
  const std::string code = index >= 0 ? m_codes->Item(index) : std::string();
  const Outcome check = CheckAccountSettingsSource(code, m_books);
  if (!check) {
    Say(Handle(), check);
    return;
  }
  const int answer = uikit::ShowSkinMessageBox(Handle(), AccountImportQuestion, 1, uikit::DefaultMessageBoxTitle,
                                               uikit::IconQuestion);
  // Only an OK answer goes on to the import; any other answer ends here without a message.
  if (answer != uikit::MsgBoxOk) return;
  Say(Handle(), ImportAccountSettings(code, m_books));
}

// The window lives on the stack for the length of the modal loop, so Current() returns it only
// while the form is shown.
void OpenAccountSettingsImportWindow(win::Hwnd owner, const UnitBooks& books) {
  AccountSettingsImportWindow window(books);
  window.Form().ShowModal(owner);
}

}  // namespace yj::shell
