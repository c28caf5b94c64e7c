// Field lists of the chart-of-accounts and balance tables.
#include "accounts/account_tables.h"

#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::accounts {

using store::FieldSpec;
using store::FieldType;

// The field order here is the order writers fill values in. 方向 is 2 bytes wide in this table and 4
// in the others.
std::vector<FieldSpec> GeneralAccountFields() {
  return {{"总账科目", FieldType::Text, AccountNameWidth},
          {"方向", FieldType::Text, 2},
          {"快捷方式", FieldType::Text, 20},
          {"备用", FieldType::ByteSet, 0},
          {"编号", FieldType::Text, 20},
          {"属性", FieldType::Int, 0}};
}

std::vector<FieldSpec> DetailAccountFields() {
  return {{"科目编码", FieldType::Text, 20},
          {"快捷方式", FieldType::Text, 20},
          {"总账科目", FieldType::Text, AccountNameWidth},
          {"明细科目", FieldType::Text, DetailNameWidth},
          {"期初金额", FieldType::Double, 0},
          {"方向", FieldType::Text, 4}};
}

std::vector<FieldSpec> ColumnAccountFields() {
  return {{"科目编码", FieldType::Text, 20},
          {"快捷方式", FieldType::Text, 20},
          {"总账科目", FieldType::Text, AccountNameWidth},
          {"明细科目", FieldType::Text, DetailNameWidth},
          {"方向", FieldType::Text, 4}};
}

std::vector<FieldSpec> GeneralBalanceFields() {
  return {{"年", FieldType::Double, 0},
          {"月", FieldType::Double, 0},
          {"总账科目", FieldType::Text, AccountNameWidth},
          {"借方金额", FieldType::Double, 0},
          {"贷方金额", FieldType::Double, 0},
          {"余额", FieldType::Double, 0},
          {"方向", FieldType::Text, 4},
          {"日", FieldType::Double, 0}};
}

std::vector<FieldSpec> DetailBalanceFields() {
  return {{"年", FieldType::Double, 0},
          {"月", FieldType::Double, 0},
          {"总账科目", FieldType::Text, AccountNameWidth},
          {"明细科目", FieldType::Text, DetailNameWidth},
          {"借方金额", FieldType::Double, 0},
          {"贷方金额", FieldType::Double, 0},
          {"余额", FieldType::Double, 0},
          {"方向", FieldType::Text, 4},
          {"日", FieldType::Double, 0}};
}

std::vector<FieldSpec> PartnerFields() {
  return {{"总账科目", FieldType::Text, AccountNameWidth},
          {"单位编码", FieldType::Text, 20},
          {"单位名称", FieldType::Text, DetailNameWidth},
          {"单位地址", FieldType::Text, 60},
          {"单位电话", FieldType::Text, 20},
          {"联系人", FieldType::Text, 20},
          {"联系人电话", FieldType::Text, 20},
          {"联系人手机号码", FieldType::Text, 20},
          {"开户银行1", FieldType::Text, 40},
          {"开户账号1", FieldType::Text, 30},
          {"开户银行2", FieldType::Text, 40},
          {"开户账号2", FieldType::Text, 30}};
}

// The ten fixed fields come first, matching ApportionedFixedFieldCount. Each column then adds a
// Double field named by it, in the given order. CheckColumnName passes an empty list to get only
// the fixed names.
std::vector<FieldSpec> ApportionedLineFields(const std::vector<std::string>& columns) {
  std::vector<FieldSpec> fields = {{"年", FieldType::Int, 0},          {"月", FieldType::Int, 0},
                                   {"日", FieldType::Int, 0},          {"号", FieldType::Int, 0},
                                   {"摘要", FieldType::Text, 20},      {"借方金额", FieldType::Double, 0},
                                   {"贷方金额", FieldType::Double, 0}, {"余额", FieldType::Double, 0},
                                   {"行次", FieldType::Int, 0},        {"方向", FieldType::Text, 4}};
  for (const auto& column : columns) fields.push_back({column, FieldType::Double, 0});
  return fields;
}

// The side is trimmed before comparing, so " 真" is debit. Every other text, blank or unknown,
// counts as credit.
bool IsDebitSide(std::string_view side) { return text::Trim(side) == DebitSide; }

// For example, side "真" with debit 100 and credit 30 gives 70; side "假" or "" gives -70.
double BalanceOnSide(std::string_view side, double debit, double credit) {
  return IsDebitSide(side) ? debit - credit : credit - debit;
}

// This is the cents form, used by AccountBalanceReducer::Finish on summed postings.
std::int64_t BalanceOnSide(std::string_view side, std::int64_t debitCents, std::int64_t creditCents) {
  return IsDebitSide(side) ? debitCents - creditCents : creditCents - debitCents;
}

// The debit test comes first, so when both amounts are zero the credit's value, signed, is
// returned. For example, side "真" with debit 0 and credit 50 gives -50; side "假" with debit 80 and
// credit 0 gives -80; two nonzero amounts give nullopt.
std::optional<double> SignedColumnAmount(std::string_view side, double debit, double credit) {
  const bool debitSide = IsDebitSide(side);
  if (text::IsZeroAmount(debit)) return debitSide ? -credit : credit;
  if (text::IsZeroAmount(credit)) return debitSide ? debit : -debit;
  return std::nullopt;
}

// Here zero is tested exactly, since cents carry no rounding tolerance.
std::optional<std::int64_t> SignedColumnCents(std::string_view side, std::int64_t debitCents,
                                              std::int64_t creditCents) {
  const bool debitSide = IsDebitSide(side);
  if (debitCents == 0) return debitSide ? -creditCents : creditCents;
  if (creditCents == 0) return debitSide ? debitCents : -debitCents;
  return std::nullopt;
}

}  // namespace yj::accounts
