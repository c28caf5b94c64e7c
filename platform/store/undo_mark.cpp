// UndoMark: the public side of undo marks; the work is the table state's
// (store_undo.cpp).
#include "platform/store/undo_mark.h"

#include "platform/store/change_set.h"
#include "platform/store/store_state.h"
#include "platform/store/table_impl.h"

namespace yj::store {

UndoMark::UndoMark() = default;

UndoMark::~UndoMark() { Release(); }

UndoMark::UndoMark(UndoMark&& other) noexcept
    : m_record(std::move(other.m_record)), m_error(std::move(other.m_error)) {}

UndoMark& UndoMark::operator=(UndoMark&& other) noexcept {
  if (this != &other) {
    Release();
    m_record = std::move(other.m_record);  // the state holds the record, not the UndoMark
    m_error = std::move(other.m_error);
  }
  return *this;
}

bool UndoMark::Take(const Table& table) {
  Release();
  m_error.clear();
  detail::TableState* raw = table.State();
  if (!table.IsOpen() || raw == nullptr) {
    m_error = "表文件没有打开";
    return detail::StoreFail(m_error);
  }
  if (table.IsReadOnly()) {
    m_error = "表文件以只读方式打开，不能设撤销点：" + table.Path();
    return detail::StoreFail(m_error);
  }
  auto record = std::make_unique<detail::UndoRecord>();
  const auto open = detail::TableState::FindOpen(raw->NativePath());
  if (open.There()) record->state = open.Value();
  if (record->state.get() != raw) {
    m_error = "表文件没有打开";
    return detail::StoreFail(m_error);
  }
  if (!raw->TakeMark(*record)) {
    m_error = raw->LastError();
    return detail::StoreFail(m_error);
  }
  m_record = std::move(record);
  return true;
}

bool UndoMark::Restore() {
  if (!IsHeld()) {
    m_error = "撤销点已失效";
    return detail::StoreFail(m_error);
  }
  detail::TableState& state = *m_record->state;
  if (!state.RestoreMark(*m_record)) {
    m_error = state.LastError();
    // A failure before the files were touched keeps the mark; one after the
    // journal was written has rolled the table back and keeps it too.
    return detail::StoreFail(m_error);
  }
  Release();
  return true;
}

void UndoMark::Release() {
  if (!m_record) return;
  if (m_record->state) m_record->state->DropMark(m_record.get());
  m_record.reset();
}

bool UndoMark::IsHeld() const { return m_record && m_record->state; }

std::uint64_t UndoMark::HeldBytes() const { return IsHeld() ? m_record->originalBytes : 0; }

std::string RestoreAfterFailure(UndoMark& mark, std::string failure) {
  if (!mark.IsHeld() || mark.Restore()) return failure;
  return RollBackFailedText(std::move(failure), mark.LastError());
}

}  // namespace yj::store
