// The in-cell editors of the grid and the card as a window or a test reaches
// them: the fields a card's cells edit, text put into an open editor as the
// user would put it, and every grid and card inside a window. (The fields a
// grid's columns edit are the model's: GridModel::SetColumnField.)
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text/field_kind.h"
#include "platform/win/win_types.h"

namespace yj::grid {

class Card;
class Grid;

// Puts text into the grid's open editor as the user would: typed one
// character at a time, or pasted (Ctrl+V) whole.
void TypeText(Grid& grid, std::string_view text);
void PasteText(Grid& grid, std::string_view text);

// Asked as the card's in-cell editor starts on a cell: the field the cell
// edits (nullopt: a text without limit, or the card's editorByteLimit).
void SetEditorFields(Card& card, std::function<std::optional<text::FieldKind>(int row, int col)> fields);
// The field a card cell edits; nullopt when the card states none there.
std::optional<text::FieldKind> CellField(Card& card, int row, int col);
// Puts text into the card's open editor as the user would.
void TypeText(Card& card, std::string_view text);
void PasteText(Card& card, std::string_view text);

// Every grid and card inside the window, at any depth (placed by a form, by
// the window itself, or on a tab page), so that a test reaches every
// editable cell of a window.
std::vector<Grid*> GridsInWindow(win::Hwnd window);
std::vector<Card*> CardsInWindow(win::Hwnd window);

}  // namespace yj::grid
