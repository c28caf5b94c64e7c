// A native window another client destroyed (xdotool windowclose): the
// window is shown again on a new native window and closed as its × closes
// it, so a window that keeps its close (typed work, 否) stays shown with
// what it held, and the windows it owns stay in front of it.
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/win/tests/win_test_support.h"

namespace yj::win {
namespace {

using testing::DesktopDestroys;
using testing::MakeWindow;
using testing::Recorder;

TEST(ForeignDestroy, TheWindowIsShownAgainAndClosedAsItsCloseButtonClosesIt) {
  struct Case {
    const char* what;
    bool keepsClose;  // answers WM_CLOSE itself (typed work kept on 否)
    bool disabled;    // under a modal box
    bool hidden;
    bool closes;           // gone afterwards
    int closesAsked;       // WM_CLOSE it got
    bool shownAfterwards;  // on the desktop again
  };
  const Case cases[] = {
      {"nothing typed", false, false, false, true, 1, false},
      {"its close kept", true, false, false, false, 1, true},
      {"under a modal box", false, true, false, false, 0, true},
      {"hidden", false, false, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder;
    recorder.answer = [&](Hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_CLOSE && c.keepsClose) return 0;
      return std::nullopt;
    };
    const Hwnd h = MakeWindow(recorder, "ForeignDestroyWindow", WS_OVERLAPPEDWINDOW);
    if (c.disabled) EnableWindow(h, false);
    if (c.hidden) ShowWindow(h, SW_HIDE);
    const WId before = DesktopDestroys(h);
    EXPECT_EQ(static_cast<int>(recorder.Of(WM_CLOSE).size()), c.closesAsked);
    EXPECT_EQ(!IsWindow(h), c.closes);
    if (!IsWindow(h)) continue;
    EXPECT_EQ(IsWindowVisible(h), c.shownAfterwards);
    if (c.shownAfterwards) EXPECT_NE(WidgetOf(h)->winId(), before) << "left on the dead native window";
    DestroyWindow(h);
  }
}

TEST(ForeignDestroy, TheWindowsAnOwnerKeptOpenOwnsAreShownAgainInFrontOfIt) {
  Recorder ownerRecorder, ownedRecorder;
  ownerRecorder.answer = [](Hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CLOSE) return 0;
    return std::nullopt;
  };
  ownedRecorder.answer = ownerRecorder.answer;
  const Hwnd owner = MakeWindow(ownerRecorder, "ForeignDestroyOwner", WS_OVERLAPPEDWINDOW);
  const Hwnd owned = MakeWindow(ownedRecorder, "ForeignDestroyOwned", WS_OVERLAPPEDWINDOW, owner);
  const WId ownedBefore = WidgetOf(owned)->winId();
  // Shown again (the desktop then stands it in front of the owner's new
  // native window): its WM_SHOWWINDOW is looked for.
  std::erase(ownedRecorder.noisy, WM_SHOWWINDOW);
  DesktopDestroys(owner);
  ASSERT_TRUE(IsWindow(owner));
  ASSERT_TRUE(IsWindow(owned));
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_EQ(WidgetOf(owned)->winId(), ownedBefore) << "its own native window lives on";
  EXPECT_TRUE(ownedRecorder.Of(WM_CLOSE).empty());
  const std::vector<testing::Message> shows = ownedRecorder.Of(WM_SHOWWINDOW);
  ASSERT_FALSE(shows.empty());
  EXPECT_EQ(shows.back().wParam, WPARAM{1});
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

}  // namespace
}  // namespace yj::win
