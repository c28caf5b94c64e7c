// The column headings of a grid as a grid print prints them: a title per
// column and, under two heading rows, the groups of columns that share a
// title in the upper row (a payroll grid's 应发 over 基本工资 and 奖金).
//
// Columns are grid columns counted from 0; heading and data of a printed
// field come from the same grid column. One fixed row (or none) gives one
// heading row; two or more fixed rows give two heading rows (rows 0 and 1),
// and the data rows begin below the last fixed row.
#pragma once

#include <string>
#include <vector>

namespace yj::grid {
class GridModel;
}

namespace yj::shell {

struct GridColumnGroup {
  std::string title;
  std::vector<int> columns;  // grid columns, left to right
};

struct GridHeadings {
  int headingRows = 1;  // 1 or 2
  std::vector<std::string> columnTitles;  // one per grid column
  std::vector<std::string> groupTitles;   // one per grid column
  std::vector<GridColumnGroup> groups;    // only with two heading rows
};

int GridHeadingRows(const grid::GridModel& grid);
// The first data row: below the fixed rows, and never row 0.
int GridFirstDataRow(const grid::GridModel& grid);

// Per column c: with one heading row, title and group title are cell (0, c).
// With two, the top text is cell (0, c), or when that is empty the last
// non-empty top to its left; an empty cell (1, c) makes the column span both
// rows (title and group title := top), else the title is cell (1, c) and the
// group title cell (0, c) as it stands.
//
// Groups (two heading rows, more than one column), walking left to right
// with group titles compared without spaces: the first column starts a group
// when the second's group title is empty; a later column with an empty group
// title joins the current group (an untitled one starts when none is open),
// which ends when the next column's group title is not empty; a column with a
// group title starts a group when the next column's is empty; else, when it
// has a title of its own in row 1, it is a group of one under its group title
// (a lone item keeps its heading), and otherwise belongs to none. A group at
// the last column ends there.
GridHeadings ReadGridHeadings(const grid::GridModel& grid);

}  // namespace yj::shell
