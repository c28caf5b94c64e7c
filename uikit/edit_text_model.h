// The text model of the skinned edit box: GBK bytes, a caret and a
// selection counted in characters, five input modes, a byte limit, and what
// typing, deleting, caret keys and the clipboard keys do to them. No window,
// no drawing: SkinEdit (skin_edit.h) feeds it the window's characters and
// keys and paints what it holds.
//
// Invariants:
// - A character is one byte, or a lead byte (0x81..0xFE) together with the
//   byte after it, whatever that byte is (镕 is E9 46, 昇 is 95 4E); a lead
//   byte at the very end of the text stands alone. Caret and anchor are
//   character positions 0..CharCount(), so they never stand inside a
//   double-byte character.
// - With a byte limit (LengthLimit > 0) no edit makes the text longer than
//   the limit: an insertion that does not fit is refused whole and changes
//   nothing; SetText cuts a longer text on a character boundary. Lowering the
//   limit does not cut the present text.
// - The selection is always the text between anchor and caret.
// - A lead byte typed on its own waits in this model only (each edit box
//   keeps its own) until the next byte completes the character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/field_kind.h"

namespace yj::uikit {

enum class EditInputMode : int { Normal = 0, ReadOnly = 1, Password = 2, Digits = 3, Decimal = 4 };

// ---- GBK helpers (texts are GBK bytes) ---------------------------------------

// The byte offset at which each character starts, followed by the text's
// size: CharCount + 1 entries.
std::vector<std::size_t> CharStarts(std::string_view text);
int CharCount(std::string_view text);
// Characters of two bytes.
int CountDoubleByteChars(std::string_view text);
// The bytes between two character positions (in either order), with their
// 0-based byte range [start, end).
std::string CharRangeText(std::string_view text, int a, int b, std::size_t* start = nullptr,
                          std::size_t* end = nullptr);

class EditTextModel {
 public:
  // What an input did: nothing, a change of text or caret/selection, a
  // character the mode does not take, or a character the full box refuses.
  enum class Outcome { Unchanged, Changed, Refused, Full };

  const std::string& Text() const { return m_text; }
  // Replaces the text (cut to the limit on a character boundary); caret,
  // anchor and any waiting lead byte are reset. A text the program puts in
  // ends its edit at once: with a declared field it stands in its
  // committed form (EndEdit).
  void SetText(std::string_view text);
  int CharCount() const { return m_charCount; }
  int Caret() const { return m_caret; }
  int Anchor() const { return m_anchor; }
  bool HasSelection() const { return m_caret != m_anchor; }
  std::string SelectedText() const;
  // Byte offset of a character position (clamped to the text).
  std::size_t ByteOffset(int position) const;

  EditInputMode Mode() const { return m_mode; }
  void SetMode(EditInputMode mode) { m_mode = mode; }
  int LengthLimit() const { return m_limit; }
  void SetLengthLimit(int bytes) { m_limit = bytes < 0 ? 0 : bytes; }
  // The field the box edits (platform/text/field_kind.h): with one, typing
  // and pasting go through its rule; a typed character or a paste it
  // refuses (a paste wider than the field included) leaves the field's
  // message in LastMessage().
  void SetField(const text::FieldKind& kind) { m_field = kind; }
  const std::optional<text::FieldKind>& Field() const { return m_field; }
  // The edit ends (the focus leaves, Enter, a command reads the box): with a
  // declared field the text becomes the form the field stores and every
  // box shows once its edit ends (text::CommittedFieldText: a key text
  // without its outer blanks, full-width letters and digits as half-width),
  // caret and anchor kept within it; a lead byte waiting for its trail byte
  // keeps waiting. Changed when the text changed.
  Outcome EndEdit();
  // The message of the last refused key or refused paste; empty when none.
  const std::string& LastMessage() const { return m_message; }
  // The lead byte waiting for its trail byte; 0 when none.
  int PendingLeadByte() const { return m_pendingLead; }

  // A character message (one byte of a typed or input-method character).
  Outcome TypeByte(unsigned char byte);
  // A paste is taken whole or refused whole, its reason in LastMessage().
  // With a declared field, the text goes in as the field's rule takes a
  // paste. Without one, a pasted tab or line break becomes one space and
  // every other control character (Backspace included) is dropped; a
  // number box (Digits, Decimal) takes one number as a number field does
  // (outer blanks aside, full-width digits as half-width) and refuses
  // (Refused) a text with any character its mode does not take, never
  // filtering it into another number; what would go in must fit the byte
  // limit whole (else Full, "最多 N 个字节"). A refused paste changes nothing.
  Outcome Paste(std::string_view text);
  // A character the window system could not give in GBK (it has no GBK
  // form): refused, its code named in LastMessage().
  Outcome RefuseCharacterWithoutGbk(char32_t character);
  Outcome Backspace();
  Outcome DeleteForward();

  Outcome MoveLeft(bool extend);
  Outcome MoveRight(bool extend);
  Outcome Home(bool extend);
  Outcome End(bool extend);
  Outcome SelectAll();
  // Caret to a position (a mouse press collapses the selection there, a drag
  // or a release extends it).
  Outcome SetCaret(int position, bool extend);

  // The text for the clipboard: the selection, empty when there is none;
  // nullopt in password mode.
  std::optional<std::string> Copy() const;
  // Removes the selection and answers it for the clipboard; nullopt (nothing
  // changes) in read-only or password mode or without a selection.
  std::optional<std::string> Cut();

 private:
  // Replaces the selection with `chars` (whole characters); refused when the
  // result would pass the limit.
  Outcome InsertChars(std::string_view chars, bool pasted = false);
  Outcome DeleteRange(int from, int to);
  void Recount();

  std::string m_text;
  std::vector<std::size_t> m_starts{0};
  int m_charCount = 0;
  int m_caret = 0;
  int m_anchor = 0;
  EditInputMode m_mode = EditInputMode::Normal;
  int m_limit = 0;
  int m_pendingLead = 0;
  std::optional<text::FieldKind> m_field;
  std::string m_message;
};

}  // namespace yj::uikit
