// The voucher table's share of a multi-table change. See voucher_table_change.h.
#include "accounts/voucher_table_change.h"

#include "accounts/chart_change.h"
#include "platform/fs/fs.h"
#include "shell/table_access.h"
#include "shell/table_backup.h"

namespace yj::accounts {

struct VoucherTableChange::State {
  bool present = false;
  bool open = false;
  bool finished = false;
  shell::TableBackup backup;
  store::Table table;
};

VoucherTableChange::VoucherTableChange(std::string path, shell::PasswordEntry databasePassword)
    : m_path(std::move(path)), m_password(std::move(databasePassword)), m_state(std::make_unique<State>()) {}

VoucherTableChange::~VoucherTableChange() {
  if (m_state->open && !m_state->finished) Revert();
}

bool VoucherTableChange::Begin() {
  State& s = *m_state;
  s.present = fs::FileExists(m_path);
  if (!s.present) return true;
  if (!s.backup.Take(m_path, "pz.edb")) {
    m_error = s.backup.Error();
    return false;
  }
  s.table = shell::OpenDatabaseWithPassword(m_path, m_password);
  if (!s.table.IsOpen()) {
    m_error = s.table.LastError();
    return false;
  }
  s.open = true;
  return true;
}

bool VoucherTableChange::Replace(const store::RecordTest& test, const store::RecordUpdate& update) {
  State& s = *m_state;
  if (!s.present) return true;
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
  s.finished = true;
  if (!s.open) return true;
  s.open = false;
  if (!s.table.Close()) {
    m_error = store::LastStoreError();
    s.backup.RestoreAll();
    return false;
  }
  return true;
}

bool VoucherTableChange::Revert() {
  State& s = *m_state;
  s.finished = true;
  if (!s.present) return true;
  s.table.Close();
  s.open = false;
  if (!s.backup.RestoreAll()) {
    m_error = s.backup.Error();
    return false;
  }
  return true;
}

std::int64_t FindVoucherLine(std::string_view path, const shell::PasswordEntry& databasePassword,
                             const store::RecordTest& test) {
  store::Table table = shell::OpenDatabaseWithPassword(path, databasePassword);
  if (!table.IsOpen()) return 0;
  return table.FindFirst(test);
}

}  // namespace yj::accounts
