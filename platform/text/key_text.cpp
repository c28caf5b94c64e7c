// Key texts as they are compared and stored. See key_text.h.
#include "platform/text/key_text.h"

namespace yj::text {
namespace {

constexpr unsigned char FullWidthRow = 0xA3;  // full-width ASCII: A3 A1..A3 FE is 0x21..0x7E

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The ASCII digit or letter of a full-width one (its second byte), or 0.
char HalfWidthOf(unsigned char trail) {
  const char ascii = static_cast<char>(trail - 0x80);
  const bool digit = ascii >= '0' && ascii <= '9';
  const bool letter = (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z');
  return digit || letter ? ascii : 0;
}

}  // namespace

std::string NormalizeKeyText(std::string_view text) {
  // Walk character by character: ASCII and single bytes as they are, a lead
  // byte with its trail (a lead byte at the end stands alone).
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLead(c) && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      if (c == FullWidthRow) {
        if (const char half = HalfWidthOf(trail)) {
          out += half;
          i += 2;
          continue;
        }
      }
      out.append(text.substr(i, 2));
      i += 2;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return TrimKeyBlanks(out);
}

std::string TrimKeyBlanks(std::string_view out) {
  // Outer blanks: ASCII blank and tab, and the full-width space A1 A1,
  // looked for at character boundaries only (a trail byte is never one).
  auto blankAt = [&](std::size_t at, std::size_t& width) {
    if (out[at] == ' ' || out[at] == '\t') return width = 1, true;
    if (at + 1 < out.size() && static_cast<unsigned char>(out[at]) == 0xA1 &&
        static_cast<unsigned char>(out[at + 1]) == 0xA1)
      return width = 2, true;
    return false;
  };
  std::size_t start = 0, width = 0;
  while (start < out.size() && blankAt(start, width)) start += width;
  // From the front, find the end of the last character that is no blank.
  std::size_t end = start, at = start;
  while (at < out.size()) {
    const auto c = static_cast<unsigned char>(out[at]);
    const std::size_t step = IsLead(c) && at + 1 < out.size() ? 2 : 1;
    if (!blankAt(at, width)) end = at + step;
    at += step;
  }
  return std::string(out.substr(start, end - start));
}

}  // namespace yj::text
