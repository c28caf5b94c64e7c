// Maximising to the work area and restoring.
#include <gtest/gtest.h>

#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/windows/window_sizing.h"

namespace yj::shell {
namespace {

// The window starts at 10,20 with size 300 x 200. The first toggle must cover the work area
// exactly, and the second must give the 300 x 200 size back. Registration also counts as done when
// the class is already registered in this process.
TEST(ToggleMaximizeToWorkArea, MaximisesOntoTheWorkAreaThenRestores) {
  win::WindowClass windowClass;
  windowClass.name = "ShellSizingTest";
  ASSERT_TRUE(win::RegisterClass(windowClass) || win::IsClassRegistered("ShellSizingTest"));
  const win::Hwnd hwnd =
      win::CreateWindowEx(0, "ShellSizingTest", "sizing", win::WS_POPUP | win::WS_VISIBLE, 10, 20, 300, 200, {});
  ASSERT_TRUE(hwnd);

  ToggleMaximizeToWorkArea(hwnd);
  EXPECT_TRUE(win::IsZoomed(hwnd));
  EXPECT_EQ(win::GetWindowRect(hwnd), win::GetWorkArea());

  ToggleMaximizeToWorkArea(hwnd);
  EXPECT_FALSE(win::IsZoomed(hwnd));
  const win::Rect restored = win::GetWindowRect(hwnd);
  EXPECT_EQ(restored.Width(), 300);
  EXPECT_EQ(restored.Height(), 200);
  win::DestroyWindow(hwnd);
}

}  // namespace
}  // namespace yj::shell
