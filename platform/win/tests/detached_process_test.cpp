// Starting a program without waiting: a program and a path argument with
// Chinese names reach the started program intact, whatever the C library's
// locale, and a program that is not there is reported, not thrown.
#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <clocale>
#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/win/detached_process.h"
#include "testing/temp_program_folder.h"

namespace yj::win {
namespace {

// Keeps the "C" locale for the test, the locale under which the standard
// library's own path conversions throw on a Chinese name.
class CLocale {
 public:
  CLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "C"); }
  ~CLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

 private:
  std::string m_previous;
};

TEST(DetachedProgram, ChineseProgramAndPathNamesReachTheProgram) {
  testing::TempProgramFolder folder;
  const CLocale locale;
  // The updater under its default name: writes the path it was given into a
  // file beside itself.
  const std::string updater = folder / "在线升级";
  ASSERT_TRUE(fs::WriteFile(updater, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/started.tmp\"\n"
                                     "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n"));
  std::filesystem::permissions(fs::NativePath(updater), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const std::string request = folder / "updata\\升级请求.ini";

  ASSERT_TRUE(StartDetachedProgram(updater, {}, {request}));

  // The program runs on its own; wait (bounded) for its answer.
  const std::string answer = folder / "started";
  QDeadlineTimer deadline(20000);
  while (!fs::FileExists(answer).There() && !deadline.hasExpired()) QThread::msleep(10);
  ASSERT_TRUE(fs::FileExists(answer).There());
  EXPECT_EQ(fs::ReadFile(answer).value_or(std::string()), fs::NativePathUtf8(request));
}

TEST(DetachedProgram, AMissingProgramIsReported) {
  testing::TempProgramFolder folder;
  const CLocale locale;
  EXPECT_FALSE(StartDetachedProgram(folder / "在线升级", {"参数"}, {folder / "升级请求.ini"}));
}

}  // namespace
}  // namespace yj::win
