// The advanced grid's own file (report designs grf\<名称>.egd): everything a
// GridContent holds, versioned and guarded by a CRC-32. The byte layout is
// written down in docs/grid-format.md.
//
// Loading parses into a new GridContent and checks every count, address,
// range and code before anything is handed back, so a damaged or foreign
// file fails with an error and the caller's grid stays as it was. Saving
// writes through a temporary file renamed over the target.
#pragma once

#include <string>
#include <string_view>

#include "platform/grid/grid_model.h"
#include "platform/text/status.h"

namespace yj::grid {

constexpr int GridFileVersion = 2;
// Limits a file must keep (a larger grid is refused as damaged).
constexpr int MaxGridRows = 1'000'000;
constexpr int MaxGridColumns = 10'000;
constexpr long long MaxGridCells = 4'000'000;

// The result of loading, saving or printing a grid or card file (error GBK).
using FileResult = Status;

std::string GridToBytes(const GridContent& content);
// On failure `out` is left as it was.
FileResult GridFromBytes(std::string_view bytes, GridContent& out);

// The file at a program text path.
FileResult SaveGridFile(const GridContent& content, std::string_view path);
FileResult LoadGridFile(std::string_view path, GridContent& out);

}  // namespace yj::grid
