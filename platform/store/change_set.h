// ChangeSet: a save that writes several tables (or creates or renames table
// files) as one change that lands whole or not at all, also when the program
// is killed half way.
//
//   ChangeSet change;
//   if (!change.Begin(unitFolder)) return fail(change.LastError());
//   Table side, pz;  ... open ...
//   if (!change.Enlist(side)) return fail(...);   // before its first write
//   ... change side, side.Flush() ...
//   if (!change.Enlist(pz)) return fail(...);      // RollBack() runs on destruction
//   ... change pz, pz.Flush() ...
//   if (!change.Commit()) return fail(change.LastError());
//
// Rules:
// - The change keeps one journal file, `change.ecs`, in the folder given to
//   Begin (the unit's or the module's folder, or the program folder for a
//   change over several of its folders), and touches nothing outside that
//   folder: enlisting a table or file elsewhere fails, and the journal names
//   paths relative to its folder. Enlisting a table commits what it holds, then journals the
//   table as it stands on disk (lengths of `.edb` and `.edt`, both header
//   slots, the attached `.enx` files) and syncs the journal. Each later
//   commit of the table journals the bytes of the records it overwrites in
//   place, the first time each, before it overwrites them. Added records
//   and memo values cost the journal nothing: the cost grows with the
//   records changed, never with the table, and no table is copied.
// - A file is enlisted before it is created (EnlistNewFile), a file or a
//   whole folder before it is renamed or moved elsewhere on the same disk
//   (EnlistRename); rolling back deletes the file or renames it back. A
//   folder swap is two renames: the old folder aside, the new one into its
//   place; the folders' contents cost the journal nothing.
// - Commit commits every enlisted table, then removes the journal (synced):
//   that removal is the moment the change counts as made. The journal is on
//   disk before any enlisted table is written; since it puts the tables back
//   whatever part of their commits reached the disk, those commits leave
//   their syncs to Commit, which syncs each table once.
// - RollBack (also run by the destructor of a change neither committed nor
//   rolled back) puts every enlisted table and file back, newest first, and
//   removes the journal. If the roll-back itself fails the journal stays.
// - After a kill, the journal is still there. RecoverInterruptedChanges rolls
//   it back before any table of the folder is read or written again (at
//   start-up for the program folder, its shared folders and every unit
//   folder; before a unit is recoded or deleted; at login; when a module
//   opens its folder). Each roll-back step is marked done in the journal
//   before the next, so a kill during it leaves a journal that rolls back
//   again to the same result. A journal belongs to the folder it lies in by
//   what it names, so a folder copied or moved elsewhere rolls back there;
//   one with a path outside its folder, or a table that is not the one it
//   found (another stamp), is set aside as `change.ecs.refused`, untouched.
// - While a table is enlisted, whole-file rewrites of it (Purge, Clear,
//   RenameField, SetPassword, a copy onto it) are refused, as under an
//   UndoMark; do them after Commit, or write the new file under a new name
//   enlisted with EnlistNewFile.
// - One change at a time per folder: the journal is locked while a change is
//   under way, and Begin fails while another program's change is.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/result.h"

namespace yj::store {

namespace detail {
class ChangeJournalWriter;
struct UndoRecord;
}  // namespace detail

// The message the program shows when a roll-back of an interrupted save
// happened.
inline constexpr std::string_view InterruptedSaveUndoneText = "上次保存被中断，已撤销未完成的修改";

class ChangeSet {
 public:
  ChangeSet();
  ~ChangeSet();  // rolls back a change that was begun and not committed
  ChangeSet(const ChangeSet&) = delete;
  ChangeSet& operator=(const ChangeSet&) = delete;

  // Starts a change journalled in `folder`. A journal left there by an
  // interrupted change is rolled back first. False with LastError() when
  // that fails or another program's change is under way.
  [[nodiscard]] bool Begin(std::string_view folder);
  // Joins an open, writable table to the change; a table enlisted already is
  // left as it is. Call before the first write to it.
  [[nodiscard]] bool Enlist(const Table& table);
  // A file (a table's `.edb`, with its `.edt`, or any other file) about to
  // be created where none is.
  [[nodiscard]] bool EnlistNewFile(std::string_view path);
  // A file or folder about to be renamed from `from` to `to` (where nothing
  // is); Commit makes both names last before the journal goes.
  [[nodiscard]] bool EnlistRename(std::string_view from, std::string_view to);
  // A file (an old table renamed aside) to remove once the change is kept:
  // Commit removes it after its commit point, and should the program stop
  // before it has, the next recovery of the folder does.
  [[nodiscard]] bool DiscardAfterCommit(std::string_view path);
  // Commits every enlisted table and removes the journal. On a failure
  // before the commit point the change is rolled back and false returned;
  // LastError() then says also when that roll-back failed
  // (RollBackFailedText). Past the commit point the change is kept and
  // Commit is true: what it could not clean up then (a file to discard, the
  // journal, left for the next start; a folder the disk did not confirm)
  // is in Leftovers(), which the save says beside its success (KeptText).
  [[nodiscard]] bool Commit();
  // Puts everything back; true when it all went back (the journal is gone).
  // Once the change has ended, false when its roll-back (also the one a
  // failed Commit made) failed. A caller that rolls back after a failure
  // says a false answer (RollBackAfterFailure): the tables stay half
  // written until the next opening of the folder recovers them.
  [[nodiscard]] bool RollBack();
  bool IsActive() const { return m_active; }
  const std::string& LastError() const { return m_error; }
  // Why the roll-back failed; empty when none did since Begin.
  const std::string& RollBackError() const { return m_rollBackError; }
  // After a Commit that succeeded: what was left to clean up past its
  // commit point ("pz#old.edb、change.ecs 未能删除（磁盘读写错误），下次启动时
  // 清理"); empty when nothing was.
  const std::string& Leftovers() const { return m_leftovers; }

 private:
  struct Step;
  bool Fail(std::string text);
  // Rolls back after a failed step of Commit; false with `text`, and with
  // RollBackFailedText when the roll-back failed too.
  bool FailRolledBack(std::string text);
  static std::string LeftoversText(const std::vector<std::filesystem::path>& left, std::string_view diskError);

  std::unique_ptr<detail::ChangeJournalWriter> m_journal;
  std::vector<std::unique_ptr<Step>> m_steps;  // in the order they joined
  std::vector<std::filesystem::path> m_discards;
  std::string m_error;
  std::string m_rollBackError;
  std::string m_leftovers;
  bool m_active = false;
};

// What a save kept by `change` says: `said` (its success text), and what
// its commit left to clean up, if anything ("保存成功；… 未能删除（…），下次启动时
// 清理"). The one text for every caller of Commit.
std::string KeptText(std::string_view said, const ChangeSet& change);
// The same with the leftovers text given (ChangeSet::Leftovers), for a
// caller that says its outcome after the change has gone. An empty `said`
// becomes "修改已保存".
std::string KeptText(std::string_view said, std::string_view leftovers);

// What a save says when the roll-back after its failure failed too (`why`:
// the roll-back's error): its tables stay half written until the next start
// recovers them. The one text for every caller of RollBack and
// UndoMark::Restore.
std::string RollBackFailedText(std::string_view why);
// `failure` (what failed first), then that text (once: a failed Commit's
// error holds it already).
std::string RollBackFailedText(std::string failure, std::string_view why);

// Rolls `change` back after a failed step (a failed Commit has done so) and
// gives what to say: `failure` as it is when everything went back (or
// nothing was begun), else followed by RollBackFailedText (the text alone
// for an empty `failure`).
[[nodiscard]] std::string RollBackAfterFailure(ChangeSet& change, std::string failure = {});

// What a save whose change failed says before its roll-back: `failure`,
// then "：" and why (`why` when the failed step gave its own text, else the
// change's LastError, else the table store's LastStoreError), so a failing
// disk is named ("保存失败：写入表文件失败（磁盘读写错误）…"); `failure` alone
// when no reason is known.
std::string FailureWithReason(const ChangeSet& change, std::string_view failure, std::string_view why = {});

// ok: nothing was left unfinished, it was rolled back, or its journal was
// refused and set aside; failed: the roll-back could not be done now (the
// error says why; what it undid before it stopped is no roll-back, since the
// journal stays and the next attempt goes on from there).
struct ChangeRecovered {
  bool rolledBack = false;  // an interrupted change was found and something undone
  bool refused = false;     // a journal that may not be applied was set aside untouched
  std::string refusal;      // why
  std::vector<std::string> files;  // refused: the files its save may have left half written
};
using ChangeRecovery = Result<ChangeRecovered>;

// The folder a change over files of several folders journals in: the
// nearest one that holds them all (program text paths; for folders of one
// program folder, at most the program folder itself).
std::string ChangeFolderFor(const std::vector<std::string>& folders);

// Rolls back a change left unfinished in `folder` (program text path).
ChangeRecovery RecoverInterruptedChanges(std::string_view folder);
// Whether a journal of an unfinished change lies in `folder`.
bool HasInterruptedChange(std::string_view folder);
// Whether a journal was set aside in `folder` (`change.ecs.refused`, and the
// numbered ones after it): a save there was left unfinished and not undone.
// A look that fails answers true: nothing is removed or backed up over a
// journal that may stand.
bool HasSetAsideChange(std::string_view folder);
// The same look, a refused one said as refused (its reason naming the
// disk and the journal's place), never as a journal there or not.
fs::Look LookForSetAsideChange(std::string_view folder);

}  // namespace yj::store
