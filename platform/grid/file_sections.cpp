// The merged-range section of the grid and card files, and their reading
// and writing on disk (see file_sections.h).
#include "platform/grid/file_sections.h"

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"

namespace yj::grid {

// Each range is written as four i32 in the order top, left, bottom, right, and ReadRanges reads
// them back in that same order.
void WriteRanges(ByteWriter& w, const std::vector<CellRange>& ranges) {
  WriteList(w, ranges, [](ByteWriter& out, const CellRange& m) {
    out.I32(m.top);
    out.I32(m.left);
    out.I32(m.bottom);
    out.I32(m.right);
  });
}

void ReadRanges(ByteReader& r, std::vector<CellRange>& into) {
  // 16 is the size of one range record (four 4-byte integers), which is the least space an item
  // can take.
  ReadList(r, 16, into, [](ByteReader& in) {
    CellRange m;
    m.top = in.I32();
    m.left = in.I32();
    m.bottom = in.I32();
    m.right = in.I32();
    return m;
  });
}

// The last valid index is shifted by `first`. A card (first 1) with 5 rows has rows 1..5, so
// lastRow = 5 - 1 + 1; a grid (first 0) has rows 0..4.
bool MergesSound(const std::vector<CellRange>& merges, int rows, int columns, int first) {
  const int lastRow = rows - 1 + first;
  const int lastColumn = columns - 1 + first;
  for (std::size_t i = 0; i < merges.size(); ++i) {
    const CellRange& m = merges[i];
    if (m.top < first || m.left < first || m.bottom > lastRow || m.right > lastColumn) {
      return false;
    }
    // Reversed ranges are refused here, and so are ranges of a single cell, since a merge must
    // cover two cells or more.
    if (m.bottom < m.top || m.right < m.left || m.IsSingleCell()) return false;
    // Each range is tested against every earlier one, so each pair is checked exactly once.
    for (std::size_t j = 0; j < i; ++j) {
      if (merges[j].Intersects(m)) return false;
    }
  }
  return true;
}

FileResult SaveFileBytes(std::string_view path, const std::string& bytes) {
  // The error text carries the file system's last error.
  if (!fs::WriteFile(path, bytes)) return {false, "保存表格文件失败（" + fs::LastFileError() + "）"};
  return {true, {}};
}

FileResult LoadFileBytes(std::string_view path,
                         const std::function<FileResult(std::string_view bytes)>& parse) {
  auto bytes = fs::ReadFile(path);
  if (!bytes) return {false, "无法读取表格文件（" + fs::LastFileError() + "）"};
  // A read failure returns before `parse` is called. Otherwise the parser's own result is returned
  // unchanged.
  return parse(*bytes);
}

}  // namespace yj::grid
