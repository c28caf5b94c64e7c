// What the documents window hands to its routines: the document on the
// screen, as the boxes hold it, and the module's launch values.
#pragma once

#include <string>

#include "shell/session/outcome.h"
#include "shell/session/password_material.h"
#include "shell/books/unit_books.h"

namespace yj::documents {

using shell::QuestionIcon;

// The launch values of the documents module, filled by its opener.
struct DocumentsContext {
  std::string documentsFolder;  // cwk of the program folder
  std::string customerFolder;   // khk
  std::string supplierFolder;   // gyk
  std::string statementFolder;  // dzk
  // The unit's books (pz.edb, zzkm.edb, slkm.edb, dlkm.edb), whose database
  // password entry opens every table of the module, and the operator.
  shell::UnitBooks books;
  shell::PasswordEntry settingsPassword;
  int makeVouchers = 1;  // 1: vouchers mode; anything else: statements mode
};

// The document's boxes. Amount texts are turned into numbers by the
// routines (an empty text is 0).
struct DocumentEntry {
  std::string typeText;  // 单据类型选择框
  int typeIndex = -1;
  std::string number;                // 单据编号框
  std::string year, month, day;      // 年编辑框, 月编辑框, 日编辑框
  double date = 0;                   // 日期框 (date serial)
  std::string amount;                // 实际发生金额 (A)
  std::string expenseAmount;         // 费用金额框 (E)
  std::string lastAmount;            // 上次金额框 (L)
  std::string lastNumber;            // 上次单据框
  std::string partner;               // 单位名称框
  std::string partnerCode;           // 单位编号框
  bool partnerPicked = false;        // the partner was picked from the list
  std::string bank;                  // 银行账号框
  std::string expenseDetail;         // 费用明细科目框
  int fundType = -1;                 // 组合框6: 现金 0, 银行存款 1, 支票 2, 其他 3
  std::string fundText;              // 资金科目框 (the fund type's text)
  int balanceChoice = -1;            // 资金平衡框: 有应退回款 0, 还应付给 1
  std::string reconciliation;        // 对账信息框
  std::string runningBalance;        // 累计对账框
  // Signatures and notes, in the order of the detail text.
  std::string accountant, cashier, auditor, handler, preparer, purpose, remark, department, attachments;
};

}  // namespace yj::documents
