// The electronic voucher window. See voucher_window.h.
#include "vouchers/windows/voucher_window.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/forms/shortcuts.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/field_kind.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/menu.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/book_tables.h"
#include "shell/books/number_box.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/windows/control_table.h"
#include "shell/windows/field_width.h"
#include "shell/windows/launchers.h"
#include "shell/windows/routine_guard.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_edit.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/voucher_entry.h"
#include "vouchers/voucher_print.h"
#include "vouchers/voucher_print_settings.h"
#include "vouchers/voucher_table.h"
#include "vouchers/windows/apportionment.h"
#include "vouchers/windows/voucher_print_settings_window.h"
#include "vouchers/windows/voucher_print_window.h"

namespace yj::vouchers {

namespace {

constexpr int WindowWidth = 1024, WindowHeight = 670;
constexpr const char* Caption = "砚霁软件电子凭证";
constexpr const char* ImageCaptions[] = {"保存", "修改", "删除", "打印", "连打", "设置"};
constexpr const char* PushCaptions[] = {"新建", "插入行", "删除行", "合计", "凭证号查询"};
// The menu 功能键, items 1..6 with the keys that also run them.
constexpr const char* FunctionKeyItems[] = {"&新建\tCtrl+N", "&插入\tCtrl+I", "&删除\tCtrl+D",
                                            "&保存\tCtrl+S", "&修改\tCtrl+M", "&打印\tCtrl+P"};
constexpr const char* FunctionKeys[] = {"Ctrl+N", "Ctrl+I", "Ctrl+D", "Ctrl+S", "Ctrl+M", "Ctrl+P"};
constexpr const char* HeaderLabels[] = {"年", "月", "日", "第号：", "附件", "张"};
// The names of the header boxes, as the record declaration and tests name them.
constexpr const char* HeaderBoxNames[] = {"年框", "月框", "日框", "号框", "附件框"};
constexpr const char* SignatureLabels[] = {"会计主管：", "出纳：", "审核：", "制单："};
constexpr int GridLeft = 16, GridTop = 182;

// The field of header box `index` (0 year, 1 month, 2 day, 3 number, 4
// attachments): the box declares it, and what reads the box reads it by it.
text::FieldKind HeaderField(int index) {
  switch (index) {
    case 0: return text::FieldKind::Year("年");
    case 1: return text::FieldKind::Month("月");
    case 2: return text::FieldKind::Day("日");
    case 3: return VoucherNumberField();
    default: return VoucherAttachmentsField();
  }
}

// The 20 x 20 apportionment picture of a "真假" line: a small pie in the
// violet of those lines.
std::string SpreadIconBytes() {
  draw::Bitmap bitmap(20, 20);
  {
    draw::Graphics g(bitmap);
    g.SetSmoothingMode(draw::SmoothingMode::AntiAlias);
    g.FillEllipse(draw::Brush::Solid(0xFF9000FF), {2, 2, 16, 16});
    g.FillPolygon(draw::Brush::Solid(0xFFFFFFFF), {{10, 10}, {10, 2}, {18, 10}});
    g.DrawLine(draw::Pen(0xFFFFFFFF, 1.2f), {10, 10}, {4, 15});
  }
  return draw::EncodeBitmap(bitmap, "png");
}

// The picture kept under this window's caption, else skin\bk\3.jpg (the
// skin button keeps its pick under the caption); rounded corners; close,
// minimise and the skin button; changes shown at once.
shell::FrameLook VoucherLook() {
  shell::FrameLook look;
  look.pictureKey = Caption;
  look.cornerRadius = 5;
  look.maximizeButton = false;
  look.effectFlag = 0;
  return look;
}

std::string Today(std::string_view pattern) { return text::FormatDate(text::Today(), pattern); }

// Moves a drawn control only when its place changes: a move repaints the
// area it leaves, which would cover the controls drawn over it.
void Place(uikit::SkinControl& control, int left, int top, int width = -1, int height = -1) {
  const uikit::RectF r = control.Rect();
  const bool same = static_cast<int>(r.left) == left && static_cast<int>(r.top) == top &&
                    (width < 0 || static_cast<int>(r.width) == width) &&
                    (height < 0 || static_cast<int>(r.height) == height);
  if (same) return;
  control.Move(static_cast<float>(left), static_cast<float>(top),
               width < 0 ? std::nullopt : std::optional<float>(static_cast<float>(width)),
               height < 0 ? std::nullopt : std::optional<float>(static_cast<float>(height)));
}

}  // namespace

struct VoucherWindow::Controls {
  uikit::SkinLabel title;
  uikit::SkinLabel headerLabels[6];
  uikit::SkinEdit headerBoxes[5];  // year, month, day, number, attachments
  uikit::SkinImageButton commands[6];
  uikit::SkinLabel signatureLabels[4];
  uikit::SkinListView months;
  uikit::SkinListView vouchers;
  uikit::SkinButton pushes[5];
  uikit::SkinButton functionMenu;  // opens the menu 功能键
  grid::Grid* grid = nullptr;    // 凭证表
  grid::Grid* totals = nullptr;  // 合计表
  forms::ListBox* accounts = nullptr;    // 科目列表框
  forms::ListBox* directions = nullptr;  // 方向列表框
  forms::Edit* follow = nullptr;         // 跟随框
  forms::Edit* search = nullptr;         // 查询编辑框
  forms::Edit* signatures[4] = {};
};

VoucherWindow::VoucherWindow(const shell::AccountingContext& context)
    : shell::WindowFrame("电子凭证", Caption, WindowWidth, WindowHeight),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  m_books.unit = m_context.books;
  m_spreadIcon = SpreadIconBytes();
  PlaceFormControls();
  ApplySkin(VoucherLook());
  CreateDrawnHeader();
  CreateDrawnListsAndButtons();
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::CaptionButton) RunDrawnCommand(id);
  };
  Skin().SetSizeHandler([this](win::Hwnd, int width, int height) { LayOut(width, height); });
  // The keys of the menu 功能键.
  for (int i = 0; i < 6; ++i) forms::AddShortcut(Handle(), FunctionKeys[i], [this, i] { RunFunctionKey(i + 1); });
  WireGridEvents();
  WireAccountLookup();
  // The close button, the system's close and 锁定 (WM_CLOSE) ask before
  // typed work goes; 否 keeps the window open.
  Form().OnMayClose = [this] { return MayDropWork(); };
  ShowFirstData();
  DeclareShownVoucher();
}

// The voucher loaded is the window's record (修改, 删除 and 打印 act on
// m_loaded): the month list highlights its month and the voucher list its
// number. The year and month boxes name it too, and may be typed over
// (修改, 删除 and 打印 then refuse: MonthMatches, CheckHeaderNamesLoaded);
// with no voucher loaded they name the month 保存 is to write in, whatever
// they hold. The number box is a field of the voucher, no chooser: 修改
// renumbers the voucher loaded to it, 保存 makes a new voucher under it.
void VoucherWindow::DeclareShownVoucher() {
  Controls& c = *m_controls;
  const auto month = [this] { return m_selectedMonth > 0 ? text::IntToText(m_selectedMonth) : std::string(); };
  const auto number = [this] { return m_loaded.number > 0 ? text::IntToText(m_loaded.number) : std::string(); };
  const auto loadedBox = [this](int index, auto part) {
    return [this, index, part] { return m_loaded.lines.empty() ? HeaderBox(index) : part(m_loaded); };
  };
  uikit::RecordDeclaration declaration;
  declaration.shown = [month, number] { return number().empty() ? std::string() : month() + ":" + number(); };
  // Named as 删除 and 打印 name it in their questions.
  declaration.shownName = [this] { return m_loaded.number > 0 ? VoucherName(m_loaded.number) : std::string(); };
  declaration.choosers = {
      {"月份列表", [&c] { return c.months.SelectedText(); }, month},
      {"凭证列表", [&c] { return c.vouchers.SelectedText(); }, number},
      {HeaderBoxNames[0], [this] { return HeaderBox(1); },
       loadedBox(1, [](const LoadedVoucher& v) { return text::NumberToText(v.lines.front().year); }), true},
      {HeaderBoxNames[1], [this] { return HeaderBox(2); },
       loadedBox(2, [](const LoadedVoucher& v) { return text::NumberToText(v.lines.front().month); }), true}};
  declaration.stored = {StoredVoucherLines()};
  DeclareRecord(std::move(declaration));
}

// What 保存 and 修改 store of the voucher shown: one pz.edb line a used row
// of 凭证表 (in 行次 order), each with the header's 日, 附件 and signatures;
// the hidden 方向 of a line is its account's 方向 in the chart.
uikit::StoredRecord VoucherWindow::StoredVoucherLines() {
  Controls& c = *m_controls;
  using uikit::StoredKind;
  uikit::StoredRecord record;
  record.table = m_books.VoucherTablePath();
  record.password = [this] { return m_books.Password(); };
  record.key = {{"年", [this] { return HeaderBox(1); }, StoredKind::Number},
                {"月", [this] { return HeaderBox(2); }, StoredKind::Number},
                {"号", [this] { return HeaderBox(4); }, StoredKind::Number}};
  record.boxes = {{"日", [this] { return HeaderBox(3); }, StoredKind::Number},
                  {"附件", [this] { return HeaderBox(5); }, StoredKind::Number},
                  {"会计主管", [this] { return Signature(1); }},
                  {"出纳", [this] { return Signature(2); }},
                  {"审核", [this] { return Signature(3); }},
                  {"制单", [this] { return Signature(4); }}};
  // The rows a save writes: those an account was chosen on.
  const auto lineRows = [&c] {
    std::vector<int> rows;
    for (int row = FirstLineRow; row < c.grid->Rows(); ++row)
      if (!c.grid->CellText(row, col::Direction).empty()) rows.push_back(row);
    return rows;
  };
  record.rows = [lineRows] { return static_cast<int>(lineRows().size()); };
  record.orderField = "行次";
  const auto cell = [&c, lineRows](int column) {
    return [&c, lineRows, column](int line) {
      const std::vector<int> rows = lineRows();
      return line < static_cast<int>(rows.size()) ? c.grid->CellText(rows[static_cast<std::size_t>(line)], column)
                                                  : std::string();
    };
  };
  record.columns = {{"摘要", cell(col::Summary)},
                    {"总账科目", cell(col::Account)},
                    {"明细科目", cell(col::Detail)},
                    {"借方金额", cell(col::Debit), StoredKind::Money},
                    {"贷方金额", cell(col::Credit), StoredKind::Money}};
  record.taken = {{"方向", "核算科目", m_books.unit.TablePath(shell::GeneralAccountTableName), "总账科目", "方向"}};
  return record;
}

// The voucher grid with its totals, the account lookup (hidden until a cell
// asks for it), the voucher number search and the signature boxes; LayOut
// puts them in their places.
void VoucherWindow::PlaceFormControls() {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  using enum shell::EntryKind;
  constexpr shell::EntryFlag Hidden = shell::EntryFlag::Hidden;
  const auto& lineFields = VoucherLineFields();
  shell::PlaceControls(f, {
      {Grid, "凭证表", "", GridLeft, GridTop, 800, 360, {}, &c.grid},
      {Grid, "合计表", "", GridLeft, GridTop + 360, 800, 26, {}, &c.totals},
      {ListBox, "科目列表框", "", 0, 0, 150, 180, {}, &c.accounts, Hidden},
      {ListBox, "方向列表框", "", 0, 0, 40, 8, {}, &c.directions, Hidden},
      {Edit, "跟随框", "", 230, 0, 120, 22, text::FieldKind::Text("总账科目", 18), &c.follow, Hidden},
      {Edit, "查询编辑框", "", 0, 0, 131, 22, text::FieldKind::Text("查询", 40), &c.search},
      // The signatures are saved in these fields of pz.edb; the preparer
      // comes from the data.
      {Edit, "电子主管框", "", 0, 0, 110, 22, shell::TextFieldKind(lineFields, "会计主管"), &c.signatures[0]},
      {Edit, "电子出纳框", "", 0, 0, 110, 22, shell::TextFieldKind(lineFields, "出纳"), &c.signatures[1]},
      {Edit, "电子审核框", "", 0, 0, 110, 22, shell::TextFieldKind(lineFields, "审核"), &c.signatures[2]},
      {Edit, "电子制单框", "", 0, 0, 110, 22, shell::TextFieldKind(lineFields, "制单"), &c.signatures[3],
       shell::EntryFlag::ReadOnly},
  });
}

// The drawn title, the header labels and boxes (year, month, day, number,
// attachments) and the picture commands on the banner (pictures
// skin\rs\1.png .. 6.png).
void VoucherWindow::CreateDrawnHeader() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  uikit::LabelOptions title;
  title.font.family = "黑体";
  title.font.sizePx = 22;
  title.textColor = 0xC8FFFFFF;
  title.textEffect = 2;
  c.title.Create(h, "  砚霁软件电子凭证", 8, 50, WindowWidth - 500, 46, title);
  uikit::LabelOptions small;
  small.textColor = 0xE6000000;
  for (int i = 0; i < 6; ++i) c.headerLabels[i].Create(h, HeaderLabels[i], 0, 152, i == 3 ? 44 : 18, 22, small);
  uikit::EditOptions box;
  box.backColor = 0xE0FFFFFF;
  const int boxWidths[5] = {80, 39, 39, 39, 80};
  for (int i = 0; i < 5; ++i) {
    c.headerBoxes[i].Create(h, "", 0, 152, boxWidths[i], 22, box);
    c.headerBoxes[i].Name(HeaderBoxNames[i]);
    c.headerBoxes[i].SetField(HeaderField(i));
  }
  for (int i = 0; i < 6; ++i) {
    uikit::ImageButtonOptions o;
    o.imageBytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + std::to_string(i + 1) + ".png")).value_or("");
    o.imageAbove = true;
    o.textColor = 0xA0FFFFFF;
    c.commands[i].Create(h, ImageCaptions[i], 0, 32, 62, 68, o);
    c.commands[i].AutoContrast(true);  // readable on light and dark banners
  }
}

// The drawn signature labels, the month and voucher lists, the push buttons
// over the grid and 功能键 under the title.
void VoucherWindow::CreateDrawnListsAndButtons() {
  Controls& c = *m_controls;
  const win::Hwnd h = Handle();
  uikit::LabelOptions sign;
  sign.textColor = 0xA0000000;
  sign.alignment = 5;
  for (int i = 0; i < 4; ++i) c.signatureLabels[i].Create(h, SignatureLabels[i], 0, 0, 70, 22, sign);
  c.months.Create(h, 0, GridTop, 53, 360);
  c.months.Name("月份列表");
  c.months.InsertColumn(std::nullopt, "月份", 45);
  for (int m = 1; m <= 12; ++m) c.months.InsertRow(std::nullopt, std::to_string(m));
  c.vouchers.Create(h, 0, GridTop, 78, 360);
  c.vouchers.Name("凭证列表");
  c.vouchers.InsertColumn(std::nullopt, " 凭证号 ", 72);
  c.months.SetRowClickHandler([this](int row) { SelectMonth(row); });
  c.vouchers.SetRowClickHandler([this](int row) { SelectVoucherRow(row); });
  for (int i = 0; i < 5; ++i) c.pushes[i].Create(h, PushCaptions[i], 16 + 80 * i, 149, 80, 25);
  c.functionMenu.Create(h, "功能键", 16, 110, 64, 22);  // on the banner, under the title
}

// A click on a drawn command runs it; the other drawn controls do nothing.
void VoucherWindow::RunDrawnCommand(int id) {
  Controls& k = *m_controls;
  for (int i = 0; i < 6; ++i) {
    if (id != k.commands[i].Id()) continue;
    switch (i) {
      case 0: SaveNewVoucher(); break;
      case 1: ModifyVoucher(); break;
      case 2: DeleteVoucher(); break;
      case 3: PrintCurrentVoucher(); break;
      case 4: OpenBatchPrint(); break;
      default: OpenPrintSettings(); break;
    }
    return;
  }
  if (id == k.functionMenu.Id()) {
    PopUpFunctionMenu();
    return;
  }
  for (int i = 0; i < 5; ++i) {
    if (id != k.pushes[i].Id()) continue;
    switch (i) {
      case 0: StartNewVoucher(); break;
      case 1: InsertVoucherLine(); break;
      case 2: DeleteVoucherLine(); break;
      case 3: RecomputeVoucherTotals(); break;
      default: FindVoucherByNumber(); break;
    }
    return;
  }
}

// The voucher grid: moving the cursor, Enter and a double click on a cell,
// and the amount cells, which take an amount or nothing (nothing on a head
// line).
void VoucherWindow::WireGridEvents() {
  grid::GridEvents& events = m_controls->grid->Events();
  events.cursorMoved = [this](int row, int column) { VoucherGridCursorMoved(row, column); };
  events.enter = [this](int, int) { ActivateVoucherCell(); };
  events.doubleClick = [this](int row, int, int, int) { VoucherGridDoubleClick(row); };
  events.beforeChange = [this](int row, int column, const std::string& typed, bool& cancel) {
    // A system-made voucher is its module's: no cell of it takes a change.
    if (RefusedAsSystemMade()) {
      cancel = true;
      return;
    }
    if (column != col::Debit && column != col::Credit) return;
    std::string refused = shell::AmountRefusal(column == col::Debit ? "借方金额" : "贷方金额", typed);
    // A head's amounts are its sub-lines' sum: what it showed typed would
    // not be what the save stores.
    if (refused.empty()) refused = HeadLineAmountRefusal(*m_controls->grid, row, typed);
    if (refused.empty()) return;
    cancel = true;
    Say(shell::Outcome::Failure(refused));
  };
  events.editEnded = [this](int row, int column) {
    if (column == col::Debit || column == col::Credit) RecolourAmountCells(*m_controls->grid, row);
  };
  // The totals row shows the sums of the lines as they stand.
  events.changed = [this](int, int) { ShowLineTotals(); };
}

// The account lookup over a cell: the follow box filters the account list,
// its arrows move the cursor, Enter or a double click in the list takes the
// choice; the lookup closes, choosing nothing, on Esc (back to the cell) and
// on Tab (on to the next cell of the line).
void VoucherWindow::WireAccountLookup() {
  Controls& c = *m_controls;
  c.follow->OnChange = [this] { FilterAccountList(); };
  c.follow->OnEnter = [this] { FollowBoxEnter(); };
  c.follow->OnDoubleClick = [this] { ShowAccountList(); };
  forms::AddShortcut(c.follow->Handle(), "Up", [this] { FollowBoxArrow(-1, -1); }, true);
  forms::AddShortcut(c.follow->Handle(), "Down", [this] { FollowBoxArrow(1, -1); }, true);
  forms::AddShortcut(c.follow->Handle(), "Left", [this] { FollowBoxArrow(0, col::Summary); }, true);
  forms::AddShortcut(c.follow->Handle(), "Right", [this] { FollowBoxArrow(0, col::Detail); }, true);
  c.accounts->OnDoubleClick = [this] { ApplyAccountListChoice(); };
  forms::AddShortcut(c.accounts->Handle(), "Return", [this] { ApplyAccountListChoice(); }, true);
  const auto closeLookup = [this](forms::LeavingKey key) {
    Controls& k = *m_controls;
    k.follow->SetVisible(false);
    k.accounts->SetVisible(false);
    if (key == forms::LeavingKey::Escape) k.grid->SetFocus();
    // The lookup is the cell's editor: Tab goes on to the next cell of the
    // line, as Tab in the grid does, not to the control after the grid.
    // Shift+Tab goes back as from any other control.
    if (key == forms::LeavingKey::Tab && win::GetKeyState(win::VK_SHIFT) >= 0) {
      grid::Grid& g = *k.grid;
      const int row = g.CursorRow();
      if (row >= FirstLineRow && row < g.Rows()) SetCursor(row, NextLineColumn(g, g.CursorColumn()));
      g.SetFocus();
    }
  };
  forms::CloseOnLeavingKeys(*c.follow, closeLookup);
  forms::CloseOnLeavingKeys(*c.accounts, closeLookup);
}

// Opening: the operator as preparer, today in the header, the year's
// vouchers read (a damaged line named), the grids' headings, and the month
// of today with its last voucher.
void VoucherWindow::ShowFirstData() {
  Controls& c = *m_controls;
  fs::CreateFolder(ApportionmentScratchFolder());
  c.signatures[3]->SetText(m_context.books.operatorName);
  c.headerBoxes[0].Text(Today("yyyy"));
  c.headerBoxes[1].Text(text::IntToText(static_cast<int>(text::TextToNumber(Today("MM")))));
  c.headerBoxes[2].Text(text::IntToText(static_cast<int>(text::TextToNumber(Today("dd")))));
  ReadYear();
  SetUpVoucherGridHeadings(*c.grid);
  SetUpTotalsGrid(*c.totals, *c.grid);
  LayOut(WindowWidth, WindowHeight);
  MarkWorkKept();  // nothing is typed yet
  SelectMonth(static_cast<int>(text::TextToNumber(HeaderBox(2))));
  if (m_month && !m_month->numbers.empty()) SelectVoucherRow(static_cast<int>(m_month->numbers.size()));
}

VoucherWindow::~VoucherWindow() {
  Form().OnMayClose = nullptr;
  // The window goes before the drawn controls it holds.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

std::string VoucherWindow::HeaderBox(int index) const { return m_controls->headerBoxes[index - 1].Text(); }
void VoucherWindow::SetHeaderBox(int index, std::string_view text) { m_controls->headerBoxes[index - 1].Text(text); }
std::string VoucherWindow::Signature(int index) const { return m_controls->signatures[index - 1]->Text(); }
void VoucherWindow::SetSignature(int index, std::string_view text) { m_controls->signatures[index - 1]->SetText(text); }

std::vector<std::string> VoucherWindow::VoucherNumbers() const {
  std::vector<std::string> out;
  for (int r = 1; r <= m_controls->vouchers.RowCount(); ++r) out.push_back(m_controls->vouchers.CellText(r, 1));
  return out;
}

std::optional<win::Point> VoucherWindow::VoucherListRowPoint(int row) {
  uikit::SkinListView& list = m_controls->vouchers;
  if (list.EnsureRowVisible(row) == 0) return std::nullopt;
  const std::optional<uikit::RectF> r = list.RowRect(row);
  if (!r) return std::nullopt;
  return win::Point{static_cast<int>(r->left + r->width / 2), static_cast<int>(r->top + r->height / 2)};
}

std::vector<std::string> VoucherWindow::AccountListItems() const {
  std::vector<std::string> out;
  for (int i = 0; i < m_controls->accounts->ItemCount(); ++i) out.push_back(m_controls->accounts->Item(i));
  return out;
}

void VoucherWindow::ChooseAccountListItem(int index) {
  m_controls->accounts->SetListIndex(index);
  ApplyAccountListChoice();
}
void VoucherWindow::SetCursor(int row, int column) {
  m_controls->grid->SetCursor(row, column);
  VoucherGridCursorMoved(row, column);
}

void VoucherWindow::SayAll(const WriteResult& result) {
  if (!result.difference.empty()) {
    win::SetClipboardText(result.difference);
    win::MessageBeep(0xFFFFFFFF);
  }
  for (const auto& m : result.messages) Say(m);
}

VoucherHeader VoucherWindow::Header() const {
  VoucherHeader h;
  h.year = HeaderBox(1);
  h.month = HeaderBox(2);
  h.day = HeaderBox(3);
  h.number = HeaderBox(4);
  h.attachments = HeaderBox(5);
  h.supervisor = Signature(1);
  h.cashier = Signature(2);
  h.reviewer = Signature(3);
  h.maker = Signature(4);
  return h;
}

VoucherWindowState VoucherWindow::State() {
  VoucherWindowState s;
  s.books = m_books;
  s.scratchFolder = ApportionmentScratchFolder();
  s.year = &m_year;
  s.month = &m_month;
  return s;
}

void VoucherWindow::EmptyScratch() {
  fs::DeleteFolder(ApportionmentScratchFolder());
  fs::CreateFolder(ApportionmentScratchFolder());
}

// After a failed write; the write said so already. A year or month that no
// longer reads keeps its status, and the next write is refused with it.
void VoucherWindow::RebuildCopies() {
  m_year = LoadYear(m_books, m_heldYear);
  if (m_selectedMonth > 0) m_month = LoadMonth(m_books, m_heldYear, m_selectedMonth);
}

// The year of the year box read afresh; a year that does not read, or a
// damaged line left out, is said.
void VoucherWindow::ReadYear() {
  // The year box by its field's rule: a text it refuses ("2024.5") names no
  // year, and the writes are refused with its message until one is read.
  const text::FieldReading year = text::ReadField(HeaderField(0), HeaderBox(1));
  if (!year.ok) {
    m_heldYear = 0;
    m_year = Result<YearIndex>::Failed(year.empty ? std::string("请填写时间") : year.error);
    Say(m_year.error(), shell::ErrorIcon);
    return;
  }
  m_heldYear = year.value;
  m_year = LoadYear(m_books, m_heldYear);
  if (!m_year)
    Say(m_year.error(), shell::ErrorIcon);
  else if (const std::string leftOut = DamagedLinesLeftOut(m_books, *m_year); !leftOut.empty())
    Say(leftOut, shell::WarningIcon);
}

std::string VoucherWindow::OfferedNumber() const {
  if (!m_year || !m_month) return {};
  const std::optional<int> next = NextVoucherNumber(m_month->numbers);
  return next ? text::IntToText(*next) : std::string();
}

// ---- Lists ----------------------------------------------------------------

std::vector<std::string> VoucherWindow::TypedWork() const {
  const grid::Grid& g = *m_controls->grid;
  std::vector<std::string> work{text::IntToText(g.Rows()), HeaderBox(3), HeaderBox(4), HeaderBox(5)};
  for (int i = 1; i <= 3; ++i) work.push_back(Signature(i));
  for (int row = FirstLineRow; row < g.Rows(); ++row) {
    for (int column = 0; column < VoucherGridColumns; ++column) {
      if (column == SpreadColumn) continue;
      work.push_back(column == col::AutoMade ? (g.CellCheck(row, column) ? "1" : "0") : g.CellText(row, column));
    }
  }
  return work;
}

void VoucherWindow::MarkWorkKept() { m_keptWork = TypedWork(); }

bool VoucherWindow::HasUnsavedEdits() const { return TypedWork() != m_keptWork; }

bool VoucherWindow::MayDropWork() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

void VoucherWindow::SelectMonth(int month) {
  if (month < 1 || month > 12) return;
  if (!MayDropWork()) {
    m_controls->months.SelectedRow(m_selectedMonth);
    return;
  }
  m_selectedMonth = month;
  m_controls->months.SelectedRow(month);
  LoadMonthVoucherList();
}

void VoucherWindow::LoadMonthVoucherList() {
  Controls& c = *m_controls;
  if (!text::SameNumber(text::TextToNumber(HeaderBox(1)), m_heldYear)) ReadYear();
  ClearVoucherLines(*c.grid);
  c.follow->SetVisible(false);
  c.accounts->SetVisible(false);
  SetHeaderBox(2, text::IntToText(m_selectedMonth));
  c.vouchers.ClearRows();
  m_loaded = {};
  AllowGridEditing(c.grid->CursorColumn());
  m_selectedVoucher = 0;
  EmptyScratch();
  m_month = LoadMonth(m_books, m_heldYear, m_selectedMonth);
  if (m_year && !m_month) Say(m_month.error(), shell::ErrorIcon);
  // A month that did not read lists no voucher, never those read before
  // the failure; one read without damaged records says them.
  if (m_month) {
    for (int n : m_month->numbers) c.vouchers.InsertRow(std::nullopt, text::IntToText(n));
    if (const std::string leftOut = DamagedRecordsLeftOut(*m_month); !leftOut.empty()) Say(leftOut, shell::WarningIcon);
  }
  // No voucher of the month is shown yet: the number box offers the month's
  // next free number, never one left from the month shown before.
  SetHeaderBox(4, OfferedNumber());
  ShowLineTotals();
  MarkWorkKept();
}

void VoucherWindow::SelectVoucherRow(int row) {
  if (row < 1 || row > m_controls->vouchers.RowCount()) return;
  if (!MayDropWork()) {
    m_controls->vouchers.SelectedRow(m_selectedVoucher);
    return;
  }
  ShowVoucherRow(row);
}

void VoucherWindow::ShowVoucherRow(int row) {
  m_selectedVoucher = row;
  m_controls->vouchers.SelectedRow(row);
  LoadVoucher();
  MarkWorkKept();
}

void VoucherWindow::LoadVoucher() {
  Controls& c = *m_controls;
  c.follow->SetVisible(false);
  c.accounts->SetVisible(false);
  ClearVoucherLines(*c.grid);
  ShowLineTotals();
  if (m_selectedVoucher < 1) return;
  const int number = static_cast<int>(text::TextToNumber(c.vouchers.CellText(m_selectedVoucher, 1)));
  // A load shows the voucher as stored: an apportionment made over work
  // that was dropped goes with it.
  EmptyScratch();
  std::string leftOut;
  Result<std::vector<VoucherLine>> read = LoadVoucherLines(m_books, number, leftOut);
  if (!read) Say(read.error(), shell::ErrorIcon);
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  m_loaded = LoadedVoucher{number, read ? std::move(read).value() : std::vector<VoucherLine>{}};
  AllowGridEditing(c.grid->CursorColumn());
  if (m_loaded.lines.empty()) return;
  TakeUpStoredApportionments();
  const VoucherLine& first = m_loaded.lines.front();
  SetHeaderBox(1, text::NumberToText(first.year));
  SetHeaderBox(2, text::NumberToText(first.month));
  SetHeaderBox(3, text::NumberToText(first.day));
  SetHeaderBox(4, text::IntToText(first.number));
  SetHeaderBox(5, text::IntToText(first.attachments));
  SetSignature(1, first.supervisor);
  SetSignature(2, first.cashier);
  SetSignature(3, first.reviewer);
  SetSignature(4, first.maker);
  FillVoucherGrid(*c.grid, m_loaded.lines, m_spreadIcon);
  RecomputeVoucherTotals();
  SetHeaderBox(4, c.vouchers.CellText(m_selectedVoucher, 1));
}

// The scratch of each multi-column account of the loaded voucher starts
// from its stored side rows, so a correction saved without opening 分摊
// keeps the apportionment, and 删除行 renumbers its rows as it does those of
// an apportionment made in this window.
void VoucherWindow::TakeUpStoredApportionments() {
  std::vector<std::string> taken;
  for (const VoucherLine& line : m_loaded.lines) {
    if (line.color != MultiColumnLine || line.account.empty()) continue;
    if (std::find(taken.begin(), taken.end(), line.account) != taken.end()) continue;
    taken.push_back(line.account);
    const std::string scratch = ApportionmentScratchPath(line.account);
    if (scratch.empty()) continue;  // a name that is no file name has no side table
    std::string leftOut;
    if (const Status prepared = PrepareApportionmentScratch(m_books, line.account, scratch, true, m_heldYear,
                                                            m_selectedMonth, m_loaded.number, leftOut);
        !prepared)
      Say(prepared.error, shell::ErrorIcon);
    if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  }
}

void VoucherWindow::StartNewVoucher() {
  Controls& c = *m_controls;
  if (m_selectedMonth < 1) {
    Say(shell::Outcome::Failure("请选择月份"));
    return;
  }
  // A month whose vouchers were not read offers no number.
  if (!m_year || !m_month) {
    Say(m_year ? m_month.error() : m_year.error(), shell::ErrorIcon);
    return;
  }
  if (!MayDropWork()) return;
  // A month whose numbers are used up offers none: the box stays empty and
  // the window says why.
  if (!NextVoucherNumber(m_month->numbers)) Say(shell::Outcome::Failure(NumbersUsedUpText()));
  for (int i = 1; i <= 3; ++i) SetSignature(i, "");
  SetHeaderBox(5, "");
  SetSignature(4, m_context.books.operatorName);
  SetHeaderBox(4, OfferedNumber());
  ClearVoucherLines(*c.grid);
  ShowLineTotals();
  if (HeaderBox(3).empty()) SetHeaderBox(3, text::IntToText(static_cast<int>(text::TextToNumber(Today("dd")))));
  EmptyScratch();
  m_loaded = {};
  AllowGridEditing(c.grid->CursorColumn());
  m_selectedVoucher = 0;
  c.vouchers.SelectedRow(0);
  const std::vector<std::string> names =
      FixedSignatures(m_books.unit.TablePath(shell::UnitSettingsFileName), VoucherPrintSection);
  for (int i = 0; i < 3; ++i) SetSignature(i + 1, names[std::size_t(i)]);
  MarkWorkKept();
}

void VoucherWindow::PopUpFunctionMenu() {
  const win::HMENU menu = win::CreatePopupMenu();
  for (int i = 0; i < 6; ++i) win::AppendMenu(menu, win::MF_STRING, static_cast<std::uintptr_t>(i + 1), FunctionKeyItems[i]);
  const uikit::RectF r = m_controls->functionMenu.Rect();
  const win::Point at = win::ClientToScreen(Handle(), {static_cast<int>(r.left), static_cast<int>(r.top + r.height)});
  const int item = win::TrackPopupMenu(menu, win::TPM_RETURNCMD, at.x, at.y, Handle());
  win::DestroyMenu(menu);
  RunFunctionKey(item);
}

bool VoucherWindow::MayRun() { return shell::MayRunNow(m_context.session, shell::Permission::Vouchers, Handle()); }

void VoucherWindow::RunFunctionKey(int item) {
  switch (item) {
    case 1: StartNewVoucher(); break;
    case 2: InsertVoucherLine(); break;
    case 3: DeleteVoucherLine(); break;
    case 4: break;  // &保存: the voucher is saved with the 保存 button only
    case 5: ModifyVoucher(); break;
    case 6: PrintCurrentVoucher(); break;
    default: break;
  }
}

// After a write: the voucher list shows the month's numbers in order as the
// write left them, the written voucher selected, and the number box its
// number as stored (the box's text may have been "007").
void VoucherWindow::ShowSavedNumber(int number) {
  Controls& c = *m_controls;
  c.vouchers.ClearRows();
  m_selectedVoucher = 0;
  if (!m_month) return;
  for (int n : m_month->numbers) {
    const int row = c.vouchers.InsertRow(std::nullopt, text::IntToText(n));
    if (n == number) m_selectedVoucher = row;
  }
  c.vouchers.SelectedRow(m_selectedVoucher);
  SetHeaderBox(4, text::IntToText(number));
}

void VoucherWindow::FindVoucherByNumber() {
  const std::string wanted = m_controls->search->Text();
  if (wanted.empty()) return;
  for (int r = 1; r <= m_controls->vouchers.RowCount(); ++r) {
    if (m_controls->vouchers.CellText(r, 1) == wanted) {
      SelectVoucherRow(r);
      return;
    }
  }
  // A number the month's list lacks is said, never passed over unsaid.
  Say(shell::Outcome::Failure(VoucherNotInMonthText(m_selectedMonth, wanted), shell::InformationIcon));
}

// ---- Writes -----------------------------------------------------------------

void VoucherWindow::SaveNewVoucher() {
  if (!MayRun()) return;
  if (m_busy) return;
  // Saved again under another number, a system-made voucher would post its
  // amounts twice.
  if (RefusedAsSystemMade()) return;
  m_busy = true;
  std::vector<VoucherLine> lines = ReadGridLines(*m_controls->grid, true);
  RecomputeGridTotals(*m_controls->grid, m_controls->totals);
  const WriteResult r = vouchers::SaveNewVoucher(State(), Header(), std::move(lines));
  std::string unread;  // why the saved voucher could not be read back, or what it was read without
  if (r.rebuildCopies) RebuildCopies();
  if (r.ok) {
    ShowSavedNumber(r.number);
    Result<std::vector<VoucherLine>> read = LoadVoucherLines(m_books, r.number, unread);
    if (!read) unread = read.error();
    m_loaded = LoadedVoucher{r.number, read ? std::move(read).value() : std::vector<VoucherLine>{}};
  }
  if (r.ok) MarkWorkKept();
  SayAll(r);
  if (!unread.empty()) Say(unread, shell::ErrorIcon);
  m_busy = false;
}

void VoucherWindow::ModifyVoucher() {
  if (!MayRun()) return;
  if (m_busy) return;
  if (RefusedAsSystemMade()) return;
  if (m_loaded.lines.empty()) {
    Say(shell::Outcome::Failure("请先选择要修改的凭证"));
    return;
  }
  m_busy = true;
  std::vector<VoucherLine> lines = ReadGridLines(*m_controls->grid, false);
  RecomputeGridTotals(*m_controls->grid, m_controls->totals);
  const WriteResult r = vouchers::ModifyVoucher(State(), Header(), std::move(lines), m_loaded);
  std::string unread;  // why the saved voucher could not be read back, or what it was read without
  if (r.rebuildCopies) RebuildCopies();
  if (r.ok) {
    ShowSavedNumber(r.number);
    Result<std::vector<VoucherLine>> read = LoadVoucherLines(m_books, r.number, unread);
    if (!read) unread = read.error();
    m_loaded = LoadedVoucher{r.number, read ? std::move(read).value() : std::vector<VoucherLine>{}};
  }
  if (r.ok) MarkWorkKept();
  SayAll(r);
  if (!unread.empty()) Say(unread, shell::ErrorIcon);
  m_busy = false;
}

void VoucherWindow::DeleteVoucher() {
  if (!MayRun()) return;
  if (m_busy) return;
  const shell::Outcome checked = CheckVoucherDeletion(State(), m_loaded);
  if (!checked) {
    Say(checked);
    return;
  }
  // The question names the loaded voucher, the one the deletion removes; a
  // header box typed over since it was loaded is refused first.
  if (const shell::Outcome named = CheckHeaderNamesLoaded(State(), Header(), m_loaded); !named) {
    Say(named);
    return;
  }
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Vouchers, Handle(), DeleteVoucherQuestion(m_loaded),
                            0))
    return;
  m_busy = true;
  const int position = m_selectedVoucher;
  const WriteResult r = vouchers::DeleteVoucher(State(), Header(), m_loaded);
  if (r.rebuildCopies) RebuildCopies();
  SayAll(r);
  if (r.ok) {
    m_controls->vouchers.DeleteRow(position);
    m_loaded = {};
    m_selectedVoucher = 0;
    MarkWorkKept();  // the lines shown are gone with the voucher: nothing to keep
    // The window shows a voucher the month holds, the one now in the deleted
    // one's place or the one before it when it was the last; with none left
    // it starts a new one under the month's next number.
    const int left = m_controls->vouchers.RowCount();
    if (left == 0)
      StartNewVoucher();
    else
      SelectVoucherRow(std::min(position, left));
  }
  m_busy = false;
}

// ---- Printing -----------------------------------------------------------------

// 打印 prints the voucher shown, the one loaded from the voucher list; a
// header box typed over since it was loaded is refused as 删除 refuses it,
// so the boxes never name another voucher to print, and over other typed
// work it asks before it prints the stored voucher. With none loaded the
// print finds none ("凭证号不存在，请先保存").
void VoucherWindow::PrintCurrentVoucher() {
  if (!MayRun()) return;
  if (!m_loaded.lines.empty()) {
    if (const shell::Outcome named = CheckHeaderNamesLoaded(State(), Header(), m_loaded); !named) {
      Say(named);
      return;
    }
  }
  const bool loaded = !m_loaded.lines.empty();
  // Typed work is not printed: the stored voucher is, after the question
  // that names it (否 leaves the work to be saved first).
  if (loaded && HasUnsavedEdits() && !uikit::MayPrintStored(Handle(), VoucherName(m_loaded.number))) return;
  const PrepareResult p =
      PrepareCurrentVoucher(m_books.unit, loaded ? m_loaded.lines.front().year : m_heldYear,
                            loaded ? m_loaded.lines.front().month : m_selectedMonth, loaded ? m_loaded.number : -1);
  Say(p.outcome);
  if (!p.printable) return;
  VoucherReportRequest request;
  request.tablePath = CurrentVoucherPrintPath();
  request.iniPath = m_books.unit.TablePath(shell::UnitSettingsFileName);
  request.mode = 1;
  request.databasePassword = m_books.unit.databasePassword;
  request.organizationName = m_context.books.organizationName;
  if (const Status shown = ShowVoucherReport(request); !shown) Say(shown.error, shell::ErrorIcon);
}

void VoucherWindow::OpenBatchPrint() {
  if (!MayRun()) return;
  OpenVoucherPrintWindow({m_books.unit, m_books.unit.TablePath(shell::UnitSettingsFileName)}, Handle());
}

void VoucherWindow::OpenPrintSettings() {
  if (!MayRun()) return;
  OpenVoucherPrintSetupWindow(m_books.unit.TablePath(shell::UnitSettingsFileName), VoucherPrintSection, Handle());
}

// ---- Lines ------------------------------------------------------------------------

void VoucherWindow::InsertVoucherLine() {
  grid::Grid& g = *m_controls->grid;
  if (RefusedAsSystemMade()) return;
  const int row = AppendVoucherLine(g);
  g.SetFocus();
  g.SetCursor(row, col::Summary);
}

void VoucherWindow::DeleteVoucherLine() {
  grid::Grid& g = *m_controls->grid;
  const int row = g.CursorRow();
  if (row < FirstLineRow || row >= g.Rows()) return;
  if (RefusedAsSystemMade()) return;
  // The line's apportionment rows go first: a line removed while its rows
  // stayed would hand them to the line below.
  const int lineRow = static_cast<int>(text::TextToNumber(g.CellText(row, col::Row)));
  if (lineRow > 0) {
    const Status rekeyed = RekeyScratchRows(ApportionmentScratchFolder(), lineRow, m_books.Password());
    if (!rekeyed) {
      Say(shell::Outcome::Failure("删除行失败：" + rekeyed.error, shell::WarningIcon));
      return;
    }
  }
  RemoveVoucherLine(g, row);
  ShowLineTotals();
}

void VoucherWindow::ShowLineTotals() { ShowGridTotals(*m_controls->grid, *m_controls->totals); }

bool VoucherWindow::RecomputeVoucherTotals() {
  const VoucherTotals t = RecomputeGridTotals(*m_controls->grid, m_controls->totals);
  if (t.Balanced()) return true;
  if (t.OutOfRange()) {
    Say(shell::Outcome::Failure(t.refusal));
    return false;
  }
  win::SetClipboardText(t.DifferenceText());
  win::MessageBeep(0xFFFFFFFF);
  Say(shell::Outcome::Failure(t.UnbalancedText()));
  return false;
}

// ---- Grid and lookup ------------------------------------------------------------

bool VoucherWindow::RefusedAsSystemMade() {
  if (!IsSystemMade(m_loaded.lines)) return false;
  Say(shell::Outcome::Failure(std::string(SystemMadeText)));
  return true;
}

// The cells of a system-made voucher take no typing; the 分摊 column none.
void VoucherWindow::AllowGridEditing(int column) {
  m_controls->grid->SetAllowEdit(column != SpreadColumn && !IsSystemMade(m_loaded.lines));
}

void VoucherWindow::VoucherGridCursorMoved(int row, int column) {
  grid::Grid& g = *m_controls->grid;
  (void)row;
  AllowGridEditing(column);
  g.SetColumnLocked(col::Account, true);
  g.SetColumnLocked(col::Detail, true);
  m_controls->follow->SetVisible(false);
  m_controls->accounts->SetVisible(false);
}

void VoucherWindow::ActivateVoucherCell() {
  Controls& c = *m_controls;
  grid::Grid& g = *c.grid;
  const int row = g.CursorRow(), column = g.CursorColumn();
  if (row < FirstLineRow || row >= g.Rows()) return;
  // The account lookups write into the line: a system-made voucher's lines
  // take none.
  if ((column == col::Account || column == col::Detail) && RefusedAsSystemMade()) {
    c.follow->SetVisible(false);
    c.accounts->SetVisible(false);
    return;
  }
  const grid::GridRect cell = g.CellRectInGrid(row, column);
  const int rowTop = g.Top() + cell.y;
  const int rowHeight = cell.height;
  const int accountLeft = g.Left() + g.ColumnX(col::Account);
  const int accountWidth = g.ColumnWidth(col::Account);
  if (column == col::Account) {
    c.follow->Move(accountLeft, rowTop, accountWidth, rowHeight);
    c.accounts->Move(accountLeft, rowTop + rowHeight, accountWidth, 180);
    c.accounts->SetVisible(false);
    c.follow->SetText("");
    c.follow->SetVisible(true);
    c.follow->SetFocus();
  } else if (column == col::Detail) {
    c.follow->SetVisible(false);
    c.accounts->Move(accountLeft + accountWidth, rowTop + rowHeight, g.ColumnWidth(col::Detail), 180);
    c.accounts->SetVisible(false);
    FillDetailAccountList();
  } else if (column == SpreadColumn) {
    StartApportionment(row);
  } else {
    c.follow->SetVisible(false);
    c.accounts->SetVisible(false);
  }
}

void VoucherWindow::VoucherGridDoubleClick(int row) {
  if (row < FirstLineRow || row >= m_controls->grid->Rows()) {
    m_controls->follow->SetVisible(false);
    return;
  }
  // The cell action may open the allocation window; a double click that
  // reaches the grid meanwhile must not start a second one.
  if (m_cellAction.Busy()) return;
  m_cellAction.Raise();
  shell::ShowWaitPopup(m_cellAction, Handle());
  ActivateVoucherCell();
  m_cellAction.Lower();
}

void VoucherWindow::FillAccountChoices(const std::vector<AccountChoice>& choices) {
  Controls& c = *m_controls;
  c.accounts->Clear();
  c.directions->Clear();
  for (const auto& a : choices) {
    c.accounts->AddItem(a.name);
    c.directions->AddItem(a.direction);
  }
}

const shell::AccountTable& VoucherWindow::ChartAccounts() {
  // Read again at every use: another window may have renamed or deleted an
  // account, or replaced the chart, since this one opened. A damaged
  // record passed over lists no account; the save refuses a line whose
  // account it cannot find while the chart holds one. A chart that is there
  // and does not open lists none and is said (once, until it opens again),
  // never taken for an empty one.
  const std::string path = m_books.unit.TablePath(shell::GeneralAccountTableName);
  std::string unread;
  const fs::Look chart = fs::FileExists(path);
  if (chart.Failed()) unread = chart.Why();  // a chart it could not look at lists none, said
  if (chart.There()) {
    const shell::BookTable opened = shell::OpenBookTable(path, m_books.unit.databasePassword);
    if (!opened.ok()) unread = opened.error();
  }
  if (!unread.empty()) {
    m_context.accountTable.clear();
    if (unread != m_chartUnread) Say(unread, shell::ErrorIcon);
    m_chartUnread = unread;
    return m_context.accountTable;
  }
  m_chartUnread.clear();
  std::string leftOut;
  m_context.accountTable = shell::LoadGeneralAccounts(path, m_books.unit.databasePassword, leftOut);
  return m_context.accountTable;
}

void VoucherWindow::FilterAccountList() {
  Controls& c = *m_controls;
  const std::string typed = c.follow->Text();
  if (typed.empty()) return;
  if (LookupBlocked(*c.grid, c.grid->CursorRow(), false)) return;
  FillAccountChoices(FilterAccounts(ChartAccounts(), typed));
  c.accounts->SetVisible(true);
}

void VoucherWindow::FollowBoxEnter() {
  Controls& c = *m_controls;
  if (c.accounts->Visible()) {
    c.accounts->SetFocus();
    if (c.accounts->ItemCount() > 0) c.accounts->SetListIndex(0);
    c.follow->SetVisible(false);
    return;
  }
  ShowAccountList();
}

void VoucherWindow::FollowBoxArrow(int dRow, int column) {
  Controls& c = *m_controls;
  grid::Grid& g = *c.grid;
  c.follow->SetText("");
  c.follow->SetVisible(false);
  int row = g.CursorRow();
  if (dRow < 0 && row > FirstLineRow) --row;
  if (dRow > 0 && row < g.Rows() - 1) ++row;
  g.SetCursor(row, column >= 0 ? column : g.CursorColumn());
  g.SetFocus();
}

void VoucherWindow::ShowAccountList() {
  Controls& c = *m_controls;
  if (LookupBlocked(*c.grid, c.grid->CursorRow(), true)) return;
  c.follow->SetVisible(false);
  FillAccountChoices(FilterAccounts(ChartAccounts(), ""));
  c.accounts->SetVisible(true);
  c.accounts->SetFocus();
  if (c.accounts->ItemCount() > 0) c.accounts->SetListIndex(0);
}

void VoucherWindow::FillDetailAccountList() {
  Controls& c = *m_controls;
  const std::string account = GoverningAccount(*c.grid, c.grid->CursorRow());
  if (account.empty()) {
    c.accounts->SetVisible(false);
    return;
  }
  const Result<DetailChoices> read = ReadDetailChoices(m_books, account);
  if (!read) {
    c.accounts->SetVisible(false);
    Say(read.error(), shell::ErrorIcon);
    return;
  }
  // The list shows what was read; a read cut short, or damaged records
  // passed over, are said as well.
  for (const std::string& unread : read->unread) Say(unread, shell::ErrorIcon);
  if (!read->leftOut.empty()) Say(read->leftOut, shell::WarningIcon);
  if (read->details.empty()) {
    c.accounts->SetVisible(false);
    return;
  }
  FillAccountChoices(read->details);
  c.accounts->SetVisible(true);
  c.accounts->SetFocus();
  c.accounts->SetListIndex(0);
}


void VoucherWindow::ApplyAccountListChoice() {
  Controls& c = *m_controls;
  grid::Grid& g = *c.grid;
  c.accounts->SetVisible(false);
  const int index = c.accounts->ListIndex();
  const int row = g.CursorRow(), column = g.CursorColumn();
  if (index < 0 || row < FirstLineRow || row >= g.Rows()) return;
  if (RefusedAsSystemMade()) return;
  const AccountChoice choice{c.accounts->Item(index), c.directions->Item(index)};
  if (column == col::Account) {
    // The account's kind decides the line's colour and its apportionment: a
    // chart that does not open takes no choice rather than a plain account.
    const Result<accounts::AccountKind> read = ReadGeneralAccountKind(m_books, choice.name);
    if (!read) {
      Say(read.error(), shell::ErrorIcon);
      g.SetFocus();
      return;
    }
    const accounts::AccountKind kind = *read;
    ApplyGeneralAccount(g, row, choice, kind, m_spreadIcon);
    // The lookup closes with the choice: the follow box left over the cell
    // would take the next double click there for one on itself and open a
    // list of every account.
    c.follow->SetText("");
    c.follow->SetVisible(false);
    // A multi-column account starts a fresh apportionment for the line (行次
    // is the grid row less the heading row).
    if (kind == accounts::AccountKind::MultiColumn) {
      if (const Status cleared = ClearLineApportionment(m_books, ApportionmentScratchPath(choice.name), row - 1); !cleared)
        Say(cleared.error, shell::ErrorIcon);
    }
  } else if (column == col::Detail) {
    ApplyDetailAccount(g, row, choice);
  }
  g.SetFocus();
}

void VoucherWindow::StartApportionment(int row) {
  Controls& c = *m_controls;
  grid::Grid& g = *c.grid;
  if (g.CellText(row, col::Color) != MultiColumnLine) {
    c.follow->SetVisible(false);
    c.accounts->SetVisible(false);
    return;
  }
  if (row + 1 < g.Rows() && g.CellText(row + 1, col::Account).empty() && !g.CellText(row + 1, col::Detail).empty())
    return;
  ApportionmentRequest request;
  request.debitAmount = text::TextToNumber(g.CellText(row, col::Debit));
  request.creditAmount = text::TextToNumber(g.CellText(row, col::Credit));
  request.selectedAccountName = g.CellText(row, col::Account);
  const bool noDebit = text::IsZeroAmount(request.debitAmount), noCredit = text::IsZeroAmount(request.creditAmount);
  if (noDebit && noCredit) return Say(shell::Outcome::Failure("请填写分摊金额"));
  if (!noDebit && !noCredit) return Say(shell::Outcome::Failure("借贷方同时存在数据怎么分摊的了？"));
  if (g.CellCheck(row, col::AutoMade)) {
    uikit::ShowSkinMessageBox(Handle(), "系统自制凭证，不能修改", 0, "提示");
    return;
  }
  const std::string templatePath = m_books.SideTemplatePath(request.selectedAccountName);
  if (templatePath.empty()) return Say(shell::Outcome::Failure("尚未创建多栏科目"));
  const fs::Look columns = fs::FileExists(templatePath);
  if (columns.Failed()) return Say(shell::Outcome::Failure(columns.Why(), shell::ErrorIcon));
  if (columns.NotThere()) return Say(shell::Outcome::Failure("尚未创建多栏科目"));
  // The day and number boxes by their fields' rules ("1.2" is refused, not
  // cut); the period is the one the window holds, which the save writes.
  const text::FieldReading day = text::ReadField(HeaderField(2), HeaderBox(3));
  const text::FieldReading number = text::ReadField(HeaderField(3), HeaderBox(4));
  for (const text::FieldReading* read : {&day, &number})
    if (!read->ok && !read->empty) return Say(shell::Outcome::Failure(read->error));
  g.SetTextColour({row, col::Debit, row, col::Credit}, SpreadColour);
  request.postingYear = static_cast<int>(m_heldYear);
  request.postingMonth = m_selectedMonth;
  request.postingDay = day.ok ? static_cast<int>(day.value) : 0;
  request.postingVoucherNo = number.ok ? static_cast<int>(number.value) : 0;
  request.postingRowNo = static_cast<int>(text::TextToNumber(g.CellText(row, col::Row)));
  request.accountSideText = g.CellText(row, col::Direction);
  request.postingSummary = g.CellText(row, col::Summary);
  request.scratchTablePath = ApportionmentScratchPath(request.selectedAccountName);
  // The scratch starts with the loaded voucher's side rows of the account,
  // found by the keys the voucher was loaded with (not the header boxes,
  // which the operator may be correcting); a new voucher has none.
  std::string leftOut;
  if (const Status scratch =
          PrepareApportionmentScratch(m_books, request.selectedAccountName, request.scratchTablePath,
                                      !m_loaded.lines.empty(), m_heldYear, m_selectedMonth, m_loaded.number, leftOut);
      !scratch) {
    Say(scratch.error, shell::ErrorIcon);
    return;
  }
  if (!leftOut.empty()) Say(leftOut, shell::WarningIcon);
  m_context.accountSideText = request.accountSideText;
  if (!OpenApportionment(request, m_context, Handle())) Say(shell::Outcome::Failure(ApportionmentNotAvailableText()));
}

// ---- Layout ---------------------------------------------------------------------

void VoucherWindow::LayOut(int width, int height) {
  Controls& c = *m_controls;
  const int listsWidth = 53 + 78 + 8;
  const int gridWidth = std::max(300, width - GridLeft - listsWidth - 16);
  const int gridHeight = std::max(120, height - GridTop - 30 - 56);
  c.grid->SetGeometry(GridLeft, GridTop, gridWidth, gridHeight);
  SetVoucherColumnWidths(*c.grid, gridWidth);
  c.totals->SetGeometry(GridLeft, GridTop + gridHeight, gridWidth, 30);
  SetUpTotalsGrid(*c.totals, *c.grid);
  c.follow->Move(c.follow->Left(), c.follow->Top(), c.grid->ColumnWidth(col::Account), 22);
  for (int i = 0; i < 6; ++i) Place(c.commands[i], width - 390 + 62 * i, 32);
  // The date row, centred over the grid; the number box at the grid's right edge.
  const int rowWidth = 80 + 18 + 39 + 18 + 39 + 18;
  int x = std::max(16 + 80 * 4 + 8, (GridLeft + gridWidth - rowWidth) / 2);
  const int boxWidths[3] = {80, 39, 39};
  for (int i = 0; i < 3; ++i) {
    Place(c.headerBoxes[i], x, 150);
    x += boxWidths[i];
    Place(c.headerLabels[i], x + 2, 150);
    x += 18;
  }
  const int right = GridLeft + gridWidth;
  Place(c.headerBoxes[3], right - 39, 150);
  Place(c.headerLabels[3], right - 39 - 46, 150);
  Place(c.headerLabels[5], right - 39 - 46 - 20, 150);
  Place(c.headerBoxes[4], right - 39 - 46 - 20 - 50, 150, 50, 22);
  Place(c.headerLabels[4], right - 39 - 46 - 20 - 50 - 34, 150, 32, 22);
  // The lists right of the grid; the search box at the level of the totals.
  const int listsLeft = right + 8;
  Place(c.months, listsLeft, GridTop, 53, gridHeight);
  Place(c.vouchers, listsLeft + 53, GridTop, 78, gridHeight);
  c.search->Move(listsLeft, GridTop + gridHeight + 2, 131, 22);
  Place(c.pushes[4], listsLeft + 25, GridTop + gridHeight + 28);
  for (int i = 0; i < 4; ++i) Place(c.pushes[i], 16 + 80 * i, 149);
  // Signatures under the totals.
  const int signTop = GridTop + gridHeight + 38;
  const int step = gridWidth / 4;
  for (int i = 0; i < 4; ++i) {
    Place(c.signatureLabels[i], GridLeft + step * i, signTop);
    c.signatures[i]->Move(GridLeft + step * i + 72, signTop, std::min(110, step - 80), 22);
  }
}

void OpenVoucherWindow(const shell::AccountingContext& context) {
  VoucherWindow window(context);
  // The opening said why the year was not read; the window is not shown.
  if (!window.YearRead()) return;
  window.Form().ShowModal();
}

}  // namespace yj::vouchers
