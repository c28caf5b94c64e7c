// A routine run once for each look it makes at a file (fs::Exists and its
// kin, the store's looks: each a stat), each open of a file that stands,
// each read, size read and listing entry, that call refused and every other
// call working, then with stretches of them refused (the harness's
// RefuseOnceAtEachCall), the folder put back before each run and the next start run
// after it. A run said failed must leave every file as before and name the
// system's reason (the disk's "磁盘读写错误"); a run said done must leave them
// as a sound run does. A look that failed is never an answer: nothing is
// deleted, replaced or created on it. With failureNamesTheDisk the reason
// said must be the system's ("磁盘读写错误"); without, any reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/store/table.h"
#include "testing/disk_failure.h"

namespace yj::testing {

struct RefusedLooksCheck {
  // The folder tree the routine changes, put back before each run.
  std::string folder;
  // The routine; its end (ok and what it said).
  std::function<RoutineEnd()> routine;
  // The program's next start over the folder (its roll-backs); may be empty.
  std::function<void()> recover;
  // What the folder holds, as the test compares it.
  std::function<std::string()> snapshot;
  // Whether a run said failed must name the system's reason (off where a
  // layer below the routine still words a refused look otherwise).
  bool failureNamesTheDisk = false;
  RefusalReach reach;
};

// Runs the check; answers how many looks, opens and reads the routine made
// (each refused in one run), 0 when the sound run failed (a failure of the
// test itself).
inline std::uint64_t RunWithEachLookRefused(const RefusedLooksCheck& check) {
  const std::string kept = check.folder + ".looks";
  const auto settle = [&] {
    store::CloseAllTables();
    if (check.recover) check.recover();
    store::CloseAllTables();
  };
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(check.folder) && fs::CopyFolderTree(kept, check.folder);
  };
  store::CloseAllTables();
  (void)fs::DeleteFolder(kept);
  if (!fs::CopyFolderTree(check.folder, kept)) {
    ADD_FAILURE() << "cannot copy " << check.folder;
    return 0;
  }
  const std::string before = check.snapshot();
  CallCounts calls;
  const RoutineEnd sound = CountCalls(check.routine, calls);
  settle();
  const std::string after = check.snapshot();
  if (!sound.ok) {
    ADD_FAILURE() << "the sound run failed: " << sound.said;
    return 0;
  }
  const int runs = RefuseOnceAtEachCall(calls, EveryCallOf(LookKinds, check.reach), putBack, check.routine,
                                        [&](const RefusedCall& refused, const RoutineEnd& end) {
                                          SCOPED_TRACE(refused.Named());
                                          settle();
                                          if (end.ok) {
                                            EXPECT_EQ(check.snapshot(), after) << "said done: " << end.said;
                                            return;
                                          }
                                          EXPECT_EQ(check.snapshot(), before) << "said failed: " << end.said;
                                          EXPECT_FALSE(end.said.empty());
                                          if (check.failureNamesTheDisk) {
                                            EXPECT_NE(end.said.find("磁盘读写错误"), std::string::npos) << end.said;
                                          }
                                        });
  if (runs < 0) ADD_FAILURE() << "cannot put back " << check.folder;
  (void)putBack();
  (void)fs::DeleteFolder(kept);
  return runs < 0 ? 0 : static_cast<std::uint64_t>(runs);
}

}  // namespace yj::testing
