// The manual-download window (395 x 154): 下载更新 fetches the manual
// (manual_download.h) while the status line and the progress bar follow it;
// 打开 shows the manual with the shell's viewer, or downloads it first when
// it is missing. 下载更新 is disabled while a download runs; closing the
// window cancels it and removes its partial files. A failure shows a short
// status and its whole reason in a message box (the status line is one
// short line).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "maintenance/manual_download.h"
#include "shell/windows/window_frame.h"

namespace yj::maintenance {

struct ManualWindowValues {
  std::string mainCaption;                               // skin key
  std::string helpPage;                                  // HelpPageName
  std::function<bool(std::string_view path)> openViewer; // the shell's viewer
  std::string server = UpdateServerAddress();
  // Help asked for a manual that is missing: the download starts as the
  // window opens, without waiting for 下载更新.
  bool startAtOnce = false;
};

// Runs the window modally, without owner.
void RunManualDownloadWindow(const ManualWindowValues& values);

class ManualDownloadWindow : public shell::WindowFrame {
 public:
  explicit ManualDownloadWindow(ManualWindowValues values);
  ~ManualDownloadWindow();

  void OpenClicked();
  void DownloadClicked();
  bool MayClose();

  std::string StatusText() const;
  bool DownloadEnabled() const;
  bool Downloading() const { return m_download.Running(); }
  int Progress() const;

  struct Controls;

 private:
  void PlaceWindowControls();
  void WireEvents();
  void CreateDrawnControls();

  ManualWindowValues m_values;
  std::unique_ptr<Controls> m_controls;
  ManualDownload m_download;
  bool m_closing = false;
};

}  // namespace yj::maintenance
