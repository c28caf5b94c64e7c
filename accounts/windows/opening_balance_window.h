// The opening-balance window 上年初始化 (800 x 593), accounting window type 10.
// Tab 一级科目余额初始化: a grid of the first-level accounts (asset side left,
// liability-equity side right, totals in the last row) for the chosen source
// and period, edited one row at a time and stored with 添加; 重新设置 deletes
// the period's first-level figures after a question; 打印 previews the grid.
// Tab 明细科目余额初始化: the accounts with detail accounts, their detail lines
// in four parallel lists, stored with 添加修改. Tab 往来单位信息设置 (partner
// information) is built but hidden. 退出, Esc and the frame's close close
// the window, asking first while an amount typed into either tab's boxes is
// not yet stored.
//
// On both tabs 打开 reads the period typed; on tab 2 the accounts chosen
// afterwards list their lines of that period. While the boxes name another
// period, a store and (on tab 2) the choice of another account are refused
// with a message naming the period shown.
//
// Every command that stores, resets or deletes asks first (and again after
// its question) whether the operator still holds the right the window was
// opened with, 科目设置, as the operator table stands now (MayRunNow), and
// writes nothing when he does not.
//
// The window works on the routines of opening_balances.h and partners.h and
// keeps only in-memory copies of what it shows. A period is valid only as a
// whole year 1900..9999 and a month 1..12; a store changes the view only after
// it succeeded. The stores and the reset work on the period the view was
// opened for (the grid's, or the detail lines'), never on a period typed into
// the boxes afterwards, so what is written is always what is shown; a store
// made while the boxes name another period is refused with a message. Every
// command takes the grid row, the account and detail line, and the partner
// pair it acts on from what the window loaded into its boxes (m_shownRow,
// m_shownGeneral, m_shownLine, m_shownPartnerAccount, m_shownPartnerItem),
// never from what the grid or a list highlights.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/opening_balances.h"
#include "platform/win/win_types.h"
#include "shell/books/accounting_context.h"
#include "shell/windows/window_frame.h"

namespace yj::forms {
class Edit;
class Label;
class ListBox;
class ComboBox;
class RadioButton;
class TabFrame;
}  // namespace yj::forms
namespace yj::grid {
class Grid;
}
namespace yj::uikit {
struct StoredRecord;
}

namespace yj::accounts {

// Its grid is 上年借方表 and its tabs 会计设置选择夹.
class OpeningBalanceWindow : public shell::WindowFrame {
 public:
  explicit OpeningBalanceWindow(shell::AccountingContext& context);
  ~OpeningBalanceWindow();

  // Presses the button named `name` (e.g. "按钮9") as the user would.
  void Press(const std::string& name);
  forms::Edit& Box(const std::string& name);
  forms::ListBox& List(const std::string& name);
  // An amount typed into a box of tab 1 or 2 and not yet stored with 添加,
  // or partner details typed on tab 3 and not saved. A click that would
  // fill the boxes of a tab over them (another grid row, ↑ / ↓, another
  // detail line or account, 打开 of tab 2, another partner or a query's find)
  // asks first; 否 keeps them and the row, line or pair they belong to.
  bool HasUnsavedEdits() const;

  // Tab 1.
  void FirstSourceClicked(BalanceSource source);  // 上总单选框 / 本总单选框
  void OpenFirstLevel();                          // 打开 (按钮9)
  void ResetFirstLevel();                         // 重新设置 (按钮12)
  void GridRowChosen();                           // the cursor moved
  void ShowGridRow();                             // the boxes filled from the cursor row
  void MoveCursor(int step);                      // ↑ / ↓
  void StoreFirstLevel(bool assetSide);           // 添加 (按钮6 / 按钮7)
  void PrintClicked();                            // 打印 (按钮20)
  void PrintSetupClicked();                       // 打印设置 (按钮21)
  // Tab 2.
  void DetailSourceClicked(BalanceSource source);  // 上明单选框 / 本明单选框
  void OpenDetailAccounts();                       // 打开 (按钮15)
  void ShowDetailBalances();                       // an account of 总账列表框 chosen
  void DetailLineChosen(int index);                // an item of one of the four lists
  void ShowDetailLine(int index);                  // the lists and the entry on line `index`
  void SumDetailBalances();                        // 合计 (按钮13)
  void StoreDetail();                              // 添加修改 (按钮19)
  // Tab 3.
  void PartnerAccountChosen();
  void PartnerChosen();
  void AddPartnerAccount();     // 按钮28
  void RemovePartnerAccount();  // 按钮29
  void SavePartnerClicked();    // 按钮16
  void DeletePartnerClicked();  // 按钮30
  void QueryPartnerClicked();   // 按钮17

 private:
  // The entry under the detail lists (the chosen detail's label, the three
  // amount boxes) and 合计 emptied: they describe the account shown until now.
  void ClearDetailEntry();
  void PlaceFirstTab();
  void PlaceDetailTab();
  void PlacePartnerTab();
  void WireEvents();
  void WireFirstTab();
  void WireDetailTab();
  void WirePartnerTab();
  // The partner tab's first data: the accounts that may keep partners, the
  // accounts that do, and the fields a query may name.
  void ShowPartnerLists();
  forms::RadioButton& Radio(const std::string& name);
  void ResetGrid();
  void ClearFirstSheet();
  // The amounts typed on tab 1 against grid row `row`, on tab 2 against
  // detail line `line`.
  bool FirstTabEdited(int row) const;
  void KeepSourceRadios(const char* carried, const char* handKept, BalanceSource shown);
  bool DetailTabEdited(int line) const;
  // The partner boxes differ from what they were filled with or saved.
  bool PartnerEdited() const;
  // The partner boxes as they stand are what the window holds as filled or
  // saved, for item `account` of 往来列表 and `partner` of 往来明细表框
  // (-1 none): the pair the commands of the tab act on.
  void KeepPartnerShown(int account, int partner);
  // Asks before the partner boxes are filled over edits; on 否 puts both
  // partner lists back on the pair the boxes show and answers false.
  bool MayDropPartner();
  void ShowNoPartner(forms::ListBox& list, int account);
  // Item `index` of list `list` ("" for none): the commands name the account,
  // line or partner shown by the index the window loaded, never by a list's
  // highlight.
  std::string ShownItem(const char* list, int index) const;
  std::optional<Period> TypedPeriod(const char* yearBox, const char* monthBox) const;
  // What a year or month box names: the number its rule reads (" 2026" is
  // 2026), or its text when it holds none.
  std::string BoxNames(const char* box, bool year) const;
  // The refusal of a store while the period boxes name another period than
  // `shown` (the period of the tab's sheet); "" when they name it or none is
  // shown.
  std::string OtherPeriodTyped(const std::optional<Period>& shown, const char* yearBox, const char* monthBox) const;
  void DeclareShownLists();
  std::vector<uikit::StoredRecord> StoredFigures();
  // Whether the operator still holds the window's right (said when not).
  bool MayRun();

  shell::AccountingContext& m_context;
  forms::TabFrame* m_tabs = nullptr;
  grid::Grid* m_grid = nullptr;
  BalanceSource m_firstSource = BalanceSource::None;
  BalanceSource m_detailSource = BalanceSource::None;
  std::optional<Period> m_firstPeriod;                      // the period the grid shows
  std::optional<Period> m_detailPeriod;                     // the period 打开 read: the lines listed are of it
  std::vector<std::string> m_detailSides;                   // DetailAccountDirections
  bool m_keepingStep = false;                               // the four detail lists are being put in step
  int m_shownRow = -1;                                      // the grid row the boxes of tab 1 were filled from
  int m_shownLine = -1;                                     // the detail line the entry of tab 2 was filled from
  int m_shownGeneral = -1;                                  // the account of 总账列表框 whose lines are listed
  std::vector<std::string> m_shownPartner;                  // the partner boxes as filled or saved
  int m_shownPartnerAccount = -1, m_shownPartnerItem = -1;  // the pair of 往来列表 / 往来明细表框 they show
  bool m_keepingPartner = false;                            // the partner lists are being put back
};

// Accounting window type 10.
void OpenOpeningBalanceWindow(shell::AccountingContext& context, win::Hwnd owner);

}  // namespace yj::accounts
