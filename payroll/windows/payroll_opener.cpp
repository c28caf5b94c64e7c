// The payroll module's opener. See payroll_opener.h.
#include "payroll/windows/payroll_opener.h"

#include "payroll/windows/payroll_window.h"
#include "platform/fs/fs.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"

namespace yj::payroll {

PayrollContext MakePayrollContext(const shell::LoginContext& login) {
  PayrollContext c;
  c.programFolder = fs::ProgramFolder();
  // A login folder is used when it is set; when it is empty, the named folder under the program
  // folder is used instead, for example "gzk" for payroll.
  auto or_ = [](const std::string& v, std::string_view folder) { return v.empty() ? fs::InProgramFolder(folder) : v; };
  c.payrollFolder = or_(login.payrollFolder, "gzk");
  c.personnelFolder = or_(login.personnelFolder, shell::PersonnelFolderName);
  c.commissionFolder = or_(login.commissionFolder, shell::CommissionFolderName);
  c.books = shell::UnitBooksFromLogin(login);
  // The books folder falls back to the unit code's folder when the login's books name none.
  if (c.books.folder.empty()) c.books.folder = shell::UnitBooksFolder(login.unitCode);
  c.unitCode = login.unitCode;
  c.unitName = login.unitName;
  // Commissions are always turned on here, so the auto-fill window always offers 计算提成.
  c.commissionEnabled = true;
  c.session = shell::SessionOperatorOf(login);
  return c;
}

void OpenPayrollModule(const shell::LoginContext& login) { OpenPayrollWindow(MakePayrollContext(login)); }

}  // namespace yj::payroll
