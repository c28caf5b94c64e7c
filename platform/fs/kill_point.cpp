// The shared count of file changes and the kill point of the crash tests.
#include "platform/fs/kill_point.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace yj::fs::detail {
namespace {

std::int64_t g_killCountdown = 0;
bool g_killTears = false;
std::uint64_t g_fileChanges = 0;
std::uint64_t g_failFrom = 0;  // the count from which file changes fail (0: none do)
bool g_syncs = true;
std::uint64_t g_ops[static_cast<int>(FileOp::Count)] = {};
// The first count of each kind that fails (0: none) and how many from it.
std::uint64_t g_stretchFrom[static_cast<int>(FileOp::Count)] = {};
std::uint64_t g_stretchLeft[static_cast<int>(FileOp::Count)] = {};

}  // namespace

bool FileChangeKillPoint() {
  ++g_fileChanges;
  return g_killCountdown > 0 && --g_killCountdown == 0;
}

bool KillTears() { return g_killTears; }

void KillProcessNow() {
  ::raise(SIGKILL);
  for (;;) ::pause();
}

void SetKillPointForTesting(std::int64_t countdown, bool tear) {
  g_killCountdown = countdown;
  g_killTears = tear;
}

std::uint64_t FileChangesForTesting() { return g_fileChanges; }

void SetFailPointForTesting(std::int64_t countdown) {
  g_failFrom = countdown > 0 ? g_fileChanges + static_cast<std::uint64_t>(countdown) : 0;
}

bool FileChangeFails() { return g_failFrom != 0 && g_fileChanges >= g_failFrom; }

bool FileOpFails(FileOp op) {
  const int kind = static_cast<int>(op);
  ++g_ops[kind];
  if (g_stretchFrom[kind] == 0 || g_ops[kind] < g_stretchFrom[kind] || g_stretchLeft[kind] == 0) return false;
  if (g_stretchLeft[kind] != static_cast<std::uint64_t>(UntilTheEnd)) --g_stretchLeft[kind];
  errno = EIO;
  return true;
}

void FailOnceForTesting(FileOp op, std::int64_t nth) { FailStretchForTesting(op, nth, 1); }

void FailStretchForTesting(FileOp op, std::int64_t nth, std::int64_t count) {
  const int kind = static_cast<int>(op);
  const bool on = nth > 0 && count > 0;
  g_stretchFrom[kind] = on ? g_ops[kind] + static_cast<std::uint64_t>(nth) : 0;
  g_stretchLeft[kind] = on ? static_cast<std::uint64_t>(count) : 0;
}

std::uint64_t FileOpsForTesting(FileOp op) { return g_ops[static_cast<int>(op)]; }

bool SyncsReachTheDisk() { return g_syncs; }

void SetSyncsForTesting(bool on) { g_syncs = on; }

}  // namespace yj::fs::detail
