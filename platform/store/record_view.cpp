// Record views: field reads straight from a record image.
#include "platform/store/record_view.h"

#include "platform/store/store_codec.h"
#include "platform/store/store_state.h"

namespace yj::store {
namespace {

const detail::StoredField* FieldAt(const detail::Schema* schema, int position) {
  const int i = schema ? schema->FromPosition(position) : -1;
  return i < 0 ? nullptr : &schema->fields[i];
}

const detail::StoredField* FieldNamed(const detail::Schema* schema, std::string_view name) {
  const int i = schema ? schema->Find(name) : -1;
  return i < 0 ? nullptr : &schema->fields[i];
}

}  // namespace

bool RecordView::IsDeleted() const { return m_image && (m_image[0] & detail::RecordFlagDeleted) != 0; }

int RecordView::FieldCount() const { return m_schema ? static_cast<int>(m_schema->fields.size()) : 0; }

int RecordView::FieldPosition(std::string_view name) const {
  const int i = m_schema ? m_schema->Find(name) : -1;
  return i + 1;
}

// The image with the field's bytes in the clear.
inline const unsigned char* Readable(const unsigned char* image, const detail::LazyRecord* lazy,
                                     const detail::StoredField& f) {
  return lazy ? lazy->Need(f.offset, f.size) : image;
}

// A field whose memo value could not be read answers the empty value
// here: the table that read it is failed by that read (TableState::ReadMemo
// counts it and notes the disk's refusal), so the work the view serves
// fails and nothing it read is handed on (Table::ReadsWhole, the scans'
// watch of MemoFailures).
template <class Result>
Result ViewValue(std::optional<Result> read, Result empty) {
  return read ? std::move(*read) : std::move(empty);
}

#define YJ_VIEW_READERS(Result, Name, Reader, Empty)                                                           \
  Result RecordView::Name(int position) const {                                                                \
    const auto* f = FieldAt(m_schema, position);                                                               \
    return f && m_image ? ViewValue<Result>(detail::Reader(*f, Readable(m_image, m_lazy, *f), m_table), Empty) \
                        : Empty;                                                                               \
  }                                                                                                            \
  Result RecordView::Name(std::string_view name) const {                                                       \
    const auto* f = FieldNamed(m_schema, name);                                                                \
    return f && m_image ? ViewValue<Result>(detail::Reader(*f, Readable(m_image, m_lazy, *f), m_table), Empty) \
                        : Empty;                                                                               \
  }

YJ_VIEW_READERS(Value, Get, ReadValue, Value())
YJ_VIEW_READERS(std::string, Text, ReadText, std::string())
YJ_VIEW_READERS(double, Number, ReadNumber, 0.0)
YJ_VIEW_READERS(std::int64_t, Int, ReadInt, std::int64_t{0})
YJ_VIEW_READERS(bool, Bool, ReadBool, false)
YJ_VIEW_READERS(double, Date, ReadDate, 0.0)
YJ_VIEW_READERS(std::string, Bytes, ReadBytes, std::string())

#undef YJ_VIEW_READERS

}  // namespace yj::store
