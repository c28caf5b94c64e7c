// Table: conditions and totals, computed replacements, deletion by
// condition, purge and clear, copies and sorts into new files, appends from
// another table, renaming a field, setting a password, index lookups.
//
// Condition routines pass over flagged and damaged records. Routines that
// rewrite this table (purge, rename, password) refuse a table with a damaged
// record rather than lose its bytes; copies into other files leave damaged
// records out (they cannot be read).
#include <algorithm>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "platform/fs/fs.h"
#include "platform/fs/native_path.h"
#include "platform/store/store_journal.h"
#include "platform/store/table.h"
#include "platform/store/table_impl.h"
#include "platform/text/number_text.h"

namespace yj::store {
namespace {

using detail::Schema;
using detail::StoredField;
using detail::TableState;

// SortTo holds at most this many bytes of records at a time.
constexpr std::size_t SortPassBytes = 32u << 20;

bool Deleted(const unsigned char* image) { return (image[0] & detail::RecordFlagDeleted) != 0; }
// The same for a record a scan may hand over in its lazy form, whose flag
// byte the scan's readers took ahead.
bool Deleted(const unsigned char* image, const detail::LazyRecord* lazy) {
  return lazy ? (lazy->Flags() & detail::RecordFlagDeleted) != 0 : Deleted(image);
}
// A numeric field of a matching record: the number the readers took ahead
// when there is one, else read from the image; nullopt when its memo value
// could not be read (the scan then stops, failed by the read).
std::optional<double> NumberOf(const StoredField& f, const unsigned char* image, const detail::LazyRecord* lazy,
                               const TableState* state) {
  const double* read = lazy ? lazy->Number() : nullptr;
  if (read) return *read;
  return detail::ReadNumber(f, image, state);
}

std::string RecordText(std::uint64_t number) {
  return "第" + text::IntToText(static_cast<std::int64_t>(number)) + "条记录";
}

// The refusal of a change by condition over a table holding damaged
// records, which no condition can test, in the words the books' readers use
// for the records they pass over: "<path> 有 N 行已损坏，<what>（请用数据修复）".
std::string DamagedRecordsRefusal(std::int64_t damaged, std::string_view what, const std::string& path) {
  return path + " 有 " + text::IntToText(damaged) + " 行已损坏，" + std::string(what) + "（请用数据修复）";
}

// The schema of a table rewritten whole: the same fields laid out as the
// current table format places them (a table of an older format is converted
// when it is rewritten). Records too long for the new layout keep the old.
Schema Renewed(const Schema& schema) {
  auto renewed = detail::BuildSchema(detail::SchemaSpecs(schema), nullptr);
  return renewed ? std::move(*renewed) : schema;
}

// Copies one record image into a writer with the same fields (laid out as
// `schema` or in a newer format), memo values moved into the writer's memo
// file.
bool CopyImageInto(detail::TableWriter& writer, const Schema& schema, const unsigned char* image,
                   const TableState* source, std::string* error) {
  const Schema& target = writer.GetSchema();
  unsigned char* out = writer.NewRecord();
  if (target.version == schema.version) {
    std::memcpy(out, image, schema.recordBytes);
  } else {
    out[0] = image[0];
    for (std::size_t i = 0; i < schema.fields.size(); ++i)
      std::memcpy(out + target.fields[i].offset, image + schema.fields[i].offset, schema.fields[i].size);
  }
  if (!schema.hasMemo) return true;
  for (std::size_t i = 0; i < schema.fields.size(); ++i) {
    const StoredField& f = schema.fields[i];
    if (!IsMemoType(f.type)) continue;
    if (!detail::CopyFieldRaw(f, image, source, target.fields[i], out, &writer, error)) return false;
  }
  return true;
}

// How one field of a target takes its value from a source record.
struct FieldMap {
  int source = -1;   // -1: no such field in the source
  bool raw = false;  // same type and width: bytes copied
};

std::vector<FieldMap> MapFields(const Schema& from, const Schema& to) {
  std::vector<FieldMap> map(to.fields.size());
  for (std::size_t j = 0; j < to.fields.size(); ++j) {
    const int i = from.Find(to.fields[j].name);
    if (i < 0) continue;
    const StoredField& s = from.fields[i];
    const StoredField& t = to.fields[j];
    map[j].source = i;
    map[j].raw = s.type == t.type && s.width == t.width;
  }
  return map;
}

bool FillMapped(const std::vector<FieldMap>& map, const Schema& from, const unsigned char* image,
                const TableState* source, const Schema& to, unsigned char* out, detail::MemoSink* sink,
                std::string* error, TextFit fit = TextFit::Exact) {
  for (std::size_t j = 0; j < map.size(); ++j) {
    const FieldMap& m = map[j];
    if (m.source < 0) continue;
    const StoredField& s = from.fields[m.source];
    const StoredField& t = to.fields[j];
    if (m.raw) {
      if (!detail::CopyFieldRaw(s, image, source, t, out, sink, error)) return false;
    } else {
      const std::optional<Value> value = detail::ReadValue(s, image, source);
      if (!value) {
        if (error) *error = detail::MemoReadFailureText(source, s);
        return false;
      }
      if (!detail::WriteValue(t, out, *value, sink, error, fit)) return false;
    }
  }
  return true;
}

// Settles a target path before new files replace it: not open here, any
// journal there settled, not held open by another program.
bool PrepareTarget(const std::filesystem::path& native, const std::string& shown, std::string* error) {
  const auto open = TableState::FindOpen(native);
  if (!open.NotThere()) {
    if (error) *error = open.Failed() ? open.Why() : "目标表文件已打开，不能覆盖：" + shown;
    return false;
  }
  std::string why;
  const fs::Look journal = detail::HasJournal(native);
  if (journal.Failed()) {
    if (error) *error = journal.Why();
    return false;
  }
  if (journal.There() && !detail::RecoverTable(native, nullptr, &why)) {
    if (error) *error = why + "：" + shown;
    return false;
  }
  const fs::Look table = detail::FileExistsNative(native);
  if (table.Failed()) {
    if (error) *error = table.Why();
    return false;
  }
  if (table.There()) {
    detail::StoreFile f;
    if (f.Open(native, detail::StoreFile::Mode::Read, &why) && !f.Lock(true)) {
      if (error) *error = "表文件正被其他程序使用：" + shown;
      return false;
    }
  }
  return true;
}

}  // namespace

// ---- conditions and totals --------------------------------------------------------

namespace {

// Watches the memo reads of a scan: a damaged memo value reads as empty, so
// a condition or replacement that read one would act on a value that is not
// the record's. The scan stops at that record with the store's error.
class MemoWatch {
 public:
  explicit MemoWatch(const TableState* state) : m_state(state), m_base(state->MemoFailures()) {}
  // True (the error set, naming the record) when a read since failed.
  bool Failed(std::uint64_t number) {
    if (m_state->MemoFailures() == m_base) return false;
    if (!m_failed) m_state->SetError(RecordText(number) + "：" + m_state->LastError());
    m_failed = true;
    return true;
  }
  bool HasFailed() const { return m_failed; }

 private:
  const TableState* m_state;
  std::uint64_t m_base;
  bool m_failed = false;
};

// Scan and ScanLive: every record, or only those neither flagged nor damaged
// (counted in `damaged` when given).
bool ScanRecords(const Table::Impl& impl, bool liveOnly, const std::function<bool(const RecordView&)>& visit,
                 std::int64_t* damaged = nullptr) {
  if (!impl.state) return impl.Fail("表未打开");
  TableState* state = impl.state.get();
  const Schema* schema = &state->GetSchema();
  MemoWatch watch(state);
  const bool ok = state->ScanLazy(
      1, state->Count(), {false, -1}, [&](std::uint64_t number, const unsigned char* image, detail::LazyRecord* lazy) {
        if (liveOnly && !image && damaged) ++*damaged;
        if (liveOnly && (!image || Deleted(image, lazy))) return true;
        const bool more = visit(RecordView(state, schema, image, static_cast<std::int64_t>(number), lazy));
        return !watch.Failed(number) && more;
      });
  return (ok && !watch.HasFailed()) || impl.FailFromState();
}

}  // namespace

bool Table::Scan(const std::function<bool(const RecordView&)>& visit) const {
  return ScanRecords(*m_impl, false, visit);
}

bool Table::ScanLive(const std::function<bool(const RecordView&)>& visit) const {
  return ScanRecords(*m_impl, true, visit);
}

LiveScanned Table::ScanLiveCounted(const std::function<bool(const RecordView&)>& visit) const {
  LiveScanned scanned;
  if (ScanRecords(*m_impl, true, visit, &scanned.damagedRecords)) {
    scanned.ok = true;
  } else {
    scanned.error = LastError();
  }
  return scanned;
}

namespace {

// Visits the records that pass the test (not flagged, not damaged). False
// when the table could not be read or a memo value read by the test or the
// visit is damaged (then the visit stops there). The visit reads the images
// it gets whole, or (`field`, 0-based, -1 for none) only that field: then
// an enciphered table need decipher no more than that field and what the
// test reads.
constexpr int WholeImage = -2;

template <typename Visit>
bool ForMatching(const Table::Impl& impl, const RecordTest& test, std::uint64_t from, Visit visit,
                 int field = WholeImage, std::int64_t* damaged = nullptr) {
  TableState* state = impl.state.get();
  const Schema* schema = &state->GetSchema();
  MemoWatch watch(state);
  // A visit that takes the record's lazy form reads the field as a number.
  constexpr bool byNumber = std::is_invocable_v<Visit, std::uint64_t, const unsigned char*, const detail::LazyRecord*>;
  const TableState::ScanNeeds needs{field == WholeImage, field == WholeImage ? -1 : field, byNumber,
                                    static_cast<bool>(test)};
  const bool ok = state->ScanLazy(
      from, state->Count(), needs, [&](std::uint64_t number, const unsigned char* image, detail::LazyRecord* lazy) {
        if (!image && damaged) ++*damaged;
        if (!image || Deleted(image, lazy)) return true;
        const bool match = !test || test(RecordView(state, schema, image, static_cast<std::int64_t>(number), lazy));
        if (watch.Failed(number)) return false;
        if (!match) return true;
        bool more;
        if constexpr (byNumber) {
          more = visit(number, image, lazy);
        } else {
          more = visit(number, image);
        }
        return !watch.Failed(number) && more;
      });
  return (ok && !watch.HasFailed()) || impl.FailFromState();
}

}  // namespace

namespace {

// The reason of a failed total: the error the failed routine left.
template <typename Answer>
Answer FailedAnswer(const std::string& reason) {
  Answer answer;
  answer.error = reason.empty() ? std::string("读取失败") : reason;
  return answer;
}

}  // namespace

Found Table::FindFirst(const RecordTest& test, std::int64_t from) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Found>(LastError());
  std::uint64_t number = 0;
  Found found;
  const bool ok = ForMatching(
      *m_impl, test, static_cast<std::uint64_t>(std::max<std::int64_t>(from, 1)),
      [&](std::uint64_t n, const unsigned char*) {
        number = n;
        return false;
      },
      -1, &found.damagedRecords);
  if (!ok) return FailedAnswer<Found>(LastError());
  found.ok = true;
  found.record = static_cast<std::int64_t>(number);
  return found;
}

Counted Table::Count(const RecordTest& test) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Counted>(LastError());
  std::int64_t count = 0;
  Counted counted;
  const bool ok = ForMatching(
      *m_impl, test, 1,
      [&](std::uint64_t, const unsigned char*) {
        ++count;
        return true;
      },
      -1, &counted.damagedRecords);
  if (!ok) return FailedAnswer<Counted>(LastError());
  counted.ok = true;
  counted.count = count;
  return counted;
}

Summed Table::Sum(int position, const RecordTest& test) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Summed>(LastError());
  const int i = m_impl->GetSchema().FromPosition(position);
  if (i < 0)
    return m_impl->Fail("字段不存在：第" + std::to_string(position) + "个字段"), FailedAnswer<Summed>(LastError());
  const StoredField& f = m_impl->GetSchema().fields[i];
  double sum = 0;
  Summed summed;
  const bool ok = ForMatching(
      *m_impl, test, 1,
      [&](std::uint64_t, const unsigned char* image, const detail::LazyRecord* lazy) {
        const std::optional<double> v = NumberOf(f, image, lazy, m_impl->state.get());
        if (!v) return false;
        sum += *v;
        return true;
      },
      i, &summed.damagedRecords);
  if (!ok) return FailedAnswer<Summed>(LastError());
  summed.ok = true;
  summed.sum = sum;
  return summed;
}

Summed Table::Sum(std::string_view name, const RecordTest& test) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Summed>(LastError());
  const int i = m_impl->GetSchema().Find(name);
  if (i < 0) return m_impl->Fail("字段不存在：" + std::string(name)), FailedAnswer<Summed>(LastError());
  return Sum(i + 1, test);
}

Largest Table::Max(int position, const RecordTest& test) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Largest>(LastError());
  const int i = m_impl->GetSchema().FromPosition(position);
  if (i < 0)
    return m_impl->Fail("字段不存在：第" + std::to_string(position) + "个字段"), FailedAnswer<Largest>(LastError());
  const StoredField& f = m_impl->GetSchema().fields[i];
  std::optional<double> best;
  Largest largest;
  const bool ok = ForMatching(
      *m_impl, test, 1,
      [&](std::uint64_t, const unsigned char* image, const detail::LazyRecord* lazy) {
        const std::optional<double> v = NumberOf(f, image, lazy, m_impl->state.get());
        if (!v) return false;
        if (!best || *v > *best) best = v;
        return true;
      },
      i, &largest.damagedRecords);
  if (!ok) return FailedAnswer<Largest>(LastError());
  largest.ok = true;
  largest.value = best;
  return largest;
}

Largest Table::Max(std::string_view name, const RecordTest& test) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Largest>(LastError());
  const int i = m_impl->GetSchema().Find(name);
  if (i < 0) return m_impl->Fail("字段不存在：" + std::string(name)), FailedAnswer<Largest>(LastError());
  return Max(i + 1, test);
}

// ---- changes by condition ---------------------------------------------------------

bool Table::ReplaceWhere(const RecordTest& test, const RecordUpdate& update) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  TableState* state = m_impl->state.get();
  // Refused before any memo value is gathered for it.
  if (state->RefusedThroughLink()) return m_impl->FailFromState();
  const Schema* schema = &state->GetSchema();
  // The new records are gathered first and stored only when every matching
  // record was read whole: a damaged memo value stops the replacement with
  // nothing changed. Gathered images are flushed in batches; a failure
  // after a batch was stored is a write failure of the table.
  const std::size_t rb = schema->recordBytes;
  std::vector<std::uint64_t> numbers;
  std::vector<unsigned char> images;
  std::vector<unsigned char> scratch(rb);
  const std::size_t memoHeld = state->MemoHeldBytes();
  std::int64_t damaged = 0;
  std::string refusal;  // a value a field refused: nothing is stored
  const bool ok = ForMatching(
      *m_impl, test, 1,
      [&](std::uint64_t number, const unsigned char* image) {
        std::memcpy(scratch.data(), image, rb);
        RecordEdit edit(state, schema, scratch.data());
        update(RecordView(state, schema, image, static_cast<std::int64_t>(number)), edit);
        if (!edit.Refusal().empty()) {
          refusal = edit.Refusal();
          return false;
        }
        if (edit.Changed()) {
          numbers.push_back(number);
          images.insert(images.end(), scratch.begin(), scratch.end());
        }
        return true;
      },
      WholeImage, &damaged);
  if (!refusal.empty()) {
    state->DropMemoHeldAfter(memoHeld);
    return m_impl->Fail(refusal);
  }
  if (!ok || damaged > 0) {
    state->DropMemoHeldAfter(memoHeld);  // values written for records never stored
    if (ok) return m_impl->Fail(DamagedRecordsRefusal(damaged, "不能按条件修改", m_impl->path));
    return m_impl->FailFromState();
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!state->StoreImage(numbers[i], images.data() + i * rb)) return m_impl->FailFromState();
  }
  return state->CommitIfLarge() || m_impl->FailFromState();
}

bool Table::ReplaceWhere(const RecordTest& test, std::string_view name, const Value& value) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  const int i = m_impl->GetSchema().Find(name);
  if (i < 0) return m_impl->Fail("字段不存在：" + std::string(name));
  return ReplaceWhere(test, [&](const RecordView&, RecordEdit& edit) { edit.Set(i + 1, value); });
}

namespace {

bool SetDeletedFlag(Table::Impl& impl, const RecordTest& test, bool deleted) {
  if (!impl.state) return impl.Fail("表未打开");
  if (impl.readOnly) return impl.Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(impl.path));
  TableState* state = impl.state.get();
  const Schema* schema = &state->GetSchema();
  // The records to flag are found first and flagged only when the test read
  // every one whole (a damaged memo value stops it with nothing changed)
  // and no record was damaged: the test cannot tell whether a damaged record
  // is one of those to flag, and flagging the others alone would leave it
  // standing for them.
  std::vector<std::uint64_t> numbers;
  std::int64_t damaged = 0;
  MemoWatch watch(state);
  const bool ok = state->ScanLazy(
      1, state->Count(), {false, -1}, [&](std::uint64_t number, const unsigned char* image, detail::LazyRecord* lazy) {
        if (!image) ++damaged;
        if (!image || Deleted(image, lazy) == deleted) return true;
        const bool match = !test || test(RecordView(state, schema, image, static_cast<std::int64_t>(number), lazy));
        if (watch.Failed(number)) return false;
        if (match) numbers.push_back(number);
        return true;
      });
  if (!ok || watch.HasFailed()) return impl.FailFromState();
  if (damaged > 0)
    return impl.Fail(DamagedRecordsRefusal(damaged, deleted ? "不能按条件删除" : "不能按条件恢复", impl.path));
  std::vector<unsigned char> scratch(schema->recordBytes);
  for (const std::uint64_t number : numbers) {
    const unsigned char* image = state->Image(number);
    if (!image) return impl.FailFromState();
    std::memcpy(scratch.data(), image, scratch.size());
    if (deleted) {
      scratch[0] |= detail::RecordFlagDeleted;
    } else {
      scratch[0] &= static_cast<unsigned char>(~detail::RecordFlagDeleted);
    }
    if (!state->StoreImage(number, scratch.data())) return impl.FailFromState();
  }
  return state->CommitIfLarge() || impl.FailFromState();
}

}  // namespace

bool Table::DeleteWhere(const RecordTest& test) { return SetDeletedFlag(*m_impl, test, true); }
bool Table::UndeleteWhere(const RecordTest& test) { return SetDeletedFlag(*m_impl, test, false); }

// ---- rewrites of this table -----------------------------------------------------------

namespace {

// Rewrites the table with the records `keep` accepts, refusing damaged ones.
bool RewriteKeeping(Table::Impl& impl, const Schema& schema, const detail::CipherParams& cipher,
                    const std::function<bool(const unsigned char*)>& keep) {
  if (!impl.state) return impl.Fail("表未打开");
  if (impl.readOnly) return impl.Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(impl.path));
  TableState* state = impl.state.get();
  const Schema& from = state->GetSchema();
  const bool ok = state->Rewrite(Renewed(schema), cipher, [&](detail::TableWriter& writer) {
    std::string error;
    const bool read = state->Scan(1, state->Count(), [&](std::uint64_t number, const unsigned char* image) {
      if (!image) {
        error = RecordText(number) + "已损坏，不能改写表文件：" + fs::ShownPath(impl.path);
        return false;
      }
      if (!keep(image)) return true;
      return CopyImageInto(writer, from, image, state, &error);
    });
    if (!read || !error.empty()) {
      state->SetError(error.empty() ? state->LastError() : error);
      return false;
    }
    return true;
  });
  return ok || impl.FailFromState();
}

}  // namespace

bool Table::Purge() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  const bool ok = RewriteKeeping(*m_impl, m_impl->GetSchema(), m_impl->state->Cipher(),
                                 [](const unsigned char* image) { return !Deleted(image); });
  m_impl->position = 1;
  return ok;
}

bool Table::CompactMemoFile() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  TableState* state = m_impl->state.get();
  const std::uint64_t all = state->MemoValueBytes();
  if (all == 0) return true;
  std::vector<const detail::StoredField*> memoFields;
  for (const detail::StoredField& f : state->GetSchema().fields) {
    if (f.type == FieldType::Memo || f.type == FieldType::ByteSet) memoFields.push_back(&f);
  }
  std::uint64_t live = 0;
  const bool read = state->Scan(1, state->Count(), [&](std::uint64_t, const unsigned char* image) {
    if (!image) return true;  // a damaged record makes the rewrite refuse, below
    for (const detail::StoredField* f : memoFields) {
      const std::uint32_t length = detail::MemoLengthOf(*f, image);
      if (length > 0) live += detail::MemoValueHeaderBytes + length;
    }
    return true;
  });
  if (!read) return m_impl->FailFromState();
  if (all - std::min(all, live) <= live) return true;
  const std::uint64_t position = m_impl->position;
  const bool ok =
      RewriteKeeping(*m_impl, m_impl->GetSchema(), state->Cipher(), [](const unsigned char*) { return true; });
  m_impl->position = position;
  return ok;
}

bool Table::Clear() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
  TableState* state = m_impl->state.get();
  const bool ok =
      state->Rewrite(Renewed(state->GetSchema()), state->Cipher(), [](detail::TableWriter&) { return true; });
  m_impl->position = 1;
  return ok || m_impl->FailFromState();
}

bool Table::RenameField(std::string_view oldName, std::string_view newName) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  const Schema& schema = m_impl->GetSchema();
  const int i = schema.Find(oldName);
  if (i < 0) return m_impl->Fail("字段不存在：" + std::string(oldName));
  auto fieldList = detail::SchemaSpecs(schema);
  fieldList[i].name = std::string(newName);
  std::string error;
  auto renamed = detail::BuildSchema(fieldList, &error);
  if (!renamed) return m_impl->Fail(error);
  const auto indexes = m_impl->state->IndexNamesOnField(i);
  if (!RewriteKeeping(*m_impl, *renamed, m_impl->state->Cipher(), [](const unsigned char*) { return true; }))
    return false;
  for (const auto& index : indexes) {
    if (!m_impl->state->CreateIndex(index, newName)) return m_impl->FailFromState();
  }
  return true;
}

bool Table::SetPassword(std::string_view password) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  const auto cipher = detail::CipherForPassword(password);
  if (!cipher) return m_impl->Fail("无法计算表文件的密钥：" + fs::ShownPath(m_impl->path));
  return RewriteKeeping(*m_impl, m_impl->GetSchema(), *cipher, [](const unsigned char*) { return true; });
}

// ---- new files from this table -----------------------------------------------------------

namespace {

// The answer of a copy whose work `copy` did (false with the reason left in
// the table's error), with the damaged records it passed over.
template <typename Work>
Copied CopiedAnswer(const Table& table, Copied& copied, Work copy) {
  if (copy()) {
    copied.ok = true;
  } else {
    copied.error = table.LastError().empty() ? std::string("复制失败") : table.LastError();
    copied.damagedRecords = 0;
  }
  return copied;
}

}  // namespace

Copied Table::CopyTo(std::string_view targetPath, const std::vector<std::string>& fieldNames,
                     const RecordTest& test) const {
  Copied copied;
  return CopiedAnswer(*this, copied, [&]() -> bool {
    if (!m_impl->state) return m_impl->Fail("表未打开");
    TableState* state = m_impl->state.get();
    const Schema& from = state->GetSchema();
    std::vector<FieldSpec> fieldList;
    if (fieldNames.empty()) {
      fieldList = detail::SchemaSpecs(from);
    } else {
      for (const auto& name : fieldNames) {
        const int i = from.Find(name);
        if (i < 0) return m_impl->Fail("字段不存在：" + name);
        fieldList.push_back({from.fields[i].name, from.fields[i].type, from.fields[i].width});
      }
    }
    std::string error;
    auto schema = detail::BuildSchema(fieldList, &error);
    if (!schema) return m_impl->Fail(error);
    const std::string shown = fs::ShownPath(targetPath);
    const auto native = fs::NativePath(targetPath);
    if (!PrepareTarget(native, shown, &error)) return m_impl->Fail(error);
    detail::TableWriter writer;
    if (!writer.Begin(native, *schema, state->Cipher(), &error)) return m_impl->Fail(error + "：" + shown);
    const auto map = MapFields(from, *schema);
    bool failed = false;
    const bool ok = ForMatching(
        *m_impl, test, 1,
        [&](std::uint64_t, const unsigned char* image) {
          unsigned char* out = writer.NewRecord();
          if (!FillMapped(map, from, image, state, *schema, out, &writer, &error)) failed = true;
          return !failed;
        },
        WholeImage, &copied.damagedRecords);
    if (!ok) {
      writer.Abandon();
      return false;
    }
    if (failed) {
      writer.Abandon();
      return m_impl->Fail(error + "：" + shown);
    }
    if (!writer.Finish(&error) || !writer.Install(&error)) return m_impl->Fail(error + "：" + shown);
    return true;
  });
}

Copied Table::SortTo(std::string_view targetPath, std::string_view fieldName, SortOrder order,
                     const RecordTest& test) const {
  Copied copied;
  return CopiedAnswer(*this, copied, [&]() -> bool {
    if (!m_impl->state) return m_impl->Fail("表未打开");
    TableState* state = m_impl->state.get();
    const Schema& schema = state->GetSchema();
    const int k = schema.Find(fieldName);
    if (k < 0) return m_impl->Fail("字段不存在：" + std::string(fieldName));
    const StoredField& key = schema.fields[k];
    const std::uint32_t rb = schema.recordBytes;
    // The keys and numbers of the matching records are held, not the records:
    // fixed-length keys in one flat buffer, memo keys in strings.
    const std::size_t keyBytes = detail::FixedKeyBytes(key);
    std::vector<unsigned char> flatKeys;
    std::vector<std::string> keys;
    std::vector<std::uint64_t> numbers;  // ascending
    if (keyBytes > 0) flatKeys.reserve(static_cast<std::size_t>(state->Count()) * keyBytes);
    if (!ForMatching(
            *m_impl, test, 1,
            [&](std::uint64_t number, const unsigned char* image) {
              std::optional<std::string> k = detail::FieldKey(key, image, state);
              if (!k) return false;  // its memo value unread: the sort fails by the read
              if (keyBytes > 0) {
                flatKeys.insert(flatKeys.end(), k->begin(), k->end());
              } else {
                keys.push_back(std::move(*k));
              }
              numbers.push_back(number);
              return true;
            },
            k, &copied.damagedRecords))
      return false;
    const std::size_t count = numbers.size();
    auto less = [&](std::size_t a, std::size_t b) {
      if (keyBytes > 0)
        return std::memcmp(flatKeys.data() + a * keyBytes, flatKeys.data() + b * keyBytes, keyBytes) < 0;
      return keys[a] < keys[b];
    };
    std::vector<std::size_t> placeOf(count);  // where each matching record goes in the new file
    {
      std::vector<std::size_t> orderOf(count);
      std::iota(orderOf.begin(), orderOf.end(), std::size_t{0});
      if (order == SortOrder::Ascending) {
        std::stable_sort(orderOf.begin(), orderOf.end(), less);
      } else {
        std::stable_sort(orderOf.begin(), orderOf.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
      }
      for (std::size_t place = 0; place < count; ++place) placeOf[orderOf[place]] = place;
    }
    std::vector<unsigned char>().swap(flatKeys);
    std::vector<std::string>().swap(keys);

    const std::string shown = fs::ShownPath(targetPath);
    const auto native = fs::NativePath(targetPath);
    std::string error;
    if (!PrepareTarget(native, shown, &error)) return m_impl->Fail(error);
    detail::TableWriter writer;
    if (!writer.Begin(native, Renewed(schema), state->Cipher(), &error)) return m_impl->Fail(error + "：" + shown);
    // The new file is written in stretches of the sorted order: the records of
    // a stretch are gathered in one pass over this table, in the order of
    // their numbers, into their places in a buffer, then written in order.
    const std::size_t perPass = std::max<std::size_t>(1, SortPassBytes / rb);
    std::vector<unsigned char> images(std::min(count, perPass) * rb);
    std::vector<std::uint64_t> passNumbers;
    std::vector<std::size_t> passPlaces;
    for (std::size_t low = 0; low < count; low += perPass) {
      const std::size_t high = std::min(count, low + perPass);
      passNumbers.clear();
      passPlaces.clear();
      for (std::size_t i = 0; i < count; ++i) {
        if (placeOf[i] < low || placeOf[i] >= high) continue;
        passNumbers.push_back(numbers[i]);
        passPlaces.push_back(placeOf[i] - low);
      }
      bool damaged = false;
      if (!state->Gather(passNumbers, [&](std::size_t x, const unsigned char* image) {
            if (!image) {
              error = RecordText(passNumbers[x]) + "已损坏";
              damaged = true;
              return false;
            }
            std::memcpy(images.data() + passPlaces[x] * rb, image, rb);
            return true;
          })) {
        writer.Abandon();
        return m_impl->FailFromState();
      }
      if (damaged) {
        writer.Abandon();
        return m_impl->Fail(error + "：" + fs::ShownPath(m_impl->path));
      }
      for (std::size_t place = 0; place < high - low; ++place) {
        if (!CopyImageInto(writer, schema, images.data() + place * rb, state, &error)) {
          writer.Abandon();
          return m_impl->Fail(error + "：" + shown);
        }
      }
    }
    if (!writer.Finish(&error) || !writer.Install(&error)) return m_impl->Fail(error + "：" + shown);
    return true;
  });
}

Copied Table::AppendFrom(const Table& source, const RecordTest& test, TextFit fit) {
  Copied copied;
  return CopiedAnswer(*this, copied, [&]() -> bool {
    if (!m_impl->state) return m_impl->Fail("表未打开");
    if (m_impl->readOnly) return m_impl->Fail("表文件以只读方式打开，不能写入：" + fs::ShownPath(m_impl->path));
    if (!source.m_impl->state) return m_impl->Fail("来源表未打开");
    TableState* from = source.m_impl->state.get();
    TableState* to = m_impl->state.get();
    if (to->RefusedThroughLink()) return m_impl->FailFromState();
    const Schema& fromSchema = from->GetSchema();
    const Schema& toSchema = to->GetSchema();
    const auto map = MapFields(fromSchema, toSchema);
    const bool same = from == to;
    std::vector<unsigned char> copy(fromSchema.recordBytes);
    std::string error;
    bool failed = false;
    const std::uint64_t held = to->Count();
    const std::size_t memoHeld = to->MemoHeldBytes();
    const bool ok = ForMatching(
        *source.m_impl, test, 1,
        [&](std::uint64_t, const unsigned char* image) {
          std::memcpy(copy.data(), image, copy.size());  // `image` may move when records are added
          unsigned char* out = to->AppendBlank();
          if (!out) {
            error = to->LastError();
            failed = true;
            return false;
          }
          if (!FillMapped(map, fromSchema, copy.data(), from, toSchema, out, to->Sink(), &error, fit)) {
            to->DropLastAppended();
            failed = true;
            return false;
          }
          if (!same && !to->CommitIfLarge()) {
            error = to->LastError();
            failed = true;
            return false;
          }
          return true;
        },
        WholeImage, &copied.damagedRecords);
    if (!ok || failed) {
      // Records added by this call and still held go again (a damaged value
      // met half way must not leave half the records added).
      while (to->Count() > held && to->DropLastAppended()) {
      }
      if (to->Count() == held) to->DropMemoHeldAfter(memoHeld);
      if (!ok) return m_impl->Fail(source.m_impl->state ? source.m_impl->state->LastError() : source.m_impl->error);
      return m_impl->Fail(error);
    }
    return to->CommitIfLarge() || m_impl->FailFromState();
  });
}

// ---- indexes -------------------------------------------------------------------------------

bool Table::CreateIndex(std::string_view indexPath, std::string_view fieldName) {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  return m_impl->state->CreateIndex(std::string(indexPath), fieldName) || m_impl->FailFromState();
}

bool Table::RebuildIndexes() {
  if (!m_impl->state) return m_impl->Fail("表未打开");
  return m_impl->state->RebuildIndexes() || m_impl->FailFromState();
}

std::string Table::IndexedField(std::string_view indexName) const {
  return m_impl->state ? m_impl->state->IndexedFieldName(indexName) : std::string();
}

Found Table::FindByIndex(std::string_view indexName, const Value& key) const {
  if (!m_impl->state) return m_impl->Fail("表未打开"), FailedAnswer<Found>(LastError());
  TableState* state = m_impl->state.get();
  int field = -1;
  bool committed = true;
  const auto candidates = state->IndexLookup(indexName, key, &field, &committed);
  // The changes held before the lookup could not be written: they are gone,
  // and the routine must not go on as if they were stored.
  if (!committed) return m_impl->FailFromState(), FailedAnswer<Found>(LastError());
  if (field < 0) return m_impl->Fail("索引文件未随表打开：" + std::string(indexName)), FailedAnswer<Found>(LastError());
  const StoredField& f = state->GetSchema().fields[field];
  const std::string wanted = detail::KeyForValue(f, key);
  Found found;
  if (candidates) {
    bool mismatch = false;
    for (std::uint64_t number : *candidates) {
      const unsigned char* image = state->Image(number);
      if (!image || detail::FieldKey(f, image, state) != std::optional<std::string>(wanted)) {
        mismatch = true;
        continue;
      }
      if (!Deleted(image)) {
        found.ok = true;
        found.record = static_cast<std::int64_t>(number);
        return found;
      }
    }
    if (!mismatch) {
      found.ok = true;
      return found;
    }
    state->RebuildIndexes();  // the index disagreed with the table: make it anew
  }
  std::uint64_t number = 0;
  const bool ok = ForMatching(
      *m_impl, {}, 1,
      [&](std::uint64_t n, const unsigned char* image) {
        const std::optional<std::string> k = detail::FieldKey(f, image, state);
        if (!k) return false;  // its memo value unread: the seek fails by the read
        if (*k != wanted) return true;
        number = n;
        return false;
      },
      field);
  if (!ok) return FailedAnswer<Found>(LastError());
  found.ok = true;
  found.record = static_cast<std::int64_t>(number);
  return found;
}

}  // namespace yj::store
