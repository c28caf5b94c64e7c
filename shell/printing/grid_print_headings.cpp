// Reading the column headings and column groups of a grid for printing.
#include "shell/printing/grid_print_headings.h"

#include <utility>
#include <vector>

#include "platform/grid/grid_model.h"
#include "platform/text/gbk.h"

namespace yj::shell {

int GridHeadingRows(const grid::GridModel& grid) { return grid.FixedRows() >= 2 ? 2 : 1; }

int GridFirstDataRow(const grid::GridModel& grid) { return grid.FixedRows() > 1 ? grid.FixedRows() : 1; }

GridHeadings ReadGridHeadings(const grid::GridModel& grid) {
  GridHeadings h;
  h.headingRows = GridHeadingRows(grid);
  const int n = grid.Columns();
  std::string lastTop;
  std::vector<bool> ownItem;  // the column has a title of its own under its group title
  for (int c = 0; c < n; ++c) {
    if (h.headingRows == 1) {
      const std::string title = grid.CellText(0, c);
      h.columnTitles.push_back(title);
      h.groupTitles.push_back(title);
      continue;
    }
    std::string top = grid.CellText(0, c);
    if (top.empty()) top = lastTop;
    else lastTop = top;
    const std::string bottom = grid.CellText(1, c);
    ownItem.push_back(!bottom.empty());
    if (bottom.empty()) {
      h.columnTitles.push_back(top);
      h.groupTitles.push_back(top);
    } else {
      h.columnTitles.push_back(bottom);
      h.groupTitles.push_back(grid.CellText(0, c));
    }
  }
  if (h.headingRows != 2 || n < 2) return h;

  auto blank = [&](int c) { return text::RemoveSpaces(h.groupTitles[c]).empty(); };
  GridColumnGroup current;
  bool open = false;
  auto start = [&](std::string title, int c) {
    current = GridColumnGroup{std::move(title), {c}};
    open = true;
  };
  auto end = [&] {
    if (open) h.groups.push_back(std::move(current));
    current = GridColumnGroup{};
    open = false;
  };
  // A titled item that no column beside it joins is a group of its own, so
  // its group title is printed over it (应扣项目 over a lone 社保).
  auto alone = [&](int c) {
    if (!blank(c) && ownItem[c]) h.groups.push_back(GridColumnGroup{h.groupTitles[c], {c}});
  };
  for (int c = 0; c < n; ++c) {
    const bool last = c == n - 1;
    if (c == 0) {
      if (blank(1)) start(h.groupTitles[0], 0);
      else alone(0);
      continue;
    }
    if (blank(c)) {
      if (open) current.columns.push_back(c);
      else start(std::string(), c);
      if (last || !blank(c + 1)) end();
    } else {
      end();
      if (!last && blank(c + 1)) start(h.groupTitles[c], c);
      else alone(c);
    }
  }
  end();
  return h;
}

}  // namespace yj::shell
