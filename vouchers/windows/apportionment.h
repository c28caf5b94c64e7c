// The hand-off of one multi-column voucher line to the cost-allocation window.
//
// The voucher window's 分摊 action fills an ApportionmentRequest, makes sure
// the scratch table ftk\<总账科目>lspz.edb of the program folder exists (a
// copy of the voucher's side rows), and calls the opener installed here.
// The ledgers module installs its window from app/ (vouchers never link
// ledgers); without an opener the voucher window says the window is not
// available yet. The opened window leaves one row per apportioned line in
// the scratch table, keyed by 行次 (the request's postingRowNo), with 年, 月,
// 日, 号, 摘要, 借方金额, 贷方金额, 行次 and 方向 from the request and its
// column fields filled; each column share rounded to the cent and the
// columns adding up to the line's amount signed by its 方向 (借方金额 −
// 贷方金额 on a "真" line, 贷方金额 − 借方金额 otherwise). Nothing is read
// back when it closes: the voucher save posts the rows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace yj::shell {
struct AccountingContext;
}

namespace yj::vouchers {

struct ApportionmentRequest {
  std::string selectedAccountName;  // SelectedAccountName: 总账科目 of the line
  double debitAmount = 0;           // DebitAmount
  double creditAmount = 0;          // CreditAmount
  int postingYear = 0;              // PostingYear
  int postingMonth = 0;             // PostingMonth
  int postingDay = 0;               // PostingDay
  int postingVoucherNo = 0;         // PostingVoucherNo
  int postingRowNo = 0;             // PostingRowNo: 行次 of the line
  std::string postingSummary;       // PostingSummary: 摘要 of the line
  std::string accountSideText;      // AccountSideText: 方向 of the line
  std::string scratchTablePath;     // ftk\<总账科目>lspz.edb
};

// Opens the cost-allocation window modally, owned by `owner`, and returns
// when it closes.
using ApportionmentOpener =
    std::function<void(const ApportionmentRequest& request, const shell::AccountingContext& context, win::Hwnd owner)>;

void SetApportionmentOpener(ApportionmentOpener opener);
// Calls the installed opener; false (nothing opened) without one.
bool OpenApportionment(const ApportionmentRequest& request, const shell::AccountingContext& context,
                       win::Hwnd owner);

// Said by the 分摊 action when no opener is installed.
std::string ApportionmentNotAvailableText();

// The folder of the scratch tables (program folder + "\ftk").
std::string ApportionmentScratchFolder();
// ftk\<account>lspz.edb; empty when the account name is no plain file name.
std::string ApportionmentScratchPath(std::string_view account);

}  // namespace yj::vouchers
