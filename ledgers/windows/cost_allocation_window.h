// The cost-allocation window 多栏账簿费用分摊 and its scheme editor 编辑分配
//方案. The allocation window shows the amount of one voucher line of a
// multi-column account (分摊额) and one row of column amounts; 分摊 applies
// the chosen scheme (or checks typed amounts), 保存 checks, corrects and
// writes the line's row of <account>lspz.edb, 比例编辑 opens the editor,
// 关闭 (and Esc) closes it. A close that would drop amounts typed or
// spread since it opened asks first (MayDropEdits). The work is
// cost_allocation.h's and allocation_schemes.h's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/cost_allocation.h"
#include "ledgers/ledger_context.h"
#include "platform/text/field_kind.h"
#include "platform/win/win_types.h"
#include "shell/windows/single_window.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class ComboBox;
class ListBox;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}  // namespace yj::grid

namespace yj::ledgers {

// Opens the allocation window modally for one line; `scratchPath` is the
// account's lspz.edb in ftk, which the caller has made.
void OpenCostAllocationWindow(win::Hwnd owner, const LedgerContext& context, const ApportionmentLine& line,
                              const std::string& scratchPath);
void OpenAllocationSchemeWindow(win::Hwnd owner, const LedgerContext& context, const std::string& account);

// A plain form. The controls are found by name: 编辑框1 (分摊额), 组合框1 (the
// schemes) and the grid 高级表格1 (row 0 column names, row 1 amounts, each
// column an amount field).
class CostAllocationWindow : public shell::WindowFrame, public shell::CurrentWindow<CostAllocationWindow> {
 public:
  CostAllocationWindow(const LedgerContext& context, const ApportionmentLine& line, const std::string& scratchPath);
  ~CostAllocationWindow();

  void ListSchemes();         // the scheme list is about to drop down
  void ApplyClicked();        // 分摊
  void SaveClicked();         // 保存
  void EditSchemesClicked();  // 比例编辑
  void CloseClicked();        // 关闭, Esc
  // True when 分摊额 or a column amount differs from when the window opened
  // or last saved.
  bool HasUnsavedEdits() const;

  std::vector<double> Amounts() const;
  bool Saved() const { return m_saved; }

 private:
  // The amount rule over 分摊额 and each column's amount, naming the box or
  // the column; "" when every one is an amount or empty.
  std::string AmountRefusal() const;
  void CheckTotal(bool ask);
  void SetAmounts(const std::vector<double>& amounts);
  std::vector<std::string> TypedWork() const;

  LedgerContext m_context;
  ApportionmentLine m_line;
  std::string m_scratchPath;
  forms::Edit* m_amount = nullptr;
  forms::ComboBox* m_schemes = nullptr;
  grid::Grid* m_grid = nullptr;
  AllocationRow m_row;
  bool m_saved = false;
  std::vector<std::string> m_keptWork;  // TypedWork() when opened or saved
};

// A plain form. The controls are found by name: 编辑框1 (the scheme's name),
// 列表框1 (the schemes) and the grid 方案表 (row 0 headings, then column name
// and percentage), and 退出. 退出, Esc and the frame's close close it, asking
// first while the percentages differ from those last loaded or saved.
// 分配比例 is a decimal field (SchemeRatioField): typing
// and pasting follow its rule, a cell never holds what the save would
// refuse, and the save refuses a cell that is no percentage by its message.
// The field of a 分配比例 cell: a percentage from 0 to 100 with at most six
// decimals.
text::FieldKind SchemeRatioField();
// The question a save asks before it replaces the percentages of the stored
// scheme `name`, another than the one the editor shows.
std::string ReplaceSchemeQuestion(std::string_view name);

class AllocationSchemeWindow : public shell::WindowFrame, public shell::CurrentWindow<AllocationSchemeWindow> {
 public:
  AllocationSchemeWindow(const LedgerContext& context, const std::string& account);
  // False when the account has no structure table or it cannot be read:
  // the window does not open and Refusal() says why.
  bool Usable() const { return m_refusal.ok; }
  const shell::Outcome& Refusal() const { return m_refusal; }

  void SchemeChosen();  // 列表框1
  // 方案编辑 (保存): the percentages shown, under the name typed. A name of
  // another stored scheme than the one shown asks ReplaceSchemeQuestion
  // first (是 / 否, 否 the default): only 是 replaces that scheme.
  void SaveClicked();
  // A percentage typed and not yet saved: the grid's differ from those the
  // window last loaded or saved.
  bool HasUnsavedEdits() const;

 private:
  void FillNames();
  bool MayReplaceScheme(const std::string& name);
  std::vector<std::string> ShownRatios() const;
  void KeepShownRatios();
  int ListedShownScheme() const;  // its item in the list, -1 none
  void PutBackHighlight();
  void DeclareShownScheme();
  LedgerContext m_context;
  std::string m_account;
  forms::Edit* m_name = nullptr;
  forms::ListBox* m_list = nullptr;
  grid::Grid* m_grid = nullptr;
  std::vector<std::string> m_savedRatios;  // the percentages last loaded or saved
  std::string m_shownScheme;               // the scheme they are, "" a new one
  bool m_puttingBack = false;              // the window itself sets the list
  shell::Outcome m_refusal = shell::Outcome::Success();
};

}  // namespace yj::ledgers
