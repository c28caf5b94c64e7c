// What the account routines make of a table of the unit's books they open
// (shell::OpenBookTable(books, name)).
//
// Each caller decides in the open what a table that did not open means: a
// table not made yet (`missing`) holds no rows where the books allow it; a
// table that is there but does not open is an error the caller reports,
// never a table read as empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/table_access.h"
#include "shell/books/unit_books.h"
#include "shell/session/outcome.h"

namespace yj::accounts {

// Names read from a unit table (accounts, details, columns), or why they
// could not be read.
using AccountNames = Result<std::vector<std::string>>;

// A check that needs the table's rows could not read them: what the
// operator is told, "<why the table did not open>，不能<action>".
std::string UnreadTableRefusal(const shell::BookTable& opened, std::string_view action);
// The same when the table opened but a search of its rows failed (`reason`,
// the store's text): "无法打开<path>：<reason>，不能<action>".
std::string UnreadTableRefusal(const store::Table& table, std::string_view reason, std::string_view action);

// A write that stands on a search's "none" (a duplicate check, "is it used
// anywhere") when the search passed over damaged records, one of which may
// have matched (`!found.Certain()`): the refusal, "<file> 有 N 行已损坏，
// <refused>（请用数据修复）" (refused: "不能删除").
shell::Outcome DamagedRefusal(const store::Table& table, const store::Found& found, std::string_view refused);

}  // namespace yj::accounts
