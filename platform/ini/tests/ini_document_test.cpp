// INI semantics on a document in memory: the reading rules of the Windows
// profile functions, and writes that change only the line they must.
#include "platform/ini/ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yj::ini {
namespace {

// 癩 is B0 5D: its trail byte is "]". 癆 (B0 41) and 癮 (B0 61) differ only
// in the case of their trail byte read as ASCII.
const char* const SampleText =
    "; comment=not an item\r\n"
    "top=before any section\r\n"
    "[General]\r\n"
    "Name = Alice  \r\n"
    " Spaced Key =\t v \r\n"
    "Quoted=\"  q  \"\r\n"
    "Formula=a=b=c\r\n"
    "Empty=\r\n"
    "NoEquals line\r\n"
    "\r\n"
    "[皮肤]\n"
    "主窗=skin\\bk\\2.jpg\n"
    "  [ 边距 ]  trailing text\r\n"
    "表格=20,20,15,15\r\n"
    "[癩]\r\n"
    "癆=upper\r\n"
    "癮=lower\r\n"
    "[general]\r\n"
    "Name=second section\r\n"
    "Other=only here\r\n";

// Caller names are trimmed and compared without ASCII case, so " NAME " finds "Name". " Spaced Key
// =\t v " gives "v" because the tab is trimmed as well. The quotes around "  q  " go but its inner
// blanks stay, and "a=b=c" is split at the first "=".
TEST(IniDocumentRead, FollowsTheProfileRules) {
  const IniDocument doc(SampleText);
  struct Case {
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* expected;
  };
  // "Empty" gives "" and not the default, because an empty value is still an item. The default
  // "def  " comes back as "def". "Other" exists only in the second [general], and the first
  // section of a name wins. "top" sits before any header, so even section "" does not reach it.
  const Case cases[] = {
      {"General", "Name", "", "Alice"},
      {"GENERAL", "name", "", "Alice"},
      {" general ", " NAME ", "", "Alice"},
      {"General", "Spaced Key", "", "v"},
      {"General", "Quoted", "", "  q  "},
      {"General", "Formula", "", "a=b=c"},
      {"General", "Empty", "d", ""},
      {"General", "Missing", "def  ", "def"},
      {"General", "NoEquals line", "d", "d"},
      {"General", "Other", "d", "d"},  // only in a later duplicate section
      {"Nowhere", "Name", "d", "d"},
      {"", "top", "d", "d"},
      {"General", "; comment", "d", "d"},
      {"皮肤", "主窗", "", "skin\\bk\\2.jpg"},
      {"边距", "表格", "", "20,20,15,15"},
      {"癩", "癆", "", "upper"},
      {"癩", "癮", "", "lower"},
  };
  // The header "  [ 边距 ]  trailing text" names 边距 once it is trimmed and the text after "]" is
  // dropped. In [癩] the trail byte "]" does not end the name, and 癆 and 癮 stay two keys because
  // GBK bytes compare exactly.
  for (const auto& c : cases) {
    EXPECT_EQ(doc.Get(c.section, c.key, c.defaultValue), c.expected) << c.section << " / " << c.key;
  }
  EXPECT_FALSE(doc.Find("General", "Missing").has_value());
  // Find tells an empty value apart from a missing key, which Get cannot do.
  EXPECT_EQ(doc.Find("General", "Empty"), std::optional<std::string>(""));
}

TEST(IniDocumentRead, ListsSectionsKeysAndItems) {
  const IniDocument doc(SampleText);
  // The duplicate [general] is not listed again, and its first spelling "General" is the one
  // given.
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"General", "皮肤", "边距", "癩"}));
  // Only the first General section is listed, and "NoEquals line" and the blank line are not
  // items.
  EXPECT_EQ(doc.KeyNames("general"),
            (std::vector<std::string>{"Name", "Spaced Key", "Quoted", "Formula", "Empty"}));
  const auto items = doc.Items("癩");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].key, "癆");
  EXPECT_EQ(items[0].value, "upper");
  EXPECT_EQ(items[1].key, "癮");
  EXPECT_TRUE(doc.Items("missing").empty());
}

// Each case sets one key and compares the whole text, so a line that moved, changed its spacing or
// changed its line end fails the case.
TEST(IniDocumentWrite, ChangesOnlyTheLineItMust) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // New keys go after the last non-blank line of the section, so blank lines before the next
  // header stay below them. A value with outer blanks is written in quotes, because a bare one
  // would be trimmed on reading.
  const Case cases[] = {
      {"empty text", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
      {"replace keeps the key as written", "[A]\r\n k =old value\r\nx=1\r\n", "a", "K", "new",
       "[A]\r\n k =new\r\nx=1\r\n"},
      {"replace a value holding =", "[A]\r\nf=a=b\r\n", "A", "f", "c=d", "[A]\r\nf=c=d\r\n"},
      {"new key before blank lines and the next section", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "A", "c", "3",
       "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
      {"new key in the last section", "[A]\r\na=1\r\n[B]\r\nb=2\r\n", "B", "c", "3",
       "[A]\r\na=1\r\n[B]\r\nb=2\r\nc=3\r\n"},
      {"new key in an empty section", "[A]\r\n[B]\r\n", "A", "c", "3", "[A]\r\nc=3\r\n[B]\r\n"},
      {"new section at the end", "[A]\r\na=1\r\n", "皮肤", "主窗", "skin\\bk\\3.jpg",
       "[A]\r\na=1\r\n[皮肤]\r\n主窗=skin\\bk\\3.jpg\r\n"},
      {"names trimmed, a value with outer blanks quoted", "", " A ", " k ", " v ", "[A]\r\nk=\" v \"\r\n"},
      {"LF lines come back as CR LF", "[A]\nk=1\nz=2", "A", "k", "9", "[A]\r\nk=9\r\nz=2\r\n"},
      // The header's trail byte is "]"; 癮 is a new key, not 癆 in other case.
      {"GBK names", "[癩]\r\n癆=1\r\n", "癩", "癮", "2", "[癩]\r\n癆=1\r\n癮=2\r\n"},
      {"empty value allowed", "[A]\r\nk=1\r\n", "A", "k", "", "[A]\r\nk=\r\n"},
  };
  for (const auto& c : cases) {
    IniDocument doc(c.before);
    ASSERT_TRUE(doc.Set(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(doc.Text(), c.after) << c.name;
  }
}

// Replacing 边距文本 keeps it in place, and parsing the text again yields the same text, so the text
// is stable across a read and a write.
TEST(IniDocumentWrite, WrittenValuesReadBack) {
  IniDocument doc;
  ASSERT_TRUE(doc.Set("打印", "边距文本", "20,20,15,15,8,5,0,A4,21.0,29.7"));
  ASSERT_TRUE(doc.Set("打印", "公式", "a=b"));
  ASSERT_TRUE(doc.Set("打印", "边距文本", "80,30"));
  EXPECT_EQ(doc.Get("打印", "边距文本"), "80,30");
  EXPECT_EQ(doc.Get("打印", "公式"), "a=b");
  EXPECT_EQ(IniDocument(doc.Text()).Text(), doc.Text());
}

// Whatever value a caller writes, the file keeps its sections and keys and
// the value reads back exactly as written, or the write is refused and the
// file stays as it was: a value never carries a line break or a text that
// a reader takes for a header or another item.
TEST(IniDocumentWrite, AValueReadsBackExactlyOrIsRefused) {
  struct Case {
    const char* what;
    std::string value;
    bool written;
  };
  // Outer blanks survive through quoting, but tabs, DEL and other control bytes are refused
  // anywhere in the value. Text that looks like a header, an item or a comment is harmless after
  // "=", and a value already in quotes must read back with its quotes.
  const Case cases[] = {
      {"a header after a line break", "工资\r\n[B]\r\nk=9", false},
      {"a lone LF", "a\nb", false},
      {"a lone CR", "a\rb", false},
      {"control characters", "工资二\x01组\x07", false},
      {"DEL", "a\x7F", false},
      {"a header as the value", "[B]", true},
      {"an item as the value", "k=9", true},
      {"a comment as the value", ";k=9", true},
      {"outer blanks", "  工资  ", true},
      {"outer tabs", "\t工资\t", false},
      {"a pair of quotes", "\"q\"", true},
      {"single quotes", "'q'", true},
      {"a quote at one end only", "\"q", true},
      {"two quotes", "\"\"", true},
      {"an inner tab", "a\tb", false},
      {"a trail byte ]", "癩]", true},
      {"empty", "", true},
  };
  // [B] holds a key of the same name, so a value that leaked into [B] or replaced its k would show
  // in the checks below.
  const std::string before = "[A]\r\nk=1\r\nz=2\r\n[B]\r\nk=3\r\n";
  for (const Case& c : cases) {
    IniDocument doc(before);
    const bool written = doc.Set("A", "k", c.value);
    EXPECT_EQ(written, c.written) << c.what;
    const IniDocument read(doc.Text());
    if (!written) {
      EXPECT_EQ(doc.Text(), before) << c.what;
      continue;
    }
    EXPECT_EQ(read.Get("A", "k"), c.value) << c.what;
    EXPECT_EQ(read.Get("A", "z"), "2") << c.what;
    EXPECT_EQ(read.Get("B", "k"), "3") << c.what;
    EXPECT_EQ(read.SectionNames(), (std::vector<std::string>{"A", "B"})) << c.what;
    EXPECT_EQ(read.KeyNames("A"), (std::vector<std::string>{"k", "z"})) << c.what;
  }
}

TEST(IniDocumentWrite, RefusesTextsThatWouldBreakTheLines) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Refused: names that are empty after trimming, "=" in a key, a key beginning with "[" or ";",
  // "]" in a section name, and a line break or control byte in any part. The text must then stay
  // byte for byte as it was.
  const Case cases[] = {
      {"", "k", "v"},         {"  ", "k", "v"},     {"A", "", "v"},      {"A", " ", "v"},     {"A", "k=x", "v"},
      {"A", "[k]", "v"},      {"A", ";k", "v"},     {"a]b", "k", "v"},   {"A\r\n", "k", "v"}, {"A", "k\nx", "v"},
      {"A", "k", "v\r\n[B]"}, {"A", "k", "v\nx=1"}, {"A\x01", "k", "v"}, {"A", "k\x07", "v"}, {"A", "k", "v\x01"},
  };
  const std::string before = "[A]\r\nk=1\r\n";
  for (const auto& c : cases) {
    IniDocument doc(before);
    EXPECT_FALSE(doc.Set(c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
    EXPECT_EQ(doc.Text(), before);
  }
}

TEST(IniDocumentWrite, RemovesKeysAndSections) {
  IniDocument doc("[A]\r\nk=1\r\n; note\r\nK=2\r\nm=3\r\n[B]\r\nk=4\r\n[a]\r\nz=5\r\n");
  // Keys compare without ASCII case, so removing k also takes the K line, while the comment
  // between the two stays.
  EXPECT_TRUE(doc.RemoveKey("a", "k"));
  EXPECT_EQ(doc.Text(), "[A]\r\n; note\r\nm=3\r\n[B]\r\nk=4\r\n[a]\r\nz=5\r\n");
  // A missing section still counts as success, because the key is absent afterwards.
  EXPECT_TRUE(doc.RemoveKey("missing", "k"));
  // Both [A] and the later duplicate [a] go with their lines, which leaves only [B].
  EXPECT_TRUE(doc.RemoveSection("A"));
  EXPECT_EQ(doc.Text(), "[B]\r\nk=4\r\n");
}

TEST(IniLines, SplitAndJoin) {
  EXPECT_TRUE(SplitLines("").empty());
  // A bare LF ends a line just as CR LF does, a final line end adds no empty line, and a lone CR
  // stays inside its line.
  EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitLines("a\rb\r\n"), (std::vector<std::string>{"a\rb"}));
  // Every line gets CR LF, the last one included.
  EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

}  // namespace
}  // namespace yj::ini
