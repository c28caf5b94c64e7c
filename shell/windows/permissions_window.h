// The operators and permissions window (710 x 518, heading "操作员权限设置"):
// the group tree of ztfl.edb, the members of the picked group with their
// accounting units, and the group's permission grid, saved as one
// OperatorGroup record of pswd.edb.
//
// The window never shows a password: a member's password cell says whether a
// password is set, and 设置密码 asks for a new one twice, masked; the save
// stores its salted hash. Removing a member or a unit asks first. Saving
// reloads the logged-in operator's own group permissions, never the edited
// group's; when they no longer hold 管理员权 (his own row removed, the right
// taken from his group) it says so and the window closes. 保存 writes the
// window's changes over the group's record as it stands now
// (SaveOperatorGroup), and the group shown is read again, its edits kept,
// when 核算单位设置 closes. Edits not saved (a name typed, a password set, a unit or a right
// changed) are asked about before a close or a click on another group drops
// them ("尚未保存的修改将会丢失，是否放弃修改？"; 否 keeps the window, the
// group and its edits). The tree and the grids name one item: a category
// clicked shows empty and read only (it holds no operator and no right), and
// 增减分组 leaves the item shown, and the login's own group, on the nodes
// they stood on, however its save renames them (see EditGroupTree).
// The window wears the main window's picture. Tests reach its
// controls by name: 一级分类框 (the group tree), 姓名表, 单位表 and 权限表 (row
// 1 the header of each). Beside the item shown it declares what 保存 stores
// of it (uikit::RecordDeclaration::stored): 姓名, 名称, 权限 and 单位 of the
// group's record as the tables show them, read back by the tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win_types.h"
#include "shell/session/login_context.h"
#include "shell/windows/operator_group_edit.h"
#include "shell/windows/single_window.h"
#include "shell/windows/tree_table.h"
#include "shell/windows/window_frame.h"
#include "uikit/shown_record.h"

namespace yj::shell {

// Runs the window modally (owned by `owner`); when it closes the context's
// permissions are those of the logged-in operator's own group as stored now
// (none once his row is gone from it: LoadOperatorPermissions), and its
// unit name the one hsdw.edb holds under the unit's code.
void OpenPermissionsWindow(win::Hwnd owner, LoginContext& context);

class PermissionsWindow : public WindowFrame, public CurrentWindow<PermissionsWindow> {
 public:
  explicit PermissionsWindow(LoginContext& context);
  ~PermissionsWindow();
  PermissionsWindow(const PermissionsWindow&) = delete;
  PermissionsWindow& operator=(const PermissionsWindow&) = delete;

  // Handlers.
  void TreeItemSelected(int node);
  void ShowMemberUnits();
  void Save();
  void EditGroupTree();
  void DeleteUnit();
  void ImportUnits();
  void OpenUnits();
  void SetAllPermissions(bool granted);
  void AddMemberRow();
  void DeleteMemberRow();
  void SetMemberPassword();
  void TogglePermission();
  // Whether the names, passwords, units or rights shown differ from the
  // group as loaded or last saved.
  bool HasUnsavedEdits();

  // The group tree the window shows: cdk\ztfl.edb of the program folder.
  static std::string GroupTreePath();

  // For tests.
  const OperatorGroupEdit& Edit() const { return m_edit; }
  // The tree node of the group with this path, 0 when none.
  int NodeOfPath(const std::string& path) const;
  // The centre of drawn button `caption` in client pixels; (-1, -1) when none.
  std::pair<int, int> ButtonCentre(const std::string& caption) const;

  struct Controls;

 private:
  void PlaceFormControls();
  void WireEvents();
  void DeclareShownItem();
  // What 保存 stores of the group shown, for the tests that read it back.
  uikit::StoredRecord StoredGroup();
  void FillTree();
  // Whether tree item `index` is a group (a leaf with a text), not a category.
  bool IsGroupItem(int index) const;
  // The path of the item the grids name (a group, or a category shown
  // empty), and its tree index (-1 none).
  std::string ShownPath() const;
  int ShownIndex() const;
  // Moves the highlight to item `index` (-1 none) without a choice of the
  // operator.
  void SelectQuietly(int index);
  // Shows tree item `index`: a group loaded, or a category empty.
  void ShowItem(int index);
  void ShowEmpty(const std::string& category);
  void LoadGroup(const std::string& path);
  // True when nothing is unsaved or the operator answered 是 to the
  // question before edits are dropped.
  bool MayDropEdits();
  void FillGrids();
  void FillPermissionGrid();
  void ReadMemberNames();
  void FollowOwnRename();
  void CloseWithoutOwnRights();
  // Asked first by every command that writes or sets rights (保存, 增减分组,
  // 选择全部权限).
  bool MayAdminister();
  int CurrentMember() const;  // index into m_edit.members, -1 none

  LoginContext& m_context;
  std::unique_ptr<Controls> m_controls;
  TreeBoxItems m_groups;  // the group tree as 一级分类框 shows it
  OperatorGroupEdit m_edit;
  OperatorGroupEdit m_loaded;  // the group as loaded or last saved
  std::string m_category;      // the category shown empty; "" when a group is shown
  bool m_quietTree = false;    // the tree moves on its own (filled, highlight put back)
};

}  // namespace yj::shell
