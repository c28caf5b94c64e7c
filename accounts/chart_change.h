// One change of the chart of accounts that writes several tables of a unit
// (a rename, a delete, a new multi-column structure), made restorable: the
// small tables are copied to lsk before the first write (shell::TableBackup),
// the voucher table goes through VoucherTableChange, and when a step fails
// every table goes back as it was.
//
// Usage: Backup() each small table and BeginVouchers(), stopping when one
// fails (nothing written yet); then the writes, each checked; Finish() when
// all succeeded, Fail() when one did not.
//
// A change whose tables are only changed in place until Finish (flags, not
// purges; no file written over another) calls JournalTables() first: it is
// then one change set of the unit folder (platform/store/change_set.h).
// Every table it backs up and the voucher table join the set before they are
// written, its files are renamed through MoveFiles, and a kill at any moment
// is undone when the unit is next opened. Fail rolls the set back (the
// copies go back only when that roll-back fails); purges wait for Finish
// (PurgeAfterFinish).
//
// The fault hook is the tests' seam: it is asked after each named step has
// written, and answering true makes that step count as failed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounts/voucher_table_change.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/status.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"
#include "shell/books/table_backup.h"

namespace yj::accounts {

using FaultHook = std::function<bool(std::string_view step)>;

// A rename inside one table: in the records whose `where` fields hold their
// texts, each of `fields` that holds `from` gets `to`. Field names are looked
// up once per table, so the pass reads fields by position.
struct TextRename {
  std::vector<std::pair<std::string, std::string>> where;
  std::vector<std::string> fields;
  std::string from;
  std::string to;
};

// The test and the update of a rename over an open table.
store::RecordTest RenameTest(const store::Table& table, const TextRename& rename);
store::RecordUpdate RenameUpdate(const store::Table& table, const TextRename& rename);

// Renames a closed table file with its memo file (.edt) and index file
// (.enx) when they exist, replacing files of the new name; fails with the
// reason when one does not move (those moved already go back).
Status MoveTableFiles(std::string_view fromPath, std::string_view toPath);

class ChartChange {
 public:
  ChartChange(const shell::AccountingContext& context, FaultHook faults = {});

  // Copies the unit table `name` to lsk; a table the unit does not have is
  // left out (true).
  bool Backup(std::string_view name);
  // Backup for a table named by its whole path, also outside the unit folder
  // (the wage sets of gzk): copied to lsk and, in a journalled change, joined
  // to the change set; a missing table is left out (true).
  bool BackupPath(std::string_view path);
  // Backs up the unit table `name` when `rename` will change one of its
  // records (one FindFirst); a table it leaves alone is neither copied nor
  // rewritten by Rename. A table where none was found among records read
  // over damaged ones (one of them may bear the name) refuses the change.
  bool BackupForRename(std::string_view name, const TextRename& rename);
  bool BeginVouchers();
  VoucherTableChange& Vouchers() { return m_vouchers; }

  // Makes the change one change set of the unit folder (above); call before
  // the first Backup. False (nothing written) when it cannot begin.
  // `alsoIn`: tables of other folders it writes (the program's wage sets);
  // the journal then goes to the folder that holds them all.
  bool JournalTables(const std::vector<std::string>& alsoIn = {});
  // Joins the unit table `name` to the change set without a copy in lsk
  // (for changes that keep no named copy); a table the unit does not have is
  // left out (true).
  bool Join(std::string_view name);
  // A table about to be created at `path` (a whole path, where none is):
  // rolling the change back deletes it with its .edt.
  bool WillCreate(std::string_view path);
  // Renames a closed table file with its .edt and .enx as MoveTableFiles
  // does, each rename part of the change set; the new names must be free.
  bool MoveFiles(std::string_view fromPath, std::string_view toPath);
  // The table file `path` (renamed aside by MoveFiles) with its .edt and
  // .enx goes once the change is kept: by Finish, or by the next recovery
  // of the unit when the program stops past the commit point.
  bool DiscardAfterFinish(std::string_view path);
  // Purges the flagged records of the unit table `name` once the change is
  // kept (tidying only: readers pass over flagged records).
  void PurgeAfterFinish(std::string_view name);

  // One ReplaceWhere pass over the unit table `name` (a table the unit does
  // not have: nothing to do); the step is named by the table.
  bool Rename(std::string_view name, const TextRename& rename);
  // The voucher table's pass.
  bool RenameVouchers(const TextRename& rename);
  // Asks the fault hook about `step`; false (with a message) when it fails.
  bool Step(std::string_view step);
  // Records the error of a step that failed by itself.
  bool Failed(std::string error);
  // Records why the change is refused (a search it stands on passed over
  // damaged records): Fail then answers `refusal` alone.
  bool Refused(std::string refusal);

  // Puts every table back and answers the failure, the store's error text
  // after `message` (when given); a refusal alone, as a warning.
  shell::Outcome Fail(std::string_view message = {});
  // Keeps the change.
  bool Finish();
  const std::string& Error() const { return m_error; }
  // After Finish: what the commit left to clean up (store::KeptText).
  const std::string& Leftovers() const { return m_change.Leftovers(); }
  // After Finish: the success to say, `said` and beside it what the commit
  // left for the next start (a kept change whose journal the disk did not
  // let go is said as kept, never passed over); nothing for an empty `said`
  // when nothing was left.
  shell::Outcome Kept(std::string_view said = {}) const;

 private:
  // Enlists the existing table at `path` in the change set.
  bool JoinPath(std::string_view path);

  const shell::AccountingContext& m_context;
  FaultHook m_faults;
  shell::TableBackup m_backup;
  VoucherTableChange m_vouchers;
  store::ChangeSet m_change;
  std::vector<std::string> m_purges;
  std::string m_error;
  bool m_refused = false;              // m_error is a refusal (Refused)
  std::vector<std::string> m_renamed;  // the tables BackupForRename found work in
};

}  // namespace yj::accounts
