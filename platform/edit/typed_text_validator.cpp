// The check of typed text for Qt line editors, through the field kind's rule.
// See typed_text_validator.h.
#include "platform/edit/typed_text_validator.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"

namespace yj::edit {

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

}  // namespace

text::FieldKind TypedTextValidator::Kind() const { return field ? *field : text::FieldKind::Text("", maxBytes); }

QValidator::State TypedTextValidator::validate(QString& input, int& cursor) const {
  if (settingFromProgram) {
    // Qt empties the editor's undo history when its text is set.
    m_held.clear();
    Take(input);
    return Acceptable;
  }
  // Qt's own undo and redo (Ctrl+Z, Ctrl+Y, the context menu) give back a
  // text the editor held since the program last set it: taken as it stands.
  // Qt never takes a refused undo or redo back (it takes back only what
  // typing, a paste or a drop put in): refused, the text would stay shown,
  // unchecked, while this check judged the next insertion against an older
  // one, and Qt would keep every refused insertion after it in the box.
  if (m_held.contains(input) || (listed && listed(input))) {
    Take(input);
    return Acceptable;
  }
  const InsertedRange inserted = FindInserted(m_accepted, input);
  if (inserted.end == inserted.head) {  // a deletion, or nothing new
    Take(input);
    return Acceptable;
  }
  const QString put = input.mid(inserted.head, inserted.end - inserted.head);
  // One typed key is one character (two UTF-16 units for a surrogate pair).
  const bool pasted = put.size() > (put[0].isHighSurrogate() ? 2 : 1);
  const QString before = input.left(inserted.head);
  const QString after = input.mid(inserted.end);
  // A character without a GBK form is refused and named, typed or pasted:
  // it would be stored as '?'.
  const text::GbkConversion gbk = draw::FromQStringReporting(put);
  if (gbk.missing != 0) {
    SayFieldMessage(parent(), text::NoGbkFormMessage(Kind(), gbk.missing));
    return Invalid;
  }
  const text::FieldInsertion r =
      text::InsertIntoField(Kind(), draw::HeldText(before), gbk.text, draw::HeldText(after), pasted);
  if (!r) {
    // A refused paste leaves the text as it stood; a refused key leaves it
    // short of what was typed.
    if (!pasted) lastRefusal = r.error();
    if (pasted || sayTypedRefusals) SayFieldMessage(parent(), r.error());
    return Invalid;
  }
  const QString taken = draw::ToQString(r->text);
  if (taken != put) {
    input = before + taken + after;
    if (cursor >= inserted.end) {
      cursor = static_cast<int>(cursor - (inserted.end - inserted.head) + taken.size());
    } else if (cursor > inserted.head) {
      cursor = static_cast<int>(std::min<qsizetype>(cursor, inserted.head + taken.size()));
    }
  }
  Take(input);
  return Acceptable;
}

void TypedTextValidator::Take(const QString& text) const {
  m_accepted = text;
  if (!m_held.contains(text)) m_held.push_back(text);
}

void SayFieldMessage(const QObject* near, const std::string& message) {
  draw::RecordFieldMessage(message);
  const auto* widget = qobject_cast<const QWidget*>(near);
  if (widget && widget->isVisible()) {
    QToolTip::showText(widget->mapToGlobal(QPoint(0, widget->height())), draw::ToQString(message),
                       const_cast<QWidget*>(widget));
  }
}

}  // namespace yj::edit
