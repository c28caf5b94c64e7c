// The system menu on the title-bar icon, the skinned pop-up menus of the
// second-generation window class, and that class's other differences.
#include <algorithm>
#include <cstdlib>

#include "platform/win/menu.h"
#include "platform/win/modal_seam.h"
#include "platform/win/timers.h"
#include "uikit/skin_menu.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::SkinForm;

std::vector<std::string> RoutinesOnly(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& entry : log) {
    if (entry.find('.') == std::string::npos) out.push_back(entry);
  }
  return out;
}

TEST(SkinWindowMenu, IconOpensTheSystemMenuWhoseChoiceIsASystemCommand) {
  SkinForm form;
  SkinSettings s;
  s.captionFlags = CaptionIcon | CaptionTitle | CaptionClose | CaptionMaximize;
  form.Skin(s);
  ASSERT_NE(form.skin->IconControlId(), 0);

  win::ModalScript script;
  script.Reply(int(win::SC_MAXIMIZE));
  form.Click(15, 15);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_NE(script.Asked()[0].question.text.find("最大化"), std::string::npos);
  EXPECT_TRUE(win::IsZoomed(form.hwnd));
  const std::vector<std::string> routines = RoutinesOnly(form.log);
  EXPECT_NE(std::find(routines.begin(), routines.end(), "click icon"), routines.end());

  // A right press on the icon: the menu, then the right-down routine.
  script.Reply(int(win::SC_RESTORE));
  form.log.clear();
  form.Click(8, 8, Qt::RightButton);  // maximised: the icon at (6, 6)
  EXPECT_EQ(script.Asked().size(), 2u);
  EXPECT_FALSE(win::IsZoomed(form.hwnd));
  const std::vector<std::string> afterRight = RoutinesOnly(form.log);
  EXPECT_NE(std::find(afterRight.begin(), afterRight.end(), "rdown icon"), afterRight.end());

  // Nothing chosen: nothing happens.
  script.Reply(0);
  form.Click(15, 15);
  EXPECT_FALSE(win::IsZoomed(form.hwnd));
  EXPECT_TRUE(win::IsWindow(form.hwnd));
}

TEST(SkinWindowMenu, SkinnedMenusWhileASecondGenerationWindowIsOpen) {
  ASSERT_FALSE(win::HasMenuPainter());
  auto open = [](SkinForm& form) {
    form.skin = std::make_unique<SkinWindow>(SkinWindow::Generation::Second);
    form.Skin();
  };
  {
    SkinForm first;
    open(first);
    EXPECT_TRUE(win::HasMenuPainter());
    {
      SkinForm second;
      open(second);
      SkinForm plain;  // a first-generation window changes nothing
      plain.Skin();
      EXPECT_EQ(SkinMenus().RegisteredWindows(), 2);
    }
    EXPECT_TRUE(win::HasMenuPainter());
  }
  EXPECT_FALSE(win::HasMenuPainter());
  // Open again after the last one closed: skinned again.
  SkinForm again;
  open(again);
  EXPECT_TRUE(win::HasMenuPainter());
}

TEST(SkinWindowMenu, MenuLook) {
  InitUiToolkit();
  std::vector<win::MenuItemView> items(5);
  items[0] = {"新建(&N)\tCtrl+N", {3, 3, 157, 25}, 1, false, false, false, true, false};
  items[1] = {"", {3, 25, 157, 33}, 0, true, false, false, false, false};
  items[2] = {"删除", {3, 33, 157, 55}, 2, false, true, false, false, false};
  items[3] = {"打开方式", {3, 55, 157, 77}, 0, false, false, false, false, true};
  items[4] = {"显示网格", {3, 77, 157, 99}, 3, false, false, true, false, false};
  draw::Bitmap picture(160, 102);
  PaintSkinnedMenu({}, 0, 160, 102, items, 4, picture);
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) picture.SavePng(std::string(dir) + "/skinned-menu.png");

  auto alpha = [&](int x, int y) { return int(picture.Pixel(x, y) >> 24); };
  auto blue = [&](int x, int y) { return int(picture.Pixel(x, y) & 0xFF); };
  auto red = [&](int x, int y) { return int((picture.Pixel(x, y) >> 16) & 0xFF); };
  EXPECT_GE(alpha(100, 40), 230);                     // the near-white panel
  EXPECT_GT(red(100, 40), 240);
  EXPECT_LT(red(10, 40), red(100, 40));               // the grey strip on the left
  EXPECT_GT(blue(150, 88), 150);                      // the selected item is blue
  EXPECT_LT(red(150, 88), 60);
  EXPECT_GT(red(150, 14), 240);                       // the others are not
  EXPECT_LT(red(100, 28), red(100, 40));              // the separator line
  EXPECT_LT(red(148, 65), red(140, 65));              // the submenu triangle
  // Unselected, the check mark is dark; selected, white.
  draw::Bitmap plain(160, 102);
  PaintSkinnedMenu({}, 0, 160, 102, items, -1, plain);
  int darkTick = 0;
  int whiteTick = 0;
  for (int x = 8; x < 18; ++x) {
    for (int y = 83; y < 93; ++y) {
      darkTick += (plain.Pixel(x, y) & 0xFF) < 120;
      whiteTick += ((picture.Pixel(x, y) >> 8) & 0xFF) > 230 && (picture.Pixel(x, y) & 0xFF) > 230;
    }
  }
  EXPECT_GT(darkTick, 5);
  EXPECT_GT(whiteTick, 5);
}

TEST(SkinWindowSecondGeneration, DiffersWhereItsClassDiffers) {
  SkinForm form(400, 300, win::WS_POPUP | win::WS_THICKFRAME);
  form.skin = std::make_unique<SkinWindow>(SkinWindow::Generation::Second);
  SkinSettings s = SkinForm::DefaultSettings();
  s.fixedSize = true;
  form.Skin(s);
  EXPECT_TRUE(form.skin->IsSecondGeneration());
  // A fixed-size window keeps its thick frame (the border stays off).
  EXPECT_NE(win::GetWindowLong(form.hwnd, win::GWL_STYLE) & win::WS_THICKFRAME, 0);
  EXPECT_EQ(form.skin->FixedSize(), 1);
  // No corner-radius, effect-flag or detach-self operations.
  EXPECT_EQ(form.skin->CornerRadius(0), 5);
  form.skin->DetachSelf();
  EXPECT_TRUE(form.skin->IsAttached());

  testing::LogControl& a = form.Add("A", {20, 60, 80, 24});
  form.skin->SetFocusControl(a.Id());
  form.log.clear();
  // Activation repaints nothing and runs no focus routine.
  win::SendMessage(form.hwnd, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_TRUE(form.log.empty());
  // Mouse input reaches the controls while the window fades in.
  form.skin->RefreshSkin(std::nullopt, std::nullopt, true);
  form.Click(30, 70);
  EXPECT_EQ(RoutinesOnly(form.log), (std::vector<std::string>{"focus A", "down A", "click A", "up A"}));
  win::AdvanceClock(6 * 80);
  EXPECT_EQ(form.skin->State().redrawSuspended, 0);
}

}  // namespace
}  // namespace yj::uikit
