// Placing a table of controls. See control_table.h.
#include "shell/windows/control_table.h"

#include <cassert>
#include <string>
#include <utility>

#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"

namespace yj::shell {

namespace {

// Make maps each kind to its container Add call and passes the name and geometry through. It
// applies only the flags and field that belong to that kind. Hidden, Disabled and the slot are
// left to PlaceControls so they act on every kind alike.
forms::Control& Make(forms::Container& where, const ControlEntry& e) {
  const std::string name(e.name);
  switch (e.kind) {
    case EntryKind::Label: {
      forms::Label& label = where.AddLabel(name, e.caption, e.x, e.y, e.w, e.h);
      if (HasFlag(e.flags, EntryFlag::Transparent)) label.SetTransparent(true);
      if (HasFlag(e.flags, EntryFlag::WordWrap)) label.SetWordWrap(true);
      return label;
    }
    case EntryKind::Button:
      return where.AddButton(name, e.caption, e.x, e.y, e.w, e.h);
    case EntryKind::Edit:
    // Edit and MultiLineEdit share one path that differs only in the multiLine option. ReadOnly
    // has an effect only on these two kinds.
    case EntryKind::MultiLineEdit: {
      forms::EditOptions options;
      options.multiLine = e.kind == EntryKind::MultiLineEdit;
      options.readOnly = HasFlag(e.flags, EntryFlag::ReadOnly);
      forms::Edit& box = where.AddEdit(name, e.caption, e.x, e.y, e.w, e.h, options);
      if (e.field) forms::SetField(box, *e.field);
      return box;
    }
    case EntryKind::ComboBox: {
      forms::ComboBox& box = where.AddComboBox(name, e.x, e.y, e.w, e.h, forms::ComboStyle::DropDown);
      if (e.field) forms::SetField(box, *e.field);
      return box;
    }
    case EntryKind::DropDownList:
      assert(!e.field && "a drop-down list has no edit part to take a field");
      return where.AddComboBox(name, e.x, e.y, e.w, e.h, forms::ComboStyle::DropDownList);
    case EntryKind::ListBox:
      return where.AddListBox(name, e.x, e.y, e.w, e.h);
    case EntryKind::CheckListBox:
      return where.AddCheckListBox(name, e.x, e.y, e.w, e.h);
    case EntryKind::CheckBox:
      return where.AddCheckBox(name, e.caption, e.x, e.y, e.w, e.h);
    case EntryKind::RadioButton:
      return where.AddRadioButton(name, e.caption, e.x, e.y, e.w, e.h);
    case EntryKind::GroupBox:
      return where.AddGroupBox(name, e.caption, e.x, e.y, e.w, e.h);
    case EntryKind::DatePicker:
      return where.AddDatePicker(name, e.x, e.y, e.w, e.h);
    case EntryKind::TableControl:
      return where.AddTableControl(name, e.x, e.y, e.w, e.h);
    case EntryKind::TreeBox:
      return where.AddTreeBox(name, e.x, e.y, e.w, e.h);
    case EntryKind::ColourPicker:
      return where.AddColourPicker(name, e.x, e.y, e.w, e.h);
    case EntryKind::PictureBox:
      return where.AddPictureBox(name, e.x, e.y, e.w, e.h);
    case EntryKind::ProgressBar:
      return where.AddProgressBar(name, e.x, e.y, e.w, e.h);
    case EntryKind::TabFrame:
      return where.AddTabFrame(name, e.x, e.y, e.w, e.h);
    case EntryKind::Grid:
      // A grid never gets here, because PlaceControls sends grids to PlaceGrid first.
      break;  // placed by PlaceGrid: a grid is no forms control
  }
  assert(false && "an entry kind without its control");
  // This is reached only for a kind with no case above. A label is still returned, so the caller
  // always gets a control.
  return where.AddLabel(name, e.caption, e.x, e.y, e.w, e.h);
}

// The slot holds the address of a control pointer member, such as a forms::ListBox** for a list
// box field. T is the control type two pointers down. The dynamic_cast writes null when the made
// control is not a T, and the assert catches that. A monostate slot asks for nothing.
void Fill(const ControlSlot& slot, forms::Control& made) {
  std::visit(
      [&made](auto target) {
        using Target = decltype(target);
        if constexpr (std::is_same_v<Target, grid::Grid**>) {
          assert(false && "a grid slot on an entry of another kind");
        } else if constexpr (!std::is_same_v<Target, std::monostate>) {
          using T = std::remove_pointer_t<std::remove_pointer_t<Target>>;
          *target = dynamic_cast<T*>(&made);
          assert(*target && "a slot of another type than its entry's control");
        }
      },
      slot);
}

// A grid comes from AddGrid rather than from Make, so the default field, the Hidden flag and the
// slot are handled here again. Disabled is refused for grids.
void PlaceGrid(forms::Container& where, const ControlEntry& e) {
  grid::Grid& made = where.AddGrid(std::string(e.name), e.x, e.y, e.w, e.h);
  if (e.field) made.SetDefaultField(*e.field);
  if (HasFlag(e.flags, EntryFlag::Hidden)) made.SetVisible(false);
  assert(!HasFlag(e.flags, EntryFlag::Disabled) && "a grid is not made disabled");
  if (grid::Grid** const* slot = std::get_if<grid::Grid**>(&e.slot)) {
    **slot = &made;
  } else {
    assert(std::holds_alternative<std::monostate>(e.slot) && "a slot of another type than a grid");
  }
}

}  // namespace

// Entries are placed in table order. Each control is hidden or disabled before its pointer is
// written to the slot, so a handler wired afterwards sees the final state.
void PlaceControls(forms::Container& where, std::initializer_list<ControlEntry> table) {
  for (const ControlEntry& entry : table) {
    if (entry.kind == EntryKind::Grid) {
      PlaceGrid(where, entry);
      continue;
    }
    forms::Control& made = Make(where, entry);
    if (HasFlag(entry.flags, EntryFlag::Hidden)) made.SetVisible(false);
    if (HasFlag(entry.flags, EntryFlag::Disabled)) made.SetEnabled(false);
    Fill(entry.slot, made);
  }
}

// Replaces the OnClick of the button with that name. The name must belong to a Button in the form,
// which the assert checks.
void OnButtonClick(const forms::Form& form, std::string_view name, std::function<void()> action) {
  forms::Button* button = form.Get<forms::Button>(name);
  assert(button && "no button of that name in the form");
  button->OnClick = std::move(action);
}

}  // namespace yj::shell
