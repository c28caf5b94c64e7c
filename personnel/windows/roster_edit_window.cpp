// The roster edit window. See roster_edit_window.h.
#include "personnel/windows/roster_edit_window.h"

#include "personnel/department_tree.h"
#include "personnel/optional_items.h"
#include "personnel/personnel_tables.h"
#include "personnel/roster_records.h"
#include "personnel/window_sizes.h"
#include "personnel/windows/form_menu.h"
#include "personnel/windows/personnel_right.h"
#include "personnel/windows/tool_buttons.h"
#include "personnel/windows/window_looks.h"
#include "personnel/windows/window_size_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_host.h"
#include "platform/grid_controls/editors.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_text.h"
#include "platform/text/typed_date.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/tree_nodes.h"
#include "shell/windows/control_table.h"
#include "uikit/shown_record.h"
#include "uikit/skin_image_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_picture.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {

namespace {
constexpr std::string_view Caption = "花名册编辑";
constexpr std::string_view NumberFieldName = "档案编号";
constexpr int CardTop = 138;
constexpr const char* ButtonCaptions[8] = {"新建", "修改", "删除", "打印", "保存", "上一个", "下一个", "窗口调整"};

// The stored size, kept to the screen: a window wider or taller than the
// work area would open with its buttons out of reach.
int StoredWidth(const WindowSizeTexts& size) { return OpeningExtent(size.width, 800, win::GetWorkArea().Width()); }
int StoredHeight(const WindowSizeTexts& size) { return OpeningExtent(size.height, 600, win::GetWorkArea().Height()); }
}  // namespace

struct RosterEditWindow::Controls {
  uikit::SkinPicture banner;
  uikit::SkinImageButton buttons[8];
};

RosterEditWindow::RosterEditWindow(PersonnelContext& context)
    : shell::WindowFrame("花名册编辑窗", Caption, StoredWidth(ReadWindowSize(context.personnelIniPath, Caption)),
                         StoredHeight(ReadWindowSize(context.personnelIniPath, Caption)),
                         forms::FormStyle{.border = forms::BorderStyle::None}),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  const WindowSizeTexts size = ReadWindowSize(m_context.personnelIniPath, Caption);
  uikit::InitUiToolkit();
  CreateDrawnControls(StoredWidth(size), StoredHeight(size));
  PlaceEditors();
  WireEditorEvents();
  WireCardEvents();
  ShowFirstData(size);
  m_renamesFollowed = m_context.departmentsRenamed.Add(
      [this](const std::vector<shell::TreePathRename>& renames) { DepartmentsRenamed(renames); });
  // The close box, and 锁定 closing the login's windows, ask before typed
  // work goes; 否 keeps the window open.
  Form().OnMayClose = [this] { return MayDropEdits(); };
}

// The skin, the banner with its picture buttons and the card under them.
void RosterEditWindow::CreateDrawnControls(int width, int height) {
  const win::Hwnd h = Handle();
  Controls& c = *m_controls;
  const shell::FrameLook look = CardWindowLook();
  const std::string picture = shell::FramePicture(look, width, height);
  Skin().SetSizeHandler([this](win::Hwnd, int w, int hh) { Layout(w, hh); });
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::ImageButton) return;
    for (int i = 0; i < 8; ++i)
      if (m_controls->buttons[i].Id() == id) Command(i + 1);
  };
  ApplySkin(look);
  c.banner.Create(h, 0, 32, width, 100, picture);
  // Pictures 1..5 for the first five buttons, 8 and 9 for the browse
  // buttons, 6 for 窗口调整.
  const int pictures[8] = {1, 2, 3, 4, 5, 8, 9, 6};
  for (int i = 0; i < 8; ++i) {
    const auto bytes = fs::ReadFile(fs::InProgramFolder("skin\\rs\\" + text::IntToText(pictures[i]) + ".png"));
    c.buttons[i].Create(h, ButtonCaptions[i], width - 522 + i * 62, 32, ToolButtonWidth, ToolButtonHeight,
                        ToolButtonFace(bytes.value_or("")));
  }
  m_card = std::make_unique<grid::Card>();
  grid::PlaceCard(*m_card, h, 16, CardTop, width - 32, height - CardTop - 32);
}

// The editors laid over a card cell as it is edited, hidden until then. The
// choice box takes the width of the cell's field as it opens.
void RosterEditWindow::PlaceEditors() {
  using enum shell::EntryKind;
  constexpr shell::EntryFlag Hidden = shell::EntryFlag::Hidden;
  shell::PlaceControls(Form(), {
      {DatePicker, "日期框1", "", 0, 0, 120, 24, {}, &m_date, Hidden},
      {ComboBox, "组合框1", "", 0, 0, 120, 24, text::FieldKind::Text("", 0), &m_choice, Hidden},
      {TreeBox, "颜色分类树型框", "", 0, 0, 220, 260, {}, &m_tree, Hidden},
      {MultiLineEdit, "超级编辑框1", "", 0, 0, 200, 80, text::FieldKind::Memo("备注"), &m_memo, Hidden},
  });
}

void RosterEditWindow::WireEditorEvents() {
  m_memo->OnChange = [this] {
    // Memo texts keep CR LF line ends, whatever the edit box gives.
    if (!m_filling)
      SetCellValue(m_editRow, m_editColumn, text::ReplaceAll(text::ReplaceAll(m_memo->Text(), "\r\n", "\n"), "\n", "\r\n"));
  };
  m_memo->OnDoubleClick = [this] {
    m_memo->SetVisible(false);
    m_card->SetFocus();
  };
  // The editors laid over a card cell close on Esc (back to the card) and on
  // Tab (before the focus moves on), as they do when the card is clicked.
  for (const forms::Control* editor : std::initializer_list<const forms::Control*>{m_date, m_choice, m_tree, m_memo}) {
    forms::CloseOnLeavingKeys(*editor, [this](forms::LeavingKey key) {
      HideEditors();
      if (key == forms::LeavingKey::Escape) m_card->SetFocus();
    });
  }
  m_date->OnChange = [this] {
    if (m_filling) return;
    m_card->EndEdit(false);  // the calendar's pick replaces what was being typed
    const forms::Date d = m_date->Value();
    SetCellValue(m_editRow, m_editColumn, text::DateText(text::DateSerial({d.year, d.month, d.day, 0, 0, 0})));
  };
  m_choice->OnSelect = [this] {
    if (!m_filling) SetCellValue(m_editRow, m_editColumn, m_choice->Text());
  };
  m_choice->OnChange = m_choice->OnSelect;
  m_tree->OnNodeDoubleClick = [this](forms::TreeNode) { PickDepartment(m_departments.CurrentIndex(*m_tree)); };
  // Enter ends the overlay editor: the value is already in the cell, the
  // card takes the keys again.
  m_choice->OnEnter = [this] { ReturnToCard(); };
  m_date->OnEnter = [this] { ReturnToCard(); };
  m_tree->OnEnter = [this] {
    PickDepartment(m_departments.CurrentIndex(*m_tree));
    ReturnToCard();
  };
}

void RosterEditWindow::WireCardEvents() {
  auto& events = m_card->Events();
  events.editorStarted = [this](int row, int column, grid::GridRect editor) {
    EditorStarted(row, column, editor.x, editor.y, editor.width, editor.height);
  };
  // A value cell edits its field of hmc.edb as the save reads it: a date
  // cell a date, a number field (应收款) a number, 档案编号 a key text, the
  // other text fields texts of their width.
  grid::SetEditorFields(*m_card, [this](int row, int column) -> std::optional<text::FieldKind> {
    for (const CardValueCell& cell : CardInputCells(m_layers.reference, m_rosterFields)) {
      if (cell.row != row || cell.column != column) continue;
      if (CardEditorFor(m_layers.reference, row, column) == CardEditor::Date) return text::FieldKind::Date(cell.field);
      return RosterFieldKind(m_context.Tables(), cell.field);
    }
    return text::FieldKind::Text("", 0);  // a text of the card that no field stores
  });
  events.changed = [this](int row, int column) { CellStored(row, column); };
  events.pictureChosen = [this](int row, int column) { ChoosePhoto(row, column); };
  events.editRefusals = [this](int row, int column, const std::string& refusal) {
    if (refusal.empty()) {
      m_cutCells.erase({row, column});
    } else {
      m_cutCells[{row, column}] = refusal;
    }
  };
  events.leftButtonDown = [this](int, int) { HideEditors(); };
  events.wheel = [this] { HideEditors(); };
  events.contextMenu = [this](int x, int y) { TableMenu(x, y); };
}

// The blank card, the departments and the record being edited.
void RosterEditWindow::ShowFirstData(const WindowSizeTexts& size) {
  LoadBlankCard();
  shell::FillTreeFromTable(*m_tree, m_departments, fs::JoinPath(m_context.personnelFolder, DepartmentTableName),
                           m_context.databasePassword);
  if (!m_departments.leftOut.empty()) Say(m_departments.leftOut, shell::WarningIcon);
  if (!m_context.rosterEditIsNew) ShowRosterRecord();
  m_card->SetCurrentCell(2, 2);
  m_card->SetZoom(ApplicableZoom(size.zoom));
}

RosterEditWindow::~RosterEditWindow() {
  Form().OnMayClose = nullptr;
  m_card.reset();
  // The window goes before its skinned controls, as they were made after it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void RosterEditWindow::Command(int n) {
  switch (n) {
    case 1: NewCard(); break;
    case 2: Modify(); break;
    case 3: Delete(); break;
    case 4: Print(); break;
    case 5: SaveNew(); break;
    case 6: Previous(); break;
    case 7: Next(); break;
    case 8: SizeWindow(); break;
    default: break;
  }
}

void RosterEditWindow::ReturnToCard() {
  HideEditors();
  m_card->SetFocus();
}

// 表格操作: the same commands as the buttons 上一个, 下一个, 打印 and 保存.
void RosterEditWindow::TableMenu(int screenX, int screenY) {
  const int command =
      ChooseFromFormMenu(Handle(), screenX, screenY, {{6, "上一个"}, {7, "下一个"}, {4, "打印编辑表"}, {5, "保存编辑表"}});
  if (command != 0) Command(command);
}

void RosterEditWindow::Layout(int width, int height) {
  if (!m_card || !m_controls->banner.IsCreated()) return;
  m_controls->banner.Move(0.f, 32.f, static_cast<float>(width), 100.f, false);
  for (int i = 0; i < 8; ++i)
    m_controls->buttons[i].Move(static_cast<float>(width - 522 + i * 62), 32.f, std::nullopt, std::nullopt, false);
  Skin().RedrawControls();
  m_card->SetGeometry(16, CardTop, std::max(0, width - 32), std::max(0, height - CardTop - 32));
  if (m_sizeWindow) m_sizeWindow->TargetResized(width, height);
}

// The card as its design stands now, holding nothing of the record shown
// before: no employee, photo or department path is carried over to the
// next save. The positions follow the design, which may have changed in
// the card designer since the window opened.
void RosterEditWindow::LoadBlankCard() {
  CardLayers layers;
  if (LoadCardLayers(m_context.personnelFolder, layers).ok) m_layers = std::move(layers);
  m_positions = ScanCardReference(m_layers.reference);
  // The fields the roster has now: a cell bound to a name it lacks (a column
  // a design dropped, a type code a deleted label left) takes no typing. A
  // roster that does not open binds none; its save says why.
  const Result<RosterFieldSet> fields = ReadRosterFieldNames(m_context.Tables());
  m_rosterFields = fields ? *fields : RosterFieldSet{};
  // A cell's editor left open goes with the values it typed over: what it
  // holds belongs to the card shown before.
  if (m_card->IsEditing()) m_card->EndEdit(false);
  m_card->ReplaceContent(m_layers.display);
  // Only the cells the save reads take typing.
  PrepareCardForInput(*m_card, m_layers.reference, m_rosterFields);
  HideEditors();
  m_cutCells.clear();
  m_loaded = {};
  m_photoPath.clear();
  m_departmentPath.clear();
  m_loadedDepartment.clear();
  MarkStored();
  DeclareShownEmployee();
}

std::string RosterEditWindow::EmployeeKey(const std::string& number, std::int64_t record) {
  if (record <= 0) return {};
  const std::string key = text::NormalizeKeyText(number);
  return key.empty() ? "#" + text::IntToText(record) : key;
}

// The employee loaded is the card's record: 修改 and 删除 act on it (删除
// asks first), 保存 adds the card as a new employee and shows it. Each cell
// that takes typing fills its field of hmc.edb; 照片 and 部门 are the photo
// and the department the card holds (the cell shows the department's own
// name only).
void RosterEditWindow::DeclareShownEmployee() {
  std::vector<std::string> cells;
  const std::vector<CardValueCell> inputs = CardInputCells(m_layers.reference, m_rosterFields);
  for (const CardValueCell& cell : inputs)
    cells.push_back(text::IntToText(cell.row) + "," + text::IntToText(cell.column) + "," + cell.field);
  if (cells == m_declaredCells && m_declaredFields == m_rosterFields && uikit::ShownRecordOf(Handle())) return;
  m_declaredCells = std::move(cells);
  m_declaredFields = m_rosterFields;
  uikit::RecordDeclaration declaration;
  declaration.shown = [this] { return EmployeeKey(m_loaded.number, m_loaded.shownRecord); };
  declaration.shownName = [this] {
    if (!m_loaded.IsLoaded()) return std::string();
    const auto name = m_storedValues.find("姓名");
    return "档案编号：" + m_loaded.number + "  姓名：" + (name == m_storedValues.end() ? std::string() : name->second);
  };
  uikit::StoredRecord record;
  record.table = m_context.rosterTablePath;
  record.password = [this] { return shell::DecipherPassword(m_context.databasePassword); };
  // An employee stored without a number is found by no key: nothing to read back.
  record.key = {{std::string(NumberFieldName), [this] {
                   return m_loaded.IsLoaded() && m_positions.numberRow > 0
                              ? text::NormalizeKeyText(
                                    m_card->CellText(m_positions.numberRow, m_positions.numberColumn))
                              : std::string();
                 }}};
  for (const CardValueCell& cell : inputs) {
    if (cell.field == NumberFieldName || cell.field == "部门" || cell.field == PhotoCellText) continue;
    const text::FieldKind kind = RosterFieldKind(m_context.Tables(), cell.field);
    const uikit::StoredKind stored = kind.id == text::FieldKindId::Amount        ? uikit::StoredKind::Money
                                     : kind.id == text::FieldKindId::WholeNumber ? uikit::StoredKind::Number
                                     : kind.id == text::FieldKindId::Date        ? uikit::StoredKind::Date
                                                                                 : uikit::StoredKind::Text;
    record.boxes.push_back(
        {cell.field, [this, row = cell.row, column = cell.column] { return m_card->CellText(row, column); }, stored});
  }
  if (m_rosterFields.contains("部门")) record.boxes.push_back({"部门", [this] { return m_departmentPath; }});
  if (m_rosterFields.contains(std::string(PhotoCellText)))
    record.boxes.push_back({std::string(PhotoCellText), [this] { return m_photoPath; }});
  declaration.stored = {std::move(record)};
  DeclareRecord(std::move(declaration));
}

void RosterEditWindow::HideEditors() {
  m_date->SetVisible(false);
  m_choice->SetVisible(false);
  m_tree->SetVisible(false);
  m_memo->SetVisible(false);
}

void RosterEditWindow::EditorStarted(int row, int column, int x, int y, int width, int height) {
  HideEditors();
  m_editRow = row;
  m_editColumn = column;
  const CardEditor kind = CardEditorFor(m_layers.reference, row, column);
  switch (kind) {
    case CardEditor::Photo:
      m_card->EndEdit(false);
      ChoosePhoto(row, column);
      return;
    case CardEditor::Department:
      m_card->EndEdit(false);
      // The tree as 设置部门 left it: a department renamed or removed since
      // the window opened is never offered.
      shell::FillTreeFromTable(*m_tree, m_departments, fs::JoinPath(m_context.personnelFolder, DepartmentTableName),
                               m_context.databasePassword);
      if (!m_departments.leftOut.empty()) Say(m_departments.leftOut, shell::WarningIcon);
      m_tree->Move(x, y, 220, 260);
      m_tree->SetVisible(true);
      m_tree->SetFocus();
      return;
    case CardEditor::Date: {
      // The cell's own editor keeps the keys, so what is typed there is what
      // the cell holds: "19850301", "1985-03-01" or "1985/3/1" becomes the
      // date as it is stored (CellStored), anything else stays as typed and
      // the save refuses it. The calendar opens under the cell for the mouse.
      m_filling = true;
      const auto date = text::ParseTypedDate(m_card->CellText(row, column));
      const text::DateParts parts = text::DateFromSerial(date ? *date : text::Today());
      m_date->SetValue({parts.year, parts.month, parts.day});
      m_filling = false;
      m_date->Move(x, y + height, std::max(120, width - 4), 24);
      m_date->SetVisible(true);
      return;
    }
    case CardEditor::Choice: {
      const std::string field = CardValueFieldAt(m_layers.reference, row, column);
      // The list offers only what the field stores whole: a ready-made value
      // wider than the field (stored before its width was kept, or the field
      // narrowed since) is left out, never cut in the box.
      const text::FieldKind kind = RosterFieldKind(m_context.Tables(), field);
      std::vector<std::string> items;
      for (std::string& item : ReadOptionalItems(m_context.personnelIniPath, field))
        if (text::ReadField(kind, item).ok) items.push_back(std::move(item));
      if (items.empty()) return;  // the card's own editor takes the text
      m_card->EndEdit(true);
      m_filling = true;
      m_choice->SetMaxLengthBytes(static_cast<int>(RosterTextWidth(m_context.Tables(), field)));
      m_choice->Clear();
      for (const auto& item : items) m_choice->AddItem(item);
      m_choice->SetText(m_card->CellText(row, column));
      m_filling = false;
      m_choice->Move(x, y, std::max(60, width - 4), 24);
      m_choice->SetVisible(true);
      return;
    }
    case CardEditor::Memo:
      m_card->EndEdit(true);
      m_filling = true;
      m_memo->SetText(m_card->CellText(row, column));
      m_filling = false;
      m_memo->Move(x, y, std::max(60, width - 2), std::max(24, height - 2));
      m_memo->SetVisible(true);
      m_memo->SetFocus();
      return;
  }
}

// The photo cell (a click, a double click, F2 or Enter on it): the picture
// dialog; the file chosen becomes the cell's picture and the photo path. A
// cancelled dialog, or a file that is no picture, leaves both as they were.
void RosterEditWindow::ChoosePhoto(int row, int column) {
  HideEditors();
  const auto chosen = forms::OpenFileDialog(Handle(), "选择照片", "图片|*.JPG;*.BMP;*.GIF;*.PNG");
  if (!chosen || chosen->empty()) return;
  const std::string before = m_photoPath;
  if (m_card->SetCellPictureFile(row, column, *chosen)) {
    m_photoPath = *chosen;
    return;
  }
  // The cell keeps the picture it showed.
  if (!before.empty()) m_card->SetCellPictureFile(row, column, before);
  Say("“" + *chosen + "”不是图片文件", shell::Icon::Error);
}

// A date cell's typed text, stored, is written as the system writes dates.
void RosterEditWindow::CellStored(int row, int column) {
  if (CardEditorFor(m_layers.reference, row, column) != CardEditor::Date) return;
  if (const auto date = text::ParseTypedDate(m_card->CellText(row, column)))
    m_card->SetCellText(row, column, text::DateText(*date));
}

void RosterEditWindow::SetCellValue(int row, int column, const std::string& value) {
  if (!m_card->IsCell(row, column)) return;
  m_cutCells.erase({row, column});
  m_card->SetCellText(row, column, value);
  m_card->SetInputMark(row, column, true);
}

void RosterEditWindow::PickDepartment(int nodeIndex) {
  if (nodeIndex < 0 || nodeIndex >= static_cast<int>(m_departments.nodes.size())) return;
  SetCellValue(m_editRow, m_editColumn, m_departments.nodes[std::size_t(nodeIndex)].title);
  m_departmentPath = shell::GetTreeNodePath(m_departments.nodes, nodeIndex);
  m_tree->SetVisible(false);
  m_card->SetFocus();
}

FieldTexts RosterEditWindow::CardValues() const {
  FieldTexts values = ReadCardValues(m_card->Content(), m_layers.reference, m_rosterFields);
  values["照片"] = m_photoPath;
  values["部门"] = m_departmentPath;
  return values;
}

void RosterEditWindow::NewCard() {
  if (MayDropEdits()) LoadBlankCard();
}

bool RosterEditWindow::HasUnsavedEdits() const {
  if (m_card->IsEditing() && m_card->EditorText() != m_card->CellText(m_card->CurrentRow(), m_card->CurrentColumn()))
    return true;
  return CardValues() != m_storedValues;
}

bool RosterEditWindow::MayDropEdits() {
  if (!HasUnsavedEdits()) return true;
  return uikit::MayDropEdits(Handle());
}

bool RosterEditWindow::FollowRosterRow() {
  if (!MayDropEdits()) return false;
  ShowRosterRecord();
  return true;
}

void RosterEditWindow::ShowRosterRecord() { ShowRecord(m_context.currentRecord ? m_context.currentRecord() : 0); }

void RosterEditWindow::ShowRecord(std::int64_t record) {
  LoadBlankCard();
  if (record <= 0) return;
  // The employee as the roster holds it, never as a query's copy does.
  const Result<FieldTexts> read = ReadShownEmployee(m_context.Tables(), record);
  if (!read) {
    Say(read.error(), shell::Icon::Error);
    return;
  }
  const FieldTexts& texts = *read;
  if (texts.empty()) return;
  FillCardFromRecord(*m_card, m_layers.reference, texts);
  const auto get = [&](const char* name) {
    const auto found = texts.find(name);
    return found == texts.end() ? std::string() : found->second;
  };
  m_photoPath = get("照片");
  if (m_positions.photoRow > 0 && !m_photoPath.empty())
    m_card->SetCellPictureFile(m_positions.photoRow, m_positions.photoColumn, m_photoPath);
  m_departmentPath = get("部门");
  m_loadedDepartment = m_departmentPath;
  m_loaded = {record, get("档案编号"), m_context.ShownTablePath()};
  MarkStored();
}

bool RosterEditWindow::RefuseCutCells() {
  if (m_cutCells.empty()) return false;
  const auto& [cell, refusal] = *m_cutCells.begin();
  m_card->SetCurrentCell(cell.first, cell.second);
  Say(refusal + "\r\n“" + m_card->CellText(cell.first, cell.second) + "”不是输入的全部，请重新填写", shell::ErrorIcon);
  return true;
}

bool RosterEditWindow::RefuseValuesOutsideRoster() {
  const Result<RosterFieldSet> fields = ReadRosterFieldNames(m_context.Tables());
  if (!fields) {
    Say(fields.error() + "\r\n保存失败！", shell::ErrorIcon);
    return true;
  }
  const std::string refusal = CardValueOutsideRoster(m_card->Content(), m_layers.reference, *fields);
  if (refusal.empty()) return false;
  Say(refusal, shell::ErrorIcon);
  return true;
}

bool RosterEditWindow::RefuseDepartmentGone() {
  // The employee's own department, as loaded and followed through renames,
  // is never asked about: a deleted department's employees keep their path.
  if (m_departmentPath.empty() || m_departmentPath == m_loadedDepartment) return false;
  std::string leftOut;
  const std::optional<shell::TreeNodes> nodes = shell::ReadTreeTable(
      fs::JoinPath(m_context.personnelFolder, DepartmentTableName), m_context.databasePassword, leftOut);
  // A tree that does not read whole cannot tell: the save goes on.
  if (!nodes || !leftOut.empty()) return false;
  for (int i = 0; i < static_cast<int>(nodes->size()); ++i)
    if (shell::GetTreeNodePath(*nodes, i) == m_departmentPath) return false;
  Say("部门“" + m_departmentPath + "”已不在部门分类中，请重新选择部门", shell::ErrorIcon);
  return true;
}

void RosterEditWindow::RosterChanged() {
  if (m_loaded.IsLoaded() || HasUnsavedEdits()) return;
  const Result<RosterFieldSet> fields = ReadRosterFieldNames(m_context.Tables());
  if (fields && *fields != m_rosterFields) LoadBlankCard();
}

void RosterEditWindow::DepartmentsRenamed(const std::vector<shell::TreePathRename>& renames) {
  const std::string before = m_departmentPath;
  m_departmentPath = RenamedDepartment(renames, m_departmentPath);
  m_loadedDepartment = RenamedDepartment(renames, m_loadedDepartment);
  if (const auto stored = m_storedValues.find("部门"); stored != m_storedValues.end())
    stored->second = RenamedDepartment(renames, stored->second);
  if (m_departmentPath == before) return;
  // The department cells show the renamed department's own name.
  for (const CardValueCell& cell : CardValueCells(m_layers.reference))
    if (cell.field == "部门" && m_card->IsCell(cell.row, cell.column) &&
        m_card->CellText(cell.row, cell.column) == LastDepartmentLevel(before))
      m_card->SetCellText(cell.row, cell.column, LastDepartmentLevel(m_departmentPath));
}

void RosterEditWindow::ShowWritten(std::int64_t record) {
  MarkStored();
  if (m_context.refreshRoster) m_context.refreshRoster();
  // A card the roster owns follows the row change; one standing alone, or a
  // record no row shows, is loaded here.
  // A record the shown table does not hold (a query's result without the
  // employee): the card shows the roster's row, as after any refresh.
  if (record <= 0) return ShowRosterRecord();
  if (m_context.selectRecord) m_context.selectRecord(record);
  ShowRecord(record);
}

void RosterEditWindow::SaveNew() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  m_card->EndEdit(true);
  if (RefuseCutCells() || RefuseValuesOutsideRoster() || RefuseDepartmentGone()) return;
  const StoredEmployee added = AddRosterRecord(m_context.Tables(), CardValues());
  // The card now shows the employee just added, wherever a sort put the row.
  if (added.ok) ShowWritten(added.shownRecord);
  Say(added);
}

void RosterEditWindow::Modify() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  m_card->EndEdit(true);
  if (RefuseCutCells() || RefuseValuesOutsideRoster() || RefuseDepartmentGone()) return;
  // A department the operator did not pick stays the roster's own: a rename
  // saved while the card stood open moved the employee, and the path the
  // card read before it would move the employee back out of the tree.
  FieldTexts values = CardValues();
  if (m_departmentPath == m_loadedDepartment) values.erase("部门");
  // The employee the card loaded, never one found by what the card holds.
  const StoredEmployee changed = ModifyRosterRecord(m_context.Tables(), m_loaded, values);
  // The card shows the employee changed, though the change moved its row.
  if (changed.ok) ShowWritten(changed.shownRecord);
  Say(changed);
}

void RosterEditWindow::Delete() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  if (!m_loaded.IsLoaded()) return Say("请选择删除对象");
  if (!shell::AskThenMayRun(m_context.session, shell::Permission::Personnel, Handle(), "确定要删除选中的记录吗?", 1))
    return;
  const int row = m_context.currentRow ? m_context.currentRow() : -1;
  const shell::Outcome outcome = DeleteLoadedRecord(m_context.Tables(), m_loaded);
  if (outcome.ok) MarkStored();
  if (m_context.refreshRoster) m_context.refreshRoster();
  if (m_context.setCurrentRow && m_context.rowCount && row >= 0)
    m_context.setCurrentRow(std::min(row, m_context.rowCount() - 1));
  // The card shows the row that takes the deleted one's place (none: blank).
  if (outcome.ok) {
    ShowRosterRecord();
  } else {
    Say(outcome);
  }
}

void RosterEditWindow::Previous() {
  const int row = m_context.currentRow ? m_context.currentRow() : -1;
  if (row <= 0) return Say("已经是第一条");
  if (!MayDropEdits()) return;
  MarkStored();  // dropped: the roster's row change shows the next record
  m_context.setCurrentRow(row - 1);
  ShowRosterRecord();
}

void RosterEditWindow::Next() {
  const int row = m_context.currentRow ? m_context.currentRow() : -1;
  const int count = m_context.rowCount ? m_context.rowCount() : 0;
  if (row >= count - 1) return Say("已经是最后一条");
  if (!MayDropEdits()) return;
  MarkStored();  // dropped: the roster's row change shows the next record
  m_context.setCurrentRow(row + 1);
  ShowRosterRecord();
}

void RosterEditWindow::Print() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  grid::Card stored;
  if (grid::Card* card = CardToPrint(stored)) card->PrintPreview();
}

grid::Card* RosterEditWindow::CardToPrint(grid::Card& stored) {
  if (!m_loaded.IsLoaded() || !HasUnsavedEdits()) return m_card.get();
  if (!uikit::MayPrintShownRecord(Handle())) return nullptr;
  const Result<FieldTexts> read = ReadShownEmployee(m_context.Tables(), m_loaded.shownRecord);
  if (!read) {
    Say(read.error(), shell::Icon::Error);
    return nullptr;
  }
  stored.ReplaceContent(m_layers.display);
  FillCardFromRecord(stored, m_layers.reference, *read);
  const auto photo = read->find("照片");
  if (m_positions.photoRow > 0 && photo != read->end() && !photo->second.empty())
    stored.SetCellPictureFile(m_positions.photoRow, m_positions.photoColumn, photo->second);
  return &stored;
}

void RosterEditWindow::SizeWindow() {
  SizeTarget target;
  target.iniPath = m_context.personnelIniPath;
  target.section = std::string(Caption);
  target.resize = [this](int width, int height) { ResizeOnScreen(Form(), width, height); };
  target.zoom = [this](int zoom) { m_card->SetZoom(zoom); };
  WindowSizeWindow sizes(target);
  m_sizeWindow = &sizes;
  sizes.Form().ShowModal();
  m_sizeWindow = nullptr;
}

}  // namespace yj::personnel
