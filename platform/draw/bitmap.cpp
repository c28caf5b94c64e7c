// Bitmap over a QImage in Format_ARGB32_Premultiplied, and the Qt bridge.
#include "platform/draw/bitmap.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageWriter>

#include <cassert>

#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/text/gbk.h"

namespace yj::draw {

// A null QImage stands for the null (0 x 0) bitmap.
struct Bitmap::Impl {
  QImage image;
};

namespace {

// Gives a null image for non-positive sizes or when Qt cannot allocate; otherwise the image is
// cleared to transparent, so no uninitialised memory is ever shown.
QImage MakeImage(int width, int height) {
  if (width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return QImage();
  image.setDevicePixelRatio(1.0);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

Bitmap::Bitmap() : m_impl(std::make_unique<Impl>()) {}
Bitmap::Bitmap(int width, int height) : m_impl(std::make_unique<Impl>()) {
  m_impl->image = MakeImage(width, height);
}
Bitmap::~Bitmap() = default;
// The source gets a fresh empty Impl, so a moved-from bitmap is null and every member can still be
// called on it.
Bitmap::Bitmap(Bitmap&& other) noexcept : m_impl(std::move(other.m_impl)) {
  other.m_impl = std::make_unique<Impl>();
}
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    m_impl = std::move(other.m_impl);
    other.m_impl = std::make_unique<Impl>();
  }
  return *this;
}

Bitmap Bitmap::Clone() const {
  Bitmap copy;
  // QImage::copy makes a detached deep copy, so writes to one bitmap never reach the other.
  copy.m_impl->image = m_impl->image.copy();
  return copy;
}

int Bitmap::Width() const { return m_impl->image.width(); }
int Bitmap::Height() const { return m_impl->image.height(); }
bool Bitmap::IsNull() const { return m_impl->image.isNull(); }

std::uint32_t Bitmap::Pixel(int x, int y) const {
  const QImage& image = m_impl->image;
  if (!image.valid(x, y)) return 0;
  // Stored pixels are premultiplied: 0x80FF0000 is stored as 0x80800000 and read back as
  // 0x80FF0000, but at low alpha the values may not round-trip exactly.
  return qUnpremultiply(image.pixel(x, y));
}

void Bitmap::SetPixel(int x, int y, std::uint32_t argb) {
  QImage& image = m_impl->image;
  if (!image.valid(x, y)) return;
  image.setPixel(x, y, qPremultiply(argb));
}

void Bitmap::Fill(std::uint32_t argb) {
  if (IsNull()) return;
  // QColor::fromRgba takes non-premultiplied 0xAARRGGBB, and fill converts it to the image's
  // premultiplied format.
  m_impl->image.fill(QColor::fromRgba(argb));
}

void Bitmap::Reset(int width, int height) { m_impl->image = MakeImage(width, height); }

bool Bitmap::SavePng(std::string_view path) const {
  if (IsNull()) return false;
  // Written whole through a temporary file: a link at the name is replaced.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // The PNG is encoded in memory first, so the file is touched only after encoding succeeds.
  QImageWriter writer(&buffer, "png");
  return writer.write(m_impl->image) && WriteMadeFile(path, buffer.data());
}

QImage& QtImage(Bitmap& bitmap) { return bitmap.GetImpl().image; }
const QImage& QtImage(const Bitmap& bitmap) { return bitmap.GetImpl().image; }

// Any format is converted to the premultiplied format with ratio 1 that every other member
// assumes; a null image leaves the bitmap null.
Bitmap BitmapFromQImage(const QImage& image) {
  Bitmap bitmap;
  if (!image.isNull()) {
    QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    converted.setDevicePixelRatio(1.0);
    QtImage(bitmap) = std::move(converted);
  }
  return bitmap;
}

bool WriteMadeFile(std::string_view path, const QByteArray& bytes) {
  return fs::WriteFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QString ToQString(std::string_view gbk) {
  const std::u16string utf16 = text::GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

std::string HeldText(const QString& text) {
  text::GbkConversion held = FromQStringReporting(text);
  // Callers must pass text that has a GBK form; with NDEBUG the check is compiled out and the
  // converted text is returned as it stands.
  assert(held.Converted() && "a widget text the program set or a typed-text rule took");
  return std::move(held.text);
}

text::GbkConversion FromQStringReporting(const QString& text) {
  return text::Utf16ToGbkReporting(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace yj::draw
