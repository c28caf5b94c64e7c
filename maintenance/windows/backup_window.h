// The backup and restore window (655 x 283, "数据备份与恢复"): the manual
// backup into a chosen folder, the two automatic-backup switches, the times
// of the three backups, and the restore from the one ticked (column 3 of the
// grid; ticking one clears the others). One instance: a second launch brings
// it to the front. Controls by name: 编辑框1 the backup folder, 高级表格1 the
// grid (row 1 header, rows 2..4 the backups), 组合框1 / 组合框2 the startup
// and shutdown switches. While a backup runs its buttons and its closing are
// disabled and the progress bar follows the bytes written.
#pragma once

#include <memory>
#include <string>

#include "maintenance/windows/maintenance_context.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::maintenance {

// Opens the window non-modally, owned by the main window.
void OpenBackupWindow(const MaintenanceContext& context);

class BackupWindow : public shell::WindowFrame, public shell::CurrentWindow<BackupWindow> {
 public:
  explicit BackupWindow(MaintenanceContext context);
  ~BackupWindow();

  // Handlers.
  void BrowseClicked();
  void StartupSwitchChanged();
  void ShutdownSwitchChanged();
  void CellChosen(int row, int column);
  void BackupClicked();
  void RestoreClicked();

  bool Busy() const { return m_busy; }

  struct Controls;

 private:
  // A switch changed in its box: stored when the operator still holds
  // 数据备份, else the box shows the stored switch again.
  void SwitchChanged(bool startup);
  // Whether the operator still holds 数据备份 (said when not).
  bool MayRun();
  void PlaceWindowControls();
  void WireEvents();
  void CreateDrawnControls();
  void ShowFirstData();

  void SetBusy(bool busy);

  MaintenanceContext m_context;
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
  bool m_loading = true;
};

}  // namespace yj::maintenance
