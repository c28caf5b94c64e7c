// The ledger windows' shared values.
#include "ledgers/ledger_context.h"

#include "platform/text/date_time.h"
#include "platform/text/number_text.h"
#include "shell/book_tables.h"

namespace yj::ledgers {

LedgerContext LedgerContextFromLogin(const shell::LoginContext& login) {
  LedgerContext context;
  context.unitFolder = login.unitFolder;
  context.voucherPath = shell::VoucherTablePath(login.unitFolder);
  context.organizationName = login.organizationName;
  context.operatorName = login.operatorName;
  context.databasePassword = login.passwords.DatabasePassword();
  context.accountTable = login.accountTable;
  return context;
}

LedgerContext LedgerContextFromAccounting(const shell::AccountingContext& accounting) {
  LedgerContext context;
  context.unitFolder = accounting.currentUnitFolder;
  context.voucherPath = accounting.voucherDbPath;
  context.organizationName = accounting.organizationName;
  context.operatorName = accounting.currentOperatorName;
  context.databasePassword = accounting.DatabasePassword();
  context.accountTable = accounting.accountTable;
  return context;
}

std::string TodayYearText() { return text::IntToText(text::DateFromSerial(text::Today()).year); }
std::string TodayMonthText() { return text::IntToText(text::DateFromSerial(text::Today()).month); }
int TodayDay() { return text::DateFromSerial(text::Today()).day; }

}  // namespace yj::ledgers
