#include "testing/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/fs/fs.h"
#include "platform/store/store_file_io.h"
#include "platform/store/table.h"

namespace yj::testing {
namespace {

// Puts the folder back as the pristine copy holds it.
bool PutBack(const std::string& pristine, const std::string& folder) {
  store::CloseAllTables();
  return fs::DeleteFolder(folder) && fs::CopyFolderTree(pristine, folder);
}

// Runs the routine in a child. `countdown` > 0 kills it at that file change;
// `afterMicros` >= 0 has the parent kill it that long after it started.
// Returns the child's status; `changes` gets the file changes it made when
// it finished.
int RunChild(const KillCheck& check, std::int64_t countdown, bool tear, long afterMicros, long* changes,
             long* micros) {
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
    const bool ok = check.routine();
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
  table.Scan([&](const store::RecordView& r) {
    if (r.IsDeleted()) return true;
    for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
    all += "\n";
    return true;
  });
  return all;
}

std::uint64_t FileChangesSoFar() { return store::detail::FileChangesForTesting(); }

void KillAtFileChange(std::int64_t countdown, bool tear) { store::detail::SetKillPointForTesting(countdown, tear); }

KillOutcome KillAtEveryStep(const KillCheck& check) {
  KillOutcome out;
  store::CloseAllTables();
  const std::string pristine = check.folder + "-pristine";
  fs::DeleteFolder(pristine);
  if (!fs::CopyFolderTree(check.folder, pristine)) {
    out.error = "cannot copy the folder";
    return out;
  }
  check.recover();
  out.before = check.snapshot();
  if (!PutBack(pristine, check.folder)) {
    out.error = "cannot put the folder back";
    return out;
  }
  long steps = 0;
  long micros = 0;
  const int status = RunChild(check, 0, false, -1, &steps, &micros);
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
  for (long k = 1; k <= steps; ++k) {
    if (!PutBack(pristine, check.folder)) {
      out.error = "cannot put the folder back";
      return out;
    }
    const bool tear = k % 2 == 0;
    const int s = RunChild(check, k, tear, -1, nullptr, nullptr);
    if (Killed(s)) ++out.killedAtStep;
    judge("step " + std::to_string(k) + (tear ? " (torn)" : ""));
  }
  std::mt19937 rng(check.seed);
  for (int i = 0; i < check.randomKills; ++i) {
    if (!PutBack(pristine, check.folder)) {
      out.error = "cannot put the folder back";
      return out;
    }
    const long after = static_cast<long>(rng() % static_cast<unsigned>(std::max(1L, micros + micros / 4)));
    const int s = RunChild(check, 0, false, after, nullptr, nullptr);
    if (Killed(s)) ++out.killedAtRandom;
    judge("random kill after " + std::to_string(after) + " us");
  }
  PutBack(pristine, check.folder);
  fs::DeleteFolder(pristine);
  return out;
}

}  // namespace yj::testing
