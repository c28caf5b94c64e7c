// The dashboard controls, their layout and the menus of the main window.
#include "shell/windows/dashboard.h"

#include <algorithm>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/win/window.h"
#include "uikit/colors.h"

namespace yj::shell {

namespace {

// Entry n-1 is picture button n's caption; Build's Create calls and ModuleButtonCaption both read
// this one array, so the shown caption and the reported caption come from the same place.
constexpr std::array<std::string_view, ModuleButtonCount> ModuleCaptions = {
    "会计凭证", "会计账簿", "会计报表", "人事管理", "工资管理", "单据中心"};
constexpr std::array<std::string_view, FunctionButtonCount> FunctionCaptions = {
    "总分类账", "三栏明细账", "多栏科目账簿", "会计报表", "辅助报表",
    "报表设计", "会计设置",   "凭证汇总",     "差旅专管", "单位权限"};
// An empty caption marks a slot with no button, here slots 1 and 5. Build creates no button for
// it, Layout does not place it, and TopSlot and TopButton answer 0 and null for it.
constexpr std::array<std::string_view, TopSlotCount> TopCaptions = {"", "电话", "QQ", "帮助", "", "锁定"};
// Indexed by the MainMenu value, so the order must follow the enum from Vouchers to
// AccountSettings; MainMenuCaption indexes it without a range check.
constexpr std::array<std::string_view, MainMenuCount> MenuCaptions = {"财务凭证", "财务帐薄", "财务报表",
                                                                       "工具帮助", "会计设置"};
// The created sizes of the picture buttons (the layout replaces them).
constexpr std::array<std::array<int, 2>, ModuleButtonCount> ModuleCreatedSizes = {
    {{160, 80}, {100, 56}, {100, 56}, {100, 80}, {100, 80}, {100, 80}}};

// The menu strip under the title bar.
constexpr int MenuStripLeft = 10;
// Menu-strip button m starts at left 10 + m * 76, so the items touch with no gap; the fifth (m =
// 4) spans from 314 to 390.
constexpr int MenuStripTop = 36;
constexpr int MenuStripItemWidth = 76;
constexpr int MenuStripItemHeight = 26;

// The `auto&` parameter lets one search serve every control array. It answers the 1-based index of
// the first control whose Id equals controlId, or 0. An id of 0 is answered 0 before the search,
// so it never matches a control, whatever Id that control reports.
int Slot(int controlId, auto& controls) {
  if (controlId == 0) return 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].Id() == controlId) return int(i) + 1;
  }
  return 0;
}

// The picture shown by a picture button: skin\<n>.png fitted into at most
// width x height (keeping its proportions), so that the caption keeps its
// room under or beside it. Empty when the file does not read as a picture.
std::string FittedPicture(int n, int width, int height) {
  const std::string bytes = fs::ReadFile(fs::InProgramFolder("skin\\" + std::to_string(n) + ".png")).value_or("");
  const draw::Image image = draw::Image::FromBytes(bytes);
  if (image.IsNull() || image.Width() <= 0 || image.Height() <= 0) return {};
  // A picture that already fits is answered as its original bytes, with no re-encoding; pictures
  // are only ever scaled down.
  if (image.Width() <= width && image.Height() <= height) return bytes;
  // The smaller ratio fits both sides and keeps the proportions. A 208x96 picture fitted into
  // 104x64 has ratios 0.5 and 0.667, so the scale is 0.5 and the result is 104x48.
  const double scale = std::min(double(width) / image.Width(), double(height) / image.Height());
  // Truncation can give 0 for a very thin picture, so max keeps each side at least 1 pixel.
  const int w = std::max(1, int(image.Width() * scale));
  const int h = std::max(1, int(image.Height() * scale));
  draw::Bitmap fitted(w, h);
  {
    draw::Graphics g(fitted);
    g.SetInterpolationMode(draw::InterpolationMode::HighQuality);
    g.DrawImage(image, draw::RectF{0, 0, float(w), float(h)});
  }
  return draw::EncodeBitmap(fitted, "png");
}

// Converts the whole-pixel layout rectangle to the float coordinates that Move takes.
void Place(uikit::SkinControl& control, const LayoutRect& rect) {
  control.Move(float(rect.left), float(rect.top), float(rect.width), float(rect.height));
}

}  // namespace

// Any n outside 1..6 answers an empty view instead of indexing out of range.
std::string_view ModuleButtonCaption(int n) {
  return n >= 1 && n <= ModuleButtonCount ? ModuleCaptions[std::size_t(n - 1)] : std::string_view{};
}
std::string_view FunctionButtonCaption(int n) {
  return n >= 1 && n <= FunctionButtonCount ? FunctionCaptions[std::size_t(n - 1)] : std::string_view{};
}
// An empty answer means either an out-of-range n or an empty slot; callers cannot tell the two
// apart.
std::string_view TopSlotCaption(int n) {
  return n >= 1 && n <= TopSlotCount ? TopCaptions[std::size_t(n - 1)] : std::string_view{};
}
// There is no range check here; callers must pass one of the five MainMenu values.
std::string_view MainMenuCaption(MainMenu menu) { return MenuCaptions[std::size_t(menu)]; }

DashboardLayout ComputeDashboardLayout(int width, int height, LayoutRect unitLabelSize) {
  // Real divisions truncated toward zero.
  auto half = [](int value) { return int(double(value) / 2.0); };
  DashboardLayout out;
  // The unit label is centred as if it were 399 wide, whatever its own width. A 1000-wide window
  // puts its left at half(601) = 300. Its width and height are passed through from unitLabelSize.
  out.unitLabel = {half(width - 399), 100, unitLabelSize.width, unitLabelSize.height};
  out.sloganLabel = {0, height - 39, width, 39};
  // This label shares the bottom 39-pixel band with the slogan and covers its left 200 pixels.
  out.loginInfoLabel = {0, height - 39, 200, 39};
  out.infoLabel = {half(width - 399), height - 130, 399, 28};
  // One pass over the ten function slots also fills module buttons 1-6 and top slots 1-6. The
  // order matters: later rectangles read earlier ones, namely module 1's top, function 1's left,
  // the previous function's bottom, and module 3.
  for (int n = 1; n <= FunctionButtonCount; ++n) {
    const std::size_t i = std::size_t(n - 1);
    if (n == 1) {
      // In a 1000x700 window this gives (230, 210, 139x100), from half(461) and half(420).
      out.moduleButtons[i] = {half(width - 539), half(height - 280), 139, 100};
    } else if (n <= 3) {
      // For 1000x700, modules 2 and 3 sit at left 410 and 590, top half(361) = 180, each 160x50.
      out.moduleButtons[i] = {half(width - 539) + (n - 1) * 180, half(height - 339), 160, 50};
    } else if (n <= 6) {
      // These sit 180 below module 1's top, so module 1 must already be computed. For 1000x700
      // their left edges are 210 + (n - 3) * 120, which gives 330, 450 and 570.
      out.moduleButtons[i] = {half(width - 580) + (n - 3) * 120, out.moduleButtons[0].top + 180, 120, 100};
    }
    LayoutRect& function = out.functionButtons[i];
    if (n == 1) {
      // For 1000x700 this gives left 350 + 120 = 470 and top 180 + 46 = 226.
      function = {half(width - 300) + 120, half(height - 339) + 46, 100, 32};
    } else if (n <= 3) {
      // Functions 2 and 3 stack directly under the previous one at function 1's left, so for
      // 1000x700 their tops are 258 and 290.
      const LayoutRect& above = out.functionButtons[i - 1];
      function = {out.functionButtons[0].left, above.top + above.height, 100, 32};
    } else if (n <= 6) {
      // Functions 4-6 are right-aligned under module 3. For 1000x700 that is (590, 180, 160x50),
      // giving left 650 and tops 230, 262 and 294.
      const LayoutRect& heading = out.moduleButtons[2];
      function = {heading.left + heading.width - 100, heading.top + heading.height + (n - 4) * 32, 100, 32};
    } else {
      // 78 wide at an 80 step, so that neighbours do not overlap.
      function = {half(width - 320) + (n - 7) * 80, height - 160, 78, 28};
    }
    // Empty-caption slots still get a rectangle; only Layout skips them. For 1000x700 the lefts
    // run 290, 360, ... 640 and the top is 600.
    if (n <= TopSlotCount) out.topSlots[i] = {half(width - 420) + (n - 1) * 70, height - 100, 70, 32};
  }
  return out;
}

// Each pair becomes one string item whose command id is the MenuItem value, so a chosen item
// reports that value.
MainMenus::MainMenus() {
  auto menu = [](std::initializer_list<std::pair<MenuItem, std::string_view>> items) {
    win::HMENU handle = win::CreatePopupMenu();
    for (const auto& [item, text] : items) win::AppendMenu(handle, win::MF_STRING, std::uintptr_t(item), text);
    return handle;
  };
  m_menus[std::size_t(MainMenu::Vouchers)] =
      menu({{MenuItem::MakeVoucher, "凭证制作"}, {MenuItem::VoucherSummary, "凭证汇总"}});
  m_menus[std::size_t(MainMenu::Ledgers)] = menu({{MenuItem::GeneralLedger, "一级科目分类账"},
                                                  {MenuItem::ThreeColumnLedger, "三栏科目分类账"},
                                                  {MenuItem::MultiColumnLedger, "多栏科目分类账"}});
  m_menus[std::size_t(MainMenu::Reports)] = menu(
      {{MenuItem::Reports, "综合报表"}, {MenuItem::AuxiliaryReports, "辅助报表"}, {MenuItem::ReportDesigner, "报表设计"}});
  // These two menus are not stored; with MF_POPUP their handles are passed as the ids of tools'
  // items. Destroying tools in the destructor therefore destroys them as submenus.
  win::HMENU update = menu({{MenuItem::CheckUpdate, "检查并升级版本"}});
  win::HMENU data = menu({{MenuItem::Backup, "数据备份"},
                          {MenuItem::Cleanup, "数据清理"},
                          {MenuItem::Repair, "数据修复"},
                          {MenuItem::Transfer, "数据转移"}});
  win::HMENU tools = win::CreatePopupMenu();
  win::AppendMenu(tools, win::MF_POPUP, std::uintptr_t(update), "在线升级");
  win::AppendMenu(tools, win::MF_POPUP, std::uintptr_t(data), "数据管理");
  m_menus[std::size_t(MainMenu::ToolsHelp)] = tools;
  m_menus[std::size_t(MainMenu::AccountSettings)] =
      menu({{MenuItem::ChartOfAccounts, "科目设置"}, {MenuItem::OpeningBalances, "余额初始化"}});
}

// m_menus is zero-initialised, so any entry never assigned stays 0 and is skipped.
MainMenus::~MainMenus() {
  for (win::HMENU menu : m_menus) {
    if (menu != 0) win::DestroyMenu(menu);
  }
}

// Most controls are created at provisional positions, then moved by the Layout call at the end.
// The menu-strip buttons get their final place here, because Layout never moves them.
void Dashboard::Build(win::Hwnd hwnd) {
  const win::Rect client = win::GetClientRect(hwnd);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  for (int n = 1; n <= ModuleButtonCount; ++n) {
    uikit::ImageButtonOptions options;
    // The module tiles show their picture above the caption; the two
    // headings (会计账簿, 会计报表) a small picture beside it.
    const bool heading = n == 2 || n == 3;
    // Heading pictures are fitted into 56x36 to sit beside the caption; the others are fitted into
    // 104x64 above it. If the file does not read as a picture, the button gets empty imageBytes.
    options.imageBytes = heading ? FittedPicture(n, 56, 36) : FittedPicture(n, 104, 64);
    options.imageAbove = !heading;
    options.textColor = uikit::ColorToArgb(uikit::White, 200);
    options.font.sizePx = 16;
    const auto& size = ModuleCreatedSizes[std::size_t(n - 1)];
    m_moduleButtons[std::size_t(n - 1)].Create(hwnd, ModuleCaptions[std::size_t(n - 1)], 0, 0, size[0], size[1],
                                                options);
  }
  for (int n = 1; n <= FunctionButtonCount; ++n) {
    m_functionButtons[std::size_t(n - 1)].Create(hwnd, FunctionCaptions[std::size_t(n - 1)], 0, 0, 100, 32);
  }
  for (int n = 1; n <= TopSlotCount; ++n) {
    // No button is created for an empty-caption slot. That is why Layout, TopSlot and TopButton
    // all check the caption before touching the entry.
    if (TopCaptions[std::size_t(n - 1)].empty()) continue;
    uikit::ButtonOptions options;
    options.textColor = uikit::ColorToArgb(uikit::Black, 160);
    options.font.sizePx = 14;
    m_topButtons[std::size_t(n - 1)].Create(hwnd, TopCaptions[std::size_t(n - 1)], 0, 0, 70, 32, options);
  }
  for (int m = 0; m < MainMenuCount; ++m) {
    uikit::ButtonOptions options;
    options.textColor = uikit::ColorToArgb(uikit::White, 230);
    m_menuButtons[std::size_t(m)].Create(hwnd, MenuCaptions[std::size_t(m)],
                                         MenuStripLeft + m * MenuStripItemWidth, MenuStripTop, MenuStripItemWidth,
                                         MenuStripItemHeight, options);
  }
  uikit::LabelOptions unit;
  unit.font = {.family = "宋体", .sizePx = 20, .style = 1};
  unit.textColor = uikit::ColorToArgb(uikit::White, 200);
  unit.alignment = 4;
  // The 399x30 created size is what Layout then keeps as the unit label's size; only the position
  // is replaced.
  m_unitLabel.Create(hwnd, "核算单位：", (width - 120) / 2, 90, 399, 30, unit);
  uikit::LabelOptions slogan;
  slogan.font.sizePx = 12;
  slogan.textColor = uikit::ColorToArgb(uikit::Black, 200);
  slogan.fillMode = 2;
  slogan.fillColor1 = uikit::ColorToArgb(0x808080, 100);
  slogan.fillColor2 = uikit::ColorToArgb(uikit::White, 100);
  slogan.alignment = 5;
  m_sloganLabel.Create(hwnd, SloganText, 0, height - 39, width, 39, slogan);
  uikit::LabelOptions info;
  info.textColor = uikit::ColorToArgb(uikit::Black, 200);
  m_loginInfoLabel.Create(hwnd, NotLoggedInText, 0, height - 39, 200, 39, info);
  uikit::LabelOptions notice;
  notice.font.sizePx = 16;
  notice.textColor = uikit::ColorToArgb(uikit::White, 255);
  notice.alignment = 4;
  m_infoLabel.Create(hwnd, "", 0, 0, 399, 28, notice);
  // Layout must run after every Create above, because it reads the unit label's size and moves the
  // created controls.
  Layout(width, height);
}

void Dashboard::Layout(int width, int height) {
  const DashboardLayout layout =
      ComputeDashboardLayout(width, height, {0, 0, m_unitLabel.Width(), m_unitLabel.Height()});
  Place(m_unitLabel, layout.unitLabel);
  Place(m_sloganLabel, layout.sloganLabel);
  Place(m_loginInfoLabel, layout.loginInfoLabel);
  Place(m_infoLabel, layout.infoLabel);
  for (int n = 1; n <= FunctionButtonCount; ++n) {
    const std::size_t i = std::size_t(n - 1);
    if (n <= ModuleButtonCount) Place(m_moduleButtons[i], layout.moduleButtons[i]);
    Place(m_functionButtons[i], layout.functionButtons[i]);
    // Slots with empty captions were never created, so they are not moved.
    if (n <= TopSlotCount && !TopCaptions[i].empty()) Place(m_topButtons[i], layout.topSlots[i]);
  }
}

int Dashboard::ModuleSlot(int controlId) const { return Slot(controlId, m_moduleButtons); }
int Dashboard::FunctionSlot(int controlId) const { return Slot(controlId, m_functionButtons); }
int Dashboard::TopSlot(int controlId) const {
  const int slot = Slot(controlId, m_topButtons);
  // A match on an empty-caption slot is treated as no slot and answered 0.
  return slot != 0 && !TopCaptions[std::size_t(slot - 1)].empty() ? slot : 0;
}
// Subtracting 1 turns the 1-based slot into the MainMenu index 0..4 and turns "no match" (0) into
// -1.
int Dashboard::MenuSlot(int controlId) const { return Slot(controlId, m_menuButtons) - 1; }

uikit::SkinButton* Dashboard::TopButton(int n) {
  // Answers null for an n out of range or an empty slot, so callers cannot reach a button that was
  // never created.
  if (n < 1 || n > TopSlotCount || TopCaptions[std::size_t(n - 1)].empty()) return nullptr;
  return &m_topButtons[std::size_t(n - 1)];
}

}  // namespace yj::shell
