// The judgement of the roster's records. See roster_judgement.h.
#include "personnel/roster_judgement.h"

#include <set>

#include "platform/text/key_text.h"
#include "shell/books/record_judgement.h"

namespace yj::personnel {

std::string JudgeRosterTable(const std::string& path, const shell::PasswordEntry& databasePassword,
                             std::string_view shown) {
  // Shared by every call of the check below, so each number is compared with all the records
  // before it: the first record holding a number passes and any later one is refused.
  std::set<std::string> numbers;
  return shell::JudgeTableRecords(path, databasePassword, {std::string(shown)},
                                  [&](const store::Table&, const store::RecordView& r) {
                                    // Numbers are compared as normalized key text, so two numbers
                                    // that normalize to the same text count as the same number.
                                    const std::string number = text::NormalizeKeyText(r.Text("档案编号"));
                                    const std::string who = "（" + r.Text("姓名") + "）";
                                    if (number.empty()) return who + "没有档案编号：花名册和登记卡都按档案编号找职工";
                                    if (!numbers.insert(number).second)
                                      return who + "的档案编号 " + number + " 重复：一个档案编号只有一名职工";
                                    // An empty reason lets the record pass.
                                    return std::string();
                                  });
}

}  // namespace yj::personnel
