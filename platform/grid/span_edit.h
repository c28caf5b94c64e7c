// How an index range [first, last] of rows or columns (a merge, a sum, a
// selection) follows an inserted or deleted row or column. Shared by the
// grid and the card models.
#pragma once

namespace yj::grid {

// After inserting before `at`: the range grows when `at` falls inside
// (first, last], and moves when at <= first.
inline void InsertIntoSpan(int& first, int& last, int at) {
  if (at <= first) {
    ++first;
    ++last;
  } else if (at <= last) {
    ++last;
  }
}

// After deleting index `at`; false when the range vanishes.
inline bool DeleteFromSpan(int& first, int& last, int at) {
  if (at < first) {
    --first;
    --last;
  } else if (at <= last) {
    --last;
  }
  return last >= first;
}

}  // namespace yj::grid
