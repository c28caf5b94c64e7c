// The electronic voucher window 电子凭证 (caption "砚霁软件电子凭证", 1024 x
// 670, skinned): the month list and the month's voucher list, the voucher
// header, the voucher grid 凭证表 with its totals 合计表, the signatures, and
// the commands 保存, 修改, 删除, 打印, 连打, 设置, 新建, 插入行, 删除行, 合计 and
// 凭证号查询 (menu shortcuts Ctrl+N 新建, Ctrl+I 插入, Ctrl+D 删除行, Ctrl+S
// nothing, Ctrl+M 修改, Ctrl+P 打印).
//
// The window gathers input and shows outcomes; the work is in
// voucher_entry.h (the grid), voucher_books.h (the working copies),
// voucher_save.h (the writes) and voucher_print.h (printing).
//
// Invariants: 电子制单框 is read-only and shows the operator for a new voucher
// and the stored 制单 of a loaded one; every write uses the selected year and
// month; while a write runs the commands are refused, so no voucher is
// written twice; the ftk scratch is emptied when a voucher or month is
// loaded or a new voucher is started, and a voucher loaded brings its stored
// apportionments into it; typed work not yet stored (the lines,
// 日, 号, 附件, the signatures) is never dropped unasked: the close, a month
// or voucher chosen from the lists and 新建 ask uikit::DropEditsQuestion first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/session/operator_renames.h"
#include "shell/windows/single_window.h"
#include "shell/windows/wait_popup.h"
#include "shell/windows/window_frame.h"
#include "vouchers/voucher_books.h"
#include "vouchers/voucher_entry.h"
#include "vouchers/voucher_save.h"

namespace yj::vouchers {

// Type 1 of the accounting windows: the window, modal, without owner. Over
// a pz.edb that does not open or read (or a year copy not made) it says
// why, naming the file, and does not open: a month it cannot read is never
// shown as one without vouchers, nor a voucher typed that no save could
// store.
void OpenVoucherWindow(const shell::AccountingContext& context);

// The window on its frame; tests reach the platform controls by name
// (Form().FindGrid("凭证表"), Get<forms::Edit>("跟随框")) and the drawn header
// boxes and lists through the routines below.
class VoucherWindow : public shell::WindowFrame, public shell::CurrentWindow<VoucherWindow> {
 public:
  explicit VoucherWindow(const shell::AccountingContext& context);
  ~VoucherWindow();

  // Commands.
  void SaveNewVoucher();
  void ModifyVoucher();
  void DeleteVoucher();
  void PrintCurrentVoucher();
  void OpenBatchPrint();
  void OpenPrintSettings();
  void StartNewVoucher();
  void InsertVoucherLine();
  void DeleteVoucherLine();
  bool RecomputeVoucherTotals();
  void FindVoucherByNumber();
  // The menu 功能键 (&新建 &插入 &删除 &保存 &修改 &打印, each with its Ctrl
  // key shown): PopUpFunctionMenu shows it under its button and runs the
  // chosen item; RunFunctionKey runs item 1..6 (&删除 removes the line
  // under the cursor, not the voucher; &保存 does nothing).
  void PopUpFunctionMenu();
  void RunFunctionKey(int item);
  // Lists.
  void SelectMonth(int month);       // 1..12, then LoadMonthVoucherList
  void LoadMonthVoucherList();
  void SelectVoucherRow(int row);    // 1-based row of the voucher list, then LoadVoucher
  void LoadVoucher();
  // Grid and lookup.
  void VoucherGridCursorMoved(int row, int column);
  void ActivateVoucherCell();
  // A double click on the grid at `row`: the cell action under the wait
  // popup; a double click while one still runs does nothing.
  void VoucherGridDoubleClick(int row);
  void FilterAccountList();
  // The general accounts of the chart as it stands now (zzkm.edb read
  // again), which the account lookup lists.
  const shell::AccountTable& ChartAccounts();
  void FollowBoxEnter();
  void FollowBoxArrow(int dRow, int column);
  void ShowAccountList();
  void ApplyAccountListChoice();

  // True when the lines, 日, 号, 附件 or the signatures differ from what was
  // last loaded, started or stored.
  bool HasUnsavedEdits() const;
  // Whether the year the window holds was read (at the opening: the year of
  // today); when not, the window said why.
  bool YearRead() const { return m_year.ok(); }

  // For tests and rendering.
  std::string HeaderBox(int index) const;  // 1 year, 2 month, 3 day, 4 number, 5 attachments
  void SetHeaderBox(int index, std::string_view text);
  std::string Signature(int index) const;  // 1 主管, 2 出纳, 3 审核, 4 制单
  void SetSignature(int index, std::string_view text);
  std::vector<std::string> VoucherNumbers() const;
  // Where a person clicks row `row` of the voucher list (scrolled into view
  // first), in the window's client area; nullopt for no such row.
  std::optional<win::Point> VoucherListRowPoint(int row);
  std::vector<std::string> AccountListItems() const;
  void ChooseAccountListItem(int index);
  void SetCursor(int row, int column);

  struct Controls;

 private:
  // The constructor's parts: the platform controls, the drawn controls, the
  // commands of the drawn buttons, the events and the first data.
  // Whether the operator still holds 会计凭证 (said when not): asked first
  // by every command that writes or prints vouchers.
  bool MayRun();
  void PlaceFormControls();
  void CreateDrawnHeader();
  void CreateDrawnListsAndButtons();
  void RunDrawnCommand(int id);
  void WireGridEvents();
  void WireAccountLookup();
  void ShowFirstData();
  void DeclareShownVoucher();
  uikit::StoredRecord StoredVoucherLines();
  // The result's boxes in order, the difference of unbalanced totals put on
  // the clipboard first.
  void SayAll(const WriteResult& result);
  // The number the month offers a new voucher: "" while the month is not
  // read (no number of an unread month is known to be free).
  std::string OfferedNumber() const;
  void ShowSavedNumber(int number);
  VoucherHeader Header() const;
  VoucherWindowState State();
  void ReadYear();
  void RebuildCopies();
  void EmptyScratch();
  void LayOut(int width, int height);
  void FillAccountChoices(const std::vector<AccountChoice>& choices);
  void FillDetailAccountList();
  void StartApportionment(int row);
  // The loaded voucher's stored apportionments, copied into the scratch.
  void TakeUpStoredApportionments();
  // True, and said, when the voucher shown is made by the system (its
  // module's voucher: the window changes no line of it and saves no copy).
  bool RefusedAsSystemMade();
  void AllowGridEditing(int column);
  // The totals row shows the sums of the lines the grid holds now: after
  // every change of a cell and every load, clear and removal of lines.
  void ShowLineTotals();
  // The typed work shown: every cell of the line rows, 日, 号, 附件 and the
  // signatures (the year and month boxes choose the period, they hold no
  // work).
  std::vector<std::string> TypedWork() const;
  // What the window shows now is what was loaded, started or stored.
  void MarkWorkKept();
  // True when nothing typed would be lost, or the operator answers 是 to
  // uikit::DropEditsQuestion.
  bool MayDropWork();
  // SelectVoucherRow after its question.
  void ShowVoucherRow(int row);

  shell::AccountingContext m_context;
  // The unit printed after "核算单位：" follows a rename in 设置核算单位.
  shell::FollowUnitRenames m_unitFollower{m_context.books.organizationName};
  std::unique_ptr<Controls> m_controls;
  VoucherBooks m_books;
  std::string m_chartUnread;  // why zzkm.edb did not open when last read, as said; "" it opened
  double m_heldYear = 0;  // the year asked of pz.edb, read or not
  Result<YearIndex> m_year = Result<YearIndex>::Failed("");
  Result<MonthList> m_month = Result<MonthList>::Failed("");
  LoadedVoucher m_loaded;
  int m_selectedMonth = 0;    // 0 none
  int m_selectedVoucher = 0;  // 1-based row of the voucher list, 0 none
  bool m_busy = false;
  shell::WaitMarker m_cellAction;  // raised while a double click's cell action runs
  std::string m_spreadIcon;
  std::vector<std::string> m_keptWork;  // TypedWork() when last loaded, started or stored
};

}  // namespace yj::vouchers
