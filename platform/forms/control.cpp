// The control base: handle, window procedure, common properties and events.
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleFactory>

#include <cstring>

#include "platform/draw/qt_bridge.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_internal.h"
#include "platform/grid_controls/grid_host.h"
#include "platform/text/gbk.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"

namespace yj::forms {

namespace detail {

namespace {

// The window class under which StartForms registers ControlProc; every widget AttachChildWindow
// attaches takes it.
constexpr const char* ControlClass = "YjControl";
// The property on a control's window that holds the Control's address; the destructor removes it
// under the same literal name.
constexpr const char* ControlProp = "yj_control";
// The form window's property holding the default button's handle value, 0 when there is none.
constexpr const char* DefaultProp = "yj_default_button";
constexpr const char* CancelProp = "yj_cancel_button";

// Reads back the address AttachControl stored; when this yields null, ControlProc hands the
// message straight to DefWindowProc.
Control* ControlOf(win::Hwnd hwnd) { return reinterpret_cast<Control*>(win::GetProp(hwnd, ControlProp)); }

// Copies at most size - 1 bytes and a terminating 0, answering the count copied: "abcdef" into a
// buffer of 4 gives "abc" and 3. A null buffer or a zero size copies nothing.
win::LRESULT CopyText(const std::string& text, win::WPARAM size, win::LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = 0;
  return static_cast<win::LRESULT>(n);
}

bool IsMultiLineEdit(const Control& control);

win::LRESULT ControlProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  Control* control = ControlOf(hwnd);
  if (!control) return win::DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    // A null text sets an empty one; the message always answers 1.
    case win::WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      ControlAccess::ApplyText(*control, text ? text : "");
      return 1;
    }
    case win::WM_GETTEXT:
      return CopyText(ControlAccess::CurrentText(*control), wParam, lParam);
    case win::WM_GETTEXTLENGTH:
      // The length is in GBK bytes, as CurrentText holds it.
      return static_cast<win::LRESULT>(ControlAccess::CurrentText(*control).size());
    case win::WM_SETFOCUS:
      Fire(control->OnGotFocus);
      break;
    case win::WM_KILLFOCUS:
      Fire(control->OnLostFocus);
      break;
    case win::WM_LBUTTONUP:
      // Only controls that set clickFromMouse fire OnClick here. A release outside the client
      // area, after a press inside, clicks nothing. Default processing runs before the handler.
      if (control->GetImpl().clickFromMouse) {
        const win::Rect r = win::GetClientRect(hwnd);
        if (r.Contains(win::PointFromLParam(lParam))) {
          const win::LRESULT result = win::DefWindowProc(hwnd, message, wParam, lParam);
          if (control->OnClick && MayRunCommand(*control)) Fire(control->OnClick);
          return result;
        }
      }
      break;
    case win::WM_MOUSEWHEEL:
      if (control->OnWheel) {
        const int delta = win::GetWheelDelta(wParam);
        // A partial wheel step counts as one notch: a delta of 240 gives 2, 60 gives 1, -30 gives
        // -1.
        const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
        control->OnWheel(notches);
        return 0;
      }
      // A number box steps its value within its field's range.
      if (auto* edit = dynamic_cast<Edit*>(control); edit && !edit->ReadOnly() && edit->Enabled()) {
        if (const std::optional<text::FieldKind> field = FieldOf(*edit)) {
          const int delta = win::GetWheelDelta(wParam);
          const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
          if (const std::optional<std::string> stepped = text::StepField(*field, edit->Text(), notches)) {
            edit->SetText(*stepped);
            return 0;
          }
        }
      }
      break;
    case win::WM_RBUTTONUP:
      if (control->OnRightClick) {
        // The point arrives in client coordinates and is given to the handler in screen
        // coordinates.
        const win::Point at = win::ClientToScreen(hwnd, win::PointFromLParam(lParam));
        Fire(control->OnRightClick, at.x, at.y);
        return 0;
      }
      break;
    case win::WM_LBUTTONDBLCLK: {
      const win::LRESULT result = win::DefWindowProc(hwnd, message, wParam, lParam);
      // A double click on a list's item chooses that item. Qt takes the
      // click into the list's selection only after this message, so the
      // handler would read the choice the list held before it: none, when
      // the list was just filled anew.
      if (auto* list = qobject_cast<QListWidget*>(WidgetOf(*control))) {
        const win::Point at = win::PointFromLParam(lParam);
        const int row = list->indexAt(QPoint(at.x, at.y)).row();
        if (row >= 0 && list->currentRow() != row) list->setCurrentRow(row);
      }
      if (control->OnDoubleClick && MayRunCommand(*control)) Fire(control->OnDoubleClick);
      return result;
    }
    case win::WM_KEYDOWN:
      // Enter and Esc act only for controls that set enterPressesDefault, and never inside a
      // multi-line box, where Enter is a line break.
      if ((wParam == win::VK_RETURN || wParam == win::VK_ESCAPE) && control->GetImpl().enterPressesDefault &&
          !IsMultiLineEdit(*control)) {
        const bool cancel = wParam == win::VK_ESCAPE;
        // Enter on a button presses that button; Esc on a button still looks for the form's cancel
        // button.
        if (control->Kind() == ControlKind::Button && !cancel) {
          static_cast<Button*>(control)->Press();
          return 0;
        }
        Form& form = control->OwnerForm();
        // With no default or cancel button recorded, the key goes on to default processing.
        if (win::GetProp(form.Handle(), cancel ? CancelProp : DefaultProp)) {
          PressDefaultButton(form, cancel);
          return 0;
        }
      }
      break;
    default:
      break;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

// A multi-line box is an Edit whose widget is not a QLineEdit.
bool IsMultiLineEdit(const Control& control) {
  QWidget* widget = WidgetOf(control);
  return control.Kind() == ControlKind::Edit && widget && !widget->inherits("QLineEdit");
}

}  // namespace

QString Q(std::string_view gbk) { return draw::ToQString(gbk); }
std::string G(const QString& text) { return draw::HeldText(text); }

QWidget* WidgetOf(const Control& control) { return control.GetImpl().widget.data(); }

// A command runs only when the open grid edits of the control's form window are taken, so a
// refused cell text stops the click.
bool MayRunCommand(const Control& control) { return grid::TakeOpenEdits(control.OwnerForm().Handle()); }

// Every Control constructor calls this; the static flag makes only the first call register the
// class and set the style and font.
void StartForms() {
  static bool started = false;
  if (started) return;
  started = true;
  win::EnsureWindowSystem();
  win::WindowClass cls;
  cls.name = ControlClass;
  cls.proc = ControlProc;
  win::RegisterClass(cls);
  // The plain forms' look: the platform's Fusion style, 宋体 at 12 pixels.
  if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  draw::InstallFontSubstitutions();
  QFont font;
  // An unresolved face keeps the default family; the 12-pixel size applies either way.
  if (auto face = draw::ResolveFontFamily(Q("宋体"))) font.setFamilies({*face});
  font.setPixelSize(12);
  QApplication::setFont(font);
}

win::Hwnd AttachChildWindow(QWidget* widget) {
  win::Hwnd parent;
  // The parent is the handle of the nearest ancestor widget that has one; it stays the default
  // handle when none does.
  for (QWidget* w = widget->parentWidget(); w && !parent; w = w->parentWidget()) parent = win::HandleOf(w);
  return win::AttachWidget(widget, ControlClass, parent);
}

void AttachControl(Control& control, QWidget* widget) {
  const win::Hwnd handle = AttachChildWindow(widget);
  // The Control's address lets ControlProc route the window's messages to it; the destructor
  // removes it.
  win::SetProp(handle, ControlProp, reinterpret_cast<std::intptr_t>(&control));
}

void SetDefaultButton(Form& form, Control* button, bool cancel) {
  // A null button stores 0, so no button answers as default or cancel.
  win::SetProp(form.Handle(), cancel ? CancelProp : DefaultProp,
               button ? static_cast<std::intptr_t>(button->Handle().value) : 0);
}

bool IsDefaultButton(const Control& control, bool cancel) {
  return win::GetProp(control.OwnerForm().Handle(), cancel ? CancelProp : DefaultProp) ==
         static_cast<std::intptr_t>(control.Handle().value);
}

void PressDefaultButton(Form& form, bool cancel) {
  // The stored handle value is turned back into a handle; the press happens only for an enabled,
  // visible Button.
  const win::Hwnd handle{static_cast<std::uint32_t>(win::GetProp(form.Handle(), cancel ? CancelProp : DefaultProp))};
  Control* button = ControlOf(handle);
  if (button && button->Kind() == ControlKind::Button && button->Enabled() && button->Visible()) {
    static_cast<Button*>(button)->Press();
  }
}

}  // namespace detail

using detail::Q;
using detail::WidgetOf;
using detail::FromColourRef;

// StartForms runs before any widget is attached, so the window class exists by then.
Control::Control(Form& form, std::string name, ControlKind kind)
    : m_form(&form), m_name(std::move(name)), m_kind(kind), m_impl(std::make_unique<Impl>()) {
  detail::StartForms();
}

Control::~Control() {
  m_impl->guard.reset();  // cuts every signal connection first
  // With the property gone, messages still sent to the window reach DefWindowProc instead of this
  // destroyed control.
  if (win::IsWindow(m_handle)) win::RemoveProp(m_handle, "yj_control");
}

bool Control::Exists() const { return WidgetOf(*this) != nullptr && win::IsWindow(m_handle); }

// SetText and Text go through WM_SETTEXT and WM_GETTEXT, so a subclassing procedure sees them
// before ApplyText and CurrentText do.
void Control::SetText(std::string_view text) { win::SetWindowText(m_handle, text); }
std::string Control::Text() const { return win::GetWindowText(m_handle); }

// Buttons and labels show the text; any other widget keeps it as its window title, which
// subclasses override.
void Control::ApplyText(std::string_view text) {
  QWidget* widget = WidgetOf(*this);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(Q(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(Q(text));
  } else if (widget) {
    widget->setWindowTitle(Q(text));
  }
}

std::string Control::CurrentText() const {
  QWidget* widget = WidgetOf(*this);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return detail::G(button->text());
  if (auto* label = qobject_cast<QLabel*>(widget)) return detail::G(label->text());
  return widget ? detail::G(widget->windowTitle()) : std::string();
}

void Control::SetVisible(bool visible) {
  if (QWidget* w = WidgetOf(*this)) w->setVisible(visible);
}
bool Control::Visible() const {
  QWidget* w = WidgetOf(*this);
  // isHidden answers for the widget itself, so a control not hidden counts as visible even while
  // its form is not yet shown.
  return w && !w->isHidden();
}
void Control::SetEnabled(bool enabled) {
  if (QWidget* w = WidgetOf(*this)) w->setEnabled(enabled);
}
bool Control::Enabled() const {
  QWidget* w = WidgetOf(*this);
  return w && w->isEnabled();
}
void Control::Move(int left, int top, int width, int height) {
  // Moving through the window handle keeps the position inside the message model.
  win::MoveWindow(m_handle, left, top, width, height, true);
}
int Control::Left() const {
  QWidget* w = WidgetOf(*this);
  return w ? w->x() : 0;
}
int Control::Top() const {
  QWidget* w = WidgetOf(*this);
  return w ? w->y() : 0;
}
int Control::Width() const {
  QWidget* w = WidgetOf(*this);
  return w ? w->width() : 0;
}
int Control::Height() const {
  QWidget* w = WidgetOf(*this);
  return w ? w->height() : 0;
}
void Control::SetFocus() { win::SetFocus(m_handle); }
bool Control::HasFocus() const {
  QWidget* w = WidgetOf(*this);
  return w && w->hasFocus();
}

void Control::SetFont(const ControlFont& wanted) {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  QFont font = w->font();
  // An unresolved font name keeps the widget's current family; the size, bold, italic and
  // underline apply anyway.
  if (auto face = draw::ResolveFontFamily(Q(wanted.name))) font.setFamilies({*face});
  font.setPointSizeF(wanted.sizePt);
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setUnderline(wanted.underline);
  w->setFont(font);
}

namespace detail {
// Red is the low byte: 0x000000FF gives rgb(255,0,0) and 0x00FF0000 gives rgb(0,0,255).
QColor FromColourRef(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
}  // namespace detail

void Control::SetForeColour(Colour colour) {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  QPalette palette = w->palette();
  // Setting the text colour in all three roles reaches labels, edit text and button captions
  // alike.
  palette.setColor(QPalette::WindowText, FromColourRef(colour));
  palette.setColor(QPalette::Text, FromColourRef(colour));
  palette.setColor(QPalette::ButtonText, FromColourRef(colour));
  w->setPalette(palette);
}

void Control::SetBackColour(Colour colour) {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, FromColourRef(colour));
  palette.setColor(QPalette::Base, FromColourRef(colour));
  palette.setColor(QPalette::Button, FromColourRef(colour));
  w->setPalette(palette);
  // Without auto-fill, a plain widget would not paint the Window colour behind itself.
  w->setAutoFillBackground(true);
}

void Control::SetTooltip(std::string_view text) {
  if (QWidget* w = WidgetOf(*this)) w->setToolTip(Q(text));
}

}  // namespace yj::forms
