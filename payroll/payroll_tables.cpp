// Field lists of the payroll tables.
#include "payroll/payroll_tables.h"

namespace yj::payroll {

using store::FieldSpec;
using store::FieldType;

// The order of the specs is the stored field order: records added by position, as the tests do,
// list name, employees, earnings, deductions, numbers, account, detail in this order.
std::vector<FieldSpec> WageSetFields() {
  using namespace set_field;
  return {{Name, FieldType::Text, WageSetNameWidth},    {Employees, FieldType::Memo, 0},
          {Earnings, FieldType::Memo, 0},               {Deductions, FieldType::Memo, 0},
          {Numbers, FieldType::Memo, 0},                {Account, FieldType::Text, WageAccountWidth},
          {Detail, FieldType::Text, WageDetailWidth}};
}

// Year, month, 分割号 and the 应发/应扣 totals are text fields, not numbers; the fixture's AddWageTable
// values follow this order exactly.
std::vector<FieldSpec> WageTableFields() {
  using namespace wage_field;
  return {{Set, FieldType::Text, WageSetNameWidth}, {Year, FieldType::Text, 10},   {Month, FieldType::Text, 4},
          {Data, FieldType::Memo, 0},               {Header, FieldType::Memo, 0},  {Split, FieldType::Text, 10},
          {Earned, FieldType::Text, 20},            {Deducted, FieldType::Text, 20}};
}

}  // namespace yj::payroll
