// The edit box's text model. See edit_text_model.h.
#include "uikit/edit_text_model.h"

#include <algorithm>

#include "platform/text/control_characters.h"
#include "platform/text/gbk.h"

namespace yj::uikit {

// Byte offsets where each GBK character starts, plus a final entry for the text's size, so entries
// i and i + 1 bound character i; e.g. "a", a two-byte character and "b" (4 bytes) give {0, 1, 3,
// 4}.
std::vector<std::size_t> CharStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  starts.reserve(text.size() + 1);
  std::size_t i = 0;
  while (i < text.size()) {
    starts.push_back(i);
    // A lead byte at the very end has no trail byte and counts as a one-byte character.
    const bool doubleByte = text::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    i += doubleByte ? 2 : 1;
  }
  starts.push_back(text.size());
  return starts;
}

// The final end entry is not a character, so empty text gives {0} and a count of 0.
int CharCount(std::string_view text) { return int(CharStarts(text).size()) - 1; }

int CountDoubleByteChars(std::string_view text) {
  const std::vector<std::size_t> starts = CharStarts(text);
  int count = 0;
  // A character is double-byte when its start and the next start differ by two.
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) count += starts[i + 1] - starts[i] == 2 ? 1 : 0;
  return count;
}

std::string CharRangeText(std::string_view text, int a, int b, std::size_t* start, std::size_t* end) {
  const std::vector<std::size_t> starts = CharStarts(text);
  const int count = int(starts.size()) - 1;
  // Positions are character indexes, ordered and clamped to 0..count, so reversed or out-of-range
  // ends still give a valid slice; start and end, when given, receive its byte offsets.
  const int lo = std::clamp(std::min(a, b), 0, count);
  const int hi = std::clamp(std::max(a, b), 0, count);
  if (start) *start = starts[std::size_t(lo)];
  if (end) *end = starts[std::size_t(hi)];
  return std::string(text.substr(starts[std::size_t(lo)], starts[std::size_t(hi)] - starts[std::size_t(lo)]));
}

void EditTextModel::Recount() {
  // Run after every change to the text so that the offsets, the count and the caret agree; the
  // caret and the anchor are clamped in case the text got shorter.
  m_starts = CharStarts(m_text);
  m_charCount = int(m_starts.size()) - 1;
  m_caret = std::clamp(m_caret, 0, m_charCount);
  m_anchor = std::clamp(m_anchor, 0, m_charCount);
}

void EditTextModel::SetText(std::string_view text) {
  // A positive limit caps the text in bytes; 0 or less sets no limit.
  m_text =
      m_limit > 0 && text.size() > std::size_t(m_limit) ? text::Left(text, std::size_t(m_limit)) : std::string(text);
  m_caret = 0;
  m_anchor = 0;
  m_pendingLead = 0;
  Recount();
  // Set text passes through the field's commit rules just as typed text does; the outcome is not
  // used.
  EndEdit();
}

EditTextModel::Outcome EditTextModel::EndEdit() {
  if (!m_field) return Outcome::Unchanged;
  // Without a field the text stays as typed; the offsets are rebuilt only when committing changed
  // the text.
  std::string committed = text::CommittedFieldText(*m_field, m_text);
  if (committed == m_text) return Outcome::Unchanged;
  m_text = std::move(committed);
  Recount();
  return Outcome::Changed;
}

std::size_t EditTextModel::ByteOffset(int position) const {
  // Any position, even a negative one or one past the end, maps to a valid byte offset.
  return m_starts[std::size_t(std::clamp(position, 0, m_charCount))];
}

std::string EditTextModel::SelectedText() const { return CharRangeText(m_text, m_anchor, m_caret); }

EditTextModel::Outcome EditTextModel::InsertChars(std::string_view chars, bool pasted) {
  const int lo = std::min(m_anchor, m_caret);
  const int hi = std::max(m_anchor, m_caret);
  // The selection, ordered and turned into byte offsets, is what the new characters replace.
  const std::size_t from = ByteOffset(lo);
  const std::size_t to = ByteOffset(hi);
  std::string taken;
  if (m_field) {
    // The field judges the text before and after the selection separately and may rewrite what
    // goes in; its result replaces chars.
    const text::FieldInsertion r = text::InsertIntoField(*m_field, std::string_view(m_text).substr(0, from), chars,
                                                         std::string_view(m_text).substr(to), pasted);
    if (!r) {
      m_message = r.error();  // said where the typist looks, typed or pasted
      // A refusal counts as Full only when the field has a width and the error is exactly its
      // width message; any other error is Refused.
      const bool full = m_field->widthBytes > 0 && r.error() == text::FieldWidthMessage(*m_field);
      return full ? Outcome::Full : Outcome::Refused;
    }
    taken = r->text;
    chars = taken;
  }
  std::string next = m_text.substr(0, from);
  next.append(chars);
  next.append(m_text, to, std::string::npos);
  // The byte limit is checked on the whole result; on Full neither the text nor the caret changes.
  if (m_limit > 0 && next.size() > std::size_t(m_limit)) return Outcome::Full;
  m_text = std::move(next);
  // Counted from what was inserted, so the caret lands just after it; e.g. caret 2, inserting a
  // two-byte character and "x" leaves the caret and the anchor at 4.
  const int inserted = uikit::CharCount(chars);
  Recount();
  m_caret = m_anchor = std::min(lo + inserted, m_charCount);
  return Outcome::Changed;
}

EditTextModel::Outcome EditTextModel::DeleteRange(int from, int to) {
  const int lo = std::clamp(std::min(from, to), 0, m_charCount);
  const int hi = std::clamp(std::max(from, to), 0, m_charCount);
  // An empty range removes nothing.
  if (lo == hi) return Outcome::Unchanged;
  const std::size_t a = ByteOffset(lo);
  const std::size_t b = ByteOffset(hi);
  m_text.erase(a, b - a);
  Recount();
  // The caret collapses to the start of the removed range.
  m_caret = m_anchor = lo;
  return Outcome::Changed;
}

EditTextModel::Outcome EditTextModel::TypeByte(unsigned char byte) {
  // Each keystroke clears the previous message.
  m_message.clear();
  if (m_mode == EditInputMode::ReadOnly) {
    m_pendingLead = 0;
    return Outcome::Unchanged;
  }
  const bool takesDoubleByte = m_mode == EditInputMode::Normal || m_mode == EditInputMode::Password;
  if (m_pendingLead != 0) {
    // The byte after a lead byte is its trail byte, whatever its value.
    const char pair[2] = {static_cast<char>(m_pendingLead), static_cast<char>(byte)};
    m_pendingLead = 0;
    // A completed pair is refused in modes that take only single bytes.
    if (!takesDoubleByte) return Outcome::Refused;
    return InsertChars(std::string_view(pair, 2));
  }
  // Byte 8 is the backspace key.
  if (byte == 8) return Backspace();
  if (text::IsLeadByte(byte)) {
    if (!takesDoubleByte) return Outcome::Refused;
    // A lead byte is held until its trail byte arrives; until then the text does not change.
    m_pendingLead = byte;
    return Outcome::Unchanged;
  }
  // Bytes below 31 and byte 127 are ignored without a refusal.
  const bool printable = (byte >= 31 && byte <= 126) || byte >= 0x80;
  if (!printable) return Outcome::Unchanged;
  if (m_mode == EditInputMode::Digits && !(byte >= '0' && byte <= '9')) return Outcome::Refused;
  if (m_mode == EditInputMode::Decimal && !((byte >= '0' && byte <= '9') || byte == '.')) return Outcome::Refused;
  // A single high byte goes in only in modes that take double-byte characters.
  if (byte >= 0x80 && !takesDoubleByte) return Outcome::Refused;
  const char one = static_cast<char>(byte);
  return InsertChars(std::string_view(&one, 1));
}

EditTextModel::Outcome EditTextModel::RefuseCharacterWithoutGbk(char32_t character) {
  m_pendingLead = 0;
  m_message.clear();
  if (m_mode == EditInputMode::ReadOnly) return Outcome::Unchanged;
  // Without a field, the message is built for a plain text field of width 0.
  m_message = text::NoGbkFormMessage(m_field ? *m_field : text::FieldKind::Text("", 0), character);
  return Outcome::Refused;
}

EditTextModel::Outcome EditTextModel::Paste(std::string_view text) {
  if (m_mode == EditInputMode::ReadOnly) return Outcome::Unchanged;
  m_pendingLead = 0;
  m_message.clear();
  // With a field, a non-empty paste is judged by the field's rules alone; an empty paste falls
  // through to the cleaning below.
  if (m_field && !text.empty()) return InsertChars(text, true);
  // A box without a field takes a paste as a one-line text: a tab or a line
  // break becomes one space (two spreadsheet cells never join into one
  // number), other control characters are dropped.
  std::string taken = text::CleanPastedText(text);
  if (m_mode == EditInputMode::Digits || m_mode == EditInputMode::Decimal) {
    // A number box takes one number, as a number field does: outer blanks
    // aside, full-width digits as half-width. Anything its mode does not
    // take (a letter, a blank inside, a Chinese character) refuses the
    // paste whole: filtered, "1a2" would go in as another number, 12.
    taken = text::Trim(text::HalfWidthAscii(taken));
    const bool decimal = m_mode == EditInputMode::Decimal;
    for (const char c : taken) {
      if (!((c >= '0' && c <= '9') || (decimal && c == '.'))) {
        m_message = decimal ? "只能是数字和小数点" : "只能是数字";
        return Outcome::Refused;
      }
    }
  }
  // A lone lead byte at the end of the clipboard text is half a character.
  const std::vector<std::size_t> starts = CharStarts(taken);
  // E.g. taken "ab" followed by a lead byte: starts {0, 1, 2, 3}, and the last character is one
  // byte (3 - 2) and a lead byte, so it is dropped.
  if (starts.size() > 1 && taken.size() - starts[starts.size() - 2] == 1 &&
      text::IsLeadByte(static_cast<unsigned char>(taken.back())))
    taken.pop_back();
  if (taken.empty()) return Outcome::Unchanged;
  // What goes in must fit whole, judged on what the box would take: a cut
  // text would be taken for the one given.
  const std::size_t selected = ByteOffset(std::max(m_anchor, m_caret)) - ByteOffset(std::min(m_anchor, m_caret));
  // Counted in bytes after the replacement: limit 10, text 8 bytes with 3 selected and a paste of
  // 6 give 8 - 3 + 6 = 11, so the box is Full and nothing goes in.
  if (m_limit > 0 && m_text.size() - selected + taken.size() > std::size_t(m_limit)) {
    m_message = text::FieldWidthMessage(text::FieldKind::Text("", m_limit));
    return Outcome::Full;
  }
  return InsertChars(taken);
}

EditTextModel::Outcome EditTextModel::Backspace() {
  if (m_mode == EditInputMode::ReadOnly) return Outcome::Unchanged;
  // A selection is removed whole; otherwise the character before the caret goes, both bytes of a
  // double-byte one.
  if (HasSelection()) return DeleteRange(m_anchor, m_caret);
  if (m_caret == 0) return Outcome::Unchanged;
  return DeleteRange(m_caret - 1, m_caret);
}

EditTextModel::Outcome EditTextModel::DeleteForward() {
  if (m_mode == EditInputMode::ReadOnly) return Outcome::Unchanged;
  if (HasSelection()) return DeleteRange(m_anchor, m_caret);
  // At the end of the text there is nothing to delete.
  if (m_caret >= m_charCount) return Outcome::Unchanged;
  return DeleteRange(m_caret, m_caret + 1);
}

EditTextModel::Outcome EditTextModel::SetCaret(int position, bool extend) {
  const int p = std::clamp(position, 0, m_charCount);
  const int oldCaret = m_caret;
  const int oldAnchor = m_anchor;
  m_caret = p;
  // With extend the anchor stays put, so the selection runs from it to the new caret.
  if (!extend) m_anchor = p;
  return oldCaret == m_caret && oldAnchor == m_anchor ? Outcome::Unchanged : Outcome::Changed;
}

// SetCaret clamps, so moving left at 0 or right at the end reports Unchanged.
EditTextModel::Outcome EditTextModel::MoveLeft(bool extend) { return SetCaret(m_caret - 1, extend); }
EditTextModel::Outcome EditTextModel::MoveRight(bool extend) { return SetCaret(m_caret + 1, extend); }
EditTextModel::Outcome EditTextModel::Home(bool extend) { return SetCaret(0, extend); }
EditTextModel::Outcome EditTextModel::End(bool extend) { return SetCaret(m_charCount, extend); }

EditTextModel::Outcome EditTextModel::SelectAll() {
  const int oldCaret = m_caret;
  const int oldAnchor = m_anchor;
  m_anchor = 0;
  m_caret = m_charCount;
  return oldCaret == m_caret && oldAnchor == m_anchor ? Outcome::Unchanged : Outcome::Changed;
}

std::optional<std::string> EditTextModel::Copy() const {
  // A password box never gives out its text.
  if (m_mode == EditInputMode::Password) return std::nullopt;
  return SelectedText();
}

std::optional<std::string> EditTextModel::Cut() {
  // Cut needs a selection in a box that is neither read-only nor a password box.
  if (m_mode == EditInputMode::ReadOnly || m_mode == EditInputMode::Password || !HasSelection()) return std::nullopt;
  std::string cut = SelectedText();
  // The selection is non-empty here, so the range is removed and the caret collapses to its start.
  DeleteRange(m_anchor, m_caret);
  return cut;
}

}  // namespace yj::uikit
