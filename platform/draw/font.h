// Fonts by family name, size in pixels and style.
//
// Family names are program texts (GBK) as the system writes them ("宋体",
// "黑体"). Names of the Windows faces the system uses are mapped to installed
// faces (see docs/drawing.md): 宋体 and its kin to AR PL UMing, 黑体 and
// 微软雅黑 to WenQuanYi Zen Hei, 楷体 to AR PL UKai when present. A name that
// is neither mapped nor installed is no family: Create answers a null font.
// A font reports the family name it was asked for, so a font made from the
// name of another font's family finds the same face again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/types.h"

namespace yj::draw {

class Font {
 public:
  // A null font.
  Font();
  ~Font();
  Font(const Font& other);
  Font& operator=(const Font& other);
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

  // The font of the family at sizePx pixels (em height) with the style bits
  // (FontStyle); null when the family does not exist or the size is not
  // positive.
  static Font Create(std::string_view family, float sizePx, int style = FontStyleRegular);
  // True when Create would find the family.
  static bool FamilyExists(std::string_view family);
  // The family of the platform's window-title font (GBK); empty when the
  // platform names none.
  static std::string SystemCaptionFamily();

  bool IsNull() const;
  // The family name as it was given; empty for a null font.
  std::string FamilyName() const;
  float SizePx() const;
  int Style() const;
  // Distance between the baselines of two lines, in pixels.
  float LineSpacing() const;

  struct Impl;
  const Impl& GetImpl() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::draw
