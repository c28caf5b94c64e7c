// The card design window. See card_design_window.h.
#include "personnel/windows/card_design_window.h"

#include "personnel/window_sizes.h"
#include "personnel/windows/form_menu.h"
#include "personnel/windows/personnel_right.h"
#include "personnel/windows/window_looks.h"
#include "personnel/windows/window_size_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/leaving_keys.h"
#include "platform/grid_controls/card.h"
#include "platform/grid_controls/card_host.h"
#include "platform/grid_controls/editors.h"
#include "platform/store/table.h"
#include "platform/text/number_text.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/table_access.h"
#include "shell/windows/control_table.h"
#include "uikit/skin_button.h"
#include "uikit/skin_window.h"
#include "uikit/toolkit.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {

namespace {
constexpr std::string_view Caption = "人事登记卡设计";
constexpr int CardTop = 64;
constexpr const char* Commands[11] = {"上插入行", "下插入行", "删除行", "前插入列", "后插入列", "删除列",
                                      "合并行列", "分开合并", "保存",     "预览",     "窗口调整"};

// The stored size kept to the screen (the eleven buttons need 720 pixels).
int StoredWidth(const WindowSizeTexts& size) {
  return std::max(720, OpeningExtent(size.width, 800, win::GetWorkArea().Width()));
}
int StoredHeight(const WindowSizeTexts& size) { return OpeningExtent(size.height, 600, win::GetWorkArea().Height()); }
}  // namespace

struct CardDesignWindow::Controls {
  uikit::SkinButton buttons[11];
};

CardDesignWindow::CardDesignWindow(PersonnelContext& context)
    : shell::WindowFrame("人事登记卡设计窗", Caption, StoredWidth(ReadWindowSize(context.personnelIniPath, Caption)),
                         StoredHeight(ReadWindowSize(context.personnelIniPath, Caption)),
                         forms::FormStyle{.border = forms::BorderStyle::None}),
      m_context(context),
      m_controls(std::make_unique<Controls>()),
      m_reference(std::make_unique<grid::CardModel>()) {
  const WindowSizeTexts size = ReadWindowSize(m_context.personnelIniPath, Caption);
  uikit::InitUiToolkit();
  CreateControls(StoredWidth(size), StoredHeight(size));
  ShowDesign();
  WireEvents();
  m_card->SetCurrentCell(2, 2);
  m_card->SetZoom(ApplicableZoom(size.zoom));
  MarkSaved();
  // The close box asks before a design not saved goes; 否 keeps the window.
  Form().OnMayClose = [this] { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); };
}

void CardDesignWindow::MarkSaved() {
  m_savedDisplay = m_card->Content();
  m_savedReference = m_reference->Content();
}

bool CardDesignWindow::HasUnsavedEdits() const {
  if (m_card->IsEditing() && m_card->EditorText() != m_card->CellText(m_card->CurrentRow(), m_card->CurrentColumn()))
    return true;
  return !(m_card->Content() == m_savedDisplay) || !(m_reference->Content() == m_savedReference);
}

// The skin with its command buttons, the card under them and the list of
// the roster's fields laid over a cell as it is bound, hidden until then.
void CardDesignWindow::CreateControls(int width, int height) {
  const win::Hwnd h = Handle();
  Controls& c = *m_controls;
  Skin().SetSizeHandler([this](win::Hwnd, int w, int hh) { Layout(w, hh); });
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::PushButton) return;
    for (int i = 0; i < 11; ++i)
      if (m_controls->buttons[i].Id() == id) Command(i + 1);
  };
  ApplySkin(CardWindowLook());
  for (int i = 0; i < 11; ++i) c.buttons[i].Create(h, Commands[i], width - 680 + i * 60, 32, 60, 28);
  m_card = std::make_unique<grid::Card>();
  grid::PlaceCard(*m_card, h, 16, CardTop, width - 32, height - CardTop - 32);
  shell::PlaceControls(Form(), {
      {shell::EntryKind::DropDownList, "组合框1", "", 0, 0, 140, 24, {}, &m_fields, shell::EntryFlag::Hidden},
  });
}

// The stored card design and the roster's fields to bind its cells to.
void CardDesignWindow::ShowDesign() {
  CardLayers layers;
  if (!LoadCardLayers(m_context.personnelFolder, layers).ok) layers = DefaultCardLayers();
  m_card->ReplaceContent(layers.display);
  m_reference->ReplaceContent(layers.reference);
  ApplyDesignAttributes(*m_card, m_reference->Content());
  {
    shell::BookTable rosterOpened = shell::OpenBookTable(m_context.rosterTablePath, m_context.databasePassword);
    // A roster that is there but does not open leaves the list without its
    // fields: say so rather than offer none.
    if (!rosterOpened && !rosterOpened.missing()) Say(rosterOpened.error(), shell::Icon::Error);
    for (int k = 1; rosterOpened && k <= rosterOpened->FieldCount(); ++k) {
      m_fields->AddItem(rosterOpened->FieldName(k));
      m_codes.push_back(text::IntToText(static_cast<int>(rosterOpened->FieldTypeAt(k))));
    }
  }
  m_fields->AddItem("");
  m_codes.emplace_back();
}

void CardDesignWindow::WireEvents() {
  forms::CloseOnLeavingKeys(*m_fields, [this](forms::LeavingKey key) {
    m_fields->SetVisible(false);
    if (key == forms::LeavingKey::Escape) m_card->SetFocus();
  });
  // The list binds the cell it was laid over: once the current cell has
  // left it (an arrow key, Tab) the list is gone and a pick binds nothing.
  m_fields->OnSelect = [this] {
    if (m_showingBinding) return;
    if (m_card->CurrentRow() != m_listRow || m_card->CurrentColumn() != m_listColumn) {
      m_fields->SetVisible(false);
      return;
    }
    Bind(m_fields->ListIndex());
  };
  auto& events = m_card->Events();
  // The list shows the field the cell is bound to (the empty item when
  // none): what a cell shows of its binding is what it holds.
  events.editorStarted = [this](int row, int column, grid::GridRect editor) {
    const int bound = m_fields->FindItem(CardCellBinding(m_reference->Content(), row, column));
    m_showingBinding = true;
    m_fields->SetListIndex(bound >= 0 ? bound : m_fields->ItemCount() - 1);
    m_showingBinding = false;
    m_listRow = row;
    m_listColumn = column;
    m_fields->Move(editor.x, editor.y + 2, std::max(80, editor.width), 24);
    m_fields->SetVisible(true);
  };
  events.currentCellChanged = [this](int row, int column) {
    if (row <= 1 || row != m_listRow || column != m_listColumn) m_fields->SetVisible(false);
  };
  events.leftButtonDown = [this](int, int) { m_fields->SetVisible(false); };
  events.wheel = [this] { m_fields->SetVisible(false); };
  events.contextMenu = [this](int x, int y) { TableMenu(x, y); };
  // Every cell of the design holds a one-line text of the card (a caption,
  // a field name): a pasted tab or line break becomes a space.
  grid::SetEditorFields(*m_card, [](int, int) { return std::optional<text::FieldKind>(text::FieldKind::Text("", 0)); });
}

CardDesignWindow::~CardDesignWindow() {
  Form().OnMayClose = nullptr;
  m_card.reset();
  // The window goes before its skinned controls, as they were made after it.
  if (win::IsWindow(Handle())) win::DestroyWindow(Handle());
}

void CardDesignWindow::Layout(int width, int height) {
  if (!m_card || !m_controls->buttons[10].IsCreated()) return;
  for (int i = 0; i < 11; ++i)
    m_controls->buttons[i].Move(static_cast<float>(width - 680 + i * 60), 32.f, std::nullopt, std::nullopt, false);
  Skin().RedrawControls();
  m_card->SetGeometry(16, CardTop, std::max(0, width - 32), std::max(0, height - CardTop - 32));
  if (m_sizeWindow) m_sizeWindow->TargetResized(width, height);
}

// 表格操作: the row, column, merge and save commands of the buttons
// (分开行列 is 分开合并).
void CardDesignWindow::TableMenu(int screenX, int screenY) {
  const int command = ChooseFromFormMenu(Handle(), screenX, screenY,
                                         {{1, "上插入行"},
                                          {2, "下插入行"},
                                          {3, "删除行"},
                                          {4, "前插入列"},
                                          {5, "后插入列"},
                                          {6, "删除列"},
                                          {7, "合并行列"},
                                          {8, "分开行列"},
                                          {9, "保存"}});
  if (command != 0) Command(command);
}

// A cell takes the field the user chose for it, and only a field the card
// stores as typed (照片 is the photo cell's) where the value has a cell of
// its own to the right that no other field or caption holds
// (CardBindingRefusal); the empty item unbinds a bound cell.
void CardDesignWindow::Bind(int index) {
  const int row = m_card->CurrentRow();
  const int column = m_card->CurrentColumn();
  if (index < 0 || index >= m_fields->ItemCount() || !m_card->IsCell(row, column)) return;
  const std::string field = m_fields->Item(index);
  const std::string bound = CardCellBinding(m_reference->Content(), row, column);
  if (field == bound) return;
  if (m_card->IsEditing()) m_card->EndEdit(false);
  m_fields->SetVisible(false);
  if (!field.empty()) {
    if (const std::string refusal = CardBindingRefusal(m_card->Content(), m_reference->Content(), row, column, field);
        !refusal.empty())
      return Say(refusal, shell::Icon::Error);
  } else if (bound.empty()) {
    return;
  }
  BindCardCell(*m_card, *m_reference, row, column, field, m_codes[std::size_t(index)]);
}

// 打印 previews the card design. Over a design changed and not saved it asks
// first, naming the design stored (uikit::MayPrintStored), and previews the
// design as saved or loaded, in a card of its own; 否 previews nothing.
void CardDesignWindow::PrintDesign() {
  if (!HasUnsavedEdits()) return m_card->PrintPreview();
  if (!uikit::MayPrintStored(Handle(), StoredDesignName)) return;
  grid::Card stored;
  stored.ReplaceContent(m_savedDisplay);
  stored.PrintPreview();
}

void CardDesignWindow::Command(int n) {
  // The card stores an open editor's text into its own cell before rows or
  // columns move; the list over it goes with the editor.
  m_fields->SetVisible(false);
  grid::Card& card = *m_card;
  grid::CardModel& ref = *m_reference;
  const int row = std::max(1, card.CurrentRow());
  const int column = std::max(1, card.CurrentColumn());
  auto ruleRow = [&](int r) { card.RuleBorders({r, 1, r, card.Columns()}); };
  auto ruleColumn = [&](int c) {
    if (card.Rows() >= 2) card.RuleBorders({2, c, card.Rows(), c});
  };
  switch (n) {
    case 1: card.InsertRow(row); ref.InsertRow(row); ruleRow(row); break;
    case 2: card.InsertRow(row + 1); ref.InsertRow(row + 1); ruleRow(row + 1); break;
    case 3: if (card.Rows() > 1) { card.DeleteRow(row); ref.DeleteRow(row); } break;
    case 4: card.InsertColumn(column); ref.InsertColumn(column); ruleColumn(column); break;
    case 5: card.InsertColumn(column + 1); ref.InsertColumn(column + 1); ruleColumn(column + 1); break;
    case 6: if (card.Columns() > 1) { card.DeleteColumn(column); ref.DeleteColumn(column); } break;
    case 7: {
      const grid::CellRange range = card.Selection();
      card.Merge(range);
      ref.Merge(range);
      break;
    }
    case 8: {
      const grid::CellRange range = card.MergeAt(row, column);
      card.Split(range);
      ref.Split(range);
      card.RuleBorders(range);
      break;
    }
    case 9: Save(); return;
    case 10: PrintDesign(); return;
    case 11: {
      SizeTarget target;
      target.iniPath = m_context.personnelIniPath;
      target.section = std::string(Caption);
      target.resize = [this](int width, int height) { ResizeOnScreen(Form(), width, height); };
      target.zoom = [this](int zoom) { m_card->SetZoom(zoom); };
      WindowSizeWindow sizes(target);
      m_sizeWindow = &sizes;
      sizes.Form().ShowModal();
      m_sizeWindow = nullptr;
      return;
    }
    default: return;
  }
  // A row or column inserted or deleted between a label and its value
  // leaves a type code beside another code, a caption or nothing: it binds
  // no field and goes, so the card never takes its cell for a field's.
  DropStrayTypeCodes(ref);
}

void CardDesignWindow::Save() {
  if (!MayRunPersonnel(m_context, Handle())) return;
  if (m_card->IsEditing()) m_card->EndEdit(true);
  // Every binding names a field of the roster as it is now: a column the
  // column design dropped since is refused, naming the cell, and nothing
  // is written.
  const Result<RosterFieldSet> fields = ReadRosterFieldNames(m_context.Tables());
  if (!fields) return Say(fields.error() + "\r\n保存失败！", shell::Icon::Error);
  if (const std::string refusal = CardBindingOutsideRoster(m_reference->Content(), *fields); !refusal.empty())
    return Say(refusal + "\r\n保存失败！", shell::Icon::Error);
  ApplySaveAttributes(*m_card, m_reference->Content());
  for (int r = 1; r <= m_card->Rows(); ++r) m_reference->SetRowHeight(r, m_card->RowHeight(r));
  for (int c = 1; c <= m_card->Columns(); ++c) m_reference->SetColumnWidth(c, m_card->ColumnWidth(c));
  const grid::FileResult saved =
      SaveCardLayers(m_context.personnelFolder, {m_card->Content(), m_reference->Content()});
  ApplyDesignAttributes(*m_card, m_reference->Content());
  if (!saved.ok) {
    Say(saved.error + "\r\n保存失败！", shell::Icon::Error);
    return;
  }
  MarkSaved();
  Say("保存完成！");
}

}  // namespace yj::personnel
