// The disk-failure check of a routine (see disk_failure.h).
#include "testing/disk_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <span>
#include <string_view>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/table.h"

namespace yj::testing {

namespace {

// The first line where two snapshots part, as "was" -> "now".
std::string FirstDifference(const std::string& was, const std::string& now) {
  std::size_t at = 0;
  while (at < was.size() && at < now.size() && was[at] == now[at]) ++at;
  const auto line = [&](const std::string& s) {
    const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = from == std::string::npos || at == 0 ? 0 : from + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  return "\"" + line(was) + "\" -> \"" + line(now) + "\"";
}

// What the store says of a disk that stops taking writes (EIO).
constexpr std::string_view DiskFailureText = "磁盘读写错误";

// A reason that says nothing: an error number the call never set, or an
// empty pair of brackets where the reason goes. Looked for in everything a
// run says, the roll-back's words included.
std::string_view EmptyReasonIn(const std::string& said) {
  for (std::string_view empty : {"系统错误 0", "（）"}) {
    if (said.find(empty) != std::string::npos) return empty;
  }
  return {};
}

void JudgeTheReasonOf(const std::string& at, const RoutineEnd& end) {
  if (const std::string_view empty = EmptyReasonIn(end.said); !empty.empty())
    ADD_FAILURE() << at << "named no reason (" << empty << "): " << end.said;
}

void JudgeTheReason(const std::string& at, const RoutineEnd& end, DiskFailureOutcome& out) {
  if (const std::string_view empty = EmptyReasonIn(end.said); !empty.empty())
    out.faults.push_back(at + "named no reason (" + std::string(empty) + "): " + end.said);
}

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
  JudgeTheReason(at, end, out);
  if (!end.ok) {
    ++out.failed;
    if (now != before)
      out.faults.push_back(at + "failed (" + end.said +
                           ") but the folder is not as before: " + FirstDifference(before, now));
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
  if (now != after)
    out.faults.push_back(at + "kept (" + end.said +
                         ") but the folder is not as after it: " + FirstDifference(after, now));
}

using fs::detail::FileOp;

constexpr int KindCount = static_cast<int>(FileOp::Count);

const char* KindName(FileOp op) {
  switch (op) {
    case FileOp::Write: return "write";
    case FileOp::Sync: return "sync";
    case FileOp::Rename: return "rename";
    case FileOp::Remove: return "remove";
    case FileOp::Create: return "create";
    case FileOp::Stat: return "stat";
    case FileOp::Open: return "open";
    case FileOp::Read: return "read";
    case FileOp::Size: return "size read";
    case FileOp::List: return "listing read";
    case FileOp::Count: break;
  }
  return "?";
}

CallCounts CallsNow() {
  CallCounts c;
  for (int k = 0; k < KindCount; ++k) c.of[k] = fs::detail::FileOpsForTesting(static_cast<FileOp>(k));
  return c;
}

// The calls of one kind the disk fails at, one run each: every one, or
// `budget` of them, the last third of it on the last calls (the commit and
// what follows it) and the rest spread evenly over the calls before.
std::vector<int> CallsToFail(int calls, int budget) {
  std::vector<int> at;
  if (calls <= budget) {
    for (int k = 1; k <= calls; ++k) at.push_back(k);
    return at;
  }
  const int tail = std::max(1, budget / 3);
  const int spread = budget - tail;
  for (int i = 0; i < spread; ++i) at.push_back(1 + i * (calls - tail) / spread);
  for (int k = calls - tail + 1; k <= calls; ++k) at.push_back(k);
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

// The files of the folder tree whose name `match` takes (links not followed).
std::vector<std::string> FilesIn(const std::string& folder, bool (*match)(const std::string&)) {
  namespace stdfs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  stdfs::recursive_directory_iterator it(fs::NativePath(folder), stdfs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    if (!stdfs::is_regular_file(it->symlink_status(ec))) continue;
    if (match(it->path().filename().native())) found.push_back(fs::ProgramPath(it->path()).text);
  }
  return found;
}

bool IsTable(const std::string& name) { return name.size() > 4 && name.ends_with(".edb"); }
bool IsChangeJournal(const std::string& name) { return name == "change.ecs"; }
bool IsSetAside(const std::string& name) { return name.starts_with("change.ecs.refused"); }
bool IsAnyJournal(const std::string& name) { return IsChangeJournal(name) || name.ends_with(".ejn"); }

std::string Joined(const std::vector<std::string>& paths) {
  std::string all;
  for (const std::string& p : paths) all += (all.empty() ? "" : ", ") + p;
  return all;
}

bool IsTableJournal(const std::string& name) { return name.size() > 4 && name.ends_with(".ejn"); }

// The first open of every table after the next start, also of one a
// journal is still to rename into place: each settles the journal beside
// it (an enciphered table settles it before it asks for its password).
void OpenEveryTable(const std::string& folder) {
  std::vector<std::string> tables = FilesIn(folder, IsTable);
  for (const std::string& journal : FilesIn(folder, IsTableJournal))
    tables.push_back(journal.substr(0, journal.size() - 4) + ".edb");
  for (const std::string& path : tables) {
    store::Table table;
    (void)table.Open(path);
  }
  store::CloseAllTables();
}

struct OnceRun {
  RefusedCall refused;
  RoutineEnd end;
  std::vector<std::string> journalsLeft;  // change journals right after the routine
};

void JudgeOnce(const DiskFailureCheck& check, const OnceRun& run, const std::string& before, const std::string& after,
               DiskFailureOutcome& out) {
  const std::string at = run.refused.Named();
  const std::string now = check.snapshot();
  const RoutineEnd& end = run.end;
  JudgeTheReason(at, end, out);
  if (!end.ok) {
    if (now != before)
      out.faults.push_back(at + "failed (" + end.said +
                           ") but a table is not as before: " + FirstDifference(before, now));
    if (check.failureNamesTheDisk && end.said.find(DiskFailureText) == std::string::npos)
      out.faults.push_back(at + "failed without naming the disk's failure: " + end.said);
    // A single refusal leaves the roll-back's own calls working; a longer
    // stretch may refuse them too, and then the journal stays for the next
    // start, which must undo it (judged by the tables as before).
    if (!run.journalsLeft.empty() && run.refused.stretch == 1)
      out.faults.push_back(at + "failed (" + end.said +
                           ") and left a change journal for the next start to undo: " + Joined(run.journalsLeft));
  } else {
    if (end.said.find("失败") != std::string::npos) out.faults.push_back(at + "kept but said a failure: " + end.said);
    if (!check.success.empty() && end.said.rfind(check.success, 0) != 0)
      out.faults.push_back(at + "kept but did not begin with \"" + check.success + "\": " + end.said);
    if (end.said.find("；") != std::string::npos && end.said.find(DiskFailureText) == std::string::npos)
      out.faults.push_back(at + "named something left without the disk's failure: " + end.said);
    if (now != after)
      out.faults.push_back(at + "said done (" + end.said +
                           ") but a table is not as after it: " + FirstDifference(after, now));
  }
  if (const auto aside = FilesIn(check.folder, IsSetAside); !aside.empty())
    out.faults.push_back(at + "the next start set a journal aside: " + Joined(aside));
  if (const auto left = FilesIn(check.folder, IsAnyJournal); !left.empty())
    out.faults.push_back(at + "a journal outlived the next start and the open of every table: " + Joined(left));
}

// The runs each kind gets: every call, or the budget shared over the kinds
// by the calls each made, at least a few each.
void Share(std::span<const FileOp> kinds, RefusalReach reach, const CallCounts& calls, int runs, bool every,
           DiskFailureOutcome& out, std::vector<Refusals>& plan) {
  int total = 0;
  const std::vector<Refusals> each = EveryCallOf(kinds, reach);
  for (const Refusals& r : each) total += calls[r.op];
  out.onceCalls += total;
  if ((runs <= 0 && !every) || total == 0) return;
  for (Refusals r : each) {
    const int n = calls[r.op];
    r.runs = every ? n : std::max(std::min(n, 4), runs * n / total);
    plan.push_back(r);
  }
}

// The disk failing once at each call of each kind (or a spread of them),
// then working again; see disk_failure.h.
void FailOnceAtEachCall(const DiskFailureCheck& check, const CallCounts& calls, const std::function<bool()>& putBack,
                        const std::string& before, const std::string& after, bool everyCall, DiskFailureOutcome& out) {
  const char* full = std::getenv("YANJI_DISK_FAILURE_FULL");
  const bool every = everyCall || (full != nullptr && std::string_view(full) == "1");
  std::vector<Refusals> plan;
  Share(ChangeKinds, check.reach, calls, check.onceRuns, every, out, plan);
  // The looks, opens and reads with a budget of their own, so the changes
  // keep theirs.
  if (check.refuseLooks) Share(LookKinds, check.reach, calls, check.onceRuns / 2, every, out, plan);
  const int runs =
      RefuseOnceAtEachCall(calls, plan, putBack, check.routine, [&](const RefusedCall& refused, const RoutineEnd& end) {
        OnceRun run{refused, end, FilesIn(check.folder, IsChangeJournal)};
        store::CloseAllTables();
        check.recover();
        OpenEveryTable(check.folder);
        JudgeOnce(check, run, before, after, out);
        ++(refused.stretch == 1 ? out.onceRun : out.stretchRuns);
      });
  if (runs < 0) out.error = "cannot put back " + check.folder;
}

// The folder kept aside, the routine run once on a sound disk (its file
// changes and calls of each kind counted, the snapshots before and after
// it taken), and the way to put the folder back before each run.
class DiskFailureRuns {
 public:
  DiskFailureRuns(const DiskFailureCheck& check, DiskFailureOutcome& out) : m_check(check) {
    m_kept = fs::MakeTempFolder("disk-failure-before");
    if (m_kept.empty() || !fs::CopyFolderTree(check.folder, m_kept)) {
      out.error = "cannot copy " + check.folder;
      return;
    }
    before = check.snapshot();
    const std::uint64_t start = fs::detail::FileChangesForTesting();
    const RoutineEnd whole = CountCalls(check.routine, calls);
    out.steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
    after = check.snapshot();
    if (!whole.ok) out.error = "the routine failed on a sound disk: " + whole.said;
    if (before == after && out.error.empty()) out.error = "the routine changed nothing the snapshot shows";
  }
  // The folder as the check found it, whatever its last run left: the
  // next check on it starts from the same state on every run of the suite.
  ~DiskFailureRuns() {
    if (m_kept.empty()) return;
    (void)PutBack();
    fs::DeleteFolder(m_kept);
  }
  DiskFailureRuns(const DiskFailureRuns&) = delete;
  DiskFailureRuns& operator=(const DiskFailureRuns&) = delete;

  bool PutBack() const {
    store::CloseAllTables();
    const bool ok = fs::DeleteFolder(m_check.folder) && fs::CopyFolderTree(m_kept, m_check.folder);
    if (ok && m_check.reload) m_check.reload();
    return ok;
  }
  std::function<bool()> PutBackCall() const {
    return [this] { return PutBack(); };
  }

  std::string before;
  std::string after;
  CallCounts calls;

 private:
  FastSyncs m_syncs;
  const DiskFailureCheck& m_check;
  std::string m_kept;
};

}  // namespace

RoutineEnd CountCalls(const std::function<RoutineEnd()>& routine, CallCounts& calls) {
  const CallCounts before = CallsNow();
  const RoutineEnd end = routine();
  calls = CallsNow();
  for (int k = 0; k < KindCount; ++k) calls.of[k] -= before.of[k];
  return end;
}

std::vector<Refusals> EveryCallOf(std::span<const FileOp> kinds, RefusalReach reach) {
  std::vector<Refusals> plan;
  for (FileOp op : kinds) {
    if (op != FileOp::Size || reach.sizeReads) plan.push_back({op, std::numeric_limits<int>::max(), reach.stretches});
  }
  return plan;
}

std::string RefusedCall::Named() const {
  const std::string of = std::to_string(call) + " of " + std::to_string(calls);
  if (stretch == 1) return std::string("one failed ") + KindName(op) + " at call " + of + ": ";
  if (stretch == fs::detail::UntilTheEnd)
    return std::string("every ") + KindName(op) + " failed from call " + of + " on: ";
  return std::to_string(stretch) + " failed " + KindName(op) + "s in a row from call " + of + ": ";
}

// The runs each longer stretch gets, as a share of the single refusals'.
constexpr int StretchShare = 12;

std::vector<int> StretchStarts(int calls, int onceRuns, std::int64_t stretch, bool every) {
  const auto fits = [&](int from) { return stretch == fs::detail::UntilTheEnd || from + stretch - 1 < calls; };
  std::vector<int> all;
  for (int from = 1; from <= calls; ++from) {
    if (fits(from)) all.push_back(from);
  }
  const std::size_t wanted = static_cast<std::size_t>(std::max(1, onceRuns / StretchShare));
  if (every || all.size() <= wanted) return all;
  std::vector<int> at;
  if (stretch == fs::detail::UntilTheEnd) at.push_back(1);
  // The same draw on every run of the suite: a failure is met again.
  std::mt19937 draw(static_cast<std::uint32_t>(calls) * 2654435761u ^ static_cast<std::uint32_t>(stretch % 977));
  std::sample(all.begin() + (at.empty() ? 0 : 1), all.end(), std::back_inserter(at), wanted - at.size(), draw);
  std::sort(at.begin(), at.end());
  return at;
}

int RefuseOnceAtEachCall(const CallCounts& counted, const std::vector<Refusals>& plan,
                         const std::function<bool()>& putBack, const std::function<RoutineEnd()>& routine,
                         const std::function<void(const RefusedCall&, const RoutineEnd&)>& judge) {
  const char* full = std::getenv("YANJI_DISK_FAILURE_FULL");
  const bool every = full != nullptr && std::string_view(full) == "1";
  int runs = 0;
  const auto run = [&](const RefusedCall& refused) {
    if (!putBack()) return false;
    fs::detail::FailStretchForTesting(refused.op, refused.call, refused.stretch);
    const RoutineEnd end = routine();
    fs::detail::FailStretchForTesting(refused.op, 0, 0);
    judge(refused, end);
    ++runs;
    return true;
  };
  for (const Refusals& kind : plan) {
    const int n = counted[kind.op];
    const std::vector<int> once = CallsToFail(n, kind.runs);
    for (const int call : once) {
      if (!run(RefusedCall{kind.op, call, n})) return -1;
    }
    for (const std::int64_t stretch : std::span(Stretches).subspan(kind.stretches ? 1 : std::size(Stretches))) {
      for (const int call : StretchStarts(n, static_cast<int>(once.size()), stretch, every)) {
        if (!run(RefusedCall{kind.op, call, n, stretch})) return -1;
      }
    }
  }
  return runs;
}

DiskFailureOutcome FailTheDiskPastTheCommit(const DiskFailureCheck& check) {
  DiskFailureOutcome out;
  DiskFailureRuns runs(check, out);
  for (int k = std::max(1, out.steps - check.lastSteps + 1); k <= out.steps && out.error.empty(); ++k) {
    if (!runs.PutBack()) {
      out.error = "cannot put back " + check.folder;
      break;
    }
    fs::detail::SetFailPointForTesting(k);
    const RoutineEnd end = check.routine();
    fs::detail::SetFailPointForTesting(0);
    store::CloseAllTables();
    check.recover();
    Judge(check, k, end, runs.before, runs.after, out);
  }
  if (out.error.empty()) FailOnceAtEachCall(check, runs.calls, runs.PutBackCall(), runs.before, runs.after, false, out);
  return out;
}

DiskFailureOutcome FailTheDiskOnce(const DiskFailureCheck& check) {
  DiskFailureOutcome out;
  DiskFailureRuns runs(check, out);
  out.spread = !check.everyCall;
  if (out.error.empty())
    FailOnceAtEachCall(check, runs.calls, runs.PutBackCall(), runs.before, runs.after, check.everyCall, out);
  return out;
}

namespace {

// The runs of the disk failing once, and the calls left out.
void PrintOnceRuns(const DiskFailureOutcome& out) {
  std::printf("failed once at %d of %d calls", out.onceRun, out.onceCalls);
  if (out.onceRun < out.onceCalls)
    std::printf(" (%d skipped; YANJI_DISK_FAILURE_FULL=1 tries every one)", out.onceCalls - out.onceRun);
  std::printf("; %d runs of longer stretches\n", out.stretchRuns);
}

}  // namespace

namespace {

// One start: its first steps, then, when they did not fail, the rest of it
// (the main window goes on to the setup and the login, or ends where the
// work cut short could not be settled); what both said.
RoutineEnd RunStart(const StartFailureCheck& check) {
  RoutineEnd end = check.steps();
  store::CloseAllTables();
  if (!end.ok || !check.rest) return end;
  const RoutineEnd rest = check.rest();
  store::CloseAllTables();
  end.said += (end.said.empty() || rest.said.empty() ? "" : "\n") + rest.said;
  end.ok = rest.ok;
  return end;
}

}  // namespace

DiskFailureOutcome FailTheStartOnce(const StartFailureCheck& check) {
  DiskFailureOutcome out;
  FastSyncs syncs;
  const std::string kept = fs::MakeTempFolder("start-failure-before");
  if (kept.empty() || !fs::CopyFolderTree(check.folder, kept)) {
    out.error = "cannot copy " + check.folder;
    return out;
  }
  const auto putBack = [&] {
    store::CloseAllTables();
    return fs::DeleteFolder(check.folder) && fs::CopyFolderTree(kept, check.folder);
  };
  const std::string before = check.snapshot();
  // The calls the first steps make on a sound disk.
  const std::uint64_t start = fs::detail::FileChangesForTesting();
  CallCounts calls;
  const RoutineEnd sound = CountCalls(check.steps, calls);
  store::CloseAllTables();
  out.steps = static_cast<int>(fs::detail::FileChangesForTesting() - start);
  // The rest of the start on the sound disk: the folder a start leaves.
  std::string settled;
  if (check.settled) {
    RoutineEnd whole = sound;
    if (whole.ok && check.rest) whole = check.rest();
    store::CloseAllTables();
    if (!whole.ok) {
      out.error = "the start failed on a sound disk: " + whole.said;
      fs::DeleteFolder(kept);
      return out;
    }
    settled = check.settled();
  }
  std::vector<Refusals> plan = EveryCallOf(ChangeKinds, check.reach);
  for (const Refusals& r : EveryCallOf(LookKinds, check.reach)) plan.push_back(r);
  for (const Refusals& r : plan) out.onceCalls += calls[r.op];
  const auto judge = [&](const RefusedCall& refused, const RoutineEnd& first) {
    const std::string at = refused.Named();
    ++(refused.stretch == 1 ? out.onceRun : out.stretchRuns);
    JudgeTheReason(at, first, out);
    if (!first.ok) {
      ++out.failed;
      if (first.said.find(DiskFailureText) == std::string::npos)
        out.faults.push_back(at + "failed without naming the disk's failure: " + first.said);
      const std::string now = check.snapshot();
      if (now == before) return;
      if (!check.settled) {
        out.faults.push_back(at + "failed (" + first.said +
                             ") but the data are not as before: " + FirstDifference(before, now));
        return;
      }
      // Left for the next start: on a sound disk it completes what this
      // one began, as a start from before does.
      const RoutineEnd next = RunStart(check);
      if (!next.ok)
        out.faults.push_back(at + "failed (" + first.said + ") leaving the data not as before (" +
                             FirstDifference(before, now) + "), and the next start failed: " + next.said);
      else if (const std::string after = check.settled(); after != settled)
        out.faults.push_back(at + "failed (" + first.said + "), and the next start left the folder not as a start " +
                             "from before does: " + FirstDifference(settled, after));
      return;
    }
    ++out.kept;
    check.userSave();
    store::CloseAllTables();
    const std::string saved = check.snapshot();
    const RoutineEnd second = RunStart(check);
    if (!second.ok) out.faults.push_back(at + "the second start failed: " + second.said);
    if (const std::string now = check.snapshot(); now != saved)
      out.faults.push_back(at + "the second start changed what the operator saved: " + FirstDifference(saved, now));
  };
  if (RefuseOnceAtEachCall(
          calls, plan, putBack, [&] { return RunStart(check); }, judge) < 0)
    out.error = "cannot put back " + check.folder;
  fs::DeleteFolder(kept);
  return out;
}

void ExpectEverySaveSaidAsItEnded(const DiskFailureOutcome& out) {
  if (!out.error.empty()) {
    ADD_FAILURE() << out.error;
    return;
  }
  std::printf("disk failures: %d steps, %d failed, %d kept (%d with a note); ", out.steps, out.failed, out.kept,
              out.keptWithNote);
  PrintOnceRuns(out);
  EXPECT_GT(out.keptWithNote, 0) << "no failure past the commit point was tried";
  for (const std::string& f : out.faults) ADD_FAILURE() << f;
}

void ExpectEveryOnceRunSaidAsItEnded(const DiskFailureOutcome& out) {
  if (!out.error.empty()) {
    ADD_FAILURE() << out.error;
    return;
  }
  std::printf("disk failing once: %d file changes; ", out.steps);
  PrintOnceRuns(out);
  if (!out.spread) EXPECT_EQ(out.onceRun, out.onceCalls) << "a call was not tried";
  EXPECT_GT(out.onceRun, 0) << "the routine made no call the disk could refuse";
  for (const std::string& f : out.faults) ADD_FAILURE() << f;
}

namespace {

// The first kept run of the disk failing from a file change on (see
// disk_failure.h); whether one was found.
bool FirstKeptRunSaidAsKept(const FirstKeptRunCheck& check) {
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
    return true;
  }
  return false;
}

}  // namespace

void ExpectTheFirstKeptRunSaidAsKept(const FirstKeptRunCheck& check) {
  FastSyncs syncs;
  const std::string kept = fs::MakeTempFolder("first-kept-before");
  ASSERT_TRUE(!check.folder.empty() && !kept.empty() && fs::CopyFolderTree(check.folder, kept)) << check.folder;
  const auto putBack = [&] {
    store::CloseAllTables();
    if (!fs::DeleteFolder(check.folder) || !fs::CopyFolderTree(kept, check.folder)) return false;
    if (check.prepare) check.prepare();
    return true;
  };
  if (!FirstKeptRunSaidAsKept(check)) ADD_FAILURE() << "no run was kept";
  CallCounts calls;
  ASSERT_TRUE(putBack()) << "cannot put back " << check.folder;
  const RoutineEnd sound = CountCalls(check.routine, calls);
  store::CloseAllTables();
  check.recover();
  ASSERT_TRUE(sound.ok && check.kept()) << "the routine failed on a sound disk: " << sound.said;
  const auto judge = [&](const RefusedCall& refused, const RoutineEnd& end) {
    store::CloseAllTables();
    check.recover();
    if (check.kept()) {
      // Kept: never said as failed (what the window reads again after the
      // change may say the disk's refusal).
      EXPECT_TRUE(end.ok) << refused.Named() << end.said;
      EXPECT_EQ(end.said.find("失败"), std::string::npos) << refused.Named() << "kept but said a failure: " << end.said;
    } else {
      EXPECT_FALSE(end.ok) << refused.Named() << "said it was kept: " << end.said;
      EXPECT_NE(end.said.find(DiskFailureText), std::string::npos) << refused.Named() << end.said;
    }
    JudgeTheReasonOf(refused.Named(), end);
  };
  EXPECT_GE(RefuseOnceAtEachCall(calls, EveryCallOf(LookKinds, check.reach), putBack, check.routine, judge), 0)
      << "cannot put back " << check.folder;
  (void)putBack();
  fs::DeleteFolder(kept);
}

}  // namespace yj::testing
