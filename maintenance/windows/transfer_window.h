// The transfer window (647 x 237, "数据转移"): export of the whole data set
// into out.yj of a chosen folder (page 数据导出, shown first) and import of
// such an archive over the program folder (page 数据导入). One instance.
// Controls by name: 编辑框1 the export folder, 编辑框2 the import folder.
#pragma once

#include <memory>
#include <string>

#include "maintenance/windows/maintenance_context.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"

namespace yj::maintenance {

void OpenTransferWindow(const MaintenanceContext& context);

class TransferWindow : public shell::WindowFrame {
 public:
  explicit TransferWindow(MaintenanceContext context);
  ~TransferWindow();

  // Handlers.
  void TabChanged(int tab);  // 1 数据导入, 2 数据导出
  void BrowseExportClicked();
  void BrowseImportClicked();
  void ExportClicked();
  void ImportClicked();

  // For tests and the render.
  void SelectTab(int tab);
  bool ExportEnabled() const;
  bool ImportEnabled() const;

  struct Controls;

 private:
  void PlaceWindowControls();
  void WireEvents();
  void CreateDrawnControls();

  MaintenanceContext m_context;
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
};

}  // namespace yj::maintenance
