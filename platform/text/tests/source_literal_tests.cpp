// Scans the project's sources for narrow string and character literals that
// hold a character outside GBK. Narrow literals compile to GB18030, where
// such a character becomes four bytes that no GBK routine understands; the
// text model keeps literals to GBK characters.
//
// The same scan holds a rule of the program's code (not its tests): no
// literal spells a path to a table file ("gzk\\gzjl.edb"). A table's file
// name is a constant of the module that owns it, and its path is joined from
// the folder the program or the unit gives (fs::JoinPath), so a folder moved
// or renamed is followed everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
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
      if (!Utf8ToGbkReporting(ch).Converted()) out.push_back({file, line, std::string(ch)});
    }
    i += n;
  }
}

// A narrow literal's content (as written in the source), its line, and where
// its token (prefix and quotes included) begins and ends in the source.
using LiteralVisit =
    std::function<void(std::string_view content, int line, std::size_t tokenBegin, std::size_t tokenEnd)>;

// A small C++ lexer: skips comments, finds string and character literals
// with their prefixes (raw strings included) and visits the narrow ones.
void VisitNarrowLiterals(std::string_view src, const LiteralVisit& visit) {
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
      if (narrow) visit(src.substr(contentStart, contentEnd - contentStart), startLine, p, next);
      countLines(i, next);
      i = next;
    } else {
      ++i;
    }
  }
}

void ScanSource(const std::string& file, std::string_view src, std::vector<Finding>& out) {
  VisitNarrowLiterals(src, [&](std::string_view content, int line, std::size_t, std::size_t) {
    CheckLiteral(content, file, line, out);
  });
}

// True when a literal's source text spells a path to a table file: a folder
// separator ("\\\\" written escaped, or "/") and a table file's extension at
// its end.
bool IsTablePathLiteral(std::string_view content) {
  std::string lower(content);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const bool table = lower.ends_with(".edb") || lower.ends_with(".edt") || lower.ends_with(".enx");
  const bool separated = lower.find("\\\\") != std::string::npos || lower.find('/') != std::string::npos;
  return table && separated;
}

// The source between two literals with its comments taken out.
std::string WithoutComments(std::string_view gap) {
  std::string kept;
  for (std::size_t i = 0; i < gap.size();) {
    if (gap.compare(i, 2, "//") == 0) {
      const std::size_t end = gap.find('\n', i);
      i = end == std::string_view::npos ? gap.size() : end;
    } else if (gap.compare(i, 2, "/*") == 0) {
      const std::size_t end = gap.find("*/", i + 2);
      i = end == std::string_view::npos ? gap.size() : end + 2;
    } else {
      kept += gap[i++];
    }
  }
  return kept;
}

// Whether the source between two literals joins them into one text: nothing
// but spaces (adjacent literals the compiler joins), or a '+' among operands
// (names, calls, members: `std::string("gzk\\") + "gzjl.edb"`, `folder +
// "\\" + code + ".edb"`). A comma, a semicolon, a brace, a comparison or a
// choice (`?:`) ends the join.
bool JoinsLiterals(std::string_view gap) {
  const std::string code = WithoutComments(gap);
  bool plus = false, spaceOnly = true;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if (std::isspace(static_cast<unsigned char>(ch))) continue;
    spaceOnly = false;
    if (ch == '+') {
      plus = true;
    } else if (ch == ':') {
      if (!(i + 1 < code.size() && code[i + 1] == ':') && !(i > 0 && code[i - 1] == ':')) return false;
    } else if (ch == '>') {
      if (!(i > 0 && code[i - 1] == '-')) return false;
    } else if (!IsIdentChar(ch) && ch != '.' && ch != '(' && ch != ')' && ch != '[' && ch != ']' && ch != '-') {
      return false;
    }
  }
  return spaceOnly || plus;
}

// The texts the source's narrow literals spell once joined (see
// JoinsLiterals), each with the line of its first literal, that spell a path
// to a table file.
std::vector<std::pair<std::string, int>> TablePathsIn(std::string_view src) {
  std::vector<std::pair<std::string, int>> paths;
  std::string joined;
  int joinedLine = 0;
  std::size_t joinedEnd = std::string_view::npos;
  auto finish = [&] {
    if (joinedEnd != std::string_view::npos && IsTablePathLiteral(joined)) paths.emplace_back(joined, joinedLine);
  };
  VisitNarrowLiterals(src, [&](std::string_view content, int line, std::size_t begin, std::size_t end) {
    if (joinedEnd == std::string_view::npos || !JoinsLiterals(src.substr(joinedEnd, begin - joinedEnd))) {
      finish();
      joined.clear();
      joinedLine = line;
    }
    joined += content;
    joinedEnd = end;
  });
  finish();
  return paths;
}

stdfs::path ProjectRoot() {
  // The build names this folder's data as <root>/platform/text/tests/data, an
  // absolute path (__FILE__ may be relative when a compiler cache rewrites it).
  return stdfs::path(YANJI_TEST_DATA).parent_path().parent_path().parent_path().parent_path();
}

// Visits every source file under root (build trees and hidden folders left
// out) with its path relative to root and its text.
void VisitSources(const stdfs::path& root, const std::function<void(const stdfs::path&, const std::string&)>& visit) {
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
    visit(stdfs::relative(it->path(), root), buffer.str());
  }
}

std::vector<Finding> ScanTree(const stdfs::path& root) {
  std::vector<Finding> findings;
  VisitSources(root,
               [&](const stdfs::path& file, const std::string& src) { ScanSource(file.string(), src, findings); });
  return findings;
}

// The program's own code: everything but tests, the test support and the
// benchmarks, which build fixtures by their literal paths on purpose.
bool IsProgramCode(const stdfs::path& file) {
  for (const stdfs::path& part : file) {
    if (part == "tests" || part == "testing" || part == "bench") return false;
  }
  return true;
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

TEST(SourceLiterals, TheScannerFindsTablePaths) {
  struct Case {
    std::string_view content;  // as written between the quotes
    bool path;
  };
  for (const Case& c :
       {Case{R"(gzk\\gzjl.edb)", true}, Case{R"(\\pz.EDB)", true}, Case{"hsk/001/zzk.edt", true},
        Case{R"(\\zzkm.enx)", true}, Case{"pz.edb", false}, Case{"*lspz.edb", false}, Case{R"(zdbf\\main1.yj)", false},
        Case{R"(skin\\bl.ini)", false}, Case{"修改失败：不能读取工资套表gzzt.edb", false}}) {
    EXPECT_EQ(IsTablePathLiteral(c.content), c.path) << c.content;
  }
}

// Literals joined by the compiler or by '+' spell a path as one literal does.
TEST(SourceLiterals, TheScannerFindsTablePathsJoinedFromLiterals) {
  struct Case {
    std::string_view source;
    std::string_view path;  // the joined text found, empty for none
  };
  for (const Case& c : {
           Case{R"(Open("gzk\\" "gzjl.edb");)", R"(gzk\\gzjl.edb)"},
           Case{R"(Open("gzk\\" /* wages */ "gzjl.edb");)", R"(gzk\\gzjl.edb)"},
           Case{"Open(\"gzk\\\\\"\n     \"gzjl.edb\");", R"(gzk\\gzjl.edb)"},
           Case{R"(Open(std::string("gzk\\") + "gzjl.edb");)", R"(gzk\\gzjl.edb)"},
           Case{R"(Open(folder + "\\" + code + ".edb");)", R"(\\.edb)"},
           Case{R"(Open(m_db.folder + '\\' + Name(kind) + ".ENX");)", R"(\\.ENX)"},
           Case{R"(Open(fs::JoinPath(folder, "gzjl.edb"));)", ""},
           Case{R"(Copy("gzk\\", "gzjl.edb");)", ""},
           Case{R"(a = "gzk\\"; b = "gzjl.edb";)", ""},
           Case{R"(Open(ok ? "gzk\\gz" : "gzjl.edb");)", ""},
           Case{R"(Say("不能读取 " + name + " 的 gzjl.edb");)", ""},
       }) {
    const auto found = TablePathsIn(c.source);
    if (c.path.empty()) {
      EXPECT_TRUE(found.empty()) << c.source << " -> " << (found.empty() ? "" : found[0].first);
    } else {
      ASSERT_EQ(found.size(), 1u) << c.source;
      EXPECT_EQ(found[0].first, c.path) << c.source;
    }
  }
}

TEST(SourceLiterals, NoProgramLiteralSpellsATablePath) {
  const stdfs::path root = ProjectRoot();
  ASSERT_TRUE(stdfs::exists(root / "platform" / "text" / "gbk.h")) << root;
  VisitSources(root, [&](const stdfs::path& file, const std::string& src) {
    if (!IsProgramCode(file)) return;
    for (const auto& [path, line] : TablePathsIn(src)) {
      ADD_FAILURE() << file.string() << ":" << line << ": \"" << path
                    << "\" spells a table path; join the table's name constant to its folder";
    }
  });
}

}  // namespace
}  // namespace yj::text
