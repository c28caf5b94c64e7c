// The unit import window. See permissions_window_unit_import.h.
#include "shell/windows/permissions_window_unit_import.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "shell/books/accounting_units.h"
#include "shell/books/unread_table_text.h"
#include "shell/windows/control_table.h"
#include "shell/windows/outcome_box.h"

namespace yj::shell {

namespace {

// The code 导入 closes the form with; RunUnitImportWindow does not read it and goes only by whether
// m_chosen was set.
constexpr int ImportResult = 1;

}  // namespace

UnitImportWindow::UnitImportWindow(const PasswordEntry& databasePassword)
    : WindowFrame("单位导入窗", "导入可核算单位", 265, 453, forms::FormStyle{}) {
  PlaceFormControls();
  OnButtonClick(Form(), "添加钮", [this] { ImportClicked(); });
  // The lists are filled while the window is built, so a failed read leaves it open with empty
  // lists, and 导入 then does nothing.
  ShowUnits(databasePassword);
}

// The units with a check box each; their codes at the same positions in a
// hidden list that only joins a name to its code.
void UnitImportWindow::PlaceFormControls() {
  using enum EntryKind;
  PlaceControls(Form(), {
      {CheckListBox, "选择列表框1", "", 12, 12, 241, 380, {}, &m_choices},
      {ListBox, "列表框1", "", 12, 408, 60, 28, {}, &m_codes, EntryFlag::Hidden},
      {Button, "添加钮", "导入", 92, 408, 80, 28},
  });
}

void UnitImportWindow::ShowUnits(const PasswordEntry& databasePassword) {
  std::int64_t damaged = 0;
  const AccountingUnits read = ReadAccountingUnitTable(databasePassword, damaged);
  if (!read) {
    ShowOutcome(Form().Handle(), Outcome::Failure(read.error(), ErrorIcon));
    return;
  }
  // Names and codes go in at the same positions, so item i of the hidden list is the code of name
  // i; ImportClicked pairs them by that index.
  for (const AccountingUnit& unit : *read) {
    m_choices->AddItem(unit.name);
    m_codes->AddItem(unit.CodeText());
  }
  // Damaged records are only warned about; the units that could be read stay listed.
  if (damaged > 0)
    ShowOutcome(Form().Handle(), Outcome::Failure(DamagedRecordsText(UnitDbPath(), damaged, "未列出"), WarningIcon));
}

UnitImportWindow::~UnitImportWindow() = default;

void UnitImportWindow::ImportClicked() {
  // An empty list leaves m_chosen unset: the window stays open, and closing it any other way
  // yields nullopt.
  if (m_choices->ItemCount() == 0) return;
  std::vector<UnitRef> chosen;
  for (int i = 0; i < m_choices->ItemCount(); ++i) {
    if (m_choices->Checked(i)) chosen.push_back(UnitRef{m_choices->Item(i), m_codes->Item(i)});
  }
  // Set only here, so 导入 with nothing checked gives an empty vector, not nullopt.
  m_chosen = std::move(chosen);
  Form().Close(ImportResult);
}

std::optional<std::vector<UnitRef>> RunUnitImportWindow(const PasswordEntry& databasePassword) {
  UnitImportWindow window(databasePassword);
  window.Form().ShowModal();
  return window.Chosen();
}

std::vector<UnitRef> MergeMemberUnits(std::vector<UnitRef> units, const std::vector<UnitRef>& added) {
  for (const UnitRef& unit : added) {
    // Units are matched by name alone, and `units` grows as it goes; for example units {A} with
    // added {A, B, B} gives {A, B}, and a unit named A under another code is skipped.
    const bool known =
        std::any_of(units.begin(), units.end(), [&](const UnitRef& u) { return u.name == unit.name; });
    if (!known) units.push_back(unit);
  }
  return units;
}

}  // namespace yj::shell
