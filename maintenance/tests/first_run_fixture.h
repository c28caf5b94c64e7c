// Test support for the tests of a program folder once set up and of the
// first-time setup itself: the setup drawing from a fixed seed, a seeded
// folder set up that way, a fresh folder laid out elsewhere, a routine run
// in a child process that dies half way (a kill at a file change), and the
// number of file changes a routine makes (where such a kill may land).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "maintenance/first_run.h"
#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/tests/seeded_folder.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "testing/kill_harness.h"

namespace yj::maintenance::testing {

// The seed of the setup's draws where a test names none.
inline constexpr unsigned FirstRunSeed = 7;

// The first-time setup of the program folder as it stands.
inline shell::Outcome RunSetup(const shell::PasswordEntry& db, unsigned seed = FirstRunSeed) {
  std::mt19937 random(seed);
  return RunFirstTimeSetup(db, random);
}

// A seeded program folder after the first-time setup drawing from `seed`:
// the folder the program works on once set up.
class SetUpFolderTest : public SeededFolderTest {
 protected:
  explicit SetUpFolderTest(unsigned seed) : m_setupSeed(seed) {}
  void SetUp() override {
    SeededFolderTest::SetUp();
    ASSERT_TRUE(RunSetup(Db(), m_setupSeed).ok);
  }

 private:
  unsigned m_setupSeed;
};

// A fresh program folder at `program` as yanji-seed lays one out, not set
// up yet; the program is set to it.
inline void LayOutFreshFolder(const std::string& program, const shell::PasswordEntry& db) {
  ASSERT_TRUE(fs::CreateFolder(program));
  fs::SetProgramFolder(program);
  ASSERT_TRUE(WritePristineTree(db).ok);
  ASSERT_TRUE(WriteDefaultSettingsFiles().ok);
}

// `body` run in a child process that dies as `body` leaves it (a kill at a
// file change, or an exit in the middle of the work), its syncs skipped as
// a kill makes them moot; returns once the child is gone.
inline void InAChildThatDies(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    fs::detail::SetSyncsForTesting(false);
    body();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
}

// The first-time setup of the program folder killed at file change `at`.
inline void RunSetupKilledAt(const shell::PasswordEntry& db, std::int64_t at) {
  InAChildThatDies([&db, at] {
    yj::testing::KillAtFileChange(at, false);
    (void)RunSetup(db);
  });
}

// The file changes `run` makes.
inline std::int64_t FileChangesOf(const std::function<void()>& run) {
  const std::uint64_t before = yj::testing::FileChangesSoFar();
  run();
  return static_cast<std::int64_t>(yj::testing::FileChangesSoFar() - before);
}

}  // namespace yj::maintenance::testing
