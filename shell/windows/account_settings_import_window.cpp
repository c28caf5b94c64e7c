// The account-settings import window. See account_settings_import_window.h.
#include "shell/windows/account_settings_import_window.h"

#include "platform/forms/form.h"
#include "shell/books/account_settings_import.h"
#include "shell/books/accounting_units.h"
#include "shell/books/unread_table_text.h"
#include "shell/windows/control_table.h"
#include "shell/windows/outcome_box.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_message_box.h"

namespace yj::shell {

AccountSettingsImportWindow::AccountSettingsImportWindow(const UnitBooks& books, const LoggedInOperator& who)
    : WindowFrame("会计设置导入窗", "会计设置导入", 380, 250, forms::FormStyle{}), m_books(books), m_who(who) {
  PlaceFormControls();
  WireEvents();
  ShowUnits();
}

// The units' names in a list, their codes at the same positions in a small
// list beside it, and the one command.
void AccountSettingsImportWindow::PlaceFormControls() {
  using enum EntryKind;
  PlaceControls(Form(), {
      {Label, "标签1", "所有核算单位列表", 12, 10, 260, 20},
      {ListBox, "核算单位列表", "", 12, 34, 260, 200, {}, &m_units},
      {ListBox, "列表框2", "", 284, 34, 84, 120, {}, &m_codes},
      {Button, "按钮1", "开始导入", 284, 200, 84, 34, {}, &m_import},
  });
}

void AccountSettingsImportWindow::WireEvents() {
  m_units->OnSelect = [this] { UnitChosen(); };
  m_import->OnClick = [this] { ImportClicked(); };
}

// The units of hsdw.edb; a table that failed to open is told, never shown
// as no units.
void AccountSettingsImportWindow::ShowUnits() {
  std::int64_t damaged = 0;
  const AccountingUnits read = ReadAccountingUnitTable(m_books.databasePassword, damaged);
  if (!read) {
    ShowOutcome(Handle(), Outcome::Failure(read.error(), ErrorIcon));
    return;
  }
  for (const AccountingUnit& unit : *read) {
    m_units->AddItem(unit.name);
    m_codes->AddItem(unit.CodeText());
  }
  if (damaged > 0)
    ShowOutcome(Handle(), Outcome::Failure(DamagedRecordsText(UnitDbPath(), damaged, "未列出"), WarningIcon));
}

AccountSettingsImportWindow::~AccountSettingsImportWindow() = default;
void AccountSettingsImportWindow::PressImport() { m_import->Press(); }

void AccountSettingsImportWindow::UnitChosen() {
  const int index = m_units->ListIndex();
  if (index >= 0 && index < m_codes->ItemCount()) m_codes->SetListIndex(index);
}

// The checks come before the question, so the operator is not asked about an
// import that would be refused; the import makes them again itself.
void AccountSettingsImportWindow::ImportClicked() {
  const Permission right = RequiredPermission(GuardedRoutine::ChartOfAccounts);
  if (!MayRunNow(m_who, right, Handle())) return;
  const int index = m_codes->ListIndex();
  const std::string code = index >= 0 ? m_codes->Item(index) : std::string();
  ImportedKinds plan;
  const Outcome check = CheckAccountSettingsSource(code, m_books, &plan);
  if (!check) {
    ShowOutcome(Handle(), check);
    return;
  }
  // A multi-column account that would come as plain is named before the
  // operator agrees.
  std::string question(AccountImportQuestion);
  if (const std::string note = plan.Note(); !note.empty()) question += "\n" + note;
  if (!AskThenMayRun(m_who, right, Handle(), question, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion)) return;
  ShowOutcome(Handle(), ImportAccountSettings(code, m_books));
}

void OpenAccountSettingsImportWindow(win::Hwnd owner, const UnitBooks& books, const LoggedInOperator& who) {
  AccountSettingsImportWindow window(books, who);
  window.Form().ShowModal(owner);
}

}  // namespace yj::shell
