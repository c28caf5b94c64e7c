// The grid on screen, driven with real Qt mouse and key events: cursor moves,
// header clicks, editing with its notifications in order, list and check
// cells, resizing, block selection, geometry for boxes laid over cells.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/field_messages.h"
#include "platform/draw/qt_bridge.h"
#include "platform/grid_controls/editors.h"
#include "platform/grid_controls/grid.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/grid_view.h"

namespace yj::grid {
namespace {

std::string At(const char* what, int row, int col) {
  return std::string(what) + " " + std::to_string(row) + "," + std::to_string(col);
}

// A grid in a shown window: 2 header rows, 6 columns (0 fixed), 6 data rows
// and a totals row; every notification is logged.
class GridView : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(640, 400);
    QWidget* w = GridWidget(grid);
    w->setParent(&host);
    grid.SetGeometry(30, 40, 560, 320);
    grid.SetColumns(6);
    grid.SetRows(9);
    grid.SetFixedRows(2);
    grid.SetFixedColumns(1);
    grid.Merge({0, 2, 0, 3});
    grid.SetColumnType(2, ColumnType::Number);
    grid.SetColumnType(3, ColumnType::List);
    grid.SetListItems({"甲", "乙", "丙"});
    grid.SetColumnType(4, ColumnType::Check);
    grid.SetColumnSum(2, 2, 7, 8);
    grid.SetVisible(true);
    host.show();
    QApplication::setActiveWindow(&host);
    grid.SetFocus();

    GridEvents& e = grid.Events();
    e.cursorMoved = [this](int r, int c) { log.push_back(At("cursor", r, c)); };
    e.headerClick = [this](int r, int c) { log.push_back(At("header", r, c)); };
    e.enter = [this](int r, int c) { log.push_back(At("enter", r, c)); };
    e.doubleClick = [this](int r, int c, int x, int y) {
      log.push_back(At("double", r, c));
      clickX = x;
      clickY = y;
    };
    e.beforeEdit = [this](int r, int c, bool& cancel) {
      log.push_back(At("beforeEdit", r, c));
      cancel = refuseEdit;
    };
    e.beforeChange = [this](int r, int c, const std::string& text, bool& cancel) {
      log.push_back(At("beforeChange", r, c) + " " + text);
      cancel = refuseChange;
    };
    e.changed = [this](int r, int c) {
      log.push_back(At("changed", r, c));
      totalsSeen = grid.RawText(8, 2);
    };
    e.editEnded = [this](int r, int c) { log.push_back(At("editEnded", r, c)); };
    e.newText = [this](int r, int c, const std::string& t) { log.push_back(At("newText", r, c) + " " + t); };
    e.columnResized = [this](int c) { log.push_back("columnResized " + std::to_string(c)); };
    e.rowResized = [this](int r) { log.push_back("rowResized " + std::to_string(r)); };
  }

  QWidget* Viewport() { return GridViewOf(grid)->viewport(); }
  // The centre of a cell in viewport coordinates.
  QPoint Centre(int row, int col) { return GridViewOf(grid)->CellBox(row, col).center(); }
  void Click(int row, int col, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, mods, Centre(row, col));
  }
  void Key(int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : GridWidget(grid), static_cast<Qt::Key>(key), mods);
  }
  // One key at a time to whatever has the focus then, as a keyboard does.
  void Type(const char* ascii) {
    for (const char* p = ascii; *p; ++p) {
      QWidget* target = QApplication::focusWidget();
      QTest::keyClick(target ? target : GridWidget(grid), *p);
    }
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  QWidget host;
  Grid grid;
  std::vector<std::string> log;
  bool refuseEdit = false;
  bool refuseChange = false;
  std::string totalsSeen;
  int clickX = -1, clickY = -1;
};

using Log = std::vector<std::string>;

TEST_F(GridView, ClicksMoveTheCursorOrReportHeaderCells) {
  Click(3, 1);
  EXPECT_EQ(Take(), Log{"cursor 3,1"});
  EXPECT_EQ(grid.CursorRow(), 3);
  Click(3, 1);  // the same cell: no move, no notification
  EXPECT_TRUE(Take().empty());
  // Inside the merged heading 0,2..0,3, away from the column edge.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre(0, 3) + QPoint(20, 0));
  Click(5, 0);  // the fixed column
  EXPECT_EQ(Take(), (Log{"header 0,2", "header 5,0"}));
  EXPECT_EQ(grid.CursorRow(), 3);
  EXPECT_EQ(grid.CursorColumn(), 1);
}

TEST_F(GridView, ArrowKeysSkipHiddenColumnsAndStopAtTheHeaders) {
  grid.SetColumnWidth(2, 0);
  Click(2, 1);
  Take();
  Key(Qt::Key_Right);
  EXPECT_EQ(grid.CursorColumn(), 3);  // column 2 is hidden
  Key(Qt::Key_Up);                    // row 2 is the first data row
  EXPECT_EQ(grid.CursorRow(), 2);
  Key(Qt::Key_Down);
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);  // column 0 is fixed
  EXPECT_EQ(Take(), (Log{"cursor 2,3", "cursor 3,3", "cursor 3,1"}));
  // Shift+arrows stretch the selection and keep the cursor.
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid.Selection(), (CellRange{3, 1, 4, 3}));
  EXPECT_EQ(grid.CursorRow(), 3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(GridView, TypingEditsWithNotificationsInOrder) {
  grid.SetCellText(2, 2, "5");
  grid.SetCellText(3, 2, "7");
  Click(3, 2);
  Take();
  Type("12");  // the first key starts the edit and replaces the text
  ASSERT_TRUE(grid.IsEditing());
  Type(".5");
  Key(Qt::Key_Return);
  EXPECT_EQ(Take(), (Log{"beforeEdit 3,2", "beforeChange 3,2 12.5", "changed 3,2", "editEnded 3,2"}));
  EXPECT_EQ(grid.CellText(3, 2), "12.50");
  EXPECT_EQ(totalsSeen, "17.5") << "the sum is up to date when changed arrives";
  Key(Qt::Key_Return);  // not editing: the window's Enter
  EXPECT_EQ(Take(), Log{"enter 3,2"});
}

TEST_F(GridView, RefusedAndCancelledEditsLeaveTheCell) {
  grid.SetCellText(2, 1, "原文");
  Click(2, 1);
  refuseEdit = true;
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid.IsEditing());
  refuseEdit = false;
  Key(Qt::Key_F2);
  Type("x");
  Key(Qt::Key_Escape);
  refuseChange = true;
  Key(Qt::Key_F2);
  Type("y");
  Key(Qt::Key_Return);
  EXPECT_EQ(Take(), (Log{"cursor 2,1", "beforeEdit 2,1", "beforeEdit 2,1", "editEnded 2,1", "beforeEdit 2,1",
                         "beforeChange 2,1 y", "editEnded 2,1"}));
  EXPECT_EQ(grid.RawText(2, 1), "原文");
}

TEST_F(GridView, LockedCellsAndReadOnlyGridsDoNotEdit) {
  grid.SetLocked({8, 0, 8, 5}, true);
  Click(8, 2);
  Key(Qt::Key_F2);
  Type("9");
  EXPECT_FALSE(grid.IsEditing());
  grid.SetAllowEdit(false);
  Click(2, 1);
  Key(Qt::Key_F2);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(Take(), (Log{"cursor 8,2", "cursor 2,1"}));
}

TEST_F(GridView, ClickingElsewhereStoresTheEditFirst) {
  Click(2, 1);
  Type("abc");
  Click(4, 1);
  EXPECT_EQ(Take(), (Log{"cursor 2,1", "beforeEdit 2,1", "beforeChange 2,1 abc", "changed 2,1", "editEnded 2,1",
                         "cursor 4,1"}));
  EXPECT_EQ(grid.RawText(2, 1), "abc");
}

TEST_F(GridView, AnEditEndedByFocusElsewhereLeavesTheKeyboardThere) {
  QLineEdit number(&host);  // a box beside the grid (a voucher's 第号)
  number.setGeometry(30, 5, 80, 22);
  number.show();
  Click(3, 2);
  Type("12");
  ASSERT_TRUE(grid.IsEditing());
  number.setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.RawText(3, 2), "12");
  EXPECT_EQ(QApplication::focusWidget(), &number);
  Type("7");
  EXPECT_EQ(number.text(), QStringLiteral("7"));
  EXPECT_EQ(grid.RawText(3, 2), "12");
  EXPECT_FALSE(grid.IsEditing());
  // An edit ended by Enter keeps the keyboard in the grid.
  Click(4, 2);
  Type("3");
  Key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), GridWidget(grid));
}

TEST_F(GridView, ListCellsOfferTheGridListAndReportTheChoice) {
  Click(2, 3);
  Key(Qt::Key_F2);
  auto* combo = GridWidget(grid)->findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(1), draw::ToQString("乙"));
  QTest::keyClick(combo, Qt::Key_Down);  // chooses the first item
  EXPECT_EQ(Take(), (Log{"cursor 2,3", "beforeEdit 2,3", "beforeChange 2,3 甲", "changed 2,3", "newText 2,3 甲",
                         "editEnded 2,3"}));
  EXPECT_EQ(grid.RawText(2, 3), "甲");
}

// Records the keys that reach the window around the grid, as its shortcuts
// and key routine would see them.
class KeysSeen : public QObject {
 public:
  std::vector<QKeyCombination> keys;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->keyCombination());
    return false;
  }
};

TEST_F(GridView, EveryKeyWhileEditingReachesTheEditorOnceAndTheRestTheWindow) {
  grid.SetColumnType(5, ColumnType::DropDown);
  grid.SetColumnItems(5, {"现金", "银行"});
  QApplication::clipboard()->setText(QStringLiteral("Q"));
  KeysSeen window;
  host.installEventFilter(&window);
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    char ascii;  // the character the key types, 0 for none
  };
  // Keys an editor takes (capitals, shifted characters) and keys it does not
  // (bare modifiers, F-keys, Ctrl+S); then Ctrl+A and Ctrl+V.
  const Press typing[] = {
      {Qt::Key_Shift, Qt::ShiftModifier, 0},
      {Qt::Key_Control, Qt::ControlModifier, 0},
      {Qt::Key_A, Qt::ShiftModifier, 'A'},
      {Qt::Key_ParenLeft, Qt::ShiftModifier, '('},
      {Qt::Key_Bar, Qt::ShiftModifier, '|'},
      {Qt::Key_NumberSign, Qt::ShiftModifier, '#'},
      {Qt::Key_Ampersand, Qt::ShiftModifier, '&'},
      {Qt::Key_Percent, Qt::ShiftModifier, '%'},
      {Qt::Key_X, Qt::NoModifier, 'x'},
      {Qt::Key_F5, Qt::NoModifier, 0},
      {Qt::Key_S, Qt::ControlModifier, 0},
  };
  const Press replacing[] = {{Qt::Key_A, Qt::ControlModifier, 0}, {Qt::Key_V, Qt::ControlModifier, 0}};
  auto send = [&](const auto& presses) {
    for (const Press& p : presses) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QKeyEvent down(QEvent::KeyPress, p.key, p.mods, p.ascii ? QString(QChar(p.ascii)) : QString());
      QApplication::sendEvent(target, &down);
      ASSERT_TRUE(grid.IsEditing());
    }
  };
  struct Cell {
    const char* what;
    int col;
  };
  for (const Cell cell : {Cell{"text", 1}, Cell{"number", 2}, Cell{"list", 3}, Cell{"drop-down", 5}}) {
    Click(3, cell.col);
    ASSERT_TRUE(grid.BeginEdit()) << cell.what;
    window.keys.clear();
    // The line box of a text cell, or of a drop-down cell's box.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget())) edit = box->lineEdit();
    send(typing);
    if (edit) {
      EXPECT_EQ(edit->text(), QStringLiteral("A(|#&%x")) << cell.what;
    }
    send(replacing);
    if (edit) {
      EXPECT_EQ(edit->text(), QStringLiteral("Q")) << cell.what;
    }
    // What the editor left went on to the window, once each.
    // (A modifier key's own event does not list its modifier.)
    std::vector<QKeyCombination> expected{QKeyCombination(Qt::Key_Shift), QKeyCombination(Qt::Key_Control),
                                          QKeyCombination(Qt::Key_F5), QKeyCombination(Qt::ControlModifier, Qt::Key_S)};
    if (cell.col == 3) {
      // A list takes no typing (its letters search the items): what it
      // leaves reaches the window once, the keys it never takes among it.
      for (QKeyCombination k : expected) {
        EXPECT_EQ(std::count(window.keys.begin(), window.keys.end(), k), 1) << cell.what;
      }
      for (QKeyCombination k : window.keys) {
        EXPECT_EQ(std::count(window.keys.begin(), window.keys.end(), k), 1) << cell.what;
      }
    } else {
      ASSERT_NE(edit, nullptr) << cell.what;
      EXPECT_EQ(window.keys, expected) << cell.what;
    }
    grid.EndEdit(false);
  }
  host.removeEventFilter(&window);
}

TEST_F(GridView, CheckCellsToggleByClickAndSpace) {
  Click(2, 4);
  EXPECT_TRUE(grid.CellCheck(2, 4));
  Key(Qt::Key_Space);
  EXPECT_FALSE(grid.CellCheck(2, 4));
  grid.SetLocked({3, 4, 3, 4}, true);
  Click(3, 4);
  EXPECT_FALSE(grid.CellCheck(3, 4));
  EXPECT_EQ(Take(), (Log{"cursor 2,4", "beforeChange 2,4 1", "changed 2,4", "beforeChange 2,4 0", "changed 2,4",
                         "cursor 3,4"}));
}

TEST_F(GridView, DoubleClickReportsThePositionThenEdits) {
  const QPoint at = Centre(4, 1);
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Take(), (Log{"cursor 4,1", "double 4,1", "beforeEdit 4,1"}));
  EXPECT_EQ(clickX, at.x());
  EXPECT_EQ(clickY, at.y());
  EXPECT_TRUE(grid.IsEditing());
}

TEST_F(GridView, DraggingAHeaderEdgeResizesWhenAllowed) {
  const int edge = GridViewOf(grid)->CellBox(1, 1).right() + 1;
  const int y = Centre(1, 1).y();
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QTest::mouseMove(Viewport(), QPoint(edge + 25, y));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(edge + 25, y));
  EXPECT_EQ(grid.ColumnWidth(1), 60 + 25);
  EXPECT_EQ(Take(), Log{"columnResized 1"});
  grid.SetAllowColumnResize(false);
  const int edge2 = GridViewOf(grid)->CellBox(1, 1).right() + 1;
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(edge2, y));
  QTest::mouseMove(Viewport(), QPoint(edge2 + 25, y));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(edge2 + 25, y));
  EXPECT_EQ(grid.ColumnWidth(1), 85);
}

TEST_F(GridView, DragSelectsABlockOnlyWhenAllowed) {
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, Centre(2, 1));
  QTest::mouseMove(Viewport(), Centre(4, 2));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Centre(4, 2));
  EXPECT_EQ(grid.Selection(), (CellRange{2, 1, 4, 2}));
  grid.SetAllowBlockSelection(false);
  QTest::mousePress(Viewport(), Qt::LeftButton, {}, Centre(5, 1));
  QTest::mouseMove(Viewport(), Centre(6, 2));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, Centre(6, 2));
  EXPECT_EQ(grid.Selection(), (CellRange{5, 1, 5, 1}));
}

TEST_F(GridView, CellBoxesFollowScrollingInParentCoordinates) {
  grid.SetAllColumnWidths(150);
  grid.SetColumnWidth(0, 40);
  const GridRect first = grid.CellRect(2, 1);
  // Frame of 1 pixel, row 0 and 1 heights above, column 0 to the left.
  EXPECT_EQ(first, (GridRect{30 + 1 + 40, 40 + 1 + 2 * 22, 150, 22}));
  EXPECT_EQ(grid.CellRectInGrid(2, 1).x, 1 + 40);
  GridViewOf(grid)->horizontalScrollBar()->setValue(100);
  EXPECT_EQ(grid.CellRect(2, 1).x, first.x - 100);
  EXPECT_EQ(grid.CellRect(2, 0).x, 30 + 1) << "fixed columns do not scroll";
  grid.SetColumnWidth(3, 0);
  EXPECT_EQ(grid.CellRect(2, 3), GridRect{});
}

TEST_F(GridView, WidthFractionsFollowTheGridWidth) {
  grid.SetColumnWidthFractions({0.1, 0.5});
  const int client = grid.ClientWidth();
  EXPECT_EQ(grid.ColumnWidth(0), static_cast<int>(0.1 * client));
  EXPECT_EQ(grid.ColumnWidth(1), static_cast<int>(0.5 * client));
  grid.SetGeometry(30, 40, 402, 320);
  EXPECT_EQ(grid.ColumnWidth(1), static_cast<int>(0.5 * grid.ClientWidth()));
}

// A list or drop-down cell opens its list by a click on the box's arrow or
// by F4 whatever it holds: empty, an item (first or later) or a typed text.
// The list stays open, the edit goes on and the cell keeps its value until
// an item is chosen.
TEST_F(GridView, ListCellsOpenTheirListWhateverTheyHold) {
  grid.SetColumnType(5, ColumnType::DropDown);
  grid.SetColumnItems(5, {"现金", "银行", "其他"});
  struct Case {
    int col;
    const char* value;
  };
  const Case cases[] = {{5, ""}, {5, "现金"}, {5, "银行"}, {5, "手写"}, {3, ""}, {3, "甲"}, {3, "丙"}};
  for (const bool byKey : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.col == 5 ? "drop-down" : "list") + " holding '" + c.value +
                               (byKey ? "' by F4" : "' by a click");
      grid.SetCellText(3, c.col, c.value);
      Click(3, c.col);
      QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Centre(3, c.col));
      ASSERT_TRUE(grid.IsEditing()) << what;
      auto* combo = GridWidget(grid)->findChild<QComboBox*>();
      ASSERT_NE(combo, nullptr) << what;
      EXPECT_EQ(combo->currentText(), draw::ToQString(c.value)) << what;
      if (byKey) {
        Key(Qt::Key_F4);
      } else {
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 4, combo->height() / 2));
      }
      EXPECT_TRUE(combo->view()->isVisible()) << what;
      EXPECT_TRUE(grid.IsEditing()) << what;
      EXPECT_EQ(grid.RawText(3, c.col), c.value) << what;
      combo->hidePopup();
      grid.EndEdit(false);
      Take();
    }
  }
}

// The open list of a drop-down or list cell spaces its rows at least as far
// apart as their text is tall, as the forms' drop-downs do, so neighbouring
// texts never overlap; also when the one editor goes from a list cell to a
// drop-down cell and back.
TEST_F(GridView, ListCellRowsAreAsTallAsTheirText) {
  grid.SetColumnType(5, ColumnType::DropDown);
  grid.SetColumnItems(5, {"工商银行 6222", "建设银行 6217", "办公费", "差旅费"});
  for (const int col : {5, 3, 5, 3}) {
    const std::string what = col == 5 ? "drop-down" : "list";
    Click(3, col);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, Centre(3, col));
    ASSERT_TRUE(grid.IsEditing()) << what;
    auto* combo = GridWidget(grid)->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << what;
    EXPECT_EQ(combo->isEditable(), col == 5) << what;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible()) << what;
    const QFontMetrics metrics(view->font());
    for (int row = 0; row + 1 < combo->count(); ++row) {
      const QRect here = view->visualRect(view->model()->index(row, 0));
      const QRect next = view->visualRect(view->model()->index(row + 1, 0));
      const int text = std::max(metrics.height(), metrics.boundingRect(combo->itemText(row)).height());
      EXPECT_GE(next.top() - here.top(), text) << what << ", row " << row;
      EXPECT_GE(here.height(), text) << what << ", row " << row;
    }
    combo->hidePopup();
    grid.EndEdit(false);
    Take();
  }
}

}  // namespace
}  // namespace yj::grid

namespace yj::grid {
namespace {

// A cell edits by its column's field: typing takes only what can become a
// value, a paste of two spreadsheet cells into an amount column is refused
// whole, an edit ending on an unfinished number keeps the cell's text, and a
// text cell takes a pasted tab or line break as a space.
TEST_F(GridView, ACellFollowsItsColumnsField) {
  grid.SetColumnField(2, text::FieldKind::Amount("借方金额"));
  grid.SetColumnField(1, text::FieldKind::Text("摘要", 8));
  grid.SetCellText(3, 2, "42000");
  Click(3, 2);
  Type("1a2.345");
  Key(Qt::Key_Return);
  EXPECT_EQ(grid.CellText(3, 2), "12.34");

  draw::TakeFieldMessages();
  grid.SetCursor(3, 2);
  ASSERT_TRUE(grid.BeginEdit());
  PasteText(grid, "1000\t400");
  grid.EndEdit(true);
  EXPECT_EQ(grid.CellText(3, 2), "12.34");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"借方金额：只能是数字，最多两位小数"});

  ASSERT_TRUE(grid.BeginEdit());
  TypeText(grid, "-");
  grid.EndEdit(true);
  EXPECT_EQ(grid.CellText(3, 2), "12.34");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"借方金额：只能是数字，最多两位小数"});

  grid.SetCursor(3, 1);
  ASSERT_TRUE(grid.BeginEdit());
  PasteText(grid, "收\t款\n\a第");
  grid.EndEdit(true);
  EXPECT_EQ(grid.CellText(3, 1), "收 款 第");
  EXPECT_TRUE(draw::TakeFieldMessages().empty());
  // A paste the cell cannot hold whole is refused whole, as typing is.
  ASSERT_TRUE(grid.BeginEdit());
  PasteText(grid, "收\t款\n\a第二行");
  grid.EndEdit(true);
  EXPECT_EQ(grid.CellText(3, 1), "收 款 第");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"摘要：最多 8 个字节"});
}

// Ctrl+C, Ctrl+V and Ctrl+Z on a cell not being edited do what a
// spreadsheet does: the selected cells go to the clipboard as tab- and
// line-separated texts; a paste fills the cells from the cursor through
// each column's field rule and the window's notifications, taken whole or
// not at all; an undo takes back the user's last change, and never after
// the program changed the grid (another record loaded).
TEST_F(GridView, CtrlKeysCopyPasteAndUndoAsASpreadsheetDoes) {
  grid.SetColumnField(2, text::FieldKind::Amount("借方金额"));
  grid.SetColumnField(1, text::FieldKind::Text("摘要", 8));
  grid.SetCellText(3, 1, "房租");
  grid.SetCellText(3, 2, "100.5");
  Click(3, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(draw::HeldText(QApplication::clipboard()->text()), "房租\t100.50");  // as the cells show it

  Click(4, 1);
  Take();
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid.CellText(4, 1), "房租");
  EXPECT_EQ(grid.CellText(4, 2), "100.50");
  const Log pasted = Take();
  EXPECT_NE(std::find(pasted.begin(), pasted.end(), "beforeChange 4,2 100.50"), pasted.end());
  EXPECT_NE(std::find(pasted.begin(), pasted.end(), "changed 4,2"), pasted.end());
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(grid.CellText(4, 1), "");
  EXPECT_EQ(grid.CellText(4, 2), "");

  struct Refused {
    QString clipboard;
    std::string cell;  // what (5,1) holds after
  } refused[] = {
      {QStringLiteral("x\tab"), ""},            // the amount refuses "ab": nothing is pasted
      {QString::fromUtf8("\xED\x95\x9C"), ""},  // a character GBK cannot hold
  };
  for (const Refused& r : refused) {
    QApplication::clipboard()->setText(r.clipboard);
    Click(5, 1);
    draw::TakeFieldMessages();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.CellText(5, 1), r.cell);
    EXPECT_EQ(grid.CellText(5, 2), "");
    EXPECT_EQ(draw::TakeFieldMessages().size(), 1u);
  }

  Click(6, 2);
  Type("7");
  Key(Qt::Key_Return);
  ASSERT_EQ(grid.CellText(6, 2), "7.00");
  grid.SetCellText(7, 1, "载入");  // the program shows another record
  Click(6, 2);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(grid.CellText(6, 2), "7.00");
}

// Ctrl+V and Ctrl+Z write only cells the user could type into, and all of
// them or none: a block that reaches a hidden, locked or computed column, a
// check box, past the grid's end, a value its cell cannot hold whole, or a
// cell the window's beforeChange refuses is refused whole with the reason,
// and the window hears beforeChange for every cell before any is written.
TEST_F(GridView, APasteOrAnUndoWritesOnlyCellsThatTakeTypingAndAllOrNone) {
  grid.SetColumnField(1, text::FieldKind::Text("摘要", 8));
  grid.SetColumnField(5, text::FieldKind::Text("备注", 8));
  struct Case {
    const char* what;
    const char* clipboard;
    int row, col;                   // where the paste lands
    std::function<void()> arrange;  // undone by `restore`
    std::function<void()> restore;
    std::string message;  // the grid's own; "" when the window spoke
  };
  const auto none = [] {};
  const Case cases[] = {
      {"a hidden column", "a\t5", 3, 1, [&] { grid.SetColumnWidth(2, 0); },
       [&] { grid.SetColumnWidth(2, grid.DefaultColumnWidth()); }, "粘贴会写入隐藏的列，没有粘贴"},
      {"a locked column", "a\t5", 3, 1, [&] { grid.SetColumnLocked(2, true); }, [&] { grid.SetColumnLocked(2, false); },
       "粘贴会写入锁定的单元格，没有粘贴"},
      {"a column sum's total", "a\t5", 8, 1, none, none, "粘贴会写入由公式算出的单元格，没有粘贴"},
      {"a check box", "甲\t1", 3, 3, none, none, "粘贴会写入勾选框，没有粘贴"},
      {"past the last row", "a\nb", 8, 1, none, none, "粘贴的内容超出表格的最后一行，没有粘贴"},
      {"past the last column", "a\tb", 3, 5, none, none, "粘贴的内容超出表格的最后一列，没有粘贴"},
      {"a text wider than its cell", "a\n收款收款收", 3, 5, none, none, "备注：最多 8 个字节"},
      {"the window refuses the second cell", "a\nb", 3, 1,
       [&] {
         grid.Events().beforeChange = [&](int r, int c, const std::string& t, bool& cancel) {
           log.push_back(At("beforeChange", r, c) + " " + t);
           cancel = r == 4;
         };
       },
       none, ""},
  };
  for (const Case& c : cases) {
    c.arrange();
    Click(c.row, c.col);
    QApplication::clipboard()->setText(draw::ToQString(c.clipboard));
    Take();
    draw::TakeFieldMessages();
    Key(Qt::Key_V, Qt::ControlModifier);
    for (int r = 2; r < 9; ++r)
      for (int col = 1; col < 6; ++col)
        EXPECT_EQ(grid.RawText(r, col), r == 8 && col == 2 ? "0" : "") << c.what << " " << r << "," << col;
    const Log heard = Take();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& l) { return l.starts_with("changed"); }),
              0)
        << c.what;
    EXPECT_EQ(draw::TakeFieldMessages(),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.what;
    c.restore();
  }
  // The window heard beforeChange for both cells, the refused one last.
  Click(3, 1);
  Take();
  Key(Qt::Key_V, Qt::ControlModifier);
  Log judged;
  for (const std::string& l : Take())
    if (l.starts_with("beforeChange") || l.starts_with("changed")) judged.push_back(l);
  EXPECT_EQ(judged, (Log{"beforeChange 3,1 a", "beforeChange 4,1 b"}));
}

// An undo takes the path typing takes: beforeChange and changed for each
// cell, and never a cell that no longer takes typing.
TEST_F(GridView, AnUndoGoesThroughTheWindowAndOnlyIntoTypeableCells) {
  Click(3, 1);
  Type("ab");
  Key(Qt::Key_Return);
  Take();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(grid.RawText(3, 1), "");
  EXPECT_EQ(Take(), (Log{"beforeEdit 3,1", "beforeChange 3,1 ", "changed 3,1"}));

  // The window locks the cell once it holds a value; the undo may not write it.
  grid.Events().changed = [this](int r, int c) { grid.SetLocked({r, c, r, c}, !grid.RawText(r, c).empty()); };
  Type("cd");
  Key(Qt::Key_Return);
  draw::TakeFieldMessages();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(grid.RawText(3, 1), "cd");
  EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{"撤销会写入锁定的单元格，没有撤销"});
}

// A Ctrl+Z the grid or the window refuses writes nothing and says why, and
// its step stays on the stack: once the reason is gone, Ctrl+Z takes the
// change back (a refused undo never makes the user's change final).
TEST_F(GridView, ARefusedUndoStaysForALaterCtrlZ) {
  bool lockTyped = false;  // the window locks (3,1) after each change while set
  GridEvents& e = grid.Events();
  e.beforeEdit = [&](int, int, bool& cancel) {
    cancel = refuseEdit;
    if (cancel) draw::RecordFieldMessage("窗口：这一格现在不能改");
  };
  e.beforeChange = [&](int, int, const std::string&, bool& cancel) {
    cancel = refuseChange;
    if (cancel) draw::RecordFieldMessage("窗口：这个值现在不能写入");
  };
  e.changed = [&](int, int) { grid.SetLocked({3, 1, 3, 1}, lockTyped); };
  struct Case {
    const char* what;
    std::function<void()> refuse;  // after "ab" went into (3,1)
    std::function<void()> lift;
    std::string message;
    int laterUndos;  // the Ctrl+Z that reach the step once lifted
  };
  const Case cases[] = {
      {"the window's beforeEdit", [&] { refuseEdit = true; }, [&] { refuseEdit = false; }, "窗口：这一格现在不能改", 1},
      {"the window's beforeChange", [&] { refuseChange = true; }, [&] { refuseChange = false; },
       "窗口：这个值现在不能写入", 1},
      // The window locks the cell in its own changed handler (an edit of
      // (5,1) taken back on the way); a later edit unlocks it, and that edit
      // is taken back first.
      {"a cell the window locked",
       [&] {
         lockTyped = true;
         Click(5, 1);
         Type("x");
         Key(Qt::Key_Return);
         Key(Qt::Key_Z, Qt::ControlModifier);
       },
       [&] {
         lockTyped = false;
         Click(5, 1);
         Type("y");
         Key(Qt::Key_Return);
       },
       "撤销会写入锁定的单元格，没有撤销", 2},
  };
  for (const Case& c : cases) {
    Click(3, 1);
    Type("ab");
    Key(Qt::Key_Return);
    ASSERT_EQ(grid.RawText(3, 1), "ab") << c.what;
    c.refuse();
    ASSERT_EQ(grid.RawText(5, 1), "") << c.what;
    Click(3, 1);
    draw::TakeFieldMessages();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.RawText(3, 1), "ab") << c.what;
    EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{c.message}) << c.what;
    c.lift();
    Click(3, 1);
    for (int i = 0; i < c.laterUndos; ++i) Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.RawText(3, 1), "") << c.what;
    EXPECT_EQ(grid.RawText(5, 1), "") << c.what;
    EXPECT_TRUE(draw::TakeFieldMessages().empty()) << c.what;
  }
}

}  // namespace
}  // namespace yj::grid
