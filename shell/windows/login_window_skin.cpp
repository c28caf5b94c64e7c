// The login banner and the main window's picture. See login_window_skin.h.
#include "shell/windows/login_window_skin.h"

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "shell/session/skin_setting.h"
#include "shell/windows/window_frame.h"
#include "uikit/control_support.h"
#include "uikit/skin_window.h"
#include "uikit/skin_window_demo.h"

namespace yj::shell {

// Starts from MainPictureLook unchanged and replaces only its corner radius with the one a
// default-constructed uikit::SkinSettings carries.
FrameLook RoundedMainPictureLook() {
  FrameLook look = MainPictureLook();
  look.cornerRadius = uikit::SkinSettings{}.cornerRadius;
  return look;
}

std::string SkinPictureOrDrawn(std::string_view storedPath, int width, int height) {
  // Stored bytes are returned only when they are non-empty and decode as a picture. Otherwise a
  // width x height demo background is drawn and handed back as PNG bytes, so the caller gets
  // picture bytes either way.
  if (std::string bytes = ReadSkinPicture(storedPath); !bytes.empty() && draw::Image::Decodes(bytes)) return bytes;
  return draw::EncodeBitmap(uikit::MakeDemoBackground(width, height), "png");
}

std::string LoginBannerPng() {
  constexpr int Width = 468;
  constexpr int Height = 88;
  draw::Bitmap picture(Width, Height);
  draw::Graphics g(picture);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const draw::RectF all{0, 0, float(Width), float(Height)};
  g.FillRectangle(draw::Brush::LinearGradient(all, 0xFF1F4E8C, 0xFF5FA3D9, draw::LinearGradientMode::Horizontal), all);
  // A few soft circles for depth.
  g.FillEllipse(draw::Brush::Solid(0x30FFFFFF), {340, -40, 160, 160});
  // Both circles run partly outside the 468 x 88 bitmap and are clipped: the first spans x 340–500
  // and y -40–120, the second reaches x 490.
  g.FillEllipse(draw::Brush::Solid(0x20FFFFFF), {400, 30, 90, 90});
  // The mark: a rounded square with the character 砚.
  g.FillEllipse(draw::Brush::Solid(0xFFFFFFFF), {18, 14, 60, 60});
  draw::StringFormat centre;
  centre.alignment = draw::StringAlignment::Center;
  centre.lineAlignment = draw::StringAlignment::Center;
  uikit::FontArgs markFont;
  markFont.sizePx = 34;
  markFont.style = 1;
  // The glyph uses the same 60 x 60 rectangle as the white disc, centred both ways, so it lands on
  // the disc's centre at (48, 44).
  g.DrawString("砚", uikit::MakeControlFont(markFont), {18, 14, 60, 60}, centre, draw::Brush::Solid(0xFF1F4E8C));
  uikit::FontArgs titleFont;
  titleFont.sizePx = 30;
  titleFont.style = 1;
  draw::StringFormat left;
  left.lineAlignment = draw::StringAlignment::Center;
  g.DrawString("砚霁管理软件", uikit::MakeControlFont(titleFont), {96, 10, 360, 44}, left,
               draw::Brush::Solid(0xFFFFFFFF));
  uikit::FontArgs subFont;
  subFont.sizePx = 14;
  g.DrawString("账务 · 工资 · 人事 · 报表", uikit::MakeControlFont(subFont), {98, 52, 360, 26}, left,
               draw::Brush::Solid(0xE0FFFFFF));
  // The banner is drawn afresh on every call; nothing is cached.
  return draw::EncodeBitmap(picture, "png");
}

}  // namespace yj::shell
