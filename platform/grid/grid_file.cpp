// Writing and reading the grid file (layout: docs/grid-format.md).
#include "platform/grid/grid_file.h"

#include <algorithm>

#include "platform/grid/binary_io.h"
#include "platform/grid/file_sections.h"

namespace yj::grid {

namespace {

// The explicit length 8 keeps the final '\0' as part of the view. A constructor given only the
// literal would stop before that byte.
constexpr std::string_view Magic("YJGRID\x1A\0", 8);
// The upper bound for every pixel size read from a file; GridModel's own setters clamp to the same
// value.
constexpr std::int32_t MaxPx = 10000;

// Format fields present in a cell record, one bit each.
enum FormatBits : std::uint16_t {
  // There is one bit per optional field, nine in all, so ReadFormat treats any bit above 0x1FF as
  // damage.
  FbFontName = 1, FbFontSize = 2, FbStyle = 4, FbText = 8, FbBack = 16,
  FbAlign = 32, FbMargin = 64, FbDiagonal = 128, FbLocked = 256,
};

// Only fields that differ from the default are written, and the bit mask says which ones follow.
// An empty font name, size 0, style 0, NoColour, align 0, a negative margin and diagonal 0 all
// count as the default and are left out.
void WriteFormat(ByteWriter& w, const CellFormat& f) {
  std::uint16_t bits = 0;
  if (!f.fontName.empty()) bits |= FbFontName;
  if (f.fontSizePt != 0) bits |= FbFontSize;
  if (f.fontStyle != 0) bits |= FbStyle;
  if (f.textColour != NoColour) bits |= FbText;
  if (f.backColour != NoColour) bits |= FbBack;
  if (f.align != 0) bits |= FbAlign;
  if (f.marginPx >= 0) bits |= FbMargin;
  if (f.diagonal != 0) bits |= FbDiagonal;
  if (f.locked) bits |= FbLocked;
  // The mask is written first because the reader needs it to know which fields follow. The field
  // order below must match ReadFormat's exactly.
  w.U16(bits);
  if (bits & FbFontName) w.Str(f.fontName);
  if (bits & FbFontSize) w.I32(f.fontSizePt);
  if (bits & FbStyle) w.I32(f.fontStyle);
  if (bits & FbText) w.U32(f.textColour);
  if (bits & FbBack) w.U32(f.backColour);
  if (bits & FbAlign) w.I32(f.align);
  if (bits & FbMargin) w.I32(f.marginPx);
  if (bits & FbDiagonal) w.I32(f.diagonal);
}

// Fields whose bit is clear keep whatever `f` already holds, so the caller controls the starting
// values. The CELL reader passes in the cell's current format. The one exception is `locked`,
// which is always overwritten from its bit.
void ReadFormat(ByteReader& r, CellFormat& f) {
  std::uint16_t bits = r.U16();
  // Any unknown bit marks the reader as failed, so the read stops and the file is reported as
  // damaged.
  if (bits & ~0x1FF) r.Fail();
  if (bits & FbFontName) f.fontName = r.Str();
  if (bits & FbFontSize) f.fontSizePt = r.I32In(0, 500);
  if (bits & FbStyle) f.fontStyle = r.I32In(0, 15);
  if (bits & FbText) f.textColour = r.U32();
  if (bits & FbBack) f.backColour = r.U32();
  if (bits & FbAlign) f.align = r.I32In(0, 3);
  if (bits & FbMargin) f.marginPx = r.I32In(0, 200);
  if (bits & FbDiagonal) f.diagonal = r.I32In(0, 3);
  // `locked` has no payload: its bit is its whole value.
  f.locked = (bits & FbLocked) != 0;
}

void WriteStrings(ByteWriter& w, const std::vector<std::string>& items) {
  WriteList(w, items, [](ByteWriter& out, const std::string& item) { out.Str(item); });
}

// The result is empty when the list is empty or when the read fails.
std::vector<std::string> ReadStrings(ByteReader& r) {
  std::vector<std::string> items;
  // Each item takes at least its 4-byte length.
  ReadList(r, 4, items, [](ByteReader& in) { return in.Str(); });
  return items;
}

// The fields carry no tags and no count, so ReadLook must read exactly these fields in exactly
// this order.
ByteWriter LookChunk(const GridLook& k) {
  ByteWriter w;
  w.I32(k.gridLines);
  w.U32(k.gridLineColour);
  w.U32(k.backColour);
  w.U32(k.textColour);
  w.U32(k.highlightColour);
  w.U32(k.headerBackColour);
  w.U32(k.selectedTextColour);
  w.I32(k.zebraMode);
  w.U32(k.zebraOddColour);
  w.U32(k.zebraEvenColour);
  w.Str(k.fontName);
  w.I32(k.fontSizePt);
  w.I32(k.defaultRowHeightPx);
  w.I32(k.defaultColumnWidthPx);
  w.Bool(k.allowEdit);
  w.Bool(k.allowRowResize);
  w.Bool(k.allowColumnResize);
  w.Bool(k.allowBlockSelection);
  return w;
}

void ReadLook(ByteReader& r, GridLook& k) {
  k.gridLines = r.I32In(0, 3);
  k.gridLineColour = r.U32();
  k.backColour = r.U32();
  k.textColour = r.U32();
  k.highlightColour = r.U32();
  k.headerBackColour = r.U32();
  k.selectedTextColour = r.U32();
  k.zebraMode = r.I32In(0, 2);
  k.zebraOddColour = r.U32();
  k.zebraEvenColour = r.U32();
  k.fontName = r.Str();
  // The grid-wide font size must be at least 1, unlike a cell format's, where 0 means the grid's
  // size is used.
  k.fontSizePt = r.I32In(1, 500);
  k.defaultRowHeightPx = r.I32In(0, MaxPx);
  k.defaultColumnWidthPx = r.I32In(0, MaxPx);
  k.allowEdit = r.Bool();
  k.allowRowResize = r.Bool();
  k.allowColumnResize = r.Bool();
  k.allowBlockSelection = r.Bool();
}

// Like the look chunk, this is a fixed sequence with no tags, and ReadPrint mirrors it field by
// field.
ByteWriter PrintChunk(const PrintSettings& p) {
  ByteWriter w;
  w.Str(p.title);
  w.Str(p.titleFontName);
  w.I32(p.titleFontSizePt);
  w.Bool(p.titleBold);
  w.I32(p.titleAlign);
  // Every entry of pageSetup is written. ReadPrint loops over the same array, so both sides agree
  // on the count without storing it.
  for (int v : p.pageSetup) w.I32(v);
  w.Bool(p.previewShowsPrintButton);
  w.Bool(p.showPrintDialog);
  w.I32(p.fitMode);
  w.I32(p.colourMode);
  w.I32(p.repeatFixedRows);
  w.Bool(p.landscape);
  return w;
}

void ReadPrint(ByteReader& r, PrintSettings& p) {
  p.title = r.Str();
  p.titleFontName = r.Str();
  p.titleFontSizePt = r.I32In(1, 200);
  p.titleBold = r.Bool();
  p.titleAlign = r.I32In(0, 3);
  for (int& v : p.pageSetup) v = r.I32In(0, 2000);
  p.previewShowsPrintButton = r.Bool();
  p.showPrintDialog = r.Bool();
  p.fitMode = r.I32In(1, 3);
  p.colourMode = r.I32In(1, 3);
  p.repeatFixedRows = r.I32In(0, 1);
  p.landscape = r.Bool();
}

// These rules are the same as SetColumnSum's, plus at most one sum per column. With 10 rows, a sum
// over rows 1..8 totalling into row 9 passes, while a total row of 5 would lie inside its own
// range and fails.
bool SumsSound(const GridContent& c) {
  for (const auto& s : c.sums) {
    if (s.column < 0 || s.column >= c.columns) return false;
    if (s.firstRow < 0 || s.lastRow >= c.rows || s.firstRow > s.lastRow) return false;
    if (s.totalRow < 0 || s.totalRow >= c.rows) return false;
    if (s.totalRow >= s.firstRow && s.totalRow <= s.lastRow) return false;
    for (const auto& o : c.sums) {
      // Entries are compared by address so that a sum is never matched against itself.
      if (&o != &s && o.column == s.column) return false;
    }
  }
  return true;
}

}  // namespace

// SHAP is written before COLS, ROWH and CELL because the reader refuses those three chunks until
// the shape is known.
std::string GridToBytes(const GridContent& c) {
  ByteWriter w;
  StartChunkFrame(w, Magic, GridFileVersion);

  ByteWriter shape;
  shape.I32(c.rows);
  shape.I32(c.columns);
  shape.I32(c.fixedRows);
  shape.I32(c.fixedColumns);
  w.Chunk("SHAP", shape);
  w.Chunk("LOOK", LookChunk(c.look));
  w.Chunk("PRNT", PrintChunk(c.print));

  ByteWriter cols;
  // One spec is written per column and no count is stored; the reader takes the count from SHAP.
  for (const auto& s : c.columnSpecs) {
    cols.I32(static_cast<int>(s.type));
    cols.I32(s.decimals);
    cols.I32(s.dateFormat);
    cols.I32(s.currencyPrefix);
    cols.Str(s.customPrefix);
    cols.I32(s.pictureMode);
    cols.I32(s.widthPx);
    cols.Bool(s.locked);
    WriteStrings(cols, s.items);
  }
  w.Chunk("COLS", cols);

  ByteWriter rows;
  // No count here either: the reader fills one height per row of the shape.
  for (int h : c.rowHeights) rows.I32(h);
  w.Chunk("ROWH", rows);

  // Only cells that hold something are written.
  std::uint32_t count = 0;
  ByteWriter body;
  for (int r = 0; r < c.rows; ++r) {
    for (int col = 0; col < c.columns; ++col) {
      if (c.cells.IsBlank(r, col)) continue;
      ++count;
      body.I32(r);
      body.I32(col);
      // The kind is written as the enum's raw value, and the reader accepts only the codes 1, 5
      // and 6.
      body.U8(static_cast<std::uint8_t>(c.cells.Kind(r, col)));
      // The figure mark (IsFigure) is not part of the record, so it is never saved.
      body.Str(c.cells.Text(r, col));
      body.Str(c.cells.Bytes(r, col));
      WriteFormat(body, c.cells.Format(r, col));
    }
  }
  w.CountedChunk("CELL", count, body);

  ByteWriter merges;
  WriteRanges(merges, c.merges);
  w.Chunk("MERG", merges);

  ByteWriter sums;
  WriteList(sums, c.sums, [](ByteWriter& out, const ColumnSum& s) {
    out.I32(s.column);
    out.I32(s.firstRow);
    out.I32(s.lastRow);
    out.I32(s.totalRow);
  });
  w.Chunk("SUMS", sums);

  ByteWriter products;
  WriteList(products, c.products, [](ByteWriter& out, const ColumnProduct& p) {
    out.I32(p.column);
    out.I32(p.factorA);
    out.I32(p.factorB);
  });
  w.Chunk("PROD", products);

  ByteWriter list;
  WriteStrings(list, c.listItems);
  w.Chunk("LIST", list);

  FinishChunkFrame(w);
  return std::move(w.Bytes());
}

// Everything is parsed into the local `c`, and `out` is touched only on success.
FileResult GridFromBytes(std::string_view bytes, GridContent& out) {
  GridContent c;
  bool haveShape = false;
  // Returning false from this lambda stops ReadChunks and fails the load.
  auto readChunk = [&](std::string_view tag, ByteReader& r) {
    if (tag == "SHAP") {
      // The cell count is computed in long long because 1,000,000 rows × 10,000 columns would
      // overflow int. That product exceeds MaxGridCells and is refused.
      c.rows = r.I32In(0, MaxGridRows);
      c.columns = r.I32In(0, MaxGridColumns);
      if (!r.Ok() || static_cast<long long>(c.rows) * c.columns > MaxGridCells) return false;
      // The fixed row and column counts are bounded by the shape just read.
      c.fixedRows = r.I32In(0, c.rows);
      c.fixedColumns = r.I32In(0, c.columns);
      c.cells.Assign(c.rows, c.columns);
      // Row heights start from the look as it stands at this point. A later ROWH chunk overwrites
      // every one of them.
      c.rowHeights.assign(c.rows, c.look.defaultRowHeightPx);
      c.columnSpecs.assign(c.columns, ColumnSpec{});
      haveShape = true;
    } else if (tag == "LOOK") {
      ReadLook(r, c.look);
    } else if (tag == "PRNT") {
      ReadPrint(r, c.print);
    } else if (tag == "COLS") {
      // COLS, ROWH and CELL before SHAP fail the file, because the vectors they fill are not sized
      // yet.
      if (!haveShape) return false;
      for (auto& s : c.columnSpecs) {
        int type = r.I32();
        if (!IsValidColumnType(type)) r.Fail();
        s.type = static_cast<ColumnType>(type);
        s.decimals = r.I32In(0, 10);
        s.dateFormat = r.I32In(1, DateFormatCount);
        s.currencyPrefix = r.I32();
        if (!IsValidCurrencyPrefix(s.currencyPrefix)) r.Fail();
        s.customPrefix = r.Str();
        s.pictureMode = r.I32In(1, PictureModeCount);
        s.widthPx = r.I32In(0, MaxPx);
        s.locked = r.Bool();
        s.items = ReadStrings(r);
        // The loop stops at the first failure instead of reading the remaining columns.
        if (!r.Ok()) break;
      }
    } else if (tag == "ROWH") {
      if (!haveShape) return false;
      for (int& h : c.rowHeights) h = r.I32In(0, MaxPx);
    } else if (tag == "CELL") {
      if (!haveShape) return false;
      std::uint32_t n = r.U32();
      for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
        int row = r.I32In(0, std::max(c.rows - 1, 0));
        int col = r.I32In(0, std::max(c.columns - 1, 0));
        int kind = r.U8();
        if (kind != 1 && kind != 5 && kind != 6) r.Fail();
        if (!r.Ok() || c.rows == 0 || c.columns == 0) return false;
        // A cell given twice takes the later content over the earlier format.
        const std::string text = r.Str();
        std::string bytes = r.Str();
        // The record's format is laid over the cell's current one, so a cell given twice keeps any
        // field the later record leaves out.
        CellFormat format = c.cells.Format(row, col);
        ReadFormat(r, format);
        c.cells.SetKind(row, col, static_cast<ValueKind>(kind));
        c.cells.SetText(row, col, text);
        c.cells.SetBytes(row, col, std::move(bytes));
        c.cells.SetFormat(row, col, format);
      }
    } else if (tag == "MERG") {
      // The ranges are only collected here; MergesSound checks them once the shape is final.
      ReadRanges(r, c.merges);
    } else if (tag == "SUMS") {
      // A sum record is four i32 (16 bytes) and a product record is three (12 bytes).
      ReadList(r, 16, c.sums, [](ByteReader& in) {
        ColumnSum s;
        s.column = in.I32();
        s.firstRow = in.I32();
        s.lastRow = in.I32();
        s.totalRow = in.I32();
        return s;
      });
    } else if (tag == "PROD") {
      ReadList(r, 12, c.products, [](ByteReader& in) {
        ColumnProduct p;
        p.column = in.I32();
        p.factorA = in.I32();
        p.factorB = in.I32();
        return p;
      });
    } else if (tag == "LIST") {
      // Chunks can come in any order, so all the cross-checks wait until every chunk has been
      // read.
      c.listItems = ReadStrings(r);
    }
    // Chunks of other tags are skipped: later versions may add them.
    return true;
  };
  // ReadChunks returns an empty text on success and an error text otherwise.
  std::string err = ReadChunks(bytes, Magic, GridFileVersion, readChunk);
  if (err.empty() &&
      (!haveShape || !MergesSound(c.merges, c.rows, c.columns, 0) || !SumsSound(c) ||
       !ProductsSound(c.products, c.columns))) {
    // A file that parsed correctly but breaks a whole-grid rule gets the same damaged-file text.
    err = DamagedFileText;
  }
  if (!err.empty()) return {false, std::move(err)};
  // This is the only write to `out`; it replaces everything the caller held.
  out = std::move(c);
  return {true, {}};
}

FileResult SaveGridFile(const GridContent& content, std::string_view path) {
  return SaveFileBytes(path, GridToBytes(content));
}

FileResult LoadGridFile(std::string_view path, GridContent& out) {
  return LoadFileBytes(path, [&out](std::string_view bytes) { return GridFromBytes(bytes, out); });
}

}  // namespace yj::grid
