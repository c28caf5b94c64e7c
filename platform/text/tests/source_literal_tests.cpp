// Scans the project's sources for narrow string and character literals that
// hold a character outside GBK. Narrow literals compile to GB18030, where
// such a character becomes four bytes that no GBK routine understands; the
// text model keeps literals to GBK characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/gbk.h"

namespace yj::text {
namespace {

namespace stdfs = std::filesystem;

struct Finding {
  std::string file;
  int line;
  std::string character;  // UTF-8
};

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the UTF-8 sequence that begins with byte b (1 for a stray byte).
std::size_t Utf8Length(unsigned char b) {
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// Checks the UTF-8 content of one narrow literal.
void CheckLiteral(std::string_view content, const std::string& file, int line, std::vector<Finding>& out) {
  for (std::size_t i = 0; i < content.size();) {
    const auto b = static_cast<unsigned char>(content[i]);
    const std::size_t n = b < 0x80 ? 1 : Utf8Length(b);
    if (b >= 0x80) {
      const std::string_view ch = content.substr(i, n);
      if (Utf8ToGbk(ch) == "?") out.push_back({file, line, std::string(ch)});
    }
    i += n;
  }
}

// A small C++ lexer: skips comments, finds string and character literals
// with their prefixes (raw strings included) and checks the narrow ones.
void ScanSource(const std::string& file, std::string_view src, std::vector<Finding>& out) {
  int line = 1;
  std::size_t i = 0;
  auto countLines = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < src.size(); ++k) line += src[k] == '\n';
  };
  while (i < src.size()) {
    const char c = src[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      const std::size_t stop = end == std::string_view::npos ? src.size() : end + 2;
      countLines(i, stop);
      i = stop;
    } else if (c == '"' || c == '\'') {
      // The prefix: identifier characters right before the quote.
      std::size_t p = i;
      while (p > 0 && IsIdentChar(src[p - 1])) --p;
      const std::string_view prefix = src.substr(p, i - p);
      const bool encodingPrefix = prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
      if (c == '\'' && !prefix.empty() && !encodingPrefix) {
        ++i;  // a digit separator (1'000), not a character literal
        continue;
      }
      const bool raw = c == '"' && (prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR");
      // Narrow literals are those without an encoding prefix (an adjacent
      // macro name counts as none).
      const bool narrow = raw ? prefix == "R" : !encodingPrefix;
      const int startLine = line;
      std::size_t contentStart, contentEnd, next;
      if (raw) {
        const std::size_t open = src.find('(', i + 1);
        if (open == std::string_view::npos) return;
        const std::string closing = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
        const std::size_t close = src.find(closing, open + 1);
        contentStart = open + 1;
        contentEnd = close == std::string_view::npos ? src.size() : close;
        next = close == std::string_view::npos ? src.size() : close + closing.size();
      } else {
        std::size_t k = i + 1;
        while (k < src.size() && src[k] != c && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
        contentStart = i + 1;
        contentEnd = std::min(k, src.size());
        next = std::min(k + 1, src.size());
      }
      if (narrow) {
        CheckLiteral(src.substr(contentStart, contentEnd - contentStart), file, startLine, out);
      }
      countLines(i, next);
      i = next;
    } else {
      ++i;
    }
  }
}

stdfs::path ProjectRoot() {
  // The build names this folder's data as <root>/platform/text/tests/data, an
  // absolute path (__FILE__ may be relative when a compiler cache rewrites it).
  return stdfs::path(YANJI_TEST_DATA).parent_path().parent_path().parent_path().parent_path();
}

std::vector<Finding> ScanTree(const stdfs::path& root) {
  std::vector<Finding> findings;
  std::error_code ec;
  for (stdfs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      // Build trees and hidden folders hold no sources of ours.
      if (name.starts_with("build") || name.starts_with(".")) it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    ScanSource(stdfs::relative(it->path(), root).string(), buffer.str(), findings);
  }
  return findings;
}

TEST(SourceLiterals, TheScannerFindsNonGbkCharacters) {
  // Built from escapes so that this file itself stays clean: the source text
  //   "ok 砚" 'x' "\"" u8"À" u"À" R"(À)" /* "À" */ // "À"
  //   "bad À" R"x(bad 한)x"
  const std::string a = "\xC3\x80", han = "\xED\x95\x9C";
  const std::string src = "\"ok \xE7\xA0\x9A\" 'x' \"\\\"\" u8\"" + a + "\" u\"" + a + "\" LR\"(" + a +
                          ")\" /* \"" + a + "\" */ // \"" + a + "\"\n\"bad " + a + "\" R\"x(bad " + han +
                          ")x\" 1'000";
  std::vector<Finding> findings;
  ScanSource("sample.cpp", src, findings);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].line, 2);
  EXPECT_EQ(findings[0].character, a);
  EXPECT_EQ(findings[1].character, han);
}

TEST(SourceLiterals, EveryNarrowLiteralIsGbk) {
  const stdfs::path root = ProjectRoot();
  ASSERT_TRUE(stdfs::exists(root / "platform" / "text" / "gbk.h")) << root;
  for (const Finding& f : ScanTree(root)) {
    ADD_FAILURE() << f.file << ":" << f.line << ": a literal holds " << f.character
                  << ", which has no GBK form";
  }
}

}  // namespace
}  // namespace yj::text
