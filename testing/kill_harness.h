// Fork-and-kill checks of a save that writes several tables: the real
// routine runs in a child process that is killed at each of its file
// changes in turn (half of them leaving a write half done) and at random
// moments; after every kill the parent opens the folder as the program
// would (its recovery first) and the tables must read exactly as before the
// routine or exactly as after it, never a mix.
//
// One harness for every routine: a test gives the folder the routine works
// in, the routine, how the program recovers the folder, and a snapshot of
// every table the routine may touch (the live records, in a form where a
// mix shows; any invariant broken can be written into it). After every
// recovery no journal may be left in the folder. The recovery is killed too
// (at every step of it, and at every step of the recovery after that) after
// a deterministic sample of the routine's kills, so a roll-back cut short
// and run again is checked the same way.
#pragma once

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/store/table.h"

namespace yj::testing {

struct KillCheck {
  // The folder tree the routine changes (a program text path); it is put
  // back as it stood before every run.
  std::string folder;
  // The routine, in the child; true when it succeeded.
  std::function<bool()> routine;
  // What the program does when it opens the folder again.
  std::function<void()> recover;
  // Every table's live records, as the program reads them.
  std::function<std::string()> snapshot;
  // Kills at random moments, on top of one kill at every file change.
  int randomKills = 20;
  unsigned seed = 20261213;
  // Kills of the recovery itself, after a kill of the routine that left
  // something to recover: 0 none; 1 the recovery killed at each of its file
  // changes in turn, then run whole; 2 besides, after some of those kills
  // (`secondLevelSample`), the second recovery killed at each of its file
  // changes, then run whole. Every end must read as before or as after the
  // routine.
  int rollBackLevels = 2;
  // The kills of the routine whose recovery is killed so: 0 every one that
  // left something to recover; else the first of them, the one with the
  // longest recovery (the last step before the commit) and this many
  // spread evenly over them, the last among them (at most this many + 2
  // points). Every kill of the routine is still recovered and judged.
  int rollBackSample = 1;
  // The kills of a first recovery after which the second is killed at each
  // of its steps: 0 every one; else this many spread evenly over its steps,
  // the first and the last among them (the last: every undo done, the
  // journal not yet removed).
  int secondLevelSample = 3;
};

struct KillOutcome {
  int steps = 0;           // file changes of one uninterrupted run
  int killedAtStep = 0;
  int killedAtRandom = 0;
  int rollBackKills = 0;  // kills of a recovery, at either level
  int rollBackPoints = 0;  // kills of the routine whose recovery was killed
  int rollBackLevels = 0;  // as the check asked
  std::string before, after;
  // One line per run that left neither state: "step 7 (torn): <snapshot>".
  std::vector<std::string> mixed;
  std::string error;  // the harness itself could not run
};

// The kills at every step run in up to this many worker processes at once,
// each seeing its own copy of the folder at the folder's path (a user and
// mount namespace of its own); where the system allows none, the test
// process makes them in turn. The random kills are made by the test.
inline constexpr int MaxKillWorkers = 8;

KillOutcome KillAtEveryStep(const KillCheck& check);

// Makes this (single-threaded, forked) process see `copy` at `folder`: a
// user and mount namespace of its own with `copy` bound over `folder`, so
// workers run kill points of one routine side by side on the same paths
// (and a child sees a mount point where the folder stands). False where
// the system allows no such namespace.
bool SeeCopyAt(const std::string& copy, const std::string& folder);

// The checks every kill test makes of its outcome: the harness ran, the
// change did change something, every file change was a kill point, and no
// kill left a mix of before and after.
inline void ExpectEveryKillLeftBeforeOrAfter(const KillOutcome& out) {
  if (!out.error.empty()) {
    ADD_FAILURE() << out.error;
    return;
  }
  std::printf("kill points: %d of the routine, %d of its roll-backs (after %d of them), %d at random\n",
              out.killedAtStep, out.rollBackKills, out.rollBackPoints, out.killedAtRandom);
  EXPECT_NE(out.before, out.after);
  EXPECT_EQ(out.killedAtStep, out.steps);
  if (out.rollBackLevels > 0) {
    EXPECT_GT(out.rollBackKills, 0) << "no kill of the routine left anything to roll back";
  }
  EXPECT_TRUE(out.mixed.empty()) << out.mixed.size() << " of " << out.steps << " mixed, first: " << out.mixed.front();
}

// A snapshot's part for one table: its live records, one line each, the
// fields joined by "|"; "cannot open: <why>" for a table that did not open.
std::string LiveRecords(const store::Table& table);

// For tests that build their own kill loops: the file changes made so far
// by this process, and the change at which it kills itself.
std::uint64_t FileChangesSoFar();
void KillAtFileChange(std::int64_t countdown, bool tear);

}  // namespace yj::testing
