// Attaching a skin: the picture from vedi.ini [皮肤], the theme colour, the
// title-bar elements and their layout, the rendered look, the buffers.
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/win/render.h"
#include "platform/win/surface.h"
#include "platform/win/system.h"
#include "testing/temp_program_folder.h"
#include "uikit/skin_window_demo.h"
#include "uikit/tests/skin_window_fixture.h"

namespace yj::uikit {
namespace {

using testing::SkinForm;

struct Rgba {
  int r, g, b, a;
};
Rgba Split(std::uint32_t argb) {
  return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}
int Luma(std::uint32_t argb) {
  const Rgba c = Split(argb);
  return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// Saves a rendered picture where a person can look at it, when asked to.
// The title bar is saved enlarged three times as well.
void KeepForLooking(const draw::Bitmap& picture, const char* name) {
  const char* dir = std::getenv("YANJI_RENDER_DIR");
  if (dir == nullptr) return;
  picture.SavePng(std::string(dir) + "/" + name);
  draw::Bitmap zoom(picture.Width() * 3, 32 * 3);
  {
    draw::Graphics g(zoom);
    g.SetInterpolationMode(draw::InterpolationMode::NearestNeighbor);
    g.DrawImage(picture, RectF{0, 0, float(zoom.Width()), float(zoom.Height())},
                RectF{0, 0, float(picture.Width()), 32});
  }
  zoom.SavePng(std::string(dir) + "/zoom-" + name);
}

TEST(SkinWindowApply, SkinsFromVediIniAndRendersPictureTitleButtonsAndFrame) {
  yj::testing::TempProgramFolder program;
  // The window's picture: a JPEG drawn here, named in vedi.ini under the
  // window's caption.
  const std::string jpeg = draw::EncodeBitmap(MakeDemoBackground(360, 240), "jpeg", 92);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_TRUE(fs::CreateFolder(program / "skin\\bk"));
  ASSERT_TRUE(fs::WriteFile(program / "skin\\bk\\4.jpg", jpeg));
  ASSERT_TRUE(ini::WriteIniString(program / "vedi.ini", "皮肤", "测试窗口", "skin\\bk\\4.jpg"));

  SkinForm form(400, 300);
  const std::string path = ini::ReadIniString(program / "vedi.ini", "皮肤", win::GetWindowText(form.hwnd),
                                              "skin\\bk\\3.jpg");
  const auto bytes = fs::ReadFile(fs::InProgramFolder(path));
  ASSERT_TRUE(bytes.has_value());

  SkinSettings settings;
  settings.picture = *bytes;
  settings.themeColor = Rgb(200, 60, 60);
  settings.captionFlags = 4 | 8 | 16 | 64;
  settings.cornerRadius = 5;
  form.Skin(settings);
  SkinWindow& skin = *form.skin;

  // The repaint owns the theme colour: with a picture it is the picture's
  // colour at 85 % of its width and height.
  const draw::Image picture = draw::Image::FromBytes(*bytes);
  EXPECT_EQ(skin.ThemeColor(), ArgbToColorRef(picture.PixelAt(306, 204)));
  EXPECT_EQ(win::SendMessage(form.hwnd, GetThemeColorMessage, 0, 0), win::LRESULT(skin.ThemeColor()));

  // Buttons right to left from the right edge, close outermost.
  struct Expected {
    int type, left, width;
  };
  const Expected expected[] = {{4, 353, 39}, {8, 325, 28}, {16, 297, 28}, {64, 269, 28}};
  ASSERT_EQ(skin.CaptionButtons().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SkinCaptionButton& b = *skin.CaptionButtons()[i];
    EXPECT_EQ(b.ButtonType(), expected[i].type);
    EXPECT_EQ(b.Left(), expected[i].left) << "type " << expected[i].type;
    EXPECT_EQ(b.Top(), 6);
    EXPECT_EQ(b.Width(), expected[i].width);
    EXPECT_EQ(b.Height(), 19);
    EXPECT_EQ(skin.CaptionButtonType(b.Id()), expected[i].type);
  }
  EXPECT_EQ(skin.IconControlId(), 0);  // no icon bit

  const draw::Bitmap shown = win::RenderWindow(form.hwnd);
  KeepForLooking(shown, "skin-window-apply.png");
  ASSERT_EQ(shown.Width(), 400);
  ASSERT_EQ(shown.Height(), 300);
  // The picture at its own size from (5, 5): the sky of the drawn picture.
  const Rgba sky = Split(shown.Pixel(60, 40));
  const Rgba source = Split(picture.PixelAt(55, 35));
  EXPECT_NEAR(sky.r, source.r, 24);
  EXPECT_NEAR(sky.g, source.g, 24);
  EXPECT_NEAR(sky.b, source.b, 24);
  // Right of the picture the window shows the theme colour.
  const Rgba theme = Split(shown.Pixel(385, 150));
  const Rgba themeColor = Split(ColorToArgb(skin.ThemeColor()));
  EXPECT_NEAR(theme.r, themeColor.r, 8);
  EXPECT_NEAR(theme.g, themeColor.g, 8);
  EXPECT_NEAR(theme.b, themeColor.b, 8);
  // The frame's dark outer line along the frame rectangle, left side.
  EXPECT_LT(Luma(shown.Pixel(5, 150)), Luma(shown.Pixel(20, 150)));
  // Without the title bit (2) the caption shows no title: the title
  // rectangle (from x 8, y 11, 17 high) keeps the picture.
  auto titleInk = [&](const draw::Bitmap& bitmap) {
    int ink = 0;
    for (int x = 8; x < 120; ++x) {
      for (int y = 11; y < 28; ++y) ink += std::abs(Luma(bitmap.Pixel(x, y)) - Luma(picture.PixelAt(x - 5, y - 5))) > 60;
    }
    return ink;
  };
  EXPECT_EQ(titleInk(shown), 0);
  // The close button's white cross sits in the middle of its cell.
  EXPECT_GT(Luma(shown.Pixel(353 + 19, 6 + 9)), 200);

  // With the title bit the caption text is drawn, and WM_SETTEXT redraws it.
  SkinForm titled(400, 300);
  settings.captionFlags = CaptionTitle | 4 | 8 | 16 | 64;
  titled.Skin(settings);
  const draw::Bitmap withTitle = win::RenderWindow(titled.hwnd);
  KeepForLooking(withTitle, "skin-window-title.png");
  EXPECT_GT(titleInk(withTitle), 20);
  win::SetWindowText(titled.hwnd, "凭证录入");
  const draw::Bitmap renamed = win::RenderWindow(titled.hwnd);
  int changed = 0;
  for (int x = 8; x < 120; ++x) {
    for (int y = 11; y < 28; ++y) changed += renamed.Pixel(x, y) != withTitle.Pixel(x, y);
  }
  EXPECT_GT(changed, 20);
  EXPECT_EQ(win::GetWindowText(titled.hwnd), "凭证录入");
}

TEST(SkinWindowApply, CaptionFlagRules) {
  struct Case {
    const char* name;
    std::uint32_t style;
    std::optional<int> flags;
    int expectedFlags;
    std::vector<int> buttonTypes;
    bool icon;
    bool sysMenu;
  };
  const Case cases[] = {
      {"left out, max and min boxes", win::WS_POPUP | win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX, std::nullopt, 31,
       {4, 8, 16}, true, true},
      {"default set plus 32", win::WS_POPUP, 0x400 | 32, 0x427, {4, 32}, true, true},
      {"close only", win::WS_POPUP, 4, 4, {4}, false, true},
      {"none", win::WS_POPUP, 0, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    SkinForm form(400, 300, c.style);
    SkinSettings s;
    s.captionFlags = c.flags;
    form.Skin(s);
    EXPECT_EQ(form.skin->CaptionFlags(), c.expectedFlags) << c.name;
    std::vector<int> types;
    for (const auto& b : form.skin->CaptionButtons()) types.push_back(b->ButtonType());
    EXPECT_EQ(types, c.buttonTypes) << c.name;
    EXPECT_EQ(form.skin->IconControlId() != 0, c.icon) << c.name;
    const bool sysMenu = (win::GetWindowLong(form.hwnd, win::GWL_STYLE) & win::WS_SYSMENU) != 0;
    EXPECT_EQ(sysMenu, c.sysMenu) << c.name;
  }
  // With the icon: a 16 x 16 control at (11, 11).
  SkinForm form(400, 300);
  form.Skin(SkinSettings{});
  const int iconIndex = FindControlIndexById(form.skin->WindowIndex(), form.skin->IconControlId());
  const ControlRecord* record = ControlAt(form.skin->WindowIndex(), iconIndex);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->rect, (RectF{11, 11, 16, 16}));
  EXPECT_EQ(record->kind, ControlKind::Picture);
  // The window's icon is drawn there, scaled to 16 x 16.
  draw::Bitmap red(32, 32);
  red.Fill(0xFFFF0000);
  const win::HICON icon = win::CreateIconFromBitmap(red);
  win::SendMessage(form.hwnd, win::WM_SETICON, win::ICON_SMALL, icon);
  form.skin->RefreshSkin();
  const draw::Bitmap shown = win::RenderWindow(form.hwnd);
  EXPECT_EQ(shown.Pixel(18, 18), 0xFFFF0000u);
  EXPECT_NE(shown.Pixel(30, 18), 0xFFFF0000u);
  win::DestroyIcon(icon);
}

TEST(SkinWindowApply, ThemeColourAndBorderSettings) {
  {
    // A given colour without a picture is kept, 0 included.
    SkinForm form;
    SkinSettings s;
    s.themeColor = 0;
    form.Skin(s);
    EXPECT_EQ(form.skin->ThemeColor(), 0u);
  }
  {
    SkinForm form(400, 300, win::WS_POPUP | win::WS_THICKFRAME);
    SkinSettings s;
    s.fixedSize = true;
    form.Skin(s);
    EXPECT_EQ(win::GetWindowLong(form.hwnd, win::GWL_STYLE) & win::WS_THICKFRAME, 0);
    EXPECT_EQ(form.skin->FixedSize(), 1);
    EXPECT_EQ(form.skin->FixedSize(1), 0);  // the argument says "resizable"
  }
  {
    SkinForm form(400, 300, win::WS_POPUP);
    form.Skin(SkinSettings{});
    EXPECT_NE(win::GetWindowLong(form.hwnd, win::GWL_STYLE) & win::WS_THICKFRAME, 0);
    EXPECT_EQ(form.skin->DragMoveLock(1), 0);
    EXPECT_EQ(form.skin->DragMoveLock(0), 1);
  }
}

TEST(SkinWindowApply, CompositionBufferFollowsTheWindowSize) {
  SkinForm form(400, 300);
  form.Skin();
  const WindowRecord* record = Registry().Window(form.skin->WindowIndex());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->composeBuffer.Width(), 400);
  EXPECT_EQ(record->composeBuffer.Height(), 300);
  EXPECT_LT(record->composeBuffer.Width(), win::GetSystemMetrics(win::SM_CXMAXTRACK));
  win::MoveWindow(form.hwnd, 100, 100, 520, 360);
  record = Registry().Window(form.skin->WindowIndex());
  EXPECT_GE(record->composeBuffer.Width(), 520);
  EXPECT_GE(record->composeBuffer.Height(), 360);
  EXPECT_EQ(record->backgroundBuffer.Width(), 520);
  EXPECT_EQ(form.skin->WindowSize().width, 520);
}

TEST(SkinWindowApply, LayeredAndImageSkins) {
  const std::string png = draw::EncodeBitmap(MakeDemoBackground(200, 150), "png");
  {
    // Layered: transparent outside the frame, the shadow in the margin, the
    // body at the window's alpha.
    SkinForm form(300, 200);
    SkinSettings s;
    s.picture = png;
    s.alpha = 200;
    s.captionFlags = CaptionTitle | CaptionClose;
    form.Skin(s);
    EXPECT_NE(win::GetWindowLong(form.hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED, 0);
    const draw::Bitmap* shown = win::WindowSurface(form.hwnd);
    ASSERT_NE(shown, nullptr);
    KeepForLooking(*shown, "skin-window-layered.png");
    EXPECT_EQ(shown->Pixel(0, 100) >> 24, 0u);
    const std::uint32_t shadow = shown->Pixel(3, 100) >> 24;
    EXPECT_GT(shadow, 0u);
    EXPECT_LT(shadow, 100u);
    // The theme-colour fill at alpha 200, the picture at alpha 200 over it.
    EXPECT_NEAR(int(shown->Pixel(100, 100) >> 24), 200 + 55 * 200 / 255, 4);
    EXPECT_EQ(form.skin->WindowAlpha(100), 100);
  }
  {
    // The image skin: the picture is the whole window, nine-sliced; no
    // frame and no title, the buttons still laid out.
    SkinForm form(300, 200);
    SkinSettings s;
    s.picture = png;
    s.cornerRadius = 1;
    s.sliceRect = win::Rect{20, 20, 180, 130};
    s.captionFlags = CaptionTitle | CaptionClose;
    form.Skin(s);
    const draw::Image picture = draw::Image::FromBytes(png);
    const draw::Bitmap shown = win::RenderWindow(form.hwnd);
    // Corners keep their size: the top-left pixels are the picture's own.
    const Rgba corner = Split(shown.Pixel(2, 2));
    const Rgba source = Split(picture.PixelAt(2, 2));
    EXPECT_NEAR(corner.b, source.b, 6);
    // The bottom-right corner of the picture lands in the window's corner.
    const Rgba bottom = Split(shown.Pixel(297, 197));
    const Rgba sourceBottom = Split(picture.PixelAt(197, 147));
    EXPECT_NEAR(bottom.g, sourceBottom.g, 12);
    EXPECT_EQ(form.skin->CaptionButtons()[0]->Left(), 300 - 5 - 42);
  }
}

TEST(SkinWindowApply, StandardChildControlsSitOnTopAndKeepTheirInput) {
  SkinForm form(400, 300);
  form.Skin();
  testing::LogControl& under = form.Add("U", {40, 60, 120, 40});
  under.colour = 0xFF00C000;
  form.skin->RedrawControls(std::nullopt, true);
  const win::Hwnd child =
      win::CreateWindowEx(0, testing::FormClass, "", win::WS_CHILD | win::WS_VISIBLE, 50, 70, 60, 20, form.hwnd);
  std::vector<testing::FormMessage> childLog;
  win::SetProp(child, "form_log", reinterpret_cast<std::intptr_t>(&childLog));
  draw::Bitmap paint(60, 20);
  paint.Fill(0xFF0000C0);
  win::BitBltToWindow(child, win::Rect{0, 0, 60, 20}, paint, win::Point{0, 0});
  win::PumpMessages();
  const draw::Bitmap shown = win::RenderWindow(form.hwnd);
  EXPECT_EQ(shown.Pixel(80, 80), 0xFF0000C0u);  // the child on top
  EXPECT_EQ(shown.Pixel(45, 65), 0xFF00C000u);  // the skinned control around it
  form.log.clear();
  QWidget* childWidget = win::WidgetOf(child);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), childWidget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(childWidget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), childWidget->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(childWidget, &release);
  EXPECT_EQ(under.Count(win::WM_LBUTTONDOWN), 0);
  EXPECT_TRUE(form.log.empty());
  bool childPressed = false;
  for (const auto& m : childLog) childPressed |= m.message == win::WM_LBUTTONDOWN;
  EXPECT_TRUE(childPressed);
  win::RemoveProp(child, "form_log");
}

TEST(SkinWindowApply, DemoRendersThroughTheCatalogue) {
  RegisterSkinWindowRenderables();
  bool listed = false;
  for (const auto& entry : win::RenderableWindows()) listed |= entry.name == "skin-window-demo";
  EXPECT_TRUE(listed);
  yj::testing::TempProgramFolder program;
  const win::RenderResult result = win::RenderToPng("skin-window-demo", program / "demo.png");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->width, 480);
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) {
    EXPECT_TRUE(win::RenderToPng("skin-window-demo", std::string(dir) + "/skin-window-demo.png").ok());
  }
}

}  // namespace
}  // namespace yj::uikit
