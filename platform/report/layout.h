// The pure page layout: a report with its records becomes report pages of
// positioned texts, lines and rectangles, without any painting device.
//
// A sheet of paper holds Printer::pageDivideCount report pages stacked from
// the top inside the margins. On a report page, from the top: the page
// header; the report headers (all on the first page, those that repeat on
// every page on the others); the detail grid in one or more page columns
// (column titles, group headers, rows, group footers, blank rows); the report
// footers (those that repeat on every page, and after the last row those that
// do not); the page footer at the bottom. Items are in centimetres relative
// to the top-left corner of the page's content area (inside the margins).
//
// A column is at least as wide as its widest figure (and a short text column
// as its widest text on one line). Columns wider together than the page
// column are never cut: with fitWidth the others give up width to the
// figures; otherwise (or when even that does not fit) the columns print in
// runs, and each page of the first run is followed by the pages carrying
// the same rows in the next runs. The grid's title columns
// (DetailGrid::repeatColumns) print again at the left of every later run;
// a paper on which a column cannot stand beside its title columns is
// refused (Document::refused), as is one whose margins leave no room.
//
// Page numbers and page counts are known when texts are evaluated: the
// layout runs twice and the second run reads the page numbers of the first.
#pragma once

#include <string>
#include <vector>

#include "platform/report/report_model.h"

namespace yj::report {

// A font as it is drawn: every part known.
struct DrawFont {
  std::string name;  // GBK, as the report names it (宋体)
  double sizePt = 10.5;
  bool bold = false, italic = false, underline = false, strikeout = false;
};

enum class ItemKind { Text, Line, Rect };

struct LaidItem {
  ItemKind kind = ItemKind::Text;
  double x = 0, y = 0, w = 0, h = 0;  // Line: from (x, y) to (x + w, y + h)
  std::string text;                   // Text: GBK; "\r\n" breaks lines
  DrawFont font;
  Colour colour = Black;              // text or line colour
  int align = align::MiddleLeft;
  bool wordWrap = false, shrinkToFit = false, vertical = false;
  double lineWidthPt = 0.5;
  bool filled = false;                // Rect: filled with `colour`, no outline
};

struct LaidPage {
  int number = 1;         // 1-based report page number
  int sheet = 0;          // 0-based sheet it prints on
  double originXCm = 0;   // its content area on the sheet
  double originYCm = 0;
  double widthCm = 0, heightCm = 0;
  std::vector<LaidItem> items;
  int firstRecord = -1, lastRecord = -1;  // records shown on it (-1: none)
};

// A detail row on a page (the viewer's hit map).
struct LaidRow {
  int page = 0;  // index into pages
  double x = 0, y = 0, w = 0, h = 0;
  int record = -1;  // -1: a blank row
};

struct LaidTitle {
  int page = 0;
  double x = 0, y = 0, w = 0, h = 0;
  std::string column;  // column name
};

struct Document {
  std::string title;
  double sheetWidthCm = 21.0, sheetHeightCm = 29.7;
  int orientation = 1;
  std::string paperName;
  int pagesPerSheet = 1;
  bool divideLine = false;
  std::vector<LaidPage> pages;
  std::vector<LaidRow> rows;
  std::vector<LaidTitle> titles;
  // Set when the paper cannot carry the report: the message that says why
  // (margins that leave no room, or figure columns that cannot stand beside
  // their rows' titles). Such a document has no pages; every output refuses
  // it with this text instead of printing sheets without their rows.
  std::string refused;
  int SheetCount() const;
};

// The refusal of a page whose margins are as wide or as tall as its paper;
// empty when the page leaves room to print on.
std::string NoPrintableAreaText(const Printer& printer);

// Lays out the report with the records of its recordset as they stand
// (computed fields already filled: see report_engine.h).
Document LayOut(const Report& report);

// The texts of a page in reading order (top to bottom, then left to right),
// for tests and inspection.
std::vector<std::string> PageTexts(const Document& document, int pageIndex);

}  // namespace yj::report
