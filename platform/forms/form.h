// Plain forms: a top-level window built in code, holding standard controls
// by name.
//
// A Form makes its window when constructed and keeps it until the window is
// destroyed (the close box, Close(), or the Form going away). Controls are
// made through the form or through a container inside it (a group box, a tab
// page) at the positions and with the names the system gives them; every
// name is unique in its form, and Find / Get look a control up by it. Events
// of the form are plain callbacks; the form's window procedure runs them, so
// a procedure installed over the form's window sees the messages first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/win_types.h"

namespace yj::grid {
class Grid;
}

namespace yj::forms {

class GroupBox;
class TabFrame;
class TabPage;

// Something that holds controls: the form itself, a group box, a tab page.
class Container {
 public:
  virtual ~Container();

  Button& AddButton(std::string name, std::string_view caption, int x, int y, int w, int h);
  Label& AddLabel(std::string name, std::string_view caption, int x, int y, int w, int h);
  Edit& AddEdit(std::string name, std::string_view text, int x, int y, int w, int h, const EditOptions& options = {});
  ComboBox& AddComboBox(std::string name, int x, int y, int w, int h, ComboStyle style = ComboStyle::DropDown);
  ListBox& AddListBox(std::string name, int x, int y, int w, int h);
  ListBox& AddCheckListBox(std::string name, int x, int y, int w, int h);
  CheckBox& AddCheckBox(std::string name, std::string_view caption, int x, int y, int w, int h);
  RadioButton& AddRadioButton(std::string name, std::string_view caption, int x, int y, int w, int h);
  GroupBox& AddGroupBox(std::string name, std::string_view caption, int x, int y, int w, int h);
  TreeBox& AddTreeBox(std::string name, int x, int y, int w, int h);
  PictureBox& AddPictureBox(std::string name, int x, int y, int w, int h);
  Hyperlink& AddHyperlink(std::string name, std::string_view caption, std::string_view address, int x, int y, int w,
                          int h);
  DatePicker& AddDatePicker(std::string name, int x, int y, int w, int h);
  ColourPicker& AddColourPicker(std::string name, int x, int y, int w, int h);
  ProgressBar& AddProgressBar(std::string name, int x, int y, int w, int h);
  TabFrame& AddTabFrame(std::string name, int x, int y, int w, int h);
  TableControl& AddTableControl(std::string name, int x, int y, int w, int h);
  // The advanced grid control (platform/grid/grid.h) placed here, owned by
  // the form and found again by Form::FindGrid; `name` is unique among the
  // form's grids. When the form's window is destroyed the grid leaves it
  // (hidden, still usable); it goes with the Form object.
  grid::Grid& AddGrid(std::string name, int x, int y, int w, int h);

  struct Impl;

 protected:
  explicit Container(Form* form);
  template <class T>
  T& Adopt(std::unique_ptr<T> control, int x, int y, int w, int h);
  // The Qt widget controls of this container are made in (platform-internal).
  virtual void* HostWidget() const = 0;
  Form* m_containerForm;
};

class GroupBox : public Control, public Container {
 protected:
  GroupBox(Form& form, std::string name);
  friend class Container;
  void* HostWidget() const override;
};

class TabPage : public Control, public Container {
 public:
  int Index() const;

 protected:
  TabPage(Form& form, std::string name);
  friend class TabFrame;
  void* HostWidget() const override;
  void ApplyText(std::string_view text) override;
  std::string CurrentText() const override;
};

class TabFrame : public Control {
 public:
  // A page named `name` (unique in the form) with its tab caption.
  TabPage& AddPage(std::string name, std::string_view caption);
  int PageCount() const;
  TabPage& Page(int index) const;
  int CurrentIndex() const;
  void SetCurrentIndex(int index);
  // Hides or shows the tab of page `index`; a hidden page keeps its controls
  // (they stay usable by the program) but the user cannot reach it.
  void SetPageVisible(int index, bool visible);
  bool IsPageVisible(int index) const;
  std::function<void()> OnChange;

 protected:
  TabFrame(Form& form, std::string name);
  friend class Container;
  std::vector<TabPage*> m_pages;
};

enum class BorderStyle {
  Sizable,  // a normal window that the user may size
  Fixed,    // a fixed dialog frame
  None,     // no frame at all (a skin draws one)
};

struct FormStyle {
  BorderStyle border = BorderStyle::Fixed;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool centred = true;  // placed in the middle of the work area
};

class Form : public Container {
 public:
  // Client size in pixels. `name` is the form's own name (its identity in
  // the system, e.g. "打印设置窗").
  Form(std::string name, std::string_view caption, int width, int height, const FormStyle& style = {});
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return m_name; }
  win::Hwnd Handle() const { return m_handle; }
  bool IsOpen() const;

  void SetCaption(std::string_view caption);
  std::string Caption() const;
  void Move(int left, int top, int width, int height);
  int Width() const;
  int Height() const;
  void SetBackColour(Colour colour);

  // Non-modal: shows the window (owned by `owner` when given).
  void Show(win::Hwnd owner = {});
  void Hide();
  // Modal: a modal question (modal_seam.h). Disables every other window
  // shown and enabled now (the owner, or the active window when none is
  // named, among them) and gives back exactly those afterwards; shows the
  // form in front of its owner (with none named and none set before, the
  // active window it was opened from owns it) and serves every window until
  // the form is gone; answers the result
  // given to Close, or 0 when the form was closed otherwise (or answered by
  // a script without being shown).
  int ShowModal(win::Hwnd owner = {});
  // Closes through WM_CLOSE, so OnMayClose may refuse; `result` is what
  // ShowModal answers.
  void Close(int result = 0);

  Control* Find(std::string_view name) const;
  template <class T>
  T* Get(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }
  std::vector<Control*> Controls() const;
  // A grid placed by AddGrid; nullptr when none bears the name.
  grid::Grid* FindGrid(std::string_view name) const;

  // Docked bars along the bottom / top of the form.
  StatusBar& AddStatusBar(std::string name);
  ToolBar& AddToolBar(std::string name);

  // Answer false to keep the form open.
  std::function<bool()> OnMayClose;
  std::function<void()> OnDestroying;
  std::function<void(int width, int height)> OnResize;
  std::function<void()> OnActivate;
  // A key pressed in the form that no control of it took (WM_KEYDOWN with
  // the virtual-key code); true when handled.
  std::function<bool(int virtualKey)> OnKeyDown;

 protected:
  void* HostWidget() const override;

 private:
  friend class Container;
  friend class Control;
  friend class TabFrame;
  void Register(std::unique_ptr<Control> control);
  static win::LRESULT FormProc(win::Hwnd hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

  std::string m_name;
  win::Hwnd m_handle;
  std::vector<std::unique_ptr<Control>> m_controls;
  struct NamedGrid {
    std::string name;
    std::unique_ptr<grid::Grid> grid;
  };
  std::vector<NamedGrid> m_grids;
  int m_modalResult = 0;
  bool m_destroyed = false;
};

}  // namespace yj::forms
