// The ledger windows' shared values.
#include "ledgers/ledger_context.h"

#include "platform/text/date_time.h"
#include "platform/text/number_text.h"

namespace yj::ledgers {

// Fills LedgerContext by aggregate initialisation in its declared field order: books come from
// UnitBooksFromLogin and the operator from SessionOperatorOf, while the account table and
// permissions are copied from the login.
LedgerContext LedgerContextFromLogin(const shell::LoginContext& login) {
  return {shell::UnitBooksFromLogin(login), login.accountTable, login.permissions, shell::SessionOperatorOf(login)};
}

LedgerContext LedgerContextFromAccounting(const shell::AccountingContext& accounting) {
  return {accounting.books, accounting.accountTable, accounting.permissions, accounting.session};
}

// Each of these calls reads today's serial date on its own. The year and month come back as text
// and the day as an int.
std::string TodayYearText() { return text::IntToText(text::DateFromSerial(text::Today()).year); }
std::string TodayMonthText() { return text::IntToText(text::DateFromSerial(text::Today()).month); }
int TodayDay() { return text::DateFromSerial(text::Today()).day; }

}  // namespace yj::ledgers
