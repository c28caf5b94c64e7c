// Byte-counted cuts, case changes, trims and searches over GBK texts.
//
// Every routine walks a text from its start character by character: a lead
// byte 0x81..0xFE takes the byte after it as its trail byte, whatever it is,
// and a lead byte at the very end stands alone. So a cut never splits a
// double-byte character and an ASCII test never looks at a trail byte.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/gbk.h"

namespace yj::text {
namespace {

// Length in bytes of the character at s[i].
std::size_t CharLength(std::string_view s, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The first character boundary at or after pos (pos clamped to the size).
std::size_t CharBoundaryAtOrAfter(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  std::size_t i = 0;
  while (i < pos) i += CharLength(s, i);
  return i;
}

// True when a text's own last character is a lone lead byte: inside a longer
// text that byte would take the next byte as its trail, so a match of such a
// needle must end the text.
bool EndsWithLoneLead(std::string_view s) {
  return !s.empty() && CharBoundaryAtOrBefore(s, s.size() - 1) == s.size() - 1 &&
         IsLeadByte(static_cast<unsigned char>(s.back()));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename F>
std::string MapAscii(std::string_view s, F f) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = CharLength(s, i);
    if (n == 1) out[i] = f(out[i]);
    i += n;
  }
  return out;
}

}  // namespace

std::size_t CharBoundaryAtOrBefore(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  std::size_t i = 0;
  for (;;) {
    const std::size_t next = i + CharLength(s, i);
    if (next > pos) return i;
    i = next;
  }
}

std::size_t CharCount(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) ++count;
  return count;
}

std::string Left(std::string_view s, std::size_t bytes) {
  return std::string(s.substr(0, CharBoundaryAtOrBefore(s, bytes)));
}

std::string Right(std::string_view s, std::size_t bytes) {
  if (bytes >= s.size()) return std::string(s);
  return std::string(s.substr(CharBoundaryAtOrAfter(s, s.size() - bytes)));
}

std::string Mid(std::string_view s, std::size_t start, std::size_t bytes) {
  const std::size_t begin = CharBoundaryAtOrAfter(s, start);
  if (begin >= s.size()) return {};
  const std::size_t wantedEnd = bytes >= s.size() - start ? s.size() : start + bytes;
  // The end is measured from the requested start, so that Mid(s, 0, n) is
  // Left(s, n) and a start moved forward never extends the cut.
  std::size_t end = CharBoundaryAtOrBefore(s, wantedEnd);
  if (end < begin) end = begin;
  return std::string(s.substr(begin, end - begin));
}

std::string UpperAscii(std::string_view s) { return MapAscii(s, ToUpper); }
std::string LowerAscii(std::string_view s) { return MapAscii(s, ToLower); }

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t n = CharLength(a, i);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (ToLower(a[i]) != ToLower(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;  // a blank is never a lead byte
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = CharLength(s, i);
    if (n == 2 || !IsBlank(s[i])) end = i + n;
    i += n;
  }
  return std::string(s.substr(0, end));
}

std::string RemoveSpaces(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = CharLength(s, i);
    const bool fullWidthSpace = n == 2 && static_cast<unsigned char>(s[i]) == 0xA1 &&
                                static_cast<unsigned char>(s[i + 1]) == 0xA1;
    if (!fullWidthSpace && !(n == 1 && IsBlank(s[i]))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::size_t Find(std::string_view s, std::string_view needle, std::size_t from) {
  std::size_t i = CharBoundaryAtOrAfter(s, from);
  if (needle.empty()) return i;
  const bool mustEnd = EndsWithLoneLead(needle);
  for (; i + needle.size() <= s.size(); i += CharLength(s, i)) {
    if (s.compare(i, needle.size(), needle) == 0 && (!mustEnd || i + needle.size() == s.size())) return i;
  }
  return std::string_view::npos;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  const bool mustEnd = EndsWithLoneLead(from);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, from.size(), from) == 0 && (!mustEnd || i + from.size() == s.size())) {
      out.append(to);
      i += from.size();
    } else {
      const std::size_t n = CharLength(s, i);
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace yj::text
