// The per-account tables of a unit: <总账科目>fzpz.edb (the apportioned lines
// of a multi-column account), <总账科目>fzpzmb.edb (their template) and the
// apportionment scratch table <总账科目>lspz.edb in ftk. Their file names
// are made from the account name, so an account name is checked before it
// becomes a path: one that is no plain file name (empty, a separator, ":",
// "*", "?", quotes, "<", ">", "|", a control byte or "..") is refused, and no
// table is read or written outside its folder under such a name. A GBK name
// whose trail byte is 0x5C is a plain name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yj::accounts {

inline constexpr std::string_view ApportionedTableSuffix = "fzpz.edb";
inline constexpr std::string_view ApportionedTemplateSuffix = "fzpzmb.edb";
inline constexpr std::string_view ApportionmentScratchSuffix = "lspz.edb";

// account + suffix, the file name of a per-account table; nullopt when the
// account name is no plain file name.
std::optional<std::string> AccountTableName(std::string_view account, std::string_view suffix);
// folder + "\" + AccountTableName; nullopt when the name is refused.
std::optional<std::string> AccountTablePath(std::string_view folder, std::string_view account,
                                            std::string_view suffix);

// The message shown when an account name cannot name its tables.
std::string UnsafeAccountTableMessage(std::string_view account);

}  // namespace yj::accounts
