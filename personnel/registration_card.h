// The registration card: two layers of one ruled table (grid::CardModel),
// saved in the card's own file format.
//
//   display layer rsk\drk.grd: what the user sees; label cells hold their
//     text, value cells (right of a bound label) are empty, the photo cell
//     holds "照片" while designing and the picture in the edit window;
//   reference layer rsk\czy.grd: never shown; at a bound label the field
//     name, in the cell right of it the field's type code ("10" text, "8"
//     date-time, "12" memo, "6" double); "照片" at the photo cell itself.
//
// Both layers keep the same rows, columns, merges and sizes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "personnel/roster_records.h"
#include "platform/grid/card_model.h"
#include "platform/grid/grid_file.h"

namespace yj::personnel {

inline constexpr std::string_view CardDisplayFileName = "drk.grd";
inline constexpr std::string_view CardReferenceFileName = "czy.grd";
inline constexpr std::string_view PhotoCellText = "照片";

struct CardLayers {
  grid::CardContent display;
  grid::CardContent reference;
};

// The default card: title 人事档案卡 over five cells, the default design's
// fields bound beside their labels, the photo cell, 小灵通号码 bound to
// nothing and one row per clause item; save attributes applied.
CardLayers DefaultCardLayers();

// Writes the default pair into `personnelFolder` when drk.grd is missing
// (czy.grd is overwritten only then). False when a write failed.
grid::FileResult EnsureDefaultCardFiles(std::string_view personnelFolder);

grid::FileResult LoadCardLayers(std::string_view personnelFolder, CardLayers& layers);
grid::FileResult SaveCardLayers(std::string_view personnelFolder, const CardLayers& layers);

// Positions found by scanning the whole reference layer row by row, left
// to right: the first cell of each kind.
struct CardPositions {
  int photoRow = 0, photoColumn = 0;    // the cell holding "照片"
  int numberRow = 0, numberColumn = 0;  // the value cell right of "档案编号"
};
CardPositions ScanCardReference(const grid::CardContent& reference);

// A value cell of the card as the reference layer marks it: the cell holds a
// type code other than 0 and its left neighbour a name. The name binds the
// cell only when the roster has a field of that name (`RosterFieldSet`): a
// row or column deleted under a label leaves its type code beside another
// code or a caption, which binds nothing.
struct CardValueCell {
  int row = 0, column = 0;
  std::string field;
};
std::vector<CardValueCell> CardValueCells(const grid::CardContent& reference);

enum class CardEditor { Photo, Department, Date, Choice, Memo };
// The overlay editor of a cell of the edit window, by the cell's own
// binding: the photo cell its picture dialog, the value cell of 部门 the
// department tree, a cell holding the code "8" (a date field) the date box,
// "12" (a memo field, a clause item) the multi-line editor, any other the
// choice box. A binding made anywhere on the card (a memo field bound in
// the designer above the clause items) changes no other cell's editor.
CardEditor CardEditorFor(const grid::CardContent& reference, int row, int column);

// The cells of the card that take typing: the value cell of each roster
// field bound in the reference layer, the first in reading order when two
// cells are bound to one field (the other shows its value and takes no
// typing); a cell inside a merged range other than its top-left cell is
// none, and so is a cell whose name is no field of the roster, or 照片 (the
// photo is the photo cell's picture, never a typed text).
std::vector<CardValueCell> CardInputCells(const grid::CardContent& reference, const RosterFieldSet& rosterFields);

// The display layer as the card window shows it before a record fills it:
// the input cells (CardInputCells) empty, unlocked and marked for input;
// every other value cell empty and locked; every other cell but the photo
// locked and unmarked, so no text typed on the card goes into a cell no
// field stores. Whatever the designer left in a value cell is no value of
// the record and goes.
void PrepareCardForInput(grid::CardModel& display, const grid::CardContent& reference,
                         const RosterFieldSet& rosterFields);
// Fills the value cells of the fields bound in the reference layer from a
// record's texts (部门 its last level); a cell bound to no field of the
// record gets nothing, whatever its label reads.
void FillCardFromRecord(grid::CardModel& display, const grid::CardContent& reference, const FieldTexts& record);
// The values of the card's input cells by field name (display texts).
FieldTexts ReadCardValues(const grid::CardContent& display, const grid::CardContent& reference,
                          const RosterFieldSet& rosterFields);
// Why the card's values cannot all be stored in a roster of `rosterFields`,
// naming the first value cell that holds a text whose name is no field of
// it ("第5行第2列“婚况”：花名册没有这个栏目，“HK”不能保存"); "" when every
// text on the card has its field. A save refuses the card rather than store
// it without that text.
std::string CardValueOutsideRoster(const grid::CardContent& display, const grid::CardContent& reference,
                                   const RosterFieldSet& rosterFields);
// Why a design may not be saved for a roster of `rosterFields`: the first
// cell bound to a name that is no field of the roster, named by its row and
// column ("第5行第1列连接的“婚况”不是花名册的栏目，请重新连接或清除这一格"), or
// bound to 照片 (a design an older designer saved); "" when every binding
// names a roster field the card stores as typed.
std::string CardBindingOutsideRoster(const grid::CardContent& reference, const RosterFieldSet& rosterFields);
// Clears every type code of the reference layer that no name stands left
// of (an empty cell, another type code, the photo, the card's edge): what a
// row or column inserted or deleted between a label and its value leaves.
// The display layer is not touched.
void DropStrayTypeCodes(grid::CardModel& reference);
// Why a design may not bind the cell at (row, column) to `field`, "" when
// it may: the field is one the card stores as typed (not 照片, which the
// photo cell holds); the cell right of it holds the value, so there must be
// one, and it must be no other field's label, value cell or the photo, nor
// hold a caption; the cell itself must be no other field's value cell nor
// the photo.
std::string CardBindingRefusal(const grid::CardContent& display, const grid::CardContent& reference, int row,
                               int column, std::string_view field);
// The field whose value cell (row, column) is ("" when none).
std::string CardValueFieldAt(const grid::CardContent& reference, int row, int column);
// The field the cell at (row, column) is bound to in the reference layer:
// its name with a type code right of it ("" when none).
std::string CardCellBinding(const grid::CardContent& reference, int row, int column);

// The attributes of the designer (every cell unlocked, the photo a text
// cell, the input mark on empty cells only) and of the saved files (text
// cells locked except the photo, which is an unlocked picture cell).
void ApplyDesignAttributes(grid::CardModel& display, const grid::CardContent& reference);
void ApplySaveAttributes(grid::CardModel& display, const grid::CardContent& reference);

// Binds the cell to a field in both layers: the name at (row, column) of
// both, the type code right of it in the reference layer; an empty name
// clears the three cells.
void BindCardCell(grid::CardModel& display, grid::CardModel& reference, int row, int column,
                  std::string_view field, std::string_view typeCode);

}  // namespace yj::personnel
