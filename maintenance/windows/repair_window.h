// The data-repair window (628 x 271, "数据修复"): 开始修复 asks first, then
// rebuilds the customer indexes and mends the goods table (data_repair.h),
// and lists the errors found ("没有错误" when none) in 错误汇总框. One
// instance.
#pragma once

#include <memory>
#include <string>

#include "maintenance/windows/maintenance_context.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"

namespace yj::maintenance {

void OpenRepairWindow(const MaintenanceContext& context);

class RepairWindow : public shell::WindowFrame {
 public:
  explicit RepairWindow(MaintenanceContext context);
  ~RepairWindow();

  void RepairClicked();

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
