// The tables (and settings file) one routine fills anew or empties, as one
// change set: the steps of the demo data, the blank database. A failure at
// any call, or a kill, leaves every one of them as it was before the
// routine once the folder is next opened; a routine said done is kept whole.
//
// A table filled anew or emptied has every record flagged deleted inside the
// change (never cleared: a clear rewrites the file at once and cannot go
// back); the flagged records are purged once the change is kept, and every
// reader passes over them should that tidying fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/call_reason.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "shell/session/outcome.h"

namespace yj::maintenance {

// Why the tidying of `table` after a kept change failed (its open or its
// purge): the system's reason its own calls noted since `since` was made
// (never an older call's left on the thread), else the table's error.
std::string TidyFailureReason(const store::Table& table, const store::CallReason& since);

class FillChange {
 public:
  // `failure` begins what a failed routine says ("演示数据加载失败").
  explicit FillChange(std::string failure = "演示数据加载失败") : m_failure(std::move(failure)) {}

  // Begins the change, journalled in the nearest folder holding `folders`
  // (program text paths).
  shell::Outcome Begin(const std::vector<std::string>& folders);
  // Opens the table at `path`, joins it to the change and, when `emptied`,
  // flags every record deleted.
  shell::Outcome Open(store::Table& table, std::string_view path, const store::OpenOptions& options, bool emptied);
  // Writes an ini value inside the change: the file steps aside and a copy
  // of it holding the value takes its place.
  shell::Outcome WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                               std::string_view value);
  // A file to remove once the change is kept (by its commit, or by the
  // recovery after a kill past it).
  shell::Outcome DiscardAfterCommit(std::string_view path);
  // Keeps the change, then purges the emptied tables: `success`, with what
  // is left for the next start beside it when something is (past the commit
  // point the routine is done); for an empty `success`, what is left alone
  // ("" when nothing is), for the caller to say beside its own success.
  shell::Outcome Commit(std::string_view success = {});
  // The change itself, for a step of the routine's own that joins it (the
  // clean-up store swapped in by the blank database); its failure is said
  // through Failed.
  store::ChangeSet& Change() { return m_change; }
  // A failed step's answer: the failure word and why ("演示数据加载失败：…"),
  // the change rolled back.
  shell::Outcome Failed(std::string why);

 private:
  struct Emptied {
    std::string path;
    store::OpenOptions options;
  };
  std::string m_failure;
  store::ChangeSet m_change;
  std::vector<Emptied> m_emptied;
};

}  // namespace yj::maintenance
