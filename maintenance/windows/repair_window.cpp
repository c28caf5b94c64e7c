// The data-repair window. See repair_window.h.
#include "maintenance/windows/repair_window.h"

#include "maintenance/data_repair.h"
#include "platform/forms/form.h"
#include "platform/win/message_loop.h"
#include "platform/win/window.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"

namespace yj::maintenance {

namespace {
constexpr int WindowWidth = 628;
constexpr int WindowHeight = 271;
}  // namespace

struct RepairWindow::Controls {
  uikit::SkinLabel title, listTitle;
  forms::Edit* errors = nullptr;
  forms::ProgressBar* progress = nullptr;
  forms::Button* start = nullptr;
  forms::Label* status = nullptr;
};

RepairWindow::RepairWindow(MaintenanceContext context)
    : shell::WindowFrame("数据修复窗", "", WindowWidth, WindowHeight),
      m_context(std::move(context)),
      m_controls(std::make_unique<Controls>()) {
  PlaceWindowControls();
  WireEvents();
  CreateDrawnControls();
}

void RepairWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  using shell::EntryFlag;
  shell::PlaceControls(Form(), {
      {MultiLineEdit, "错误汇总框", "", 16, 72, 596, 136, {}, &c.errors, EntryFlag::ReadOnly},
      {ProgressBar, "进度条1", "", 120, 218, 400, 22, {}, &c.progress},
      {Button, "按钮2", "开始修复", 525, 218, 76, 22, {}, &c.start},
      {Label, "标签1", "修复正在运行", 16, 288, 72, 24, {}, &c.status, EntryFlag::Hidden},
  });
  c.progress->SetRange(0, 100);
}

void RepairWindow::WireEvents() {
  m_controls->start->OnClick = [this] { RepairClicked(); };
  // A close is refused while m_busy is set, from just after the question until RunDataRepair has
  // returned.
  Form().OnMayClose = [this] { return !m_busy; };
}

// Drawn on the skin: the heading and the title of the list.
void RepairWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  const forms::Form& f = Form();
  ApplySkin(shell::MainPictureLook(m_context.mainCaption));
  uikit::LabelOptions heading;
  heading.textColor = 0xC8FFFFFF;
  heading.font.sizePx = 16;
  heading.font.style = 1;
  heading.alignment = 1;
  c.title.Create(f.Handle(), "数据修复", 5, 16, 616, 32, heading);
  uikit::LabelOptions listTitle;
  listTitle.textColor = 0xF0FFFFFF;
  c.listTitle.Create(f.Handle(), "错误以及错误修复情况记录：", 16, 48, 596, 22, listTitle);
}

RepairWindow::~RepairWindow() = default;

void RepairWindow::RepairClicked() {
  // m_busy stops a second run from starting, since the pump below can dispatch another click while
  // the flag is set; the question comes first, and the run goes on only when AskThenMayRun returns
  // true.
  if (m_busy || !shell::AskThenMayRun(m_context.session, shell::Permission::Repair, Handle(),
                                      "数据修复将改写客户表和商品表，修复前会自动备份。确定要修复吗？", 4))
    return;
  Controls& c = *m_controls;
  m_busy = true;
  c.start->SetEnabled(false);
  c.status->SetText("修复正在运行中");
  c.status->SetVisible(true);
  c.progress->SetValue(0);
  c.errors->SetText("");
  // Lets the status label, the emptied list and the zero bar paint before RunDataRepair holds the
  // thread; the bar then jumps from 0 to 100 with nothing in between.
  win::PumpMessages();
  const RepairRun run = RunDataRepair(m_context.passwords.DatabasePassword());
  std::string shown = run.errors;
  // A leading CRLF is dropped so the list does not start with a blank line; for example "\r\nX" is
  // shown as "X".
  if (shown.rfind("\r\n", 0) == 0) shown.erase(0, 2);
  c.errors->SetText(shown);
  c.progress->SetValue(100);
  c.start->SetEnabled(true);
  // The button and m_busy are restored before any error box, so the window is no longer busy while
  // the box is open.
  m_busy = false;
  if (!run.outcome.ok) Say(run.outcome.message, shell::ErrorIcon);
}

// One instance: opening it again brings the open window to the front.
void OpenRepairWindow(const MaintenanceContext& context) { OpenMaintenanceWindow<RepairWindow>(context); }

}  // namespace yj::maintenance
