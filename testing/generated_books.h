// A larger set of books for the golden tests, generated deterministically
// (the same bytes on every machine and every run): a year of vouchers
// (GeneratedYear, some 3,700 lines over twelve months) on a small
// chart with three-column detail accounts, partner accounts and two
// multi-column accounts, their opening rows (month 12 of the year before),
// the chart tables and the apportioned lines of the multi-column accounts.
//
// What the books hold, so that a test can recompute any figure from
// `lines`:
// - every voucher balances (debits equal credits over its lines other than
//   "真" heads); a three-column head carries its one sub-line's amount;
// - 管理费用 lines are "真假" lines whose amounts are spread over the
//   account's columns in 管理费用fzpz.edb; 销售费用 lines name their column in
//   明细科目 as the documents module writes them;
// - amounts of one cent to 999,999,999.99, 0.1 and 0.2 on two lines of one
//   voucher, debits and credits on both sides of each kind of account;
// - flagged lines (a 短期借款 line in March, a 西南电子公司 sub-line in
//   November) and a damaged line (库存现金, May), record numbers in
//   `flagged` and `damaged`, that every computation must pass over; a
//   flagged opening row and a flagged apportioned row of April;
// - the opening rows balance: assets equal liabilities and equity, each
//   general row the sum of its detail rows.
#pragma once

#include <string>
#include <vector>

#include "accounts/account_tables.h"
#include "testing/posting_books.h"

namespace yj::testing {

inline constexpr int GeneratedYear = 2024;

struct GeneratedAccount {
  std::string name;
  std::string side;   // "真" or "假"
  accounts::AccountKind kind = accounts::AccountKind::Plain;  // 属性
  std::vector<std::string> details;  // detail accounts, or columns
};

struct GeneratedBooks {
  std::vector<GeneratedAccount> chart;
  std::vector<PostingLine> lines;       // pz.edb in record order
  std::vector<int> flagged;             // record numbers of pz.edb flagged as deleted
  int damaged = 0;                      // record number of pz.edb's damaged record
  std::vector<OpeningRow> generalOpening, detailOpening;  // the live rows
  // Apportioned lines per multi-column account, in record order: the line's
  // month and the column amounts.
  struct Apportioned {
    double month = 0;
    std::vector<double> columns;
  };
  std::vector<std::pair<std::string, std::vector<Apportioned>>> apportioned;

  const GeneratedAccount& Account(std::string_view name) const;
  // Whether record `number` (from 1) of pz.edb is flagged or damaged.
  bool Skipped(int number) const;
};

// Writes the books into `unitFolder` (created when missing) under
// `password`: zzkm.edb, slkm.edb, dlkm.edb, pz.edb, bb.edb, mxbb.edb and
// <account>fzpz.edb of each multi-column account.
GeneratedBooks WriteGeneratedBooks(const std::string& unitFolder, const std::string& password);

}  // namespace yj::testing
