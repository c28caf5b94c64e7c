// Text drawing of the toolkit on draw::Graphics.
#include "uikit/draw_text.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/bitmap.h"
#include "platform/draw/image.h"
#include "platform/text/gbk.h"

namespace yj::uikit {

std::u16string AnsiToUtf16(std::string_view text) { return text::GbkToUtf16(text); }

bool MeasureText(draw::Graphics& g, std::string_view text, const draw::Font& font, const SkinTextFormat* format,
                 const RectF& layout, RectF& bounds) {
  // A format whose handle is null is treated like no format; both measure with a GenericDefault
  // format.
  const draw::StringFormat* f = format ? format->Handle() : nullptr;
  const draw::StringFormat plain = draw::StringFormat::GenericDefault();
  return g.MeasureString(AnsiToUtf16(text), font, layout, f ? *f : plain, &bounds);
}

void DrawTextInRect(const RectF& rect, draw::Graphics& g, std::string_view text, const draw::Font& font,
                    const TextOptions& options) {
  // A null font draws nothing, not even the effect.
  if (font.IsNull()) return;
  RectF layout = rect;
  const std::u16string utf16 = AnsiToUtf16(text);
  SkinTextFormat format;
  format.CreateGenericTypographic();
  // Alignments 3 to 5 reuse 0 to 2 for horizontal placement, so 4 becomes 1 (centre); the vertical
  // centring is done by hand below.
  format.SetAlignment(options.alignment > 2 ? options.alignment - 3 : options.alignment);
  format.SetTrimming(options.trimming);
  format.SetFlags(options.flags);
  format.SetHotkeyPrefix(options.hotkeyPrefix);
  const draw::StringFormat& f = *format.Handle();

  if (options.alignment > 2) {
    RectF measured;
    // Measured in an empty layout, which leaves the size unlimited, so the height is that of the
    // unwrapped text.
    g.MeasureString(utf16, font, RectF{}, f, &measured);
    const float h = float(std::lround(measured.height));
    const double bottom = double(layout.top) + double(layout.height);
    // E.g. a rectangle at top 10, height 30 and a measured height of 15.4: h = 15, the top becomes
    // 10 + (30 - 15) / 2 = 17.5, and the height becomes max(15, 40 - 17.5) = 22.5.
    layout.top = float(double(layout.top) + (double(layout.height) - h) / 2);
    // The text is laid out from the centred top; the layout (and with it the
    // clip) reaches down to the rectangle's bottom, so the underline of a
    // mnemonic, drawn below the measured line, is not cut away.
    layout.height = float(std::max(double(h), bottom - double(layout.top)));
  }

  if (options.effect != EffectNone) {
    Argb effectColor = options.effectColor.value_or(AutomaticEffectColor);
    // An absent colour and the explicit automatic value both pick the colour from the text
    // colour's darkness.
    if (effectColor == AutomaticEffectColor) {
      effectColor = IsDarkColor(options.color) ? ColorToArgb(White, 90) : ColorToArgb(Black, 70);
    }
    switch (options.effect) {
      case EffectShadowUpLeft:
      case EffectShadowDownRight: {
        RectF moved = layout;
        // The shadow is the same text moved one pixel diagonally, drawn before the text so the
        // text covers it.
        const float d = options.effect == EffectShadowUpLeft ? -1.0f : 1.0f;
        AdjustRectF(moved, d, d);
        g.DrawString(utf16, font, moved, f, draw::Brush::Solid(effectColor));
        break;
      }
      case EffectGlow:
        DrawGlowText(layout, g, utf16, f, font, effectColor);
        break;
      default:
        break;
    }
  }
  // The text is drawn last, over any effect.
  g.DrawString(utf16, font, layout, f, draw::Brush::Solid(options.color));
}

void DrawGlowText(const RectF& rect, draw::Graphics& g, std::u16string_view text, const draw::StringFormat& format,
                  const draw::Font& font, Argb glowColor) {
  // Two extra pixels in each dimension leave room for the copies drawn at offsets of up to 2.
  const double w = double(rect.width) + 2;
  const double h = double(rect.height) + 2;
  draw::Bitmap large(int(std::trunc(w)), int(std::trunc(h)));
  draw::Bitmap small(int(std::trunc(w / 3)), int(std::trunc(h / 3)));
  // If either bitmap cannot be made, no glow is drawn; DrawTextInRect still draws the text.
  if (large.IsNull() || small.IsNull()) return;
  {
    draw::Graphics lg(large);
    lg.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
    lg.SetTextRenderingHint(draw::TextRenderingHint::AntiAliasGridFit);
    const draw::Brush brush = draw::Brush::Solid(glowColor);
    // Four copies at (1,1), (1,2), (2,1) and (2,2) thicken the strokes before they are blurred.
    for (float dx : {1.0f, 2.0f}) {
      for (float dy : {1.0f, 2.0f}) lg.DrawString(text, font, RectF{dx, dy, float(w), float(h)}, format, brush);
    }
  }
  {
    draw::Graphics sg(small);
    sg.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
    sg.SetCompositingQuality(draw::CompositingQuality::GammaCorrected);
    sg.SetInterpolationMode(draw::InterpolationMode::HighQualityBilinear);
    // Shrinking to a third with bilinear filtering averages neighbouring pixels, which makes the
    // blur; the scoped Graphics is released before the bitmap is used as a source.
    sg.DrawImage(large, RectF{0, 0, float(small.Width()), float(small.Height())},
                 RectF{0, 0, float(w), float(h)});
  }
  // Stretching back up softens the halo further; the destination is moved two pixels up and left
  // against the one- to two-pixel offset inside the bitmap.
  g.DrawImage(small, RectF{rect.left - 2, rect.top - 2, rect.width + 2, rect.height + 3},
              RectF{0, 0, float(small.Width()), float(small.Height())});
}

}  // namespace yj::uikit
