// Paths of the payroll context.
#include "payroll/payroll_context.h"

#include "payroll/payroll_tables.h"
#include "platform/fs/fs.h"

namespace yj::payroll {

std::string PayrollContext::WageSetPath() const { return fs::JoinPath(payrollFolder, WageSetTableName); }
std::string PayrollContext::WageTablePath() const { return fs::JoinPath(payrollFolder, WageTableName); }
std::string PayrollContext::ScratchPath(std::string_view name) const {
  return fs::JoinPath(fs::JoinPath(programFolder, "lsk"), name);
}

}  // namespace yj::payroll
