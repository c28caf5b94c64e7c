// What the test mains give every test program (test_main_setup.h), seen
// from a second run of the same program: a runtime folder of its own (so
// two test programs never share the single-instance lock), gone when it
// ends; failures printed as UTF-8, never as raw GBK.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/gbk_print_failures.h"

namespace yj::testing {
namespace {

// The output of this program run again with `child` in the environment and
// only the tests matching `filter`.
std::string RunAgain(const std::string& child, const std::string& filter) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "YANJI_TEST_MAIN_CHILD=" + child + " '" + self + "' --gtest_filter=" + filter + " 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

bool AskedFor(const char* what) {
  const char* child = std::getenv("YANJI_TEST_MAIN_CHILD");
  return child && std::string(child) == what;
}

// Run only by the tests below, as a second program.
TEST(TestMainChild, SaysItsRuntimeFolder) {
  if (!AskedFor("runtime")) GTEST_SKIP() << "run by TestMain.EachTestProgramHasARuntimeFolderOfItsOwn";
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  std::printf("runtime=[%s]\n", folder ? folder : "");
}

TEST(TestMainChild, FailsWithGbkTexts) {
  if (!AskedFor("failure")) GTEST_SKIP() << "run by TestMain.AFailurePrintsItsTextsAsUtf8";
  // 中文 in GBK, streamed in and compared as values.
  ADD_FAILURE() << "streamed: " << std::string("\xD6\xD0\xCE\xC4");
  EXPECT_EQ(std::string("\xD6\xD0"), std::string("\xCE\xC4"));
}

TEST(TestMain, EachTestProgramHasARuntimeFolderOfItsOwn) {
  const char* mine = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(mine && *mine);
  struct stat st {};
  ASSERT_EQ(::stat(mine, &st), 0) << mine;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(st.st_mode & 077, 0u) << "a runtime folder is private";

  const std::string out = RunAgain("runtime", "TestMainChild.SaysItsRuntimeFolder");
  const std::size_t at = out.find("runtime=[");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string theirs = out.substr(at + 9, out.find(']', at) - at - 9);
  EXPECT_FALSE(theirs.empty()) << out;
  EXPECT_NE(theirs, mine) << "two test programs share the single-instance lock";
  EXPECT_FALSE(std::filesystem::exists(theirs)) << "left behind: " << theirs;
}

TEST(TestMain, AFailurePrintsItsTextsAsUtf8) {
  const std::string out = RunAgain("failure", "TestMainChild.FailsWithGbkTexts");
  const std::string zhong = "\xE4\xB8\xAD", wen = "\xE6\x96\x87";  // UTF-8
  EXPECT_NE(out.find("streamed: " + zhong + wen), std::string::npos) << FailureTextAsUtf8(out);
  EXPECT_NE(out.find("\"" + zhong + "\""), std::string::npos) << FailureTextAsUtf8(out);
  EXPECT_NE(out.find("\"" + wen + "\""), std::string::npos) << FailureTextAsUtf8(out);
  EXPECT_EQ(out.find("\xD6\xD0"), std::string::npos) << "raw GBK printed";
}

TEST(TestMain, FailureTextsReadAsUtf8) {
  struct Case {
    const char* what;
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", "Expected: 3", "Expected: 3"},
      {"GBK between ASCII", "\xC3\xFB\xB3\xC6: x", "\xE5\x90\x8D\xE7\xA7\xB0: x"},
      {"GBK beside UTF-8 printed values", "\xD6\xD0 vs \"\xE4\xB8\xAD\"", "\xE4\xB8\xAD vs \"\xE4\xB8\xAD\""},
      {"a GBK trail byte in ASCII", "\x81\x40!", "\xE4\xB8\x82!"},
      {"a byte that is no GBK",
       "a\xFF"
       "b",
       "a\\xFFb"},
      {"a lead byte at the end", "a\xD6", "a\\xD6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared as bytes: a mismatch printed would itself be converted.
    EXPECT_TRUE(FailureTextAsUtf8(c.message) == c.shown) << FailureTextAsUtf8(c.message);
  }
}

}  // namespace
}  // namespace yj::testing
