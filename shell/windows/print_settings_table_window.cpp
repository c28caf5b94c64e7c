// The table print-settings dialog.
#include "shell/windows/print_settings_table_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/forms/dialogs.h"
#include "platform/grid/grid_model.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "shell/printing/print_settings.h"
#include "shell/windows/control_table.h"

namespace yj::shell {

namespace {

// Reads each column's current width in column order; a null grid gives an empty list, which
// ScalePercentChanged never reaches because it returns first when there is no grid.
std::vector<int> GridWidths(const grid::GridModel* grid) {
  std::vector<int> widths;
  if (!grid) return widths;
  for (int c = 0; c < grid->Columns(); ++c) widths.push_back(grid->ColumnWidth(c));
  return widths;
}

}  // namespace

PrintSetupWindow::PrintSetupWindow(PrintSetupRequest request)
    : WindowFrame("表格打印设置窗", "打印设置", 414, 372, forms::FormStyle{}),
      m_request(std::move(request)) {
  // The working widths are what 保存 writes and the reference widths are what scaling starts from;
  // both are the caller's widths until 恢复列宽默认值 replaces them.
  m_workingWidths = m_request.currentWidths;
  m_referenceWidths = m_request.currentWidths;
  m_openingGridWidths = GridWidths(m_request.grid);

  PlaceFormControls();
  WireEvents();
  // The items as read are kept whole so 保存 can put back the stored items past the ten the page
  // edits; the page must exist before Open, hence PlaceFormControls runs first.
  m_itemsAsRead = ReadMarginItems(m_request.iniPath, m_request.section, TableMarginDefault);
  m_page->Open(m_itemsAsRead, CurrentPrinterPaperNames());
}

// The group 打印设置 (the page), the group 表格设置 with its own table, and
// the command row.
void PrintSetupWindow::PlaceFormControls() {
  forms::Form& f = Form();
  m_page = std::make_unique<PrintSettingsPage>(f, "方向");
  using enum EntryKind;
  forms::GroupBox* table = nullptr;
  PlaceControls(f, {{GroupBox, "分组框2", "表格设置", 18, 208, 370, 72, {}, &table}});
  PlaceControls(*table, {
      {Button, "默认1", "恢复列宽默认值", 8, 32, 96, 24},
      {Label, "眉1标签", "同步缩放列宽：", 160, 36, 86, 16},
      {Edit, "眉1", "", 248, 32, 40, 24, text::FieldKind::Decimal("同步缩放列宽", 2, 0, 1000), &m_scalePercent},
  });
  PlaceControls(f, {
      {Button, "保存", "保存", 216, 296, 80, 24},
      {Button, "按钮2", "退出", 304, 296, 80, 24},
  });
}

void PrintSetupWindow::WireEvents() {
  const forms::Form& f = Form();
  m_page->OnRestoreDefaults = [this] { RestoreMarginsClicked(); };
  OnButtonClick(f, "默认1", [this] { RestoreWidthsClicked(); });
  m_scalePercent->OnChange = [this] { ScalePercentChanged(); };
  OnButtonClick(f, "保存", [this] { SaveClicked(); });
  OnButtonClick(f, "按钮2", [this] { ExitClicked(); });
}

PrintSetupWindow::~PrintSetupWindow() = default;

void PrintSetupWindow::PaperSelected() { m_page->PaperSelected(); }

void PrintSetupWindow::RestoreMarginsClicked() { m_page->Fill(SplitMarginText(TableMarginDefault)); }

void PrintSetupWindow::SaveClicked() {
  const std::vector<std::string> edited = m_page->EditedItems();
  // A check that fails stops here with a warning, and nothing is written.
  if (const Outcome check = CheckMarginItems(edited); !check) {
    forms::MessageBox(Form().Handle(), check.message, "提示", win::MB_ICONWARNING);
    return;
  }
  // The widths and the margins are stored both or neither; a failure says why.
  const Outcome saved =
      SaveTablePrintSetup(m_request.iniPath, m_request.section, text::JoinTextArray(m_workingWidths, ","),
                          ComposeMarginText(edited, m_itemsAsRead));
  if (saved) {
    forms::MessageBox(Form().Handle(), "完成", "提示", win::MB_ICONINFORMATION);
  } else {
    forms::MessageBox(Form().Handle(), saved.message, "提示", win::MB_ICONERROR);
  }
}

void PrintSetupWindow::ExitClicked() { Form().Close(); }

void PrintSetupWindow::ScalePercentChanged() {
  // Each keystroke rescales from the reference widths and the grid widths at opening, not from the
  // widths the last keystroke left, so the result depends only on the text now in the box.
  if (m_request.mode == 1 || !m_request.grid) return;
  const std::vector<int> widths =
      ScaleColumnWidths(m_referenceWidths, m_openingGridWidths, m_scalePercent->Text());
  grid::GridModel& grid = *m_request.grid;
  for (std::size_t i = 0; i < widths.size() && static_cast<int>(i) < grid.Columns(); ++i) {
    // A column that was zero wide when the dialog opened stays hidden and keeps its stored working
    // width.
    if (m_openingGridWidths[i] == 0) continue;  // hidden
    grid.SetColumnWidth(static_cast<int>(i), widths[i]);
    // The working list grows when the grid has more columns than it; any gap is filled with empty
    // strings.
    if (m_workingWidths.size() <= i) m_workingWidths.resize(i + 1);
    m_workingWidths[i] = text::IntToText(widths[i]);
  }
}

void PrintSetupWindow::RestoreWidthsClicked() {
  if (m_request.mode == 1) return;
  m_workingWidths = m_request.defaultWidths;
  m_referenceWidths = m_request.defaultWidths;
  if (grid::GridModel* grid = m_request.grid) {
    for (std::size_t i = 0; i < m_request.defaultWidths.size() && static_cast<int>(i) < grid->Columns(); ++i) {
      // Each default text is read as a number and truncated; zero or negative becomes 0 and
      // anything above a million is held at 1e6, so "120.7" sets 120 and "-5" sets 0.
      const double width = std::trunc(text::TextToNumber(m_request.defaultWidths[i]));
      grid->SetColumnWidth(static_cast<int>(i), width > 0 ? static_cast<int>(std::min(width, 1e6)) : 0);
      // The restored width is the one later scaling starts from.
      m_openingGridWidths[i] = grid->ColumnWidth(static_cast<int>(i));
    }
  }
  // The flag tells OpenPrintSetupWindow to copy the defaults into the caller's widths after the
  // dialog closes.
  m_widthsRestored = true;
}

void OpenPrintSetupWindow(std::string_view iniPath, std::string_view section, std::string_view /*note*/,
                          const std::vector<std::string>& defaultWidths, std::vector<std::string>& currentWidths,
                          grid::GridModel* grid, int mode) {
  PrintSetupRequest request;
  request.iniPath = std::string(iniPath);
  request.section = std::string(section);
  request.defaultWidths = defaultWidths;
  request.currentWidths = currentWidths;
  request.grid = grid;
  request.mode = mode;
  PrintSetupWindow window(std::move(request));
  window.Form().ShowModal();
  // Only restored defaults reach the caller; scaled widths go into the grid and, on 保存, the INI,
  // but never back into currentWidths.
  if (window.WidthsRestored()) currentWidths = defaultWidths;
}

}  // namespace yj::shell
