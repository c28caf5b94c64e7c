// Paths of the payroll context.
#include "payroll/payroll_context.h"

#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"
#include "shell/books/book_tables.h"

namespace yj::payroll {

// Both table paths hang off payrollFolder, so the opener must fill it before any payroll routine
// asks for either table.
std::string PayrollContext::WageSetPath() const { return fs::JoinPath(payrollFolder, WageSetTableName); }
std::string PayrollContext::WageTablePath() const { return fs::JoinPath(payrollFolder, WageTableName); }
// Scratch files sit under programFolder, not payrollFolder: the program folder, then the shell's
// scratch folder, then the given name.
std::string PayrollContext::ScratchPath(std::string_view name) const {
  return fs::JoinPath(fs::JoinPath(programFolder, shell::ScratchFolderName), name);
}

}  // namespace yj::payroll
