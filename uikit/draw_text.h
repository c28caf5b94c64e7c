// Text of the skinned windows: conversion, measuring, drawing with the six
// alignments, trimming, hotkey prefixes, format flags and the three effects
// (one-pixel shadows and a soft glow).
//
// Texts are program texts (GBK); they become UTF-16 only at the drawing
// call. A text is drawn in a string format started from the generic
// typographic one, so no padding lies around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/string_format.h"
#include "uikit/colors.h"
#include "uikit/geometry.h"
#include "uikit/skin_text_format.h"

namespace yj::uikit {

std::u16string AnsiToUtf16(std::string_view text);

// The box the text takes when laid out in `layout` (a rectangle of zero
// size leaves it unlimited); without a format the plain default format is
// used. False for a null font.
bool MeasureText(draw::Graphics& g, std::string_view text, const draw::Font& font, const SkinTextFormat* format,
                 const RectF& layout, RectF& bounds);

enum TextEffect : int { EffectNone = 0, EffectShadowUpLeft = 1, EffectShadowDownRight = 2, EffectGlow = 3 };

// The effect colour that means "choose from the text colour" (the -1 of the
// classic callers).
inline constexpr Argb AutomaticEffectColor = 0xFFFFFFFF;

struct TextOptions {
  Argb color = 0;
  // 0 near, 1 centre, 2 far; 3, 4, 5 the same and centred vertically.
  int alignment = 0;
  int trimming = 0;
  int hotkeyPrefix = 0;
  int flags = 0;
  int effect = EffectNone;
  // nullopt or AutomaticEffectColor: white at 90 behind dark text, black at
  // 70 behind light text.
  std::optional<Argb> effectColor = std::nullopt;
};

// Draws the text into the rectangle (the caller's rectangle is not changed):
// the effect first, then the text. Alignments 3 to 5 measure the text and
// move the rectangle's top down by half the free height, its height becoming
// the text's height in whole pixels.
void DrawTextInRect(const RectF& rect, draw::Graphics& g, std::string_view text, const draw::Font& font,
                    const TextOptions& options = {});

// A soft halo of the text in the glow colour around where it lies in the
// rectangle: the text four times into a bitmap of (w + 2) x (h + 2), that
// shrunk to a third and stretched back into (x - 2, y - 2, w + 2, h + 3).
void DrawGlowText(const RectF& rect, draw::Graphics& g, std::u16string_view text, const draw::StringFormat& format,
                  const draw::Font& font, Argb glowColor);

}  // namespace yj::uikit
