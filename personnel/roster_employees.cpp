// The roster's employees for other modules, and the department branch rule.
#include "personnel/roster_employees.h"

#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

std::string RosterTablePath(std::string_view personnelFolder) {
  return fs::JoinPath(personnelFolder, RosterTableName);
}

RosterEmployees ReadRosterEmployees(std::string_view personnelFolder, const shell::PasswordEntry& databasePassword,
                                    std::string& leftOut) {
  return ReadRosterTableEmployees(RosterTablePath(personnelFolder), databasePassword, leftOut);
}

RosterEmployees ReadRosterTableEmployees(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                                         std::string& leftOut) {
  shell::BookTable tableOpened = shell::OpenBookTable(rosterPath, databasePassword);
  // A roster file not made yet is no failure and yields nobody. Any other open failure returns the
  // table's error.
  if (!tableOpened)
    return tableOpened.missing() ? RosterEmployees::Ok({}) : RosterEmployees::Failed(tableOpened.error());
  store::Table& table = tableOpened.table();
  // Position 0 is taken as "no such field", which leaves that member of every employee empty
  // rather than failing the read.
  const int numberField = table.FieldPosition("档案编号");
  const int nameField = table.FieldPosition("姓名");
  const int departmentField = table.FieldPosition("部门");
  std::vector<RosterEmployee> employees;
  employees.reserve(static_cast<std::size_t>(table.RecordCount()));
  // The capture by reference fills `employees` in record order. The callback keeps every record it
  // is given and always returns true.
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
    employees.push_back({numberField ? record.Text(numberField) : std::string(),
                         nameField ? record.Text(nameField) : std::string(),
                         departmentField ? record.Text(departmentField) : std::string()});
    return true;
  });
  // A failed scan drops the employees collected so far, so no partial list is returned.
  if (!read) return RosterEmployees::Failed(shell::UnreadTableText(table));
  shell::NoteDamagedRecords(leftOut, table.Path(), read.damagedRecords, "未列出");
  return RosterEmployees::Ok(std::move(employees));
}

bool DepartmentPathMatches(std::string_view path, std::string_view department) {
  // With an empty path every department matches, so choosing no branch lists everyone.
  if (path.empty()) return true;
  // The prefix test compares bytes. "A\B" against "A\BB" passes this test, so the next check must
  // reject it.
  if (department.size() < path.size() || department.substr(0, path.size()) != path) return false;
  if (department.size() == path.size()) return true;
  // The byte after the prefix must be a "\" that starts a character: the
  // prefix must itself end on a character boundary.
  if (department[path.size()] != '\\') return false;
  // If the path's last byte is the lead byte of a double-byte character whose trail is "\", the
  // boundary found lies before path.size() and the match fails.
  return text::CharBoundaryAtOrBefore(department, path.size()) == path.size();
}

}  // namespace yj::personnel
