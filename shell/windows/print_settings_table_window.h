// The table print-settings dialog (caption "打印设置", 414 x 372): the page
// settings of a printed table, stored as 边距文本 in its INI section, and the
// group 表格设置 that rescales or restores the column widths of an on-screen
// grid.
//
// Invariants: the INI is written only by 保存; 边距文本 is stored with the
// ten edited items (spaces removed) followed by the stored items from the
// 11th on, unchanged. Column widths scale from the reference widths (those
// at opening, or the defaults once 恢复列宽默认值 was pressed), never from the
// previous keystroke's result. With mode 1 the group 表格设置 changes nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.h"
#include "shell/windows/print_settings_page.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::grid {
class GridModel;
}

namespace yj::shell {

// What the opener hands the dialog.
struct PrintSetupRequest {
  std::string iniPath;
  std::string section;
  std::vector<std::string> defaultWidths;  // grid width units, one per column
  std::vector<std::string> currentWidths;  // the working widths at opening
  grid::GridModel* grid = nullptr;         // the grid whose columns are adjusted; none: nullptr
  int mode = 0;                            // 1: the group 表格设置 does nothing
};

// PrintSetupWindow::Current() is the dialog being built or open now (for
// the handlers of a driven test and for nested windows).
class PrintSetupWindow : public WindowFrame, public CurrentWindow<PrintSetupWindow> {
 public:
  // Builds the dialog and runs its opening steps; the form is not shown.
  explicit PrintSetupWindow(PrintSetupRequest request);
  ~PrintSetupWindow();
  PrintSetupWindow(const PrintSetupWindow&) = delete;
  PrintSetupWindow& operator=(const PrintSetupWindow&) = delete;

  // 恢复列宽默认值 was pressed in this dialog.
  bool WidthsRestored() const { return m_widthsRestored; }
  const std::vector<std::string>& WorkingWidths() const { return m_workingWidths; }

  // Handlers.
  void PaperSelected();
  void RestoreMarginsClicked();
  void SaveClicked();
  void ExitClicked();
  void ScalePercentChanged();
  void RestoreWidthsClicked();

 private:
  void PlaceFormControls();
  void WireEvents();

  PrintSetupRequest m_request;
  std::unique_ptr<PrintSettingsPage> m_page;
  forms::Edit* m_scalePercent = nullptr;  // 眉1
  std::vector<std::string> m_itemsAsRead;     // 边距文本 as read, every item
  std::vector<std::string> m_workingWidths;
  std::vector<std::string> m_referenceWidths;
  std::vector<int> m_openingGridWidths;
  bool m_widthsRestored = false;
};

// Opens the table print-settings dialog modally (no owner) and returns when
// it has closed. `note` is accepted and not used. When 恢复列宽默认值 was
// pressed in this dialog, the caller's current widths become a copy of the
// defaults.
void OpenPrintSetupWindow(std::string_view iniPath, std::string_view section, std::string_view note,
                          const std::vector<std::string>& defaultWidths, std::vector<std::string>& currentWidths,
                          grid::GridModel* grid, int mode);

}  // namespace yj::shell
