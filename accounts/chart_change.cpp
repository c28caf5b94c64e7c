// A restorable change of several tables. See chart_change.h.
#include "accounts/chart_change.h"

#include <algorithm>
#include <cassert>

#include "accounts/unit_table.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

// Resolves every field name to its position once, then builds a test that copies those positions
// and `from`, so it stays valid after `rename` is gone. A record passes when each `where` field
// holds its text and at least one of `fields` holds `from`. For example, with where {总账科目 = 管理费用},
// fields {明细科目} and from 工资, a record 管理费用/工资 passes and 管理费用/办公费 does not. An empty `where` lets
// any record holding `from` pass.
store::RecordTest RenameTest(const store::Table& table, const TextRename& rename) {
  std::vector<std::pair<int, std::string>> where;
  for (const auto& [field, text] : rename.where) where.emplace_back(table.FieldPosition(field), text);
  std::vector<int> fields;
  for (const std::string& field : rename.fields) fields.push_back(table.FieldPosition(field));
  return [where, fields, from = rename.from](const store::RecordView& r) {
    for (const auto& [position, text] : where) {
      if (r.Text(position) != text) return false;
    }
    for (int position : fields) {
      if (r.Text(position) == from) return true;
    }
    return false;
  };
}

// Writes `to` only into those of `fields` that hold `from`, so the other listed fields keep their
// text. `to` is turned into a store::Value once, not once per record.
store::RecordUpdate RenameUpdate(const store::Table& table, const TextRename& rename) {
  std::vector<int> fields;
  for (const std::string& field : rename.fields) fields.push_back(table.FieldPosition(field));
  return [fields, from = rename.from, to = store::Value(rename.to)](const store::RecordView& r, store::RecordEdit& e) {
    for (int position : fields) {
      if (r.Text(position) == from) e.Set(position, to);
    }
  };
}

namespace {

// "x.edb" -> "x.edt" and the like.
std::string Companion(std::string_view edbPath, std::string_view extension) {
  // Cuts the last four characters, whatever they are, and appends `extension`: "d/zzkm.edb" with
  // ".enx" gives "d/zzkm.enx". A path shorter than four characters is kept whole.
  std::string path(edbPath);
  if (path.size() >= 4) path.resize(path.size() - 4);
  return path + std::string(extension);
}

}  // namespace

// The .edb moves first, then its companions. `moved` lists each rename made so far, so a later
// failure can turn them back.
Status MoveTableFiles(std::string_view fromPath, std::string_view toPath) {
  std::vector<std::pair<std::string, std::string>> moved;
  for (std::string_view extension : {".edb", ".edt", ".enx"}) {
    const std::string from = Companion(fromPath, extension);
    const std::string to = Companion(toPath, extension);
    const auto undo = [&moved]() {
      // Undoes the renames newest first and ignores their results; the failure that is reported is
      // the one that stopped the move.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::RenameFile(it->second, it->first);
    };
    // A companion that could not be looked at may be there: the move stops
    // rather than leave it behind or delete one of the new name.
    const fs::Look look = fs::FileExists(from);
    if (look.Failed()) {
      undo();
      return Status::Failed(look.Why());
    }
    if (look.NotThere()) {
      // With no companion to move, a leftover one under the new name would otherwise sit beside
      // the moved table; a missing .edb deletes nothing.
      if (extension != ".edb") fs::DeleteFile(to);  // a stale companion of the new name
      continue;
    }
    if (!fs::RenameFile(from, to)) {
      undo();
      return Status::Failed("不能改名（" + fs::LastFileError() + "）：" + from);
    }
    moved.emplace_back(from, to);
  }
  return Status::Ok();
}

// `m_context` is held by reference, so the context must outlive this object. The voucher change is
// opened on the unit's voucher path with the database password.
ChartChange::ChartChange(const shell::AccountingContext& context, FaultHook faults)
    : m_context(context),
      m_faults(std::move(faults)),
      m_vouchers(context.books.VoucherTablePath(), context.books.databasePassword) {}

bool ChartChange::Backup(std::string_view name) { return BackupPath(m_context.books.TablePath(name)); }

// The copy is taken before the table joins the set. Outside a journalled change, the copy alone
// protects the table.
bool ChartChange::BackupPath(std::string_view path) {
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return Failed(look.Why());
  if (look.NotThere()) return true;
  if (!m_backup.Take(path)) return Failed(m_backup.Error());
  return !m_change.IsActive() || JoinPath(path);
}

// Needs JournalTables to have begun the set; a missing table is left out.
bool ChartChange::Join(std::string_view name) {
  assert(m_change.IsActive());
  const std::string path = m_context.books.TablePath(name);
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return Failed(look.Why());
  return look.NotThere() || JoinPath(path);
}

bool ChartChange::JoinPath(std::string_view path) {
  shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
  if (!opened) return Failed(opened.error());
  if (!m_change.Enlist(opened.table())) return Failed(m_change.LastError());
  return true;
}

bool ChartChange::WillCreate(std::string_view path) {
  assert(m_change.IsActive());
  if (!m_change.EnlistNewFile(path)) return Failed(m_change.LastError());
  return true;
}

// The unit folder comes first, then the parent folder of each outside table, and ChangeFolderFor
// picks the journal's folder from them.
bool ChartChange::JournalTables(const std::vector<std::string>& alsoIn) {
  std::vector<std::string> folders{m_context.books.folder};
  for (const std::string& path : alsoIn) folders.push_back(fs::ParentFolder(path));
  if (!m_change.Begin(store::ChangeFolderFor(folders))) return Failed(m_change.LastError());
  return true;
}

// In a journalled change, each existing companion's rename is enlisted before any file moves, so a
// kill in the middle can be undone. Missing companions are not enlisted.
bool ChartChange::MoveFiles(std::string_view fromPath, std::string_view toPath) {
  if (m_change.IsActive()) {
    for (std::string_view extension : {".edb", ".edt", ".enx"}) {
      const std::string from = Companion(fromPath, extension);
      const fs::Look look = fs::FileExists(from);
      if (look.Failed()) return Failed(look.Why());
      if (look.There() && !m_change.EnlistRename(from, Companion(toPath, extension)))
        return Failed(m_change.LastError());
    }
  }
  if (const Status moved = MoveTableFiles(fromPath, toPath); !moved) return Failed(moved.error);
  return true;
}

bool ChartChange::DiscardAfterFinish(std::string_view path) {
  assert(m_change.IsActive());
  for (std::string_view extension : {".edb", ".edt", ".enx"}) {
    // All three names are enlisted whether or not the files exist.
    if (!m_change.DiscardAfterCommit(Companion(path, extension))) return Failed(m_change.LastError());
  }
  return true;
}

// Only records the name; Finish does the purge once the change is kept.
void ChartChange::PurgeAfterFinish(std::string_view name) { m_purges.emplace_back(name); }

bool ChartChange::BackupForRename(std::string_view name, const TextRename& rename) {
  const std::string path = m_context.books.TablePath(name);
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return Failed(look.Why());
  if (look.NotThere()) return true;
  {
    shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
    if (!opened) return Failed(opened.error());
    // A table that could not be searched is not left out of the rename.
    const store::Found held = opened->FindFirst(RenameTest(opened.table(), rename));
    if (!held) return Failed(shell::UnreadTableText(path, held.error));
    if (!held.Certain()) return Refused(shell::DamagedRecordsText(path, held.damagedRecords, "不能修改"));
    // A record number of 0 means no record matched, so the table is neither copied nor added to
    // `m_renamed`.
    if (held.record == 0) return true;
  }
  m_renamed.emplace_back(name);
  return Backup(name);
}

bool ChartChange::BeginVouchers() {
  // Only a journalled change looks for the voucher file and enlists it; otherwise nothing is
  // looked at, and the voucher change begins on its own.
  const fs::Look look = m_change.IsActive() ? fs::FileExists(m_context.books.VoucherTablePath()) : fs::Look::Nothing();
  if (look.Failed()) return Failed(look.Why());
  if (look.There()) {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, shell::VoucherTableName);
    if (!opened) return Failed(opened.error());
    if (!m_change.Enlist(opened.table())) return Failed(m_change.LastError());
  }
  if (!m_vouchers.Begin()) return Failed(m_vouchers.Error());
  return true;
}

bool ChartChange::Rename(std::string_view name, const TextRename& rename) {
  const std::string path = m_context.books.TablePath(name);
  // A table with nothing to rename is not opened, but it still passes through Step, so the fault
  // hook sees every named step.
  if (std::find(m_renamed.begin(), m_renamed.end(), name) == m_renamed.end()) return Step(name);
  shell::BookTable opened = shell::OpenBookTable(path, m_context.books.databasePassword);
  if (!opened) return Failed(opened.error());
  store::Table& table = opened.table();
  if (!table.ReplaceWhere(RenameTest(table, rename), RenameUpdate(table, rename))) return Failed(table.LastError());
  // Close is checked, so a write the close fails to finish counts as a failed step.
  if (!table.Close()) return Failed(store::LastStoreError());
  return Step(name);
}

bool ChartChange::RenameVouchers(const TextRename& rename) {
  if (!m_vouchers.Rename(rename)) return Failed(m_vouchers.Error());
  return Step(shell::VoucherTableName);
}

bool ChartChange::Step(std::string_view step) {
  // With no hook, every step succeeds.
  if (m_faults && m_faults(step)) return Failed("写入失败：" + std::string(step));
  return true;
}

// Always returns false, so callers can write `return Failed(...)`; a later error replaces an
// earlier one.
bool ChartChange::Failed(std::string error) {
  m_error = std::move(error);
  return false;
}

bool ChartChange::Refused(std::string refusal) {
  m_refused = true;
  return Failed(std::move(refusal));
}

shell::Outcome ChartChange::Fail(std::string_view message) {
  const bool journalled = m_change.IsActive();
  // A journalled change whose roll-back failed keeps its journal for the
  // next start, which the operator must hear: the tables stay half written
  // until then (the copies are put back meanwhile, as without a journal).
  std::string rollBackError;
  // The lsk copies go back only without a journal or when the roll-back failed; a roll-back that
  // worked has already restored the tables.
  if (!journalled || !m_change.RollBack()) {
    if (journalled) rollBackError = m_change.RollBackError();
    (void)m_vouchers.Revert();    // a failed put-back is said by the journal's text
    (void)m_backup.RestoreAll();  // below, or never began (nothing was written)
  } else {
    (void)m_vouchers.Revert();  // already put back with the set; its mark goes
  }
  std::string text;
  if (m_refused) {
    text = m_error;
  } else {
    text = message;
    // The message and the error are joined by "：": "不能改名" with "写入失败：zzkm" gives "不能改名：写入失败：zzkm";
    // an empty message gives the error alone.
    if (!m_error.empty()) text += text.empty() ? m_error : "：" + m_error;
  }
  if (!rollBackError.empty()) text = store::RollBackFailedText(std::move(text), rollBackError);
  // The warning icon is used only for a refusal whose roll-back did not fail.
  return shell::Outcome::Failure(text, m_refused && rollBackError.empty() ? shell::WarningIcon : shell::ErrorIcon);
}

bool ChartChange::Finish() {
  // The voucher table is committed before the set. If it fails, a journalled change rolls the set
  // back and restores the copies only when that roll-back reports an error.
  if (!m_vouchers.Commit()) {
    m_error = m_vouchers.Error();
    if (m_change.IsActive()) {
      m_error = store::RollBackAfterFailure(m_change, std::move(m_error));
      if (!m_change.RollBackError().empty()) (void)m_backup.RestoreAll();
    } else {
      (void)m_backup.RestoreAll();
    }
    return false;
  }
  if (m_change.IsActive() && !m_change.Commit()) {  // a failed commit has rolled the set back
    m_error = m_change.LastError();
    return false;
  }
  // Purges run only after both commits. A table that does not open and a purge that fails are both
  // passed over.
  for (const std::string& name : m_purges) {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, name);
    // The change is kept: a failed purge leaves flagged records, which
    // readers pass over, and the next purge removes them.
    if (opened) (void)opened->Purge();
  }
  return true;
}

shell::Outcome ChartChange::Kept(std::string_view said) const {
  // Success text for `said`, together with whatever the commit left over.
  return shell::Outcome::Success(store::KeptText(said, Leftovers()));
}

}  // namespace yj::accounts
