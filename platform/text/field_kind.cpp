// The field kinds and their one rule. See field_kind.h.
#include "platform/text/field_kind.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/control_characters.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"

namespace yj::text {

namespace {

FieldKind Make(FieldKindId id, std::string_view caption, int widthBytes = 0) {
  FieldKind kind;
  kind.id = id;
  // A label's caption ends in "：", which the message puts itself.
  if (caption.size() >= 2 && caption.substr(caption.size() - 2) == "：" &&
      CharBoundaryAtOrBefore(caption, caption.size() - 2) == caption.size() - 2) {
    caption.remove_suffix(2);
  }
  kind.caption = std::string(caption);
  kind.widthBytes = widthBytes < 0 ? 0 : widthBytes;
  return kind;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Blanks around a pasted value: space, tab, CR, LF.
bool IsOuterBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimOuterBlanks(std::string_view s) {
  while (!s.empty() && IsOuterBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsOuterBlank(s.back())) s.remove_suffix(1);
  return s;
}

// True for an empty text too.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

std::string WithCaption(const FieldKind& kind, std::string_view message) {
  if (kind.caption.empty()) return std::string(message);
  return kind.caption + "：" + std::string(message);
}

// A decimal number: optional minus, digits, at most `decimals` decimals,
// within [min, max].
NumberReading ReadDecimal(const FieldKind& kind, std::string_view text) {
  NumberReading r;
  const std::string_view t = TrimOuterBlanks(text);
  if (t.empty()) {
    r.empty = true;
    r.error = "不能为空";
    return r;
  }
  std::string rule = "必须是 " + IntToText(kind.min) + " 到 " + IntToText(kind.max) + " 之间的数";
  if (kind.decimals > 0) rule += "，最多 " + IntToText(kind.decimals) + " 位小数";
  std::string_view d = t;
  if (d.front() == '-') d.remove_prefix(1);
  const std::size_t point = d.find('.');
  const std::string_view whole = d.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : d.substr(point + 1);
  const bool hasPoint = point != std::string_view::npos;
  if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction) ||
      (hasPoint && kind.decimals == 0) || fraction.size() > static_cast<std::size_t>(kind.decimals) ||
      whole.size() > 15) {
    r.error = rule;
    return r;
  }
  const double value = TextToNumber(t);
  if (value < static_cast<double>(kind.min) || value > static_cast<double>(kind.max)) {
    r.error = rule;
    return r;
  }
  r.ok = true;
  r.value = value;
  return r;
}

// The number reading of a number kind.
NumberReading ReadNumberKind(const FieldKind& kind, std::string_view text) {
  switch (kind.id) {
    case FieldKindId::Amount:
      return ReadAmount(text);
    case FieldKindId::WholeNumber:
      return ReadWholeNumber(text, kind.min, kind.max);
    case FieldKindId::Decimal:
      return ReadDecimal(kind, text);
    case FieldKindId::Year:
      return ReadYear(text);
    case FieldKindId::Month:
      return ReadMonth(text);
    default:
      return ReadWholeNumber(text, 1, 31);  // a day, before its month is known
  }
}

// Reads a date box: eight digits yyyymmdd, or a date text ParseDate reads
// (without a time), from the year 1900 on.
std::optional<double> ReadDateText(std::string_view text) {
  if (text.size() == 8 && AllDigits(text)) {
    const int year = static_cast<int>(TextToNumber(text.substr(0, 4)));
    const int month = static_cast<int>(TextToNumber(text.substr(4, 2)));
    const int day = static_cast<int>(TextToNumber(text.substr(6, 2)));
    if (year < 1900 || !IsValidDate(year, month, day)) return std::nullopt;
    return DateSerial({year, month, day});
  }
  if (text.find(' ') != std::string_view::npos) return std::nullopt;
  const std::optional<double> serial = ParseDate(text);
  if (!serial || DateFromSerial(*serial).year < 1900) return std::nullopt;
  return serial;
}

// The digits of a whole number's magnitude (0 has one).
std::size_t DigitCount(std::int64_t value) {
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::size_t digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

bool IsCodeCharacter(char c) { return IsDigit(c) || IsAsciiLetter(c) || c == '-' || c == '_' || c == '.'; }

// Whether a text typed so far can still become a number: optional minus
// (where the range has negatives, or an amount's sign), digits, a point
// with at most `decimals` decimals.
bool MayBecomeDecimal(std::string_view s, bool signAllowed, int decimals, std::size_t maxDigits) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+') && signAllowed) s.remove_prefix(1);
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return false;
  if (point != std::string_view::npos && (decimals == 0 || fraction.size() > static_cast<std::size_t>(decimals)))
    return false;
  std::size_t lead = 0;
  while (lead < whole.size() && whole[lead] == '0') ++lead;
  return whole.size() - lead <= maxDigits;
}

// Whether a text typed so far can still become a whole number of at most
// `digits` digits, with a point and as many digits again kept as typed: a
// box never drops the point and joins the digits around it into another
// value; the edit's end refuses a text with a point.
bool MayBecomeWholeOfDigits(std::string_view s, std::size_t digits) {
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  return AllDigits(whole) && AllDigits(fraction) && whole.size() <= digits && fraction.size() <= digits;
}

// Whether a text typed so far can still become a value of a number, date or
// code kind.
bool MayBecome(const FieldKind& kind, std::string_view s) {
  switch (kind.id) {
    case FieldKindId::Amount:
      return MayBecomeDecimal(s, true, 2, 12);
    case FieldKindId::WholeNumber:
    case FieldKindId::Decimal: {
      // Digits are taken up to as many as the range's widest end has: a
      // value beyond the range stays as typed and is refused with the range
      // when the edit ends, never shortened under the typist's hands.
      // A point typed into a whole number stays too, with what follows it,
      // and the whole is refused when the edit ends: dropping the point
      // alone would turn 1.5 into 15 under the typist's hands.
      const bool decimal = kind.id == FieldKindId::Decimal;
      const std::size_t widest = std::max(DigitCount(kind.min), DigitCount(kind.max));
      if (!MayBecomeDecimal(s, kind.min < 0, decimal ? kind.decimals : int(widest), widest)) return false;
      return s.empty() || s.front() != '+';
    }
    // A point typed into a year, month or day stays too, by the same rule:
    // the edit's end refuses the whole, so that 1.2 never becomes 12.
    case FieldKindId::Year: return MayBecomeWholeOfDigits(s, 4) && (s.empty() || s.front() != '0');
    case FieldKindId::Month:
    case FieldKindId::Day: return MayBecomeWholeOfDigits(s, 2);
    case FieldKindId::Date: {
      if (s.size() > 10) return false;
      for (char c : s)
        if (!IsDigit(c) && c != '-' && c != '/' && c != '.') return false;
      return true;
    }
    case FieldKindId::Code:
      for (char c : s)
        if (!IsCodeCharacter(c)) return false;
      return true;
    default:
      return true;
  }
}

// The message of a text that is no value of the kind.
std::string NotAValue(const FieldKind& kind, std::string_view value) {
  if (kind.IsNumber()) {
    const NumberReading r = ReadNumberKind(kind, value);
    if (!r.ok && !r.empty && !r.error.empty()) return WithCaption(kind, r.error);
    // A beginning of a number that went wrong further on: the rule itself.
    return WithCaption(kind, ReadNumberKind(kind, "x").error);
  }
  if (kind.id == FieldKindId::Date) return WithCaption(kind, "日期应写作 19850301、1985-03-01 或 1985/3/1");
  return WithCaption(kind, "只能是字母、数字和 - _ .，不能有空格");
}

}  // namespace

FieldKind FieldKind::Amount(std::string_view caption) { return Make(FieldKindId::Amount, caption); }
FieldKind FieldKind::WholeNumber(std::string_view caption, std::int64_t min, std::int64_t max) {
  FieldKind kind = Make(FieldKindId::WholeNumber, caption);
  kind.min = min;
  kind.max = max;
  return kind;
}
FieldKind FieldKind::Decimal(std::string_view caption, int decimals, std::int64_t min, std::int64_t max) {
  FieldKind kind = Make(FieldKindId::Decimal, caption);
  kind.decimals = decimals < 0 ? 0 : decimals;
  kind.min = min;
  kind.max = max;
  return kind;
}
FieldKind FieldKind::Year(std::string_view caption) { return Make(FieldKindId::Year, caption); }
FieldKind FieldKind::Month(std::string_view caption) { return Make(FieldKindId::Month, caption); }
FieldKind FieldKind::Day(std::string_view caption) { return Make(FieldKindId::Day, caption); }
FieldKind FieldKind::Date(std::string_view caption) { return Make(FieldKindId::Date, caption); }
FieldKind FieldKind::Code(std::string_view caption, int widthBytes) {
  return Make(FieldKindId::Code, caption, widthBytes);
}
FieldKind FieldKind::KeyText(std::string_view caption, int widthBytes) {
  return Make(FieldKindId::KeyText, caption, widthBytes);
}
FieldKind FieldKind::Text(std::string_view caption, int widthBytes) {
  return Make(FieldKindId::Text, caption, widthBytes);
}
FieldKind FieldKind::Memo(std::string_view caption, int widthBytes) {
  return Make(FieldKindId::Memo, caption, widthBytes);
}

bool FieldKind::IsNumber() const {
  return id == FieldKindId::Amount || id == FieldKindId::WholeNumber || id == FieldKindId::Decimal ||
         id == FieldKindId::Year || id == FieldKindId::Month || id == FieldKindId::Day;
}

bool FieldKind::TakesOneValue() const { return IsNumber() || id == FieldKindId::Date || id == FieldKindId::Code; }

std::string HalfWidthAscii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(lead) && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        out.push_back(static_cast<char>(trail - 0xA1 + 0x21));
      } else if (lead == 0xA1 && trail == 0xA1) {
        out.push_back(' ');
      } else {
        out.append(text.substr(i, 2));
      }
      i += 2;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

std::string CleanPastedText(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    ++i;
    if (!IsControlCharacter(byte)) {
      out.push_back(static_cast<char>(byte));
    } else if (byte == '\r' || byte == '\n') {
      if (byte == '\r' && i < text.size() && text[i] == '\n') ++i;  // CR LF is one line break
      out.push_back(keepLineBreaks ? '\n' : ' ');
    } else if (byte == '\t') {
      out.push_back(' ');
    }
  }
  return out;
}

std::optional<std::string> StepField(const FieldKind& kind, std::string_view text, int steps) {
  std::int64_t lowest = 0, highest = 0;
  switch (kind.id) {
    case FieldKindId::WholeNumber:
    case FieldKindId::Decimal:
      lowest = kind.min;
      highest = kind.max;
      break;
    case FieldKindId::Year:
      lowest = 1900;
      highest = 9999;
      break;
    case FieldKindId::Month:
      lowest = 1;
      highest = 12;
      break;
    case FieldKindId::Day:
      lowest = 1;
      highest = 31;
      break;
    default:
      return std::nullopt;
  }
  // The leading number of the text; a box without a number above 0 (blank,
  // letters, 0) starts from 1, as the boxes always have, then the step.
  double value = TextToNumber(text);
  if (lowest >= 0 && value < 0.5) value = 1;
  value += steps;
  if (value < static_cast<double>(lowest)) value = static_cast<double>(lowest);
  if (value > static_cast<double>(highest)) value = static_cast<double>(highest);
  return kind.id == FieldKindId::Decimal ? NumberToText(RoundTo(value, kind.decimals)) : IntToText(static_cast<std::int64_t>(value));
}

std::string FieldWidthMessage(const FieldKind& kind) {
  return WithCaption(kind, "最多 " + IntToText(kind.widthBytes) + " 个字节");
}

std::size_t FindControlCharacter(std::string_view gbk, bool lineBreaks) {
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (IsLeadByte(byte)) {
      if (i + 1 >= gbk.size() || !IsTrailByte(static_cast<unsigned char>(gbk[i + 1]))) return i;
      ++i;  // a trail byte is never a control character
      continue;
    }
    if (!IsControlCharacter(byte)) continue;
    if (lineBreaks && (byte == '\n' || byte == '\r')) continue;
    return i;
  }
  return std::string_view::npos;
}

std::string ControlCharacterRefusal(const FieldKind& kind, std::string_view text) {
  const std::size_t at = FindControlCharacter(text, kind.id == FieldKindId::Memo);
  if (at == std::string_view::npos) return {};
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == '\r' || byte == '\n') return WithCaption(kind, "不能含有换行符");
  if (byte == '\t') return WithCaption(kind, "不能含有制表符");
  if (IsLeadByte(byte))
    return WithCaption(kind, "不能含有不完整的汉字（第 " + IntToText(static_cast<std::int64_t>(at) + 1) + " 个字节）");
  static const char hex[] = "0123456789ABCDEF";
  const std::string code = {'0', 'x', hex[byte >> 4], hex[byte & 0xF]};
  return WithCaption(kind, "不能含有控制字符 " + code);
}

std::string NoGbkFormMessage(const FieldKind& kind, char32_t character) {
  return WithCaption(kind, "字符 " + CharacterCodeName(character) + " 不是 GBK 字符，不能输入");
}

std::string CommittedFieldText(const FieldKind& kind, std::string_view text) {
  if (kind.id == FieldKindId::KeyText) return NormalizeKeyText(text);
  // A code is stored half-width without outer blanks; the box shows it so.
  if (kind.id == FieldKindId::Code) return std::string(TrimOuterBlanks(HalfWidthAscii(text)));
  return std::string(text);
}

bool MayBecomeField(const FieldKind& kind, std::string_view text) {
  if (kind.TakesOneValue()) {
    const bool fits = kind.id != FieldKindId::Code || kind.widthBytes == 0 ||
                      text.size() <= static_cast<std::size_t>(kind.widthBytes);
    return fits && MayBecome(kind, TrimOuterBlanks(text));
  }
  if (kind.widthBytes > 0 && text.size() > static_cast<std::size_t>(kind.widthBytes)) return false;
  return FindControlCharacter(text, kind.id == FieldKindId::Memo) == std::string_view::npos;
}

FieldReading ReadField(const FieldKind& kind, std::string_view text) {
  FieldReading r;
  const std::string_view trimmed = TrimOuterBlanks(text);
  if (kind.IsNumber()) {
    const NumberReading n = ReadNumberKind(kind, text);
    r.ok = n.ok;
    r.empty = n.empty;
    r.value = n.value;
    r.error = n.ok ? std::string() : WithCaption(kind, n.error);
    if (n.ok) r.stored = std::string(trimmed);
    return r;
  }
  if (kind.id == FieldKindId::Date) {
    if (trimmed.empty()) {
      r.empty = true;
      r.ok = true;
      return r;
    }
    const std::optional<double> serial = ReadDateText(trimmed);
    if (!serial) {
      r.error = NotAValue(kind, trimmed);
      return r;
    }
    r.ok = true;
    r.value = *serial;
    r.stored = DateText(*serial);
    return r;
  }
  std::string stored = CommittedFieldText(kind, text);
  if (std::string refusal = ControlCharacterRefusal(kind, stored); !refusal.empty()) {
    r.error = std::move(refusal);
    return r;
  }
  if (kind.id == FieldKindId::Code && !MayBecome(kind, stored)) {
    r.error = NotAValue(kind, stored);
    return r;
  }
  if (kind.widthBytes > 0 && stored.size() > static_cast<std::size_t>(kind.widthBytes)) {
    r.error = FieldWidthMessage(kind);
    return r;
  }
  r.ok = true;
  r.empty = TrimOuterBlanks(stored).empty();
  r.stored = std::move(stored);
  return r;
}

FieldInsertion InsertIntoField(const FieldKind& kind, std::string_view before, std::string_view inserted,
                               std::string_view after, bool pasted) {
  std::string piece;
  if (kind.TakesOneValue()) {
    piece = HalfWidthAscii(inserted);
    if (pasted) piece = std::string(TrimOuterBlanks(piece));
    // Blanks the box held already around its value are read away by the
    // rule; a blank put in is not.
    const std::string whole(TrimOuterBlanks(std::string(before) + piece + std::string(after)));
    if (piece.find_first_of(" \t\r\n") != std::string::npos)
      return FieldInsertion::Failed(NotAValue(kind, piece));
    if (pasted && !piece.empty()) {
      // One value of the kind, nothing else: a tab, a line break or a blank
      // inside means two values or a value with a tail.
      bool oneValue = MayBecome(kind, piece);
      if (oneValue && kind.id != FieldKindId::Code) oneValue = ReadField(kind, piece).ok;
      // An editor tells what was put in by what its text gained: a paste over
      // a selection that begins or ends as the selection did (2023-01-02
      // over 2024-03-05) shows as only the part that differs, which is no
      // value alone. The box then holding one value whole is that value.
      if (!oneValue && kind.id != FieldKindId::Code && (!before.empty() || !after.empty()))
        oneValue = ReadField(kind, whole).ok;
      if (!oneValue)
        return FieldInsertion::Failed(NotAValue(kind, piece));
    }
    if (!MayBecome(kind, whole))
      return FieldInsertion::Failed(NotAValue(kind, whole));
    if (kind.id == FieldKindId::Code && kind.widthBytes > 0 &&
        whole.size() > static_cast<std::size_t>(kind.widthBytes))
      return FieldInsertion::Failed(FieldWidthMessage(kind));
    return FieldInsertion::Ok({std::move(piece)});
  }
  // Text kinds.
  piece = CleanPastedText(inserted, kind.id == FieldKindId::Memo);
  if (kind.id == FieldKindId::KeyText) {
    piece = HalfWidthAscii(piece);
    if (pasted) piece = std::string(TrimOuterBlanks(piece));
    // A key text does not begin with a blank.
    if (before.empty()) {
      std::size_t blanks = 0;
      while (blanks < piece.size() && IsOuterBlank(piece[blanks])) ++blanks;
      piece.erase(0, blanks);
    }
  }
  const std::size_t around = before.size() + after.size();
  if (kind.widthBytes > 0 && around + piece.size() > static_cast<std::size_t>(kind.widthBytes)) {
    // Typing stops at the width, and a paste that does not fit whole is
    // refused whole: a cut text would be stored as if it were the one given.
    return FieldInsertion::Failed(FieldWidthMessage(kind));
  }
  if (piece.empty() && !inserted.empty())
    return FieldInsertion::Failed(WithCaption(kind, "粘贴的内容只有空白或控制字符"));
  return FieldInsertion::Ok({std::move(piece)});
}

}  // namespace yj::text
