// ChangeSet: undo marks on the enlisted tables, kept informed of every
// overwrite, with a journal on disk that holds the same images (change
// journal), so the program puts the change back itself when a step fails and
// the next start puts it back after a kill.
#include "platform/store/change_set.h"

#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/change_journal.h"
#include "platform/store/store_state.h"
#include "platform/store/table.h"
#include "platform/store/table_impl.h"

namespace yj::store {

namespace {

std::filesystem::path Absolute(std::string_view programPath) {
  return detail::JournalFolder(fs::NativePath(programPath));
}

}  // namespace

struct ChangeSet::Step {
  enum class Kind { Table, Created, Renamed } kind = Kind::Table;
  std::unique_ptr<detail::UndoRecord> mark;  // Table
  std::filesystem::path from, to;            // Created (from), Renamed
  std::uint8_t existing = 0;                 // Created: companions there already
  std::uint32_t ordinal = 0;                 // its entry in the journal
};

ChangeSet::ChangeSet() = default;

ChangeSet::~ChangeSet() {
  // A caller that gives a change up says a failed roll-back itself
  // (RollBackAfterFailure); here, the journal stays for the next opening.
  if (m_active) (void)RollBack();
}

bool ChangeSet::Fail(std::string text) {
  m_error = std::move(text);
  return detail::StoreFail(m_error);
}

bool ChangeSet::FailRolledBack(std::string text) {
  if (RollBack()) return Fail(std::move(text));
  return Fail(RollBackFailedText(std::move(text), m_rollBackError));
}

bool ChangeSet::Begin(std::string_view folder) {
  if (m_active) return Fail("上一次修改尚未完成");
  m_error.clear();
  m_leftovers.clear();
  m_rollBackError.clear();
  const auto native = Absolute(folder);
  // A journal set aside (refused) leaves the folder as it is; the start-up
  // or the opening of the folder has said so.
  if (const detail::JournalRecovery r = detail::RollBackChangeJournal(native); !r.ok) return Fail(r.text);
  m_journal = std::make_unique<detail::ChangeJournalWriter>(native);
  m_steps.clear();
  m_discards.clear();
  m_active = true;
  return true;
}

bool ChangeSet::Enlist(const Table& table) {
  if (!m_active) return Fail("修改尚未开始");
  detail::TableState* raw = table.State();
  if (!table.IsOpen() || raw == nullptr) return Fail("表文件没有打开");
  if (table.IsReadOnly()) return Fail("表文件以只读方式打开，不能修改：" + table.Path());
  for (const auto& step : m_steps)
    if (step->mark && step->mark->state.get() == raw) return true;
  auto mark = std::make_unique<detail::UndoRecord>();
  const auto open = detail::TableState::FindOpen(raw->NativePath());
  if (open.There()) mark->state = open.Value();
  if (mark->state.get() != raw) return Fail("表文件没有打开");
  if (!raw->TakeMark(*mark)) return Fail(raw->LastError());
  detail::ChangeTableImage image;
  image.path = raw->NativePath();
  image.tableStamp = raw->TableStamp();
  image.diskRecordBytes = raw->DiskRecordBytes();
  image.edbLength = mark->edbLength;
  image.slots = mark->slots;
  image.hasEdt = mark->edtLength.has_value();
  image.edtLength = image.hasEdt ? *mark->edtLength : 0;
  image.indexes = raw->IndexPaths();
  const auto id = static_cast<std::uint32_t>(m_steps.size());
  std::string why;
  if (!m_journal->AppendTable(id, image, &why)) {
    raw->DropMark(mark.get());
    return Fail(why + "：" + table.Path());
  }
  if (detail::ChangeJournalOnDisk()) {  // otherwise (benchmarks) the marks alone, as plain undo marks
    mark->journal = [journal = m_journal.get(), id](
                        const std::vector<std::pair<std::uint64_t, const unsigned char*>>& records,
                        std::uint32_t diskRecordBytes,
                        std::string* error) { return journal->AppendOriginals(id, diskRecordBytes, records, error); };
    mark->beforeWrite = [journal = m_journal.get(), id](int position, const unsigned char* slot, std::string* error) {
      return (slot == nullptr || journal->AppendSlot(id, position, slot, error)) && journal->SyncBeforeWrite(error);
    };
  }
  auto step = std::make_unique<Step>();
  step->mark = std::move(mark);
  step->ordinal = m_journal->LastOrdinal();
  m_steps.push_back(std::move(step));
  return true;
}

bool ChangeSet::EnlistNewFile(std::string_view path) {
  if (!m_active) return Fail("修改尚未开始");
  auto step = std::make_unique<Step>();
  step->kind = Step::Kind::Created;
  step->from = Absolute(path);
  // Rolling back deletes it: a file there already is never enlisted, and
  // its companions there already stay.
  const fs::Look there = detail::PathExistsNative(step->from);
  if (there.Failed()) return Fail(there.Why());
  if (there.There()) return Fail("文件已存在：" + fs::ShownPath(path));
  std::string why;
  const std::optional<std::uint8_t> existing = detail::ExistingCompanions(step->from, &why);
  if (!existing) return Fail(why);
  step->existing = *existing;
  if (!m_journal->AppendCreated(step->from, step->existing, &why)) return Fail(why);
  step->ordinal = m_journal->LastOrdinal();
  m_steps.push_back(std::move(step));
  return true;
}

bool ChangeSet::EnlistRename(std::string_view from, std::string_view to) {
  if (!m_active) return Fail("修改尚未开始");
  auto step = std::make_unique<Step>();
  step->kind = Step::Kind::Renamed;
  step->from = Absolute(from);
  step->to = Absolute(to);
  const fs::Look taken = detail::PathExistsNative(step->to);
  if (taken.Failed()) return Fail(taken.Why());
  if (taken.There()) return Fail("文件已存在：" + fs::ShownPath(to));
  std::string why;
  if (!m_journal->AppendRenamed(step->from, step->to, &why)) return Fail(why);
  step->ordinal = m_journal->LastOrdinal();
  m_steps.push_back(std::move(step));
  return true;
}

bool ChangeSet::DiscardAfterCommit(std::string_view path) {
  if (!m_active) return Fail("修改尚未开始");
  const auto file = Absolute(path);
  std::string why;
  if (!m_journal->AppendDiscard(file, &why)) return Fail(why);
  m_discards.push_back(file);
  return true;
}

bool ChangeSet::Commit() {
  if (!m_active) return Fail("修改尚未开始");
  for (const auto& step : m_steps) {
    if (step->mark && step->mark->state && (!step->mark->state->Commit() || !step->mark->state->SyncDeferred())) {
      const std::string why = step->mark->state->LastError();
      return FailRolledBack(why);
    }
  }
  // Renames reach the disk with their folders; both names last before the
  // journal goes, or a power cut could keep neither the old state nor the
  // new one.
  for (const auto& step : m_steps) {
    if (step->kind != Step::Kind::Renamed) continue;
    if (!detail::SyncFolder(step->from.parent_path()) || !detail::SyncFolder(step->to.parent_path()))
      return FailRolledBack("写入目录失败（" + detail::SystemErrorText() + "）：" + fs::ShownNativePath(step->to));
  }
  std::string why;
  // Past the commit point nothing is rolled back: the change is kept, and
  // what could not be cleaned up after it is said beside the success.
  std::vector<std::filesystem::path> left;
  std::string diskError;
  if (!m_discards.empty()) {
    // The commit point of a change with files to discard is its Committed
    // entry: from there on the journal only removes those files, at the
    // next recovery when this process does not get as far. They go only
    // once the entry is on the disk: a roll-back after a power cut would
    // need them.
    bool synced = false;
    if (!m_journal->AppendCommitted(&why, &synced)) return FailRolledBack(why);
    if (!synced) {
      diskError = detail::SystemErrorText();
      left = m_discards;
    } else {
      for (const auto& file : m_discards) {
        if (detail::RemoveFile(file)) continue;
        if (diskError.empty()) diskError = detail::SystemErrorText();
        left.push_back(file);
      }
    }
    if (!left.empty() || !m_journal->Remove(&why)) {
      if (diskError.empty()) diskError = detail::SystemErrorText();
      left.push_back(m_journal->Path());
      m_journal->Abandon();
    }
  } else if (bool gone = false; !m_journal->Remove(&why, &gone)) {
    // A journal still there would undo the change at the next start: undo
    // it now, so the program and the files agree. One that went while its
    // folder could not be synced leaves the change kept.
    if (!gone) return FailRolledBack(why);
    diskError = detail::SystemErrorText();
  }
  m_leftovers = LeftoversText(left, diskError);
  for (const auto& step : m_steps) {
    if (step->mark && step->mark->state) step->mark->state->DropMark(step->mark.get());
  }
  m_steps.clear();
  m_discards.clear();
  m_active = false;
  return true;
}

bool ChangeSet::RollBack() {
  if (!m_active) return m_rollBackError.empty();
  bool ok = true;
  std::string why;
  // Newest first; each step is marked done in the journal before the next
  // begins, so the recovery after a kill here never repeats a step after an
  // older one (a created file deleted again once the original name is
  // back). After a failed step nothing more is undone here: the journal
  // stays, and the recovery at the next opening starts from that step.
  for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
    Step& step = **it;
    if (!ok) {
      if (step.mark && step.mark->state) {
        step.mark->state->DropMark(step.mark.get());
        step.mark->state.reset();
      }
      continue;
    }
    switch (step.kind) {
      case Step::Kind::Table: {
        auto& state = step.mark->state;
        if (!state) break;
        if (!state->RestoreMark(*step.mark)) {
          ok = false;
          m_error = state->LastError();
        }
        state->DropMark(step.mark.get());
        state.reset();  // lets a table the change created close before it goes
        break;
      }
      case Step::Kind::Created:
        if (!detail::UndoCreatedFile(step.from, step.existing, nullptr, &why)) {
          ok = false;
          m_error = why;
        }
        break;
      case Step::Kind::Renamed:
        if (!detail::UndoRenamedFile(step.from, step.to, nullptr, &why)) {
          ok = false;
          m_error = why;
        }
        break;
    }
    if (ok && detail::ChangeJournalOnDisk() && !m_journal->AppendDone(step.ordinal, &why)) {
      ok = false;
      m_error = why;
    }
  }
  m_steps.clear();
  m_discards.clear();
  m_active = false;
  if (!ok) {
    // The journal stays for the recovery at the next opening of the folder.
    m_journal->Abandon();
    m_rollBackError = m_error;
    return detail::StoreFail(m_error);
  }
  if (!m_journal->Dispose(&why)) {
    m_rollBackError = why;
    return Fail(why);
  }
  return true;
}

std::string ChangeSet::LeftoversText(const std::vector<std::filesystem::path>& left, std::string_view diskError) {
  if (left.empty() && diskError.empty()) return {};
  if (left.empty()) return "但磁盘没有确认写入（" + std::string(diskError) + "），请检查磁盘";
  std::string named;
  for (const auto& file : left) named += (named.empty() ? "" : "、") + fs::ShownNativePath(file);
  return named + " 未能删除（" + std::string(diskError) + "），下次启动时清理";
}

std::string KeptText(std::string_view said, std::string_view leftovers) {
  if (leftovers.empty()) return std::string(said);
  return (said.empty() ? std::string("修改已保存") : std::string(said)) + "；" + std::string(leftovers);
}

std::string KeptText(std::string_view said, const ChangeSet& change) { return KeptText(said, change.Leftovers()); }

std::string RollBackFailedText(std::string_view why) {
  return "保存失败后撤销修改也失败了（" + std::string(why) + "）：表文件仍只写入了一半，下次启动时将自动恢复";
}

std::string RollBackFailedText(std::string failure, std::string_view why) {
  const std::string said = RollBackFailedText(why);
  if (failure.empty()) return said;
  // A failed Commit's error says it already.
  if (failure.find(said) != std::string::npos) return failure;
  return failure + "；" + said;
}

std::string RollBackAfterFailure(ChangeSet& change, std::string failure) {
  if (change.RollBack()) return failure;
  return RollBackFailedText(std::move(failure), change.RollBackError());
}

std::string FailureWithReason(const ChangeSet& change, std::string_view failure, std::string_view why) {
  std::string reason(why);
  if (reason.empty()) reason = change.LastError();
  if (reason.empty()) reason = LastStoreError();
  if (reason.empty()) return std::string(failure);
  return std::string(failure) + "：" + reason;
}

std::string ChangeFolderFor(const std::vector<std::string>& folders) {
  if (folders.empty()) return {};
  auto holds = [](const std::string& outer, const std::string& inner) {
    const auto relative = Absolute(inner).lexically_relative(Absolute(outer));
    return !relative.empty() && *relative.begin() != "..";
  };
  std::string common = folders.front();
  for (const std::string& folder : folders) {
    while (!holds(common, folder)) {
      const std::string parent = fs::ParentFolder(common);
      if (parent.empty() || parent == common) return {};
      common = parent;
    }
  }
  return common;
}

ChangeRecovery RecoverInterruptedChanges(std::string_view folder) {
  const detail::JournalRecovery j = detail::RollBackChangeJournal(Absolute(folder));
  if (!j.ok) {
    detail::StoreFail(j.text);
    return ChangeRecovery::Failed(j.text);
  }
  return ChangeRecovery::Ok({j.undid, j.refused, j.refused ? j.text : std::string(), j.files});
}

bool HasInterruptedChange(std::string_view folder) {
  // A journal whose presence cannot be looked at may stand: the roll-back
  // looks again, and fails naming the disk when it still cannot.
  return !detail::FileExistsNative(detail::ChangeJournalPath(Absolute(folder))).NotThere();
}

bool HasSetAsideChange(std::string_view folder) {
  // One that cannot be looked at may stand: the safe side, as above.
  return !LookForSetAsideChange(folder).NotThere();
}

fs::Look LookForSetAsideChange(std::string_view folder) { return detail::HasSetAsideJournal(Absolute(folder)); }

}  // namespace yj::store
