// The manual-download window. See manual_download_window.h.
#include "maintenance/windows/manual_download_window.h"

#include "platform/forms/dialogs.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/win/window.h"
#include "shell/session/program_identity.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_label.h"

namespace yj::maintenance {

namespace {
constexpr int WindowWidth = 395;
constexpr int WindowHeight = 154;
// The status after a failure; the reason follows in a message box.
constexpr std::string_view FailedStatus = "下载失败！";
}  // namespace

// The two skin labels are held here; the button and bar pointers stay null until
// PlaceWindowControls fills them through the control table.
struct ManualDownloadWindow::Controls {
  uikit::SkinLabel hint;
  uikit::SkinLabel status;
  forms::Button* open = nullptr;
  forms::Button* download = nullptr;
  forms::Button* quit = nullptr;
  forms::ProgressBar* progress = nullptr;
};

// Controls are placed before events are wired to them, and the drawn labels exist before a
// download started at once, because the download's events write to the status label and the bar.
ManualDownloadWindow::ManualDownloadWindow(ManualWindowValues values)
    : shell::WindowFrame("说明书下载窗", "下载说明书", WindowWidth, WindowHeight),
      m_values(std::move(values)),
      m_controls(std::make_unique<Controls>()) {
  PlaceWindowControls();
  WireEvents();
  CreateDrawnControls();
  if (m_values.startAtOnce) DownloadClicked();
}

void ManualDownloadWindow::PlaceWindowControls() {
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  shell::PlaceControls(Form(), {
      {Button, "按钮3", "打开", 80, 56, 80, 24, {}, &c.open},
      {Button, "按钮1", "下载更新", 170, 56, 80, 24, {}, &c.download},
      {Button, "按钮2", "退出", 256, 56, 80, 24, {}, &c.quit},
      {ProgressBar, "进度条1", "", 40, 88, 320, 16, {}, &c.progress},
  });
  // Download percentages go onto this 0 to 100 range as they come.
  c.progress->SetRange(0, 100);
}

void ManualDownloadWindow::WireEvents() {
  Controls& c = *m_controls;
  c.open->OnClick = [this] { OpenClicked(); };
  c.download->OnClick = [this] { DownloadClicked(); };
  c.quit->OnClick = [this] { Form().Close(); };
  // Closing is always allowed; MayClose only cancels a running download first.
  Form().OnMayClose = [this] { return MayClose(); };
}

// Drawn on the skin: the hint and the download's status.
void ManualDownloadWindow::CreateDrawnControls() {
  Controls& c = *m_controls;
  ApplySkin(shell::MainPictureLook(m_values.mainCaption));
  c.hint.Create(Handle(), "下载提示：", 40, 112, 64, 16);
  c.status.Create(Handle(), StatusWaiting, 112, 112, 240, 16);
}

ManualDownloadWindow::~ManualDownloadWindow() = default;

std::string ManualDownloadWindow::StatusText() const { return m_controls->status.Text(); }
bool ManualDownloadWindow::DownloadEnabled() const { return m_controls->download->Enabled(); }
int ManualDownloadWindow::Progress() const { return m_controls->progress->Value(); }

// An existing manual opens with the viewer; a box says it cannot open when no viewer was given or
// the viewer reports failure.
void ManualDownloadWindow::OpenClicked() {
  const std::string manual = shell::ManualPath();
  const fs::Look look = fs::FileExists(manual);
  if (look.There()) {
    if (!m_values.openViewer || !m_values.openViewer(manual)) forms::MessageBox(Handle(), "说明书无法打开", "");
    return;
  }
  // A look that failed downloads nothing over a manual that may stand there.
  if (look.Failed()) {
    forms::MessageBox(Handle(), "说明书无法打开：" + look.Why(), "");
    return;
  }
  // Only a look that found no file leads to a download, after this notice.
  forms::MessageBox(Handle(), "初次使用，需要下载说明书", "");
  DownloadClicked();
}

void ManualDownloadWindow::DownloadClicked() {
  // A second click while a download runs is ignored, so one download and one set of events exist
  // at a time.
  if (m_download.Running()) return;
  Controls& c = *m_controls;
  c.download->SetEnabled(false);
  c.progress->SetValue(0);
  ManualDownload::Events events;
  events.status = [this](std::string_view s) { m_controls->status.Text(s); };
  // A negative percentage is shown as 0, so the bar never gets a value below its range.
  events.progress = [this](int percent) { m_controls->progress->SetValue(percent < 0 ? 0 : percent); };
  events.finished = [this](const shell::Outcome& outcome) {
    m_controls->download->SetEnabled(true);
    m_controls->progress->SetValue(100);
    // On any finish the button comes back and the bar fills; the failure status and box are
    // skipped on success and while the window is closing, so a cancel on close shows nothing.
    if (outcome.ok || m_closing) return;
    m_controls->status.Text(FailedStatus);
    forms::MessageBox(Handle(), outcome.message, "");
  };
  m_download.Start(m_values.server, events);
}

bool ManualDownloadWindow::MayClose() {
  // Set before Cancel, so a finished event raised by the cancel is treated as closing.
  m_closing = true;
  if (m_download.Running()) m_download.Cancel();
  return true;
}

void RunManualDownloadWindow(const ManualWindowValues& values) {
  // The window lives on the stack for the modal run; the call returns once it closes.
  ManualDownloadWindow window(values);
  window.Form().ShowModal();
}

}  // namespace yj::maintenance
