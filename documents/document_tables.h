// The tables of the financial documents module and the document types.
//
// cwk\<年代码>cwltt.edb (FinancialDocument) holds one record per saved
// document, appended in the order of saving; 单据号 is unique within a year
// table. dzk\spdzd.edb (money in) and dzk\gjdzd.edb (money out) hold one
// StatementLine per statements-mode save, written by position. The partner
// tables (khk\khsz, gyk\gysz, gyk\yssz) belong to the partner management;
// this module reads 单位名称, 快捷方式, 单位编号, 上次单据号 and 挂账金额 by
// name and writes only 上次单据号 and 挂账金额.
//
// Field order is binding: records are added with values in field order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"

namespace yj::documents {

// Width in bytes of 单据号: the number box takes at most this many bytes, so
// a stored number is never cut.
inline constexpr std::uint32_t DocumentNumberWidth = 20;

// FinancialDocument: 日期 date-time, 单据号 text(20), 单位名称 text(40),
// 金额 double, 对账信息 memo, 单据明细 memo.
std::vector<store::FieldSpec> FinancialDocumentFields();
// StatementLine: 日期 date-time, 单据号 text(20), 单位名称 text(40), 制单人
// text(20), 金额 double, 结算金额 double, then 备用一..备用四 (text(20)),
// left empty.
std::vector<store::FieldSpec> StatementLineFields();

inline constexpr std::string_view DocumentsFolderName = "cwk";
// The statement tables, in the statement folder dzk of the program folder.
inline constexpr std::string_view StatementFolderName = "dzk";
inline constexpr std::string_view MoneyInStatementName = "spdzd.edb";
inline constexpr std::string_view MoneyOutStatementName = "gjdzd.edb";

// The file name of a year's document table after its year letter code.
inline constexpr std::string_view YearDocumentTableSuffix = "cwltt.edb";
// <documentsFolder>\<年代码>cwltt.edb of the year text ("2024" -> bjbdcwltt.edb),
// read as the year box's rule reads it (" 2024" and "02024" name 2024's table).
std::string YearDocumentTablePath(std::string_view documentsFolder, std::string_view year);

// The eight document types, by their item index in the type list (3 and 8
// are the separator items).
enum class DocumentType {
  None = -1,
  GoodsReceipt = 0,    // 收货款
  OtherIncome = 1,     // 其他收入
  Withdrawal = 2,      // 存款转现金
  GoodsPayment = 4,    // 付货款
  StaffLoan = 5,       // 职工借款
  Expense = 6,         // 日常报销
  Deposit = 7,         // 现金转存款
  LoanSettlement = 9,  // 借款报销
};

inline constexpr std::string_view TypeSeparatorText = "————";

struct DocumentTypeInfo {
  DocumentType type;
  std::string_view name;          // 收货款 ...
  std::string_view prefix;        // number prefix SH ...
  std::string_view title;         // receipt title 收款收据 ...
  std::string_view partnerLabel;  // 付款单位 ...
  std::string_view amountLabel;   // 金额 / 退回现金数
  std::string_view fixedCode;     // 单位编号 set by 开单 ("" = the partner's own)
};

// The eight types in item order.
const std::vector<DocumentTypeInfo>& DocumentTypes();
// The items of the type list: the eight names with the separators at 3 and 8.
std::vector<std::string> DocumentTypeItems();
// The type of a list index or of a type text; None for anything else.
DocumentType TypeOfIndex(int index);
DocumentType TypeOfName(std::string_view name);
// The info of a type; nullptr for None.
const DocumentTypeInfo* TypeInfo(DocumentType type);

// Fund types of 组合框6 and balance choices of 资金平衡框 (-1: none chosen).
inline constexpr int CashFund = 0;
inline constexpr int ReturnsCash = 0;  // 有应退回款
inline constexpr int PaysOut = 1;      // 还应付给
std::vector<std::string> FundTypeItems();       // 现金, 银行存款, 支票, 其他
std::vector<std::string> BalanceChoiceItems();  // 有应退回款, 还应付给

}  // namespace yj::documents
