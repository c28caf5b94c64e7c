// Kill points for the crash tests: every file change made through
// platform/fs or the table store (a write, sync, truncation, copy, rename,
// deletion, a folder made or removed) counts one step, and a test process
// may ask to be killed at a given step, so a test kills a routine at each of
// its file changes in turn. Off (no countdown) in the program.
#pragma once

#include <cstdint>
#include <system_error>

namespace yj::fs::detail {

// Counts one file change; true when the process is to die at it (the
// caller then calls KillProcessNow, after a torn write if KillTears()).
bool FileChangeKillPoint();
bool KillTears();
[[noreturn]] void KillProcessNow();

// After `countdown` more file changes the process kills itself with
// SIGKILL; with `tear`, a fatal write first writes part of its bytes. 0
// turns it off.
void SetKillPointForTesting(std::int64_t countdown, bool tear);
// The file changes made so far by this process.
std::uint64_t FileChangesForTesting();

// From `countdown` more file changes on (this one included), every file
// change the table store makes fails as on a disk that turned read-only
// (errno EIO), so a test reaches the roll-back of a save that failed and
// finds it failing too. 0 turns it off.
void SetFailPointForTesting(std::int64_t countdown);
// Whether the file change counted last is to fail.
bool FileChangeFails();

// The kinds of file operation a disk may refuse: the changes, and the
// reads of the program's own records (a file's state asked, a file opened,
// its bytes read; fs::ReadRecordFile; a size, an identity or a link asked
// by path is a Stat), the size or identity of a file held open (Size: an
// fstat, a position sought), and each entry a folder listing reads.
enum class FileOp { Write, Sync, Rename, Remove, Create, Stat, Open, Read, Size, List, Count };
// Counts one operation of its kind; true (errno set to EIO) when it is one
// the test asked to fail. Every other call, before and after, works: a
// disk (or a lock held by another program, a scanner) that refuses a
// stretch of calls and then works again.
bool FileOpFails(FileOp op);
// The `nth` next operation of kind `op` fails, once (0 turns it off).
void FailOnceForTesting(FileOp op, std::int64_t nth);
// From the `nth` next operation of kind `op` on, `count` of them in a row
// fail (UntilTheEnd: every one until it is turned off); 0 turns it off.
inline constexpr std::int64_t UntilTheEnd = INT64_MAX;
void FailStretchForTesting(FileOp op, std::int64_t nth, std::int64_t count);
// The operations of kind `op` made so far by this process.
std::uint64_t FileOpsForTesting(FileOp op);
// Counts one entry a folder listing reads; true, with `ec` set (EIO), when
// the test disk refuses it, as a read of the folder that fails midway. The
// caller leaves its loop at once (an iterator's next step would clear `ec`).
inline bool ListingEntryFails(std::error_code& ec) {
  if (!FileOpFails(FileOp::List)) return false;
  ec = std::make_error_code(std::errc::io_error);
  return true;
}

// Whether a sync (fsync, fdatasync) is passed to the system. The kill
// tests turn syncs off: a killed process loses nothing a sync would have
// kept (the written bytes are in the system's cache), so a sync changes no
// outcome there and only costs time; each sync still counts as a file
// change and a kill point. On in the program.
bool SyncsReachTheDisk();
void SetSyncsForTesting(bool on);

// Counts a change that cannot be torn and dies at it when asked.
inline void FileChangeStep() {
  if (FileChangeKillPoint()) KillProcessNow();
}

}  // namespace yj::fs::detail
