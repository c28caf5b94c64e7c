// The judgement of bbzt.edb's records. See report_judgement.h.
#include "reports/report_judgement.h"

#include <optional>
#include <set>

#include "reports/report_tables.h"
#include "shell/books/record_judgement.h"

namespace yj::reports {

// Runs shell::JudgeTableRecords over the table shown as `shown`. The lambda returns a refusal text
// that begins with 的 and names the record's name, or the empty text when the record passes.
std::string JudgeReportTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                             std::string_view shown) {
  // Lives outside the lambda so the duplicate check spans all records in scan order. With two
  // records named "利润表", the first inserts and the second is refused.
  std::set<std::string> names;
  return shell::JudgeTableRecords(path, databasePassword, {std::string(shown)},
                                  [&](const store::Table&, const store::RecordView& r) {
                                    const std::string name = r.Text("名称");
                                    // A name CheckReportName refuses returns here before it is
                                    // inserted into `names`.
                                    if (const std::optional<std::string> refused = CheckReportName(name))
                                      return "的报表名称“" + name + "”不能使用（" + *refused + "）";
                                    if (!names.insert(name).second)
                                      return "的报表名称“" + name + "”重复：报表管理只能列出其中一张";
                                    return std::string();
                                  });
}

}  // namespace yj::reports
