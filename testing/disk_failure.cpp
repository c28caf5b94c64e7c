// The disk-failure check of a routine (see disk_failure.h).
#include "testing/disk_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/store/table.h"

namespace yj::testing {

namespace {

// What the store says of a disk that stops taking writes (EIO).
constexpr std::string_view DiskFailureText = "磁盘读写错误";

// Syncs count as file changes (and fail) without waiting for the disk, for
// as long as the check runs.
class FastSyncs {
 public:
  FastSyncs() { fs::detail::SetSyncsForTesting(false); }
  ~FastSyncs() {
    fs::detail::SetFailPointForTesting(0);
    fs::detail::SetSyncsForTesting(true);
  }
  FastSyncs(const FastSyncs&) = delete;
  FastSyncs& operator=(const FastSyncs&) = delete;
};

void Judge(const DiskFailureCheck& check, int step, const RoutineEnd& end, const std::string& before,
           const std::string& after, DiskFailureOutcome& out) {
  const std::string at = "step " + std::to_string(step) + " of " + std::to_string(out.steps) + ": ";
  const std::string now = check.snapshot();
  if (!end.ok) {
    ++out.failed;
    if (now != before) out.faults.push_back(at + "failed (" + end.said + ") but the folder is not as before");
    if (check.failureNamesTheDisk && end.said.find(DiskFailureText) == std::string::npos)
      out.faults.push_back(at + "failed without naming the disk's failure: " + end.said);
    return;
  }
  ++out.kept;
  if (end.said.find("失败") != std::string::npos) out.faults.push_back(at + "kept but said a failure: " + end.said);
  if (!check.success.empty() && end.said.rfind(check.success, 0) != 0)
    out.faults.push_back(at + "kept but did not begin with \"" + check.success + "\": " + end.said);
  if (end.said.find("；") != std::string::npos) {
    ++out.keptWithNote;
    if (end.said.find(DiskFailureText) == std::string::npos)
      out.faults.push_back(at + "named something left without the disk's failure: " + end.said);
  }
  if (now != after) out.faults.push_back(at + "kept (" + end.said + ") but the folder is not as after it");
}

}  // namespace

DiskFailureOutcome FailTheDiskPastTheCommit(const DiskFailureCheck& check) {
  DiskFailureOutcome out;
  const std::string kept = fs::MakeTempFolder("disk-failure-before");
  if (kept.empty() || !fs::CopyFolderTree(check.folder, kept)) {
    out.error = "cannot copy " + check.folder;
    return out;
  }
  const auto putBack = [&] {
    store::CloseAllTables();
    const bool ok = fs::DeleteFolder(check.folder) && fs::CopyFolderTree(kept, check.folder);
    if (ok && check.reload) check.reload();
    return ok;
  };
  FastSyncs syncs;
  const std::string before = check.snapshot();
  const std::uint64_t start = fs::detail::FileChangesForTesting();
  const RoutineEnd whole = check.routine();
  out.steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
  const std::string after = check.snapshot();
  if (!whole.ok) out.error = "the routine failed on a sound disk: " + whole.said;
  if (before == after && out.error.empty()) out.error = "the routine changed nothing the snapshot shows";
  for (int k = std::max(1, out.steps - check.lastSteps + 1); k <= out.steps && out.error.empty(); ++k) {
    if (!putBack()) {
      out.error = "cannot put back " + check.folder;
      break;
    }
    fs::detail::SetFailPointForTesting(k);
    const RoutineEnd end = check.routine();
    fs::detail::SetFailPointForTesting(0);
    store::CloseAllTables();
    check.recover();
    Judge(check, k, end, before, after, out);
  }
  fs::DeleteFolder(kept);
  return out;
}

void ExpectEverySaveSaidAsItEnded(const DiskFailureOutcome& out) {
  if (!out.error.empty()) {
    ADD_FAILURE() << out.error;
    return;
  }
  std::printf("disk failures: %d steps, %d failed, %d kept (%d with a note)\n", out.steps, out.failed, out.kept,
              out.keptWithNote);
  EXPECT_GT(out.keptWithNote, 0) << "no failure past the commit point was tried";
  for (const std::string& f : out.faults) ADD_FAILURE() << f;
}

void ExpectTheFirstKeptRunSaidAsKept(const FirstKeptRunCheck& check) {
  FastSyncs syncs;
  for (int k = 1; k <= 1000; ++k) {
    if (check.prepare) check.prepare();
    fs::detail::SetFailPointForTesting(k);
    const RoutineEnd end = check.routine();
    fs::detail::SetFailPointForTesting(0);
    store::CloseAllTables();
    check.recover();
    if (!check.kept()) {
      EXPECT_FALSE(end.ok) << "step " << k << " said it was kept: " << end.said;
      EXPECT_NE(end.said.find(DiskFailureText), std::string::npos) << "step " << k << ": " << end.said;
      continue;
    }
    EXPECT_TRUE(end.ok) << "step " << k << ": " << end.said;
    EXPECT_EQ(end.said.rfind(check.success + "；", 0), 0u) << "step " << k << ": " << end.said;
    EXPECT_NE(end.said.find(DiskFailureText), std::string::npos) << "step " << k << ": " << end.said;
    return;
  }
  ADD_FAILURE() << "no run was kept";
}

}  // namespace yj::testing
