// Inside the platform layer only: the one check of what a user puts into a
// Qt line editor, used by the forms' edit box and drop-down edit part, and by
// the grid's and the card's in-cell editors.
//
// What is typed, pasted, dropped or committed by an input method goes
// through the rule of the box's field kind (platform/text/field_kind.h):
// `text::InsertIntoField` decides what goes in. An insertion of more than one
// character (a paste, a drop, an input method's phrase) counts as a paste,
// taken whole or refused whole (one wider than the field included). A
// refused paste is said at the box (a tip under it, kept for tests by
// field_messages.h), and so is a refused typed key: the typist sees why the
// key did not go in. A character without
// a GBK form is refused and named, typed or pasted (it would be stored as
// '?'). A deletion is always taken. A text the program sets, an item
// chosen from a drop-down box's list, and a text the editor held since the
// program last set it (what the editor's own undo and redo give back) are
// taken as they stand.
//
// A box without a declared kind takes a one-line text (of `FieldWidth()`
// bytes when a width was given).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QtCore/QStringList>
#include <QtGui/QValidator>

#include "platform/text/field_kind.h"

namespace yj::edit {

class TypedTextValidator : public QValidator {
 public:
  // The declared kind; none: a plain text.
  std::optional<text::FieldKind> field;
  // The width of an undeclared box, in GBK bytes (0: no limit).
  int maxBytes = 0;
  // Set while the program sets the editor's text.
  bool settingFromProgram = false;
  // A drop-down box's list: an item chosen from it is taken whole, as the
  // program listed it (a box never cuts what it offered; a save names the
  // width when the item is wider than its field). Empty for other editors.
  std::function<bool(const QString&)> listed;
  // A refused typed key is said as a refused paste is, so a key never drops
  // unseen (a 13th digit, a third decimal).
  bool sayTypedRefusals = true;
  // The field's message of the last typed key refused since the owner
  // cleared it ("" when none): a cell editor tells it as its edit ends, so
  // a text that lost a key is not taken for what was typed. A refused paste
  // leaves the text as it stood (and was said at once): it sets nothing.
  mutable std::string lastRefusal;

  // The kind the box follows: the declared one, else a text of maxBytes.
  text::FieldKind Kind() const;
  State validate(QString& input, int& cursor) const override;

 private:
  // The editor's text as last accepted, and every text it held since the
  // program last set it (one of them is what an undo or a redo gives back).
  void Take(const QString& text) const;
  mutable QString m_accepted;
  mutable QStringList m_held;
};

// Says a field's message at the widget: a tip under it, kept for tests.
void SayFieldMessage(const QObject* near, const std::string& message);

}  // namespace yj::edit
