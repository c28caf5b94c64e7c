// A routine's fills and emptyings as one change set. See fill_change.h.
#include "maintenance/fill_change.h"

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/call_reason.h"

namespace yj::maintenance {

std::string TidyFailureReason(const store::Table& table, const store::CallReason& since) {
  // The system reason noted since `since` comes first, then the table's error. The fixed text
  // keeps the bracket in Commit's message from ever being empty.
  if (!since.Noted().empty()) return since.Noted();
  return table.LastError().empty() ? std::string("系统没有说明原因") : table.LastError();
}

shell::Outcome FillChange::Begin(const std::vector<std::string>& folders) {
  // Failed adds the failure word and rolls back whatever the change holds.
  if (!m_change.Begin(store::ChangeFolderFor(folders))) return Failed(m_change.LastError());
  return shell::Outcome::Success();
}

shell::Outcome FillChange::Open(store::Table& table, std::string_view path, const store::OpenOptions& options,
                                bool emptied) {
  if (!table.Open(path, options)) return Failed(table.LastError());
  // The table joins the change before any record is flagged, so the flagging rolls back with the
  // change.
  if (!m_change.Enlist(table)) return Failed(m_change.LastError());
  if (!emptied) return shell::Outcome::Success();
  // Records are flagged deleted, not cleared. The path and options are kept so that Commit can
  // reopen the table and purge it.
  if (!table.DeleteWhere([](const store::RecordView&) { return true; })) return Failed(table.LastError());
  m_emptied.push_back({std::string(path), options});
  return shell::Outcome::Success();
}

shell::Outcome FillChange::WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                                         std::string_view value) {
  const std::string file(path), aside = file + ".old";
  // Each step's reason is taken where it failed, before any other call.
  // A file that cannot be looked at is neither kept nor written over.
  const fs::Look look = fs::FileExists(file);
  if (look.Failed()) return Failed(look.Why());
  if (look.There()) {
    // The rename is enlisted before it is made, so a roll-back or a kill after it can put the
    // original back.
    if (!m_change.EnlistRename(file, aside)) return Failed(m_change.LastError());
    if (!fs::RenameFile(file, aside)) return Failed("不能改名（" + fs::LastFileError() + "）：" + fs::ShownPath(file));
    if (!m_change.DiscardAfterCommit(aside)) return Failed(m_change.LastError());
  }
  // The new file is enlisted before it is written, so a roll-back removes it.
  if (!m_change.EnlistNewFile(file)) return Failed(m_change.LastError());
  // The copy carries the old file's other values; WriteIniString then sets the one key.
  if (look.There() && !fs::CopyFile(aside, file))
    return Failed("无法写入" + fs::ShownPath(file) + "（" + fs::LastFileError() + "）");
  if (!ini::WriteIniString(file, section, key, value))
    return Failed("无法写入" + fs::ShownPath(file) + "（" + ini::LastIniWriteError() + "）");
  return shell::Outcome::Success();
}

shell::Outcome FillChange::DiscardAfterCommit(std::string_view path) {
  if (!m_change.DiscardAfterCommit(path)) return Failed(m_change.LastError());
  return shell::Outcome::Success();
}

shell::Outcome FillChange::Commit(std::string_view success) {
  // A failed commit answers with the failure word and the change's error directly, without
  // Failed's roll-back.
  if (!m_change.Commit()) return shell::Outcome::Failure(m_failure + "：" + m_change.LastError(), shell::ErrorIcon);
  std::string leftovers = m_change.Leftovers();
  for (const Emptied& emptied : m_emptied) {
    store::Table table;
    const store::CallReason reason;
    // A failed purge does not fail the routine, since the change is already kept. It is added to
    // the leftovers, and the flagged records stay behind.
    if (table.Open(emptied.path, emptied.options) && table.Purge()) continue;
    // This tidying's own reason: the thread's last system reason may be an
    // older call's, one the routine got over.
    leftovers += (leftovers.empty() ? "" : "；") + fs::ShownPath(emptied.path) + " 未能整理（" +
                 TidyFailureReason(table, reason) + "），已删除的纪录不再列出，留下的临时文件下次启动时清理";
  }
  if (success.empty()) return shell::Outcome::Success(std::move(leftovers));
  return shell::Outcome::Success(store::KeptText(success, leftovers));
}

shell::Outcome FillChange::Failed(std::string why) {
  // RollBackAfterFailure builds the failure text once the change is rolled back.
  return shell::Outcome::Failure(store::RollBackAfterFailure(m_change, m_failure + "：" + why), shell::ErrorIcon);
}

}  // namespace yj::maintenance
