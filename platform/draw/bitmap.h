// An ARGB32 premultiplied image: the toolkit's memory device context and the
// back buffer of a window.
//
// Pixels are stored premultiplied (as a layered window shows them); Pixel()
// and SetPixel() speak non-premultiplied 0xAARRGGBB. A default-constructed
// or failed bitmap is null (0 x 0). Copies are deep and explicit (Clone());
// moving is cheap. The device pixel ratio is always 1: one unit is one pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace yj::draw {

class Bitmap {
 public:
  Bitmap();
  // A w x h image, every pixel transparent black (0x00000000). Non-positive
  // sizes give a null bitmap.
  Bitmap(int width, int height);
  ~Bitmap();

  Bitmap(Bitmap&&) noexcept;
  Bitmap& operator=(Bitmap&&) noexcept;
  // Copies are explicit: use Clone().
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  Bitmap Clone() const;

  int Width() const;
  int Height() const;
  bool IsNull() const;

  // 0xAARRGGBB, non-premultiplied; 0 outside the image.
  std::uint32_t Pixel(int x, int y) const;
  // Ignored outside the image.
  void SetPixel(int x, int y, std::uint32_t argb);
  // Every pixel set to argb (0xAARRGGBB, non-premultiplied).
  void Fill(std::uint32_t argb);
  // Resizes to w x h; the content is cleared to transparent black.
  void Reset(int width, int height);

  // Writes a PNG file at a program text path; false when it cannot be written.
  bool SavePng(std::string_view path) const;

  // Internal to the platform layer (see qt_bridge.h).
  struct Impl;
  Impl& GetImpl() { return *m_impl; }
  const Impl& GetImpl() const { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::draw
