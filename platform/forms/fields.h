// The fields the standard controls edit (platform/text/field_kind.h), stated
// once where a window lays its controls out:
//
//   forms::SetField(f.AddEdit("借方框", "", 10, 10, 90, 22), text::FieldKind::Amount("借方"));
//
// Typing, pasting and the end of the edit then follow the kind's rule: an
// edit box and the edit part of a drop-down box take a paste that is not
// one value of a number, date or code field not at all (and say why under
// the box), a text box takes a pasted tab or line break as one space, and a
// key text shows as it is stored once its edit ends. A box with no declared
// field takes a one-line text (within its SetMaxLengthBytes width).
//
// Also here, for tests that drive every control of a window: typing and
// pasting as a user would, and the form and grids behind a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/tree_box.h"
#include "platform/text/field_kind.h"
#include "platform/win/win_types.h"

namespace yj::grid {
class Grid;
}

namespace yj::forms {

class Form;

Edit& SetField(Edit& box, const text::FieldKind& kind);
// A typed key the box's field refuses is said under the box, as a refused
// paste is, rather than dropped unseen (a number whose refused point would
// join the digits around it into another number). Every box does so now;
// this states it where a window wants it read.
Edit& SayRefusedKeys(Edit& box);
// A drop-down list has no edit part and takes none.
ComboBox& SetField(ComboBox& box, const text::FieldKind& kind);
// The declared field; nullopt for a box that declared none.
std::optional<text::FieldKind> FieldOf(const Edit& box);
std::optional<text::FieldKind> FieldOf(const ComboBox& box);

// True for a drop-down box (with an edit part), false for a list.
bool HasEditPart(const ComboBox& box);
// Pastes text at the cursor as Ctrl+V does.
void PasteText(Edit& box, std::string_view text);
// Types / pastes into the edit part as the user would.
void TypeText(ComboBox& box, std::string_view text);
void PasteText(ComboBox& box, std::string_view text);

// The in-place editors of table cells (TableControl::EditCell opens one) and
// tree nodes, driven as a user drives them: BeginNodeEdit opens a node's
// editor; typing goes key by key, a paste at once (PasteUtf8IntoItemEditor
// pastes a clipboard text that may hold characters GBK cannot hold), and
// EndItemEdit ends the edit with Enter (commit) or Esc. HasItemEditor: an
// editor of the control is open; ItemEditorText: what it shows.
bool BeginNodeEdit(TreeBox& tree, TreeNode node);
bool HasItemEditor(const Control& control);
void TypeIntoItemEditor(Control& control, std::string_view text);
void PasteIntoItemEditor(Control& control, std::string_view text);
void PasteUtf8IntoItemEditor(Control& control, std::string_view utf8);
std::string ItemEditorText(const Control& control);
void EndItemEdit(Control& control, bool commit);

// The form whose window is `hwnd`; nullptr for any other window.
Form* FormOfWindow(win::Hwnd hwnd);
// Every grid the form placed (AddGrid), with its name.
std::vector<std::pair<std::string, grid::Grid*>> GridsOf(const Form& form);

}  // namespace yj::forms
