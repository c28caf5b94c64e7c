// The gallery window of the grid control and the card (see grid_gallery.h).
#include "platform/grid_controls/grid_gallery.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/draw/qt_bridge.h"
#include "platform/grid_controls/card_qt.h"
#include "platform/grid_controls/editors.h"
#include "platform/grid_controls/grid_qt.h"
#include "platform/win/qt_window.h"
#include "platform/win/render.h"

namespace yj::grid {

namespace {

// A small portrait picture as PNG bytes (a head and shoulders on a tint).
std::string PortraitPng(QColor tint, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(tint.lighter(160));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(tint.darker(130));
  p.drawEllipse(QRectF(w * 0.15, h * 0.62, w * 0.7, h * 0.6));
  p.setBrush(QColor(250, 220, 190));
  p.drawEllipse(QRectF(w * 0.3, h * 0.18, w * 0.4, h * 0.42));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Fills g as a 9-row, 10-column sheet: two fixed heading rows (0-1), six employee rows (2-7) and a
// totals row (8), with column 0 fixed as the serial-number column.
void FillGalleryGrid(Grid& g) {
  constexpr int Employees = 6;
  // total comes to 8, one past the last employee row (2 + 5 = 7), so it names the totals row, and
  // total + 1 gives the row count.
  const int total = 2 + Employees;  // the totals row
  g.SetColumns(10);
  g.SetRows(total + 1);
  g.SetFixedRows(2);
  g.SetFixedColumns(1);
  g.SetDefaultFont("宋体", 9);

  // Two-row headings: single titles merged down, group titles merged across.
  struct Head { int col; const char* top; const char* bottom; };
  // A head with only a top title is merged down over both heading rows. A head with only a bottom
  // title sits under a group title that is merged across afterwards.
  const Head heads[] = {
      {0, "序号", nullptr},     {1, "职工信息", "姓名"}, {2, nullptr, "部门"},
      {3, nullptr, "入职日期"}, {4, "工资项目", "基本工资"}, {5, nullptr, "奖金"},
      {6, "在职", nullptr},     {7, "照片", nullptr},   {8, "备注", nullptr},
      {9, "考评", nullptr},
  };
  for (const Head& h : heads) {
    if (h.top) g.SetCellText(0, h.col, h.top);
    if (h.bottom) g.SetCellText(1, h.col, h.bottom);
    // The ranges here read as top row, left column, bottom row, right column, as the group merges
    // that follow show.
    if (h.top && !h.bottom) g.Merge({0, h.col, 1, h.col});
  }
  // The group titles span columns 1-3 and 4-5 in row 0 only, leaving row 1 for their sub-titles.
  g.Merge({0, 1, 0, 3});
  g.Merge({0, 4, 0, 5});
  // Both heading rows get bold, and alignment 2, which the painter draws centred.
  g.SetFontStyle({0, 0, 1, 9}, StyleBold);
  g.SetAlignment({0, 0, 1, 9}, 2);
  // Only the pay group's heading cells (rows 0-1, columns 4-5) get blue text.
  g.SetTextColour({0, 4, 1, 5}, Rgb(0, 0, 160));

  // Column value types and formats.
  g.SetColumnType(2, ColumnType::List);
  // Unlike SetColumnItems further on, this call takes no column; it comes right after column 2 is
  // made a List column.
  g.SetListItems({"财务部", "销售部", "生产部", "行政部"});
  g.SetColumnType(3, ColumnType::Date);
  g.SetColumnDateFormat(3, 8);
  g.SetColumnType(4, ColumnType::Number);
  g.SetColumnDecimals(4, 2);
  g.SetColumnType(5, ColumnType::Currency);
  // Prefix code 8 matches none of cases 1-4 in CurrencyPrefix, so the column shows that function's
  // default prefix.
  g.SetColumnCurrencyPrefix(5, 8);
  g.SetColumnType(6, ColumnType::Check);
  g.SetColumnType(7, ColumnType::Picture);
  // Picture mode 4 is the painter's fit that keeps proportions. A 40x40 portrait in a 52-wide,
  // 30-high cell (50x28 after the 1-pixel inset) is drawn 28x28 and centred.
  g.SetColumnPictureMode(7, 4);
  g.SetColumnType(8, ColumnType::DropDown);
  g.SetColumnItems(8, {"试用期", "正式", "返聘"});
  // The fields the columns edit; the rest are names and notes.
  g.SetDefaultField(text::FieldKind::Text("", 20));
  g.SetColumnField(3, text::FieldKind::Date("入职日期"));
  g.SetColumnField(4, text::FieldKind::Amount("工资"));
  g.SetColumnField(5, text::FieldKind::Amount("奖金"));

  struct Person { const char* name; const char* dept; const char* date; double pay; double bonus;
                  bool active; QColor tint; const char* note; };
  const Person people[Employees] = {
      {"张伟", "财务部", "2015-03-01", 6800, 1200.5, true, QColor(70, 130, 180), "正式"},
      {"李娜", "销售部", "2018-07-15", 5400, 3150, true, QColor(200, 90, 90), "正式"},
      {"王芳", "生产部", "2020-11-02", 4900.75, 800, true, QColor(90, 160, 90), "试用期"},
      {"刘洋", "行政部", "2012-05-20", 5200, 600, false, QColor(160, 120, 60), "返聘"},
      {"陈静", "销售部", "2019-09-09", 5600, 2480.25, true, QColor(140, 90, 170), ""},
      {"赵磊", "生产部", "2021-01-18", 4600, 0, true, QColor(60, 150, 150), ""},
  };
  // Employee i lands in row 2 + i, below the two heading rows, with the 1-based serial in column
  // 0: i = 0 gives row 2 showing "1".
  for (int i = 0; i < Employees; ++i) {
    const int r = 2 + i;
    const Person& p = people[i];
    g.SetCellText(r, 0, std::to_string(i + 1));
    g.SetCellText(r, 1, p.name);
    g.SetCellText(r, 2, p.dept);
    g.SetCellText(r, 3, p.date);
    g.SetCellNumber(r, 4, p.pay);
    g.SetCellNumber(r, 5, p.bonus);
    g.SetCellCheck(r, 6, p.active);
    // Each row gets its own PNG bytes. The painter's picture cache is keyed by those bytes, so the
    // six tints decode once each.
    g.SetCellBytes(r, 7, PortraitPng(p.tint, 40, 40));
    g.SetCellText(r, 8, p.note);
    g.SetRowHeight(r, 30);
  }
  // Diagonal lines of the three kinds, the colours windows read back, locks.
  g.SetDiagonal({6, 9, 6, 9}, 1);
  g.SetDiagonal({5, 9, 5, 9}, 2);
  g.SetDiagonal({7, 9, 7, 9}, 3);
  g.SetCellText(2, 9, "优");
  g.SetCellText(3, 9, "良");
  g.SetCellText(4, 9, "良");
  g.SetAlignment({2, 9, 7, 9}, 2);
  // Single-cell colour overrides: a yellow background at row 5 column 1, red text at row 3 column
  // 5, and blue text at row 4 column 1.
  g.SetBackColour({5, 1, 5, 1}, Rgb(255, 255, 0));
  g.SetTextColour({3, 5, 3, 5}, Rgb(255, 0, 0));
  g.SetTextColour({4, 1, 4, 1}, Rgb(0, 0, 255));
  g.SetColumnLocked(1, true);

  // The live totals row.
  g.SetCellText(total, 0, "合计");
  // The "合计" label is merged across columns 0-3, so the sums in columns 4 and 5 stand beside it.
  g.Merge({total, 0, total, 3});
  g.SetAlignment({total, 0, total, 0}, 2);
  g.SetTextColour({total, 0, total, 9}, Rgb(255, 0, 0));
  g.SetFontStyle({total, 0, total, 9}, StyleBold);
  // The whole totals row is locked, column 0 through 9.
  g.SetLocked({total, 0, total, 9}, true);
  // The sums of rows 2 through total - 1 = 7 of columns 4 and 5 go into the totals row 8.
  g.SetColumnSum(4, 2, total - 1, total);
  g.SetColumnSum(5, 2, total - 1, total);

  // Zebra mode 1 stripes by row in the painter, counting from the first non-fixed row, so rows 2
  // and 3 take different colours.
  g.SetZebra(1, Rgb(255, 255, 255), Rgb(235, 243, 255));
  g.SetHeaderBackColour(Rgb(226, 234, 246));
  g.SetGridLineColour(Rgb(170, 180, 195));
  const int widths[] = {44, 70, 80, 120, 90, 96, 44, 52, 80, 52};
  // The bound of 10 must match both SetColumns(10) and the ten entries of widths.
  for (int c = 0; c < 10; ++c) g.SetColumnWidth(c, widths[c]);
  g.SetRowHeight(0, 26);
  g.SetRowHeight(1, 26);
  g.SetRowHeight(total, 28);
  g.SetPrintTitle("职工工资表", "黑体", 18, true, 2);
}

// The card is addressed from 1: columns 1-8 take widths[0..7] and rows run 1-12, unlike the grid's
// indices from 0.
void FillGalleryCard(Card& card) {
  card.SetColumns(8);
  card.SetRows(12);
  const int widths[] = {200, 230, 200, 230, 200, 230, 200, 260};
  for (int c = 1; c <= 8; ++c) card.SetColumnWidth(c, widths[c - 1]);
  // Title: one character a cell, as the default card spreads it.
  const char* title[] = {"人", "事", "档", "案", "卡"};
  // The five title characters fill row 1, columns 2-6, one per cell. The whole row 1, columns 1-8,
  // is then centred.
  for (int i = 0; i < 5; ++i) card.SetCellText(1, 2 + i, title[i]);
  card.SetCellFont({1, 2, 1, 6}, 18, StyleBold);
  card.SetCellAlignment({1, 1, 1, 8}, 2);
  card.SetRowHeight(1, 110);

  struct Pair { int row, col; const char* label; const char* value; };
  // Labels sit in columns 1, 3 and 5, so their values fill columns 2, 4 and 6, leaving columns 7-8
  // free for the photo merged next.
  const Pair pairs[] = {
      {2, 1, "档案编号", "A0017"}, {2, 3, "姓名", "李娜"},     {2, 5, "性别", "女"},
      {3, 1, "民族", "汉族"},      {3, 3, "出生年月", "1990-04-12"}, {3, 5, "籍贯", "浙江宁波"},
      {4, 1, "部门", "销售部"},    {4, 3, "在职职位", "销售经理"}, {4, 5, "婚况", ""},
      {5, 1, "文化程度", "本科"},  {5, 3, "所学专业", "市场营销"}, {5, 5, "职称", ""},
      {6, 1, "手机号码", ""},      {6, 3, "电子邮件", ""},      {6, 5, "身份证号码", ""},
  };
  for (const Pair& p : pairs) {
    card.SetCellText(p.row, p.col, p.label);
    // Each label cell is locked and centred; its value cell to the right is marked for input.
    card.SetLocked(p.row, p.col, true);
    card.SetCellAlignment({p.row, p.col, p.row, p.col}, 2);
    card.SetCellText(p.row, p.col + 1, p.value);
    card.SetInputMark(p.row, p.col + 1, true);
  }
  card.SetCellText(2, 7, "照片");
  // The photo covers rows 2-6 and columns 7-8. Its text and picture are set on the anchor cell (2,
  // 7).
  card.Merge({2, 7, 6, 8});
  card.SetCellPicture(2, 7, PortraitPng(QColor(200, 90, 90), 120, 150));
  card.SetCellText(7, 1, "家庭住址");
  card.SetLocked(7, 1, true);
  card.SetCellAlignment({7, 1, 7, 1}, 2);
  card.Merge({7, 2, 7, 8});
  card.SetCellText(7, 2, "浙江省宁波市海曙区中山西路 88 号");
  card.SetInputMark(7, 2, true);
  const char* clauses[] = {"个人简历", "家庭成员", "奖惩记录", "培训记录"};
  // Rows 8-11 each get a locked label in column 1 and one input area merged over columns 2-8, 120
  // high.
  for (int i = 0; i < 4; ++i) {
    const int r = 8 + i;
    card.SetCellText(r, 1, clauses[i]);
    card.SetLocked(r, 1, true);
    card.SetCellAlignment({r, 1, r, 1}, 2);
    card.Merge({r, 2, r, 8});
    card.SetInputMark(r, 2, true);
    card.SetRowHeight(r, 120);
  }
  card.SetCellText(8, 2, "2012-2016 宁波大学 市场营销专业\n2016-至今 本公司销售部");
  card.SetRowHeight(12, 40);
  // The borders cover rows 2-11 and columns 1-8, which leaves out the title row and row 12.
  card.RuleBorders({2, 1, 11, 8});
  // (2, 4) is the value cell beside the label at (2, 3).
  card.SetCurrentCell(2, 4);
}

// The window may be destroyed by the window system first (it deletes the
// widget later); the gallery then finds it gone.
struct GridGallery::Window {
  // QPointer goes null if the widget is deleted elsewhere, so the destructor's delete then acts on
  // a null pointer and does nothing.
  QPointer<QWidget> widget = new QWidget;
  ~Window() { delete widget.data(); }
};

// window is declared before grid and card, so it is built first and destroyed after them.
GridGallery::GridGallery() : window(std::make_unique<Window>()) {
  QWidget& w = *window->widget;
  w.setWindowTitle(draw::ToQString("表格控件样例"));
  w.resize(820, 980);
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(244, 246, 250));
  w.setPalette(pal);
  // Both labels are children of w, which deletes them with itself. They sit at y 6 and y 336, just
  // above the grid (y 28-328) and the card (y 358-968).
  auto* gridLabel = new QLabel(draw::ToQString("高级表格：各列类型、两行合并表头、颜色、锁定、斜线、斑马线、合计行"), &w);
  gridLabel->setGeometry(12, 6, 796, 20);
  auto* cardLabel = new QLabel(draw::ToQString("人事登记卡（带数据源的表格控件）"), &w);
  cardLabel->setGeometry(12, 336, 796, 20);

  // The grid is filled before its widget is fetched. The widget is reparented before SetGeometry,
  // so the coordinates are relative to w.
  FillGalleryGrid(grid);
  QWidget* gridWidget = GridWidget(grid);
  gridWidget->setParent(&w);
  grid.SetGeometry(12, 28, 796, 300);
  grid.SetCursor(3, 4);
  grid.SetVisible(true);

  FillGalleryCard(card);
  // The callback ignores row and column, so every card cell's editor gets the same text field.
  SetEditorFields(card, [](int, int) { return std::optional<text::FieldKind>(text::FieldKind::Text("", 40)); });
  QWidget* cardWidget = CardWidget(card);
  cardWidget->setParent(&w);
  card.SetGeometry(12, 358, 796, 610);
  card.SetZoom(100);
  card.SetVisible(true);
}

GridGallery::~GridGallery() = default;

void RegisterGridRenderables() {
  // Each call of the factory makes a new gallery. The renderable's keepAlive holds the shared
  // pointer, so the grid, card and window live as long as the renderable does.
  win::RegisterRenderable("grid-gallery", "高级表格与人事登记卡样例", [] {
    auto gallery = std::make_shared<GridGallery>();
    win::Renderable r;
    r.window = win::AttachWidget(gallery->window->widget, "YjGridGallery");
    r.keepAlive = gallery;
    r.noLauncher = "a demo of the toolkit's grid and card";
    return r;
  });
}

}  // namespace yj::grid
