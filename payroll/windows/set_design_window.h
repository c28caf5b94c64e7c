// The set design window ("帐套设计"): wage account sets with their earning
// and deduction items, their employees and the accounts of their voucher.
// A set is written when 保存帐套 is pressed; a deletion writes at once.
//
// The accounts shown follow the chart: 科目设置 (or an import, a restore)
// changes the chart while the window stays open, and renames the accounts
// the stored sets post to in gzzt.edb as it goes. Each time the window is
// activated (the operator comes back to it) it reads the chart and the set
// shown again: an account and detail the window left as it read them show
// the record's pair as it stands now (the renamed names), and one the
// operator chose and has not saved stays as chosen. A pair the chart does
// not hold as shown is marked in the labels above the boxes ("科目表中没有此
// 明细科目"), as 保存帐套 would refuse it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "payroll/wage_sets.h"
#include "payroll/windows/employee_filter_window.h"
#include "platform/text/result.h"
#include "shell/windows/window_frame.h"
#include "uikit/shown_record.h"

namespace yj::forms {
class Form;
class ComboBox;
class Edit;
class ListBox;
class StatusBar;
}  // namespace yj::forms

namespace yj::payroll {

class PayrollWindow;

class SetDesignWindow : public shell::WindowFrame {
 public:
  explicit SetDesignWindow(PayrollWindow& payroll);
  ~SetDesignWindow();

  void ShowSet(int index);               // a click on the set list
  bool NewSet(const std::string& name);  // 新建帐套 with the typed name
  void AddItem(bool earning);            // 添加发 / 添加扣
  void RemoveItem(bool earning);         // 删除发 / 删除扣
  void SaveSet();                        // 保存帐套
  void DeleteSet();                      // 删除帐套
  void ChooseEmployees();                // 编辑
  WageAccountSet Current() const;        // the set as the window shows it
  forms::Edit& EntryBox(bool earning) { return earning ? *m_earningEntry : *m_deductionEntry; }
  std::string StatusText(int section) const;

 private:
  void WireEvents();
  void Refresh();
  void ShowLists();
  // Fills the account list from the chart as it stands now (zzkm.edb read
  // again), keeping the account shown; answers the damaged records it
  // passed over ("" none).
  std::string FillAccountList();
  // Lists in the 明细科目 box the details and columns the chart holds under
  // the account shown, keeping the box's text: a choice, never a default
  // (保存帐套 stores the box as it shows and refuses a detail the chart lacks).
  void ListDetails();
  void EmptyShownSet();
  // The window activated: the chart and the set shown read again (above).
  void FollowChart();
  // The labels over the two boxes say whether the chart holds the account
  // and detail shown; `pairs` are the chart's details and columns.
  void MarkChartLacks(const Result<std::set<std::pair<std::string, std::string>>>& pairs);
  // Fills the set list from gzzt.edb (record order), then the names not yet
  // saved; selects the set of `selectRecord`. `savedItem` is the list item
  // just saved (no longer an unsaved name), -1 for none.
  void ReloadSets(std::int64_t selectRecord, int savedItem = -1);
  // The set as the window last showed or stored it, and its list item.
  void MarkShown();
  // The set list's item of the set shown; "" none.
  std::string ShownItem() const;
  void DeclareShownSet();
  uikit::StoredRecord StoredSet();
  // The gzzt.edb record of the set shown; 0 none or a name not saved yet.
  std::int64_t ShownRecord() const;
  // Another stored set of the list has the name of list item `item`.
  bool NameKeptByNamesake(int item) const;
  // Items, employees or accounts changed since then and not saved.
  bool HasUnsavedEdits() const;
  // True when nothing would be lost, or the operator says 是 to dropping it.
  bool MayDropEdits();
  PayrollWindow& m_payroll;
  forms::ListBox* m_sets = nullptr;
  forms::ComboBox* m_account = nullptr;
  forms::ComboBox* m_detail = nullptr;
  forms::ListBox* m_earnings = nullptr;
  forms::ListBox* m_deductions = nullptr;
  forms::Edit* m_earningEntry = nullptr;
  forms::Edit* m_deductionEntry = nullptr;
  forms::ListBox* m_employees = nullptr;
  forms::StatusBar* m_status = nullptr;
  std::vector<std::string> m_earningItems, m_deductionItems;
  EmployeeList m_chosen;
  std::vector<std::int64_t> m_records;  // per set-list item: its gzzt.edb record, 0 never saved
  bool m_saved = false;
  WageAccountSet m_shown;  // see MarkShown
  // The set as ShowSet last read it from gzzt.edb record m_readRecord (0:
  // none read); 保存帐套 writes only what the window changed since.
  WageAccountSet m_read;
  std::int64_t m_readRecord = 0;
  int m_shownIndex = -1;   // the set list item shown, -1 none
  bool m_keeping = false;  // the list is being set by the window itself
  bool m_listing = false;  // ListDetails is filling the 明细科目 box
  // The chart's details and columns as last read (ListDetails reads them at
  // every activation and account chosen), which a detail typed is marked
  // by; none before the first read.
  std::optional<Result<std::set<std::pair<std::string, std::string>>>> m_chartPairs;
};

}  // namespace yj::payroll
