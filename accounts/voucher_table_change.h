// The voucher table's share of a change that rewrites several tables (the
// renames of the chart of accounts): pz.edb is rewritten in one pass per
// condition, and when a later step of the change fails, the voucher table is
// put back as it was at Begin through the store's undo mark (never copied:
// the mark keeps only the bytes of the lines the change overwrites).
//
// Usage: Begin() before the first write of the change (nothing written when
// it fails); Replace() / Find(); then Commit() when every step succeeded, or
// Revert() when one failed. A change that is neither committed nor reverted
// reverts when it goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/table.h"
#include "shell/session/password_material.h"

namespace yj::accounts {

struct TextRename;

class VoucherTableChange {
 public:
  VoucherTableChange(std::string path, shell::PasswordEntry databasePassword);
  ~VoucherTableChange();
  VoucherTableChange(const VoucherTableChange&) = delete;
  VoucherTableChange& operator=(const VoucherTableChange&) = delete;

  // A unit without a voucher table has nothing to change: Begin succeeds
  // and every Replace is a no-op.
  bool Begin();
  // One pass over the table: every line passing `test` gets `update`.
  bool Replace(const store::RecordTest& test, const store::RecordUpdate& update);
  // One pass of a rename (chart_change.h).
  bool Rename(const TextRename& rename);
  bool Commit();
  bool Revert();
  const std::string& Error() const { return m_error; }

 private:
  struct State;
  std::string m_path;
  shell::PasswordEntry m_password;
  std::unique_ptr<State> m_state;
  std::string m_error;
};

}  // namespace yj::accounts
