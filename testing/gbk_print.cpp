#include "testing/gbk_print.h"

#include "platform/text/gbk.h"

namespace yj::testing {

std::string ShowGbk(std::string_view gbk) {
  std::string out = "\"";
  for (std::size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      if (b == '"' || b == '\\') out += '\\';
      if (b >= 0x20 && b != 0x7F) {
        out += static_cast<char>(b);
      } else {
        static const char* hex = "0123456789ABCDEF";
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
      }
      ++i;
    } else if (text::IsLeadByte(b) && i + 1 < gbk.size()) {
      out += text::GbkToUtf8(gbk.substr(i, 2));
      i += 2;
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
      ++i;
    }
  }
  out += '"';
  return out;
}

}  // namespace yj::testing
