// The system's INI line rules on settings texts: finding sections and keys,
// and where a written item line goes.
#include <string>

#include <gtest/gtest.h>

#include "platform/ini/ini_text.h"

namespace yj::ini {
namespace {

// Unlike IniDocument, the header line is matched untrimmed, the key compares with case, the value
// keeps its blanks, and "k=" is skipped. A trimmed " [b] " still ends section a, even though it
// would not be found as a header itself.
TEST(FindIniItemValue, Rules) {
  struct Case {
    const char* what;
    std::string content, section, key, defaultValue, expected;
  };
  const Case cases[] = {
      {"plain item", "[a]\r\nk=v\r\n", "a", "k", "d", "v"},
      {"value kept with its blanks", "[a]\r\n  k = v \r\n", "a", "k", "d", " v "},
      {"header in other case", "[ABC]\r\nk=v\r\n", "abc", "k", "d", "v"},
      {"header with a leading blank is no header", " [Abc]\r\nk=v\r\n", "abc", "k", "d", "d"},
      {"header with a trailing blank is no header", "[abc] \r\nk=v\r\n", "abc", "k", "d", "d"},
      {"missing section", "[a]\r\nk=v\r\n", "b", "k", "d", "d"},
      {"missing key", "[a]\r\nx=v\r\n", "a", "k", "d", "d"},
      {"key compared with case", "[a]\r\nK=v\r\n", "a", "k", "d", "d"},
      {"key of the next section", "[a]\r\nx=1\r\n [b] \r\nk=v\r\n", "a", "k", "d", "d"},
      {"empty value is no item", "[a]\r\nk=\r\n", "a", "k", "d", "d"},
      {"the first = ends the key", "[a]\r\nk=x=y\r\n", "a", "k", "d", "x=y"},
      {"the first matching line counts", "[a]\r\nk=x=y\r\nk=z\r\n", "a", "k", "d", "x=y"},
      {"a trailing = belongs to the value", "[a]\r\nk=x=\r\n", "a", "k", "d", "x="},
      {"an empty item is passed over", "[a]\r\nk=\r\nk=z\r\n", "a", "k", "d", "z"},
      {"a key holding = never matches", "[a]\r\nk=x=y\r\n", "a", "k=x", "d", "d"},
      {"no default", "[a]\r\n", "a", "k", "", ""},
      {"lone LF line ends", "[a]\nk=v\n", "a", "k", "d", "v"},
      {"no line end at the end", "[a]\r\nk=v", "a", "k", "d", "v"},
      {"Chinese names", "[是否关机备份]\r\n1=0\r\n", "是否关机备份", "1", "", "0"},
      {"empty text", "", "a", "k", "d", "d"},
  };
  // The first "=" ends the key, so "k=x=y" has key "k" and value "x=y", and the key "k=x" matches
  // no line at all.
  for (const Case& c : cases)
    EXPECT_EQ(FindIniItemValue(c.content, c.section, c.key, c.defaultValue), c.expected) << c.what;
}

// A new key goes directly before the next header, after any blank lines, unlike IniDocument. An
// indented " [a]" is not the section, so a fresh [a] is appended after it. An existing line keeps
// its text before "=" exactly as it stood.
TEST(SetIniItemValue, Rules) {
  struct Case {
    const char* what;
    std::string content, section, key, value, expected;
  };
  const Case cases[] = {
      {"before the next section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
       "[a]\r\nx=1\r\n\r\nk=v\r\n[b]\r\ny=2\r\n"},
      {"at the end of the last section", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "b", "k", "v",
       "[a]\r\nx=1\r\n[b]\r\ny=2\r\nk=v\r\n"},
      {"a missing section appended", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
      {"into an empty text", "", "b", "k", "v", "[b]\r\nk=v\r\n"},
      {"rewrite keeps the blanks before =", "[a]\r\n key =old\r\nz=9\r\n", "a", "key", "new",
       "[a]\r\n key =new\r\nz=9\r\n"},
      {"rewrite of a line with two =", "[a]\r\nk=x=y\r\n", "a", "k", "v", "[a]\r\nk=v\r\n"},
      {"an empty item is no match", "[a]\r\nk=\r\n", "a", "k", "v", "[a]\r\nk=\r\nk=v\r\n"},
      {"section found in other case", "[ABC]\r\n", "abc", "k", "v", "[ABC]\r\nk=v\r\n"},
      {"an indented header is not the section", " [a]\r\n", "a", "k", "v", " [a]\r\n[a]\r\nk=v\r\n"},
      {"last line without line end", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
      {"only the section's own key", "[a]\r\nx=1\r\n[b]\r\nk=2\r\n", "a", "k", "v",
       "[a]\r\nx=1\r\nk=v\r\n[b]\r\nk=2\r\n"},
      {"comments carried along", "; note\r\n[a]\r\n; k=1\r\n", "a", "k", "v", "; note\r\n[a]\r\n; k=1\r\nk=v\r\n"},
  };
  // In the "k=" case the empty line stays, and the new item goes after it at the section's end.
  for (const Case& c : cases) EXPECT_EQ(SetIniItemValue(c.content, c.section, c.key, c.value), c.expected) << c.what;
}

// Each value is written once as a new line and then again over that line. Because only the first
// "=" splits, "=x" is stored as "k==x" and reads back as "=x", and the second write must not add a
// line.
TEST(SetIniItemValue, ValuesWithEqualsSignsReadBackAsWritten) {
  for (const char* value : {"a=b", "=x", "x=", "k==v", "YWJj==", " = "}) {
    std::string content = SetIniItemValue("[s]\r\nz=1\r\n", "s", "k", value);
    EXPECT_EQ(FindIniItemValue(content, "s", "k", "d"), value) << value;
    content = SetIniItemValue(content, "s", "k", value);  // rewritten in place
    EXPECT_EQ(FindIniItemValue(content, "s", "k", "d"), value) << value;
    EXPECT_EQ(content, std::string("[s]\r\nz=1\r\nk=") + value + "\r\n") << value;
  }
}

// Sections keep the order of their first writes, and the second write to 开始/打开 replaces its line
// instead of adding a new one.
TEST(SetIniItemValue, WrittenValuesReadBack) {
  std::string content;
  content = SetIniItemValue(content, "开始", "打开", "1");
  content = SetIniItemValue(content, "是否开机备份", "1", "0");
  content = SetIniItemValue(content, "开始", "打开", "2");
  EXPECT_EQ(FindIniItemValue(content, "开始", "打开", ""), "2");
  EXPECT_EQ(FindIniItemValue(content, "是否开机备份", "1", ""), "0");
  EXPECT_EQ(content, "[开始]\r\n打开=2\r\n[是否开机备份]\r\n1=0\r\n");
}

}  // namespace
}  // namespace yj::ini
