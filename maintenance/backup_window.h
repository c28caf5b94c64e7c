// The backup and restore window (655 x 283, "数据备份与恢复"): the manual
// backup into a chosen folder, the two automatic-backup switches, the times
// of the three backups, and the restore from the one ticked (column 3 of the
// grid; ticking one clears the others). One instance: a second launch brings
// it to the front. While a backup runs its buttons and its closing are
// disabled and the progress bar follows the bytes written.
#pragma once

#include <memory>
#include <string>

#include "maintenance/maintenance_context.h"
#include "platform/win/win_types.h"

namespace yj::forms {
class Form;
class Edit;
class ComboBox;
class TableControl;
class ProgressBar;
}  // namespace yj::forms

namespace yj::maintenance {

// Opens the window non-modally, owned by the main window.
void OpenBackupWindow(const MaintenanceContext& context);

class BackupWindow {
 public:
  explicit BackupWindow(MaintenanceContext context);
  ~BackupWindow();
  BackupWindow(const BackupWindow&) = delete;
  BackupWindow& operator=(const BackupWindow&) = delete;

  static BackupWindow* Current();
  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  // Handlers.
  void BrowseClicked();
  void StartupSwitchChanged();
  void ShutdownSwitchChanged();
  void CellChosen(int row, int column);
  void BackupClicked();
  void RestoreClicked();

  // For tests and the render.
  forms::Edit& FolderBox();
  forms::TableControl& Grid();  // row 1 header, rows 2..4 the backups
  forms::ComboBox& StartupSwitch();
  forms::ComboBox& ShutdownSwitch();
  bool Busy() const { return m_busy; }

  struct Controls;

 private:
  void Say(const std::string& text, int icon = 0);
  void SetBusy(bool busy);

  MaintenanceContext m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
  bool m_loading = true;
};

}  // namespace yj::maintenance
