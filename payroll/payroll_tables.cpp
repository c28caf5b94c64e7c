// Field lists of the payroll tables.
#include "payroll/payroll_tables.h"

namespace yj::payroll {

using store::FieldSpec;
using store::FieldType;

std::vector<FieldSpec> WageSetFields() {
  return {{"帐套", FieldType::Text, WageSetNameWidth}, {"姓名", FieldType::Memo, 0},
          {"加方", FieldType::Memo, 0},                  {"减方", FieldType::Memo, 0},
          {"编号", FieldType::Memo, 0},                  {"总账科目", FieldType::Text, WageAccountWidth},
          {"明细科目", FieldType::Text, WageDetailWidth}};
}

std::vector<FieldSpec> WageTableFields() {
  return {{"帐套", FieldType::Text, WageSetNameWidth}, {"年", FieldType::Text, 10},  {"月", FieldType::Text, 4},
          {"数据", FieldType::Memo, 0},  {"表头", FieldType::Memo, 0}, {"分割号", FieldType::Text, 10},
          {"应发", FieldType::Text, 20}, {"应扣", FieldType::Text, 20}};
}

}  // namespace yj::payroll
