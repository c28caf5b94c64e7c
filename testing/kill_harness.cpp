#include "testing/kill_harness.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/fs/kill_point.h"
#include "platform/store/change_journal.h"
#include "platform/store/store_file_io.h"
#include "platform/store/table.h"

namespace yj::testing {
namespace {

// Puts the folder back as the pristine copy holds it. The folder itself
// stays (in a worker it is a mount point): its contents are replaced.
bool PutBack(const std::string& pristine, const std::string& folder) {
  store::CloseAllTables();
  const fs::Listing files = fs::ListFiles(folder);
  const fs::Listing folders = fs::ListFolders(folder);
  if (files.Failed() || folders.Failed()) return false;
  for (const std::string& name : files.Names())
    if (!fs::DeleteFile(fs::JoinPath(folder, name))) return false;
  for (const std::string& name : folders.Names())
    if (!fs::DeleteFolder(fs::JoinPath(folder, name))) return false;
  return fs::CopyFolderTree(pristine, folder);
}

}  // namespace

bool SeeCopyAt(const std::string& copy, const std::string& folder) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  auto write = [](const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
  };
  // The same ids inside, so files keep their owner.
  write("/proc/self/setgroups", "deny");
  if (!write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
      !write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
    return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount(fs::NativePathUtf8(copy).c_str(), fs::NativePathUtf8(folder).c_str(), nullptr, MS_BIND, nullptr) == 0;
}

namespace {

// Whether workers can see private copies here (asked once, in a child).
bool WorkersPossible(const std::string& folder) {
  static const bool possible = [&] {
    const std::string probe = folder + "-probe";
    fs::DeleteFolder(probe);
    if (!fs::CreateFolder(probe)) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) ::_exit(SeeCopyAt(probe, folder) ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::DeleteFolder(probe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return possible;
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

namespace {

// One run of a check: the routine killed at its file change `k`; with
// `rollBackKill` 0 the recovery then runs whole, else it is killed at that
// step of it (and, at the second level, the next recovery at each of its
// steps) before it runs whole.
struct KillRun {
  long k = 0;
  long rollBackKill = 0;
  bool secondLevel = false;  // the next recovery killed at each of its steps too
};

// The kills of one check, made by the process that holds the folder: the
// test itself, or a worker that sees its own copy of it.
class KillLoop {
 public:
  KillLoop(const KillCheck& check, KillOutcome& out, std::string pristine, std::string scratch)
      : m_check(check), m_out(out), m_pristine(std::move(pristine)), m_killed(scratch + "-killed"),
        m_firstKill(scratch + "-first") {}
  ~KillLoop() {
    fs::DeleteFolder(m_killed);
    fs::DeleteFolder(m_firstKill);
  }

  // One run, judged; `rollBackSteps` gets the steps of the whole recovery
  // after a run that killed only the routine.
  bool Run(const KillRun& run, long* rollBackSteps) {
    const long k = run.k;
    const bool tear = k % 2 == 0;
    const std::string what = "step " + std::to_string(k) + (tear ? " (torn)" : "");
    if (run.rollBackKill == 0) {
      if (!PutBackFrom(m_pristine)) return false;
      if (Killed(RunChild(m_check.routine, k, tear, -1, nullptr, nullptr))) ++m_out.killedAtStep;
      const long recovered = Judge(what);
      if (rollBackSteps) *rollBackSteps = recovered;
      return true;
    }
    // The roll-back kills after one kill of the routine start from the state
    // that kill left: it is made once and kept.
    if (m_killedAt != k) {
      if (!PutBackFrom(m_pristine)) return false;
      RunChild(m_check.routine, k, tear, -1, nullptr, nullptr);  // the kill counts in the run without roll-back kills
      if (!Keep(m_killed)) return false;
      m_killedAt = k;
    }
    return KillRecoveryAt(m_killed, what, run.rollBackKill, run.secondLevel ? m_check.rollBackLevels : 1);
  }

  bool Random(long afterMicros) {
    if (!PutBackFrom(m_pristine)) return false;
    if (Killed(RunChild(m_check.routine, 0, false, afterMicros, nullptr, nullptr))) ++m_out.killedAtRandom;
    Judge("random kill after " + std::to_string(afterMicros) + " us");
    return true;
  }

 private:
  bool PutBackFrom(const std::string& from) {
    if (PutBack(from, m_check.folder)) return true;
    m_out.error = "cannot put the folder back";
    return false;
  }
  // Copies the folder as it stands to `to`.
  bool Keep(const std::string& to) {
    store::CloseAllTables();
    fs::DeleteFolder(to);
    if (fs::CopyFolderTree(m_check.folder, to)) return true;
    m_out.error = "cannot copy the folder";
    return false;
  }
  // The folders under the check's folder that still hold a journal.
  void FindJournals(const std::string& folder, std::string& found) const {
    if (fs::FileExists(fs::JoinPath(folder, store::detail::ChangeJournalName)).There()) found += " " + folder;
    const fs::Listing folders = fs::ListFolders(folder);
    if (folders.Failed()) found += " " + folders.Why();  // unlisted: said, never taken for none
    for (const std::string& name : folders.Names()) FindJournals(fs::JoinPath(folder, name), found);
  }
  // Recovers the folder as the program does and judges what it reads: all
  // before or all after, and no journal left. Answers the recovery's steps.
  long Judge(const std::string& what) {
    const std::uint64_t first = store::detail::FileChangesForTesting();
    m_check.recover();
    const long steps = static_cast<long>(store::detail::FileChangesForTesting() - first);
    const std::string now = m_check.snapshot();
    if (now != m_out.before && now != m_out.after) m_out.mixed.push_back(what + ": " + now);
    std::string journals;
    FindJournals(m_check.folder, journals);
    if (!journals.empty()) m_out.mixed.push_back(what + ": a journal left in" + journals);
    return steps;
  }
  // From the state `from` holds, the recovery killed at its step `j`; at a
  // further level, the next recovery killed at each of its steps as well;
  // then judged.
  bool KillRecoveryAt(const std::string& from, const std::string& what, long j, int level) {
    const std::function<bool()> recover = [this] {
      m_check.recover();
      return true;
    };
    if (!PutBackFrom(from)) return false;
    const bool tear = j % 2 == 0;
    if (Killed(RunChild(recover, j, tear, -1, nullptr, nullptr))) ++m_out.rollBackKills;
    const std::string here = what + ", roll-back killed at " + std::to_string(j) + (tear ? " (torn)" : "");
    if (level > 1) {
      if (!Keep(m_firstKill) || !KillRecovery(m_firstKill, here, level - 1) || !PutBackFrom(m_firstKill))
        return false;
    }
    Judge(here);
    return true;
  }
  // The recovery killed at each of its steps from the state `from` holds.
  bool KillRecovery(const std::string& from, const std::string& what, int level) {
    const std::function<bool()> recover = [this] {
      m_check.recover();
      return true;
    };
    long recoverySteps = 0;
    if (!PutBackFrom(from)) return false;
    RunChild(recover, 0, false, -1, &recoverySteps, nullptr);
    for (long j = 1; j <= recoverySteps; ++j) {
      if (!KillRecoveryAt(from, what, j, level)) return false;
    }
    return true;
  }

  const KillCheck& m_check;
  KillOutcome& m_out;
  const std::string m_pristine, m_killed, m_firstKill;
  long m_killedAt = 0;  // the kill of the routine whose state m_killed holds
};

// The first-level kill points whose roll-back is killed in turn: every one
// that left something to roll back when `sample` is 0; else the first of
// them, the one with the longest roll-back (the latest of the longest: the
// last step before the commit) and `sample` more spread evenly over them,
// the last among them, so at most `sample` + 2 points. Deterministic: the
// same routine gives the same points.
std::vector<long> RollBackSample(const std::vector<std::pair<long, long>>& rollBackSteps, int sample) {
  std::vector<long> candidates;
  long longest = 0, longestSteps = 0;
  for (const auto& [k, steps] : rollBackSteps) {
    if (steps <= 0) continue;
    candidates.push_back(k);
    if (steps >= longestSteps) {
      longest = k;
      longestSteps = steps;
    }
  }
  if (sample <= 0 || static_cast<long>(candidates.size()) <= sample + 2) return candidates;
  const std::size_t n = candidates.size();
  std::vector<long> chosen{candidates.front(), longest};
  for (std::size_t i = 1; i <= static_cast<std::size_t>(sample); ++i)
    chosen.push_back(candidates[i * (n - 1) / static_cast<std::size_t>(sample)]);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

// Whether the first recovery's kill at step `j` of `steps` is followed by
// the second recovery's kills: `sample` steps spread evenly over them, the
// first and the last among them; every step when `sample` is 0.
bool SecondLevelAt(long j, long steps, int sample) {
  if (sample <= 0 || steps <= sample) return true;
  if (sample == 1) return j == steps;
  for (long i = 0; i < sample; ++i)
    if (j == 1 + i * (steps - 1) / (sample - 1)) return true;
  return false;
}

// A worker's counts and findings, as it hands them to the test.
std::string Serialized(const KillOutcome& out, const std::vector<std::pair<long, long>>& rollBackSteps,
                       bool checkFailed) {
  std::string all = std::to_string(out.killedAtStep) + " " + std::to_string(out.rollBackKills) + " " +
                    std::to_string(out.mixed.size()) + " " + std::to_string(rollBackSteps.size()) + " " +
                    (checkFailed ? "1" : "0") + "\n";
  for (const auto& [k, steps] : rollBackSteps) all += std::to_string(k) + " " + std::to_string(steps) + "\n";
  auto add = [&all](const std::string& text) { all += std::to_string(text.size()) + ":" + text; };
  for (const std::string& line : out.mixed) add(line);
  add(out.error);
  return all;
}

// Adds what a worker found to `out`; false when the text is not whole.
bool MergeSerialized(const std::string& all, KillOutcome& out, std::vector<std::pair<long, long>>& rollBackSteps,
                     bool& checkFailed) {
  std::size_t at = 0;
  auto number = [&](long& n) {
    const std::size_t end = all.find_first_of(" \n:", at);
    if (end == std::string::npos || end == at) return false;
    n = std::stol(all.substr(at, end - at));
    at = end + 1;
    return true;
  };
  auto text = [&](std::string& t) {
    long length = 0;
    if (!number(length) || at + static_cast<std::size_t>(length) > all.size()) return false;
    t = all.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
  };
  long killed = 0, rollBackKills = 0, mixed = 0, lengths = 0, failed = 0;
  if (!number(killed) || !number(rollBackKills) || !number(mixed) || !number(lengths) || !number(failed))
    return false;
  out.killedAtStep += static_cast<int>(killed);
  out.rollBackKills += static_cast<int>(rollBackKills);
  checkFailed = checkFailed || failed != 0;
  for (long i = 0; i < lengths; ++i) {
    long k = 0, steps = 0;
    if (!number(k) || !number(steps)) return false;
    rollBackSteps.emplace_back(k, steps);
  }
  for (long i = 0; i < mixed; ++i) {
    std::string line;
    if (!text(line)) return false;
    out.mixed.push_back(std::move(line));
  }
  std::string error;
  if (!text(error)) return false;
  if (!error.empty()) out.error = error;
  return true;
}

// The runs shared among `workers` processes, each seeing its own copy of
// the folder; false (nothing judged) when one could not start, so the
// caller makes them itself. `rollBackSteps` gets, per run that killed only
// the routine, the steps of the recovery after it.
bool KillInWorkers(const KillCheck& check, KillOutcome& out, const std::string& pristine, long steps,
                   const std::vector<KillRun>& runs, int workers, std::vector<std::pair<long, long>>& rollBackSteps) {
  struct Worker {
    pid_t pid = -1;
    std::string copy, result;
  };
  std::vector<Worker> started;
  for (int w = 0; w < workers; ++w) {
    Worker worker{-1, check.folder + "-w" + std::to_string(w), check.folder + "-w" + std::to_string(w) + ".out"};
    store::CloseAllTables();
    fs::DeleteFolder(worker.copy);
    fs::DeleteFile(worker.result);
    if (!fs::CreateFolder(worker.copy)) break;
    std::fflush(nullptr);
    worker.pid = ::fork();
    if (worker.pid < 0) break;
    if (worker.pid == 0) {
      if (!SeeCopyAt(worker.copy, check.folder)) ::_exit(4);
      // A routine that renames across the folder's edge (a work folder
      // elsewhere on the disk) takes other steps in a worker, where the
      // folder is a mount of its own: the test then makes the kills itself.
      long mySteps = 0;
      if (!PutBack(pristine, check.folder) ||
          !WIFEXITED(RunChild(check.routine, 0, false, -1, &mySteps, nullptr)) || mySteps != steps)
        ::_exit(4);
      KillOutcome mine;
      mine.before = out.before;
      mine.after = out.after;
      std::vector<std::pair<long, long>> myRollBackSteps;
      {
        KillLoop loop(check, mine, pristine, worker.copy);
        // The kills of the routine are dealt in turn (later ones cost more);
        // the roll-back kills in runs of one kill of the routine each, so a
        // worker makes that kill's state once.
        const std::size_t n = runs.size(), W = static_cast<std::size_t>(workers), me = static_cast<std::size_t>(w);
        const bool dealt = runs.front().rollBackKill == 0;
        const std::size_t first = dealt ? me : me * n / W, end = dealt ? n : (me + 1) * n / W;
        for (std::size_t i = first; i < end; i += dealt ? W : 1) {
          long recovered = 0;
          if (!loop.Run(runs[i], &recovered)) break;
          if (runs[i].rollBackKill == 0) myRollBackSteps.emplace_back(runs[i].k, recovered);
        }
      }
      const bool written =
          fs::WriteFile(worker.result, Serialized(mine, myRollBackSteps, ::testing::Test::HasFailure()));
      ::_exit(written ? 0 : 3);
    }
    started.push_back(std::move(worker));
  }
  bool whole = static_cast<int>(started.size()) == workers;
  bool checkFailed = false;
  for (Worker& worker : started) {
    int status = 0;
    ::waitpid(worker.pid, &status, 0);
    const std::optional<std::string> result = fs::ReadFile(worker.result);
    whole = whole && WIFEXITED(status) && WEXITSTATUS(status) == 0 && result &&
            MergeSerialized(*result, out, rollBackSteps, checkFailed);
    fs::DeleteFolder(worker.copy);
    fs::DeleteFile(worker.result);
  }
  if (whole && checkFailed) ADD_FAILURE() << "a check failed in a worker (its message is above)";
  std::sort(rollBackSteps.begin(), rollBackSteps.end());
  return whole;
}

}  // namespace

KillOutcome KillAtEveryStep(const KillCheck& check) {
  // Kills lose no written byte, so syncs are left out (each still a kill
  // point): they would only cost time.
  struct SyncsOff {
    SyncsOff() { fs::detail::SetSyncsForTesting(false); }
    ~SyncsOff() { fs::detail::SetSyncsForTesting(true); }
  } syncsOff;
  KillOutcome out;
  out.rollBackLevels = check.rollBackLevels;
  store::CloseAllTables();
  // The folder is prepared once; every run starts from this copy of it.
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
  const int status = RunChild(check.routine, 0, false, -1, &steps, &micros);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out.error = "the routine failed without a kill (status " + std::to_string(status) + ")";
    return out;
  }
  check.recover();
  out.after = check.snapshot();
  out.steps = static_cast<int>(steps);

  // The kills at every step, then the kills of the roll-backs after the
  // sampled ones, shared among worker processes where the system lets each
  // see a copy of its own at the folder's path; else made here.
  const int workers = static_cast<int>(
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxKillWorkers));
  bool inWorkers = workers >= 2 && steps >= 2 && WorkersPossible(check.folder);
  auto runAll = [&](const std::vector<KillRun>& runs, std::vector<std::pair<long, long>>& rollBackSteps) {
    if (inWorkers) {
      const KillOutcome kept = out;
      if (KillInWorkers(check, out, pristine, steps, runs, std::min<int>(workers, static_cast<int>(runs.size())),
                        rollBackSteps))
        return true;
      out = kept;
      rollBackSteps.clear();
      inWorkers = false;
    }
    KillLoop loop(check, out, pristine, check.folder);
    for (const KillRun& run : runs) {
      long recovered = 0;
      if (!loop.Run(run, &recovered)) return false;
      if (run.rollBackKill == 0) rollBackSteps.emplace_back(run.k, recovered);
    }
    return true;
  };
  std::vector<KillRun> runs;
  for (long k = 1; k <= steps; ++k) runs.push_back({k, 0});
  std::vector<std::pair<long, long>> rollBackSteps;
  if (!runAll(runs, rollBackSteps)) return out;
  if (check.rollBackLevels > 0) {
    runs.clear();
    for (const long k : RollBackSample(rollBackSteps, check.rollBackSample)) {
      ++out.rollBackPoints;
      const auto at = std::lower_bound(rollBackSteps.begin(), rollBackSteps.end(), std::pair<long, long>{k, 0});
      for (long j = 1; j <= at->second; ++j)
        runs.push_back({k, j, check.rollBackLevels > 1 && SecondLevelAt(j, at->second, check.secondLevelSample)});
    }
    std::vector<std::pair<long, long>> unused;
    if (!runs.empty() && !runAll(runs, unused)) return out;
  }
  {
    KillLoop loop(check, out, pristine, check.folder);
    std::mt19937 rng(check.seed);
    for (int i = 0; i < check.randomKills; ++i) {
      const long after = static_cast<long>(rng() % static_cast<unsigned>(std::max(1L, micros + micros / 4)));
      if (!loop.Random(after)) return out;
    }
  }
  PutBack(pristine, check.folder);
  fs::DeleteFolder(pristine);
  return out;
}

}  // namespace yj::testing
