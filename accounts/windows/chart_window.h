// The chart-of-accounts window 科目设置 (accounting window type 4): a skinned
// window (800 x 591, resizable; close, maximise, minimise and skin buttons)
// with the first-level accounts in the grid 科目表, the three-column detail
// accounts and the columns of the selected account in two lists, the find
// row, and the first-level account editor 一级科目编辑 beside it.
//
// The editor is made with the window and shown beside it when the window
// first shows: the launcher runs the window modally, and a modal loop takes
// input from every window shown before it starts, so an editor shown from
// the constructor would stand there disabled.
//
// The work is done by the plain routines of chart_data.h, detail_accounts.h,
// general_accounts.h and column_structure.h; the window reads its controls
// (科目表, 三栏框, 多栏列表框, 编辑框8, 编辑框2, 编辑框37, 编辑框38), calls
// them, shows their messages in skinned message boxes owned by itself, and
// changes its grid and lists only after a success. A long change runs
// with the window's input disabled and the wait cursor, without letting
// messages through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/chart_data.h"
#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/session/outcome.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class ListBox;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}

namespace yj::accounts {

class AccountEditorWindow;

// The refusal of a command of the lists while no account is shown, and of
// 修改 / 删除 of a detail account while none is chosen in 三栏框.
inline constexpr std::string_view NoAccountShownText = "请选择总账科目名称";
inline constexpr std::string_view NoDetailShownText = "请选择明细科目名称";

// Runs the window modally for `context` (the launcher's copy).
void OpenChartOfAccountsWindow(shell::AccountingContext& context, win::Hwnd owner = {});

class ChartOfAccountsWindow : public shell::WindowFrame, public shell::CurrentWindow<ChartOfAccountsWindow> {
 public:
  explicit ChartOfAccountsWindow(shell::AccountingContext& context);
  ~ChartOfAccountsWindow();

  shell::AccountingContext& Context() { return m_context; }
  // The grid 科目表, for the editor that keeps it in step.
  grid::Grid& ChartGrid() const;
  // The editor beside the window (nullptr when the user closed it).
  AccountEditorWindow* Editor();
  // Whether the operator still holds 科目设置 as the operator table stands
  // now (said over `owner` when not): the editor's commands ask it too.
  bool MayRun(win::Hwnd owner);

  // The account of the cursor row: "" on the header row or no row.
  std::string SelectedAccount() const;
  int SelectedRow() const;  // the cursor's data row, 0 when none
  // The account whose lists (and editor) show: "" when none is shown (after
  // a deletion or an import, until one is chosen). The commands of the
  // lists act on it, and refuse with NoAccountShownText when none is.
  std::string ShownAccount() const;
  // The detail account of 三栏框 whose name 编辑框8 was filled with: the
  // one 修改 renames and 删除 deletes; "" when none is chosen.
  std::string ShownDetail() const;
  // The 方向 the shown account's 资金类型 gives ("" when none); also stored
  // as the context's AccountSideText.
  std::string SelectedDirection();
  // The columns the list shows now, in order.
  std::vector<std::string> ListedColumns() const;

  // Handlers.
  void LoadFirstLevelAccounts();
  void ShowAccountDetails();  // cursor moved
  void GridDoubleClicked();
  void FindClicked();            // 查找
  void SaveDetailClicked();      // 保存 (按钮10)
  void RenameDetailClicked();    // 修改 (按钮27)
  void DeleteDetailClicked();    // 删除 (按钮11)
  void AddColumnClicked();       // 添加 (按钮2)
  void SaveStructureClicked();   // 保存 (按钮3)
  void MoveColumnUpClicked();    // ↑上移
  void MoveColumnDownClicked();  // ↓下移
  void RemoveColumnClicked();    // -删除
  void EditClicked();            // 编辑
  void ImportClicked();          // 导入
  void Layout(int width, int height);

  // For the editor: the grid rows it keeps in step.
  void AppendRow(const ChartRow& row);
  void WriteRow(int row, const ChartRow& values);
  // Removes a row; the chart then shows no account and highlights none.
  void RemoveRow(int row);
  void ClearLists();
  // Runs `work` with the window's input (and the editor's) disabled and the
  // wait cursor.
  shell::Outcome RunLongChange(const std::function<shell::Outcome()>& work);

  // A name typed into 三栏明细科目名称 or 多栏明细科目名称 and not yet
  // added: every close asks before it drops it (uikit::DropEditsQuestion).
  bool HasUnsavedEdits() const;

  // For tests: presses a push button by caption ("保存" means 按钮10,
  // "保存多栏" 按钮3).
  void Press(std::string_view caption);

 private:
  struct Controls;
  void Build();
  // MayRun over this window: asked first by every command that writes the
  // chart.
  bool MayRun() { return MayRun(Handle()); }
  void PlaceFormControls();
  void CreateDrawnControls();
  void SetUpGrid();
  void WireEvents();
  void DeclareShownAccount();
  void OpenEditor(bool fill);
  // No account shown: no row highlighted, the lists empty.
  void ShowNoAccount();
  // 属性 of `row` after a change stored it, in the grid and the editor.
  void ShowAccountKind(int row, AccountKind kind);
  // True when an account is shown; otherwise says NoAccountShownText.
  bool AccountShownOrSay();
  // True when a detail account is chosen; otherwise says NoDetailShownText.
  bool DetailShownOrSay();
  // The window shows (or hides): the editor made with it stands beside it.
  void Shown(bool shown);

  shell::AccountingContext& m_context;
  std::unique_ptr<Controls> m_controls;
  grid::Grid* m_grid = nullptr;
  forms::ListBox* m_details = nullptr;
  forms::ListBox* m_columns = nullptr;
  forms::Edit* m_detailBox = nullptr;
  forms::Edit* m_columnBox = nullptr;
  // The names a choice in 三栏框 / 多栏列表框 last put into the boxes: no typing.
  std::string m_detailChosen;
  std::string m_columnChosen;
  forms::Edit* m_findName = nullptr;
  forms::Edit* m_findShortcut = nullptr;
  std::unique_ptr<AccountEditorWindow> m_editor;
  bool m_editorWaitsForWindow = false;  // made with the window, shown when it first shows
  int m_shownRow = 0;                   // the row whose lists (and editor) show, 0 none
  int m_shownDetail = -1;               // the item of 三栏框 whose name 编辑框8 was filled with, -1 none
  bool m_showingNone = false;           // the cursor taken off the grid: no row is chosen
};

}  // namespace yj::accounts
