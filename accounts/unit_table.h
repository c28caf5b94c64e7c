// What the account routines make of a table of the unit's books they open
// (shell::OpenBookTable(books, name)).
//
// Each caller decides in the open what a table that did not open means: a
// table not made yet (`missing`) holds no rows where the books allow it; a
// table that is there but does not open is an error the caller reports,
// never a table read as empty.
#pragma once

#include <cstdint>
#include <optional>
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
// anywhere") when the search passed over `damagedRecords` damaged records,
// one of which may have matched (`!found.Certain()`): the refusal, "<file>
// 有 N 行已损坏，<refused>（请用数据修复）" (refused: "不能删除").
shell::Outcome DamagedRefusal(const store::Table& table, std::int64_t damagedRecords, std::string_view refused);

// Before a delete that flags records and purges them: a damaged record may
// be one of those deleted (and would stay), and the purge, which never drops
// one, would refuse after the flags were set, leaving a deletion said to
// have failed and yet kept. So a table holding one is refused before
// anything is flagged ("不能删除"), and one that cannot be read fails
// ("删除失败：<reason>"); none when the delete may go on.
std::optional<shell::Outcome> RefusedBeforePurge(const store::Table& table);

}  // namespace yj::accounts
