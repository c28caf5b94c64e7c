// Voucher lines shaped like the records of pz.edb, made up deterministically
// for the benchmarks: the same seed gives the same rows, so the store tables
// and the SQLite database of one run hold exactly the same data.
//
// The rows follow the shape of a year's books: months in order, vouchers
// numbered from 1 in each month, two to five lines per voucher ordered by
// 行次, debit lines first and one credit line that balances them, GBK texts
// of realistic lengths (summaries of 20 to 30 bytes, account codes, operator
// names). Every (月, 号, 行次) is unique.
#pragma once

#include <cstdint>
#include <string>

namespace yj::bench {

// One line, its fields in the order of vouchers::VoucherLineFields().
struct VoucherRow {
  double year = 0, month = 0, day = 0;
  int number = 0, line = 0;
  std::string color, summary, account, subAccount, detailAccount;
  double debit = 0, credit = 0;
  std::string direction;
  double spareOne = 0, spareTwo = 0;
  int attachments = 0;
  std::string supervisor, cashier, reviewer, maker;
  double balance = 0;
  std::string reconciliation, sourceNumber, payrollAccount;
  bool autoMade = false;
};

inline constexpr int VoucherFieldCount = 25;

// Makes `total` rows, one per Next() call; Next() past the last row starts
// over. Amounts are whole cents.
class VoucherRowMaker {
 public:
  explicit VoucherRowMaker(std::int64_t total, std::uint64_t seed = 20240101);
  const VoucherRow& Next();

 private:
  std::uint64_t Random();
  void StartVoucher(int month);

  std::int64_t m_total;
  std::uint64_t m_seed;
  std::uint64_t m_state;
  std::int64_t m_index = 0;
  int m_month = 0;
  int m_number = 0;
  int m_lines = 0;
  std::int64_t m_debitCents = 0;
  std::string m_summary;
  VoucherRow m_row;
};

// Spreads a row over more accounts than the sixteen of the maker, for works
// that group by account: the general account becomes one of
// 16 x `variantsPerAccount` names and the detail account one of
// `detailsPerAccount` per general account, both picked from `pick`.
void SpreadAccounts(VoucherRow& row, int variantsPerAccount, int detailsPerAccount, std::uint64_t pick);

// The general account every benchmark condition picks (银行存款): the copy
// with a test and the conditional total keep the lines on this account.
inline constexpr const char* PickedAccount = "1002";
// The general account whose lines the deletion and the purge remove (营业外
// 支出): about one line in sixteen, spread over the whole table, as deleted
// vouchers are.
inline constexpr const char* PurgedAccount = "6711";

}  // namespace yj::bench
