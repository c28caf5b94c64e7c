// The voucher table's share of a multi-table change. See voucher_table_change.h.
#include "accounts/voucher_table_change.h"

#include "accounts/chart_change.h"
#include "platform/fs/fs.h"
#include "shell/books/table_access.h"
#include "platform/store/undo_mark.h"

namespace yj::accounts {

// Kept behind a pointer: `present` is whether the file existed at Begin, `open` whether writes may
// go to it under a held mark, and `finished` whether Commit or Revert has run, which stops the
// destructor reverting again.
struct VoucherTableChange::State {
  bool present = false;
  bool open = false;
  bool finished = false;
  store::Table table;
  store::UndoMark mark;
};

VoucherTableChange::VoucherTableChange(std::string path, shell::PasswordEntry databasePassword)
    : m_path(std::move(path)), m_password(std::move(databasePassword)), m_state(std::make_unique<State>()) {}

// Reverts only a change that was begun and left unfinished; when Begin failed or the unit had no
// table, `open` stays false and nothing is restored.
VoucherTableChange::~VoucherTableChange() {
  if (m_state->open && !m_state->finished) Revert();
}

bool VoucherTableChange::Begin() {
  State& s = *m_state;
  const fs::Look look = fs::FileExists(m_path);
  // A failed existence check is an error, not absence; only a clear "not there" goes on as a unit
  // without a voucher table.
  if (look.Failed()) {
    m_error = look.Why();
    return false;
  }
  s.present = look.There();
  if (!s.present) return true;
  shell::BookTable opened = shell::OpenBookTable(m_path, m_password);
  if (!opened) {
    m_error = opened.error();
    return false;
  }
  s.table = std::move(opened.table());
  // The mark is taken before any write so that Revert and a failed Commit can put the table back;
  // without one, Begin fails with nothing changed.
  if (!s.mark.Take(s.table)) {
    m_error = s.mark.LastError();
    (void)s.table.Close();  // nothing written yet; the failure is said above
    return false;
  }
  s.open = true;
  return true;
}

bool VoucherTableChange::Replace(const store::RecordTest& test, const store::RecordUpdate& update) {
  State& s = *m_state;
  if (!s.present) return true;
  // Present but not open means Begin failed or the change is already finished, so the write fails
  // instead of touching the file.
  if (!s.open) return false;
  if (!s.table.ReplaceWhere(test, update)) {
    m_error = s.table.LastError();
    return false;
  }
  return true;
}

bool VoucherTableChange::Rename(const TextRename& rename) {
  State& s = *m_state;
  if (!s.present) return true;
  if (!s.open) return false;
  return Replace(RenameTest(s.table, rename), RenameUpdate(s.table, rename));
}

bool VoucherTableChange::Commit() {
  State& s = *m_state;
  // Set before the flush, so even a failed Commit is not reverted again by the destructor.
  s.finished = true;
  if (!s.open) return true;
  s.open = false;
  if (!s.table.Flush()) {
    // The error comes from RestoreAfterFailure, given the mark and the flush's error.
    m_error = store::RestoreAfterFailure(s.mark, s.table.LastError());
    (void)s.table.Close();  // put back by the mark; the failure is said above
    return false;
  }
  // Released only after a successful flush, so the rewritten rows stay.
  s.mark.Release();
  (void)s.table.Close();  // flushed above: nothing is left to write
  return true;
}

bool VoucherTableChange::Revert() {
  State& s = *m_state;
  s.finished = true;
  // Without a table or a held mark there is nothing to put back, and the revert counts as done.
  if (!s.present || !s.mark.IsHeld()) {
    s.open = false;
    return true;
  }
  s.open = false;
  const bool restored = s.mark.Restore();
  if (!restored) m_error = s.mark.LastError();
  (void)s.table.Close();  // the restore's answer is the one that counts
  return restored;
}

}  // namespace yj::accounts
