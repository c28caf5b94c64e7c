// The standard controls of the plain forms. Each is made by a container
// (form.h) at a position and with a name; events are plain callbacks that
// run on the user-interface thread after the control has changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace yj::draw {
class Bitmap;
}

namespace yj::forms {

class Container;

class Button : public Control {
 public:
  // The button Enter presses in its form / the one Esc presses.
  void SetDefault(bool isDefault);
  void SetCancel(bool isCancel);
  // Clicks it as a user would (runs OnClick).
  void Press();

 protected:
  Button(Form& form, std::string name);
  friend class Container;
};

enum class TextAlign { Left, Centre, Right };

class Label : public Control {
 public:
  void SetAlignment(TextAlign align);
  void SetWordWrap(bool wrap);
  // A transparent label shows the form's background behind its text.
  void SetTransparent(bool transparent);

 protected:
  Label(Form& form, std::string name);
  friend class Container;
};

struct EditOptions {
  bool multiLine = false;
  bool password = false;
  bool readOnly = false;
  int maxLengthBytes = 0;  // 0: no limit; counted in GBK bytes
};

class Edit : public Control {
 public:
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  // Only a decimal number may be typed (digits, one point, a leading minus).
  void SetDecimalOnly(bool decimalOnly);
  // At most `bytes` GBK bytes may be typed, pasted or put in by an input
  // method (0: no limit); a paste that does not fit whole is refused whole
  // with the width. A text the program sets is shown as it stands.
  void SetMaxLengthBytes(int bytes);
  int MaxLengthBytes() const;
  void SelectAll();
  // Types text at the cursor as the user would (runs the change event).
  void TypeText(std::string_view text);

  // After every change of the content, by the user or by code.
  std::function<void()> OnChange;
  // Enter pressed in the box.
  std::function<void()> OnEnter;
  // A typed character (a GBK character of one or two bytes, or a control
  // byte such as "\r"); answer false to refuse it.
  std::function<bool(std::string_view character)> OnKeyPress;

 protected:
  Edit(Form& form, std::string name, const EditOptions& options);
  friend class Container;
  void ApplyText(std::string_view text) override;
  std::string CurrentText() const override;
};

enum class ComboStyle {
  DropDown,      // an edit box with a list
  DropDownList,  // a list only; the text is always an item
};

class ComboBox : public Control {
 public:
  void AddItem(std::string_view text);
  void InsertItem(int index, std::string_view text);
  void RemoveItem(int index);
  void Clear();
  int ItemCount() const;
  std::string Item(int index) const;
  // 0-based; -1 none.
  int ListIndex() const;
  void SetListIndex(int index);
  int FindItem(std::string_view text) const;
  // The edit part of a drop-down box takes at most `bytes` GBK bytes, as an
  // edit box does (0: no limit); a text the program sets is shown as it
  // stands, an item chosen from the list is taken as a paste would be.
  void SetMaxLengthBytes(int bytes);
  int MaxLengthBytes() const;

  // The selected item changed (by the user or by code), or the user chose
  // the item already selected from the list.
  std::function<void()> OnSelect;
  // The text of the edit part changed.
  std::function<void()> OnChange;
  // Enter pressed in the box. When set, the box itself does not act on that
  // Enter (an editable box does not add its text as an item).
  std::function<void()> OnEnter;

 protected:
  ComboBox(Form& form, std::string name, ComboStyle style);
  friend class Container;
  void ApplyText(std::string_view text) override;
  std::string CurrentText() const override;
};

class ListBox : public Control {
 public:
  void AddItem(std::string_view text);
  void InsertItem(int index, std::string_view text);
  void RemoveItem(int index);
  void Clear();
  int ItemCount() const;
  std::string Item(int index) const;
  void SetItem(int index, std::string_view text);
  int ListIndex() const;
  void SetListIndex(int index);
  void SetMultiSelect(bool multi);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  // Check-list boxes only.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

  // The selected item changed (by the user or by code), or the user clicked
  // the item already selected.
  std::function<void()> OnSelect;
  // Check-list boxes: the item whose check changed.
  std::function<void(int index)> OnCheck;

 protected:
  ListBox(Form& form, std::string name, bool checkList);
  friend class Container;
  bool m_checkList;
  std::string CurrentText() const override;
};

class CheckBox : public Control {
 public:
  bool Checked() const;
  void SetChecked(bool checked);
  std::function<void()> OnChange;

 protected:
  CheckBox(Form& form, std::string name);
  friend class Container;
};

// Radio buttons of one container form one group.
class RadioButton : public Control {
 public:
  bool Checked() const;
  void SetChecked(bool checked);
  std::function<void()> OnChange;

 protected:
  RadioButton(Form& form, std::string name);
  friend class Container;
};

class PictureBox : public Control {
 public:
  // Shows a picture (copied); a null picture empties the box.
  void SetPicture(const draw::Bitmap& picture);
  // Shows a picture from file bytes (JPEG, PNG, GIF, BMP, ICO); false when
  // they hold none.
  bool SetPictureBytes(std::string_view bytes);
  void SetStretch(bool stretch);
  bool HasPicture() const;

 protected:
  PictureBox(Form& form, std::string name);
  friend class Container;
};

class Hyperlink : public Control {
 public:
  void SetAddress(std::string_view address);
  std::string Address() const;
  // Clicking it runs OnClick; the program decides what the link opens.

 protected:
  Hyperlink(Form& form, std::string name);
  friend class Container;
};

struct Date {
  int year = 2000;
  int month = 1;
  int day = 1;
  friend bool operator==(const Date&, const Date&) = default;
};

// A date box with a calendar. Typed dates are read by the date field's rule
// when the typing ends (Enter, Tab, leaving the box): "19850301",
// "1985-03-01" and "1985/3/1" set the date; anything else, or nothing, is
// refused with the field's message and the date stays. It never holds a blank.
class DatePicker : public Control {
 public:
  Date Value() const;
  void SetValue(const Date& date);
  // Text as the system writes dates: "2024-03-05".
  std::function<void()> OnChange;
  // Enter pressed in the box (the box itself does not act on it).
  std::function<void()> OnEnter;

 protected:
  DatePicker(Form& form, std::string name);
  friend class Container;
  std::string CurrentText() const override;
  void ApplyText(std::string_view text) override;
};

// A swatch that opens the colour dialog when clicked.
class ColourPicker : public Control {
 public:
  Colour Value() const;
  void SetValue(Colour colour);
  std::function<void()> OnChange;

 protected:
  ColourPicker(Form& form, std::string name);
  friend class Container;
  Colour m_colour = 0;
};

class ProgressBar : public Control {
 public:
  void SetRange(int minimum, int maximum);
  void SetValue(int value);
  int Value() const;
  int Minimum() const;
  int Maximum() const;

 protected:
  ProgressBar(Form& form, std::string name);
  friend class Container;
};

class StatusBar : public Control {
 public:
  // Panels from the left; width -1 takes the rest.
  int AddPanel(int widthPx, std::string_view text = {});
  void SetPanelText(int index, std::string_view text);
  std::string PanelText(int index) const;
  int PanelCount() const;

 protected:
  StatusBar(Form& form, std::string name);
  friend class Form;
};

class ToolBar : public Control {
 public:
  // Answers the button's index.
  int AddButton(int id, std::string_view caption, std::string_view tooltip = {});
  void AddSeparator();
  void SetButtonEnabled(int id, bool enabled);
  // Presses a button as the user would.
  void PressButton(int id);
  std::function<void(int id)> OnButton;

 protected:
  ToolBar(Form& form, std::string name);
  friend class Form;
};

// A timer control: OnTimer every interval while enabled, on the window
// system's clock (tests move it on by hand).
class Timer {
 public:
  Timer() = default;
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  void SetInterval(int ms);
  int Interval() const { return m_intervalMs; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return m_id != 0; }
  std::function<void()> OnTimer;

 private:
  int m_intervalMs = 100;
  int m_id = 0;
};

// A balloon tip over a control: a title, a text and an icon
// (0 none, 1 information, 2 warning, 3 error). It goes by itself after
// `timeoutMs` on the window system's clock, or with the next one.
void ShowBalloonTip(const Control& control, std::string_view title, std::string_view text, int icon = 1,
                    int timeoutMs = 5000);
struct BalloonTip {
  std::string control;  // the control's name
  std::string title;
  std::string text;
  int icon = 0;
};
// The balloon tip showing now, if any (for tests).
std::optional<BalloonTip> ShownBalloonTip();

}  // namespace yj::forms
