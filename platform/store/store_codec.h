// Inside the store: reading and writing one field inside a plaintext record
// image, with the conversions of value.h, and the byte keys that order values
// for sorting and indexes.
//
// A text field holds its GBK bytes followed by zero bytes up to its width.
// The writer stores a text exactly as given or refuses it, naming the field:
// a text longer than its field, or holding a control character (a zero byte,
// a tab, a line break; a memo holds its line breaks), never reaches a record
// changed. Only a caller that asks for it (`TextFit::CutAtWidth`, a copy
// into a narrower field the user agreed to) has a text cut, at the last
// whole character that fits. A memo or byte-set field holds (offset, length) of its value in
// the memo file; length 0 is the empty value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/store_format.h"
#include "platform/store/value.h"

namespace yj::store::detail {

// Where memo values are read from and appended to.
class MemoSource {
 public:
  virtual ~MemoSource() = default;
  // nullopt when the value cannot be read intact.
  virtual std::optional<std::string> ReadMemo(std::uint64_t offset, std::uint32_t length) const = 0;
  // Why the last ReadMemo failed: a read the disk refused is said as such,
  // never as a damaged value; "" when the source cannot say.
  virtual std::string LastReadError() const { return {}; }
};

class MemoSink {
 public:
  virtual ~MemoSink() = default;
  // The offset of the appended value; nullopt on failure.
  virtual std::optional<std::uint64_t> AppendMemo(std::string_view bytes) = 0;
  // Why the last AppendMemo failed (the disk's reason when it wrote values
  // ahead); "" when it does not say.
  virtual std::string LastAppendError() const { return {}; }
};

std::uint64_t MemoOffsetOf(const StoredField& f, const unsigned char* image);
std::uint32_t MemoLengthOf(const StoredField& f, const unsigned char* image);

// A field's value read from a record image, converted. nullopt when the
// field's memo value could not be read (the disk refused it, it is damaged,
// or no memo source was given for a value that is not empty): a failed read
// is no empty text nor 0, and every caller says what it does on it (the
// source notes why: MemoSource::LastReadError).
std::optional<Value> ReadValue(const StoredField& f, const unsigned char* image, const MemoSource* memo);
std::optional<std::string> ReadText(const StoredField& f, const unsigned char* image, const MemoSource* memo);
std::optional<double> ReadNumber(const StoredField& f, const unsigned char* image, const MemoSource* memo);
std::optional<std::int64_t> ReadInt(const StoredField& f, const unsigned char* image, const MemoSource* memo);
std::optional<bool> ReadBool(const StoredField& f, const unsigned char* image, const MemoSource* memo);
// 0: no date.
std::optional<double> ReadDate(const StoredField& f, const unsigned char* image, const MemoSource* memo);
std::optional<std::string> ReadBytes(const StoredField& f, const unsigned char* image, const MemoSource* memo);

// Why field `f` refuses the text `text` (longer than a text field, a control
// character the field does not hold: text_value_rule in field.h); "" when it
// takes it. Memo and text fields only.
std::string TextValueRefusal(const StoredField& f, std::string_view text, TextFit fit = TextFit::Exact);

// Converts and writes; false (the field unchanged, `error` naming the field)
// when a text is refused or a memo value cannot be stored.
bool WriteValue(const StoredField& f, unsigned char* image, const Value& value, MemoSink* memo, std::string* error,
                TextFit fit = TextFit::Exact);

// Copies a field between records of the same type and width (memo values are
// copied into `sink`); false when the memo value cannot be read or written.
bool CopyFieldRaw(const StoredField& from, const unsigned char* fromImage, const MemoSource* source,
                  const StoredField& to, unsigned char* toImage, MemoSink* sink, std::string* error);

// A byte key that orders values of the field as the store sorts them:
// texts by their bytes as unsigned values, numbers, dates and bools by value
// (no date first). Fixed length for every type but memo and byte set.
// Why field `f`'s memo value could not be read from `source`, the field
// named ("…：摘要"); a damaged value when the source does not say.
std::string MemoReadFailureText(const MemoSource* source, const StoredField& f);

// nullopt as the readers above.
std::optional<std::string> FieldKey(const StoredField& f, const unsigned char* image, const MemoSource* memo);
// The number and the key of a field that holds no memo value (asserted):
// read from the image alone, they cannot fail.
double FixedNumber(const StoredField& f, const unsigned char* image);
std::string FixedKey(const StoredField& f, const unsigned char* image);
std::size_t FixedKeyBytes(const StoredField& f);  // 0 for memo and byte set
// The key `value` would have once written into the field.
std::string KeyForValue(const StoredField& f, const Value& value);

}  // namespace yj::store::detail
