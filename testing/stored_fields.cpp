// The stored records of a window read back and held to what it shows. See
// stored_fields.h.
#include "testing/stored_fields.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/store/record_view.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/text/typed_date.h"

namespace yj::testing {
namespace {

using uikit::StoredKind;

// Brings a value to the form its kind writes, so a stored value and a shown one are compared in
// one form. A number or money text is rewritten from its numeric value, so "3000" as Money becomes
// MoneyText(3000), and blank becomes the text of zero. Text that does not read as a number is
// returned untouched, outer blanks included. A Date that is blank or names a blank day becomes "",
// and a parsed day is rewritten by DateText. A typed date that does not parse stays as typed, so
// it differs from every written day.
std::string Written(const std::string& value, StoredKind kind) {
  const std::string trimmed = text::Trim(value);
  switch (kind) {
    case StoredKind::Text: return value;
    case StoredKind::Money:
      if (trimmed.empty()) return text::MoneyText(0);
      return text::IsNumberText(trimmed) ? text::MoneyText(text::TextToNumber(trimmed)) : value;
    case StoredKind::Number:
      if (trimmed.empty()) return text::NumberToText(0);
      return text::IsNumberText(trimmed) ? text::NumberToText(text::TextToNumber(trimmed)) : value;
    case StoredKind::Date: {
      // The days the tables hold for a blank date read as blank.
      static const std::string blankDays[] = {text::DateText(0),
                                              text::DateText(text::DateSerial({100, 1, 1, 0, 0, 0}))};
      // Both blank-day texts are built once, on the first Date value. A stored 0 or 0100-01-01 day
      // therefore compares equal to an empty box.
      if (trimmed.empty() || trimmed == blankDays[0] || trimmed == blankDays[1]) return {};
      const std::optional<double> day = text::ParseTypedDate(trimmed);
      return day ? text::DateText(*day) : value;
    }
  }
  // Reached only by a kind the switch does not name; the value is kept as given.
  return value;
}

// An unset getter reads as "", so an undeclared box or password counts as blank.
std::string Call(const std::function<std::string()>& f) { return f ? f() : std::string(); }

// A figure of a cell in whole cents, as the harness counts it: a number to
// the cent, anything else (a blank) nothing.
std::int64_t Cents(const std::string& cell) {
  double value = 0;
  // A cell that does not read as a number counts as 0 cents, so a blank item adds nothing to a
  // sum.
  if (!text::ReadNumberText(text::Trim(cell), value)) return 0;
  // A value MoneyCents gives no cents for also counts as 0.
  return text::MoneyCents(value).value_or(0);
}

// Turns a cent count back into money text for messages, e.g. 600 cents becomes the text of 6.00.
std::string CentsText(std::int64_t cents) { return text::MoneyText(text::CentsAmount(cents)); }

// The record of `declared` named for a message: its key as shown.
std::string KeyText(const std::vector<std::pair<std::string, std::string>>& key) {
  std::string out;
  // Joins field=value pairs with a full-width comma: {{"编号","1"}} gives "编号=1". An empty key gives
  // "".
  for (const auto& [field, value] : key) out += (out.empty() ? "" : "，") + field + "=" + value;
  return out;
}

// The cells of a grid text split by the system's rule.
std::vector<std::vector<std::string>> SplitGrid(const std::string& stored, const uikit::StoredGridText& grid) {
  std::vector<std::vector<std::string>> rows;
  // Without a row separator the whole text is one row. Otherwise each piece between row separators
  // is split again into cells.
  const std::vector<std::string> texts =
      grid.rowSeparator.empty() ? std::vector<std::string>{stored} : text::SplitText(stored, grid.rowSeparator);
  for (const std::string& row : texts) rows.push_back(text::SplitText(row, grid.cellSeparator));
  return rows;
}

std::string CellName(const uikit::StoredGridText& grid, std::size_t row, std::size_t column) {
  // Column names come from the grid's getter, if it has one. A column past the names gets no name
  // in the message.
  const std::vector<std::string> names = grid.columnNames ? grid.columnNames() : std::vector<std::string>{};
  const std::string name = column < names.size() ? names[column] : "";
  // Rows and columns are counted from zero here and named from one. The column name, when there is
  // one, follows in full-width brackets.
  return grid.field + " 第" + text::IntToText(static_cast<std::int64_t>(row + 1)) + "行第" +
         text::IntToText(static_cast<std::int64_t>(column + 1)) + "格" + (name.empty() ? "" : "（" + name + "）");
}

std::string Cell(const std::vector<std::vector<std::string>>& rows, std::size_t row, std::size_t column) {
  // A cell outside either grid reads as "". A short row is then compared as if padded with blanks.
  if (row >= rows.size() || column >= rows[row].size()) return {};
  return rows[row][column];
}

// A stored cell as read: a missing one is blank, and the blank a writer
// puts after a row's trailing separator is the empty cell it stands for.
// How a record is held to what the window shows: as a save must store it,
// every text exact and the declared sums and taken fields checked; or, to
// tell typed work not saved, a figure by its value ("3000" stored is
// "3000.00" shown) and nothing but the boxes and cells.
enum class Holding { Saved, Typed };

bool SameFigure(const std::string& a, const std::string& b) {
  double x = 0, y = 0;
  // True only when both texts read as numbers and MoneyEqual holds. A blank or non-number text
  // never matches by figure.
  return text::ReadNumberText(text::Trim(a), x) && text::ReadNumberText(text::Trim(b), y) && text::MoneyEqual(x, y);
}

bool SameCell(const std::vector<std::vector<std::string>>& kept, const std::vector<std::vector<std::string>>& shown,
              std::size_t row, std::size_t column, Holding holding) {
  const std::string k = Cell(kept, row, column), s = Cell(shown, row, column);
  // An exact match is enough in every holding.
  if (k == s) return true;
  // Typed work also matches by value or without outer blanks, e.g. "3000" stored against "3000.00"
  // shown.
  if (holding == Holding::Typed && (SameFigure(k, s) || text::Trim(k) == text::Trim(s))) return true;
  // The last rule covers the blank a writer puts after a row's trailing separator. A stored " "
  // that is the last cell of its stored row equals an empty shown cell, and no other stored " "
  // does.
  const bool lastKept = row < kept.size() && column + 1 == kept[row].size();
  return lastKept && k == " " && s.empty();
}

// The stored grid text against the cells shown, then against the sums the
// window declares, worked out from the items shown.
void CompareGridText(const uikit::StoredGridText& grid, const std::string& stored, const std::string& where,
                     std::vector<std::string>& faults, Holding holding) {
  const std::vector<std::vector<std::string>> kept = SplitGrid(stored, grid), shown = grid.shownRows();
  // The rows and columns walked are the larger of the two grids, so a cell present in only one of
  // them still differs.
  for (std::size_t r = 0; r < std::max(kept.size(), shown.size()); ++r) {
    const std::size_t columns = std::max(r < kept.size() ? kept[r].size() : 0, r < shown.size() ? shown[r].size() : 0);
    for (std::size_t c = 0; c < columns; ++c) {
      if (SameCell(kept, shown, r, c, holding)) continue;
      faults.push_back(where + CellName(grid, r, c) + "：存“" + Cell(kept, r, c) + "”，显示“" + Cell(shown, r, c) +
                       "”");
      return;  // the first differing cell names the fault; the rest follow from it
    }
  }
  // Sums are checked only when saving, with a rule and at least one shown row. The loop above has
  // already returned on any differing cell, so a sum fault is reported only when the stored grid
  // matches what is shown. The non-empty check also keeps shown.size() - 1 from wrapping below.
  if (!grid.sums || shown.empty() || holding == Holding::Typed) return;
  const uikit::RowSumRule& rule = *grid.sums;
  // Without a signs getter no item column is summed, and every figure works out to 0.
  const std::vector<int> signs = rule.signs ? rule.signs() : std::vector<int>{};
  // A totals row is the last shown row, and it is left out of the item rows.
  const std::size_t itemRows = rule.totalsRow ? shown.size() - 1 : shown.size();
  std::map<std::size_t, std::int64_t> columnTotals;
  // A negative firstRow starts at row 0.
  for (std::size_t r = static_cast<std::size_t>(std::max(0, rule.firstRow)); r < itemRows; ++r) {
    const std::size_t result =
        rule.result >= 0 ? static_cast<std::size_t>(rule.result) : (shown[r].empty() ? 0 : shown[r].size() - 1);
    std::int64_t figure = 0;
    // Only columns that have a sign and lie within the row count. The result column is skipped,
    // and so is a zero sign. Example: signs {1,-1,0} on row {"10","4","9"} give 1000 - 400 = 600
    // cents.
    for (std::size_t c = 0; c < signs.size() && c < shown[r].size(); ++c) {
      if (c == result || signs[c] == 0) continue;
      figure += signs[c] * Cents(shown[r][c]);
      // Column totals add each item's cents unsigned, whatever its sign.
      columnTotals[c] += Cents(shown[r][c]);
    }
    // The result column's total sums the worked-out figures, not the shown result cells.
    columnTotals[result] += figure;
    // The stored result cell is held to the figure worked out from the shown items, so a stale
    // stored net is named even when the window shows the same stale value.
    if (Cents(Cell(kept, r, result)) != figure)
      faults.push_back(where + CellName(grid, r, result) + "：存“" + Cell(kept, r, result) + "”，按“" + rule.name +
                       "”由显示的各项算得 " + CentsText(figure));
  }
  if (!rule.totalsRow) return;
  // Each column that took part in the sums has its stored totals-row cell held to its column
  // total. With signs {1,-1,0} and rows {10,4,6} and {5,1,4}, the totals are 15, 5 and 6 + 4 = 10.
  const std::size_t last = shown.size() - 1;
  for (const auto& [column, total] : columnTotals) {
    if (Cents(Cell(kept, last, column)) != total)
      faults.push_back(where + CellName(grid, last, column) + "：存“" + Cell(kept, last, column) +
                       "”，由显示的各行算得合计 " + CentsText(total));
  }
}

// One live record as read: its record number and every field's value, keyed by field name. The map
// keeps the fields in name order, and StoredRecordsText lists them in that order.
struct ReadRecord {
  std::int64_t number = 0;
  std::map<std::string, store::Value> values;
};

// The live records of `table` whose key fields read as shown.
std::optional<std::vector<ReadRecord>> RecordsOfKey(const store::Table& table, const uikit::StoredRecord& declared,
                                                    const std::vector<std::pair<std::string, std::string>>& key) {
  std::vector<ReadRecord> found;
  // Returning true continues the scan, so every live record is visited.
  const bool read = table.ScanLive([&](const store::RecordView& r) {
    for (std::size_t k = 0; k < key.size(); ++k)
      if (Written(r.Get(declared.key[k].field).AsText(), declared.key[k].kind) != key[k].second) return true;
    ReadRecord record{r.RecordNumber(), {}};
    // Fields are numbered from 1 to FieldCount.
    for (int p = 1; p <= table.FieldCount(); ++p) record.values[table.FieldName(p)] = r.Get(p);
    found.push_back(std::move(record));
    return true;
  });
  // A scan that fails yields nullopt, so "no records" and "could not read" stay apart.
  if (!read) return std::nullopt;
  return found;
}

std::string ValueText(const ReadRecord& record, const std::string& field) {
  const auto found = record.values.find(field);
  // A field the record lacks reads as "".
  return found == record.values.end() ? std::string() : found->second.AsText();
}

// A taken field against the record of the other table it came from.
void CompareTaken(const uikit::StoredRecord& declared, const ReadRecord& record, const std::string& where,
                  std::vector<std::string>& faults) {
  for (const uikit::TakenField& taken : declared.taken) {
    store::Table source;
    // Each source table opens with the declared record's password. A failure is noted, and the
    // next taken field is still tried.
    if (!source.Open(taken.table, Call(declared.password))) {
      faults.push_back(where + "不能打开 " + taken.table + "：" + source.LastError());
      continue;
    }
    // The value that looks up the source record comes from the stored record, not from the window.
    const std::string by = ValueText(record, taken.by);
    std::optional<std::string> value;
    const bool read = source.ScanLive([&](const store::RecordView& r) {
      if (r.Text(taken.keyField) != by) return true;
      value = r.Text(taken.valueField);
      // Returning false stops the scan at the first source record whose key field matches; later
      // matches are never seen.
      return false;
    });
    if (!read) {
      faults.push_back(where + "不能读 " + taken.table + "：" + source.LastError());
    } else if (!value) {
      faults.push_back(where + taken.by + "“" + by + "”在 " + taken.table + " 中没有");
    } else if (*value != ValueText(record, taken.field)) {
      faults.push_back(where + taken.field + "：存“" + ValueText(record, taken.field) + "”，" + taken.by + "“" + by +
                       "”的" + taken.valueField + "是“" + *value + "”");
    }
  }
}

bool SameValue(const std::string& kept, const std::string& shown, Holding holding) {
  // Exact texts match in every holding. Typed work also matches by figure or without outer blanks.
  return kept == shown ||
         (holding == Holding::Typed && (SameFigure(kept, shown) || text::Trim(kept) == text::Trim(shown)));
}

void CompareBoxes(const std::vector<uikit::StoredBox>& boxes, const ReadRecord& record, const std::string& where,
                  std::vector<std::string>& faults, Holding holding) {
  for (const uikit::StoredBox& box : boxes) {
    // Both sides go through Written with the box's kind, and the message shows those written
    // forms. A stored 12.5 against a shown "12.51" as Money reads as "12.50" against "12.51".
    const std::string kept = Written(ValueText(record, box.field), box.kind),
                      shown = Written(Call(box.shown), box.kind);
    if (!SameValue(kept, shown, holding))
      faults.push_back(where + box.field + "：存“" + kept + "”，显示“" + shown + "”");
  }
}

// The key the window shows, each field as its kind writes it; empty when
// every key box is blank (nothing stored is shown).
std::vector<std::pair<std::string, std::string>> ShownKey(const uikit::StoredRecord& declared) {
  std::vector<std::pair<std::string, std::string>> key;
  bool anything = false;
  for (const uikit::StoredBox& k : declared.key) {
    const std::string shown = Call(k.shown);
    // A key counts as shown when any one of its boxes is non-blank after trimming.
    anything = anything || !text::Trim(shown).empty();
    // Blank boxes are kept in their written form when another key box is shown, e.g. a blank
    // Number key becomes the text of zero.
    key.emplace_back(k.field, Written(shown, k.kind));
  }
  if (!anything) key.clear();
  return key;
}

}  // namespace

std::string StoredRecordsText(const uikit::StoredRecord& declared) {
  // A blank key answers "" before any table is opened.
  const std::vector<std::pair<std::string, std::string>> key = ShownKey(declared);
  if (key.empty()) return {};
  store::Table table;
  // A failure text begins with byte 0x01, which sets it apart from every record text; a record
  // text begins with the key text.
  if (!table.Open(declared.table, Call(declared.password))) return "\x01不能打开：" + table.LastError();
  const std::optional<std::vector<ReadRecord>> records = RecordsOfKey(table, declared, key);
  if (!records) return "\x01不能读：" + table.LastError();
  // The text begins with the key, then a line per record: its number, then each field=value in
  // field-name order, each led by 0x1F.
  std::string out = KeyText(key);
  for (const ReadRecord& record : *records) {
    out += "\n" + text::IntToText(record.number);
    for (const auto& [field, value] : record.values) out += "\x1f" + field + "=" + value.AsText();
  }
  return out;
}

namespace {

std::vector<std::string> HeldToShown(const uikit::StoredRecord& declared, Holding holding) {
  std::vector<std::string> faults;
  const std::vector<std::pair<std::string, std::string>> key = ShownKey(declared);
  if (key.empty()) return faults;  // nothing stored is shown
  // Every fault begins with the table and the key shown.
  const std::string where = declared.table + "（" + KeyText(key) + "）";
  store::Table table;
  if (!table.Open(declared.table, Call(declared.password))) {
    faults.push_back(where + "：不能打开：" + table.LastError());
    return faults;
  }
  std::optional<std::vector<ReadRecord>> records = RecordsOfKey(table, declared, key);
  if (!records) {
    faults.push_back(where + "：不能读：" + table.LastError());
    return faults;
  }
  // Without a rows getter the window shows one record.
  const int rows = declared.rows ? declared.rows() : 1;
  if (static_cast<int>(records->size()) != rows && holding == Holding::Typed) return faults;  // a record not stored yet
  // When saving, a record count that differs from the rows is the only fault given, and no field
  // is compared. A key that finds no record against one shown row names 0 stored and 1 shown.
  if (static_cast<int>(records->size()) != rows) {
    faults.push_back(where + "：存 " + text::IntToText(static_cast<std::int64_t>(records->size())) + " 条记录，显示 " +
                     text::IntToText(rows) + " 条");
    return faults;
  }
  if (!declared.orderField.empty())
    std::stable_sort(records->begin(), records->end(), [&](const ReadRecord& a, const ReadRecord& b) {
      return text::TextToNumber(ValueText(a, declared.orderField)) <
             text::TextToNumber(ValueText(b, declared.orderField));
    });
  for (int row = 0; row < rows; ++row) {
    const ReadRecord& record = (*records)[static_cast<std::size_t>(row)];
    // A row number joins the place in messages only when rows are declared.
    const std::string at = declared.rows ? where + " 第" + text::IntToText(row + 1) + "行 " : where + " ";
    CompareBoxes(declared.boxes, record, at, faults, holding);
    for (const uikit::StoredColumn& column : declared.columns) {
      const std::string kept = Written(ValueText(record, column.field), column.kind);
      // A column without a getter is shown blank in every row.
      const std::string shown = Written(column.shown ? column.shown(row) : std::string(), column.kind);
      if (!SameValue(kept, shown, holding))
        faults.push_back(at + column.field + "：存“" + kept + "”，显示“" + shown + "”");
    }
    for (const uikit::StoredGridText& grid : declared.gridTexts)
      CompareGridText(grid, ValueText(record, grid.field), at, faults, holding);
    // Taken fields are checked only when saving.
    if (holding == Holding::Saved) CompareTaken(declared, record, at, faults);
  }
  return faults;
}

}  // namespace

std::vector<std::string> StoredNotAsShown(const uikit::StoredRecord& declared) {
  // Holds the records as a save must store them.
  return HeldToShown(declared, Holding::Saved);
}

std::string ShownRecordText(const uikit::StoredRecord& declared) {
  std::string out;
  // Each piece of what is shown ends with 0x1F, so adjacent pieces cannot run together.
  for (const uikit::StoredBox& k : declared.key) out += Call(k.shown) + "\x1f";
  for (const uikit::StoredBox& box : declared.boxes) out += Call(box.shown) + "\x1f";
  // Without a rows getter no column cells go into the text; HeldToShown counts such a window as
  // one record.
  const int rows = declared.rows ? declared.rows() : 0;
  for (int row = 0; row < rows; ++row)
    for (const uikit::StoredColumn& column : declared.columns) out += (column.shown ? column.shown(row) : "") + "\x1f";
  for (const uikit::StoredGridText& grid : declared.gridTexts)
    for (const std::vector<std::string>& cells :
         grid.shownRows ? grid.shownRows() : std::vector<std::vector<std::string>>{}) {
      for (const std::string& cell : cells) out += cell + "\x1f";
      // Each grid row ends with a newline, which keeps row breaks visible in the text.
      out += "\n";
    }
  return out;
}

std::vector<std::string> TypedNotStored(const uikit::StoredRecord& declared) {
  // Holds the records loosely, to find typed work not saved.
  return HeldToShown(declared, Holding::Typed);
}

}  // namespace yj::testing
