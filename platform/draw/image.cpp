// Image: frames decoded with QImageReader (the JPEG, GIF and ICO plugins of
// Qt, PNG and BMP built in), each held as an ARGB32 premultiplied Bitmap.
#include "platform/draw/image.h"

#include <algorithm>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"

namespace yj::draw {

namespace {

// A GIF with more frames than this is cut off there; nothing the system
// shows has a tenth as many.
constexpr int MaxFrames = 2000;

// The delay of every image of a GIF as the file gives it, in hundredths of a
// second: the delay of the graphic control block before the image, 0 where
// there is none. Walks the block structure with every read bounds-checked;
// a damaged or cut file gives the delays of the images found before the
// damage.
std::vector<int> ReadGifDelays(std::string_view gif) {
  std::vector<int> delays;
  const auto size = gif.size();
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(gif[at]); };
  if (size < 13) return delays;
  std::size_t at = 13;
  if (byte(10) & 0x80) at += 3u * (1u << ((byte(10) & 0x07) + 1));
  // Skips a chain of data sub-blocks; false when the file ends inside it.
  auto skipSubBlocks = [&]() {
    while (at < size) {
      const std::size_t n = byte(at);
      ++at;
      if (n == 0) return true;
      at += n;
    }
    return false;
  };
  int pendingDelay = 0;
  while (at < size) {
    const unsigned char kind = byte(at);
    if (kind == 0x3B) break;  // trailer
    if (kind == 0x21) {       // extension
      if (at + 1 >= size) break;
      const unsigned char label = byte(at + 1);
      at += 2;
      if (label == 0xF9 && at + 5 < size && byte(at) >= 4) {
        pendingDelay = byte(at + 2) | (byte(at + 3) << 8);
      }
      if (!skipSubBlocks()) break;
    } else if (kind == 0x2C) {  // image
      if (at + 10 > size) break;
      const unsigned char packed = byte(at + 9);
      at += 10;
      if (packed & 0x80) at += 3u * (1u << ((packed & 0x07) + 1));
      delays.push_back(pendingDelay);
      pendingDelay = 0;
      if (at >= size) break;
      ++at;  // LZW minimum code size
      if (!skipSubBlocks()) break;
    } else {
      break;
    }
  }
  return delays;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;
Image::Image(Image&&) noexcept = default;
Image& Image::operator=(Image&&) noexcept = default;

bool Image::Decodes(std::string_view bytes) {
  if (bytes.empty()) return false;
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return false;
  const QSize size = reader.size();
  if (size.isValid() && reader.format().toLower() == "jpeg")
    reader.setScaledSize(QSize(std::max(1, size.width() / 8), std::max(1, size.height() / 8)));
  QImage picture;
  return reader.read(&picture) && !picture.isNull();
}

Image Image::FromBytes(std::string_view bytes) {
  Image image;
  if (bytes.empty()) return image;
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return image;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return image;
  const QByteArray format = reader.format().toLower();
  const bool gif = format == "gif";
  while (int(image.m_frames.size()) < MaxFrames) {
    QImage frame;
    if (!reader.read(&frame) || frame.isNull()) break;
    image.m_frames.push_back(BitmapFromQImage(frame));
    if (!gif) break;
    if (!reader.canRead()) break;
  }
  if (image.m_frames.empty()) return Image();
  // Qt replaces a missing or zero delay by its own default; the delays are
  // read from the file instead, one per decoded frame.
  image.m_delays.assign(image.m_frames.size(), 0);
  if (gif) {
    const std::vector<int> delays = ReadGifDelays(bytes);
    for (std::size_t i = 0; i < image.m_delays.size() && i < delays.size(); ++i) image.m_delays[i] = delays[i];
  }
  image.m_animated = gif;
  image.m_format = format.toStdString();
  if (format == "jpg") image.m_format = "jpeg";
  return image;
}

Image Image::FromFile(std::string_view path) {
  const auto bytes = fs::ReadFile(path);
  if (!bytes) return Image();
  return FromBytes(*bytes);
}

Image Image::FromBitmap(const Bitmap& bitmap) {
  Image image;
  if (bitmap.IsNull()) return image;
  image.m_frames.push_back(bitmap.Clone());
  image.m_delays.push_back(0);
  return image;
}

Image Image::NewBitmap(int width, int height) {
  Image image;
  Bitmap frame(width, height);
  if (frame.IsNull()) return image;
  image.m_frames.push_back(std::move(frame));
  image.m_delays.push_back(0);
  return image;
}

Image Image::Clone() const {
  Image copy;
  for (const auto& frame : m_frames) copy.m_frames.push_back(frame.Clone());
  copy.m_delays = m_delays;
  copy.m_active = m_active;
  copy.m_animated = m_animated;
  copy.m_format = m_format;
  return copy;
}

Image Image::CloneArea(int x, int y, int width, int height) const {
  Image copy;
  if (IsNull() || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > Width() || y + height > Height()) {
    return copy;
  }
  copy.m_frames.push_back(BitmapFromQImage(QtImage(Frame()).copy(x, y, width, height)));
  copy.m_delays.push_back(0);
  return copy;
}

bool Image::IsNull() const { return m_frames.empty(); }
int Image::Width() const { return IsNull() ? 0 : Frame().Width(); }
int Image::Height() const { return IsNull() ? 0 : Frame().Height(); }
Argb Image::PixelAt(int x, int y) const { return IsNull() ? 0 : Frame().Pixel(x, y); }
const std::string& Image::SourceFormat() const { return m_format; }

int Image::FrameCount() const { return m_animated ? int(m_frames.size()) : 0; }

std::optional<std::vector<int>> Image::FrameDelays() const {
  if (!m_animated) return std::nullopt;
  return m_delays;
}

int Image::FrameDelay(int frame) const {
  if (!m_animated || frame < 0 || frame >= int(m_delays.size())) return 0;
  return m_delays[std::size_t(frame)];
}

bool Image::SelectFrame(int frame) {
  if (!m_animated || frame < 0 || frame >= int(m_frames.size())) return false;
  m_active = frame;
  return true;
}

int Image::ActiveFrame() const { return m_active; }

void Image::RotateFlip(RotateFlipType type) {
  const int t = int(type);
  if (t < 0 || t > 7) return;
  const int quarterTurns = t & 3;
  const bool flipX = (t & 4) != 0;
  for (auto& frame : m_frames) {
    QImage image = QtImage(frame);
    if (quarterTurns != 0) image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    if (flipX) image = image.mirrored(true, false);
    frame = BitmapFromQImage(image);
  }
}

Bitmap& Image::Frame() { return IsNull() ? m_empty : m_frames[std::size_t(m_active)]; }
const Bitmap& Image::Frame() const { return IsNull() ? m_empty : m_frames[std::size_t(m_active)]; }

std::string EncodeBitmap(const Bitmap& bitmap, std::string_view format, int quality) {
  if (bitmap.IsNull()) return {};
  const QByteArray name = QByteArray(format.data(), qsizetype(format.size())).toLower();
  if (name != "png" && name != "jpeg" && name != "jpg" && name != "bmp" && name != "ico") return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return {};
  QImageWriter writer(&buffer, name);
  if (quality >= 0) writer.setQuality(std::min(quality, 100));
  // JPEG and BMP keep no alpha: write the picture over white, as a viewer
  // would show it.
  QImage image = QtImage(bitmap);
  if (name == "jpeg" || name == "jpg" || name == "bmp") {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    image = opaque;
  }
  if (!writer.write(image)) return {};
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace yj::draw
