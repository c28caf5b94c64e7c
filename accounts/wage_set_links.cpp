// The wage sets' hold on accounts. See wage_set_links.h.
#include "accounts/wage_set_links.h"

#include <string>

#include "accounts/wage_set_accounts.h"

namespace yj::accounts {

shell::Outcome CheckNoWageSetPostsTo(const shell::AccountingContext& context, std::string_view account,
                                     std::string_view detail, std::string_view what, std::string_view verb) {
  // Reads the program-wide wage-set table with the books' database password. An empty `detail`
  // checks the general account alone.
  const auto sets = WageSetsPostingTo(ProgramWageSetPath(), context.books.databasePassword, account, detail);
  if (!sets)
    return shell::Outcome::Failure("不能读取工资套表gzzt.edb（" + sets.error() + "），不能" + std::string(verb),
                                   shell::ErrorIcon);
  if (sets->empty()) return shell::Outcome::Success();
  std::string names;
  // Joins the names with 、, so sets A and B give "A、B".
  for (const std::string& name : *sets) names += (names.empty() ? "" : "、") + name;
  return shell::Outcome::Failure("工资套“" + names + "”的工资凭证记入该" + std::string(what) + "，不能" +
                                 std::string(verb));
}

}  // namespace yj::accounts
