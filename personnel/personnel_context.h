// The personnel module's shared values: one instance, filled by the
// module's opener when the roster window opens and read by every personnel
// window. A window that changes the view mode, the query label or the column
// table refreshes the roster viewer itself (through `refreshRoster`).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "personnel/roster_columns.h"
#include "personnel/roster_records.h"
#include "platform/text/hook_list.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/password_material.h"
#include "shell/session/session_rights.h"

namespace yj::personnel {

enum class RosterViewMode { WholeRoster = 1, QueryResult = 2 };

struct PersonnelContext {
  std::string programFolder;
  std::string personnelFolder;     // PersonnelFolder: rsk of the program folder
  std::string organizationName;    // PersonnelOrganizationName
  shell::PasswordEntry databasePassword;
  shell::PasswordEntry settingsPassword;
  // The operator logged in: the commands of the roster and of the windows
  // it opens ask whether the operator table still grants him 人事档案 in the
  // unit (MayRunPersonnel, personnel/windows/personnel_right.h).
  shell::LoggedInOperator session;

  std::string personnelIniPath;    // PersonnelIniPath: PersonnelFolder\vedi.ini
  RosterColumnTable columnTable;   // RosterColumnTable
  std::vector<std::string> printSettings;  // RosterPrintSettings: 边距文本 items
  RosterViewMode viewMode = RosterViewMode::WholeRoster;  // RosterViewMode
  std::string rosterTablePath;     // RosterTablePath: hmc.edb
  std::string queryTablePath;      // RosterQueryTablePath: lsk\lssj.edb
  bool rosterEditIsNew = false;    // RosterEditIsNew

  // The roster window's labels.
  std::string titleLabel;          // RosterTitleLabel: organisation + "职工花名册"
  std::string countLabel;          // RosterCountLabel: "共" n "人"
  std::string queryLabel;          // RosterQueryLabel: "" or object "：" value
  // Why the shown table did not open at the report's last fetch, or the
  // damaged records it passed over ("" when it opened whole): the window
  // that shows the report says it.
  std::string unreadableRoster;

  // Set by the roster window while it is open.
  std::function<void()> refreshRoster;
  // The record number (in the shown table) of the viewer's current row; 0
  // when none. And moving the current row (by index in the view).
  std::function<std::int64_t()> currentRecord;
  std::function<int()> currentRow;
  std::function<int()> rowCount;
  std::function<void(int)> setCurrentRow;
  // Makes the row carrying record `record` of the shown table the current
  // one, under any sort; false when no row carries it.
  std::function<bool(std::int64_t)> selectRecord;
  // The renames the department window's save stored, told to every card
  // (花名册编辑) open, so the department it holds (picked, or its
  // employee's) follows them and no later save stores a path the tree no
  // longer has. Each card owns its hook (platform/text/hook_list.h): one
  // closing after the next opened never takes the next one's away.
  HookList<void(const std::vector<shell::TreePathRename>&)> departmentsRenamed;

  // RosterShownTable.
  const std::string& ShownTablePath() const {
    return viewMode == RosterViewMode::WholeRoster ? rosterTablePath : queryTablePath;
  }
  RosterTables Tables() const {
    return {rosterTablePath, ShownTablePath(), viewMode == RosterViewMode::QueryResult, databasePassword};
  }
};

}  // namespace yj::personnel
