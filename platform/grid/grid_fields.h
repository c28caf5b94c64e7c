// The fields a grid's columns and a card's cells edit
// (platform/text/field_kind.h), stated by the window that lays them out.
//
// A grid column with a field: its in-cell editor types and pastes by the
// field's rule, and an edit that ends on a text that is not a value of a
// number, date or code field keeps the cell's text and says the field's
// message, so a cell never holds what its save would refuse. A grid of free
// texts states one default field for every column that states none. The
// declarations belong to the grid control, not to its content: they stay
// when the content is replaced or loaded from a file.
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
class GridModel;

// Does nothing for a model that is no grid control (a model a test fills).
void SetColumnField(GridModel& grid, int col, const text::FieldKind& kind);
void SetDefaultField(GridModel& grid, const text::FieldKind& kind);
// The column's field, else the default; nullopt when neither is stated.
std::optional<text::FieldKind> ColumnField(GridModel& grid, int col);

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
