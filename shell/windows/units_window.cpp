// The accounting-units window. See units_window.h.
#include "shell/windows/units_window.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/grid_controls/grid.h"
#include "platform/text/number_text.h"
#include "shell/books/accounting_units.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/grid_print_preview.h"
#include "shell/windows/login_window_skin.h"
#include "shell/windows/routine_guard.h"
#include "uikit/colors.h"
#include "uikit/draw_text.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_edit.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {

namespace {

constexpr int WindowWidth = 710;
constexpr int WindowHeight = 600;
constexpr int GridWidth = 670;  // 核算单位表格

constexpr const char* ButtonCaptions[] = {"新建", "保存", "修改", "删除", "打印"};
constexpr int ButtonCount = 5;
// The deletion's question names the unit it deletes.
std::string DeleteQuestion(const AccountingUnit& unit) {
  return "本操作将删除指定单位（" + unit.CodeText() + " " + unit.name +
         "）的所有信息与数据，且不可恢复，请仔细核对后再操作,按确认将完成操作";
}

// The main window's picture with the caption's icon, title and close button.
FrameLook UnitsLook() {
  FrameLook look = RoundedMainPictureLook();
  look.icon = true;
  return look;
}

}  // namespace

struct UnitsWindow::Controls {
  uikit::SkinLabel heading;
  uikit::SkinLabel panel;
  uikit::SkinLabel labels[5];
  uikit::SkinEdit edits[5];  // 代码, 名称, 法人, 电话, 地址
  uikit::SkinButton buttons[ButtonCount];
  forms::TableControl* grid = nullptr;  // 核算单位表格
};

UnitsWindow::UnitsWindow(const LoginContext& context)
    : WindowFrame("核算单位窗", "设置核算单位", WindowWidth, WindowHeight),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;
  PlaceControls(f, {{EntryKind::TableControl, "核算单位表格", "", 20, 80, GridWidth, 300, {}, &c.grid}});
  c.grid->OnCurrentChanged = [this](int, int) { RowChosen(); };
  // Every close (the close box, 锁定 closing the login's windows) asks
  // before it drops what was typed into the boxes and not saved.
  f.OnMayClose = [this] { return MayDropEdits(); };

  ApplySkin(UnitsLook());
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::PushButton) return;
    if (id == m_controls->buttons[0].Id()) NewClicked();
    else if (id == m_controls->buttons[1].Id()) SaveClicked();
    else if (id == m_controls->buttons[2].Id()) ModifyClicked();
    else if (id == m_controls->buttons[3].Id()) DeleteClicked();
    else if (id == m_controls->buttons[4].Id()) PrintClicked();
  };

  const win::Hwnd h = f.Handle();
  uikit::LabelOptions heading;
  heading.font.sizePx = 22;
  heading.font.style = 1;
  heading.alignment = 4;
  heading.textColor = 0xFFFFFFFF;
  heading.textEffect = uikit::EffectShadowDownRight;
  c.heading.Create(h, "核算单位设置", 0, 36, WindowWidth, 36, heading);
  uikit::LabelOptions panel;  // 图片框1: the panel behind the edit boxes
  panel.fillMode = 1;
  panel.fillColor1 = 0x70FFFFFF;
  panel.fillColor2 = 0x40FFFFFF;
  panel.border = 1;
  c.panel.Create(h, "", 20, 392, 670, 140, panel);
  uikit::LabelOptions label;
  label.textColor = 0xF0202020;
  label.alignment = 5;
  const char* captions[5] = {"*单位编号：", "*单位名称：", "法人代表：", "联系电话：", "单位地址："};
  const int lefts[5] = {30, 360, 30, 360, 30};
  const int tops[5] = {408, 408, 442, 442, 476};
  const int widths[5] = {230, 230, 230, 230, 560};
  uikit::EditOptions edit;
  edit.backColor = 0xF0FFFFFF;
  for (int i = 0; i < 5; ++i) {
    c.labels[i].Create(h, captions[i], lefts[i], tops[i], 90, 24, label);
    c.edits[i].Create(h, "", lefts[i] + 96, tops[i], widths[i], 24, edit);
  }
  // Each box takes at most what its field keeps.
  const UnitBoxWidths limits = ReadUnitBoxWidths(m_context.passwords.DatabasePassword());
  const std::uint32_t limitBytes[5] = {limits.code, limits.name, limits.legalRepresentative, limits.phone,
                                       limits.address};
  // 单位编号 is a code (digits, never cut into another code), 单位名称 a key
  // text, the others texts of their widths.
  const char* fieldCaptions[5] = {"单位编号", "单位名称", "法人代表", "联系电话", "单位地址"};
  for (int i = 0; i < 5; ++i) {
    const int width = static_cast<int>(limitBytes[i]);
    c.edits[i].MaxLength(width);
    c.edits[i].SetField(i == 0   ? text::FieldKind::Code(fieldCaptions[i], width)
                        : i == 1 ? text::FieldKind::KeyText(fieldCaptions[i], width)
                                 : text::FieldKind::Text(fieldCaptions[i], width));
  }
  for (int i = 0; i < ButtonCount; ++i) c.buttons[i].Create(h, ButtonCaptions[i], 224 + 94 * i, 548, 84, 30);

  c.grid->SetSize(1, 5);
  const char* headers[5] = {"单位代码", "单位名称", "单位地址", "法人代表", "联系电话"};
  const int percents[5] = {12, 23, 28, 12, 20};
  for (int i = 0; i < 5; ++i) {
    c.grid->SetCell(1, i + 1, headers[i]);
    c.grid->SetCellBold(1, i + 1, true);
    c.grid->SetCellAlignment(1, i + 1, 1);
    c.grid->SetColumnWidth(i + 1, GridWidth * percents[i] / 100);
  }
  Reload();
  DeclareShownUnit();
}

UnitsWindow::~UnitsWindow() { Form().OnMayClose = nullptr; }

std::pair<int, int> UnitsWindow::ButtonCentre(const std::string& caption) const {
  for (int i = 0; i < ButtonCount; ++i) {
    if (caption != ButtonCaptions[i]) continue;
    const uikit::RectF r = m_controls->buttons[i].Rect();
    return {int(r.left + r.width / 2), int(r.top + r.height / 2)};
  }
  return {-1, -1};
}

UnitInput UnitsWindow::Input() {
  auto& e = m_controls->edits;
  return UnitInput{e[0].Text(), e[1].Text(), e[4].Text(), e[2].Text(), e[3].Text()};
}

void UnitsWindow::SetInput(const UnitInput& input) {
  auto& e = m_controls->edits;
  e[0].Text(input.code);
  e[1].Text(input.name);
  e[2].Text(input.legalRepresentative);
  e[3].Text(input.phone);
  e[4].Text(input.address);
  // What the boxes show now is what the window counts as not typed.
  m_shown = Input();
}

bool UnitsWindow::HasUnsavedEdits() { return !(Input() == m_shown); }

bool UnitsWindow::MayDropEdits() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

// The grid is rebuilt from the table after every change, so row r + 2 is
// always m_units[r]. A unit table that does not open is said, and the grid
// shows no unit; the units of damaged records are not shown, and that is
// said.
void UnitsWindow::Reload() {
  std::int64_t damaged = 0;
  AccountingUnits read = ReadAccountingUnitTable(m_context.passwords.DatabasePassword(), damaged);
  const std::int64_t shownRecord = ShownUnit() >= 0 ? m_units[std::size_t(ShownUnit())].recordNumber : -1;
  m_units.clear();
  if (read) m_units = std::move(read).value();
  else Say(read.error(), ErrorIcon);
  forms::TableControl& grid = *m_controls->grid;
  // Rebuilding the rows moves no unit into the boxes: they keep what the
  // handler that reloads put there.
  m_returning = true;
  grid.SetSize(int(m_units.size()) + 1, 5);
  for (std::size_t i = 0; i < m_units.size(); ++i) {
    const AccountingUnit& u = m_units[i];
    const int r = int(i) + 2;
    const std::string cells[5] = {u.CodeText(), u.name, u.address, u.legalRepresentative, u.phone};
    for (int column = 0; column < 5; ++column) {
      grid.SetCell(r, column + 1, cells[column]);
      grid.SetLocked(r, column + 1, true);
    }
  }
  m_returning = false;
  // The unit shown keeps its row by its record; gone, no row is shown.
  m_shownRow = -1;
  for (std::size_t i = 0; i < m_units.size(); ++i)
    if (m_units[i].recordNumber == shownRecord) m_shownRow = int(i) + 2;
  PutBackCursor();
  if (damaged > 0) Say(DamagedRecordsText(UnitDbPath(), damaged, "未列出"), WarningIcon);
}

int UnitsWindow::CurrentUnit() const {
  const int index = m_controls->grid->CurrentRow() - 2;
  return index >= 0 && index < int(m_units.size()) ? index : -1;
}

int UnitsWindow::ShownUnit() const {
  const int index = m_shownRow - 2;
  return index >= 0 && index < int(m_units.size()) ? index : -1;
}

// The cursor back on the unit the boxes show, on the heading when they show
// none; the boxes stay as they are.
void UnitsWindow::PutBackCursor() {
  forms::TableControl& grid = *m_controls->grid;
  const int row = ShownUnit() >= 0 ? m_shownRow : 1;
  if (grid.CurrentRow() == row || (row == 1 && CurrentUnit() < 0)) return;
  m_returning = true;
  grid.SetCurrent(row, std::max(1, grid.CurrentColumn()));
  m_returning = false;
}

// The unit the boxes were filled from is the window's record: 修改 and 删除
// act on it (删除 naming it), and the grid's cursor stands on its row.
void UnitsWindow::DeclareShownUnit() {
  uikit::RecordDeclaration declaration;
  auto unitKey = [this](int index) { return index < 0 ? std::string() : m_units[std::size_t(index)].CodeText(); };
  declaration.shown = [this, unitKey] { return unitKey(ShownUnit()); };
  declaration.shownName = [this] {
    const int index = ShownUnit();
    return index < 0 ? std::string() : m_units[std::size_t(index)].CodeText() + " " + m_units[std::size_t(index)].name;
  };
  declaration.choosers = {{"核算单位表格", [this, unitKey] { return unitKey(CurrentUnit()); },
                           [this, unitKey] { return unitKey(ShownUnit()); }}};
  // 保存 and 修改 store the boxes in the unit's record of hsdw.edb.
  uikit::StoredRecord record;
  record.table = UnitDbPath();
  record.password = [this] { return DecipherPassword(m_context.passwords.DatabasePassword()); };
  auto box = [this](int index) { return [this, index] { return m_controls->edits[index].Text(); }; };
  record.key = {{"单位代码", [this] { return ShownUnit() < 0 ? std::string() : m_controls->edits[0].Text(); },
                 uikit::StoredKind::Number}};
  record.boxes = {{"单位名称", box(1)}, {"法人代表", box(2)}, {"单位税号", box(3)}, {"单位地址", box(4)}};
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

void UnitsWindow::RowChosen() {
  if (m_returning) return;
  forms::TableControl& grid = *m_controls->grid;
  const int row = grid.CurrentRow();
  const int index = CurrentUnit();
  // The heading chooses no unit; a move along the row shown loads nothing.
  if (index < 0 || row == m_shownRow) return PutBackCursor();
  // A row click replaces the boxes: typed work goes only when the operator
  // says so; 否 puts the cursor back on the row the boxes belong to.
  if (!MayDropEdits()) return PutBackCursor();
  const AccountingUnit& u = m_units[std::size_t(index)];
  SetInput(UnitInput{u.CodeText(), u.name, u.address, u.legalRepresentative, u.phone});
  m_shownRow = row;
}

void UnitsWindow::NewClicked() {
  if (!MayDropEdits()) return;
  SetInput(UnitInput{});
  m_shownRow = -1;  // a new unit: no row is shown
  PutBackCursor();
}

// Each command that writes asks first whether the operator still holds the
// right 单位权限 opened this window with (MayRunNow): the operator table as
// it stands now, a change since the window opened counted.
bool UnitsWindow::MayRun() {
  return MayRunNow(SessionOperatorOf(m_context), GuardedRoutine::UnitAdministration, Handle());
}

void UnitsWindow::SaveClicked() {
  if (!MayRun()) return;
  const Outcome outcome = CreateAccountingUnit(Input(), m_context.passwords.DatabasePassword());
  if (outcome) {
    // The boxes now show the unit stored: its row is the one shown.
    const UnitInput saved = Input();
    m_shownRow = -1;
    Reload();
    for (std::size_t i = 0; i < m_units.size(); ++i)
      if (text::SameNumber(m_units[i].code, text::TextToNumber(saved.code))) m_shownRow = int(i) + 2;
    PutBackCursor();
    m_shown = Input();  // stored: no longer typed work
  }
  Say(outcome);
}

// 修改 and 删除 act on the unit the boxes were filled from, never on a row
// the cursor merely stands on.
void UnitsWindow::ModifyClicked() {
  const int index = ShownUnit();
  if (index < 0 || !MayRun()) return;
  const Outcome outcome = ModifyAccountingUnit(m_units[std::size_t(index)].recordNumber, Input(),
                                               m_context.passwords.DatabasePassword(), m_context.unitCode);
  Reload();                        // the boxes stay as they are while the cursor returns to the row
  if (outcome) m_shown = Input();  // stored: no longer typed work
  Say(outcome);
  if (!outcome && outcome.message == UnitNotFoundMessage) Say(Outcome::Failure(std::string(ModifyFailedMessage)));
}

void UnitsWindow::DeleteClicked() {
  const int index = ShownUnit();
  if (index < 0 || !MayRun()) return;
  // A deletion that will be refused is said before the question that
  // calls it final.
  if (const Outcome refusal = CheckUnitDeletion(m_units[std::size_t(index)].recordNumber,
                                                m_context.passwords.DatabasePassword(), m_context.unitCode);
      !refusal) {
    Say(refusal);
    return;
  }
  const int answer = uikit::ShowSkinMessageBox(Handle(), DeleteQuestion(m_units[std::size_t(index)]), 1,
                                               uikit::DefaultMessageBoxTitle, uikit::IconWarning);
  // Asked after the question too: a right taken while it stood open counts.
  if (answer != uikit::MsgBoxOk || !MayRun()) return;
  const Outcome outcome = DeleteAccountingUnit(m_units[std::size_t(index)].recordNumber,
                                               m_context.passwords.DatabasePassword(), m_context.unitCode);
  if (outcome) {
    SetInput(UnitInput{});
    m_shownRow = -1;
  }
  Reload();
  Say(outcome);
}

// The preview prints a grid of the advanced grid control, filled from the
// window's table with the same columns and widths.
void UnitsWindow::PrintClicked() {
  const forms::TableControl& table = *m_controls->grid;
  grid::Grid printed;
  printed.SetRows(table.Rows());
  printed.SetColumns(5);
  printed.SetFixedRows(1);
  printed.SetFixedColumns(0);
  for (int r = 1; r <= table.Rows(); ++r) {
    for (int column = 1; column <= 5; ++column) printed.SetCellText(r - 1, column - 1, table.Cell(r, column));
  }
  printed.SetColumnWidthFractions({0.12, 0.23, 0.28, 0.12, 0.20});
  PreviewGridPrint(printed, "核算单位汇总表", "", "");
}

void OpenUnitsWindow(win::Hwnd owner, const LoginContext& context) {
  if (!MayRunNow(SessionOperatorOf(context), GuardedRoutine::UnitAdministration, owner)) return;
  UnitsWindow window(context);
  window.Form().ShowModal(owner);
}

}  // namespace yj::shell
