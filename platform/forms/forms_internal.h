// Inside platform/forms: the Qt side of controls and forms.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/text/field_kind.h"
#include "platform/win/win_types.h"

namespace yj::forms {

struct Control::Impl {
  QPointer<QWidget> widget;
  // Context of every signal connection: destroyed with the control, so a
  // signal never reaches a control object that is gone.
  std::unique_ptr<QObject> guard = std::make_unique<QObject>();
  bool clickFromMouse = false;  // OnClick from the mouse (labels, pictures, links)
  bool enterPressesDefault = true;
  std::string pendingLead;      // first byte of a double-byte WM_CHAR
};

// Reaches the protected text routines from the window procedure.
struct ControlAccess {
  static void ApplyText(Control& control, std::string_view text) { control.ApplyText(text); }
  static std::string CurrentText(const Control& control) { return control.CurrentText(); }
};

namespace detail {

// Fonts, style and window classes of the forms; QApplication must exist.
void StartForms();
QWidget* WidgetOf(const Control& control);
template <class T>
T* As(const Control& control) {
  return qobject_cast<T*>(WidgetOf(control));
}
// Calls a callback through a copy, so the callback may destroy its owner.
template <class F, class... A>
void Fire(const F& callback, A&&... args) {
  if (!callback) return;
  F copy = callback;
  copy(std::forward<A>(args)...);
}
// Asked before a control runs a command of the user's (a button pressed by
// the mouse, Space, Enter or its &-key, a check box or option button turned,
// a tool bar button, a click on a label, picture or link): takes the edit
// open in a grid of the control's window first, so the command sees what
// was typed. False when the cell's rule refused the text: the command must
// not run; the text stays in the grid's open editor, which has the keyboard
// again, and the rule's message was said (grid::TakeOpenEdits).
bool MayRunCommand(const Control& control);
// Gives a control's widget its handle and the control window procedure.
void AttachControl(Control& control, QWidget* widget);
// Gives a widget that is no Control (a grid) a child window of its own, so
// the window system sees where the keyboard is: a skinned window then knows
// that the grid, not the window, has it.
win::Hwnd AttachChildWindow(QWidget* widget);
QString Q(std::string_view gbk);
// COLORREF (0x00BBGGRR) as a Qt colour.
QColor FromColourRef(Colour c);
// The GBK text of a widget text the program set from GBK, or that a
// typed-text rule took (draw::HeldText: never a text with '?'). What a user
// typed, pasted or chose without such a rule goes through
// draw::FromQStringReporting and is refused when a character has no GBK form.
std::string G(const QString& text);
// The in-place editor of a table cell or a tree node: a line editor under
// the field's typed-text rule (edit::TypedTextValidator), named `name`;
// its starting text is set as the program's; what it commits is read as
// the field reads it (a key text trimmed), and a text the field does not
// hold is said at the view and gives nullopt (the item keeps its text).
QLineEdit* MakeItemEditor(QWidget* parent, const text::FieldKind& field, const QString& name);
void SetItemEditorText(QWidget* editor, std::string_view gbk);
std::optional<std::string> CommittedItemEditorText(QWidget* editor, const text::FieldKind& field);
// The form's default / cancel button, pressed by Enter / Esc in a control.
void PressDefaultButton(Form& form, bool cancel);
bool IsDefaultButton(const Control& control, bool cancel);
void SetDefaultButton(Form& form, Control* button, bool cancel);
// The edit box's own procedure (key filter, Enter) over the control procedure.
void InstallEditProc(Edit& edit);
// Enter in a combo box, date box or tree box runs its OnEnter, when set, in
// place of the box's own reaction to the key.
void InstallEnterProc(Control& control, const std::function<void()>& onEnter);

}  // namespace detail
}  // namespace yj::forms
