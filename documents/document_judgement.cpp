// The judgement of a year's document table. See document_judgement.h.
#include "documents/document_judgement.h"

#include <algorithm>
#include <set>

#include "documents/document_tables.h"
#include "platform/fs/fs.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/record_judgement.h"
#include "shell/books/year_code.h"

namespace yj::documents {

// The year code is the file name without YearDocumentTableSuffix; a name shorter than the suffix
// gives an empty code. Each record is checked in order: blank number, repeated number, date that
// is no date (year 0), date of another year, and amount out of range. The first refusal stops the
// judgement.
std::string JudgeDocumentTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                               std::string_view shown) {
  const std::string name = fs::FileName(path);
  const std::string yearCode = name.substr(0, name.size() - std::min(name.size(), YearDocumentTableSuffix.size()));
  std::set<std::string> numbers;
  return shell::JudgeTableRecords(
      path, databasePassword, {std::string(shown)}, [&](const store::Table&, const store::RecordView& r) {
        const std::string number = r.Text("单据号");
        if (text::Trim(number).empty()) return std::string("的单据号是空的，财务单据窗口不能调出它");
        const std::string document = "（单据号 " + number + "）";
        // The set grows over the whole scan, so of two records with one number, the later one is
        // named.
        if (!numbers.insert(number).second) return document + "的单据号重复：一个年度中一个单据号只有一张单据";
        const text::DateParts date = text::DateFromSerial(r.Date("日期"));
        if (date.year == 0) return document + "的日期不是日期，财务单据窗口不能显示它";
        if (shell::YearToLetterCode(text::IntToText(date.year)) != yearCode)
          return document + "的日期在 " + text::IntToText(date.year) +
                 " 年，不是这张表的年度：按年度查找单据时找不到它";
        if (std::string beyond = text::StoredAmountRefusal("金额", {r.Number("金额")}); !beyond.empty())
          return document + "的" + beyond;
        return std::string();
      });
}

}  // namespace yj::documents
