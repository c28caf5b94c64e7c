// The roster's column list and print settings.
#include "personnel/roster_columns.h"

#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"
#include "shell/printing/print_settings.h"
#include "shell/books/table_access.h"

namespace yj::personnel {

std::string PersonnelIniPath(std::string_view personnelFolder) {
  return fs::JoinPath(personnelFolder, PersonnelSettingsName);
}

// Each field of the table, counted from 1, gives one "name!width!shown" entry. Only a text field
// uses its declared width; every other type gets "18". A field is shown only when it is among the
// first 14 and is not a memo. For example, a text field of width 20 at position 3 gives
// "name!20!1", and a date field at position 15 gives "name!18!0".
std::string DefaultColumnListText(std::string_view rosterPath, const shell::PasswordEntry& databasePassword) {
  shell::BookTable tableOpened = shell::OpenBookTable(rosterPath, databasePassword);
  // An empty text here tells LoadRosterColumnTable that nothing was built, so it writes nothing to
  // the INI.
  if (!tableOpened) return {};
  store::Table& table = tableOpened.table();
  std::vector<std::string> entries;
  for (int k = 1; k <= table.FieldCount(); ++k) {
    const store::FieldType type = table.FieldTypeAt(k);
    std::string width = "18";
    if (type == store::FieldType::Text) width = text::IntToText(table.FieldWidth(k));
    const bool shown = k <= 14 && type != store::FieldType::Memo;
    entries.push_back(table.FieldName(k) + "!" + width + "!" + (shown ? "1" : "0"));
  }
  std::string joined;
  // The "&" goes only between entries, so two entries join as "a!20!1&b!18!0" with no leading or
  // trailing separator.
  for (const auto& entry : entries) joined += (joined.empty() ? "" : "&") + entry;
  return joined;
}

RosterColumnTable SplitColumnList(std::string_view text) {
  RosterColumnTable rows;
  for (const auto& item : text::SplitText(text, "&")) {
    auto parts = text::SplitText(item, "!");
    // Padding or cutting to three texts lets a short or overlong item still make a row. "a!10"
    // gives {"a", "10", ""}, and a missing shown text is not "0", so IsShown counts that row as
    // shown.
    parts.resize(3);
    rows.push_back({parts[0], parts[1], parts[2]});
  }
  return rows;
}

std::string JoinColumnList(const RosterColumnTable& rows) {
  // A blank is not an empty string, so LoadRosterColumnTable will not rebuild the default list
  // over a saved empty one.
  if (rows.empty()) return " ";
  std::vector<std::string> items;
  items.reserve(rows.size());
  for (const auto& row : rows) items.push_back(text::JoinTextArray({row.name, row.width, row.shown}, "!"));
  return text::JoinTextArray(items, "&");
}

RosterColumnTable LoadRosterColumnTable(std::string_view personnelFolder,
                                        const shell::PasswordEntry& databasePassword) {
  const std::string iniPath = PersonnelIniPath(personnelFolder);
  std::string text = ini::ReadIniString(iniPath, RosterDesignSection, ColumnListKey);
  // Only an empty stored value triggers the rebuild. The built text is written back only when the
  // table opened, so a failed open is tried again on the next load.
  if (text.empty()) {
    text = DefaultColumnListText(fs::JoinPath(personnelFolder, RosterTableName), databasePassword);
    if (!text.empty()) ini::WriteIniString(iniPath, RosterDesignSection, ColumnListKey, text);
  }
  return SplitColumnList(text);
}

bool SaveRosterColumnTable(std::string_view personnelFolder, const RosterColumnTable& rows) {
  return ini::WriteIniString(PersonnelIniPath(personnelFolder), RosterDesignSection, ColumnListKey,
                             JoinColumnList(rows));
}

std::vector<std::string> RosterPrintSettingsAtCreation(std::string_view personnelFolder) {
  std::string text = ini::ReadIniString(PersonnelIniPath(personnelFolder), RosterPrintSection, shell::MarginTextKey);
  if (text.empty()) text = RosterMarginCreationDefault;
  // Unlike RereadRosterPrintSettings, this pads or cuts the items to shell::MarginItemCount, so
  // callers at creation can index every item.
  return shell::FitItemCount(shell::SplitMarginText(text), shell::MarginItemCount);
}

std::vector<std::string> RereadRosterPrintSettings(std::string_view personnelFolder) {
  std::string text = ini::ReadIniString(PersonnelIniPath(personnelFolder), RosterPrintSection, shell::MarginTextKey);
  if (text.empty()) text = RosterMarginRereadDefault;
  return shell::SplitMarginText(text);
}

}  // namespace yj::personnel
