#include "testing/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/store/store_file_io.h"
#include "platform/store/table.h"

namespace yj::testing {
namespace {

// Puts the folder back as the pristine copy holds it.
bool PutBack(const std::string& pristine, const std::string& folder) {
  store::CloseAllTables();
  return fs::DeleteFolder(folder) && fs::CopyFolderTree(pristine, folder);
}

// Runs `routine` in a child. `countdown` > 0 kills it at that file change;
// `afterMicros` >= 0 has the parent kill it that long after it started.
// Returns the child's status; `changes` gets the file changes it made when
// it finished.
int RunChild(const std::function<bool()>& routine, std::int64_t countdown, bool tear, long afterMicros,
             long* changes, long* micros) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(fds[0]);
    const char go = 'g';
    if (::write(fds[1], &go, 1) != 1) ::_exit(3);
    const auto start = std::chrono::steady_clock::now();
    const long first = static_cast<long>(store::detail::FileChangesForTesting());
    if (countdown > 0) store::detail::SetKillPointForTesting(countdown, tear);
    const bool ok = routine();
    const long report[2] = {
        static_cast<long>(store::detail::FileChangesForTesting()) - first,
        static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                start)
                              .count())};
    if (::write(fds[1], report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(3);
    ::_exit(ok ? 0 : 2);
  }
  ::close(fds[1]);
  char go = 0;
  const bool started = ::read(fds[0], &go, 1) == 1;
  if (started && afterMicros >= 0) {
    ::usleep(static_cast<useconds_t>(afterMicros));
    ::kill(pid, SIGKILL);
  }
  long report[2] = {0, 0};
  std::size_t got = 0;
  while (got < sizeof report) {
    const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(report) + got, sizeof report - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (changes) *changes = report[0];
  if (micros) *micros = report[1];
  return status;
}

bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

}  // namespace

std::string LiveRecords(const store::Table& table) {
  if (!table.IsOpen()) return "cannot open: " + table.LastError() + "\n";
  std::string all;
  const bool read = table.Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) return true;
    for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
    all += "\n";
    return true;
  });
  if (!read) all += "cannot read: " + table.LastError() + "\n";
  return all;
}

std::uint64_t FileChangesSoFar() { return store::detail::FileChangesForTesting(); }

void KillAtFileChange(std::int64_t countdown, bool tear) { store::detail::SetKillPointForTesting(countdown, tear); }

KillOutcome KillAtEveryStep(const KillCheck& check) {
  // Kills lose no written byte, so syncs are left out (each still a kill
  // point): they would only cost time.
  struct SyncsOff {
    SyncsOff() { fs::detail::SetSyncsForTesting(false); }
    ~SyncsOff() { fs::detail::SetSyncsForTesting(true); }
  } syncsOff;
  KillOutcome out;
  store::CloseAllTables();
  const std::string pristine = check.folder + "-pristine";
  const std::string killed = check.folder + "-killed";    // as a kill of the routine left it
  const std::string firstKill = check.folder + "-first";  // as a kill of the recovery left it
  fs::DeleteFolder(pristine);
  if (!fs::CopyFolderTree(check.folder, pristine)) {
    out.error = "cannot copy the folder";
    return out;
  }
  const std::function<bool()> routine = check.routine;
  const std::function<bool()> recover = [&check] {
    check.recover();
    return true;
  };
  check.recover();
  out.before = check.snapshot();
  if (!PutBack(pristine, check.folder)) {
    out.error = "cannot put the folder back";
    return out;
  }
  long steps = 0;
  long micros = 0;
  const int status = RunChild(routine, 0, false, -1, &steps, &micros);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out.error = "the routine failed without a kill (status " + std::to_string(status) + ")";
    return out;
  }
  check.recover();
  out.after = check.snapshot();
  out.steps = static_cast<int>(steps);

  auto judge = [&](const std::string& what) {
    check.recover();
    const std::string now = check.snapshot();
    if (now != out.before && now != out.after) out.mixed.push_back(what + ": " + now);
  };
  auto putBack = [&](const std::string& from) {
    if (PutBack(from, check.folder)) return true;
    out.error = "cannot put the folder back";
    return false;
  };
  // The recovery killed at each of its steps from the state `from` holds;
  // at the second level, the recovery after each of those kills as well.
  std::function<bool(const std::string&, const std::string&, int)> killRecovery =
      [&](const std::string& from, const std::string& what, int level) {
        long recoverySteps = 0;
        if (!putBack(from)) return false;
        RunChild(recover, 0, false, -1, &recoverySteps, nullptr);
        for (long j = 1; j <= recoverySteps; ++j) {
          if (!putBack(from)) return false;
          const bool tear = j % 2 == 0;
          if (Killed(RunChild(recover, j, tear, -1, nullptr, nullptr))) ++out.rollBackKills;
          const std::string here = what + ", roll-back killed at " + std::to_string(j) + (tear ? " (torn)" : "");
          if (level > 1) {
            store::CloseAllTables();
            fs::DeleteFolder(firstKill);
            if (!fs::CopyFolderTree(check.folder, firstKill)) {
              out.error = "cannot copy the folder";
              return false;
            }
            if (!killRecovery(firstKill, here, level - 1) || !putBack(firstKill)) return false;
          }
          judge(here);
        }
        return true;
      };
  for (long k = 1; k <= steps; ++k) {
    if (!putBack(pristine)) return out;
    const bool tear = k % 2 == 0;
    const int s = RunChild(routine, k, tear, -1, nullptr, nullptr);
    if (Killed(s)) ++out.killedAtStep;
    const std::string what = "step " + std::to_string(k) + (tear ? " (torn)" : "");
    if (check.rollBackLevels > 0) {
      store::CloseAllTables();
      fs::DeleteFolder(killed);
      if (!fs::CopyFolderTree(check.folder, killed)) {
        out.error = "cannot copy the folder";
        return out;
      }
      if (!killRecovery(killed, what, check.rollBackLevels) || !putBack(killed)) return out;
    }
    judge(what);
  }
  std::mt19937 rng(check.seed);
  for (int i = 0; i < check.randomKills; ++i) {
    if (!putBack(pristine)) return out;
    const long after = static_cast<long>(rng() % static_cast<unsigned>(std::max(1L, micros + micros / 4)));
    const int s = RunChild(routine, 0, false, after, nullptr, nullptr);
    if (Killed(s)) ++out.killedAtRandom;
    judge("random kill after " + std::to_string(after) + " us");
  }
  PutBack(pristine, check.folder);
  fs::DeleteFolder(pristine);
  fs::DeleteFolder(killed);
  fs::DeleteFolder(firstKill);
  return out;
}

}  // namespace yj::testing
