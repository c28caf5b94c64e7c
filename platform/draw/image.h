// A decoded picture: one or more frames of ARGB pixels (an animated GIF has
// several), one of which is active; drawing draws the active frame.
//
// Pictures load from the bytes of a JPEG, PNG, GIF, BMP or ICO file, or from a
// file at a program text path. Bytes that are no picture, a truncated file or
// a missing file give an empty image, never a crash. A GIF carries one delay
// per frame in hundredths of a second (0 where the file gives none); other
// formats have no time dimension (FrameCount 0, no delays). Copies are
// explicit (Clone).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/types.h"

namespace yj::draw {

class Image {
 public:
  Image();
  ~Image();
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  static Image FromBytes(std::string_view bytes);
  // True when the bytes hold a picture that decodes (JPEG checked at an
  // eighth of its size, which costs a fraction of a full decode): for
  // callers that only choose between a picture and a fallback.
  static bool Decodes(std::string_view bytes);
  static Image FromFile(std::string_view path);
  // A copy of the bitmap's pixels, alpha kept.
  static Image FromBitmap(const Bitmap& bitmap);
  // A new w x h picture, transparent; empty when a size is not positive.
  static Image NewBitmap(int width, int height);

  Image Clone() const;
  // A still copy of a part of the active frame; empty when the part is not
  // wholly inside the picture or is empty.
  Image CloneArea(int x, int y, int width, int height) const;

  bool IsNull() const;
  int Width() const;
  int Height() const;
  // 0xAARRGGBB of a pixel of the active frame; 0 outside or when empty.
  Argb PixelAt(int x, int y) const;
  // "gif", "png", "jpeg", "bmp", "ico", or "" for a picture made in memory.
  const std::string& SourceFormat() const;

  // Frames in the time dimension: the number of frames of a GIF, 0 for every
  // other picture and for an empty one.
  int FrameCount() const;
  // One delay per frame in hundredths of a second; nullopt when the picture
  // has no time dimension.
  std::optional<std::vector<int>> FrameDelays() const;
  // The delay of one frame; 0 for a frame the picture does not have.
  int FrameDelay(int frame) const;
  // Makes a frame active; false (nothing changes) for a still picture or an
  // index outside 0 .. FrameCount() - 1.
  bool SelectFrame(int frame);
  int ActiveFrame() const;

  // Rotates and flips every frame in place.
  void RotateFlip(RotateFlipType type);

  // The active frame's pixels; a Graphics may draw on it.
  Bitmap& Frame();
  const Bitmap& Frame() const;

 private:
  std::vector<Bitmap> m_frames;
  std::vector<int> m_delays;
  int m_active = 0;
  bool m_animated = false;
  std::string m_format;
  Bitmap m_empty;
};

// The bytes of a picture file of the bitmap: format "png", "jpeg", "bmp" or
// "ico"; quality 0..100 for JPEG (-1: the encoder's default). Empty when the
// bitmap is null or the format unknown. Tests and tools write pictures with
// it.
std::string EncodeBitmap(const Bitmap& bitmap, std::string_view format, int quality = -1);

}  // namespace yj::draw
