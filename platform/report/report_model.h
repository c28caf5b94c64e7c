// The object model of a report: the report with its printer settings and
// parameters, its sections (bands) and their boxes, and the detail grid with
// its recordset, columns, column titles and groups.
//
// The model is plain data: a template fills it (template_parser.h), code may
// build or change it (directly, by property name through properties.h, or by
// the engine's numeric property ids through property_ids.h), and the layout
// (layout.h) reads it. Lengths are centimetres, font sizes points, colours
// COLORREF values (0x00BBGGRR). Texts are GBK.
//
// Invariants: names are compared exactly (bytes); a lookup by name finds the
// first object of that name; a record always holds one value per field (a
// field added after records exist gives them empty values).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yj::report {

using Colour = std::uint32_t;  // COLORREF: 0x00BBGGRR
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Colour Black = 0;
constexpr Colour White = 0x00FFFFFF;

// Text alignment codes: a horizontal bit plus a vertical bit.
namespace align {
constexpr int Left = 1, Center = 2, Right = 4, Justify = 8;
constexpr int Top = 16, Middle = 32, Bottom = 64;
constexpr int TopLeft = 17, TopCenter = 18, TopRight = 20;
constexpr int MiddleLeft = 33, MiddleCenter = 34, MiddleRight = 36;
constexpr int BottomLeft = 65, BottomCenter = 66, BottomRight = 68;
}  // namespace align

// Anchor bits of a box: the band edges it keeps its distance to when the
// band is wider than designed (Report::designWidthCm).
namespace anchor {
constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8;
}

// Dock of a box: the edge of the band (or of what earlier docked boxes left
// of it) that the box fills.
enum class Dock { None = 0, Left = 1, Top = 2, Right = 3, Bottom = 4, Fill = 5 };

// A font; empty name, zero size and unset styles are taken from the
// enclosing object (box -> section or grid part -> grid -> report).
struct FontSpec {
  std::string name;
  double sizePt = 0;
  std::optional<bool> bold, italic, underline, strikeout;
  FontSpec Over(const FontSpec& parent) const;  // this, with parent filling the gaps
};

// Which sides of a box get a line.
struct Border {
  int sides = 0;  // bits: 1 left, 2 top, 4 right, 8 bottom
  Colour colour = Black;
  double widthPt = 0.75;
  bool doubleLine = false;
};
namespace side {
constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15;
}

enum class BoxKind {
  Static,   // fixed text
  Memo,     // text with [#...#] expressions (fields, parameters, system variables)
  Field,    // the value of one field
  Summary,  // an aggregate of a field over the records of its band's range
  Line,     // a line from (left, top) to (left + width, top + height)
  Shape,    // a rectangle (border and background only)
};

enum class SummaryFunction { Sum, Count, Average, Min, Max };

struct Box {
  BoxKind kind = BoxKind::Static;
  std::string name;
  double leftCm = 0, topCm = 0, widthCm = 3, heightCm = 0.6;
  std::string text;       // Static, Memo; "\r\n" or "\n" breaks lines
  std::string dataField;  // Field, Summary
  std::string format;     // display format (value_format.h); empty: the field's
  SummaryFunction summary = SummaryFunction::Sum;
  FontSpec font;
  Colour foreColour = Black;
  std::optional<Colour> backColour;
  int textAlign = align::MiddleLeft;
  bool wordWrap = false;
  bool shrinkToFit = false;
  bool vertical = false;  // characters stacked top to bottom
  int anchor = anchor::Left | anchor::Top;
  Dock dock = Dock::None;
  bool centerView = false;  // centred horizontally in its band
  Border border;
  bool visible = true;
  // In a band of the detail grid: the box takes the left edge and width of
  // this column (to alignColumnEnd when given) and, for a money-line column,
  // draws its value in the column's digit slots.
  std::string alignColumn, alignColumnEnd;
  double lineWidthPt = 0.75;  // Line
  bool doubleLine = false;    // Line: two parallel lines
};

// A band: report header or footer, page header or footer, group header or
// footer.
struct Section {
  std::string name;
  double heightCm = 0;
  bool visible = true;
  bool repeatOnPage = false;  // report headers and footers: on every page
  std::optional<Colour> backColour;
  FontSpec font;
  bool columnLines = true;  // group bands: the grid's column lines run through
  std::vector<Box> boxes;

  Box& AddBox(BoxKind kind, std::string name = {});
  Box* FindBox(std::string_view name);
};

enum class FieldType { String, Integer, Float, Currency, Boolean, DateTime, Binary };

// A field whose value the engine computes after the records are fetched.
enum class FieldCompute {
  None,
  // value = start parameter + the running total of `expression` over the
  // records so far (the record itself included); filler records are skipped.
  RunningSum,
};

struct Field {
  std::string name;
  FieldType type = FieldType::String;
  std::string format;
  FieldCompute compute = FieldCompute::None;
  std::string expression;      // RunningSum: arithmetic over fields and parameters
  std::string startParameter;  // RunningSum: parameter added to every value
};

struct Record {
  std::vector<std::string> values;  // one text per field
  bool filler = false;              // added by the engine (padding), not fetched
};

// The records the fetch event feeds, one at a time: Append, set fields, Post.
class Recordset {
 public:
  std::vector<Field> fields;
  // After fetching, empty filler records are appended until the count is a
  // multiple of this (0: none). An empty recordset stays empty.
  int padToMultiple = 0;

  Field& AddField(std::string name, FieldType type = FieldType::String);
  Field* FindField(std::string_view name);
  const Field* FindField(std::string_view name) const;
  std::optional<std::size_t> FieldIndex(std::string_view name) const;

  // Starts a new record with empty values (a record still being edited is
  // posted first).
  void Append();
  // Sets a value of the record being edited; false when no record is being
  // edited or there is no such field. Positions count from 0.
  bool SetField(std::string_view name, std::string_view text);
  bool SetFieldAt(std::size_t index, std::string_view text);
  // Adds the record being edited to the records; false when there is none.
  bool Post();
  bool Editing() const { return m_editing; }

  std::size_t RecordCount() const { return m_records.size(); }
  const Record& RecordAt(std::size_t i) const { return m_records[i]; }
  const std::vector<Record>& Records() const { return m_records; }
  std::vector<Record>& MutableRecords() { return m_records; }
  void ClearRecords();
  // The value text of field `field` (0-based) in record `record`; empty when
  // either is out of range.
  const std::string& Value(std::size_t record, std::size_t field) const;

 private:
  std::vector<Record> m_records;
  Record m_pending;
  bool m_editing = false;
};

struct CellStyle {
  int textAlign = align::MiddleLeft;
  FontSpec font;
  Colour foreColour = Black;
  std::optional<Colour> backColour;
  bool wordWrap = false;
  bool shrinkToFit = false;
  std::string format;  // content cells: overrides the field's format

  static CellStyle Aligned(int textAlign) {
    CellStyle style;
    style.textAlign = textAlign;
    return style;
  }
};

struct Column {
  std::string name;
  std::string dataField;
  std::string title;      // text of the title cell (may hold [#...#])
  std::string text;       // content as a memo text, used when dataField is empty
  double widthCm = 2.5;
  bool visible = true;
  CellStyle titleCell = CellStyle::Aligned(align::MiddleCenter);
  CellStyle contentCell = CellStyle::Aligned(align::MiddleLeft);
  bool moneyLine = false;  // digits in slots with separating lines
  int moneyDigits = 11;    // slots, the last two for 角 and 分
  bool moneyLabel = true;  // digit names (亿 ... 分) under the title
};

// A title cell over several columns (and over other groups).
struct TitleGroup {
  std::string name;
  std::string text;
  CellStyle style = CellStyle::Aligned(align::MiddleCenter);
  std::vector<std::string> members;  // names of enclosed columns and groups
};

// Where the column titles print (bits).
namespace repeat {
constexpr int OnFirst = 1;        // once, at the start of the grid
constexpr int OnPage = 2;         // at the top of every page column
constexpr int OnGroupHeader = 8;  // after every header of the innermost group
}  // namespace repeat

struct ColumnTitle {
  double heightCm = 0.8;
  bool visible = true;
  int repeatStyle = repeat::OnPage;
  FontSpec font;
  std::optional<Colour> backColour;
  std::vector<TitleGroup> groups;
};

struct ColumnContent {
  double heightCm = 0.6;
  int rowsPerPage = 0;          // detail rows per page column; 0: as many as fit
  bool appendBlankRows = false;  // fill each page column up with blank rows
  FontSpec font;
};

// What a group adds to a parameter at the end of each of its instances: the
// instance's sum of a field.
struct Accumulation {
  std::string parameter;
  std::string field;
};

struct Group {
  std::string name;
  std::vector<std::string> byFields;  // a new instance starts when one changes
  Section header, footer;
  bool newPage = false;       // every instance but the first starts a new page
  bool keepTogether = false;  // an instance that fits a page column is not split
  bool pageGroup = false;     // an instance also ends at every page break
  std::vector<Accumulation> accumulations;
};

struct DetailGrid {
  Recordset recordset;
  std::vector<Column> columns;
  ColumnTitle title;
  ColumnContent content;
  std::vector<Group> groups;  // outermost first
  FontSpec font;
  int gridLines = 3;  // bits: 1 column lines, 2 row lines
  bool showBorder = true;
  Colour borderColour = Black, columnLineColour = Black, rowLineColour = Black;
  double borderWidthPt = 1.0, lineWidthPt = 0.5;
  Colour moneyLineColour = Rgb(192, 192, 192);
  Colour moneyGroupColour = Rgb(0, 0, 255);    // between thousands
  Colour moneyDecimalColour = Rgb(255, 0, 0);  // between 元 and 角
  int pageColumnCount = 1;
  double pageColumnSpacingCm = 0.5;
  bool fitWidth = false;    // column widths scaled to fill the page column
  bool centerView = false;  // grid centred in the page column
  // Title columns: when the columns print in runs (wider than the page
  // column), the first `repeatColumns` shown columns print again at the left
  // of every run that continues the rows to the right, so each page keeps
  // its row titles. Left out when they alone fill the page column.
  int repeatColumns = 0;
  // A sheet with several sides (a balance sheet's assets and liabilities
  // side by side): each block begins at column `first` (an index into
  // `columns`) and its first `titles` shown columns name the rows of the
  // columns after them up to the next block. A run that continues a block
  // past its titles starts with that block's titles, so every figure is
  // printed beside its own row's name. When set, it takes the place of
  // repeatColumns.
  struct TitleBlock {
    std::size_t first = 0;
    std::size_t titles = 0;
  };
  std::vector<TitleBlock> titleBlocks;
  double leftCm = 0;        // offset of the grid in the page column
  // Cells printed as one, the way a merged range of a grid shows: the
  // content of column `first` in record `record` spans the columns up to
  // `last` (indices into `columns`, both inclusive; invisible columns take
  // no room) and the records up to `lastRecord` (-1: `record` alone), with
  // no column or row lines inside it and in the span's alignment. Records
  // of a span that land on a following page (or page column) print the
  // text again in the part there.
  struct CellSpan {
    int record = 0;
    std::size_t first = 0, last = 0;
    int textAlign = align::MiddleCenter;
    int lastRecord = -1;
    int LastRecord() const { return std::max(record, lastRecord); }
    bool Holds(int r, std::size_t column) const {
      return record <= r && r <= LastRecord() && first <= column && column <= last;
    }
  };
  std::vector<CellSpan> spans;

  Column& AddColumn(std::string name, std::string title, std::string dataField, double widthCm);
  Column* FindColumn(std::string_view name);
  const Column* FindColumn(std::string_view name) const;
  Group& AddGroup(std::string name);
  Group* FindGroup(std::string_view name);
  TitleGroup& AddTitleGroup(std::string name, std::string text);
  // Encloses a column (or title group) by name in a title group; false when
  // either is missing.
  bool Enclose(std::string_view groupName, std::string_view memberName);
};

struct Parameter {
  std::string name;
  FieldType type = FieldType::String;
  std::string format;
  std::string value;
};

// Printer settings of the report.
struct Printer {
  static constexpr int CustomPaper = 256;
  double leftMarginCm = 2.5, rightMarginCm = 2.5, topMarginCm = 2.5, bottomMarginCm = 2.5;
  int orientation = 1;  // 1 portrait, 2 landscape
  std::string paperName = "A4";
  int paperSizeCode = 0;  // 256: paperWidthCm x paperLengthCm; 0: by name
  double paperWidthCm = 21.0, paperLengthCm = 29.7;
  int pageDivideCount = 1;  // report pages per sheet, stacked from the top
  bool pageDivideLine = false;
  bool printAsDesignPaper = true;

  // The sheet in its orientation (paper.h resolves the name).
  double SheetWidthCm() const;
  double SheetHeightCm() const;
  // The paper width as the report uses it (after orientation).
  double PaperWidthCm() const { return SheetWidthCm(); }
  void SetPaperName(std::string name);
  void SetPaperSizeCode(int code);
};

class Report {
 public:
  std::string title;
  FontSpec font{"宋体", 10.5, false, false, false, false};
  Printer printer;
  std::vector<Parameter> parameters;
  std::vector<Section> reportHeaders;
  std::vector<Section> reportFooters;
  std::optional<Section> pageHeader, pageFooter;
  std::optional<DetailGrid> detailGrid;
  std::vector<Box> pageBoxes;  // placed on every page, taking no room
  double designWidthCm = 0;    // content width the template was drawn for; 0: none

  // Events, raised by Generate (report_engine.h): initialise first, then
  // fetch records.
  std::function<void(Report&)> onInitialize;
  std::function<void(Report&)> onFetchRecords;

  Parameter& AddParameter(std::string name, FieldType type = FieldType::String);
  Parameter* FindParameter(std::string_view name);
  const Parameter* FindParameter(std::string_view name) const;
  // Sets the value of a parameter found by name; false when there is none.
  bool SetParameter(std::string_view name, std::string_view value);

  Section& AddReportHeader(std::string name = {});
  Section& AddReportFooter(std::string name = {});
  Section& EnsurePageHeader();
  Section& EnsurePageFooter();
  DetailGrid& EnsureDetailGrid();
  Recordset* GetRecordset() { return detailGrid ? &detailGrid->recordset : nullptr; }

  // By name over every band (report, page and group headers and footers).
  Section* FindSection(std::string_view name);
  // By name over every box of every band and the page boxes.
  Box* FindBox(std::string_view name);
  const Box* FindBox(std::string_view name) const;

  // Back to an empty report (events are kept).
  void Clear();
};

// Centimetres of a length in screen pixels (96 to the inch), the engine's
// pixels-to-units conversion.
constexpr double PixelsToCm(double pixels) { return pixels * 2.54 / 96.0; }

}  // namespace yj::report
