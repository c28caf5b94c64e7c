// What the grid file and the card file share above the chunk frame (see
// docs/grid-format.md): the list of merged ranges, written and read the
// same way by both, and its soundness check (the grid counts rows and
// columns from 0, the card from 1; `first` says which); and putting a
// file's bytes on disk and taking them back, with the error texts of both.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/binary_io.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_types.h"

namespace yj::grid {

// u32 count; per range i32 top, left, bottom, right.
void WriteRanges(ByteWriter& w, const std::vector<CellRange>& ranges);
// Appends the ranges as read; their soundness is checked once the whole file
// is read, against the shape it ends with (MergesSound).
void ReadRanges(ByteReader& r, std::vector<CellRange>& into);

// Every range inside `rows` × `columns` (counted from `first`), of two cells
// or more, no two overlapping.
bool MergesSound(const std::vector<CellRange>& merges, int rows, int columns, int first);

// Writes `bytes` as the file at a program text path (through a temporary
// file renamed over it).
FileResult SaveFileBytes(std::string_view path, const std::string& bytes);
// Reads the file at a program text path and hands its bytes to `parse`.
FileResult LoadFileBytes(std::string_view path,
                         const std::function<FileResult(std::string_view bytes)>& parse);

}  // namespace yj::grid
