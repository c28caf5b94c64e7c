// Field lists of the ledger tables of a unit.
#include "ledgers/ledger_tables.h"

#include "vouchers/voucher_table.h"

namespace yj::ledgers {

using store::FieldSpec;
using store::FieldType;

std::vector<FieldSpec> SummaryEntryFields() {
  // The summary table is the voucher table restricted to nine fields.
  const std::vector<FieldSpec> voucher = vouchers::VoucherLineFields();
  std::vector<FieldSpec> fields;
  for (std::string_view name : {"年", "月", "日", "号", "摘要", "总账科目", "借方金额", "贷方金额", "方向"}) {
    for (const auto& field : voucher) {
      if (field.name == name) fields.push_back(field);
    }
  }
  return fields;
}

std::vector<FieldSpec> AllocationSchemeFields() {
  return {{"总账科目", FieldType::Text, 18},
          {"方案名称", FieldType::Text, 30},
          {"明细科目", FieldType::Text, 40},
          {"分配比例", FieldType::Double, 0}};
}

std::vector<FieldSpec> BalanceWorkFields() {
  return {{"年", FieldType::Double, 0},      {"月", FieldType::Double, 0},       {"总账科目", FieldType::Text, 18},
          {"明细科目", FieldType::Text, 40}, {"借方金额", FieldType::Double, 0}, {"贷方金额", FieldType::Double, 0},
          {"余额", FieldType::Double, 0},    {"方向", FieldType::Text, 4}};
}

}  // namespace yj::ledgers
