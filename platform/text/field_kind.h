// The kind of every editable field, and the one rule that decides what a box
// or cell of that kind takes: typing, pasting, the mouse wheel and the save.
//
// Every edit box, drop-down edit part, grid column, card column and date
// editor states its kind once, where its window lays it out (or in the
// column's description). The controls ask this file, never a rule of their
// own:
// - `InsertIntoField` decides what a typed character or a pasted text puts
//   in, given the text around the caret;
// - `CommittedFieldText` is what the box shows once the edit ends (a key
//   text loses its outer blanks and full-width letters and digits, a code
//   its outer blanks and full-width signs: what the save stores);
// - `ReadField` reads the text as the save reads it, through the number
//   rules (number_rules.h) for the number kinds.
//
// The rules, by kind (docs/text-model.md, "Field kinds"):
// - number kinds (amount, whole number in a range, decimal, year, month, day) and
//   date and code: a paste must be one value of the kind (outer blanks
//   aside, full-width digits and letters taken as half-width); anything
//   else (`1000<TAB>400`, letters, two values) is refused whole with the
//   field's message, never joined or trimmed into another value. Typing
//   takes a character only while the text can still become a value.
// - text kinds (key text, text, memo): a pasted tab or line break becomes
//   one space (a memo keeps its line breaks), other control characters are
//   dropped. A field never holds more than its width in GBK bytes: typing
//   stops there (never half a double-byte character), and a paste that does
//   not fit whole is refused whole with the width ("摘要：最多 60 个字节"):
//   a cut text would be stored as if it were the one given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/result.h"

namespace yj::text {

enum class FieldKindId {
  Amount,       // money: sign, digits, at most two decimals, within MaxAmount
  WholeNumber,  // a whole number in [min, max]
  Decimal,      // a number in [min, max] with at most `decimals` decimals (a size, a margin)
  Year,         // 1900..9999
  Month,        // 1..12
  Day,          // 1..31, within its month where the window knows the month
  Date,         // 19850301, 1985-03-01, 1985/3/1, 1985.3.1
  Code,         // ASCII letters, digits and - _ . without blanks, within its width
  KeyText,      // a text that identifies something: compared as stored, trimmed, half-width
  Text,         // a one-line text within its width
  Memo,         // a text of several lines
};

struct FieldKind {
  FieldKindId id = FieldKindId::Text;
  std::string caption;      // the field's caption in messages (GBK), "摘要"
  std::int64_t min = 0;     // WholeNumber
  std::int64_t max = 0;     // WholeNumber
  int decimals = 0;         // Decimal
  int widthBytes = 0;       // Code, KeyText, Text, Memo: the most GBK bytes (0: no limit)
  friend bool operator==(const FieldKind&, const FieldKind&) = default;

  static FieldKind Amount(std::string_view caption);
  static FieldKind WholeNumber(std::string_view caption, std::int64_t min, std::int64_t max);
  static FieldKind Decimal(std::string_view caption, int decimals, std::int64_t min, std::int64_t max);
  static FieldKind Year(std::string_view caption);
  static FieldKind Month(std::string_view caption);
  static FieldKind Day(std::string_view caption);
  static FieldKind Date(std::string_view caption);
  static FieldKind Code(std::string_view caption, int widthBytes);
  static FieldKind KeyText(std::string_view caption, int widthBytes);
  static FieldKind Text(std::string_view caption, int widthBytes);
  static FieldKind Memo(std::string_view caption, int widthBytes = 0);

  // Amount, whole number, decimal, year, month, day.
  bool IsNumber() const;
  // A paste must be one value: the number kinds, date and code.
  bool TakesOneValue() const;
};

// The field's text as the save reads it. A struct and not a Result: a blank
// number field fails with `empty` set, which a cell lets go and a save
// refuses, where a mistyped one is refused everywhere.
struct [[nodiscard]] FieldReading : Status {
  bool empty = false;   // blanks only: not entered (a number kind refuses it)
  std::string stored;   // the text the field stores (text kinds, code, date as "1985-03-01")
  double value = 0;     // number kinds: the number; date: its serial
};
FieldReading ReadField(const FieldKind& kind, std::string_view text);

// What an insertion (a typed character, a paste, an input method's text)
// puts into a box of the kind, between `before` and `after` (the box's text
// left and right of the insertion, the selection taken out). Refused: the
// error is the field's message ("借方：只能是数字，最多两位小数",
// "摘要：最多 60 个字节"), nothing changes. Taken: `text` goes in, whole
// (a pasted text cleaned of its control characters, a key text of its outer
// blanks), never cut.
struct InsertedText {
  std::string text;
};
using FieldInsertion = Result<InsertedText>;
FieldInsertion InsertIntoField(const FieldKind& kind, std::string_view before, std::string_view inserted,
                               std::string_view after, bool pasted);

// Whether a text typed so far can still become a value of the kind: a
// beginning of a number, date or code; a text without control characters
// (a memo's line breaks aside) within the width.
bool MayBecomeField(const FieldKind& kind, std::string_view text);

// The text a box shows once its edit ends: a key text normalised
// (`NormalizeKeyText`, key_text.h), every other kind as it stands.
std::string CommittedFieldText(const FieldKind& kind, std::string_view text);

// A pasted text for a text box: a tab or a line break (CR, LF or CR LF)
// becomes one space, other control characters are dropped; with
// `keepLineBreaks` (a memo) line breaks stay as LF.
std::string CleanPastedText(std::string_view text, bool keepLineBreaks = false);
// Full-width ASCII letters, digits and signs (A3 A1..A3 FE) and the
// full-width space (A1 A1) as their half-width characters.
std::string HalfWidthAscii(std::string_view text);
// What one turn of the mouse wheel (`steps` notches, up positive) makes of
// a whole-number, decimal, year, month or day box's text: the value moved by
// `steps` and kept within the kind's range (a year 1900..9999, a month
// 1..12, a day 1..31, a whole number or decimal its [min, max]); a text
// without a number above 0 counts as 1 before the step. nullopt for the other
// kinds (an amount, a date, a text): the wheel leaves them alone.
std::optional<std::string> StepField(const FieldKind& kind, std::string_view text, int steps);
// "摘要：最多 60 个字节".
std::string FieldWidthMessage(const FieldKind& kind);
// The one check of the characters a text never holds, whatever box it came
// through: a control character (a memo's line breaks aside). A name, a key
// or an INI value never holds one. The message names which character
// ("名称：不能含有换行符", "不能含有制表符", "不能含有控制字符 0x01");
// empty when the text holds none.
std::string ControlCharacterRefusal(const FieldKind& kind, std::string_view text);
// "名称：字符 U+D55C 不是 GBK 字符，不能输入": a character a box was given
// that has no GBK form (text::Utf16ToGbkReporting), said instead of storing '?'.
std::string NoGbkFormMessage(const FieldKind& kind, char32_t character);

}  // namespace yj::text
