// Test pictures made in memory: encoded bytes of every format the drawing
// layer reads (GIF through gif_writer.h: Qt reads GIF but does not write it).
#pragma once

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/tests/gif_writer.h"

namespace yj::draw::test_images {

// A w x h picture: left half red, right half blue, fully opaque; with
// `alpha` the bottom half is half transparent.
inline QImage TwoColourImage(int w, int h, bool alpha = false) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = (alpha && y >= h / 2) ? 128 : 255;
      image.setPixel(x, y, x < w / 2 ? qRgba(255, 0, 0, a) : qRgba(0, 0, 255, a));
    }
  }
  return image;
}

inline std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (std::string(format) == "jpeg") writer.setQuality(100);
  if (!writer.write(image)) return {};
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace yj::draw::test_images
