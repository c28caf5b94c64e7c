// SkinImage over draw::Image.
#include "uikit/skin_image.h"

#include <algorithm>

#include "platform/draw/graphics.h"
#include "platform/win/window.h"

namespace yj::uikit {

// Assigning a default draw::Image leaves the object empty, so HasImage answers false until the
// next load.
void SkinImage::Release() { m_image = draw::Image(); }

bool SkinImage::LoadFromBytes(std::string_view bytes) {
  // The old picture is released before loading, so a load that fails leaves the object empty
  // rather than holding the previous picture.
  Release();
  m_image = draw::Image::FromBytes(bytes);
  return HasImage();
}

bool SkinImage::LoadFromFile(std::string_view path) {
  Release();
  m_image = draw::Image::FromFile(path);
  return HasImage();
}

bool SkinImage::CreateBitmap(int width, int height) {
  Release();
  m_image = draw::Image::NewBitmap(width, height);
  return HasImage();
}

bool SkinImage::LoadFromIcon(win::HICON icon) {
  Release();
  const draw::Bitmap* picture = win::IconBitmap(icon);
  // No bitmap for the icon answers false, with the object already empty from Release.
  if (!picture) return false;
  m_image = draw::Image::FromBitmap(*picture);
  return HasImage();
}

bool SkinImage::LoadFromBitmap(const draw::Bitmap& bitmap) {
  Release();
  m_image = draw::Image::FromBitmap(bitmap);
  return HasImage();
}

void SkinImage::SetImage(draw::Image image) { m_image = std::move(image); }

bool SkinImage::FrameDelays(std::vector<int>& delays) const {
  auto found = m_image.FrameDelays();
  if (!found) return false;
  delays = std::move(*found);
  return true;
}

void SkinImage::RotateFlip(int type) {
  // A type outside 0..7 is ignored and the picture stays as it is.
  if (type < 0 || type > 7) return;
  m_image.RotateFlip(static_cast<draw::RotateFlipType>(type));
}

std::string FitPictureBytes(std::string_view bytes, int maxWidth, int maxHeight) {
  const draw::Image image = draw::Image::FromBytes(bytes);
  const int width = image.Width(), height = image.Height();
  // A zero or negative limit also returns the bytes unchanged, as do unreadable bytes and a
  // picture that already fits.
  if (image.IsNull() || maxWidth <= 0 || maxHeight <= 0 || (width <= maxWidth && height <= maxHeight))
    return std::string(bytes);
  // The smaller of the two ratios keeps the aspect ratio: 400x200 into 100x100 gives min(0.25,
  // 0.5) = 0.25, so 100x50.
  const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
  // The truncated size is kept at least 1, so a very thin picture does not shrink to zero pixels.
  const int fittedWidth = std::max(1, int(width * scale));
  const int fittedHeight = std::max(1, int(height * scale));
  draw::Bitmap fitted(fittedWidth, fittedHeight);
  {
    // The inner block ends the Graphics object's life before EncodeBitmap reads the bitmap.
    draw::Graphics g(fitted);
    g.SetInterpolationMode(draw::InterpolationMode::HighQuality);
    g.DrawImage(image, draw::RectF{0, 0, float(fittedWidth), float(fittedHeight)},
                draw::RectF{0, 0, float(width), float(height)});
  }
  return draw::EncodeBitmap(fitted, "png");
}

}  // namespace yj::uikit
