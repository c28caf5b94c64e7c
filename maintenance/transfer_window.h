// The transfer window (647 x 237, "数据转移"): export of the whole data set
// into out.yj of a chosen folder (page 数据导出, shown first) and import of
// such an archive over the program folder (page 数据导入). One instance.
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

void OpenTransferWindow(const MaintenanceContext& context);

class TransferWindow {
 public:
  explicit TransferWindow(MaintenanceContext context);
  ~TransferWindow();
  TransferWindow(const TransferWindow&) = delete;
  TransferWindow& operator=(const TransferWindow&) = delete;

  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  // Handlers.
  void TabChanged(int tab);  // 1 数据导入, 2 数据导出
  void BrowseExportClicked();
  void BrowseImportClicked();
  void ExportClicked();
  void ImportClicked();

  // For tests and the render.
  void SelectTab(int tab);
  forms::Edit& ExportFolderBox();
  forms::Edit& ImportFolderBox();
  bool ExportEnabled() const;
  bool ImportEnabled() const;

  struct Controls;

 private:
  void Say(const std::string& text, int icon = 0);

  MaintenanceContext m_context;
  std::unique_ptr<forms::Form> m_form;
  std::unique_ptr<Controls> m_controls;
  bool m_busy = false;
};

}  // namespace yj::maintenance
