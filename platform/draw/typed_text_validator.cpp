// The check of typed text for Qt line editors. See typed_text_validator.h.
#include "platform/draw/typed_text_validator.h"

#include <algorithm>
#include <cstddef>

#include "platform/draw/qt_bridge.h"
#include "platform/text/control_characters.h"

namespace yj::draw {

namespace {

// The part of `text` put in since it read `before`: [head, end) between
// their common beginning and common end. Empty for a pure deletion.
struct InsertedRange {
  qsizetype head = 0;
  qsizetype end = 0;
};
InsertedRange FindInserted(const QString& before, const QString& text) {
  qsizetype head = 0;
  while (head < before.size() && head < text.size() && before[head] == text[head]) ++head;
  qsizetype tail = 0;
  while (tail < before.size() - head && tail < text.size() - head &&
         before[before.size() - 1 - tail] == text[text.size() - 1 - tail]) {
    ++tail;
  }
  return {head, text.size() - tail};
}

// Drops the control characters from the inserted range of `text`: pasted or
// dropped text, since typing never inserts one. What stood there already is
// left alone. `cursor` follows the removals before it.
void DropInsertedControlCharacters(InsertedRange& inserted, QString& text, int& cursor) {
  for (qsizetype i = inserted.end - 1; i >= inserted.head; --i) {
    if (!text::IsControlCharacter(text[i].unicode())) continue;
    text.remove(i, 1);
    --inserted.end;
    if (cursor > i) --cursor;
  }
}

// Cuts the inserted range of `text` after the last whole character that
// keeps the text within `maxBytes` GBK bytes, as a box with a length limit
// takes a paste or an input method's text: what fits goes in, a character is
// never split. False when nothing inserted fits.
bool CutInsertedToLimit(const InsertedRange& inserted, QString& text, int& cursor, int maxBytes) {
  const std::size_t kept = FromQString(text.left(inserted.head)).size() + FromQString(text.mid(inserted.end)).size();
  std::size_t bytes = kept;
  qsizetype fits = inserted.head;
  while (fits < inserted.end) {
    const qsizetype step = text[fits].isHighSurrogate() && fits + 1 < inserted.end ? 2 : 1;
    const std::size_t size = FromQString(text.mid(fits, step)).size();
    if (bytes + size > static_cast<std::size_t>(maxBytes)) break;
    bytes += size;
    fits += step;
  }
  if (fits == inserted.head) return false;
  text.remove(fits, inserted.end - fits);
  if (cursor > fits) cursor = static_cast<int>(std::max<qsizetype>(fits, cursor - (inserted.end - fits)));
  return true;
}

}  // namespace

QValidator::State TypedTextValidator::validate(QString& input, int& cursor) const {
  if (settingFromProgram) {
    m_accepted = input;
    return CheckDecimal(input);
  }
  InsertedRange inserted = FindInserted(m_accepted, input);
  DropInsertedControlCharacters(inserted, input, cursor);
  if (maxBytes > 0 && inserted.end > inserted.head && static_cast<int>(FromQString(input).size()) > maxBytes &&
      !CutInsertedToLimit(inserted, input, cursor, maxBytes)) {
    return Invalid;
  }
  const State state = CheckDecimal(input);
  if (state != Invalid) m_accepted = input;
  return state;
}

QValidator::State TypedTextValidator::CheckDecimal(const QString& input) const {
  if (!decimalOnly) return Acceptable;
  bool point = false;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!c.isDigit()) return Invalid;
  }
  return Acceptable;
}

}  // namespace yj::draw
