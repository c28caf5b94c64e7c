// Table: opening, closing, structure, position, reading and writing the
// current record. Conditions, totals and whole-table routines are in
// table_ops.cpp.
#include "platform/store/table.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/fs/fs.h"
#include "platform/store/store_codec.h"
#include "platform/store/table_impl.h"

namespace yj::store {
namespace detail {
namespace {

// Each thread keeps its own last error text, so LastStoreError on one thread never shows a failure
// from another.
std::string& GlobalError() {
  static thread_local std::string error;
  return error;
}

}  // namespace

void SetLastStoreError(const std::string& text) { GlobalError() = text; }

// Stores the text and returns false, so a failing routine can end with `return StoreFail(...)`.
bool StoreFail(std::string text) {
  GlobalError() = std::move(text);
  return false;
}

}  // namespace detail

namespace {

// The Tables that currently hold an open state, keyed by object address. CloseAllTables reads it;
// Open, Close and the moves keep it current under the mutex.
struct Cursors {
  std::mutex mutex;
  std::set<Table*> open;
};

// A function-local static is built on first use, so the registry exists before any Table
// registers.
Cursors& TheCursors() {
  static Cursors c;
  return c;
}

void Register(Table* t) {
  std::lock_guard<std::mutex> lock(TheCursors().mutex);
  TheCursors().open.insert(t);
}

void Unregister(Table* t) {
  std::lock_guard<std::mutex> lock(TheCursors().mutex);
  TheCursors().open.erase(t);
}

}  // namespace

// A const method that still records the error in `error` and in this thread's global text. It
// returns false so callers can write `return m_impl->Fail(...)`.
bool Table::Impl::Fail(std::string text) const {
  error = text;
  detail::SetLastStoreError(error);
  return false;
}

// Uses the shared state's own reason when there is one; with no state the table is simply not
// open.
bool Table::Impl::FailFromState() const { return Fail(state ? state->LastError() : std::string("表未打开")); }

const std::string& LastStoreError() { return detail::GlobalError(); }

// The set is copied under the lock and the tables are closed outside it. Close calls Unregister,
// which takes the same non-recursive mutex, so closing inside the lock would deadlock.
void CloseAllTables() {
  std::vector<Table*> tables;
  {
    std::lock_guard<std::mutex> lock(TheCursors().mutex);
    tables.assign(TheCursors().open.begin(), TheCursors().open.end());
  }
  // Closing every table at the end: a failed flush has no caller left to tell.
  for (Table* t : tables) (void)t->Close();
}

// ---- lifetime ------------------------------------------------------------------

Table::Table() : m_impl(std::make_unique<Impl>()) {}

// The Close result is dropped here; a caller that needs to know whether the commit succeeded must
// call Close itself.
Table::~Table() {
  if (m_impl) (void)Close();  // a destructor has no one to tell; callers that care close first
}

// The moved-from object gets a fresh empty Impl, so it stays usable as a closed table. The
// registry entry moves from the old address to this one only when a state came along.
Table::Table(Table&& other) noexcept : m_impl(std::move(other.m_impl)) {
  other.m_impl = std::make_unique<Impl>();
  if (m_impl->state) {
    Unregister(&other);
    Register(this);
  }
}

// This table is closed (committed) before it takes the other's Impl. `wasOpen` is read before the
// move, because afterwards `other.m_impl` is the fresh empty one.
Table& Table::operator=(Table&& other) noexcept {
  if (this != &other) {
    (void)Close();
    const bool wasOpen = other.m_impl->state != nullptr;
    m_impl = std::move(other.m_impl);
    other.m_impl = std::make_unique<Impl>();
    if (wasOpen) {
      Unregister(&other);
      Register(this);
    }
  }
  return *this;
}

detail::TableState* Table::State() const { return m_impl->state.get(); }

// ---- opening and closing ------------------------------------------------------------

bool Table::Open(std::string_view path, std::string_view password) {
  OpenOptions options;
  options.password = std::string(password);
  return Open(path, options);
}

// Acquire reports through its out-parameter whether a failure was damage. The position and
// registration are set only on success, so a failed open leaves a closed table whose Path still
// names the file.
bool Table::Open(std::string_view path, const OpenOptions& options) {
  (void)Close();
  // The path is kept on a failure too, so what the table says names the
  // file that did not open.
  m_impl->path = std::string(path);
  std::string error;
  auto state = detail::TableState::Acquire(path, options, &error, &m_impl->openFoundDamage);
  if (!state) return m_impl->Fail(error);
  m_impl->state = std::move(state);
  m_impl->position = 1;
  m_impl->readOnly = options.readOnly;
  Register(this);
  return true;
}

// A successful open leaves the flag without meaning, so the flag counts only while no state is
// held.
bool Table::OpenFoundDamage() const { return !m_impl->state && m_impl->openFoundDamage; }

// The state is released even when the commit fails, so the table ends up closed either way. The
// error survives in LastError, although the path is cleared.
bool Table::Close() {
  if (!m_impl->state) {
    m_impl->path.clear();
    return true;
  }
  const bool ok = m_impl->state->Commit();
  if (!ok) m_impl->FailFromState();
  m_impl->state.reset();
  m_impl->path.clear();
  m_impl->position = 1;
  Unregister(this);
  return ok;
}

// FailFromState always returns false, so `Commit() || FailFromState()` yields the commit's result
// and records the reason only on failure. Every write below ends the same way.
bool Table::Flush() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  return m_impl->state->Commit() || m_impl->FailFromState();
}

void Table::DiscardChanges() {
  if (m_impl->state) m_impl->state->DropHeldChanges();
}

bool Table::IsOpen() const { return m_impl->state != nullptr; }
bool Table::IsReadOnly() const { return m_impl->readOnly; }
bool Table::HasPassword() const { return m_impl->state && m_impl->state->Enciphered(); }
const std::string& Table::Path() const { return m_impl->path; }
const std::string& Table::LastError() const { return m_impl->error; }

// ---- fields ----------------------------------------------------------------------------

int Table::FieldCount() const {
  return m_impl->state ? static_cast<int>(m_impl->GetSchema().fields.size()) : 0;
}

// FromPosition turns the 1-based position into an index, negative when out of range; in that case
// the default FieldInfo is returned.
FieldInfo Table::Field(int position) const {
  FieldInfo info;
  if (!m_impl->state) return info;
  const int i = m_impl->GetSchema().FromPosition(position);
  if (i < 0) return info;
  const auto& f = m_impl->GetSchema().fields[i];
  info.name = f.name;
  info.type = f.type;
  // Text fields report their width, memo fields 0, and every other type its stored size.
  info.width = f.type == FieldType::Text ? f.width : (IsMemoType(f.type) ? 0 : f.size);
  return info;
}

std::string Table::FieldName(int position) const { return Field(position).name; }
FieldType Table::FieldTypeAt(int position) const { return Field(position).type; }
std::uint32_t Table::FieldWidth(int position) const { return Field(position).width; }

std::vector<FieldInfo> Table::Fields() const {
  std::vector<FieldInfo> fields;
  for (int i = 1; i <= FieldCount(); ++i) fields.push_back(Field(i));
  return fields;
}

// Find gives -1 for a missing name, so adding 1 yields the documented 0.
int Table::FieldPosition(std::string_view name) const {
  return m_impl->state ? m_impl->GetSchema().Find(name) + 1 : 0;
}

// ---- position --------------------------------------------------------------------------

std::int64_t Table::RecordCount() const {
  return m_impl->state ? static_cast<std::int64_t>(m_impl->state->Count()) : 0;
}

// The stored position can exceed Count()+1 after records are dropped (for example by
// DiscardChanges). With position 8 and count 5, the answer is 6.
std::int64_t Table::RecordNumber() const {
  if (!m_impl->state) return 0;
  return static_cast<std::int64_t>(std::min<std::uint64_t>(m_impl->position, m_impl->state->Count() + 1));
}

bool Table::GoFirst() {
  m_impl->position = 1;
  return !AtEnd();
}

// The position is clamped first, then advanced only while it is on a record. With count 3,
// position 3 becomes 4 and the call returns false; at 4 it stays at 4.
bool Table::GoNext() {
  if (!m_impl->state) return false;
  const std::uint64_t count = m_impl->state->Count();
  m_impl->position = std::min(m_impl->position, count + 1);
  if (m_impl->position <= count) ++m_impl->position;
  return !AtEnd();
}

// On an empty table the position becomes 1, which equals Count()+1, so AtEnd holds and the call
// returns false.
bool Table::GoLast() {
  const std::uint64_t count = m_impl->state ? m_impl->state->Count() : 0;
  m_impl->position = std::max<std::uint64_t>(count, 1);
  return !AtEnd();
}

bool Table::GoTo(std::int64_t number) {
  if (!m_impl->state || number < 1 || static_cast<std::uint64_t>(number) > m_impl->state->Count()) return false;
  m_impl->position = static_cast<std::uint64_t>(number);
  return true;
}

// A closed table is always at its end, which makes every reader and writer below that checks AtEnd
// also reject a closed table.
bool Table::AtEnd() const { return !m_impl->state || m_impl->position > m_impl->state->Count(); }

// Image returns null for a record that cannot be read. The deletion flag is a bit in the record's
// first byte.
bool Table::IsDeleted() const {
  if (AtEnd()) return false;
  const unsigned char* image = m_impl->state->Image(m_impl->position);
  return image && (image[0] & detail::RecordFlagDeleted) != 0;
}

// A record that does not read says why in LastError, as a value that does
// not read does: damage, or the disk's own reason.
bool Table::IsDamaged() const {
  // A null image at a valid position is the damage case; its reason is copied into LastError.
  if (AtEnd() || m_impl->state->Image(m_impl->position) != nullptr) return false;
  m_impl->FailFromState();
  return true;
}

std::uint64_t Table::FailedValueReads() const { return m_impl->state ? m_impl->state->MemoFailures() : 0; }

// The state keeps its first refused read; once set, every later call reports that same reason.
Status Table::ReadsWhole() const {
  if (!m_impl->state || m_impl->state->ReadFailure().empty()) return Status::Ok();
  m_impl->Fail(m_impl->state->ReadFailure());
  return Status::Failed(m_impl->state->ReadFailure());
}

// ---- reading -----------------------------------------------------------------------------

#define YJ_TABLE_READERS(Result, Name, Reader, Empty)                                  \
  Result Table::Name(int position) const {                                             \
    if (AtEnd()) return Empty;                                                         \
    const int i = m_impl->GetSchema().FromPosition(position);                          \
    if (i < 0) return Empty;                                                           \
    const unsigned char* image = m_impl->state->Image(m_impl->position);               \
    if (!image) {                                                                      \
      m_impl->FailFromState();                                                         \
      return Empty;                                                                    \
    }                                                                                  \
    const std::uint64_t failures = m_impl->state->MemoFailures();                      \
    Result result = detail::Reader(m_impl->GetSchema().fields[i], image, m_impl->state.get()); \
    if (m_impl->state->MemoFailures() != failures) m_impl->FailFromState();            \
    return result;                                                                     \
  }                                                                                    \
  Result Table::Name(std::string_view name) const {                                    \
    if (AtEnd()) return Empty;                                                         \
    return Name(m_impl->GetSchema().Find(name) + 1);                                   \
  }

// Each expansion resolves the field and fetches the image. It compares the memo failure counter
// before and after the read, so a memo value that reads empty because it failed still sets
// LastError. The name overload resolves the field through Find.
YJ_TABLE_READERS(Value, Get, ReadValue, Value())
YJ_TABLE_READERS(std::string, Text, ReadText, std::string())
YJ_TABLE_READERS(double, Number, ReadNumber, 0.0)
YJ_TABLE_READERS(std::int64_t, Int, ReadInt, std::int64_t{0})
YJ_TABLE_READERS(bool, Bool, ReadBool, false)
YJ_TABLE_READERS(double, Date, ReadDate, 0.0)
YJ_TABLE_READERS(std::string, Bytes, ReadBytes, std::string())

#undef YJ_TABLE_READERS

// ---- writing ------------------------------------------------------------------------------

bool Table::Write(int position, const Value& value) {
  // Checks run in a fixed order (open, writable, field exists, current record), so the error names
  // the first one that fails.
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  const int i = m_impl->GetSchema().FromPosition(position);
  if (i < 0) return m_impl->Fail("字段不存在：第" + std::to_string(position) + "个字段");
  if (AtEnd()) return m_impl->Fail("没有当前记录：" + fs::ShownPath(m_impl->path));
  // The writable image is the shared record itself, so other Tables on the file see the change at
  // once.
  unsigned char* image = m_impl->state->MutableImage(m_impl->position);
  if (!image) return m_impl->FailFromState();
  std::string error;
  if (!detail::WriteValue(m_impl->GetSchema().fields[i], image, value, m_impl->state->Sink(), &error))
    return m_impl->Fail(error + "：" + fs::ShownPath(m_impl->path));
  // May commit held changes once they grow large; a failure of that commit fails this write.
  return m_impl->state->CommitIfLarge() || m_impl->FailFromState();
}

bool Table::Write(std::string_view name, const Value& value) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  const int i = m_impl->GetSchema().Find(name);
  if (i < 0) return m_impl->Fail("字段不存在：" + std::string(name));
  return Write(i + 1, value);
}

bool Table::WriteRecord(std::initializer_list<Value> values) {
  return WriteRecord(std::span<const Value>(values.begin(), values.size()));
}

// The values are written into a copy of the current record and stored with StoreImage only after
// all of them convert. A value refused at field 3 therefore leaves fields 1 and 2 unchanged in the
// table.
bool Table::WriteRecord(std::span<const Value> values) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  if (AtEnd()) return m_impl->Fail("没有当前记录：" + fs::ShownPath(m_impl->path));
  const auto& schema = m_impl->GetSchema();
  const unsigned char* current = m_impl->state->Image(m_impl->position);
  if (!current) return m_impl->FailFromState();
  // The copy is exactly `recordBytes` long, the size of one record image in this schema.
  std::vector<unsigned char> image(current, current + schema.recordBytes);
  const std::size_t n = std::min(values.size(), schema.fields.size());
  std::string error;
  for (std::size_t i = 0; i < n; ++i) {
    if (!detail::WriteValue(schema.fields[i], image.data(), values[i], m_impl->state->Sink(), &error))
      return m_impl->Fail(error + "：" + fs::ShownPath(m_impl->path));
  }
  if (!m_impl->state->StoreImage(m_impl->position, image.data())) return m_impl->FailFromState();
  return m_impl->state->CommitIfLarge() || m_impl->FailFromState();
}

bool Table::AddRecord(std::initializer_list<Value> values) {
  return AddRecord(std::span<const Value>(values.begin(), values.size()));
}

// With 5 values and 3 fields, only the first 3 are written; with none, the record keeps its blank
// values.
bool Table::AddRecord(std::span<const Value> values) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  const auto& schema = m_impl->GetSchema();
  unsigned char* image = m_impl->state->AppendBlank();
  if (!image) return m_impl->FailFromState();
  const std::size_t n = std::min(values.size(), schema.fields.size());
  std::string error;
  for (std::size_t i = 0; i < n; ++i) {
    if (!detail::WriteValue(schema.fields[i], image, values[i], m_impl->state->Sink(), &error)) {
      // Removing the blank on a refusal keeps the count as it was before the call.
      m_impl->state->DropLastAppended();
      return m_impl->Fail(error + "：" + fs::ShownPath(m_impl->path));
    }
  }
  // The new record is the last one, so its number equals the new count and it becomes the current
  // record.
  m_impl->position = m_impl->state->Count();
  return m_impl->state->CommitIfLarge() || m_impl->FailFromState();
}

bool Table::AddBlankRecord() { return AddRecord(std::span<const Value>()); }

bool Table::MarkDeleted() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  if (AtEnd()) return m_impl->Fail("没有当前记录：" + fs::ShownPath(m_impl->path));
  unsigned char* image = m_impl->state->MutableImage(m_impl->position);
  if (!image) return m_impl->FailFromState();
  image[0] |= detail::RecordFlagDeleted;
  return m_impl->state->CommitIfLarge() || m_impl->FailFromState();
}

bool Table::Undelete() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  if (AtEnd()) return m_impl->Fail("没有当前记录：" + fs::ShownPath(m_impl->path));
  unsigned char* image = m_impl->state->MutableImage(m_impl->position);
  if (!image) return m_impl->FailFromState();
  // `~` promotes to int, so the mask is cast back to unsigned char before it is combined with the
  // flag byte.
  image[0] &= static_cast<unsigned char>(~detail::RecordFlagDeleted);
  return m_impl->state->CommitIfLarge() || m_impl->FailFromState();
}

// ---- computed replacements -------------------------------------------------------------------

bool RecordEdit::Set(int position, const Value& value) {
  // A missing schema is treated like a missing field: nothing is written.
  const int i = m_schema ? m_schema->FromPosition(position) : -1;
  if (i < 0 || !m_image) return false;
  std::string error;
  if (!detail::WriteValue(m_schema->fields[i], m_image, value, m_table ? m_table->Sink() : nullptr, &error)) {
    if (m_table) m_table->SetError(error);
    // Only the first refusal is kept; a fallback text is used when WriteValue gave none, so
    // Refusal() is never empty after a failure.
    if (m_refusal.empty()) m_refusal = error.empty() ? std::string("字段不能写入") : error;
    return false;
  }
  // Changed is set only by a successful write, never by a refused one.
  m_changed = true;
  return true;
}

bool RecordEdit::Set(std::string_view name, const Value& value) {
  const int i = m_schema ? m_schema->Find(name) : -1;
  return i >= 0 && Set(i + 1, value);
}

}  // namespace yj::store
