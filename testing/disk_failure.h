// Two disks, each on a copy of the folder put back before every run.
//
// A disk that stops taking writes at each of the last file changes of a
// routine (its commit, the commit point and what follows it), one run per
// step. A run that fails
// leaves the folder as before it, now or after the program's recovery, and
// names the disk's failure (never another reason, which would send the
// operator looking for a fault that is not there); a run
// kept past its commit point says it succeeded, naming the disk's failure
// and what is left for the next start when something is, never a failure
// that would have the operator enter the same work again; and the folder
// reads as after it.
//
// A disk that refuses one call and then works again (a lock another
// program holds, a scanner or an indexer refuses a deletion or a rename
// exactly so): one run per call of each kind (write, sync, rename, remove,
// create; and, with a budget of half as many runs of their own, each look
// at a file's state, each open of a file that stands and each read: a
// routine decides by them, and a look or a read that fails is a failure,
// never an answer; `refuseLooks`) the routine makes, and stretches of 2, 8
// and every call to the end refused from a seeded sample of those calls
// (a disk that stays unwell a while, the routine's roll-back refused too),
// each followed by the next start and an open of every table of the folder. A run that failed leaves every table as
// before and names the disk; a run said done leaves every table as after; and the next start raises no alarm: a failure
// leaves no change journal for it to undo, and no journal is set aside.
//
// Whatever a run says names real reasons: never "系统错误 0" (an error
// number read after the failing call, from a call that set none) nor an
// empty "（）" where a reason goes.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/fs/kill_point.h"

namespace yj::testing {

struct RoutineEnd {
  bool ok = false;
  std::string said;  // every message the routine gave, one per line
};

// The disk refusing one call and then working again, the one loop every
// check of it goes through (the harness's checks below and the tests' own
// named cases alike).
//
// The kinds of call: the changes, and what a routine decides by (each look
// at a file's state, each open of a file that stands, each read: a look or
// a read that fails is a failure, never an answer).
inline constexpr fs::detail::FileOp ChangeKinds[] = {fs::detail::FileOp::Write, fs::detail::FileOp::Sync,
                                                     fs::detail::FileOp::Rename, fs::detail::FileOp::Remove,
                                                     fs::detail::FileOp::Create};
inline constexpr fs::detail::FileOp LookKinds[] = {fs::detail::FileOp::Stat, fs::detail::FileOp::Open,
                                                   fs::detail::FileOp::Read, fs::detail::FileOp::Size,
                                                   fs::detail::FileOp::List};
// The calls of each kind a run made.
struct CallCounts {
  std::uint64_t of[static_cast<int>(fs::detail::FileOp::Count)] = {};
  int operator[](fs::detail::FileOp op) const { return static_cast<int>(of[static_cast<int>(op)]); }
};
// The routine run once (on a sound disk), and the calls it made.
RoutineEnd CountCalls(const std::function<RoutineEnd()>& routine, CallCounts& calls);
// A kind of call and how many runs it gets: every call when it made no
// more, else that many spread over them, the last calls (the commit and
// what follows it) always among them.
struct Refusals {
  fs::detail::FileOp op;
  int runs = std::numeric_limits<int>::max();
  bool stretches = true;  // the longer stretches too, not only single calls
};
// How far a sweep's refusals reach: the size reads among the reads, and
// the longer stretches beside the single calls. On for every sweep; off
// only for a sweep whose refusals lead into code still to mend, said with
// it.
struct RefusalReach {
  bool sizeReads = true;
  bool stretches = true;
};
std::vector<Refusals> EveryCallOf(std::span<const fs::detail::FileOp> kinds, RefusalReach reach = {});
// The stretches of calls in a row the disk refuses from a call on: one
// call, two, eight, and every call to the end of the run.
inline constexpr std::int64_t Stretches[] = {1, 2, 8, fs::detail::UntilTheEnd};
// One run's refused calls: `stretch` calls of kind `op` in a row from the
// `call`th of the `calls` the sound run made.
struct RefusedCall {
  fs::detail::FileOp op;
  int call = 0;
  int calls = 0;
  std::int64_t stretch = 1;
  // "one failed stat at call 3 of 9: ", "8 failed reads from call 3 of 9: ",
  // "every stat failed from call 3 of 9 on: "
  std::string Named() const;
};
// For each kind of `plan`, the calls `counted` holds of it: one run with the
// disk refusing each call once (or `runs` of them spread, as CallsToFail),
// then runs with it refusing the longer stretches, each from a fixed,
// seeded sample of the calls (StretchStarts); every start point of every
// stretch with YANJI_DISK_FAILURE_FULL=1 in the environment. Each run:
// `putBack` (the folder as before the routine; false ends the loop), the
// calls refused, `routine`, the refusal lifted, and `judge` of what the run
// said. Answers the runs made, -1 when a put-back failed.
int RefuseOnceAtEachCall(const CallCounts& counted, const std::vector<Refusals>& plan,
                         const std::function<bool()>& putBack, const std::function<RoutineEnd()>& routine,
                         const std::function<void(const RefusedCall&, const RoutineEnd&)>& judge);

struct DiskFailureCheck {
  // The folder tree the routine changes (a program text path); put back as
  // the check found it when the check ends.
  std::string folder;
  // The routine on the folder as it stands.
  std::function<RoutineEnd()> routine;
  // Reads again what the routine works from, after the folder was put back
  // (a fixture's loaded state); may be empty.
  std::function<void()> reload;
  // What the program does when it opens the folder again.
  std::function<void()> recover;
  // Every table's live records, as the program reads them.
  std::function<std::string()> snapshot;
  // How many of the last file changes the disk fails at, one run each.
  int lastSteps = 25;
  // The words a kept routine says (its success text), looked for at the start
  // of what it said; empty when it need not be checked.
  std::string success;
  // Whether a run that fails must say the disk's failure ("磁盘读写错误") as
  // its reason, not a bare failure nor another reason that would send the
  // operator looking for a fault that is not there (off only where the
  // reason is said by a window the check does not see).
  bool failureNamesTheDisk = true;
  // The runs of the disk failing once: at most this many, spread over the
  // calls of each kind, the last ones (the commit and what follows it)
  // always among them; every call with YANJI_DISK_FAILURE_FULL=1 in the
  // environment; 0 none.
  int onceRuns = 40;
  // FailTheDiskOnce: every call of every kind once (the default), or, off,
  // the spread of `onceRuns` as above, for a routine whose every call would
  // cost too long a sweep.
  bool everyCall = true;
  // Whether the looks, opens and reads are refused once too (half as many
  // runs again). On for every routine; off only for a routine whose
  // refused look leads into code another change is mending, said with it.
  bool refuseLooks = true;
  RefusalReach reach;
};

// The calls a longer stretch starts at, when the kind made `calls` and the
// single refusals took `onceRuns` runs: one for every twelve of those (at
// least one), drawn by a fixed seed, the first call always among them for
// the stretch to the end; a stretch that would reach past the last call is
// left to the one to the end. Every call when `every`.
std::vector<int> StretchStarts(int calls, int onceRuns, std::int64_t stretch, bool every);

struct DiskFailureOutcome {
  int steps = 0;                    // file changes of one uninterrupted run
  int failed = 0;                   // runs that failed and left the folder as before
  int kept = 0;                     // runs kept past the commit point
  int keptWithNote = 0;             // of those, the runs that named something left
  int onceCalls = 0;                // calls a one-time failure could hit (every kind)
  int onceRun = 0;                  // of those, the ones run with the failure
  int stretchRuns = 0;              // runs with a longer stretch of calls refused
  bool spread = false;              // the single refusals a spread of the calls (everyCall off)
  std::vector<std::string> faults;  // one line per run that broke a rule
  std::string error;                // the harness itself could not run
};

// Both disks: the disk failing from each of the last steps on, then the
// disk failing once at each call.
DiskFailureOutcome FailTheDiskPastTheCommit(const DiskFailureCheck& check);

// The checks every disk-failure test makes of its outcome: the harness ran,
// some run was kept with a note (the disk failed past the commit point) and
// no run broke a rule. It prints the runs and how many calls were skipped.
void ExpectEverySaveSaidAsItEnded(const DiskFailureOutcome& out);

// The disk failing once at every call of every kind the routine makes, then
// working again, for any routine that writes a table: on its own (a table
// closed or flushed), under an undo mark or inside a change set. With the
// next start and an open of every table after each run: said done, every
// table as after it; said failed, every table as before, the disk named and
// no journal left. `lastSteps` is not used, nor `onceRuns` unless
// `everyCall` is off.
DiskFailureOutcome FailTheDiskOnce(const DiskFailureCheck& check);
// Its checks: the harness ran, every call was tried (or the spread, when
// the check asked for one), no run broke a rule.
void ExpectEveryOnceRunSaidAsItEnded(const DiskFailureOutcome& out);

// The program's start with the disk refusing one call of its first steps
// (the roll-backs, the leftover sweep, the removal of work cut short), one
// run per call of each kind those steps make: the changes (write, sync,
// rename, remove, create) and the reads the start decides by (a look at a
// file's state, an open, a read: fs::ReadRecordFile). The rest of the start
// goes on as the main window goes on (not after steps that failed: the
// start ends there); then, when the start said done, a save of the
// operator's and a second start on a sound disk. Said done: the second
// start changes nothing the operator saved. Said failed: the disk's failure
// named, and the data as before the start or, with `settled`, left for the
// next start to complete: the next start on a sound disk says done and the
// folder then reads (`settled`) as after a start on a sound disk.
struct StartFailureCheck {
  // The folder tree the start works on (a program text path).
  std::string folder;
  // The steps whose calls the disk refuses, in the main window's order; not
  // ok when the start ends there.
  std::function<RoutineEnd()> steps;
  // What the start does after them (the first-run setup, …); may be empty.
  std::function<RoutineEnd()> rest;
  // The operator's save after a start said done.
  std::function<void()> userSave;
  // What the operator's data read as.
  std::function<std::string()> snapshot;
  // What a folder a start went through reads as, set beside a start on a
  // sound disk (what differs from one start to the next, such as a salted
  // hash, left out); empty when a failed start must leave the data as
  // before.
  std::function<std::string()> settled;
  RefusalReach reach;
};
DiskFailureOutcome FailTheStartOnce(const StartFailureCheck& check);

// The disk failing from the 1st, 2nd, … file change of a routine on, one
// run each, with the program's recovery after each, until a run is kept. A
// failed run leaves the folder as before, so the next run starts from it;
// each must name the disk's failure. The first kept run is the one the disk
// failed right past its commit point: its words must begin with the success
// text and name the disk's failure beside it. Then, the folder put back
// before each run, the disk refusing once each look, open and read the
// routine makes: a run kept never says a failure, one not kept names the
// disk.
// For a window's handler, where the folder copies of
// FailTheDiskPastTheCommit would be read by nothing.
struct FirstKeptRunCheck {
  // The folder tree the routine changes (a program text path), put back
  // before each run of a refused look, open or read.
  std::string folder;
  // Before each run, on a sound disk (a window opened, a row chosen; after a
  // put-back it reads the folder again); may be empty.
  std::function<void()> prepare;
  std::function<RoutineEnd()> routine;
  // What the program does when it opens the folder again.
  std::function<void()> recover;
  // Whether the change is kept, asked after the recovery.
  std::function<bool()> kept;
  std::string success;
  RefusalReach reach;
};
void ExpectTheFirstKeptRunSaidAsKept(const FirstKeptRunCheck& check);

}  // namespace yj::testing
