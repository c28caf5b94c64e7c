// GBK conversion and the byte-safe text routines.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text/gbk.h"

namespace yj::text {
namespace {

// Characters whose trail byte is an ASCII byte: 誠 D5 5C ('\'), 發 B0 6C ('l'),
// 镕 E9 46 ('F'), 昇 95 4E ('N').
const std::string Cheng = "誠";
const std::string Fa = "發";

// UTF-16 as UTF-8 (a lone surrogate as U+FFFD), for the UTF-8 side of a case.
std::string GbkToUtf8Test(std::u16string_view utf16) {
  std::string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;
    if (c < 0x80)
      out += char(c);
    else if (c < 0x800)
      out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
      out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    else
      out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
  }
  return out;
}

TEST(GbkConvert, LiteralsAreGbkAndRoundTrip) {
  EXPECT_EQ(std::string("砚霁"), "\xD1\xE2\xF6\xAB");
  EXPECT_EQ(Cheng, "\xD5\x5C");
  EXPECT_EQ(GbkToUtf16("砚霁 A1"), u"砚霁 A1");
  EXPECT_EQ(Utf16ToGbkReporting(u"砚霁 A1").text, "砚霁 A1");
  EXPECT_EQ(GbkToUtf8("砚"), "\xE7\xA0\x9A");
  EXPECT_EQ(Utf8ToGbkReporting("\xE7\xA0\x9A").text, "砚");
  const std::string mixed = "誠發镕昇\\x（全角）￥€·—";
  EXPECT_EQ(Utf8ToGbkReporting(GbkToUtf8(mixed)).text, mixed);
  EXPECT_EQ(Utf16ToGbkReporting(GbkToUtf16(mixed)).text, mixed);
}

// A conversion into GBK never writes '?' (or anything) for a character GBK
// cannot hold: it fails, naming the first such character, and gives no text.
TEST(GbkConvert, ACharacterWithoutGbkFormFailsTheConversionNamingIt) {
  struct Case {
    std::u16string utf16;
    std::string gbk;
    char32_t missing;
  };
  const Case cases[] = {
      {u"a한b", "", 0xD55C},
      {u"工资\U0001F600", "", 0x1F600},
      {u"工资?", "工资?", 0},                             // a question mark typed is a question mark
      {std::u16string(1, u'\xD800') + u"x", "", 0xD800},  // a lone surrogate
      {u"砚霁\U0001F600한", "", 0x1F600},
      {u"\u00C0", "", 0xC0},  // À has only a four-byte GB18030 form
  };
  for (const Case& c : cases) {
    const GbkConversion r = Utf16ToGbkReporting(c.utf16);
    EXPECT_EQ(r.text, c.gbk);
    EXPECT_EQ(r.missing, c.missing);
    EXPECT_EQ(r.Converted(), c.missing == 0);
    const GbkConversion u = Utf8ToGbkReporting(GbkToUtf8Test(c.utf16));
    EXPECT_EQ(u.text, c.gbk);
    EXPECT_EQ(u.missing, c.missing == 0xD800 ? 0xFFFD : c.missing);
  }
  EXPECT_EQ(CharacterCodeName(0xD55C), "U+D55C");
  EXPECT_EQ(CharacterCodeName(0x1F600), "U+1F600");
  EXPECT_EQ(CharacterCodeName(0x7), "U+0007");
}

TEST(GbkConvert, InvalidInputNeverStopsTheConversion) {
  EXPECT_EQ(GbkToUtf16("a\x80" "b\xFF"), u"a\uFFFDb\uFFFD");
  EXPECT_EQ(GbkToUtf16("a\xB0"), u"a\uFFFD");          // a lone lead byte at the end
  EXPECT_EQ(GbkToUtf16("\x81\x7Fz"), u"\uFFFDz");       // a bad pair still takes its trail
  // Invalid UTF-8 (truncated, overlong) reads as U+FFFD, which GBK cannot hold.
  EXPECT_EQ(Utf8ToGbkReporting("a\xE7\xA0"
                               "b")
                .missing,
            0xFFFD);
  EXPECT_EQ(Utf8ToGbkReporting("b\xC0\xAF"
                               "c")
                .missing,
            0xFFFD);
  EXPECT_EQ(GbkToUtf8(std::string("\0x", 2)), std::string("\0x", 2));
}

TEST(GbkConvert, IsThreadSafe) {
  std::vector<std::thread> threads;
  std::vector<int> ok(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &ok] {
      bool good = true;
      for (int i = 0; i < 200; ++i) good = good && Utf8ToGbkReporting(GbkToUtf8("砚霁誠發")).text == "砚霁誠發";
      ok[t] = good;
    });
  }
  for (auto& th : threads) th.join();
  for (int v : ok) EXPECT_TRUE(v);
}

TEST(GbkCuts, NeverSplitADoubleByteCharacter) {
  const std::string s = "A" + Cheng + "B" + Fa;  // 41 D5 5C 42 B0 6C
  struct Case {
    const char* what;
    std::string got, want;
  };
  const Case cases[] = {
      {"left 0", Left(s, 0), ""},
      {"left 1", Left(s, 1), "A"},
      {"left inside 誠", Left(s, 2), "A"},
      {"left after 誠", Left(s, 3), "A" + Cheng},
      {"left inside 發", Left(s, 5), "A" + Cheng + "B"},
      {"left all", Left(s, 99), s},
      {"right 1 inside 發", Right(s, 1), ""},
      {"right 2", Right(s, 2), Fa},
      {"right 4 starts on trail 5C", Right(s, 4), "B" + Fa},
      {"right inside 誠", Right(s, 5), Cheng + "B" + Fa},
      {"right all", Right(s, 99), s},
      {"mid start on trail 5C", Mid(s, 2, 2), "B"},
      {"mid start on trail 5C to end", Mid(s, 2), "B" + Fa},
      {"mid 1..3", Mid(s, 1, 3), Cheng + "B"},
      {"mid cut inside 發", Mid(s, 1, 4), Cheng + "B"},
      {"mid past end", Mid(s, 6, 3), ""},
      {"mid zero", Mid(s, 1, 0), ""},
      {"lone lead at end: left", Left("ab\xB0", 3), "ab\xB0"},
      {"lone lead at end: right", Right("ab\xB0", 1), "\xB0"},
      {"lone lead at end: mid", Mid("ab\xB0", 2), "\xB0"},
      {"trail 5C never a boundary", Left(Cheng + Cheng, 3), Cheng},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(CharCount(s), 4u);
  EXPECT_EQ(CharCount("ab\xB0"), 3u);
  EXPECT_EQ(CharBoundaryAtOrBefore(s, 2), 1u);
  EXPECT_EQ(CharBoundaryAtOrBefore(s, 3), 3u);
}

TEST(GbkCase, ChangesAsciiLettersOnly) {
  // 發 = B0 6C: its trail byte is 'l' and must stay.
  EXPECT_EQ(UpperAscii("ab" + Fa + "c镕"), "AB" + Fa + "C镕");
  EXPECT_EQ(LowerAscii("AB镕" + Fa + "C"), "ab镕" + Fa + "c");  // 镕's trail is 'F'
  EXPECT_TRUE(EqualsIgnoreAsciiCase("abc" + Fa, "ABC" + Fa));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("\xB0L", Fa));  // a trail byte compares exactly
  EXPECT_FALSE(EqualsIgnoreAsciiCase("ab", "abc"));
}

TEST(GbkSpaces, TrimAndRemove) {
  EXPECT_EQ(Trim(" \t砚 霁\t "), "砚 霁");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(TrimRight("a\xB0 "), "a\xB0 ");  // the blank is the trail of B0 20
  EXPECT_EQ(RemoveSpaces(" 河 北\t省　石家庄 "), "河北省石家庄");
  EXPECT_EQ(RemoveSpaces("\xB0\xA1\xA1\xA1"), "\xB0\xA1");  // A1 A1 after a whole character
  EXPECT_EQ(RemoveSpaces("\xA1\xA1\xA1"), "\xA1");          // 　 then a lone lead byte
}

TEST(GbkSearch, MatchesOnCharacterBoundariesOnly) {
  // "\\B" occurs inside 誠B as bytes 5C 42, but 5C is a trail byte there.
  const std::string s = Cheng + "B\\B";
  EXPECT_EQ(Find(s, "\\B"), 3u);
  EXPECT_EQ(ReplaceAll(s, "\\", "/"), Cheng + "B/B");
  EXPECT_EQ(Find(s, "B", 3), 4u);
  EXPECT_EQ(Find(s, "Z"), std::string_view::npos);
  EXPECT_EQ(ReplaceAll("a、b、c", "、", "|"), "a|b|c");
  EXPECT_EQ(ReplaceAll("aaa", "", "x"), "aaa");
}

TEST(GbkCompare, UnsignedBytes) {
  EXPECT_LT(CompareBytes("Z", "啊"), 0);
  EXPECT_LT(CompareBytes("ab", "abc"), 0);
  EXPECT_EQ(CompareBytes("砚", "砚"), 0);
  EXPECT_GT(CompareBytes("霁", "砚"), 0);
}

}  // namespace
}  // namespace yj::text
