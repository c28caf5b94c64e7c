// The roster's column list and print settings in the personnel folder's
// vedi.ini (PersonnelIniPath): 创建字段表/字段名, one "name!width!shown" entry
// per field of hmc.edb in field order, entries joined by "&"; and
// 花名册/边距文本, the ten print-setting items.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/session/password_material.h"

namespace yj::personnel {

inline constexpr std::string_view ColumnListKey = "字段名";
inline constexpr std::string_view RosterPrintSection = "花名册";
// The print settings when none are stored: at the window's creation, and
// (with 页眉 0.8 and 页脚 0.5) when they are read again later.
inline constexpr std::string_view RosterMarginCreationDefault = "20,20,15,15,8,5,0,A4,21.0,29.7";
inline constexpr std::string_view RosterMarginRereadDefault = "20,20,15,15,0.8,0.5,0,A4,21.0,29.7";

struct RosterColumnRow {
  std::string name;
  std::string width;  // display width in bytes, as text
  std::string shown;  // "0" hidden, anything else shown
  bool IsShown() const { return shown != "0"; }
  bool operator==(const RosterColumnRow&) const = default;
};
using RosterColumnTable = std::vector<RosterColumnRow>;

// PersonnelFolder\vedi.ini.
std::string PersonnelIniPath(std::string_view personnelFolder);

// The default column list built from the fields of hmc.edb: the first 14
// fields shown (text at its declared width, memo width 18 hidden, others
// width 18), later ones hidden (text at its width, others 18). Empty when
// the table does not open.
std::string DefaultColumnListText(std::string_view rosterPath, const shell::PasswordEntry& databasePassword);

// Rows of exactly three texts from a column list text.
RosterColumnTable SplitColumnList(std::string_view text);
// The rows joined back: texts by "!", rows by "&"; a row (or the whole text)
// that would end with its separator gets one blank, and no rows give " ".
std::string JoinColumnList(const RosterColumnTable& rows);

// The column list of the roster: 字段名 of the INI, built from hmc.edb and
// written back when empty.
RosterColumnTable LoadRosterColumnTable(std::string_view personnelFolder,
                                        const shell::PasswordEntry& databasePassword);
bool SaveRosterColumnTable(std::string_view personnelFolder, const RosterColumnTable& rows);

// 花名册/边距文本 at the window's creation: the stored list (or the creation
// default) made exactly ten items long.
std::vector<std::string> RosterPrintSettingsAtCreation(std::string_view personnelFolder);
// The same read later (after the print-settings window, before the sorted
// view): the stored list as it stands, or the reread default.
std::vector<std::string> RereadRosterPrintSettings(std::string_view personnelFolder);

}  // namespace yj::personnel
