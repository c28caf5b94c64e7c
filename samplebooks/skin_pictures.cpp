// The skin pictures, drawn in code: six background pictures, the six
// pictures of the dashboard's picture buttons and the nine caption-less faces
// of the module windows' command buttons (skin\rs\1.png to 9.png, the caption
// is drawn over them).
#include <array>
#include <cstdint>

#include "platform/draw/bitmap.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "samplebooks/pristine_tree.h"

namespace yj::maintenance {

namespace {

using draw::Argb;
using draw::Brush;
using draw::Graphics;
using draw::Pen;
using draw::PointF;
using draw::RectF;

constexpr int BackgroundWidth = 1024;
constexpr int BackgroundHeight = 768;
constexpr int ButtonWidth = 160;
constexpr int ButtonHeight = 100;

struct Palette {
  Argb top;
  Argb bottom;
  Argb accent;
};

constexpr std::array<Palette, 6> Palettes = {{
    {0xFF0B3C6E, 0xFF7FB8E6, 0xFFFFFFFF},  // deep blue to sky
    {0xFF0E5A5A, 0xFF8FD6C4, 0xFFFFFFFF},  // teal to mint
    {0xFF37474F, 0xFFCFD8DC, 0xFFFFFFFF},  // slate to silver
    {0xFF4A2366, 0xFFE3A6C8, 0xFFFFFFFF},  // plum to rose
    {0xFF1F4D2B, 0xFFA8D58A, 0xFFFFFFFF},  // forest to lime
    {0xFF8A3B12, 0xFFF2D3A0, 0xFFFFFFFF},  // rust to sand
}};

Argb WithAlpha(Argb color, std::uint32_t alpha) { return (color & 0x00FFFFFFu) | (alpha << 24); }

// A small fixed sequence, so every run draws the same pictures.
struct Sequence {
  std::uint32_t state;
  int Next(int low, int high) {
    state = state * 1664525u + 1013904223u;
    return low + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }
};

draw::Path RoundedRectangle(const RectF& r, float radius) {
  draw::Path path;
  const float d = radius * 2;
  path.AddArc({r.left, r.top, d, d}, 180, 90);
  path.AddArc({r.left + r.width - d, r.top, d, d}, 270, 90);
  path.AddArc({r.left + r.width - d, r.top + r.height - d, d, d}, 0, 90);
  path.AddArc({r.left, r.top + r.height - d, d, d}, 90, 90);
  path.CloseFigure();
  return path;
}

draw::Bitmap DrawBackground(std::size_t index) {
  const Palette& palette = Palettes[index];
  draw::Bitmap bitmap(BackgroundWidth, BackgroundHeight);
  Graphics g(bitmap);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const RectF all{0, 0, static_cast<float>(BackgroundWidth), static_cast<float>(BackgroundHeight)};
  g.FillRectangle(Brush::LinearGradient(all, palette.top, palette.bottom, draw::LinearGradientMode::Vertical), all);
  // A soft diagonal band of light.
  g.FillPolygon(Brush::Solid(WithAlpha(palette.accent, 28)),
                {{0, 520}, {BackgroundWidth, 180}, {BackgroundWidth, 330}, {0, 700}});
  // Faint lines across the picture.
  for (int y = 0; y < BackgroundHeight; y += 6) {
    g.DrawLine(Pen(WithAlpha(palette.accent, 10), 1), {0, static_cast<float>(y)},
               {static_cast<float>(BackgroundWidth), static_cast<float>(y)});
  }
  // Light circles of several sizes.
  Sequence sequence{static_cast<std::uint32_t>(index + 1) * 7919u};
  for (int i = 0; i < 28; ++i) {
    const float size = static_cast<float>(sequence.Next(20, 180));
    const float x = static_cast<float>(sequence.Next(-60, BackgroundWidth));
    const float y = static_cast<float>(sequence.Next(-60, BackgroundHeight));
    const auto alpha = static_cast<std::uint32_t>(sequence.Next(10, 40));
    g.FillEllipse(Brush::Solid(WithAlpha(palette.accent, alpha)), {x, y, size, size});
  }
  return bitmap;
}

// The glyph of picture button n (1 vouchers, 2 ledgers, 3 reports,
// 4 personnel, 5 payroll, 6 documents), white on the button.
void DrawGlyph(Graphics& g, int n) {
  const Pen pen(0xDCFFFFFF, 3);
  const Brush fill = Brush::Solid(0x50FFFFFF);
  switch (n) {
    case 1:  // a voucher: a sheet with lines
      g.FillRectangle(fill, {52, 18, 56, 64});
      g.DrawRectangle(pen, {52, 18, 56, 64});
      for (float y = 32; y <= 68; y += 12) g.DrawLine(pen, {60, y}, {100, y});
      break;
    case 2:  // a ledger: an open book
      g.FillPolygon(fill, {{30, 26}, {80, 34}, {130, 26}, {130, 78}, {80, 86}, {30, 78}});
      g.DrawPolygon(pen, {{30, 26}, {80, 34}, {130, 26}, {130, 78}, {80, 86}, {30, 78}});
      g.DrawLine(pen, {80, 34}, {80, 86});
      break;
    case 3:  // reports: bars
      for (int i = 0; i < 4; ++i) {
        const float h = 18.0f + 12.0f * static_cast<float>(i);
        const RectF bar{44.0f + 20.0f * static_cast<float>(i), 82 - h, 14, h};
        g.FillRectangle(fill, bar);
        g.DrawRectangle(pen, bar);
      }
      g.DrawLine(pen, {36, 84}, {128, 84});
      break;
    case 4:  // personnel: a person
      g.FillEllipse(fill, {66, 14, 28, 28});
      g.DrawEllipse(pen, {66, 14, 28, 28});
      g.FillEllipse(fill, {50, 48, 60, 44});
      g.DrawArc(pen, {50, 48, 60, 44}, 180, 180);
      break;
    case 5:  // payroll: a coin
      g.FillEllipse(fill, {50, 20, 60, 60});
      g.DrawEllipse(pen, {50, 20, 60, 60});
      g.DrawEllipse(pen, {62, 32, 36, 36});
      break;
    default:  // documents: a stack of sheets
      for (int i = 2; i >= 0; --i) {
        const RectF sheet{46.0f + 8.0f * static_cast<float>(i), 16.0f + 6.0f * static_cast<float>(i), 52, 60};
        g.FillRectangle(fill, sheet);
        g.DrawRectangle(pen, sheet);
      }
      break;
  }
}

draw::Bitmap DrawButton(int n) {
  const Palette& palette = Palettes[static_cast<std::size_t>(n - 1)];
  draw::Bitmap bitmap(ButtonWidth, ButtonHeight);  // transparent
  Graphics g(bitmap);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const RectF box{2, 2, ButtonWidth - 5.0f, ButtonHeight - 5.0f};
  const draw::Path shape = RoundedRectangle(box, 14);
  g.FillPath(Brush::LinearGradient(box, WithAlpha(palette.bottom, 220), WithAlpha(palette.top, 235),
                                   draw::LinearGradientMode::Vertical),
             shape);
  g.DrawPath(Pen(0x90FFFFFF, 2), shape);
  DrawGlyph(g, n);
  return bitmap;
}

constexpr int FaceSize = CommandFaceSize;

// Command-button face n (1..9): a soft rounded tile with a light sheet mark,
// tinted by the background palettes so that neighbouring buttons differ.
draw::Bitmap DrawCommandFace(int n) {
  const Palette& palette = Palettes[static_cast<std::size_t>((n - 1) % 6)];
  draw::Bitmap bitmap(FaceSize, FaceSize);  // transparent
  Graphics g(bitmap);
  g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
  const float size = static_cast<float>(FaceSize);
  const RectF box{1, 1, size - 3, size - 3};
  const draw::Path shape = RoundedRectangle(box, 9);
  g.FillPath(Brush::LinearGradient(box, WithAlpha(palette.bottom, 150), WithAlpha(palette.top, 200),
                                   draw::LinearGradientMode::Vertical),
             shape);
  g.DrawPath(Pen(0x80FFFFFF, 1.5f), shape);
  // The sheet: a page with a folded corner, lighter for the later faces.
  const float shade = static_cast<float>(n - 1) / 8.0f;
  const auto alpha = static_cast<std::uint32_t>(70 + 60 * shade);
  const std::vector<PointF> sheet = {{15, 9}, {29, 9}, {35, 15}, {35, 38}, {15, 38}};
  g.FillPolygon(Brush::Solid(WithAlpha(0xFFFFFFFF, alpha)), sheet);
  g.DrawPolygon(Pen(0xC8FFFFFF, 1.5f), sheet);
  g.DrawLine(Pen(0xC8FFFFFF, 1.5f), {29, 9}, {29, 15});
  g.DrawLine(Pen(0xC8FFFFFF, 1.5f), {29, 15}, {35, 15});
  return bitmap;
}

shell::Outcome Save(const draw::Bitmap& bitmap, std::string_view format, std::string_view relativePath) {
  const std::string path = fs::InProgramFolder(relativePath);
  const std::string bytes = draw::EncodeBitmap(bitmap, format, format == "jpeg" ? 90 : -1);
  if (bytes.empty() || !fs::CreateFolder(fs::ParentFolder(path)) || !fs::WriteFile(path, bytes))
    return shell::Outcome::Failure("不能写入图片：" + fs::ShownPath(path), shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace

shell::Outcome WriteSkinPictures() {
  for (int n = 1; n <= 6; ++n) {
    const std::string number = text::IntToText(n);
    if (shell::Outcome done =
            Save(DrawBackground(static_cast<std::size_t>(n - 1)), "jpeg", "skin\\bk\\" + number + ".jpg");
        !done)
      return done;
    if (shell::Outcome done = Save(DrawButton(n), "png", "skin\\" + number + ".png"); !done) return done;
  }
  for (int n = 1; n <= CommandFaceCount; ++n) {
    if (shell::Outcome done = Save(DrawCommandFace(n), "png", "skin\\rs\\" + text::IntToText(n) + ".png"); !done)
      return done;
  }
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
