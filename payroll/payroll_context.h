// The payroll module's shared values: one instance, filled by the module's
// opener from the login context and read by every payroll window.
#pragma once

#include <string>

#include "shell/books/unit_books.h"
#include "shell/session/session_rights.h"

namespace yj::payroll {

struct PayrollContext {
  std::string programFolder;
  std::string payrollFolder;     // gzk: gzzt.edb, gzjl.edb
  std::string personnelFolder;   // rsk: hmc.edb, rsbm.edb
  std::string commissionFolder;  // tck: tc.ini, fcbl.edb, zetc.edb
  // The logged-in unit's books (pz.edb, zzkm.edb); the database password
  // entry opens the payroll tables too; the organisation is shown on the
  // banner and printed titles; the operator is 制单 of the wage voucher.
  shell::UnitBooks books;
  std::string unitCode;           // the logged-in unit, named where the wage
  std::string unitName;           //   voucher goes (the save's question)
  bool commissionEnabled = true;  // offers 计算提成 in the auto-fill window
  // The operator logged in: every command of the window asks whether the
  // operator table still grants him 工资管理 in the unit (shell::MayRunNow).
  shell::LoggedInOperator session;

  std::string WageSetPath() const;    // gzzt.edb
  std::string WageTablePath() const;  // gzjl.edb
  std::string ScratchPath(std::string_view name) const;  // lsk\<name>
};

}  // namespace yj::payroll
