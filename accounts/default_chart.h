// The default chart of accounts: the settings file cspz.ini that ships in the
// program folder, and CreateDefaultAccountTables, which builds the default
// chart hsk\zzkm.edb (with zzkm.edt) and hsk\slkm.edb from it.
//
// cspz.ini, section [配置]:
//   一级 = entries joined by "/", each six items joined by ",": 总账科目,
//          方向, 快捷方式, (not read), 编号, 属性;
//   明细 = entries joined by "/", each three items joined by ",": 总账科目,
//          明细科目, 方向.
// Entries are taken in the order they stand. An entry with fewer items than
// its format asks for, or with an empty 总账科目 (a trailing "/"), is passed
// over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_tables.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::accounts {

inline constexpr std::string_view DefaultChartFileName = "cspz.ini";
inline constexpr std::string_view DefaultChartSection = "配置";

struct GeneralAccountEntry {
  std::string name;       // 总账科目
  std::string direction;  // 方向
  std::string shortcut;   // 快捷方式
  std::string number;     // 编号
  AccountKind kind = AccountKind::Plain;  // 属性
};

struct DetailAccountEntry {
  std::string account;    // 总账科目
  std::string detail;     // 明细科目
  std::string direction;  // 方向
};

std::vector<GeneralAccountEntry> ParseGeneralAccountEntries(std::string_view text);
std::vector<DetailAccountEntry> ParseDetailAccountEntries(std::string_view text);

// The default chart that ships with the program: its 一级 and 明细 texts,
// and the whole cspz.ini (GBK, CR LF lines).
std::string_view DefaultGeneralAccountsText();
std::string_view DefaultDetailAccountsText();
std::string DefaultChartIniText();

// Rebuilds the default chart from the program folder's cspz.ini: hsk\zzkm.edb
// is emptied and filled from 一级, hsk\slkm.edb from 明细, each made from its
// field list under the database password when missing. A missing file,
// section or key gives empty tables. Both change as one change set of hsk:
// a failure (the store's error text, or a table there with other fields)
// leaves both as they were.
shell::Outcome CreateDefaultAccountTables(const shell::PasswordEntry& databasePassword);

}  // namespace yj::accounts
