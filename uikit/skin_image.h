// SkinImage: the toolkit's one image object. It holds at most one picture
// (loaded from file bytes, a file, an icon or a bitmap, or made new) and is
// empty otherwise; every load first releases what it held, so a failed load
// leaves it empty. Objects are never copied (move only). GIF pictures have
// frames with delays in hundredths of a second.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/image.h"
#include "platform/win/win_types.h"

namespace yj::uikit {

class SkinImage {
 public:
  SkinImage() = default;
  SkinImage(SkinImage&&) noexcept = default;
  SkinImage& operator=(SkinImage&&) noexcept = default;
  SkinImage(const SkinImage&) = delete;
  SkinImage& operator=(const SkinImage&) = delete;

  void Release();
  // Each answers whether a picture is held afterwards.
  bool LoadFromBytes(std::string_view bytes);
  bool LoadFromFile(std::string_view path);
  // A new transparent ARGB picture of width x height.
  bool CreateBitmap(int width, int height);
  // The icon's picture, its per-pixel alpha kept; false for no icon.
  bool LoadFromIcon(win::HICON icon);
  bool LoadFromBitmap(const draw::Bitmap& bitmap);
  // Takes the picture over (the one held before is released).
  void SetImage(draw::Image image);

  bool HasImage() const { return !m_image.IsNull(); }
  // The picture to draw (an empty image when none is held).
  const draw::Image& Picture() const { return m_image; }
  draw::Image& Picture() { return m_image; }

  // 0 when empty.
  int Width() const { return m_image.Width(); }
  int Height() const { return m_image.Height(); }
  // ARGB of a pixel of the active frame; 0 when it cannot be read.
  std::uint32_t PixelAt(int x, int y) const { return m_image.PixelAt(x, y); }
  // Frames of an animated picture; 0 for a still one or when empty.
  int FrameCount() const { return m_image.FrameCount(); }
  // One delay per frame (hundredths of a second) into `delays`; false, and
  // `delays` left as it was, when the picture has no frame delays.
  bool FrameDelays(std::vector<int>& delays) const;
  // 0-based; false for a still picture or an index it does not have.
  bool SelectFrame(int frame) { return m_image.SelectFrame(frame); }
  // A rotate-flip type 0..7 (90-degree turns clockwise, then a mirror).
  void RotateFlip(int type);

 private:
  draw::Image m_image;
};

// The bytes of the picture scaled down evenly to fit within maxWidth x
// maxHeight, as PNG with its transparency; bytes that fit already, or that
// hold no picture, come back unchanged. For buttons whose face must leave
// room for their caption.
std::string FitPictureBytes(std::string_view bytes, int maxWidth, int maxHeight);

}  // namespace yj::uikit
