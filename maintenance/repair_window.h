// The data-repair window (628 x 271, "数据修复"): 开始修复 asks first, then
// rebuilds the customer indexes and mends the goods table (data_repair.h),
// and lists the errors found ("没有错误" when none). One instance.
#pragma once

#include <memory>
#include <string>

#include "maintenance/maintenance_context.h"
#include "platform/win/win_types.h"

namespace yj::forms {
class Form;
class Edit;
}  // namespace yj::forms

namespace yj::maintenance {

void OpenRepairWindow(const MaintenanceContext& context);

class RepairWindow {
 public:
  explicit RepairWindow(MaintenanceContext context);
  ~RepairWindow();
  RepairWindow(const RepairWindow&) = delete;
  RepairWindow& operator=(const RepairWindow&) = delete;

  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  void RepairClicked();
  forms::Edit& ErrorList();

  struct Controls;

 private:
  MaintenanceContext m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
};

}  // namespace yj::maintenance
