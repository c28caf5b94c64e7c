// Writing and reading the card file (layout: docs/grid-format.md).
#include "platform/grid/card_file.h"

#include "platform/grid/binary_io.h"
#include "platform/grid/file_sections.h"

namespace yj::grid {

namespace {

// The explicit length keeps the final NUL byte in the 8-byte magic; built from the literal alone,
// the view would stop at the first NUL.
constexpr std::string_view Magic("YJCARD\x1A\0", 8);
constexpr std::int32_t MaxUnits = 100000;

// Bits of the one flags byte; on reading, any other bit set refuses the cell.
enum CellFlags : std::uint8_t { FlagLocked = 1, FlagInputMark = 2 };

}  // namespace

std::string CardToBytes(const CardContent& c) {
  ByteWriter w;
  StartChunkFrame(w, Magic, CardFileVersion);

  ByteWriter shape;
  shape.I32(c.rows);
  shape.I32(c.columns);
  shape.Str(c.fontName);
  shape.I32(c.fontSizePt);
  w.Chunk("SHAP", shape);

  ByteWriter sizes;
  // No count is written here: reading takes both counts from SHAP, so these vectors must hold
  // `rows` and `columns` entries.
  for (int h : c.rowHeights) sizes.I32(h);
  for (int wd : c.columnWidths) sizes.I32(wd);
  w.Chunk("SIZE", sizes);

  ByteWriter body;
  std::uint32_t count = 0;
  // Only cells that differ from the default are written, with 1-based positions, and `count` is
  // taken as they go. For example, a 3 by 4 card with two edited cells writes a count of 2 and two
  // records.
  for (int r = 0; r < c.rows; ++r) {
    for (int col = 0; col < c.columns; ++col) {
      const CardCell& cell = c.cells[r][col];
      if (cell.IsDefault()) continue;
      ++count;
      body.I32(r + 1);
      body.I32(col + 1);
      body.U8(static_cast<std::uint8_t>(cell.kind));
      body.U8(static_cast<std::uint8_t>((cell.locked ? FlagLocked : 0) |
                                        (cell.inputMark ? FlagInputMark : 0)));
      body.U8(cell.borders);
      body.I32(cell.fontSizePt);
      body.I32(cell.fontStyle);
      body.I32(cell.align);
      body.Str(cell.text);
      body.Str(cell.picture);
    }
  }
  w.CountedChunk("CELL", count, body);

  ByteWriter merges;
  WriteRanges(merges, c.merges);
  w.Chunk("MERG", merges);

  FinishChunkFrame(w);
  // Moves the writer's buffer out instead of copying it.
  return std::move(w.Bytes());
}

FileResult CardFromBytes(std::string_view bytes, CardContent& out) {
  // Everything is read into a local card, and `out` is assigned only once the whole file is sound,
  // so a refused file leaves `out` as it was.
  CardContent c;
  bool haveShape = false;
  auto readChunk = [&](std::string_view tag, ByteReader& r) {
    if (tag == "SHAP") {
      // I32In fails the reader on an out-of-range value, and later reads then fail too, so one
      // Ok() test covers all four fields.
      c.rows = r.I32In(0, MaxCardRows);
      c.columns = r.I32In(0, MaxCardColumns);
      c.fontName = r.Str();
      c.fontSizePt = r.I32In(1, 200);
      if (!r.Ok()) return false;
      // SHAP sets up the cell grid and default sizes that SIZE and CELL fill in, so those chunks
      // are refused until a SHAP has been read.
      c.cells.assign(c.rows, std::vector<CardCell>(c.columns));
      c.rowHeights.assign(c.rows, CardModel::DefaultRowHeight);
      c.columnWidths.assign(c.columns, CardModel::DefaultColumnWidth);
      haveShape = true;
    } else if (tag == "SIZE") {
      if (!haveShape) return false;
      // As many heights and widths are read as SHAP declared; a shorter SIZE payload fails the
      // reader.
      for (int& h : c.rowHeights) h = r.I32In(0, MaxUnits);
      for (int& w : c.columnWidths) w = r.I32In(0, MaxUnits);
    } else if (tag == "CELL") {
      if (!haveShape) return false;
      // Nothing is reserved for this count; a count larger than the records present stops at the
      // first read past the payload.
      std::uint32_t n = r.U32();
      for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
        // The max(…, 1) keeps the range valid for a card with no rows or columns, where any cell
        // is then refused below.
        int row = r.I32In(1, std::max(c.rows, 1));
        int col = r.I32In(1, std::max(c.columns, 1));
        int kind = r.U8();
        int flags = r.U8();
        int borders = r.U8();
        // Kind may only be 0 or 1, and `borders` may only use bits within BorderAll.
        if (kind > 1 || (flags & ~3) || (borders & ~BorderAll)) r.Fail();
        if (!r.Ok() || c.rows == 0 || c.columns == 0) return false;
        // Row and column were range-checked against the shape, so this index is within the grid.
        CardCell& cell = c.cells[row - 1][col - 1];
        cell.kind = static_cast<CardCellKind>(kind);
        cell.locked = flags & FlagLocked;
        cell.inputMark = flags & FlagInputMark;
        cell.borders = static_cast<std::uint8_t>(borders);
        cell.fontSizePt = r.I32In(0, 200);
        cell.fontStyle = r.I32In(0, 15);
        cell.align = r.I32In(0, 3);
        cell.text = r.Str();
        cell.picture = r.Str();
      }
    } else if (tag == "MERG") {
      // Any other tag is skipped and accepted.
      ReadRanges(r, c.merges);
    }
    return true;
  };
  std::string err = ReadChunks(bytes, Magic, CardFileVersion, readChunk);
  // Merged ranges are checked against the shape the card ends with.
  if (err.empty() && (!haveShape || !MergesSound(c.merges, c.rows, c.columns, 1))) {
    err = DamagedFileText;
  }
  if (!err.empty()) return {false, std::move(err)};
  out = std::move(c);
  return {true, {}};
}

FileResult SaveCardFile(const CardContent& content, std::string_view path) {
  return SaveFileBytes(path, CardToBytes(content));
}

FileResult LoadCardFile(std::string_view path, CardContent& out) {
  // `out` is written only by CardFromBytes, which assigns it only on success.
  return LoadFileBytes(path, [&out](std::string_view bytes) { return CardFromBytes(bytes, out); });
}

}  // namespace yj::grid
