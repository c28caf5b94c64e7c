// The base of every standard control of a plain form.
//
// A control is a platform control (a Qt widget) with a window handle, so it
// takes part in the message model: its texts go through WM_SETTEXT and
// WM_GETTEXT, a procedure may subclass it, and it renders with its form. A
// control belongs to its form and keeps the name the form gives it; the form
// finds it by that name. Positions are pixels in the client area of the
// container (the form, a group box or a tab page). Texts are GBK.
//
// Once the form's window is destroyed, every call on its controls does
// nothing and answers empty values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace yj::forms {

class Form;

// COLORREF: 0x00BBGGRR.
using Colour = std::uint32_t;

struct ControlFont {
  std::string name = "宋体";
  double sizePt = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class ControlKind {
  Button, Label, Edit, ComboBox, ListBox, CheckBox, RadioButton, GroupBox, TreeBox, PictureBox, Hyperlink,
  DatePicker, ColourPicker, ProgressBar, TabFrame, TabPage, StatusBar, ToolBar, TableControl,
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return m_name; }
  ControlKind Kind() const { return m_kind; }
  win::Hwnd Handle() const { return m_handle; }
  Form& OwnerForm() const { return *m_form; }
  // False once the form's window (or the control) is gone.
  bool Exists() const;

  // The caption or content, through WM_SETTEXT / WM_GETTEXT.
  void SetText(std::string_view text);
  std::string Text() const;

  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void Move(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetFocus();
  bool HasFocus() const;
  void SetFont(const ControlFont& font);
  void SetForeColour(Colour colour);
  void SetBackColour(Colour colour);
  void SetTooltip(std::string_view text);

  // Events common to every control.
  std::function<void()> OnClick;
  std::function<void()> OnDoubleClick;
  std::function<void()> OnGotFocus;
  std::function<void()> OnLostFocus;
  // The mouse wheel turned over the control: the distance in notches
  // (positive away from the user). When set, the control itself does not
  // act on the wheel.
  std::function<void(int notches)> OnWheel;
  // The right mouse button released over the control, at that screen point
  // (where a pop-up menu of the control opens).
  std::function<void(int screenX, int screenY)> OnRightClick;

  struct Impl;
  Impl& GetImpl() const { return *m_impl; }

 protected:
  Control(Form& form, std::string name, ControlKind kind);
  friend class Form;
  friend class Container;
  friend struct ControlAccess;

  // Text as the control keeps it (called by the window procedure).
  virtual void ApplyText(std::string_view text);
  virtual std::string CurrentText() const;

  Form* m_form;
  std::string m_name;
  ControlKind m_kind;
  win::Hwnd m_handle;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace yj::forms
