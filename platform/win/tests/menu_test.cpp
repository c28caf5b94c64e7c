// Pop-up menus: item lists, the system menu following its window, choices
// through the modal seam, and the menu painter.
#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/win/menu.h"
#include "platform/win/modal_seam.h"
#include "platform/win/render.h"
#include "platform/win/tests/win_test_support.h"

namespace yj::win {
namespace {

using testing::MakeWindow;
using testing::Recorder;

// The submenu handle goes in as the item id under MF_POPUP. The menu gets four items: an enabled
// string, a grayed string, a separator, and the submenu holding 201 and 202.
HMENU MakeMenu() {
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 201, "按科目");
  AppendMenu(sub, MF_STRING, 202, "按日期");
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 101, "新增(&A)");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 102, "删除(&D)");
  AppendMenu(menu, MF_SEPARATOR, 0, {});
  AppendMenu(menu, MF_POPUP, static_cast<std::uintptr_t>(sub), "排序");
  return menu;
}

TEST(Menu, ItemsStatesAndSubmenus) {
  HMENU menu = MakeMenu();
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 0), 101);
  // A position that holds a submenu has no command id and answers -1.
  EXPECT_EQ(GetMenuItemID(menu, 3), -1);  // a submenu
  HMENU sub = GetSubMenu(menu, 3);
  // Lookup by command searches the submenus too, so 202 is found under "排序".
  EXPECT_EQ(GetMenuString(menu, 202, MF_BYCOMMAND), "按日期");  // found in the submenu
  EXPECT_EQ(GetMenuString(menu, 3, MF_BYPOSITION), "排序");
  EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_SEPARATOR);
  // An id found nowhere answers 0xFFFFFFFF, not a state.
  EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
  // EnableMenuItem answers the item's state from before the change.
  EXPECT_EQ(EnableMenuItem(menu, 102, MF_ENABLED), MF_GRAYED);
  CheckMenuItem(menu, 201, MF_CHECKED);
  EXPECT_EQ(GetMenuState(sub, 201, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_TRUE(SetMenuDefaultItem(menu, 101, false));
  EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND), MF_DEFAULT);
  EXPECT_TRUE(DestroyMenu(menu));
  // Destroying a menu also destroys the submenus it holds.
  EXPECT_FALSE(IsMenu(sub));
}

TEST(Menu, SystemMenuFollowsItsWindow) {
  Recorder rec;
  Hwnd h = MakeWindow(rec, "RecordingWindow", WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  HMENU menu = GetSystemMenu(h);
  // There are seven items, while the question text below names six, so one item is not shown by
  // name there. Position 6 is close.
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<int>(SC_RESTORE));
  EXPECT_EQ(GetMenuItemID(menu, 6), static_cast<int>(SC_CLOSE));
  EXPECT_EQ(GetMenuString(menu, SC_RESTORE, MF_BYCOMMAND), "还原(&R)");
  EXPECT_TRUE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
  // Restore is grayed because the window is not maximised. Size is grayed because the style has no
  // sizing frame.
  EXPECT_TRUE(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);  // no sizing frame
  EXPECT_FALSE(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_DEFAULT);

  // A chosen system command reaches the owner as WM_SYSCOMMAND.
  ModalScript script;
  script.Reply(static_cast<int>(SC_MAXIMIZE));
  // Without TPM_RETURNCMD, the call answers 1 and the chosen command reaches the window as
  // WM_SYSCOMMAND. The messages must be pumped before the window is maximised.
  EXPECT_EQ(TrackPopupMenu(menu, 0, 10, 10, h), 1);
  EXPECT_EQ(script.Asked()[0].question.kind, QuestionKind::PopupMenu);
  EXPECT_EQ(script.Asked()[0].question.text, "还原(&R)|移动(&M)|大小(&S)|最小化(&N)|最大化(&X)|关闭(&C)\tAlt+F4");
  PumpMessages();
  EXPECT_TRUE(IsZoomed(h));
  // The same menu handle comes back. Its states are refreshed when it is tracked again, so after
  // maximising, restore is enabled and maximise is grayed.
  EXPECT_EQ(GetSystemMenu(h), menu);
  // Replying 0 chooses nothing; the tracking only refreshes the states.
  script.Reply(0);
  TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, h);
  EXPECT_FALSE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
  DestroyWindow(h);
}

TEST(Menu, ADrivenMenuIsPaintedByThePainterAndAnswersTheChoice) {
  Recorder rec;
  Hwnd owner = MakeWindow(rec);
  HMENU menu = MakeMenu();
  std::vector<MenuItemView> painted;
  // The painter gets the menu's size and a bitmap of that size, and fills it with one colour. The
  // centre pixel read in Drive shows that the shown menu is what the painter drew.
  SetMenuPainter([&](Hwnd, HMENU, int w, int h, const std::vector<MenuItemView>& items, int, draw::Bitmap& picture) {
    painted = items;
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
    picture.Fill(0xFFFF0000);
  });
  ModalScript script;
  std::uint32_t centre = 0;
  // Drive runs while the menu is shown. It renders the menu and picks items by id: an unknown id
  // is refused, and an id inside the submenu is taken.
  script.Drive([&](Hwnd shown) {
    draw::Bitmap look = RenderWindow(shown);
    centre = look.Pixel(look.Width() / 2, look.Height() / 2);
    EXPECT_FALSE(ChooseMenuItem(shown, 999));
    EXPECT_TRUE(ChooseMenuItem(shown, 202));  // an item of the submenu
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, owner), 202);
  EXPECT_EQ(centre, 0xFFFF0000u);
  ASSERT_EQ(painted.size(), 4u);
  EXPECT_EQ(painted[0].text, "新增(&A)");
  EXPECT_TRUE(painted[1].grayed);
  EXPECT_TRUE(painted[2].separator);
  EXPECT_TRUE(painted[3].hasSubmenu);
  EXPECT_GT(painted[0].rect.Height(), 0);
  // The painter is reset, because its lambda captures locals of this test.
  SetMenuPainter({});
  // Without TPM_RETURNCMD a plain menu's choice arrives as WM_COMMAND.
  script.Reply(101);
  TrackPopupMenu(menu, 0, 0, 0, owner);
  PumpMessages();
  auto commands = rec.Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 101u);
  DestroyMenu(menu);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace yj::win
