// The group 打印设置 that both print-settings dialogs show: paper, direction,
// paper size, the four margins, header and footer distances, and the button
// 恢复边距默认值. It fills its controls from a 边距文本 list and reads the ten
// edited items back; the dialogs around it store them.
//
// Invariants: the handlers of the 纸张 list run only for a choice of an
// item (by the user, or a test acting as one), never while the group fills
// its controls; 纸宽 and 纸高 are editable (white, decimal numbers only)
// exactly while 自定义 is the chosen paper, or, after the group was filled
// and before a paper is chosen, while the paper text is 自定义; otherwise they
// are read-only on light grey.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace yj::forms {
class ComboBox;
class Edit;
class Form;
}  // namespace yj::forms

namespace yj::shell {

// Where the dialogs learn the printer's paper names: the platform printer
// component, unless replaced (tests stand in a printer). Answers the source
// it replaces.
using PaperNamesSource = std::function<std::vector<std::string>()>;
PaperNamesSource SetPaperNamesSource(PaperNamesSource source);
std::vector<std::string> CurrentPrinterPaperNames();

// Background colours of the size boxes: editable, and read-only.
inline constexpr unsigned EditableBoxColour = 0xFFFFFF;
inline constexpr unsigned ReadOnlyBoxColour = 0xECECEC;

class PrintSettingsPage {
 public:
  // Builds the group 分组框1 and its controls in the form; the direction
  // combo is named `directionName` (方向 in the table dialog, 间隔 in the
  // margin dialog).
  PrintSettingsPage(forms::Form& form, std::string directionName);

  // Opening: the printer's paper names, when it reports any, replace the
  // list of 纸张 (自定义 first, then the printer's order); then the items
  // fill the controls. `openedItems` (ten items) is also what 自定义 puts
  // back into the size boxes.
  void Open(const std::vector<std::string>& openedItems, const std::vector<std::string>& printerPaperNames);
  // Puts ten items into the controls (opening step 3, 恢复边距默认值); the
  // size boxes become editable when the paper is 自定义.
  void Fill(const std::vector<std::string>& items);
  // The ten items the controls hold, in list order, as typed.
  std::vector<std::string> EditedItems() const;

  // 纸张 selection changed.
  void PaperSelected();

  // 恢复边距默认值 runs this.
  std::function<void()> OnRestoreDefaults;

 private:
  void PlaceFormControls();
  void WireEvents();
  void ShowFirstLists();
  void SetSizeBoxesEditable(bool editable);

  forms::Form& m_form;
  std::string m_directionName;
  forms::ComboBox* m_paper = nullptr;      // 纸张
  forms::ComboBox* m_direction = nullptr;  // 方向 or 间隔
  std::vector<std::string> m_openedItems;
  bool m_filling = false;
};

}  // namespace yj::shell
