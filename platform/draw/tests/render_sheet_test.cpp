// A sheet of the drawing primitives written as a PNG for a look by eye when
// YANJI_RENDER_DIR names a folder (the test checks only that it renders).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/draw/graphics.h"

namespace yj::draw {
namespace {

// Every primitive is drawn onto one bitmap. The only hard check is the pixel at (30, 30), which
// lies inside the solid blue rectangle filled at (10, 10). It must no longer hold the grey
// background.
TEST(RenderSheet, PrimitivesSheet) {
  Bitmap sheet(360, 220);
  sheet.Fill(0xFFF4F4F4);
  Graphics g(sheet);
  g.SetSmoothingMode(SmoothingMode::AntiAlias);
  g.SetTextRenderingHint(TextRenderingHint::AntiAliasGridFit);
  g.FillRectangle(Brush::Solid(0xFF3A7BD5), RectF{10, 10, 59, 39});
  // The outline is given as (l, t, w - 1, h - 1): with pixel centres on integer coordinates, it
  // covers the outermost pixels of a 60 x 40 box.
  g.DrawRectangle(Pen(0xFF000000), RectF{80, 10, 59, 39});
  // The gradient runs over the full 60 x 40 box while the fill uses 59 x 39. TileFlipXY mirrors
  // the gradient past its box.
  g.FillRectangle(Brush::LinearGradient(RectF{150, 10, 60, 40}, 0xFFFFFFFF, 0xFF3A7BD5, LinearGradientMode::Vertical,
                                        WrapMode::TileFlipXY),
                  RectF{150, 10, 59, 39});
  Path rounded;
  // Four quarter arcs in 12 x 12 corner boxes make a rounded rectangle. Their start angles go 180,
  // 270, 0, 90, clockwise from the top-left. The right boxes start at 279 - 12 = 267 and the
  // bottom ones at 49 - 12 = 37.
  rounded.AddArc(RectF{220, 10, 12, 12}, 180, 90);
  rounded.AddArc(RectF{267, 10, 12, 12}, 270, 90);
  rounded.AddArc(RectF{267, 37, 12, 12}, 0, 90);
  rounded.AddArc(RectF{220, 37, 12, 12}, 90, 90);
  rounded.CloseFigure();
  g.FillPath(Brush::Solid(0xFFFFD24D), rounded);
  g.DrawPath(Pen(0xFF996600), rounded);
  g.DrawLine(Pen(0xFFCC0000, 2, DashStyle::Dash), PointF{290, 10}, PointF{350, 50});

  const Font song = Font::Create("宋体", 12);
  const Font hei = Font::Create("黑体", 22, FontStyleBold);
  StringFormat f;
  g.DrawString("宋体十二像素：保存成功 Save 0123", song, RectF{10, 60, 340, 20}, f, Brush::Solid(0xFF000000));
  g.DrawString("黑体加粗", hei, RectF{10, 80, 340, 30}, f, Brush::Solid(0xFF202060));
  // Show hides each single "&" and underlines the character after it, so "(&O)" draws "(O)" with
  // the O underlined.
  f.hotkeyPrefix = HotkeyPrefix::Show;
  g.DrawString("确认(&O)  取消(&C)", song, RectF{10, 115, 340, 20}, f, Brush::Solid(0xFF000000));
  StringFormat centred;
  centred.alignment = StringAlignment::Center;
  centred.lineAlignment = StringAlignment::Center;
  g.DrawRectangle(Pen(0xFF888888), RectF{10, 140, 159, 29});
  g.DrawString("居中的文字", song, RectF{10, 140, 160, 30}, centred, Brush::Solid(0xFF000000));
  StringFormat trimmed;
  // NoWrap keeps the long text on one line, and EllipsisCharacter cuts it to what fits in 100
  // pixels together with an ellipsis.
  trimmed.flags = StringFormatFlagsNoWrap;
  trimmed.trimming = StringTrimming::EllipsisCharacter;
  g.DrawRectangle(Pen(0xFF888888), RectF{180, 140, 99, 29});
  g.DrawString("很长很长很长很长很长的一行文字", song, RectF{180, 140, 100, 30}, trimmed, Brush::Solid(0xFF000000));
  StringFormat wrapped;
  // With no flags set, the text breaks into lines at the 120-pixel width.
  wrapped.flags = 0;
  g.DrawString("这段文字在一百二十像素宽的矩形里自动折行显示。", song, RectF{10, 175, 120, 40}, wrapped,
               Brush::Solid(0xFF000000));
  g.SetTextRenderingHint(TextRenderingHint::SingleBitPerPixelGridFit);
  g.DrawString("无抗锯齿的宋体", song, RectF{180, 180, 170, 20}, StringFormat(), Brush::Solid(0xFF000000));

  // The PNG is written only when the variable is set; a failed save then fails the test.
  if (const char* dir = std::getenv("YANJI_RENDER_DIR")) {
    EXPECT_TRUE(sheet.SavePng(std::string(dir) + "/draw-primitives.png"));
  }
  EXPECT_NE(sheet.Pixel(30, 30), 0xFFF4F4F4u);
}

}  // namespace
}  // namespace yj::draw
