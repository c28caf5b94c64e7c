// The data clean-up window (650 x 314, "数据清理"): on page 数据初始化 the
// demo database, the blank database and 清理库恢复; on page 清理凭证纪录 the
// deletion of the unit's voucher lines by date range or all of them. Each
// destructive step asks first and goes on only on 是 (确认 for the restore);
// none starts while another module's window is open. One instance.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "maintenance/maintenance_context.h"
#include "platform/win/win_types.h"

namespace yj::forms {
class Form;
class RadioButton;
class DatePicker;
}  // namespace yj::forms

namespace yj::maintenance {

void OpenCleanupWindow(const MaintenanceContext& context);

class CleanupWindow {
 public:
  explicit CleanupWindow(MaintenanceContext context);
  ~CleanupWindow();
  CleanupWindow(const CleanupWindow&) = delete;
  CleanupWindow& operator=(const CleanupWindow&) = delete;

  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  // Handlers.
  void LoadDemoDatabaseClicked();
  void MakeBlankDatabaseClicked();
  void RestoreCleanupStoreClicked();
  void CleanVoucherLinesClicked();

  // For tests and the render.
  void ShowPage(int index);  // 0 数据初始化, 1 清理凭证纪录
  forms::RadioButton& ByRange();
  forms::RadioButton& Everything();
  forms::DatePicker& FromDate();
  forms::DatePicker& ToDate();

  struct Controls;

 private:
  void Say(const shell::Outcome& outcome);
  bool Guarded();

  MaintenanceContext m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  std::mt19937 m_random{std::random_device{}()};
};

}  // namespace yj::maintenance
