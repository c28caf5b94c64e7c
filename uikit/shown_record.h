// What a record window shows, and the lists that choose it, declared in one
// place that its frame, its commands and the tests can read.
//
// A record window (a wage month of a set, a report, an account's ledger, a
// claim, a group's rights, …) loads one record through its own load path,
// with the unsaved-work question. Everything else reads what was loaded:
//
// - A command that saves, prints, exports or deletes takes its record from
//   `shown()` (never from a list's highlight) and names it in its question
//   with `shownName()`.
// - Every list, combo or tree that chooses what the window shows is declared
//   as a chooser: `highlighted()` is the record part its highlight names now
//   and `loaded()` the part of the shown record it must name. Whatever moves
//   a chooser (either button, a key, the wheel, type-ahead, a drag) either
//   goes through the window's load path or is put back, so after every input
//   event `highlighted() == loaded()` for every chooser. A test checks this
//   after each event without a model of the window.
// - A box that names part of the shown record (the year of a wage table) is
//   a chooser too, marked `box`: typing into it is legal and loads nothing,
//   so it may name another record than the one shown until a load reads it.
//   While it does, every command acts on the shown record (never on what the
//   box names) or refuses; a question asked before a write names the shown
//   record. Tests move every chooser off the shown record and run every
//   command to check it.
//
// Keys are texts of the window's own choosing (GBK); "" means nothing
// loaded / nothing highlighted. The declaration lives as long as the window:
// WindowFrame::DeclareRecord registers it under the window's handle and the
// frame forgets it when the window goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace yj::uikit {

struct RecordChooser {
  std::string name;                          // the control's name in its form or window
  std::function<std::string()> highlighted;  // what its highlight (a box: its text) names now
  std::function<std::string()> loaded;       // what it must name: the part of the shown record
  bool box = false;                          // a box typed into: off the shown record until loaded
};

// ---- What a save stores of the record shown ------------------------------------
//
// Beside its record a window declares which table field each of its boxes and
// grid columns fills (`RecordDeclaration::stored`). After a save that said its
// success, a test reads the record back with the table store's plain reading
// and compares it, field by field, with what the declared boxes and cells
// show, both written as the field's kind writes them; where the window
// declares how a column or a totals row is worked out from the items shown,
// the stored figures are held to that rule too, by the test's own arithmetic.

// How a stored value and the text shown for it are written to be compared.
enum class StoredKind {
  Text,    // as they stand
  Money,   // an amount: text::MoneyText of its number (blank is 0); no number: as it stands
  Number,  // a number that is no money (a year, a 号): text::NumberToText (blank is 0)
  Date,    // a date: text::DateText of the day it names; blank, and the blank days the
           // tables hold (1899-12-30, 0100-01-01), blank; no date: as it stands
};

// A box and the field it fills.
struct StoredBox {
  std::string field;
  std::function<std::string()> shown;  // the box's text
  StoredKind kind = StoredKind::Text;
};

// A column of a grid whose rows are records, one record a row.
struct StoredColumn {
  std::string field;
  std::function<std::string(int row)> shown;  // the cell of record row `row` (0 the first)
  StoredKind kind = StoredKind::Text;
};

// A field the window takes from a record of another table: this record's
// `field` holds what the record of `table` whose `keyField` equals this
// record's `by` holds in `valueField` (a voucher line's 方向 is its account's
// 方向 in the chart). Hidden from the operator, it is held to its source.
struct TakenField {
  std::string field;       // "方向"
  std::string by;          // "核算科目"
  std::string table;       // the other table's path (same password)
  std::string keyField;    // "总账科目"
  std::string valueField;  // "方向"
};

// How a grid held in a text field works a figure out: in every row (but the
// totals row) the cell `result` is the sum of the cells signed +1 less the
// sum of those signed -1; with `totalsRow` every cell of the last row signed
// or the result is the sum of its column over the other rows. To the cent.
struct RowSumRule {
  std::string name;                         // "合计 = 应发项目 - 应扣项目"
  int result = -1;                          // the cell worked out; -1 the last cell of a row
  std::function<std::vector<int>()> signs;  // one a cell: +1, -1 or 0
  bool totalsRow = false;
  int firstRow = 0;  // the rows before it hold captions
};

// A grid whose cells one text field holds: rows joined by `rowSeparator` (""
// for one row), the cells of a row by `cellSeparator`, read back by the
// system's splitting rule (text::SplitText): missing cells read blank, and
// a blank after a row's trailing separator reads as the empty cell it
// stands for.
struct StoredGridText {
  std::string field;
  std::string rowSeparator, cellSeparator;
  std::function<std::vector<std::vector<std::string>>()> shownRows;  // the cells as shown, row by row
  std::function<std::vector<std::string>()> columnNames;             // to name a cell that differs
  std::optional<RowSumRule> sums;
};

// The record (or the records of a grid) of one table the window shows.
struct StoredRecord {
  std::string table;                      // the table's path
  std::function<std::string()> password;  // its password, deciphered for the read and not kept
  // The fields that find the record(s) shown; all blank: nothing stored is shown.
  std::vector<StoredBox> key;
  // Boxes: every record the key finds holds what they show.
  std::vector<StoredBox> boxes;
  std::vector<StoredGridText> gridTexts;
  // A grid one record a row: `rows()` rows hold records, which are the
  // records the key finds in the order of `orderField`. Without `rows` the
  // key finds exactly one record.
  std::function<int()> rows;
  std::string orderField;
  std::vector<StoredColumn> columns;
  std::vector<TakenField> taken;
};

struct RecordDeclaration {
  std::function<std::string()> shown;      // the key of the record loaded, "" for none
  std::function<std::string()> shownName;  // how a question names it ("销售人员 2026年12月")
  std::vector<RecordChooser> choosers;
  std::vector<StoredRecord> stored;  // what its saves store, box by box
};

// Registers (or replaces) the declaration of `window`, made by `owner` (the
// frame); Forget drops it only while that owner's declaration stands, so a
// frame outliving its window never drops a later window's declaration.
void DeclareShownRecord(win::Hwnd window, RecordDeclaration declaration, const void* owner = nullptr);
void ForgetShownRecord(win::Hwnd window, const void* owner = nullptr);
// nullptr for a window that declared nothing.
const RecordDeclaration* ShownRecordOf(win::Hwnd window);
// Every window that declared a record and still stands.
std::vector<win::Hwnd> WindowsWithShownRecords();

// The choosers of `window` whose highlight names another record than the one
// loaded, one line each ("工资帐套：显示 管理人员，选中 销售人员"); empty when
// all agree, the window declared nothing or the window is gone (closed).
// Boxes are left out: a box may name another record until it is loaded.
std::vector<std::string> ChoosersOffTheShownRecord(win::Hwnd window);
// The boxes of `window` that name another record than the one loaded, one
// line each ("编辑框1：显示 2026，填写 2030"), as above.
std::vector<std::string> BoxChoosersOffTheShownRecord(win::Hwnd window);

}  // namespace yj::uikit
