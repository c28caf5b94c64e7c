// Roster queries and the department rename.
#include "personnel/roster_queries.h"

#include <cmath>

#include "personnel/department_tree.h"
#include "personnel/roster_employees.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

namespace {

// Opens the roster, copies every record the test accepts into the table at queryPath with all its
// fields, and returns the label with the number of records copied. Damaged records the copy passed
// over are described in leftOut.
QueryResult CopyMatches(std::string_view rosterPath, std::string_view queryPath,
                        const shell::PasswordEntry& databasePassword, const store::RecordTest& test,
                        std::string label) {
  // The query table's folder is made first so the copy has a folder to write into.
  fs::CreateFolder(fs::ParentFolder(queryPath));
  shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
  if (!rosterOpened) return QueryResult::Failed(rosterOpened.error());
  store::Table& roster = rosterOpened.table();
  std::int64_t count = 0;
  // Wraps the test so that count rises once for each record the test accepts during the copy.
  auto counting = [&](const store::RecordView& record) {
    const bool match = test(record);
    if (match) ++count;
    return match;
  };
  const store::Copied copied = roster.CopyTo(queryPath, {}, counting);
  if (!copied) return QueryResult::Failed(roster.LastError());
  QueryMatches matches{std::move(label), count, {}};
  // Damaged records are described with "未列出"; leftOut stays "" when there are none.
  shell::NoteDamagedRecords(matches.leftOut, roster.Path(), copied.damagedRecords, "未列出");
  return QueryResult::Ok(std::move(matches));
}

}  // namespace

std::string RosterQueryTablePath(std::string_view programFolder) {
  return fs::JoinPath(fs::JoinPath(programFolder, shell::ScratchFolderName), QueryTableName);
}

RosterQueryColumns ReadQueryColumns(std::string_view rosterPath, const shell::PasswordEntry& databasePassword) {
  shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
  // Only a missing roster is treated as empty. A roster that exists but does not open fails with
  // its reason.
  if (!rosterOpened && !rosterOpened.missing()) return RosterQueryColumns::Failed(rosterOpened.error());
  QueryColumns columns;
  if (!rosterOpened) return RosterQueryColumns::Ok(std::move(columns));  // a roster not made yet has no column
  const store::Table& roster = rosterOpened.table();
  // Field positions run from 1 to FieldCount. A field of any other type is not offered in either
  // list.
  for (int k = 1; k <= roster.FieldCount(); ++k) {
    if (roster.FieldTypeAt(k) == store::FieldType::Text) columns.textColumns.push_back(roster.FieldName(k));
    if (roster.FieldTypeAt(k) == store::FieldType::DateTime) columns.dateColumns.push_back(roster.FieldName(k));
  }
  return RosterQueryColumns::Ok(std::move(columns));
}

QueryResult QueryRosterByText(std::string_view rosterPath, std::string_view queryPath,
                              const shell::PasswordEntry& databasePassword, std::string_view column,
                              std::string_view value) {
  // The field must be a text field of the roster; its position is looked
  // up once, by name.
  int position = 0;
  {
    shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
    // A roster that does not open is said now: a later open that works
    // would otherwise copy it with no column to match, an empty answer.
    if (!rosterOpened) return QueryResult::Failed(rosterOpened.error());
    // The position is kept only when the field there is text and has exactly this name. Otherwise
    // it stays 0, the test matches no record, and the copy writes an empty table with count 0.
    const int found = rosterOpened->FieldPosition(column);
    if (found && rosterOpened->FieldTypeAt(found) == store::FieldType::Text && rosterOpened->FieldName(found) == column)
      position = found;
  }
  const std::string wanted(value);
  // Position and value are captured by value, so the test does not depend on the table opened
  // above, which is already closed.
  auto test = [position, wanted](const store::RecordView& record) {
    return position != 0 && record.Text(position) == wanted;
  };
  return CopyMatches(rosterPath, queryPath, databasePassword, test, std::string(column) + "：" + wanted);
}

QueryResult QueryRosterByDate(std::string_view rosterPath, std::string_view queryPath,
                              const shell::PasswordEntry& databasePassword, std::string_view column, double start,
                              double end) {
  int position = 0;
  {
    shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
    // A roster that does not open is said now: a later open that works
    // would otherwise copy it with no column to match, an empty answer.
    if (!rosterOpened) return QueryResult::Failed(rosterOpened.error());
    const int found = rosterOpened->FieldPosition(column);
    if (found && rosterOpened->FieldTypeAt(found) == store::FieldType::DateTime && rosterOpened->FieldName(found) == column)
      position = found;
  }
  // Whole days are used. For example, start 45000.7 and end 45002.3 give from 45000 and before
  // 45003, so dates from 45000.0 up to just under 45003 match. A start after the end, such as
  // 45005 to 45002, gives from 45005 and before 45003, which matches nothing.
  const double from = std::floor(start);
  // The end day counts whole: anything before the next midnight.
  const double before = std::floor(end) + 1;
  auto test = [position, from, before](const store::RecordView& record) {
    if (position == 0) return false;
    const double value = record.Date(position);
    // A date of 0 is an empty date and never matches.
    return value != 0 && value >= from && value < before;
  };
  return CopyMatches(rosterPath, queryPath, databasePassword, test,
                     std::string(column) + "：" + text::DateText(start) + "-" + text::DateText(end));
}

QueryResult QueryRosterByDepartment(std::string_view rosterPath, std::string_view queryPath,
                                    const shell::PasswordEntry& databasePassword, std::string_view path) {
  const std::string branch(path);
  // DepartmentPathMatches decides whether a record's 部门 is the branch itself or lies below it.
  auto test = [branch](const store::RecordView& record) {
    return DepartmentPathMatches(branch, record.Text("部门"));
  };
  return CopyMatches(rosterPath, queryPath, databasePassword, test, std::string(DepartmentQueryLabel) + branch);
}

RenameResult RenameDepartmentInRoster(std::string_view rosterPath, const shell::PasswordEntry& databasePassword,
                                      std::string_view from, std::string_view to) {
  // An empty source name, or a rename to the same name, changes nothing, and the roster is not
  // opened.
  if (from.empty() || from == to) return RenameResult::Ok(0);
  shell::BookTable rosterOpened = shell::OpenBookTable(rosterPath, databasePassword);
  if (!rosterOpened) return RenameResult::Failed(rosterOpened.error() + "\r\n保存失败！");
  store::Table& roster = rosterOpened.table();
  const int position = roster.FieldPosition("部门");
  // A roster without a 部门 field has nothing to rename.
  if (position == 0) return RenameResult::Ok(0);
  // The rename is held as a one-item list because RenamedDepartment takes a list.
  const std::vector<shell::TreePathRename> renames = {{std::string(from), std::string(to)}};
  std::int64_t changed = 0;
  auto test = [&](const store::RecordView& record) {
    return DepartmentPathMatches(renames[0].from, record.Text(position));
  };
  // Each matching record gets its path rewritten and is counted.
  auto update = [&](const store::RecordView& record, store::RecordEdit& edit) {
    edit.Set(position, store::Value(RenamedDepartment(renames, record.Text(position))));
    ++changed;
  };
  // Close must succeed as well, or the rename is reported as failed. Both failures report the
  // store's last error followed by "保存失败！".
  if (!roster.ReplaceWhere(test, update) || !roster.Close())
    return RenameResult::Failed(store::LastStoreError() + "\r\n保存失败！");
  return RenameResult::Ok(changed);
}

}  // namespace yj::personnel
