// Sales commission for the auto-fill window, read from the sibling sales
// programs' files (field lists in shell/books/sibling_tables.h): the kind in
// tck\tc.ini [tcfa] xzfa, the tiers of tck\zetc.edb, the reduction 降低 of
// the first record of tck\fcbl.edb and the year's sales lines in xsk.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/payroll_context.h"
#include "platform/text/result.h"
#include "platform/text/status.h"

namespace yj::payroll {

struct CommissionTier {
  double lower = 0, upper = 0, rate = 0;
};

struct CommissionSettings {
  std::string kind;  // "1" tiered rate, "2" the lines' own commission, else off
  std::vector<CommissionTier> tiers;
  double reduction = 1;  // 降低: 1 when fcbl.edb or its record is missing
  bool Enabled() const { return kind == "1" || kind == "2"; }
};

// The settings as the files hold them. A table not there gives nothing of
// its part (no tiers, the reduction 1); one that is there but does not open
// fails with the reason, and one holding a damaged record it would pass over
// fails naming it ("<table> 有 N 行已损坏，不能计算提成（请用数据修复）").
using StoredCommission = Result<CommissionSettings>;
StoredCommission ReadCommissionSettings(const PayrollContext& context);

// One employee's sales of a month: plain lines, linked lines (提成关联 not
// empty) and the lines' own commissions.
struct MonthSales {
  double plain = 0, linked = 0, ownCommission = 0;
};

// The sales month of a wage month: the month before, December of the year
// before for January.
struct SalesMonth {
  std::string yearText;
  int month = 0;
};
SalesMonth SalesMonthOf(int year, int wageMonth);

// The path of a year's sales-line table (xsk\<year code>spltw.edb).
std::string SalesLinePath(const PayrollContext& context, std::string_view yearText);

// Every seller's sales of the month, one pass over the table; `missing`
// (and ok) when the table does not exist, failed with the reason when it is
// there but does not open or read, or holds damaged lines (as above).
struct MonthSalesByPerson {
  bool missing = false;
  std::map<std::string, MonthSales> sales;
};
using MonthSalesList = Result<MonthSalesByPerson>;
MonthSalesList ReadMonthSales(const PayrollContext& context, const SalesMonth& month);

// The rate of a total: the first tier with lower <= total < upper (within
// 1e-7); 0 when none.
double TierRate(const std::vector<CommissionTier>& tiers, double total);
// The text written for an employee: kind "1" the tiered commission (empty
// when the total is 0 or less), kind "2" the sum of the own commissions.
std::string CommissionText(const CommissionSettings& settings, const MonthSales& sales);

}  // namespace yj::payroll
