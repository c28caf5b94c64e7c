// Fonts over QFont, with the table of Windows face names and the installed
// faces that stand for them.
#include "platform/draw/font.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>

#include <cmath>

#include "platform/draw/qt_bridge.h"

namespace yj::draw {

// Create fills this in. Until then `null` stays true, which is also the state of a
// default-constructed or moved-from font. `family` keeps the name as the caller gave it, not the
// face it resolved to, so FamilyName hands back the caller's spelling. `sizePx` keeps the
// unrounded size, while `qfont` carries the whole-pixel size.
struct Font::Impl {
  bool null = true;
  std::string family;  // as given (GBK)
  float sizePx = 0;
  int style = 0;
  QFont qfont;
};

namespace {

// One group of Windows face names sharing one list of installed faces. Every name in `names`
// resolves to the first entry of `candidates` that is installed.
struct FaceAlias {
  std::vector<const char16_t*> names;       // Windows faces
  std::vector<const char16_t*> candidates;  // installed faces, first found wins
};

// Built once, on the first call, as a function-local static. Within a group the candidate order is
// the preference order: for 楷体, AR PL UMing CN is tried only after both UKai faces are missing.
const std::vector<FaceAlias>& FaceAliases() {
  static const std::vector<FaceAlias> aliases = {
      {{u"宋体", u"新宋体", u"SimSun", u"NSimSun", u"宋体-18030", u"华文宋体", u"STSong", u"仿宋", u"仿宋_GB2312",
        u"FangSong", u"华文仿宋", u"STFangsong"},
       {u"AR PL UMing CN", u"AR PL UMing TW", u"AR PL SungtiL GB"}},
      {{u"楷体", u"楷体_GB2312", u"KaiTi", u"华文楷体", u"STKaiti"},
       {u"AR PL UKai CN", u"AR PL UKai TW", u"AR PL UMing CN"}},
      {{u"黑体", u"SimHei", u"微软雅黑", u"Microsoft YaHei", u"幼圆", u"YouYuan", u"等线", u"DengXian", u"华文细黑",
        u"STXihei", u"华文黑体", u"STHeiti", u"隶书", u"LiSu"},
       {u"WenQuanYi Zen Hei", u"WenQuanYi Micro Hei", u"Noto Sans CJK SC"}},
      {{u"Tahoma", u"Arial", u"Verdana", u"Segoe UI", u"MS Sans Serif", u"Microsoft Sans Serif", u"MS Shell Dlg",
        u"MS Shell Dlg 2"},
       {u"DejaVu Sans", u"Liberation Sans"}},
      {{u"Times New Roman", u"MS Serif"}, {u"DejaVu Serif", u"Liberation Serif"}},
      {{u"Courier New", u"Courier", u"Consolas", u"Lucida Console"}, {u"DejaVu Sans Mono", u"Liberation Mono"}},
  };
  return aliases;
}

// Without a QGuiApplication the font database is not asked, so every family counts as missing and
// Create answers null fonts. Names are compared without regard to case.
bool Installed(const QString& family) {
  if (!QGuiApplication::instance()) return false;
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

// A blank or all-space name is no family. A name in a group matches case-insensitively; for
// example "simhei" gives "WenQuanYi Zen Hei" when that is installed, otherwise "WenQuanYi Micro
// Hei", otherwise "Noto Sans CJK SC".
std::optional<QString> ResolveFontFamily(const QString& family) {
  if (family.trimmed().isEmpty()) return std::nullopt;
  for (const auto& alias : FaceAliases()) {
    for (const char16_t* name : alias.names) {
      if (family.compare(QString::fromUtf16(name), Qt::CaseInsensitive) != 0) continue;
      for (const char16_t* candidate : alias.candidates) {
        const QString face = QString::fromUtf16(candidate);
        if (Installed(face)) return face;
      }
      // A mapped name whose candidates are all missing is no family: it returns here, so the
      // direct check below never runs for it.
      return std::nullopt;
    }
  }
  // A name outside every group resolves to itself, keeping the caller's spelling, when that family
  // is installed.
  if (Installed(family)) return family;
  return std::nullopt;
}

// Registers every Windows name in a group as a Qt substitution for that group's installed faces,
// so a QFont naming SimSun directly still finds a face. `done` is set only once an application
// exists, so a call made before that does nothing and a later call does the work. A group with no
// installed candidate adds no substitution.
void InstallFontSubstitutions() {
  static bool done = false;
  if (done || !QGuiApplication::instance()) return;
  done = true;
  for (const auto& alias : FaceAliases()) {
    QStringList faces;
    for (const char16_t* candidate : alias.candidates) {
      const QString face = QString::fromUtf16(candidate);
      if (Installed(face)) faces << face;
    }
    if (faces.isEmpty()) continue;
    for (const char16_t* name : alias.names) QFont::insertSubstitutions(QString::fromUtf16(name), faces);
  }
}

// A null font maps to Qt's default QFont.
QFont QtFont(const Font& font) {
  if (font.IsNull()) return QFont();
  return font.GetImpl().qfont;
}

Font::Font() : m_impl(std::make_unique<Impl>()) {}
Font::~Font() = default;
// A copy gets its own Impl holding the same fields, QFont included.
Font::Font(const Font& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}
Font& Font::operator=(const Font& other) {
  if (this != &other) *m_impl = *other.m_impl;
  return *this;
}
// The moved-from font gets a fresh null Impl, so `m_impl` is never empty and IsNull, GetImpl and
// the other accessors stay usable on it.
Font::Font(Font&& other) noexcept : m_impl(std::move(other.m_impl)) { other.m_impl = std::make_unique<Impl>(); }
Font& Font::operator=(Font&& other) noexcept {
  if (this != &other) {
    m_impl = std::move(other.m_impl);
    other.m_impl = std::make_unique<Impl>();
  }
  return *this;
}

// The test `!(sizePx > 0)` also rejects NaN, and `isfinite` rejects infinity. Resolution happens
// before the substitutions are installed, so an unknown family returns a null font without
// touching Qt's substitution table. Rounding example: 12.4 gives 12, and 0.3 rounds to 0 and is
// raised to 1.
Font Font::Create(std::string_view family, float sizePx, int style) {
  Font font;
  if (!(sizePx > 0) || !std::isfinite(sizePx)) return font;
  const auto face = ResolveFontFamily(ToQString(family));
  if (!face) return font;
  InstallFontSubstitutions();
  QFont q;
  q.setFamilies({*face});
  // Qt sizes fonts in whole pixels; the classic sizes the toolkit uses are
  // whole numbers (12, 14, 22 ...).
  q.setPixelSize(std::max(1, int(std::lround(sizePx))));
  // Each style bit maps to one QFont flag, so the bits combine freely, for example bold with
  // underline.
  q.setBold((style & FontStyleBold) != 0);
  q.setItalic((style & FontStyleItalic) != 0);
  q.setUnderline((style & FontStyleUnderline) != 0);
  q.setStrikeOut((style & FontStyleStrikeout) != 0);
  // With kerning off, a run's advance is the sum of its characters' own advances.
  q.setKerning(false);
  Impl& impl = *font.m_impl;
  impl.null = false;
  impl.family = std::string(family);
  impl.sizePx = sizePx;
  impl.style = style;
  impl.qfont = q;
  return font;
}

// Resolves the same way Create does but builds no font, so it is false for every name before an
// application exists.
bool Font::FamilyExists(std::string_view family) { return ResolveFontFamily(ToQString(family)).has_value(); }

std::string Font::SystemCaptionFamily() {
  if (!QGuiApplication::instance()) return {};
  // A family name GBK cannot hold names no face the program can ask for:
  // none, so the default face stands.
  return FromQStringReporting(QFontDatabase::systemFont(QFontDatabase::TitleFont).family()).text;
}

bool Font::IsNull() const { return m_impl->null; }
std::string Font::FamilyName() const { return m_impl->family; }
float Font::SizePx() const { return m_impl->sizePx; }
int Font::Style() const { return m_impl->style; }

// Reads the metrics of the stored QFont, whose size is the rounded pixel size, not `sizePx`; a
// null font answers 0.
float Font::LineSpacing() const {
  if (IsNull()) return 0;
  return float(QFontMetricsF(m_impl->qfont).lineSpacing());
}

}  // namespace yj::draw
