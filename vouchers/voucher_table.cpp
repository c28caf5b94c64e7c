// Field list of pz.edb.
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

using store::FieldSpec;
using store::FieldType;

// Builds a fresh list on each call. Its order is the column order the table is created with (the
// sequence test passes it straight to store::CreateTable). Width 0 marks the double, int and bool
// fields, which carry no byte width.
std::vector<FieldSpec> VoucherLineFields() {
  // 对账信息 takes ReconciliationWidth so that the field and the posting service's cut share one
  // number.
  return {{"年", FieldType::Double, 0},         {"月", FieldType::Double, 0},
          {"日", FieldType::Double, 0},         {"号", FieldType::Int, 0},
          {"行次", FieldType::Int, 0},          {"颜色", FieldType::Text, 4},
          {"摘要", FieldType::Text, 60},        {"总账科目", FieldType::Text, 18},
          {"核算科目", FieldType::Text, 18},    {"明细科目", FieldType::Text, 40},
          {"借方金额", FieldType::Double, 0},   {"贷方金额", FieldType::Double, 0},
          {"方向", FieldType::Text, 4},         {"备用金额一", FieldType::Double, 0},
          {"备用金额二", FieldType::Double, 0}, {"附件", FieldType::Int, 0},
          {"会计主管", FieldType::Text, 20},    {"出纳", FieldType::Text, 20},
          {"审核", FieldType::Text, 20},        {"制单", FieldType::Text, 20},
          {"余额", FieldType::Double, 0},       {"对账信息", FieldType::Text, ReconciliationWidth},
          {"来源单据号", FieldType::Text, 20},  {"工资结构", FieldType::Text, 30},
          {"自动生成", FieldType::Bool, 0}};
}

}  // namespace yj::vouchers
