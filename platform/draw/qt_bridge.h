// Inside the platform layer only: the Qt side of the drawing types, and GBK
// program texts as Qt strings.
//
// QtImage() gives the QImage behind a Bitmap (Format_ARGB32_Premultiplied,
// device pixel ratio 1); painting on it paints on the bitmap. Code outside
// platform/ never includes this header.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>

#include <optional>

#include <string>
#include <string_view>

#include "platform/draw/bitmap.h"
#include "platform/draw/font.h"
#include "platform/draw/path.h"
#include "platform/text/gbk.h"

namespace yj::draw {

QImage& QtImage(Bitmap& bitmap);
const QImage& QtImage(const Bitmap& bitmap);

// A bitmap that takes over a QImage (converted to ARGB32 premultiplied).
Bitmap BitmapFromQImage(const QImage& image);

const QPainterPath& QtPath(const Path& path);

// Fonts. The installed family that stands for a family name of the program
// (宋体 -> AR PL UMing CN, 黑体 -> WenQuanYi Zen Hei, ...), or the name itself
// when that family is installed; nullopt when there is none.
std::optional<QString> ResolveFontFamily(const QString& family);
// The QFont of a font (pixel size, style bits); a default QFont for a null font.
QFont QtFont(const Font& font);
// Registers the mapped families as Qt font substitutions, so that a QFont
// asked for by a Windows face name ("宋体") finds the mapped face. Idempotent.
void InstallFontSubstitutions();

// GBK program text <-> QString. No conversion into GBK writes '?' for a
// character without a GBK form. What a user typed, pasted or chose (and
// any text from outside the program: a font family, a page name) is
// converted with FromQStringReporting, which names that character so the
// caller refuses it. HeldText is for the texts the program itself put into
// a widget from GBK, or that a typed-text rule took (edit::TypedTextValidator
// refuses every character without a GBK form): every character of them has
// one; a text with one that has not is a programming error (an assert), and
// gives no text, never a text with '?'.
QString ToQString(std::string_view gbk);
text::GbkConversion FromQStringReporting(const QString& text);
std::string HeldText(const QString& text);

// Writes a file a user named whole from bytes made in memory (a PDF, a PNG)
// through fs::WriteFile, a temporary file renamed over it: a link standing
// at that name, hard or symbolic, is replaced and never written through onto
// the file it points at. False when the write failed (the target as it was).
bool WriteMadeFile(std::string_view path, const QByteArray& bytes);

}  // namespace yj::draw
