// The voucher lines each document type posts, and the balance check of a
// loan settlement. Accounts and directions are fixed per line: 现金,
// 银行存款, 应收账款, 其他应收款 and 管理费用 "真", 营业外收入 and 应付账款
// "假". The three partner accounts (应收账款, 应付账款, 其他应收款) are the
// chart's accounts of their codes (accounts::ChartPartnerAccounts), under
// whatever name 科目设置 gave them. The money account is 现金 for the fund
// type 现金 (or none chosen), otherwise 银行存款 with the bank account as
// 明细科目.
//
// 借款报销 (loan L, receipts E, cash A):
//   有应退回款, A = 0: 管理费用 debit E, 其他应收款 credit E
//   有应退回款, A ≠ 0: 管理费用 debit E, 现金 debit A, 其他应收款 credit E + A
//   还应付给,   A = 0: 管理费用 debit E, 其他应收款 credit E
//   还应付给,   A ≠ 0: 管理费用 debit E, 现金 credit A, 其他应收款 credit E − A
// so every voucher balances.
#pragma once

#include <vector>

#include "accounts/chart_check.h"
#include "documents/document_entry.h"
#include "vouchers/voucher_posting.h"

namespace yj::documents {

// The lines of the entry's type, in posting order, each with 对账信息 the
// reconciliation text and 来源单据号 the number, the partner lines on the
// accounts `partners` names by code; none for a text that is not a type
// and for 借款报销 without a balance choice.
std::vector<vouchers::PostingLine> DocumentPostingLines(const DocumentEntry& entry,
                                                        const accounts::ChartPartners& partners);

// The balance check of 借款报销: with 有应退回款 the cash returned and the
// receipts together must not exceed the loan; otherwise they must not fall
// short of it (to the cent: a loan settled to the cent balances).
bool LoanSettlementBalances(const DocumentEntry& entry);

// The detail text: the nine signature and note boxes and the type index,
// joined with "$".
std::string DocumentDetailText(const DocumentEntry& entry);

}  // namespace yj::documents
