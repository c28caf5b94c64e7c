// The judgement of clbx.edb's records. See claim_judgement.h.
#include "travel/claim_judgement.h"

#include <cstdint>
#include <set>

#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/record_judgement.h"
#include "travel/claim_grid.h"
#include "travel/claim_header.h"

namespace yj::travel {

// Reads every record of the table at `path` once and returns the first refusal, prefixed by
// JudgeTableRecords with `shown` and the record's place, or "" when the lambda never refuses.
std::string JudgeClaimTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                            std::string_view shown) {
  // The numbers already seen are kept outside the lambda so every record it judges is checked
  // against the earlier ones.
  std::set<std::int64_t> numbers;
  return shell::JudgeTableRecords(
      path, databasePassword, {std::string(shown)}, [&](const store::Table&, const store::RecordView& r) {
        const std::int64_t number = r.Int("编号");
        const std::string claim = "（编号 " + text::IntToText(number) + "）";
        // This catches 0 and any negative 编号.
        if (number < 1) return claim + "的编号不是大于 0 的整数，差旅费窗口不能调出它";
        if (!numbers.insert(number).second) return claim + "的编号已有一张报销单：一个编号只有一张";
        // The three dates are checked in header order, and only the first one that fails to read
        // is named.
        const StoredHeader header = HeaderFromText(r.Text("表头"));
        if (!header.prepared) return claim + "的填制日期不是日历上的日子，差旅费窗口不能显示它";
        if (!header.departure) return claim + "的出差日期不是日历上的日子，差旅费窗口不能显示它";
        if (!header.returned) return claim + "的回来日期不是日历上的日子，差旅费窗口不能显示它";
        // For example, a prepared date of 2026-3-9 stored with an April 日期 would be listed under
        // April, not March.
        if (!text::SameNumber(r.Date("日期"), DateSerialOf(*header.prepared)))
          return claim + "的日期与表头的填制日期不同，历史查询会把它列在别的月份";
        if (std::string beyond = ClaimAmountsRefusal(r.Text("内容"), header.advance); !beyond.empty())
          return claim + "的" + beyond;
        // An empty text lets the record pass.
        return std::string();
      });
}

}  // namespace yj::travel
