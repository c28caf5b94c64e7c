// The cost-allocation window 多栏账簿费用分摊 and its scheme editor 编辑分配
//方案. The allocation window shows the amount of one voucher line of a
// multi-column account (分摊额) and one row of column amounts; 分摊 applies
// the chosen scheme (or checks typed amounts), 保存 checks, corrects and
// writes the line's row of <account>lspz.edb, 比例编辑 opens the editor. The
// work is cost_allocation.h's and allocation_schemes.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ledgers/cost_allocation.h"
#include "ledgers/ledger_context.h"
#include "platform/win/win_types.h"

namespace yj::forms {
class Form;
class Edit;
class ComboBox;
class ListBox;
class TableControl;
}  // namespace yj::forms

namespace yj::ledgers {

// Opens the allocation window modally for one line; `scratchPath` is the
// account's lspz.edb in ftk, which the caller has made.
void OpenCostAllocationWindow(win::Hwnd owner, const LedgerContext& context, const ApportionmentLine& line,
                              const std::string& scratchPath);
void OpenAllocationSchemeWindow(win::Hwnd owner, const LedgerContext& context, const std::string& account);

class CostAllocationWindow {
 public:
  CostAllocationWindow(const LedgerContext& context, const ApportionmentLine& line, const std::string& scratchPath);
  ~CostAllocationWindow();
  CostAllocationWindow(const CostAllocationWindow&) = delete;
  CostAllocationWindow& operator=(const CostAllocationWindow&) = delete;

  static CostAllocationWindow* Current();
  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;

  void ListSchemes();      // the scheme list is about to drop down
  void ApplyClicked();     // 分摊
  void SaveClicked();      // 保存
  void EditSchemesClicked();  // 比例编辑

  forms::Edit& AmountBox();
  forms::ComboBox& SchemeBox();
  forms::TableControl& Grid();  // row 1 column names, row 2 amounts
  std::vector<double> Amounts() const;
  bool Saved() const { return m_saved; }

 private:
  // The amount rule over 分摊额 and each column's amount, naming the box or
  // the column; "" when every one is an amount or empty.
  std::string AmountRefusal() const;
  void CheckTotal(bool ask);
  void SetAmounts(const std::vector<double>& amounts);

  LedgerContext m_context;
  ApportionmentLine m_line;
  std::string m_scratchPath;
  std::unique_ptr<forms::Form> m_form;
  forms::Edit* m_amount = nullptr;
  forms::ComboBox* m_schemes = nullptr;
  forms::TableControl* m_grid = nullptr;
  AllocationRow m_row;
  bool m_saved = false;
  CostAllocationWindow* m_previous = nullptr;
};

class AllocationSchemeWindow {
 public:
  AllocationSchemeWindow(const LedgerContext& context, const std::string& account);
  ~AllocationSchemeWindow();
  AllocationSchemeWindow(const AllocationSchemeWindow&) = delete;
  AllocationSchemeWindow& operator=(const AllocationSchemeWindow&) = delete;

  static AllocationSchemeWindow* Current();
  forms::Form& Form() { return *m_form; }
  win::Hwnd Handle() const;
  bool Usable() const { return m_usable; }

  void SchemeChosen();  // 列表框1
  void SaveClicked();   // 方案编辑 (保存)

  forms::Edit& NameBox();
  forms::ListBox& Schemes();
  forms::TableControl& Grid();  // row 1 headings, then column name and percentage

 private:
  void FillNames();
  LedgerContext m_context;
  std::string m_account;
  std::unique_ptr<forms::Form> m_form;
  forms::Edit* m_name = nullptr;
  forms::ListBox* m_list = nullptr;
  forms::TableControl* m_grid = nullptr;
  bool m_usable = true;
  AllocationSchemeWindow* m_previous = nullptr;
};

}  // namespace yj::ledgers
