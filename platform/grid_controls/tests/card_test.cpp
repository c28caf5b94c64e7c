// The registration card's table control: its table, its file, pictures from
// files, the in-cell editor and its notifications driven with real events,
// zoom and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <functional>

#include "platform/draw/cell_text.h"
#include "platform/draw/qt_bridge.h"
#include "platform/fs/fs.h"
#include "platform/grid/binary_io.h"
#include "platform/grid/card_file.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/grid_controls/card_view.h"
#include "platform/grid_controls/grid_gallery.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/grid_controls/tests/render_dir.h"
#include "testing/temp_program_folder.h"

namespace yj::grid {
namespace {

void Form(CardModel& m) {
  m.SetColumns(6);
  m.SetRows(8);
  m.SetCellText(1, 2, "人事档案卡");
  m.Merge({1, 2, 1, 5});
  m.SetCellText(3, 2, "姓名");
  m.SetLocked(3, 2, true);
  m.SetInputMark(3, 3, true);
  m.RuleBorders({2, 1, 8, 6});
}

TEST(CardModel, RowsAndColumnsKeepMergesAndBordersAligned) {
  CardModel m;
  Form(m);
  m.InsertRow(1);  // above the title: the merge moves down
  EXPECT_EQ(m.MergeAt(2, 3), (CellRange{2, 2, 2, 5}));
  EXPECT_EQ(m.CellText(4, 2), "姓名");
  EXPECT_TRUE(m.IsLocked(4, 2));
  m.InsertColumn(3);  // inside the merge: it grows
  EXPECT_EQ(m.MergeAt(2, 2), (CellRange{2, 2, 2, 6}));
  EXPECT_EQ(m.CellText(4, 2), "姓名");
  EXPECT_TRUE(m.HasInputMark(4, 4));
  EXPECT_EQ(m.ColumnWidth(3), CardModel::DefaultColumnWidth);
  m.DeleteColumn(2);
  EXPECT_EQ(m.MergeAt(2, 2), (CellRange{2, 2, 2, 5}));
  m.DeleteRow(2);
  EXPECT_EQ(m.Merges().size(), 0u);
  EXPECT_EQ(m.Borders(2, 1), BorderAll);
  m.SetCurrentCell(8, 6);
  m.DeleteRow(8);
  EXPECT_EQ(m.CurrentRow(), 7);
}

TEST(CardModel, MergeFromCurrentCellToSelectionAndSplitAgain) {
  CardModel m;
  Form(m);
  m.SetCurrentCell(5, 2);
  m.Select({5, 2, 6, 4});
  ASSERT_TRUE(m.Merge(m.Selection()));
  m.SetCurrentCell(6, 3);
  EXPECT_EQ(m.CurrentRow(), 5);
  EXPECT_EQ(m.CurrentColumn(), 2);
  m.Split({5, 2, 6, 4});
  m.RuleBorders({5, 2, 6, 4});
  EXPECT_EQ(m.MergeAt(6, 3), (CellRange{6, 3, 6, 3}));
  EXPECT_FALSE(m.Merge({7, 5, 9, 6}));  // outside the card
}

TEST(CardModel, ZoomIsKeptWithinBounds) {
  CardModel m;
  for (auto [asked, kept] : {std::pair{136, 136}, {0, 10}, {-50, 10}, {1000, 400}}) {
    m.SetZoom(asked);
    EXPECT_EQ(m.Zoom(), kept);
  }
  m.SetZoom(100);
  EXPECT_EQ(m.UnitsToPixels(260), 100);
  m.SetZoom(136);
  EXPECT_EQ(m.UnitsToPixels(260), 136);
}

TEST(CardFile, RoundTripsAndRefusesDamage) {
  Card card;
  FillGalleryCard(card);
  card.SetCellFont({1, 2, 1, 6}, 20, StyleBold | StyleItalic);
  card.SetBorders(12, 8, BorderLeft | BorderBottom);
  CardContent loaded;
  const std::string bytes = CardToBytes(card.Content());
  FileResult r = CardFromBytes(bytes, loaded);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(loaded == card.Content());
  EXPECT_EQ(loaded.cells[1][6].kind, CardCellKind::Picture);
  EXPECT_FALSE(loaded.cells[1][6].picture.empty());

  const CardContent before = card.Content();
  for (std::string bad : {bytes.substr(0, bytes.size() / 2), std::string("YJGRID\x1A\0", 8) + "x",
                          std::string()}) {
    CardContent out = before;
    EXPECT_FALSE(CardFromBytes(bad, out).ok);
    EXPECT_TRUE(out == before);
  }
  std::string flipped = bytes;
  flipped[bytes.size() / 3] ^= 0x01;
  EXPECT_FALSE(CardFromBytes(flipped, loaded).ok);

  testing::TempProgramFolder folder;
  ASSERT_TRUE(fs::CreateFolder(folder / "rsk"));
  ASSERT_TRUE(card.Save(folder / "rsk\\drk.grd").ok);
  Card other;
  ASSERT_TRUE(other.Load(folder / "rsk\\drk.grd").ok);
  EXPECT_TRUE(other.Content() == card.Content());
  EXPECT_FALSE(other.Load(folder / "rsk\\czy.grd").ok);
  EXPECT_TRUE(other.Content() == card.Content());
}

// Merged ranges must fit the card as loaded, even when a second shape chunk
// shrinks the card after the ranges were read.
TEST(CardFile, RefusesMergesOutsideTheFinalShape) {
  auto shape = [](int rows, int columns) {
    ByteWriter s;
    s.I32(rows);
    s.I32(columns);
    s.Str("宋体");
    s.I32(9);
    return s;
  };
  ByteWriter merges;
  merges.U32(1);
  for (int v : {1, 1, 4, 4}) merges.I32(v);
  ByteWriter w;
  StartChunkFrame(w, std::string_view("YJCARD\x1A\0", 8), CardFileVersion);
  w.Chunk("SHAP", shape(5, 5));
  w.Chunk("MERG", merges);
  w.Chunk("SHAP", shape(2, 2));
  FinishChunkFrame(w);

  CardContent out;
  out.rows = 7;
  const CardContent before = out;
  EXPECT_FALSE(CardFromBytes(w.Bytes(), out).ok);
  EXPECT_TRUE(out == before);
}

TEST(CardFile, PicturesComeFromJpgBmpAndGifFiles) {
  testing::TempProgramFolder folder;
  QImage img(24, 32, QImage::Format_RGB32);
  img.fill(QColor(200, 100, 50));
  ASSERT_TRUE(img.save(NativeFileName(folder / "照片.jpg"), "JPG"));
  ASSERT_TRUE(img.save(NativeFileName(folder / "照片.bmp"), "BMP"));
  // A 1x1 GIF (Qt reads GIF but does not write it).
  const std::string gif("GIF89a\1\0\1\0\x80\0\0\xff\0\0\0\0\0,\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 35);
  ASSERT_TRUE(fs::WriteFile(folder / "照片.gif", gif));
  ASSERT_TRUE(fs::WriteFile(folder / "说明.txt", "not a picture"));
  Card card;
  card.SetColumns(2);
  card.SetRows(2);
  for (const char* name : {"照片.jpg", "照片.bmp", "照片.gif"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(card.SetCellPictureFile(1, 1, folder / name));
    EXPECT_EQ(card.CellKind(1, 1), CardCellKind::Picture);
    EXPECT_FALSE(card.CellPicture(1, 1).empty());
  }
  EXPECT_FALSE(card.SetCellPictureFile(1, 1, folder / "说明.txt"));
  EXPECT_TRUE(card.CellPicture(1, 1).empty());
  EXPECT_EQ(card.CellKind(1, 1), CardCellKind::Picture);
  EXPECT_FALSE(card.SetCellPictureFile(1, 1, ""));
}

class CardView : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(700, 500);
    CardWidget(card)->setParent(&host);
    card.SetGeometry(16, 64, 660, 420);
    Form(card);
    card.SetVisible(true);
    host.show();
    QApplication::setActiveWindow(&host);
    CardEvents& e = card.Events();
    auto at = [](const char* what, int r, int c) {
      return std::string(what) + " " + std::to_string(r) + "," + std::to_string(c);
    };
    e.currentCellChanged = [this, at](int r, int c) { log.push_back(at("current", r, c)); };
    e.command = [this, at](int r, int c) { log.push_back(at("command", r, c)); };
    e.changed = [this, at](int r, int c) { log.push_back(at("changed", r, c)); };
    e.leftButtonDown = [this, at](int r, int c) { log.push_back(at("down", r, c)); };
    e.wheel = [this] { log.push_back("wheel"); };
    e.editorStarted = [this, at](int r, int c, GridRect box) {
      log.push_back(at("editor", r, c));
      editorBox = box;
    };
  }
  QWidget* Viewport() { return CardViewOf(card)->viewport(); }
  QPoint Centre(int row, int col) { return CardViewOf(card)->CellBox(row, col).center(); }
  void Click(int row, int col) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Centre(row, col)); }
  void Type(const char* ascii) {
    for (const char* p = ascii; *p; ++p) QTest::keyClick(QApplication::focusWidget(), *p);
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  QWidget host;
  Card card;
  std::vector<std::string> log;
  GridRect editorBox;
};

using Log = std::vector<std::string>;

TEST_F(CardView, ClickingAnInputCellStartsTheEditorAndTellsWhereItIs) {
  Click(3, 3);
  EXPECT_EQ(Take(), (Log{"down 3,3", "current 3,3", "editor 3,3"}));
  ASSERT_TRUE(card.IsEditing());
  const GridRect cell = card.CellRect(3, 3);
  // The editor lies inside the cell, in the coordinates of the card's parent.
  EXPECT_GE(editorBox.x, cell.x);
  EXPECT_GE(editorBox.y, cell.y);
  EXPECT_LE(editorBox.x + editorBox.width, cell.x + cell.width);
  EXPECT_LE(editorBox.y + editorBox.height, cell.y + cell.height);
  EXPECT_EQ(cell.x, 16 + 1 + card.UnitsToPixels(2 * CardModel::DefaultColumnWidth));
  auto* editor = CardWidget(card)->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->mapTo(&host, QPoint(0, 0)), QPoint(editorBox.x, editorBox.y));
}

TEST_F(CardView, TypedTextIsStoredWhenTheUserMovesOn) {
  Click(3, 3);
  Take();
  Type("ab");
  Click(4, 3);
  EXPECT_EQ(Take(), (Log{"command 3,3", "command 3,3", "down 4,3", "changed 3,3", "current 4,3",
                         "command 4,3", "editor 4,3"}));
  EXPECT_EQ(card.CellText(3, 3), "ab");
}

// Rows or columns that move while the editor is open: what it holds goes
// into the cell it was typed in, which moves with its row or column, and
// the cell taking that place stays as it was.
TEST_F(CardView, TextTypedBeforeRowsOrColumnsMoveStaysInItsCell) {
  struct Case {
    const char* what;
    std::function<void(Card&)> move;
    int row, col;  // where the typed cell is afterwards
  };
  const Case cases[] = {
      {"row inserted above", [](Card& c) { c.InsertRow(3); }, 4, 3},
      {"row inserted below", [](Card& c) { c.InsertRow(4); }, 3, 3},
      {"row above deleted", [](Card& c) { c.DeleteRow(2); }, 2, 3},
      {"column inserted before", [](Card& c) { c.InsertColumn(3); }, 3, 4},
      {"column before deleted", [](Card& c) { c.DeleteColumn(1); }, 3, 2},
      {"cells merged",
       [](Card& c) {
         c.Merge({3, 3, 3, 4});
       },
       3, 3},
  };
  for (const Case& c : cases) {
    card.SetRows(6);
    card.SetColumns(5);
    for (int r = 1; r <= 6; ++r)
      for (int col = 1; col <= 5; ++col) {
        card.SetCellText(r, col, "");
        card.SetLocked(r, col, false);
      }
    card.Split({1, 1, 6, 5});
    Click(3, 3);
    ASSERT_TRUE(card.IsEditing()) << c.what;
    Type("ab");
    c.move(card);
    EXPECT_FALSE(card.IsEditing()) << c.what;
    card.EndEdit(true);
    for (int r = 1; r <= card.Rows(); ++r)
      for (int col = 1; col <= card.Columns(); ++col)
        EXPECT_EQ(card.CellText(r, col), r == c.row && col == c.col ? "ab" : "") << c.what << " " << r << "," << col;
  }
}

// Shift+Tab in the editor steps back through the cells Tab steps forward
// through, as it does on the card itself.
TEST_F(CardView, ShiftTabInTheEditorStepsBackWhereTabSteppedForward) {
  auto lastCurrent = [this] {
    std::string current;
    for (const std::string& entry : Take())
      if (entry.rfind("current ", 0) == 0) current = entry;
    return current;
  };
  Click(3, 3);
  Take();
  ASSERT_TRUE(card.IsEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  const std::string forward = lastCurrent();
  ASSERT_FALSE(forward.empty());
  EXPECT_NE(forward, "current 3,3");
  ASSERT_TRUE(card.BeginEdit());
  Take();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(lastCurrent(), "current 3,3");
}

// The editor takes at most the byte limit its cell is given: typing stops
// there, never after half of a double-byte character, and a paste or an
// input method's phrase that does not fit whole is refused whole; a cell
// without a limit takes any length.
TEST_F(CardView, TheEditorKeepsToTheByteLimitOfItsCell) {
  card.SetInputMark(4, 3, true);
  card.Events().editorByteLimit = [](int row, int col) { return row == 3 && col == 3 ? 5 : 0; };
  auto* view = CardViewOf(card);
  auto editor = [&] { return CardWidget(card)->findChild<QLineEdit*>(); };
  auto paste = [&](const char* gbk) {
    QApplication::clipboard()->setText(draw::ToQString(gbk));
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
  };
  auto commitFromInputMethod = [&](const char* gbk) {
    QInputMethodEvent commit;
    commit.setCommitString(draw::ToQString(gbk));
    QApplication::sendEvent(editor(), &commit);
  };
  struct Case {
    int row;
    std::function<void()> input;
    const char* stored;
  };
  const Case cases[] = {
      {3, [&] { Type("abcdefg"); }, "abcde"},
      {3, [&] { paste("人事档案卡"); }, ""},  // never cut to 人事
      {3,
       [&] {
         Type("a");
         paste("人事档案");
       },
       "a"},
      {3,
       [&] {
         Type("a");
         paste("人事");
       },
       "a人事"},
      {3,
       [&] {
         Type("abcd");
         commitFromInputMethod("档案");
       },
       "abcd"},
      {3, [&] { commitFromInputMethod("档案编号"); }, ""},
      {3, [&] { commitFromInputMethod("档案"); }, "档案"},
      {4, [&] { paste("人事档案卡人事档案卡"); }, "人事档案卡人事档案卡"},
  };
  for (const Case& c : cases) {
    card.SetCellText(c.row, 3, "");
    Click(c.row, 3);
    ASSERT_TRUE(card.IsEditing());
    c.input();
    view->EndEdit(true);
    EXPECT_EQ(card.CellText(c.row, 3), c.stored);
  }
  // A longer text already in the cell is shown whole and may be shortened.
  card.SetCellText(3, 3, "1234567");
  Click(3, 3);
  EXPECT_EQ(card.EditorText(), "1234567");
  QTest::keyClick(editor(), Qt::Key_End);
  QTest::keyClick(editor(), Qt::Key_Backspace);
  Type("8");
  view->EndEdit(true);
  EXPECT_EQ(card.CellText(3, 3), "123456");
}

TEST_F(CardView, LockedCellsAndPicturesTakeNoEditor) {
  Click(3, 2);
  card.SetCellPicture(5, 5, {});
  Click(5, 5);
  QTest::keyClick(CardWidget(card), Qt::Key_F2);
  EXPECT_EQ(Take(), (Log{"down 3,2", "current 3,2", "down 5,5", "current 5,5"}));
  EXPECT_FALSE(card.IsEditing());
}

TEST_F(CardView, WheelAndZoom) {
  QWheelEvent wheel(QPointF(50, 50), CardWidget(card)->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(), &wheel);
  EXPECT_EQ(Take(), Log{"wheel"});
  const GridRect at100 = card.CellRect(3, 3);
  card.SetZoom(200);
  const GridRect at200 = card.CellRect(3, 3);
  EXPECT_NEAR(at200.width, 2 * at100.width, 2);
  EXPECT_NEAR(at200.height, 2 * at100.height, 2);
}

// A figure in a cell too narrow for it: drawn whole or as the marks where
// nothing tells the cell is text (no field, or a field without a caption,
// which a card gives a text no field stores: its captions, the cells of
// the design), on screen as on paper; cut as text in a cell of a named text
// field; marked in a cell of a number field.
TEST(CardPaint, AFigureIsCutOnlyInACellOfANamedTextField) {
  struct Case {
    const char* what;
    std::optional<text::FieldKind> field;
    bool cut;
  };
  const Case cases[] = {
      {"no field", std::nullopt, false},
      {"a text no field stores", text::FieldKind::Text("", 0), false},
      {"a named text field", text::FieldKind::Text("电话", 20), true},
      {"a number field", text::FieldKind::Amount("应收款"), false},
  };
  const QString figure = QStringLiteral("0.00599999999999");
  for (const Case& c : cases) {
    CardModel m;
    m.SetColumns(2);
    m.SetRows(2);
    m.SetColumnWidth(1, CardModel::DefaultColumnWidth / 2);
    m.SetCellText(1, 1, "0.00599999999999");
    std::vector<QString> drawn;
    draw::WatchDrawnCellTexts([&](const QString& given, const QString& shown, bool marked) {
      if (given == figure) drawn.push_back(marked ? QStringLiteral("#") : shown);
    });
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PaintCard(painter, m, 1.0 / CardUnitsPerPixel, 1, 2, true,
              [&](int row, int col) { return row == 1 && col == 1 ? c.field : std::nullopt; });
    painter.end();
    draw::WatchDrawnCellTexts({});
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    if (c.cut) {
      EXPECT_TRUE(figure.startsWith(drawn[0]) && drawn[0].size() < figure.size()) << c.what;
    } else {
      EXPECT_TRUE(drawn[0] == figure || drawn[0] == QStringLiteral("#")) << c.what << ": " << drawn[0].toStdString();
    }
  }
}

TEST(CardPrint, WritesAPdf) {
  Card card;
  FillGalleryCard(card);
  const std::string pdf = gridtest::RenderPath("card.pdf");
  ASSERT_TRUE(card.PrintToPdf(pdf).ok);
  auto bytes = fs::ReadFile(pdf);
  ASSERT_TRUE(bytes && bytes->starts_with("%PDF"));
  EXPECT_EQ(card.PrintPageCount(), 1);
}

}  // namespace
}  // namespace yj::grid
