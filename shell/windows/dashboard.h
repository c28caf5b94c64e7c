// The dashboard of the main window: six picture buttons, ten function
// buttons, the row of small buttons, the menu strip and four labels, all
// window-less controls on the skinned background, laid out relative to the
// window size on every resize.
//
// Controls are told apart by id; the slot numbers are 1-based. Layout places
// them in slot order (picture button n, function button n, small-row slot n),
// so a control placed relative to another uses that one's new position.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/menu.h"
#include "platform/win/win_types.h"
#include "uikit/skin_button.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"

namespace yj::shell {

inline constexpr int ModuleButtonCount = 6;
inline constexpr int FunctionButtonCount = 10;
inline constexpr int TopSlotCount = 6;
inline constexpr std::string_view NotLoggedInText = "尚未登录";
inline constexpr std::string_view SloganText = "只要做好凭证  工作已经完成\r\n砚霁软件开发公司 ";
inline constexpr std::string_view SupportPhoneText = "技术支持电话：400-800-6363（工作日 9:00-17:30）";
inline constexpr std::string_view SupportMessengerText = "技术支持QQ：800063630（在线答疑）";

// The captions: picture buttons, function buttons, small-row slots ("" = no
// button in the slot).
std::string_view ModuleButtonCaption(int n);
std::string_view FunctionButtonCaption(int n);
std::string_view TopSlotCaption(int n);

// A rectangle of the layout, in whole pixels.
struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// Where everything goes in a W x H window.
struct DashboardLayout {
  LayoutRect unitLabel;
  LayoutRect sloganLabel;
  LayoutRect loginInfoLabel;
  LayoutRect infoLabel;
  std::array<LayoutRect, ModuleButtonCount> moduleButtons;
  std::array<LayoutRect, FunctionButtonCount> functionButtons;
  std::array<LayoutRect, TopSlotCount> topSlots;
};
// `unitLabelSize` is the unit label's current size (the layout keeps it).
DashboardLayout ComputeDashboardLayout(int width, int height, LayoutRect unitLabelSize = {0, 0, 399, 30});

// The menu items of the main window (their ids in the menus).
enum class MenuItem : int {
  None = 0,
  MakeVoucher = 101,     // 凭证制作
  VoucherSummary,        // 凭证汇总
  GeneralLedger,         // 一级科目分类账
  ThreeColumnLedger,     // 三栏科目分类账
  MultiColumnLedger,     // 多栏科目分类账
  Reports,               // 综合报表
  AuxiliaryReports,      // 辅助报表
  ReportDesigner,        // 报表设计
  CheckUpdate,           // 检查并升级版本
  Backup,                // 数据备份
  Cleanup,               // 数据清理
  Repair,                // 数据修复
  Transfer,              // 数据转移
  ChartOfAccounts,       // 科目设置
  OpeningBalances,       // 余额初始化
};

// The five menus of the main window, in menu-strip order.
enum class MainMenu : int { Vouchers = 0, Ledgers, Reports, ToolsHelp, AccountSettings };
inline constexpr int MainMenuCount = 5;
std::string_view MainMenuCaption(MainMenu menu);

// The menus as pop-up menus (destroyed with the object).
class MainMenus {
 public:
  MainMenus();
  ~MainMenus();
  MainMenus(const MainMenus&) = delete;
  MainMenus& operator=(const MainMenus&) = delete;
  win::HMENU Menu(MainMenu menu) const { return m_menus[std::size_t(menu)]; }

 private:
  std::array<win::HMENU, MainMenuCount> m_menus{};
};

class Dashboard {
 public:
  // Creates every control on the skinned window, with the pictures
  // skin\<n>.png of the program folder.
  void Build(win::Hwnd hwnd);
  void Layout(int width, int height);

  // The slot of a control id in its family; 0 when it is none of them.
  int ModuleSlot(int controlId) const;
  int FunctionSlot(int controlId) const;
  int TopSlot(int controlId) const;
  // The menu of a menu-strip button, or -1.
  int MenuSlot(int controlId) const;

  uikit::SkinLabel& UnitLabel() { return m_unitLabel; }
  uikit::SkinLabel& LoginInfoLabel() { return m_loginInfoLabel; }
  uikit::SkinLabel& InfoLabel() { return m_infoLabel; }
  uikit::SkinImageButton& ModuleButton(int n) { return m_moduleButtons[std::size_t(n - 1)]; }
  uikit::SkinButton& FunctionButton(int n) { return m_functionButtons[std::size_t(n - 1)]; }
  // Null for the empty slots.
  uikit::SkinButton* TopButton(int n);
  uikit::SkinButton& MenuButton(MainMenu menu) { return m_menuButtons[std::size_t(menu)]; }

 private:
  std::array<uikit::SkinImageButton, ModuleButtonCount> m_moduleButtons;
  std::array<uikit::SkinButton, FunctionButtonCount> m_functionButtons;
  std::array<uikit::SkinButton, TopSlotCount> m_topButtons;
  std::array<uikit::SkinButton, MainMenuCount> m_menuButtons;
  uikit::SkinLabel m_unitLabel;
  uikit::SkinLabel m_sloganLabel;
  uikit::SkinLabel m_loginInfoLabel;
  uikit::SkinLabel m_infoLabel;
};

}  // namespace yj::shell
