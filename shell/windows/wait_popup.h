// The wait popup: a small borderless strip with the wait cursor, shown while
// a long computation runs on the user-interface thread. The popup does not
// know the work: it watches a marker the caller raises before the work and
// lowers after it, and closes itself at the first tick (every 500 ms) that
// finds the marker lowered; the normal cursor comes back when it goes, also
// when its owner takes it along.
//
// The caller's protocol: Raise the marker, ShowWaitPopup, do the work
// (letting pending messages through now and then so the popup's timer runs),
// Lower the marker.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

namespace yj::shell {

inline constexpr int WaitPopupIntervalMs = 500;
inline constexpr const char* WaitPopupText = "正在处理数据，请稍候……";

class WaitMarker {
 public:
  void Raise() { *m_busy = true; }
  void Lower() { *m_busy = false; }
  bool Busy() const { return *m_busy; }

 private:
  friend win::Hwnd ShowWaitPopup(const WaitMarker& marker, win::Hwnd owner);
  std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

// Shows a fresh popup owned by `owner` and returns at once with its handle.
win::Hwnd ShowWaitPopup(const WaitMarker& marker, win::Hwnd owner);

}  // namespace yj::shell
