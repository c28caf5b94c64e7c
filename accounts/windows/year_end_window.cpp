// The carry-forward window. See year_end_window.h.
#include "accounts/windows/year_end_window.h"

#include "accounts/windows/unsaved_edits.h"
#include "accounts/year_end.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "platform/win/desktop.h"
#include "platform/win/window.h"
#include "shell/session/program_identity.h"
#include "shell/windows/control_table.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/wait_popup.h"
#include "uikit/skin_message_box.h"

namespace yj::accounts {

namespace {

// The confirmation text RunClicked passes to shell::AskThenMayRun; the carry goes ahead only when
// that call returns true.
constexpr const char* RunQuestion = "确定要进行年末余额结转吗？";
constexpr int HelpKey = 0x70;  // F1

}  // namespace

// PlaceFormControls must run before WireEvents: the wiring finds 按钮2 and 按钮3 by name, and
// RunClicked reads m_year and m_month, which the placed edit entries fill in.
YearEndCarryForwardWindow::YearEndCarryForwardWindow(const shell::AccountingContext& context)
    : shell::WindowFrame("年末余额结转窗", "年末余额结转", 416, 179, forms::FormStyle{}), m_context(context) {
  PlaceFormControls();
  WireEvents();
}

// The period boxes open on today's year and month.
void YearEndCarryForwardWindow::PlaceFormControls() {
  // The serial date from text::Today() is split into parts; its year and month become the starting
  // texts of 编辑框1 and 编辑框2.
  const text::DateParts today = text::DateFromSerial(text::Today());
  using enum shell::EntryKind;
  using text::FieldKind;
  // Each entry gives kind, name, text, x, y, width and height; the two edit entries also carry
  // their field kind and the address of the member that receives the created box.
  shell::PlaceControls(
      Form(),
      {
          {Label, "透明标签3", "结转年度", 48, 36, 56, 20},
          {Edit, "编辑框1", std::to_string(today.year), 104, 32, 48, 24, FieldKind::Year("年"), &m_year},
          {Label, "透明标签1", "年", 176, 36, 24, 20},
          {Label, "透明标签4", "结转月份", 208, 36, 60, 20},
          {Edit, "编辑框2", std::to_string(today.month), 269, 32, 59, 24, FieldKind::Month("结转月份"), &m_month},
          {Label, "透明标签2", "月", 352, 36, 24, 20},
          {Button, "按钮2", "开始结转", 151, 72, 104, 32},
          {Button, "按钮3", "退出", 271, 72, 80, 32},
          {Label, "透明标签5", "说明：每年只需操作一次，为下一年提供初始数据", 9, 116, 392, 32},
      });
}

// 开始结转 runs the carry-forward; F1 opens the manual; 退出 and Esc close
// the window (the period boxes hold no work to lose).
void YearEndCarryForwardWindow::WireEvents() {
  shell::OnButtonClick(Form(), "按钮2", [this] { RunClicked(); });
  // Returns true only for F1, claiming that key; every other key gets false.
  Form().OnKeyDown = [this](int key) {
    if (key != HelpKey) return false;
    ShowHelp();
    return true;
  };
  GiveCloseCommand(Form(), *Form().Get<forms::Button>("按钮3"), [] { return false; });
}

YearEndCarryForwardWindow::~YearEndCarryForwardWindow() = default;

// The period is checked before the permission question, so a bad year or month is reported without
// asking anything.
void YearEndCarryForwardWindow::RunClicked() {
  // ParsePeriod accepts a whole year from 1900 to 9999 and a month from 1 to 12; any other text
  // gives no period.
  const auto period = ParsePeriod(m_year->Text(), m_month->Text());
  if (!period) {
    Say("请填写正确的结转年度和月份");
    return;
  }
  if (!shell::AskThenMayRun(m_context.session, shell::RequiredPermission(shell::GuardedRoutine::YearEndCarry), Handle(),
                            RunQuestion, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion))
    return;
  // The carry runs on this thread: the marker is raised and the popup shown first, and the window
  // is disabled so no click reaches it until RunYearEndCarryForward returns. Afterwards the steps
  // are undone in reverse order.
  shell::WaitMarker marker;
  marker.Raise();
  const win::Hwnd popup = shell::ShowWaitPopup(marker, Handle());
  win::EnableWindow(Handle(), false);
  const YearEndOutcome outcome = RunYearEndCarryForward(m_context, period->year, period->month);
  win::EnableWindow(Handle(), true);
  marker.Lower();
  // The popup handle may be null or the window already destroyed, so both are checked before
  // DestroyWindow.
  if (popup && win::IsWindow(popup)) win::DestroyWindow(popup);
  // Only a Failed outcome takes the error icon; Done and NothingToCarry are said with no icon.
  const bool failed = outcome.status == YearEndOutcome::Status::Failed;
  Say(YearEndMessage(outcome), failed ? shell::ErrorIcon : shell::NoIcon);
}

void YearEndCarryForwardWindow::ShowHelp() {
  const std::string manual = shell::ManualPath();
  const fs::Look look = fs::FileExists(manual);
  // Failed means the lookup itself failed, so the message carries look.Why() rather than asking
  // for a download.
  if (look.Failed()) {  // it may be there: no download is advised
    Say("说明书无法打开：" + look.Why(), shell::ErrorIcon);
    return;
  }
  if (look.NotThere()) {
    Say("说明书不存在，需要下载");
    return;
  }
  if (!win::OpenWithDesktopViewer(manual))
    Say("说明书无法打开", shell::InformationIcon);
}

// The permission check comes before the window is built; the window is local, so it is destroyed
// once ShowModal returns.
void OpenYearEndCarryForwardWindow(const shell::AccountingContext& context, win::Hwnd opener) {
  if (!shell::MayRunNow(context.session, shell::GuardedRoutine::YearEndCarry, opener)) return;
  YearEndCarryForwardWindow window(context);
  window.Form().ShowModal();
}

}  // namespace yj::accounts
