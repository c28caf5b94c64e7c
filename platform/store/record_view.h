// A read-only view of one record, handed to conditions, computed replacements
// and scans. It points into the table's buffers: it is valid only during the
// call that receives it, costs nothing to make, and decodes a field only when
// that field is read.
//
// Fields are given by 1-based position or by name (ASCII letters without
// regard to case). A position or name the table lacks reads as the empty
// value. Reads convert as Value does (value.h). A record whose bytes fail
// their checksum is never handed to a condition; scans show it with
// IsDamaged() true and every field empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/value.h"

namespace yj::store {

namespace detail {
class TableState;
struct Schema;
struct LazyRecord;
}  // namespace detail

class RecordView {
 public:
  RecordView(const detail::TableState* table, const detail::Schema* schema, const unsigned char* image,
             std::int64_t number)
      : m_table(table), m_schema(schema), m_image(image), m_number(number) {}
  // A record of an enciphered table that a scan deciphered only in part:
  // fields are deciphered through `lazy` when read.
  RecordView(const detail::TableState* table, const detail::Schema* schema, const unsigned char* image,
             std::int64_t number, const detail::LazyRecord* lazy)
      : m_table(table), m_schema(schema), m_image(image), m_number(number), m_lazy(lazy) {}

  std::int64_t RecordNumber() const { return m_number; }
  bool IsDeleted() const;
  bool IsDamaged() const { return m_image == nullptr; }

  int FieldCount() const;
  // 1-based position of a field, 0 when the table has no such field.
  int FieldPosition(std::string_view name) const;

  Value Get(int position) const;
  Value Get(std::string_view name) const;
  std::string Text(int position) const;
  std::string Text(std::string_view name) const;
  double Number(int position) const;
  double Number(std::string_view name) const;
  std::int64_t Int(int position) const;
  std::int64_t Int(std::string_view name) const;
  bool Bool(int position) const;
  bool Bool(std::string_view name) const;
  // The date serial; 0 for "no date".
  double Date(int position) const;
  double Date(std::string_view name) const;
  std::string Bytes(int position) const;
  std::string Bytes(std::string_view name) const;

 private:
  const detail::TableState* m_table;
  const detail::Schema* m_schema;
  const unsigned char* m_image;
  std::int64_t m_number;
  const detail::LazyRecord* m_lazy = nullptr;
};

}  // namespace yj::store
