// Image attributes: a 5 x 5 colour matrix applied to every pixel of an image
// as it is drawn, on (red, green, blue, alpha, 1) with components in 0..1,
// row vector times matrix. The identity leaves the picture as it is; the
// common use scales alpha by m[3][3].
#pragma once

#include <array>

namespace yj::draw {

using ColorMatrix = std::array<std::array<float, 5>, 5>;

constexpr ColorMatrix IdentityColorMatrix() {
  ColorMatrix m{};
  for (int i = 0; i < 5; ++i) m[i][i] = 1.0f;
  return m;
}

struct ImageAttributes {
  bool hasMatrix = false;
  ColorMatrix matrix = IdentityColorMatrix();

  void SetColorMatrix(const ColorMatrix& m) {
    matrix = m;
    hasMatrix = true;
  }
  void ClearColorMatrix() {
    matrix = IdentityColorMatrix();
    hasMatrix = false;
  }
  // A matrix that multiplies alpha by a / 255.
  static ImageAttributes AlphaScale(int alpha) {
    ImageAttributes a;
    ColorMatrix m = IdentityColorMatrix();
    m[3][3] = float(alpha) / 255.0f;
    a.SetColorMatrix(m);
    return a;
  }
};

}  // namespace yj::draw
