// The skinned-window demo for `yanji --render skin-window-demo`.
#include "uikit/skin_window_demo.h"

#include <cmath>
#include <memory>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/win/render.h"
#include "platform/win/window.h"
#include "uikit/draw_shapes.h"
#include "uikit/draw_text.h"
#include "uikit/presentation.h"
#include "uikit/skin_control.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"

namespace yj::uikit {

namespace {

constexpr const char* DemoClass = "YjSkinWindowDemo";
constexpr const char* DemoCaption = "皮肤窗口演示";

// A window-less panel with a caption: a translucent rounded box.
class DemoPanel : public SkinControl {
 public:
  // The caption is stored before the control is registered, so the Redraw that follows paints the
  // new text.
  void Create(win::Hwnd hwnd, const RectF& rect, std::string caption) {
    m_caption = std::move(caption);
    RegisterControl(hwnd, rect, ControlKind::Label, true, false);
    Redraw();
  }

  // Only WM_PAINT is handled; every other message returns 0. Painting runs in three steps: the
  // control background, then the box and caption on the window's compose graphics (skipped when
  // the window record or its graphics is missing), then FinishControlPaint.
  win::LRESULT HandleMessage(const ControlMessage& message) override {
    if (message.message != win::WM_PAINT) return 0;
    const RectF rect = Rect();
    DrawControlBackground(message.windowIndex, message.controlIndex, rect, 0, message.direct);
    if (WindowRecord* window = Registry().Window(message.windowIndex); window && window->composeGraphics) {
      draw::Graphics& g = *window->composeGraphics;
      DrawRoundedRect(g, rect, 9, ColorToArgb(White, 150), ColorToArgb(Black, 60));
      TextOptions text;
      text.color = ColorToArgb(Black, 230);
      text.alignment = 4;
      DrawTextInRect(rect, g, m_caption, DefaultFont(), text);
    }
    FinishControlPaint(message.windowIndex, message.controlIndex, rect, 1, message.direct);
    return 0;
  }

 private:
  std::string m_caption;
};

// The renderable holds this object through a shared_ptr, so the skin, the panel and the window
// live together. The destructor body destroys the window if it still exists, and this runs before
// the panel and skin members are destroyed.
struct Demo {
  SkinWindow skin;
  DemoPanel panel;
  win::Hwnd hwnd;
  ~Demo() {
    if (win::IsWindow(hwnd)) win::DestroyWindow(hwnd);
  }
};

// The picture path comes from vedi.ini, with a default, and is resolved inside the program folder.
// The file bytes are returned only if they decode as an image. A missing, unreadable or
// undecodable file falls back to the 400x250 in-code picture, encoded as PNG.
std::string DemoPicture() {
  const std::string path =
      ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", DemoCaption, "skin\\bk\\3.jpg");
  if (auto bytes = fs::ReadFile(fs::InProgramFolder(path))) {
    if (!draw::Image::FromBytes(*bytes).IsNull()) return *bytes;
  }
  return draw::EncodeBitmap(MakeDemoBackground(400, 250), "png");
}

}  // namespace

draw::Bitmap MakeDemoBackground(int width, int height) {
  draw::Bitmap picture(width, height);
  // A bitmap that could not be made is returned unchanged, with nothing drawn on it.
  if (picture.IsNull()) return picture;
  draw::Graphics g(picture);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const float w = float(width);
  const float h = float(height);
  g.FillRectangle(draw::Brush::LinearGradient({0, 0, w, h * 0.7f}, 0xFF2E6DB4, 0xFFBFE3F7,
                                              draw::LinearGradientMode::Vertical),
                  {0, 0, w, h});
  g.FillEllipse(draw::Brush::Solid(0xFFFFE9A8), {w * 0.72f, h * 0.12f, h * 0.16f, h * 0.16f});
  // Each hill is a polygon. It starts at the bottom-left corner, runs through 41 points on a sine
  // wave covering 1.3 periods across the width, and ends at the bottom-right corner. For example,
  // with h=250 the first hill's crest swings between 142.5 and 167.5 around 155.
  auto hill = [&](float baseY, float amplitude, float phase, draw::Argb color) {
    std::vector<draw::PointF> points{{0, h}};
    for (int i = 0; i <= 40; ++i) {
      const float x = w * float(i) / 40.0f;
      points.push_back({x, baseY + amplitude * std::sin(x / w * 6.2832f * 1.3f + phase)});
    }
    points.push_back({w, h});
    g.FillPolygon(draw::Brush::Solid(color), points);
  };
  // The hills are drawn back to front, each lower and darker than the last, so every hill covers
  // the foot of the one behind it.
  hill(h * 0.62f, h * 0.05f, 0.4f, 0xFF5C8F5A);
  hill(h * 0.74f, h * 0.04f, 2.1f, 0xFF3F6E45);
  hill(h * 0.86f, h * 0.03f, 4.0f, 0xFF2C5235);
  return picture;
}

void RegisterSkinWindowRenderables() {
  win::RegisterRenderable("skin-window-demo", "皮肤窗口示例（背景、标题、标题栏按钮、边框）", [] {
    InitUiToolkit();
    RegisterToolkitWindowClass(ToolkitClassWindowProc, DemoClass);
    auto demo = std::make_shared<Demo>();
    demo->hwnd = win::CreateWindowEx(0, DemoClass, DemoCaption,
                                     win::WS_POPUP | win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX, 80, 80, 480, 320, {});
    SkinSettings settings;
    settings.picture = DemoPicture();
    settings.themeColor = Rgb(70, 130, 180);
    settings.captionFlags = CaptionTitle | CaptionClose | CaptionMaximize | CaptionMinimize | 64;
    settings.cornerRadius = 5;
    // The skin is applied before the panel is created and the window is shown, so the panel is
    // registered on a window that is already skinned.
    demo->skin.ApplySkin(demo->hwnd, settings);
    demo->panel.Create(demo->hwnd, RectF{40, 200, 220, 60}, "窗口内的控件");
    win::ShowWindow(demo->hwnd, win::SW_SHOW);
    return win::Renderable{demo->hwnd, demo, {}, "a demo of the toolkit's skinned window"};
  });
}

}  // namespace yj::uikit
