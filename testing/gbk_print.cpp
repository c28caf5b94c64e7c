/*
 * Turns GBK bytes into readable UTF-8 for test output. ShowGbk quotes one GBK value with escapes.
 * FailureTextAsUtf8 converts each non-ASCII run of a failure message that is not already UTF-8.
 * PrintFailuresAsUtf8 wraps googletest's default result printer so every failure message passes
 * through FailureTextAsUtf8 before it is printed. AppendGbk does the byte work for both paths, and
 * WellFormedUtf8 decides whether a run is kept as it stands.
 */
#include "testing/gbk_print.h"
#include "testing/gbk_print_failures.h"

#include <algorithm>
#include <memory>

#include "platform/text/gbk.h"

namespace yj::testing {
namespace {

// Writes one byte as four characters with upper-case digits; for example, 0xB0 gives high nibble
// 11 ('B') and low nibble 0, so "\xB0".
void AppendHex(std::string& out, unsigned char b) {
  static const char* hex = "0123456789ABCDEF";
  out += "\\x";
  out += hex[b >> 4];
  out += hex[b & 15];
}

// GBK bytes as UTF-8; a byte that is not GBK shows as \xNN. `quoted`: the
// form of a quoted value (quotes and backslashes escaped, control bytes as
// \xNN), else the text as a message holds it.
void AppendGbk(std::string& out, std::string_view gbk, bool quoted) {
  for (std::size_t i = 0; i < gbk.size();) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      if (quoted && (b == '"' || b == '\\')) out += '\\';
      // Unquoted, every ASCII byte is copied. Quoted, control bytes below 0x20 and DEL go out as
      // \xNN, after any backslash added above for a quote or backslash.
      if (!quoted || (b >= 0x20 && b != 0x7F)) {
        out += static_cast<char>(b);
      } else {
        AppendHex(out, b);
      }
      ++i;
    } else if (text::IsLeadByte(b) && i + 1 < gbk.size()) {
      out += text::GbkToUtf8(gbk.substr(i, 2));
      i += 2;
    } else {
      AppendHex(out, b);
      ++i;
    }
  }
}

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or codes
// past U+10FFFF).
bool WellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t c = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3, c = b & 0x07;
    } else {
      return false;
    }
    // All n continuation bytes must lie inside `s`. For example, a three-byte lead (n = 2) at i =
    // 4 in six bytes gives 6 >= 6, so the check fails.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    // Two-byte forms need no check here because leads 0xC0 and 0xC1 were already refused. Three
    // bytes below 0x800 are overlong, as are four bytes below 0x10000.
    if ((n == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

// The default printer of results, given every failure's text as UTF-8.
class Utf8FailurePrinter : public ::testing::TestEventListener {
 public:
  explicit Utf8FailurePrinter(::testing::TestEventListener* inner) : m_inner(inner) {}

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    // The converted text replaces the message; type, file and line pass through unchanged.
    const std::string shown = FailureTextAsUtf8(result.message());
    m_inner->OnTestPartResult(
        ::testing::TestPartResult(result.type(), result.file_name(), result.line_number(), shown.c_str()));
  }

  void OnTestProgramStart(const ::testing::UnitTest& u) override { m_inner->OnTestProgramStart(u); }
  void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { m_inner->OnTestIterationStart(u, i); }
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsSetUpStart(u); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const ::testing::TestSuite& s) override { m_inner->OnTestSuiteStart(s); }
  void OnTestStart(const ::testing::TestInfo& t) override { m_inner->OnTestStart(t); }
  void OnTestDisabled(const ::testing::TestInfo& t) override { m_inner->OnTestDisabled(t); }
  void OnTestEnd(const ::testing::TestInfo& t) override { m_inner->OnTestEnd(t); }
  void OnTestSuiteEnd(const ::testing::TestSuite& s) override { m_inner->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsTearDownStart(u); }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsTearDownEnd(u); }
  void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override { m_inner->OnTestIterationEnd(u, i); }
  void OnTestProgramEnd(const ::testing::UnitTest& u) override { m_inner->OnTestProgramEnd(u); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  void OnTestCaseStart(const ::testing::TestCase& c) override { m_inner->OnTestCaseStart(c); }
  void OnTestCaseEnd(const ::testing::TestCase& c) override { m_inner->OnTestCaseEnd(c); }
#endif

 private:
  // Owns the released default printer, so the printer lives and dies with this wrapper.
  std::unique_ptr<::testing::TestEventListener> m_inner;
};

}  // namespace

std::string ShowGbk(std::string_view gbk) {
  std::string out = "\"";
  AppendGbk(out, gbk, true);
  out += '"';
  return out;
}

std::string FailureTextAsUtf8(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size();) {
    if (static_cast<unsigned char>(message[i]) < 0x80) {
      out += message[i++];
      continue;
    }
    // A stretch of bytes above ASCII, read as GBK pairs (a trail byte may
    // be ASCII): kept when it is UTF-8 already, converted otherwise.
    std::size_t end = i;
    // A lead byte steps two so its trail byte goes with it even when that byte is ASCII: "\xB0A"
    // makes one run of two bytes.
    while (end < message.size() && static_cast<unsigned char>(message[end]) >= 0x80)
      end += text::IsLeadByte(static_cast<unsigned char>(message[end])) ? 2 : 1;
    // A lead byte at the end makes `end` overshoot by one, so it is clamped to the message size.
    end = std::min(end, message.size());
    const std::string_view run = message.substr(i, end - i);
    // A run that already reads as UTF-8 is passed through, so UTF-8 messages are not converted
    // twice.
    if (WellFormedUtf8(run)) {
      out += run;
    } else {
      AppendGbk(out, run, false);
    }
    i = end;
  }
  return out;
}

void PrintFailuresAsUtf8() {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  ::testing::TestEventListener* printer = listeners.default_result_printer();
  // Without a default printer there is nothing to wrap, so the call does nothing.
  if (printer == nullptr) return;
  // Release takes the printer out of googletest's list and hands ownership here. Append then gives
  // googletest the wrapper, which owns the printer.
  listeners.Release(printer);
  listeners.Append(new Utf8FailurePrinter(printer));
}

}  // namespace yj::testing
