// Inside platform/text only: the generated table of pinyin initials for the
// GBK hanzi outside GB2312 level 1 (see gen_pinyin_table.py).
#pragma once

namespace yj::text {

constexpr int PinyinTableFirstLead = 0x81;
constexpr int PinyinTableFirstTrail = 0x40;
constexpr int PinyinTableRowCount = 0xFE - 0x81 + 1;
constexpr int PinyinTableRowLength = 0xFE - 0x40 + 1;
// Row (lead - 0x81), column (trail - 0x40): 'A'..'Z', or '.' for none.
extern const char* const PinyinTableRows[PinyinTableRowCount];

}  // namespace yj::text
