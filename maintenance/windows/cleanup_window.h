// The data clean-up window (650 x 314, "数据清理"): on page 数据初始化 the
// demo database, the blank database and 清理库恢复; on page 清理凭证纪录 the
// deletion of the unit's voucher lines by date range or all of them. Each
// destructive step asks first and goes on only on 是 (确认 for the restore);
// none starts while another module's window is open. One instance. Controls
// by name on 清理凭证纪录页: 单选框5 按时间段 with the dates 日期框2 and 日期框6,
// 单选框8 全部清空.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "maintenance/windows/maintenance_context.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/window_frame.h"

namespace yj::maintenance {

void OpenCleanupWindow(const MaintenanceContext& context);

class CleanupWindow : public shell::WindowFrame {
 public:
  explicit CleanupWindow(MaintenanceContext context);
  ~CleanupWindow();

  // Handlers.
  void LoadDemoDatabaseClicked();
  void MakeBlankDatabaseClicked();
  void RestoreCleanupStoreClicked();
  void CleanVoucherLinesClicked();

  // For tests and the render.
  void ShowPage(int index);  // 0 数据初始化, 1 清理凭证纪录

  struct Controls;

 private:
  void PlaceWindowControls();
  void WireEvents();
  void ShowFirstData();
  void CreateDrawnControls();

  // Whether a clean-up may run now: `question` answered to go on while the
  // operator holds 数据清理 in the unit logged in before and after it
  // (shell::AskThenMayRun), and no other module window stands open; said
  // when not.
  bool AskedAndGuarded(std::string_view question, int buttons);

  MaintenanceContext m_context;
  shell::FollowOperatorRenames m_sessionFollower{m_context.session.operatorName};
  std::unique_ptr<Controls> m_controls;
  std::mt19937 m_random{std::random_device{}()};
};

}  // namespace yj::maintenance
