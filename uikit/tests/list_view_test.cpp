// The list view: its data and selection rules (model), and the control
// under real mouse, wheel and key input through the window procedure.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <vector>

#include "uikit/list_view_model.h"
#include "uikit/skin_list_view.h"
#include "uikit/tests/controls_fixture.h"

namespace yj::uikit {
namespace {

using testing::ControlForm;

// Rows and columns are numbered from 1, and each row's first cell holds its own number as text.
ListViewModel ModelWithRows(int rows) {
  ListViewModel m;
  m.InsertColumn(std::nullopt, "编号");
  m.InsertColumn(std::nullopt, "名称");
  for (int r = 1; r <= rows; ++r) m.InsertRow(std::nullopt, std::to_string(r));
  return m;
}

// Without a column no row is added and InsertRow answers 0. A column position two past the end is
// echoed back but nothing is inserted, so the count stays 1, while position 2, the next free
// place, works.
TEST(ListViewModel, ColumnsAndRowsInsertAtValidPositionsOnly) {
  ListViewModel m;
  EXPECT_EQ(m.InsertRow(std::nullopt, "x"), 0);  // no column yet
  EXPECT_EQ(m.InsertColumn(std::nullopt, "a", 50, 1), 1);
  EXPECT_EQ(m.Column(1)->alignment, 4);
  EXPECT_EQ(m.InsertColumn(3, "beyond"), 3);  // two beyond: nothing inserted
  EXPECT_EQ(m.ColumnCount(), 1);
  EXPECT_EQ(m.InsertColumn(2, "b"), 2);
  EXPECT_EQ(m.InsertRow(std::nullopt, "r1"), 1);
  EXPECT_EQ(m.InsertRow(1, "r0"), 1);
  EXPECT_EQ(m.CellText(1, 1), "r0");
  // A row past the end reads as an empty string rather than failing.
  EXPECT_EQ(m.CellText(9, 1), "");
  EXPECT_TRUE(m.IsValidCell(std::nullopt, std::nullopt));
  EXPECT_FALSE(m.IsValidCell(0, std::nullopt));
}

// A plain search takes part of a cell, an exact one only the whole text: 银行 finds row 2 only when
// not exact. With the last flag set only column 1 is searched, so the text in column 2 is missed.
TEST(ListViewModel, FindsRowsByTextAndData) {
  ListViewModel m = ModelWithRows(3);
  m.SetCellText(2, 2, "银行存款");
  m.Row(3)->data = 77;
  EXPECT_EQ(m.FindRowByText("银行", 1, false, 2), 2);
  EXPECT_EQ(m.FindRowByText("银行", 1, true, 2), 0);
  EXPECT_EQ(m.FindRowByText("银行存款", 1, true, -1), 2);
  EXPECT_EQ(m.FindRowByText("银行存款", 1, true, -1, true), 0);  // only column 1 while the content is hidden
  EXPECT_EQ(m.FindRowByText("", 2, false), 2);
  EXPECT_EQ(m.FindRowByText("", 1, true, 2), 1);
  // The data search starts at the given row; starting past the last row finds nothing.
  EXPECT_EQ(m.FindRowByData(1, 77), 3);
  EXPECT_EQ(m.FindRowByData(9, 77), 0);
}

// An out-of-range row, 99 here, selects nothing and leaves no current row.
TEST(ListViewModel, SelectingRowZeroSelectsNothing) {
  ListViewModel m = ModelWithRows(5);
  EXPECT_EQ(m.SelectRow(3), 3);
  m.InsertRow(std::nullopt, "6");  // inserting drops the selection
  EXPECT_EQ(m.CurrentRow(), 0);
  EXPECT_TRUE(m.Selection().empty());
  EXPECT_EQ(m.SelectRow(99), 0);
  EXPECT_TRUE(m.Selection().empty());
}

// With 5, 2 and 6 selected, 5 current and 4 hot, deleting row 2 drops it and moves every later row
// up one: current 4, selection 4 and 5, hot 3. Deleting the current row then leaves none current,
// and old row 6, now 5, becomes 4.
TEST(ListViewModel, DeletingARowRenumbersEveryStoredRow) {
  ListViewModel m = ModelWithRows(6);
  m.SetSingleSelection(false);
  m.SelectRow(5);
  m.AddToSelection(2);
  m.AddToSelection(6);
  m.SetHotRow(4);
  EXPECT_TRUE(m.DeleteRow(2));
  EXPECT_EQ(m.CurrentRow(), 4);
  EXPECT_EQ(m.Selection(), (std::vector<int>{4, 5}));
  EXPECT_EQ(m.HotRow(), 3);
  EXPECT_TRUE(m.DeleteRow(4));
  EXPECT_EQ(m.CurrentRow(), 0);
  EXPECT_EQ(m.Selection(), std::vector<int>{4});
  EXPECT_FALSE(m.DeleteRow(9));
}

// Each case replays steps on a six-row model; the recorded value is the row handed to the click
// routine, or -1 when none is called.
TEST(ListViewModel, ClickRules) {
  struct Step {
    int hit;
    bool shift, ctrl, right;
  };
  struct Case {
    const char* what;
    bool single;
    std::vector<Step> steps;
    std::vector<int> selection;
    int current;
    std::vector<int> reported;  // -1: no call
  };
  // Selections compare in stored order: a Shift range runs from the anchor to the clicked row, so
  // upwards it reads 5, 4, 3, 2. A right press moves neither selection nor current row, yet
  // reports its row.
  const Case cases[] = {
      {"single click", true, {{3, false, false, false}, {5, false, false, false}}, {5}, 5, {3, 5}},
      {"empty space keeps the selection", true, {{3, false, false, false}, {0, false, false, false}}, {3}, 3, {3, 0}},
      {"multi: plain click replaces", false, {{2, false, true, false}, {4, false, false, false}}, {4}, 4, {2, 4}},
      {"shift range from the anchor",
       false,
       {{2, false, false, false}, {5, true, false, false}},
       {2, 3, 4, 5},
       5,
       {2, 5}},
      {"shift range downwards", false, {{5, false, false, false}, {2, true, false, false}}, {5, 4, 3, 2}, 2, {5, 2}},
      {"ctrl adds", false, {{2, false, false, false}, {4, false, true, false}}, {2, 4}, 4, {2, 4}},
      {"ctrl on a selected row removes it",
       false,
       {{2, false, false, false}, {4, false, true, false}, {2, false, true, false}},
       {4},
       4,
       {2, 4, -1}},
      {"right press on a selected row keeps the selection",
       false,
       {{2, false, false, false}, {4, false, true, false}, {2, false, false, true}},
       {2, 4},
       4,
       {2, 4, 2}},
      {"right press on another row moves nothing",
       true,
       {{2, false, false, false}, {4, false, false, true}},
       {2},
       2,
       {2, 4}},
      {"multi: right press on another row moves nothing",
       false,
       {{2, false, false, false}, {5, true, false, true}, {6, false, true, true}},
       {2},
       2,
       {2, 5, 6}},
      {"right press before any click selects nothing", true, {{3, false, false, true}}, {}, 0, {3}},
  };
  for (const Case& c : cases) {
    ListViewModel m = ModelWithRows(6);
    m.SetSingleSelection(c.single);
    std::vector<int> reported;
    for (const Step& s : c.steps) {
      // Only left steps set the pressed row, as a left press would; right steps leave it as the
      // last left one set it.
      if (!s.right) m.SetPressedRow(s.hit);
      const auto result = m.Click(s.hit, s.shift, s.ctrl, s.right);
      reported.push_back(result.callRoutine ? result.row : -1);
    }
    EXPECT_EQ(m.Selection(), c.selection) << c.what;
    EXPECT_EQ(m.CurrentRow(), c.current) << c.what;
    EXPECT_EQ(reported, c.reported) << c.what;
  }
  // Pressed on row 2, released on row 4: nothing, unless row 2 was selected.
  ListViewModel m = ModelWithRows(6);
  m.SetPressedRow(2);
  EXPECT_FALSE(m.Click(4, false, false, false).callRoutine);
  EXPECT_TRUE(m.Selection().empty());
  m.SelectRow(2);
  m.SetPressedRow(2);
  EXPECT_EQ(m.Click(4, false, false, false).row, 4);
}

// ---- The control -----------------------------------------------------------

struct ListFixture {
  // A 420 by 320 form; the list sits in it at 20, 40, 300 wide and 200 high.
  ControlForm form{420, 320};
  SkinListView list;
  std::vector<int> clicks;
  std::vector<int> rightClicks;

  explicit ListFixture(int rows = 20) {
    list.Create(form.hwnd, 20, 40, 300, 200);
    list.InsertColumn(std::nullopt, "编号", 60);
    list.InsertColumn(std::nullopt, "名称", 100);
    for (int r = 1; r <= rows; ++r) {
      // InsertRow returns the new row's number, which then names the row whose second cell is set.
      const int row = list.InsertRow(std::nullopt, std::to_string(1000 + r), 0, 0, r * 10);
      list.CellText(row, 2, "名称" + std::to_string(r));
    }
    // The handlers record each reported row in order, so tests compare whole sequences of clicks.
    list.SetRowClickHandler([this](int row) { clicks.push_back(row); });
    list.SetRowRightClickHandler([this](int row) { rightClicks.push_back(row); });
  }
  // A point 15 pixels in from the row's left edge, halfway down it; the row must exist, as its
  // rect is dereferenced unchecked.
  QPoint At(int row) const {
    const RectF r = *list.RowRect(row);
    return QPoint(int(r.left + 15), int(r.top + r.height / 2));
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint p = At(row);
    // The pointer moves onto the row before the click, as a real mouse would.
    form.Move(p.x(), p.y());
    QTest::mouseClick(form.Widget(), Qt::LeftButton, modifiers, p);
  }
};

TEST(ListView, AClickSelectsOnReleaseAndEmptySpaceKeepsTheSelection) {
  ListFixture f(3);
  // Row 1 starts right under the header, and for a list created at y 40 the header starts 41
  // pixels down the form.
  EXPECT_EQ(f.list.HeaderHeight(), f.list.RowRect(1)->top - 41);
  const QPoint p = f.At(2);
  f.form.Move(p.x(), p.y());
  f.form.Press(p.x(), p.y());
  EXPECT_EQ(f.list.SelectedRow(), 0);  // not yet
  f.form.Release(p.x(), p.y());
  EXPECT_EQ(f.list.SelectedRow(), 2);
  EXPECT_EQ(f.clicks, std::vector<int>{2});

  // Below the last row: the routine hears 0, the selection stays.
  f.form.Click(100, 200);
  // A click below the rows reports 0 to the routine but keeps row 2 selected.
  EXPECT_EQ(f.clicks, (std::vector<int>{2, 0}));
  EXPECT_EQ(f.list.SelectedRow(), 2);
  EXPECT_EQ(f.list.SelectedRows(), std::vector<int>{2});

  // Pressed on row 1, released on row 3: no click at all.
  const QPoint a = f.At(1), b = f.At(3);
  f.form.Move(a.x(), a.y());
  f.form.Press(a.x(), a.y());
  f.form.Drag(b.x(), b.y());
  f.form.Release(b.x(), b.y());
  EXPECT_EQ(f.clicks.size(), 2u);
  EXPECT_EQ(f.list.SelectedRow(), 2);
}

TEST(ListView, KeyboardActivationReportsTheCurrentRowNotTheOneUnderThePointer) {
  ListFixture f(5);
  f.ClickRow(2);
  const QPoint over = f.At(4);
  f.form.Move(over.x(), over.y());
  // The pointer rests over row 4, yet Return reports row 2, the current row, and selects nothing
  // new.
  f.form.Key(Qt::Key_Return);
  EXPECT_EQ(f.clicks, (std::vector<int>{2, 2}));
  EXPECT_EQ(f.list.SelectedRow(), 2);
}

// Arrows choose a row only where the window asks for it: then they move
// the current row within the list and report each row they reach.
TEST(ListView, ArrowKeysChooseRowsWhenSwitchedOn) {
  ListFixture f(3);
  f.ClickRow(2);
  f.form.Key(Qt::Key_Down);
  EXPECT_EQ(f.list.SelectedRow(), 2);  // off: the arrows do nothing
  f.list.SetArrowKeysChoose(true);
  // Three rows, current 2: Down reports 3, the second Down has no row below and reports nothing,
  // Up reports 2 then 1, and the last Up at the top reports nothing.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) f.form.Key(key);
  EXPECT_EQ(f.clicks, (std::vector<int>{2, 3, 2, 1}));
  EXPECT_EQ(f.list.SelectedRows(), std::vector<int>{1});
}

// A right press names the row under the pointer to the right-click routine
// and moves neither the selection nor the current row: a window whose left
// click loads a row never shows one record while its list highlights
// another. Enter afterwards still reports the row the left click chose.
TEST(ListView, RightPressReportsTheRowAndLeavesTheSelection) {
  ListFixture f(5);
  f.ClickRow(2);
  for (int row : {3, 5}) {
    const QPoint p = f.At(row);
    f.form.Move(p.x(), p.y());
    f.form.Press(p.x(), p.y(), Qt::RightButton);
    f.form.Release(p.x(), p.y(), Qt::RightButton);
  }
  EXPECT_EQ(f.rightClicks, (std::vector<int>{3, 5}));
  EXPECT_EQ(f.list.SelectedRow(), 2);
  EXPECT_EQ(f.list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(f.clicks, std::vector<int>{2});
  f.form.Key(Qt::Key_Return);
  EXPECT_EQ(f.clicks, (std::vector<int>{2, 2}));
}

// Shift selects from the anchor 2 through 5, Ctrl on 7 adds a fifth row, and Ctrl on 3 removes row
// 3, whose state then reads 0.
TEST(ListView, ShiftAndCtrlClicksSelectSeveralRows) {
  ListFixture f(8);
  f.list.SingleSelect(false);
  f.ClickRow(2);
  f.ClickRow(5, Qt::ShiftModifier);
  EXPECT_EQ(f.list.SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
  f.ClickRow(7, Qt::ControlModifier);
  EXPECT_EQ(f.list.SelectedRowCount(), 5);
  f.ClickRow(3, Qt::ControlModifier);
  EXPECT_EQ(f.list.SelectedRows(), (std::vector<int>{2, 4, 5, 7}));
  EXPECT_EQ(f.list.RowState(3), 0);
}

TEST(ListView, TheWheelAndEnsureRowVisibleScrollAndTheOffsetsStayValid) {
  ListFixture f(40);
  ASSERT_NE(f.list.VerticalBar().Id(), 0);  // forty rows do not fit
  EXPECT_EQ(f.list.FirstVisibleRow(), 1);
  // Each -120 notch scrolls the view down.
  f.form.Wheel(100, 100, -120);
  f.form.Wheel(100, 100, -120);
  EXPECT_GT(f.list.VerticalOffset(), 0);
  EXPECT_GT(f.list.FirstVisibleRow(), 1);

  // EnsureRowVisible answers 1 for an existing row and scrolls it into view, so row 40 becomes the
  // last visible one; row 0 answers 0.
  EXPECT_EQ(f.list.EnsureRowVisible(40), 1);
  EXPECT_EQ(f.list.LastVisibleRow(), 40);
  EXPECT_EQ(f.list.EnsureRowVisible(0), 0);
  EXPECT_EQ(f.list.EnsureRowVisible(1), 1);
  EXPECT_EQ(f.list.FirstVisibleRow(), 1);

  // Scrolled to the end, most rows deleted: the view starts at row 1 again
  // and the selection follows its row.
  f.list.EnsureRowVisible(40);
  // Row 38 selected, then row 1 deleted 35 times: the selection follows its row to 38 - 35 = 3,
  // and with five rows left the offset falls back to 0.
  f.list.SelectedRow(38);
  for (int i = 0; i < 35; ++i) f.list.DeleteRow(1);
  EXPECT_EQ(f.list.SelectedRow(), 3);
  EXPECT_EQ(f.list.VerticalOffset(), 0);
  EXPECT_EQ(f.list.FirstVisibleRow(), 1);
  EXPECT_EQ(f.list.VerticalBar().Id(), 0);  // five rows fit

  // ClearRows removes the rows only; both columns stay.
  f.list.ClearRows();
  EXPECT_EQ(f.list.ColumnCount(), 2);
  EXPECT_EQ(f.list.HitTest(100, 100), 0);
  f.list.OnVerticalScroll(50);  // no rows: nothing to divide by
  f.list.OnHorizontalScroll(50);
  EXPECT_EQ(f.list.VerticalOffset(), 0);
}

TEST(ListView, AWheelNotchMovesTheBarByExactlyOneRow) {
  ListFixture f(40);
  SkinScrollBar& bar = f.list.VerticalBar();
  ASSERT_NE(bar.Id(), 0);
  // Each 120 notch moves the bar by one row height either way: three down give three rows, one up
  // brings it back to two.
  const int row = f.list.RowHeight();
  for (int notch = 1; notch <= 3; ++notch) {
    f.form.Wheel(100, 100, -120);
    EXPECT_EQ(bar.Position(), notch * row) << notch;
  }
  f.form.Wheel(100, 100, 120);
  EXPECT_EQ(bar.Position(), 2 * row);
}

TEST(ListView, BarPositionsAndOffsetsMapExactlyAtBothEnds) {
  struct Case {
    int range, maxOffset;
  };
  // Each case is a bar range and the largest offset; the range may equal it (3, 3), dwarf it
  // (1010, 7) or share no factor with it (997, 613).
  const Case cases[] = {{2000, 1800}, {1010, 7}, {3, 3}, {997, 613}};
  for (const Case& c : cases) {
    EXPECT_EQ(SkinListView::OffsetFromBarPosition(0, c.range, c.maxOffset), 0);
    EXPECT_EQ(SkinListView::OffsetFromBarPosition(c.range, c.range, c.maxOffset), c.maxOffset);
    EXPECT_EQ(SkinListView::BarPositionFromOffset(0, c.maxOffset, c.range), 0);
    EXPECT_EQ(SkinListView::BarPositionFromOffset(c.maxOffset, c.maxOffset, c.range), c.range);
    // Every offset comes back from the bar position it shows.
    for (int offset = 0; offset <= c.maxOffset; ++offset) {
      const int position = SkinListView::BarPositionFromOffset(offset, c.maxOffset, c.range);
      EXPECT_EQ(SkinListView::OffsetFromBarPosition(position, c.range, c.maxOffset), offset) << c.range;
    }
  }
  EXPECT_EQ(SkinListView::OffsetFromBarPosition(5, 0, 10), 0);  // nothing to divide by
  EXPECT_EQ(SkinListView::BarPositionFromOffset(5, 0, 10), 0);
}

// One control is created in two short-lived forms; each Create starts with no columns and no rows,
// whatever the last form left.
TEST(ListView, ReopeningTheWindowNeverDuplicatesColumns) {
  SkinListView list;
  for (int round = 0; round < 2; ++round) {
    ControlForm form;
    list.Create(form.hwnd, 10, 40, 200, 150);
    EXPECT_EQ(list.ColumnCount(), 0) << round;
    EXPECT_EQ(list.RowCount(), 0) << round;
    list.InsertColumn(std::nullopt, "科目");
    list.InsertRow(std::nullopt, "现金");
    list.SelectedRow(1);
  }
  // Muted while the window went away (so no WM_DESTROY reached it): Create
  // still starts empty.
  {
    ControlForm form;
    list.Create(form.hwnd, 10, 40, 200, 150);
    list.InsertColumn(std::nullopt, "科目");
    list.SuspendRedraw();
  }
  ControlForm form;
  // Redraw is resumed with no window attached, before the next Create.
  list.ResumeRedraw();
  list.Create(form.hwnd, 10, 40, 200, 150);
  EXPECT_EQ(list.ColumnCount(), 0);
  EXPECT_EQ(list.SelectedRowCount(), 0);
}

// Row 2 selected among 30 rows; the rendered picture is also kept as list-view.png.
TEST(ListView, RendersHeaderRowsSelectionAndBars) {
  ListFixture f(30);
  f.list.SelectedRow(2);
  const draw::Bitmap picture = f.form.Render();
  testing::KeepForLooking(picture, "list-view.png");
  // The selected row is lighter than an unselected one at the same column.
  const RectF selected = *f.list.RowRect(2);
  const RectF plain = *f.list.RowRect(4);
  // 150 pixels in lies in the second column, past the 60-pixel first one.
  const int x = int(selected.left + 150);
  // The sum of a pixel's red, green and blue bytes, alpha left out; a brighter pixel gives a
  // larger sum.
  auto luma = [&](std::uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
  EXPECT_GT(luma(f.form.Pixel(x, int(selected.top + 3))), luma(f.form.Pixel(x, int(plain.top + 3))));
}

}  // namespace
}  // namespace yj::uikit
