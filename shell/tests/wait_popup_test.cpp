// The wait popup: it stays while the marker is raised, goes at the first tick
// after the marker fell, and gives the normal cursor back, also when its
// owner takes it along.
#include <gtest/gtest.h>

#include <array>

#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/timers.h"
#include "platform/win/window.h"
#include "shell/windows/wait_popup.h"
#include "uikit/toolkit.h"

namespace yj::shell {
namespace {

class WaitPopupTest : public ::testing::Test {
 protected:
  WaitPopupTest() {
    win::UseManualClock(true);
    uikit::InitUiToolkit();
    uikit::RegisterToolkitWindowClass(uikit::ToolkitClassWindowProc, "YjWaitOwner");
    m_owner = win::CreateWindowEx(0, "YjWaitOwner", "owner", win::WS_POPUP, 0, 0, 300, 200, {});
  }
  ~WaitPopupTest() override {
    if (win::IsWindow(m_owner)) win::DestroyWindow(m_owner);
    win::PumpMessages();
  }
  win::Hwnd m_owner;
};

TEST_F(WaitPopupTest, ClosesAtTheFirstTickAfterTheMarkerFell) {
  WaitMarker marker;
  marker.Raise();
  const win::Hwnd popup = ShowWaitPopup(marker, m_owner);
  ASSERT_TRUE(win::IsWindow(popup));
  EXPECT_EQ(win::GetOwner(popup), m_owner);
  const win::Rect rect = win::GetWindowRect(popup);
  EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.Width(), rect.Height()}),
            (std::array<int, 4>{50, 50, 500, 30}));
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(win::IDC_WAIT));
  win::AdvanceClock(1500);
  EXPECT_TRUE(win::IsWindow(popup));
  marker.Lower();
  win::AdvanceClock(499);
  EXPECT_TRUE(win::IsWindow(popup));
  win::AdvanceClock(1);
  EXPECT_FALSE(win::IsWindow(popup));
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(win::IDC_ARROW));

  // A marker already down: the next popup is a fresh one and goes at its
  // first tick.
  const win::Hwnd second = ShowWaitPopup(marker, m_owner);
  ASSERT_TRUE(win::IsWindow(second));
  win::AdvanceClock(500);
  EXPECT_FALSE(win::IsWindow(second));
}

TEST_F(WaitPopupTest, OwnerClosingFirstRestoresTheCursor) {
  WaitMarker marker;
  marker.Raise();
  const win::Hwnd popup = ShowWaitPopup(marker, m_owner);
  win::DestroyWindow(m_owner);
  EXPECT_FALSE(win::IsWindow(popup));
  EXPECT_EQ(win::GetCursor(), win::LoadCursor(win::IDC_ARROW));
  win::AdvanceClock(1000);  // no tick reaches the gone popup
}

}  // namespace
}  // namespace yj::shell
