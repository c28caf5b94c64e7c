// Inside the platform layer only: the one check of what a user puts into a
// Qt line editor, used by the forms' edit box and by the in-cell editors.
//
// What is typed, pasted, dropped or committed by an input method passes it:
// - control characters put in are dropped (typing never inserts one; a paste
//   may), what stood in the text already is left alone;
// - with a byte limit, the text stays within it counted in GBK bytes: an
//   insertion is cut after the last whole character that fits (a double-byte
//   character is never split), one that does not fit at all is refused; a
//   deletion is always taken;
// - a decimal editor takes only a beginning of a decimal number (digits, one
//   point, a leading minus).
// A text the program sets is taken as it stands.
#pragma once

#include <QtGui/QValidator>

namespace yj::draw {

class TypedTextValidator : public QValidator {
 public:
  int maxBytes = 0;  // 0: no limit
  bool decimalOnly = false;
  // Set while the program sets the editor's text.
  bool settingFromProgram = false;

  State validate(QString& input, int& cursor) const override;

 private:
  State CheckDecimal(const QString& input) const;
  mutable QString m_accepted;  // the editor's text as last accepted
};

}  // namespace yj::draw
