// The unit import window (caption "导入可核算单位", 265 x 453): the units of
// hsdw.edb with a check box each (选择列表框1), their codes at the same
// positions in a second list box (列表框1, kept hidden: it only joins a name
// to its code); 导入 hands the checked ones back to the operators and
// permissions window, which adds them to the chosen member. Nothing is
// written here. Tests reach the lists by name: 选择列表框1 and 列表框1.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "shell/session/operator_groups.h"
#include "shell/session/password_material.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Form;
class ListBox;
}  // namespace yj::forms

namespace yj::shell {

class UnitImportWindow : public WindowFrame, public CurrentWindow<UnitImportWindow> {
 public:
  explicit UnitImportWindow(const PasswordEntry& databasePassword);
  ~UnitImportWindow();
  UnitImportWindow(const UnitImportWindow&) = delete;
  UnitImportWindow& operator=(const UnitImportWindow&) = delete;

  void ImportClicked();
  // The checked units of the last 导入, in list order.
  const std::optional<std::vector<UnitRef>>& Chosen() const { return m_chosen; }

 private:
  void PlaceFormControls();
  void ShowUnits(const PasswordEntry& databasePassword);

  forms::ListBox* m_choices = nullptr;
  forms::ListBox* m_codes = nullptr;
  std::optional<std::vector<UnitRef>> m_chosen;
};

// Runs the window modally without owner: the checked units when 导入 was
// pressed (possibly none), nullopt when the window was closed otherwise.
std::optional<std::vector<UnitRef>> RunUnitImportWindow(const PasswordEntry& databasePassword);

// The member's units with `added` appended, skipping units whose name the
// member already has.
std::vector<UnitRef> MergeMemberUnits(std::vector<UnitRef> units, const std::vector<UnitRef>& added);

}  // namespace yj::shell
