// Windows laid out as data: a window states the standard controls it places
// as a table, one entry a control — its kind, name, caption and box, the
// field an entry box edits — and one call places the whole table on its
// form (or on a container inside it).
//
//   forms::Edit* year = nullptr;
//   shell::PlaceControls(form, {
//       {EntryKind::Label, "标签年", "年", 338, 82, 16, 18, {}, {}, EntryFlag::Transparent},
//       {EntryKind::Edit, "年编辑框", "", 288, 80, 48, 22, text::FieldKind::Year("年"), &year},
//   });
//
// The window then sets its events and its first data in functions of their
// own. Rules:
// - Controls are made in the table's order, so the order is the Tab order
//   and the stacking order (a later control stands above an earlier one).
// - Names are unique in the form (forms::Form), so a control is found by its
//   name as well as through its slot.
// - An entry box (Edit, MultiLineEdit, ComboBox) that names a field takes
//   that field's rule for typing and pasting (platform/forms/fields.h); a box
//   bound to a table's text field names TextFieldKind(fields, field) there
//   (shell/windows/field_width.h). A DropDownList has no edit part and names
//   no field.
// - A group box or a tab page is a container: the controls inside it are a
//   table of their own, placed on it. A tab frame holds pages, not controls:
//   the window adds its pages (TabFrame::AddPage) and places a table on each.
// - A slot, when given, is set to the control made; its type is the kind's
//   control type (forms::Label** for a Label, forms::Edit** for an Edit or
//   MultiLineEdit, forms::ComboBox** for a ComboBox or DropDownList, ...,
//   grid::Grid** for a Grid, which is no forms control: the form keeps it
//   among its grids, found again by Form::FindGrid).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/text/field_kind.h"

namespace yj::grid {
class Grid;
}

namespace yj::forms {
class Button;
class CheckBox;
class ColourPicker;
class ComboBox;
class Container;
class DatePicker;
class Edit;
class Form;
class GroupBox;
class Label;
class ListBox;
class PictureBox;
class ProgressBar;
class RadioButton;
class TabFrame;
class TableControl;
class TreeBox;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}

namespace yj::shell {

enum class EntryKind {
  Label,
  Button,
  Edit,
  MultiLineEdit,
  ComboBox,      // an edit part with a list
  DropDownList,  // a list only
  ListBox,
  CheckListBox,  // a list whose items have check boxes
  CheckBox,
  RadioButton,
  GroupBox,
  DatePicker,
  TableControl,  // the platform's table of cells
  TreeBox,
  ColourPicker,  // a colour well that opens the colour dialog
  PictureBox,
  ProgressBar,
  TabFrame,  // a tab control; its pages are added to it and filled by tables of their own
  Grid,      // the advanced grid (platform/grid/grid.h); a field given is its default for every column
};

// What else an entry asks of its control; entries combine them with |.
enum class EntryFlag : std::uint8_t {
  None = 0,
  Hidden = 1,       // made hidden: shown by the window when it is wanted
  Transparent = 2,  // a label that shows the form's background behind its text
  ReadOnly = 4,     // an edit box the user cannot change
  WordWrap = 8,     // a label that breaks its text into lines at its width
  Disabled = 16,    // made disabled: the window enables it when it may be used
};
constexpr EntryFlag operator|(EntryFlag a, EntryFlag b) {
  return static_cast<EntryFlag>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(EntryFlag flags, EntryFlag flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

// Where the window keeps the control an entry makes.
using ControlSlot = std::variant<std::monostate, forms::Label**, forms::Button**, forms::Edit**, forms::ComboBox**,
                                 forms::ListBox**, forms::CheckBox**, forms::RadioButton**, forms::GroupBox**,
                                 forms::DatePicker**, forms::TableControl**,
                                 forms::TreeBox**, forms::ColourPicker**, forms::PictureBox**,
                                 forms::ProgressBar**, forms::TabFrame**, grid::Grid**>;

struct ControlEntry {
  // The last three may be left out (no field, no slot, no flags).
  ControlEntry(EntryKind kind, std::string_view name, std::string_view caption, int x, int y, int w, int h,
               std::optional<text::FieldKind> field = std::nullopt, ControlSlot slot = {},
               EntryFlag flags = EntryFlag::None)
      : kind(kind), name(name), caption(caption), x(x), y(y), w(w), h(h), field(std::move(field)), slot(slot),
        flags(flags) {}

  EntryKind kind = EntryKind::Label;
  std::string_view name;
  std::string_view caption;  // a label's, button's, check box's or group box's text; an edit box's first text
  int x = 0, y = 0, w = 0, h = 0;
  std::optional<text::FieldKind> field;  // the field an entry box edits
  ControlSlot slot;
  EntryFlag flags = EntryFlag::None;
};

// Places every entry of `table` on `where`, in order, and fills the slots.
void PlaceControls(forms::Container& where, std::initializer_list<ControlEntry> table);

// What a click on the form's button named `name` (placed by a table) does.
void OnButtonClick(const forms::Form& form, std::string_view name, std::function<void()> action);

}  // namespace yj::shell
