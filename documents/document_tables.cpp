/*
 * Defines the column layouts of the document and statement tables, the path of a year's document
 * table, and the document type list. Every type lookup scans the one static table in
 * DocumentTypes, so list positions, names, number prefixes and per-type captions all come from
 * that single table.
 */
#include "documents/document_tables.h"

#include "platform/fs/fs.h"
#include "platform/text/number_rules.h"
#include "shell/books/year_code.h"

namespace yj::documents {

using store::FieldSpec;
using store::FieldType;

std::vector<FieldSpec> FinancialDocumentFields() {
  return {{"日期", FieldType::DateTime, 0},
          {"单据号", FieldType::Text, DocumentNumberWidth},
          {"单位名称", FieldType::Text, 40},
          {"金额", FieldType::Double, 0},
          {"对账信息", FieldType::Memo, 0},
          {"单据明细", FieldType::Memo, 0}};
}

std::vector<FieldSpec> StatementLineFields() {
  return {{"日期", FieldType::DateTime, 0},     {"单据号", FieldType::Text, DocumentNumberWidth},
          {"单位名称", FieldType::Text, 40},     {"制单人", FieldType::Text, 20},
          {"金额", FieldType::Double, 0},        {"结算金额", FieldType::Double, 0},
          {"备用一", FieldType::Text, 20},       {"备用二", FieldType::Text, 20},
          {"备用三", FieldType::Text, 20},       {"备用四", FieldType::Text, 20}};
}

std::string YearDocumentTablePath(std::string_view documentsFolder, std::string_view year) {
  // The year's one form: " 2026" and "02026" name the table of 2026.
  return fs::JoinPath(documentsFolder, shell::YearToLetterCode(text::YearOrMonthNamed(year, true)) +
                                           std::string(YearDocumentTableSuffix));
}

// Built once on the first call and never changed, so the references and pointers handed out stay
// valid for the rest of the run.
const std::vector<DocumentTypeInfo>& DocumentTypes() {
  static const std::vector<DocumentTypeInfo> types = {
      {DocumentType::GoodsReceipt, "收货款", "SH", "收款收据", "付款单位", "金额", ""},
      {DocumentType::OtherIncome, "其他收入", "ST", "其他收款收据", "付款人", "金额", "610"},
      {DocumentType::Withdrawal, "存款转现金", "ZX", "银行提款单", "银行账号", "金额", "620"},
      {DocumentType::GoodsPayment, "付货款", "FH", "付款单据", "收款单位", "金额", ""},
      {DocumentType::StaffLoan, "职工借款", "FJ", "借款凭据", "借款人", "金额", ""},
      {DocumentType::Expense, "日常报销", "TX", "付款凭据", "费用科目", "金额", "640"},
      {DocumentType::Deposit, "现金转存款", "ZY", "存款凭据", "银行账号", "金额", "630"},
      {DocumentType::LoanSettlement, "借款报销", "TJ", "借款报销单", "付款人", "退回现金数", ""},
  };
  return types;
}

// Ten items because the highest type index is 9. Every slot starts as the separator and each type
// writes its name at its own index, so slots 3 and 8 stay separators.
std::vector<std::string> DocumentTypeItems() {
  std::vector<std::string> items(10, std::string(TypeSeparatorText));
  for (const auto& t : DocumentTypes()) items[static_cast<std::size_t>(t.type)] = std::string(t.name);
  return items;
}

// A separator index such as 3, -1 for no selection, or anything past 9 matches no type and gives
// None.
DocumentType TypeOfIndex(int index) {
  for (const auto& t : DocumentTypes())
    if (static_cast<int>(t.type) == index) return t.type;
  return DocumentType::None;
}

DocumentType TypeOfName(std::string_view name) {
  for (const auto& t : DocumentTypes())
    if (t.name == name) return t.type;
  return DocumentType::None;
}

// Returns a pointer into the static list, so callers must check it for null before using it.
const DocumentTypeInfo* TypeInfo(DocumentType type) {
  for (const auto& t : DocumentTypes())
    if (t.type == type) return &t;
  return nullptr;
}

std::vector<std::string> FundTypeItems() { return {"现金", "银行存款", "支票", "其他"}; }
std::vector<std::string> BalanceChoiceItems() { return {"有应退回款", "还应付给"}; }

}  // namespace yj::documents
