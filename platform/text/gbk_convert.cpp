// GBK <-> Unicode conversion: the one file a Windows build swaps for the
// code-page API.
//
// The double-byte table is built once per process from glibc's iconv
// ("GB18030", the encoding the compiler uses for narrow literals), restricted
// to the one- and two-byte forms: so the bytes this file produces for a
// character are exactly the bytes of the same character in a literal, and a
// character whose only GB18030 form has four bytes has no form here: a
// conversion that meets one fails, naming it, and writes nothing for it. The tables are immutable after their
// thread-safe first use, so every routine may run on any thread.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/gbk.h"

namespace yj::text {
namespace {

constexpr char16_t Replacement = 0xFFFD;

struct Tables {
  // Indexed by (lead << 8) | trail; 0 when the code has no character.
  std::unique_ptr<char16_t[]> toUnicode{new char16_t[65536]()};
  // Indexed by a BMP code point; 0 when the character has no GBK form
  // (ASCII is not stored here).
  std::unique_ptr<std::uint16_t[]> toGbk{new std::uint16_t[65536]()};
};

Tables BuildTables() {
  Tables t;
  iconv_t cd = iconv_open("UTF-16LE", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      unsigned char out[8] = {};
      char* inPtr = in;
      char* outPtr = reinterpret_cast<char*>(out);
      std::size_t inLeft = 2, outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) continue;
      if (sizeof out - outLeft != 2) continue;  // not a single BMP character
      const char16_t u = static_cast<char16_t>(out[0] | (out[1] << 8));
      if (u < 0x80 || (u >= 0xD800 && u <= 0xDFFF)) continue;
      const std::uint16_t code = static_cast<std::uint16_t>((lead << 8) | trail);
      t.toUnicode[code] = u;
      if (t.toGbk[u] == 0) t.toGbk[u] = code;
    }
  }
  iconv_close(cd);
  return t;
}

const Tables& GetTables() {
  static const Tables tables = BuildTables();
  return tables;
}

// Appends the GBK form of one code point; false (nothing appended) when it
// has none.
bool AppendGbk(std::string& out, char32_t c, const Tables& t) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x10000 && t.toGbk[c] != 0) {
    out += static_cast<char>(t.toGbk[c] >> 8);
    out += static_cast<char>(t.toGbk[c] & 0xFF);
  } else {
    return false;
  }
  return true;
}

// The conversion's answer once a character has no form: no text.
GbkConversion Missing(char32_t c) {
  GbkConversion out;
  out.missing = c;
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at s[i], advancing i; an invalid sequence
// (overlong, surrogate, out of range, truncated) gives U+FFFD for its first
// byte and resumes at the next byte.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t c = 0, min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return Replacement;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {  // truncated
    ++i;
    return Replacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return Replacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return Replacement;
  }
  i += extra + 1;
  return c;
}

// Decodes one GBK character at s[i], advancing i.
char16_t NextGbk(std::string_view s, std::size_t& i, const Tables& t) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  if (IsLeadByte(b) && i + 1 < s.size()) {
    const auto code = static_cast<std::uint16_t>((b << 8) | static_cast<unsigned char>(s[i + 1]));
    i += 2;
    const char16_t u = t.toUnicode[code];
    return u != 0 ? u : Replacement;
  }
  ++i;
  return Replacement;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  for (std::size_t i = 0; i < gbk.size();) AppendUtf8(out, NextGbk(gbk, i, t));
  return out;
}

GbkConversion Utf8ToGbkReporting(std::string_view utf8) {
  const Tables& t = GetTables();
  GbkConversion out;
  out.text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextUtf8(utf8, i);
    if (!AppendGbk(out.text, c, t)) return Missing(c);
  }
  return out;
}

std::string Utf8ToGbkShown(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextUtf8(utf8, i);
    if (!AppendGbk(out, c, t)) out += "<" + CharacterCodeName(c) + ">";
  }
  return out;
}

std::u16string GbkToUtf16(std::string_view gbk) {
  const Tables& t = GetTables();
  std::u16string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size();) out += NextGbk(gbk, i, t);
  return out;
}

GbkConversion Utf16ToGbkReporting(std::u16string_view utf16) {
  const Tables& t = GetTables();
  GbkConversion out;
  out.text.reserve(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      // A pair: a character outside the BMP, never GBK.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    if (!AppendGbk(out.text, c, t)) return Missing(c);
  }
  return out;
}

std::string CharacterCodeName(char32_t c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (char32_t v = c; v != 0 || hex.size() < 4; v >>= 4) hex.insert(hex.begin(), digits[v & 0xF]);
  return "U+" + hex;
}

}  // namespace yj::text
