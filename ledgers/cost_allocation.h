// Cost allocation: one voucher line of a multi-column account spread over
// the account's columns, by hand or by an allocation scheme, kept in the
// apportionment scratch table <account>lspz.edb (one row per line, keyed by
// 行次) until the voucher save posts it.
//
// Rules kept:
// - The amount to spread is signed by the account's side.
// - The correction works on signed values: the difference between the
//   amount and the column total goes to the first column it does not turn
//   to the other sign of the amount, else to the largest column. Only the
//   column amounts change; the line's first ten fields are never touched
//   by it.
// - The columns are added and corrected in whole cents (text::MoneyCents),
//   so a corrected row adds up to the amount exactly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

// The values of the line being apportioned.
struct ApportionmentLine {
  std::string account;  // the multi-column general account
  double debit = 0, credit = 0;
  int year = 0, month = 0, day = 0, voucherNumber = 0, rowNumber = 0;
  std::string summary;
  std::string side;  // the line's 方向
};

// The amount in the 分摊额 box: the line's amount signed by its side
// (accounts::SignedColumnAmount); none when both amounts are set.
std::optional<double> AmountToSpread(const ApportionmentLine& line);

struct AllocationRow {
  std::vector<std::string> columns;
  std::vector<double> amounts;
};

// Finds or adds the line's row in the scratch table (the first ten fields
// rewritten from the line, earlier column amounts kept) and returns its
// columns.
shell::Outcome OpenAllocationRow(std::string_view scratchPath, const shell::PasswordEntry& password,
                                 const ApportionmentLine& line, AllocationRow& row);
// Writes the column amounts into the line's row; a column beyond the amount
// range is refused by its name and nothing is written.
shell::Outcome SaveAllocationRow(std::string_view scratchPath, const shell::PasswordEntry& password, int rowNumber,
                                 const std::vector<double>& amounts);

// The amount apportioned over the columns by their percentages, to the
// cent, by the largest remainder (text::MoneyShares): each column its exact
// share rounded down, the cents left over to the columns whose rounding lost
// most. With percentages adding up to 100 the columns add up to the amount;
// otherwise CorrectAllocationTotal brings them to it.
std::vector<double> SchemeShares(double amount, const std::vector<double>& percentages);
double ColumnTotal(const std::vector<double>& amounts);
// True when the columns add up to `amount`, to the cent (`MoneyEqual`): the
// allocation window's check before it corrects the columns.
bool ColumnsMatchAmount(const std::vector<double>& amounts, double amount);
// Brings the columns to `amount`; true when a column changed.
bool CorrectAllocationTotal(std::vector<double>& amounts, double amount);

}  // namespace yj::ledgers
