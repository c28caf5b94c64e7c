// Pinyin initials of GBK hanzi.
//
// The level-1 hanzi of GB2312 (B0A1..D7F9) are ordered by pinyin, so the
// first code of each initial letter marks where that letter begins; a
// character's letter is that of the last boundary at or below its code. This
// order also settles the reading of a character with several (长 is C, 厦 is
// X). Every other GBK hanzi (GB2312 level 2, ordered by radical, and the GBK
// extensions) is looked up in a table generated from the Unicode Han
// database (pinyin_table.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/chinese_text.h"
#include "platform/text/gbk.h"
#include "platform/text/pinyin_table.h"

namespace yj::text {
namespace {

struct Boundary {
  std::uint16_t firstCode;
  char letter;
};

// The first level-1 hanzi of each initial (啊 芭 擦 搭 蛾 发 噶 哈 击 喀 垃 妈
// 拿 哦 啪 期 然 撒 塌 挖 昔 压 匝); there are none for I, U and V.
constexpr Boundary Level1[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr std::uint16_t Level1Last = 0xD7F9;

}  // namespace

std::string PinyinInitial(std::string_view text) {
  if (text.empty()) return {};
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) {
    if (b0 >= 'a' && b0 <= 'z') return std::string(1, static_cast<char>(b0 - 'a' + 'A'));
    if ((b0 >= 'A' && b0 <= 'Z') || (b0 >= '0' && b0 <= '9')) return std::string(1, static_cast<char>(b0));
    return {};
  }
  if (!IsLeadByte(b0) || text.size() < 2) return {};
  const auto code = static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(text[1]));
  const bool level1 = b0 >= 0xB0 && b0 <= 0xD7 && static_cast<unsigned char>(text[1]) >= 0xA1 && code <= Level1Last;
  if (!level1) {
    const int row = b0 - PinyinTableFirstLead, column = static_cast<unsigned char>(text[1]) - PinyinTableFirstTrail;
    if (column < 0 || column >= PinyinTableRowLength) return {};
    const char letter = PinyinTableRows[row][column];
    return letter == '.' ? std::string() : std::string(1, letter);
  }
  char letter = 0;
  for (const Boundary& b : Level1) {
    if (code < b.firstCode) break;
    letter = b.letter;
  }
  return std::string(1, letter);
}

}  // namespace yj::text
