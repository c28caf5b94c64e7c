// The operators and permissions window. See permissions_window.h.
#include "shell/windows/permissions_window.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/forms/dialogs.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/password_material.h"
#include "shell/windows/control_table.h"
#include "shell/windows/login_window_skin.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "shell/windows/routine_guard.h"
#include "shell/windows/units_window.h"
#include "uikit/colors.h"
#include "uikit/draw_text.h"
#include "uikit/shown_record.h"
#include "uikit/skin_button.h"
#include "uikit/skin_label.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {

namespace {

constexpr int WindowWidth = 710;
constexpr int WindowHeight = 518;
constexpr const char* Granted = "√";
constexpr forms::Colour CategoryColour = 0xFFFF;    // yellow: red and green at full strength
constexpr forms::Colour PermissionColour = 0xFFFFFF;

struct ButtonSpec {
  const char* caption;
  int left, top, width, height;
};
constexpr ButtonSpec ButtonSpecs[] = {
    {"保存", 600, 472, 72, 32},          {"增减分组", 32, 432, 184, 22},
    {"删除", 228, 432, 60, 22},
    {"导入单位", 292, 432, 72, 22},      {"核算单位设置", 368, 432, 92, 22}, {"选择全部权限", 476, 432, 104, 22},
    {"关闭全部权限", 580, 432, 104, 22}, {"添加行", 230, 252, 74, 24},
    {"删除行", 308, 252, 74, 24},        {"设置密码", 386, 252, 76, 24},
};
constexpr int ButtonCount = int(sizeof(ButtonSpecs) / sizeof(ButtonSpecs[0]));

void SetHeader(forms::TableControl& table, std::initializer_list<const char*> captions) {
  int column = 1;
  for (const char* caption : captions) {
    table.SetCell(1, column, caption);
    table.SetCellBold(1, column, true);
    table.SetCellAlignment(1, column, 1);
    table.SetLocked(1, column, true);
    ++column;
  }
}

// Whether the group as edited differs from the group as loaded: a member
// added, removed or renamed, a new password, a unit added or removed, a
// right granted or taken.
bool GroupEdited(const OperatorGroupEdit& edited, const OperatorGroupEdit& loaded) {
  const auto sameMember = [](const MemberEdit& a, const MemberEdit& b) {
    return a.name == b.name && a.newPassword == b.newPassword && a.units == b.units && a.passwordHash == b.passwordHash;
  };
  const auto sameRight = [](const PermissionRow& a, const PermissionRow& b) { return a.granted == b.granted; };
  return !std::equal(edited.members.begin(), edited.members.end(), loaded.members.begin(), loaded.members.end(),
                     sameMember) ||
         !std::equal(edited.permissions.begin(), edited.permissions.end(), loaded.permissions.begin(),
                     loaded.permissions.end(), sameRight);
}

std::string PasswordCellText(const MemberEdit& member) {
  if (member.newPassword) return member.newPassword->empty() ? "未设置" : "已更改";
  return member.passwordHash.empty() ? "未设置" : "已设置";
}

}  // namespace

struct PermissionsWindow::Controls {
  uikit::SkinLabel heading;
  uikit::SkinLabel line;
  uikit::SkinLabel titles[4];
  uikit::SkinButton buttons[ButtonCount];
  forms::TreeBox* tree = nullptr;           // 一级分类框
  forms::TableControl* members = nullptr;   // 姓名表
  forms::TableControl* units = nullptr;     // 单位表
  forms::TableControl* rights = nullptr;    // 权限表
};

PermissionsWindow::PermissionsWindow(LoginContext& context)
    : WindowFrame("权限设置窗", "", WindowWidth, WindowHeight),
      m_context(context),
      m_controls(std::make_unique<Controls>()) {
  forms::Form& f = Form();
  Controls& c = *m_controls;

  PlaceFormControls();
  WireEvents();

  ApplySkin(RoundedMainPictureLook());
  OnSkinClick = [this](int id, uikit::SkinControl*, uikit::ControlKind kind) {
    if (kind != uikit::ControlKind::PushButton) return;
    for (int i = 0; i < ButtonCount; ++i) {
      if (m_controls->buttons[i].Id() != id) continue;
      const std::string which = ButtonSpecs[i].caption;
      if (which == "保存") Save();
      else if (which == "增减分组") EditGroupTree();
      else if (which == "删除") DeleteUnit();
      else if (which == "导入单位") ImportUnits();
      else if (which == "核算单位设置") OpenUnits();
      else if (which == "选择全部权限") SetAllPermissions(true);
      else if (which == "关闭全部权限") SetAllPermissions(false);
      else if (which == "添加行") AddMemberRow();
      else if (which == "删除行") DeleteMemberRow();
      else if (which == "设置密码") SetMemberPassword();
      return;
    }
  };

  const win::Hwnd h = f.Handle();
  uikit::LabelOptions heading;
  heading.font.sizePx = 22;
  heading.font.style = 1;
  heading.alignment = 4;
  heading.textColor = 0xFFFFFFFF;
  heading.textEffect = uikit::EffectShadowDownRight;
  c.heading.Create(h, "操作员权限设置", -3, 28, 710, 36, heading);
  uikit::LabelOptions line;
  line.fillMode = 0;
  line.fillColor1 = 0x20FFFFFF;
  line.fillColor2 = 0xE0FFFFFF;
  c.line.Create(h, "", 3, 68, 704, 2, line);
  uikit::LabelOptions title;
  title.font.style = 1;
  title.textColor = 0xF8FFFFFF;
  title.textEffect = uikit::EffectShadowDownRight;
  c.titles[0].Create(h, "操作员分组", 32, 92, 184, 24, title);
  c.titles[1].Create(h, "分组姓名表", 230, 92, 232, 24, title);
  c.titles[2].Create(h, "姓名对应核算单位表", 228, 278, 232, 24, title);
  c.titles[3].Create(h, "分组权限表", 476, 92, 208, 24, title);
  for (int i = 0; i < ButtonCount; ++i) {
    const ButtonSpec& b = ButtonSpecs[i];
    c.buttons[i].Create(h, b.caption, b.left, b.top, b.width, b.height);
  }

  c.units->SetSize(1, 2);
  SetHeader(*c.units, {"可核算单位", "代码"});
  c.units->SetColumnWidth(1, 212);
  c.units->SetColumnWidth(2, 0);
  c.members->SetSize(1, 2);
  SetHeader(*c.members, {"姓名", "密码"});
  c.members->SetColumnWidth(1, 120);
  c.members->SetColumnWidth(2, 90);
  // A name is typed in its cell under the name's own rule: no character
  // without a GBK form, no control character, within its width.
  c.members->SetColumnField(1, OperatorNameField());
  c.rights->SetSize(1, 2);
  SetHeader(*c.rights, {"名称", "权限"});
  c.rights->SetColumnWidth(1, 130);
  c.rights->SetColumnWidth(2, 48);

  m_edit.permissions = BuildPermissionGrid(m_context.editionCode);
  m_loaded = m_edit;
  FillPermissionGrid();
  FillTree();
  // Item 0 is shown at once: a group loaded, a category empty.
  if (!m_groups.items.empty()) c.tree->Select(m_groups.items.front());
  DeclareShownItem();
}

// The item the grids name is the window's record: 保存 writes its group, and
// the tree highlights it.
void PermissionsWindow::DeclareShownItem() {
  const auto itemKey = [this](int index) {
    return index < 0 ? std::string() : text::IntToText(index) + ":" + GetTreeNodePath(m_groups.nodes, index);
  };
  uikit::RecordDeclaration declaration;
  declaration.shown = [this, itemKey] { return itemKey(ShownIndex()); };
  declaration.shownName = [this] { return ShownPath(); };
  declaration.choosers = {{"一级分类框",
                           [this, itemKey] { return itemKey(m_groups.IndexOf(m_controls->tree->Selected())); },
                           [this, itemKey] { return itemKey(ShownIndex()); }}};
  declaration.stored = {StoredGroup()};
  DeclareRecord(std::move(declaration));
}

// 保存 replaces the group's record of pswd.edb: 姓名 the names of 姓名表,
// 名称 and 权限 the rows of 权限表 (a right shown "√" stored "1", any other
// row "0"), and 单位 each member's units as 单位表 shows them when his row
// is picked (the row picked: the table itself). The password cell shows
// only whether a hash is kept, so 密码 is not compared.
uikit::StoredRecord PermissionsWindow::StoredGroup() {
  Controls& c = *m_controls;
  uikit::StoredRecord record;
  record.table = m_context.operatorDbPath;
  record.password = [this] { return DecipherPassword(m_context.passwords.DatabasePassword()); };
  record.key = {{"分组", [this] { return m_edit.groupPath; }}};
  const auto column = [](forms::TableControl* table, int column, std::function<std::string(std::string)> written) {
    return [table, column, written] {
      std::vector<std::string> cells;
      for (int row = 2; row <= table->Rows(); ++row) cells.push_back(written(table->Cell(row, column)));
      return std::vector<std::vector<std::string>>{cells};
    };
  };
  const auto asShown = [](std::string cell) { return cell; };
  const auto flag = [](std::string cell) { return std::string(cell == Granted ? "1" : "0"); };
  record.gridTexts = {{"姓名", "", "|", column(c.members, 1, asShown), {}, {}},
                      {"名称", "", "|", column(c.rights, 1, asShown), {}, {}},
                      {"权限", "", "|", column(c.rights, 2, flag), {}, {}}};
  // Another edition keeps no units.
  if (m_context.editionCode != EditionCode) return record;
  uikit::StoredGridText units{"单位", "|", "&", {}, {}, {}};
  units.shownRows = [this, &c] {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < m_edit.members.size(); ++i) {
      std::vector<std::string> cells;
      if (int(i) == CurrentMember()) {
        for (int row = 2; row <= c.units->Rows(); ++row)
          cells.push_back(JoinMemberUnits({{c.units->Cell(row, 1), c.units->Cell(row, 2)}}));
      } else {
        for (const UnitRef& unit : m_edit.members[i].units) cells.push_back(JoinMemberUnits({unit}));
      }
      rows.push_back(std::move(cells));
    }
    return rows;
  };
  record.gridTexts.push_back(std::move(units));
  return record;
}

// The standard controls: the group tree and the three tables. The skin
// draws the rest.
void PermissionsWindow::PlaceFormControls() {
  Controls& c = *m_controls;
  using enum EntryKind;
  PlaceControls(Form(), {
      {TreeBox, "一级分类框", "", 32, 120, 184, 310, {}, &c.tree},
      {TableControl, "姓名表", "", 230, 120, 232, 128, {}, &c.members},
      {TableControl, "单位表", "", 228, 304, 232, 126, {}, &c.units},
      {TableControl, "权限表", "", 476, 120, 208, 310, {}, &c.rights},
  });
}

void PermissionsWindow::WireEvents() {
  Controls& c = *m_controls;
  c.tree->OnSelect = [this](forms::TreeNode node) { TreeItemSelected(node); };
  c.members->OnCurrentChanged = [this](int, int) { ShowMemberUnits(); };
  c.members->OnCellChanged = [this](int, int) { ReadMemberNames(); };
  c.rights->OnDoubleClick = [this] { TogglePermission(); };
  // Every close (the close box, 锁定 closing the login's windows) asks
  // before it drops the group's edits.
  Form().OnMayClose = [this] { return MayDropEdits(); };
}

PermissionsWindow::~PermissionsWindow() { Form().OnMayClose = nullptr; }

bool PermissionsWindow::HasUnsavedEdits() {
  ReadMemberNames();
  return GroupEdited(m_edit, m_loaded);
}

bool PermissionsWindow::MayDropEdits() { return !HasUnsavedEdits() || uikit::MayDropEdits(Handle()); }

std::pair<int, int> PermissionsWindow::ButtonCentre(const std::string& caption) const {
  for (int i = 0; i < ButtonCount; ++i) {
    if (caption != ButtonSpecs[i].caption) continue;
    const uikit::RectF r = m_controls->buttons[i].Rect();
    return {int(r.left + r.width / 2), int(r.top + r.height / 2)};
  }
  return {-1, -1};
}

int PermissionsWindow::NodeOfPath(const std::string& path) const {
  for (std::size_t i = 0; i < m_groups.nodes.size(); ++i) {
    if (GetTreeNodePath(m_groups.nodes, int(i)) == path) return m_groups.items[i];
  }
  return 0;
}

// A group tree without records, or one that does not open, leaves the tree
// box as it was (empty when the window opens).
void PermissionsWindow::FillTree() {
  // The items made while the tree is filled are no choice of the operator.
  m_quietTree = true;
  FillTreeFromTable(*m_controls->tree, m_groups, GroupTreePath(), m_context.passwords.DatabasePassword());
  m_quietTree = false;
  if (!m_groups.leftOut.empty()) Say(m_groups.leftOut, WarningIcon);
}

bool PermissionsWindow::IsGroupItem(int index) const {
  // Only a leaf item with a text is a group.
  return index >= 0 && !TreeNodeHasChildren(m_groups.nodes, index) && !m_groups.nodes[std::size_t(index)].title.empty();
}

std::string PermissionsWindow::ShownPath() const { return m_edit.groupPath.empty() ? m_category : m_edit.groupPath; }

int PermissionsWindow::ShownIndex() const {
  for (std::size_t i = 0; i < m_groups.nodes.size(); ++i) {
    if (GetTreeNodePath(m_groups.nodes, int(i)) == ShownPath() && IsGroupItem(int(i)) == !m_edit.groupPath.empty())
      return int(i);
  }
  return -1;
}

void PermissionsWindow::SelectQuietly(int index) {
  m_quietTree = true;
  m_controls->tree->Select(index < 0 ? 0 : m_groups.items[std::size_t(index)]);
  m_quietTree = false;
}

// A click on an item shows what it names, through the question when edits
// would go: a group with its members and rights, a category empty (read
// only: it holds no operator and no right). 否 keeps the item shown, its
// edits and its highlight, so the tree and the grids name one item.
void PermissionsWindow::TreeItemSelected(int node) {
  if (m_quietTree) return;
  const int index = m_groups.IndexOf(node);
  if (index < 0) return;
  // The item shown, picked again (or picked back after 否), stays as it is.
  if (index == ShownIndex()) return;
  if (!MayDropEdits()) {
    SelectQuietly(ShownIndex());
    return;
  }
  ShowItem(index);
}

void PermissionsWindow::ShowItem(int index) {
  const std::string path = GetTreeNodePath(m_groups.nodes, index);
  if (IsGroupItem(index)) {
    LoadGroup(path);
    return;
  }
  ShowEmpty(path);
}

void PermissionsWindow::ShowEmpty(const std::string& category) {
  m_category = category;
  m_edit = OperatorGroupEdit{};
  m_edit.permissions = BuildPermissionGrid(m_context.editionCode);
  m_loaded = m_edit;
  FillGrids();
}

void PermissionsWindow::LoadGroup(const std::string& path) {
  m_category.clear();
  m_edit =
      LoadOperatorGroup(m_context.operatorDbPath, m_context.passwords.DatabasePassword(), path, m_context.editionCode);
  m_loaded = m_edit;
  FillGrids();
  if (!m_edit.leftOut.empty()) Say(m_edit.leftOut, WarningIcon);
}

void PermissionsWindow::FillPermissionGrid() {
  forms::TableControl& rights = *m_controls->rights;
  rights.SetSize(int(m_edit.permissions.size()) + 1, 2);
  for (std::size_t i = 0; i < m_edit.permissions.size(); ++i) {
    const PermissionRow& row = m_edit.permissions[i];
    const int r = int(i) + 2;
    rights.SetCell(r, 1, row.name);
    rights.SetLocked(r, 1, true);
    rights.SetLocked(r, 2, true);
    rights.SetCell(r, 2, row.granted ? Granted : "");
    rights.SetCellAlignment(r, 2, 1);
    // A category row is merged and yellow; its colour is what tells it
    // from a permission row (white).
    const forms::Colour back = row.category ? CategoryColour : PermissionColour;
    rights.SetCellBackground(r, 1, back);
    rights.SetCellBackground(r, 2, back);
    rights.SetCellBold(r, 1, row.category);
    rights.SetCellAlignment(r, 1, row.category ? 1 : 0);
    if (row.category) {
      rights.Merge({r, 1, 1, 2});
    } else {
      rights.Unmerge(r, 1);
    }
  }
}

void PermissionsWindow::FillGrids() {
  forms::TableControl& members = *m_controls->members;
  members.SetSize(int(m_edit.members.size()) + 1, 2);
  for (std::size_t i = 0; i < m_edit.members.size(); ++i) {
    members.SetCell(int(i) + 2, 1, m_edit.members[i].name);
    members.SetCell(int(i) + 2, 2, PasswordCellText(m_edit.members[i]));
    members.SetLocked(int(i) + 2, 2, true);
  }
  m_controls->units->SetSize(1, 2);
  FillPermissionGrid();
  if (!m_edit.members.empty()) members.SetCurrent(2, 1);
  ShowMemberUnits();
}

int PermissionsWindow::CurrentMember() const {
  const int row = m_controls->members->CurrentRow();
  const int index = row - 2;
  return index >= 0 && index < int(m_edit.members.size()) ? index : -1;
}

void PermissionsWindow::ReadMemberNames() {
  forms::TableControl& members = *m_controls->members;
  for (std::size_t i = 0; i < m_edit.members.size(); ++i) m_edit.members[i].name = members.Cell(int(i) + 2, 1);
}

void PermissionsWindow::ShowMemberUnits() {
  forms::TableControl& units = *m_controls->units;
  const int member = CurrentMember();
  if (member < 0) {
    units.SetSize(1, 2);
    return;
  }
  const auto& list = m_edit.members[std::size_t(member)].units;
  units.SetSize(int(list.size()) + 1, 2);
  for (std::size_t i = 0; i < list.size(); ++i) {
    units.SetCell(int(i) + 2, 1, list[i].name);
    units.SetCell(int(i) + 2, 2, list[i].code);
    units.SetLocked(int(i) + 2, 1, true);
  }
}

// 保存 writes what the window changed since it loaded the group over the
// group's record as it stands now (SaveOperatorGroup), so a unit renamed in
// 设置核算单位 or a password changed elsewhere meanwhile stays as stored.
void PermissionsWindow::Save() {
  if (!MayAdminister()) return;
  ReadMemberNames();
  const GroupSaveResult result =
      SaveOperatorGroup(m_edit, m_loaded, m_context.operatorDbPath, m_context.passwords.DatabasePassword(),
                        {m_context.groupName, m_context.operatorName}, m_context.editionCode);
  if (result.outcome) {
    m_context.permissions = result.ownPermissions;
    FollowOwnRename();
    // The saved hashes replace the new passwords.
    if (!m_edit.groupPath.empty()) {
      m_edit = LoadOperatorGroup(m_context.operatorDbPath, m_context.passwords.DatabasePassword(), m_edit.groupPath,
                                 m_context.editionCode);
      m_loaded = m_edit;
      FillGrids();
    }
  }
  Say(result.outcome);
  if (result.outcome) CloseWithoutOwnRights();
}

// The operator logged in, renamed in his own group's row, writes under his
// new name from the save on: the login's name follows the row it was
// loaded from, not a name typed elsewhere.
void PermissionsWindow::FollowOwnRename() {
  m_context.operatorName = OwnNameAfterSave(m_edit, {m_context.groupName, m_context.operatorName});
}

// The session holds what the operator table grants its operator now: his
// row removed from his group (another administrator remaining), he holds
// no right; 管理员权 taken from his group, not this window's. Either is
// said, and the window closes.
void PermissionsWindow::CloseWithoutOwnRights() {
  if (CheckPermission(m_context.permissions, Permission::Administrator)) return;
  const bool member = !LoadOperatorPermissions(m_context.operatorDbPath, m_context.passwords.DatabasePassword(),
                                               m_context.groupName, m_context.operatorName)
                           .names.empty();
  Say(member ? "分组“" + m_context.groupName + "”已不再拥有管理员权，操作员“" + m_context.operatorName +
                   "”不能再设置操作员权限，本窗口将关闭"
             : "操作员“" + m_context.operatorName + "”已不在分组“" + m_context.groupName +
                   "”中，本次登录不再拥有任何权限，本窗口将关闭（请锁定后重新登录）",
      WarningIcon);
  Form().Close();
}

void PermissionsWindow::DeleteUnit() {
  const int member = CurrentMember();
  const int row = m_controls->units->CurrentRow();
  if (member < 0 || row < 2) return;
  auto& list = m_edit.members[std::size_t(member)].units;
  if (row - 2 >= int(list.size())) return;
  const std::string text = "从“" + m_edit.members[std::size_t(member)].name + "”的可核算单位中删除“" +
                           list[std::size_t(row - 2)].name + "”？";
  if (uikit::ShowSkinMessageBox(Handle(), text, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion) !=
      uikit::MsgBoxOk) {
    return;
  }
  list.erase(list.begin() + (row - 2));
  ShowMemberUnits();
}

std::string PermissionsWindow::GroupTreePath() {
  return fs::InProgramFolder(fs::JoinPath(SystemFolderName, GroupTreeTableName));
}

// The tree is read again when the classification window closes. A renamed
// group takes its record along in the same change as the tree (members,
// units and rights stay with it), and the item shown and the logged-in
// operator's own group follow their nodes: each save moves a node once,
// from its path as saved before to its path now, however the renames of
// that save chain or swap names. The group shown with edits not saved keeps
// a group's node (neither removed nor given a node under it), so its edits
// never land on another record.
void PermissionsWindow::EditGroupTree() {
  if (!MayAdminister()) return;
  auto save = [this](const TreeNodes& nodes, const std::vector<TreePathRename>& renames,
                     const std::vector<std::string>& removed) {
    // The tree's 保存 asks this window's right as it runs: taken while the
    // classification window stood open, the tree is not saved and the
    // refusal is said there.
    if (const Outcome may =
            MayActNow(SessionOperatorOf(m_context), RequiredPermission(GuardedRoutine::OperatorAdministration));
        !may)
      return may;
    if (!m_edit.groupPath.empty() && HasUnsavedEdits()) {
      const std::string to = FollowTreePath(renames, m_edit.groupPath);
      const bool gone = std::find(removed.begin(), removed.end(), m_edit.groupPath) != removed.end();
      bool leaf = false;
      for (std::size_t i = 0; i < nodes.size() && !leaf; ++i)
        leaf = GetTreeNodePath(nodes, int(i)) == to && !TreeNodeHasChildren(nodes, int(i));
      if (gone || !leaf)
        return Outcome::Failure("分组“" + m_edit.groupPath + "”有尚未保存的修改，不能删除，也不能添加下级（请先保存）",
                                WarningIcon);
    }
    Outcome saved = SaveOperatorGroupTree(GroupTreePath(), nodes, m_context.operatorDbPath,
                                          m_context.passwords.DatabasePassword(), renames, removed);
    if (!saved) return saved;
    // The node shown removed (a node of the same name may stand in its place):
    // the window shows no item until the tree is read again.
    if (std::find(removed.begin(), removed.end(), ShownPath()) != removed.end()) ShowEmpty("");
    if (!m_edit.groupPath.empty()) m_edit.groupPath = FollowTreePath(renames, m_edit.groupPath);
    if (!m_category.empty()) m_category = FollowTreePath(renames, m_category);
    m_context.groupName = FollowTreePath(renames, m_context.groupName);
    return saved;
  };
  OpenClassificationWindow(Handle(), GroupTreePath(), m_context.passwords.DatabasePassword(), "登录权限分组", save);
  FillTree();
  // The item shown keeps its highlight, read again as stored unless it holds
  // edits (a group with edits stays a group: see the hook), as a group or
  // as a category as it stands now; an item the tree no longer holds gives
  // way to the first one.
  int index = -1;
  for (std::size_t i = 0; i < m_groups.nodes.size() && index < 0 && !ShownPath().empty(); ++i)
    if (GetTreeNodePath(m_groups.nodes, int(i)) == ShownPath()) index = int(i);
  if (index >= 0 && HasUnsavedEdits()) {
    SelectQuietly(index);
    return;
  }
  if (index < 0) index = m_groups.items.empty() ? -1 : 0;
  SelectQuietly(index);
  if (index >= 0) {
    ShowItem(index);
  } else {
    ShowEmpty("");
  }
}

void PermissionsWindow::ImportUnits() {
  const int member = CurrentMember();
  if (member < 0) {
    Say(Outcome::Failure("请选择一个姓名"));
    return;
  }
  const auto chosen = RunUnitImportWindow(m_context.passwords.DatabasePassword());
  if (!chosen) return;
  auto& units = m_edit.members[std::size_t(member)].units;
  units = MergeMemberUnits(std::move(units), *chosen);
  ShowMemberUnits();
}

// A unit renamed, recoded or deleted in 设置核算单位 reaches the members'
// unit lists in pswd.edb: the group shown is read again when the window
// closes, its edits laid over the record as it stands (RebaseGroupEdit),
// so it shows, and 保存 keeps, the units as they are now.
void PermissionsWindow::OpenUnits() {
  OpenUnitsWindow(Handle(), m_context);
  ReloadLoginUnit(m_context);
  if (m_edit.groupPath.empty()) return;
  ReadMemberNames();
  const RebasedGroup now = ReadStoredGroup(m_context.operatorDbPath, m_context.passwords.DatabasePassword(),
                                           m_edit.groupPath, m_context.editionCode);
  if (!now) {
    Say(now.error(), ErrorIcon);
    return;
  }
  RebasedGroup rebased = RebaseGroupEdit(m_edit, m_loaded, *now);
  if (!rebased) {
    Say(rebased.error(), WarningIcon);  // 保存 refuses it as well
    return;
  }
  const int member = m_controls->members->CurrentRow();
  m_edit = std::move(rebased).value();
  m_loaded = *now;
  FillGrids();
  if (member >= 2 && member <= m_controls->members->Rows()) {
    m_controls->members->SetCurrent(member, 1);
    ShowMemberUnits();
  }
}

// Whether the operator still holds 管理员权 in the unit logged in, as the
// operator table stands now (a change outside this window or this login
// counts); said when not.
bool PermissionsWindow::MayAdminister() {
  return MayRunNow(SessionOperatorOf(m_context), GuardedRoutine::OperatorAdministration, Handle());
}

void PermissionsWindow::SetAllPermissions(bool granted) {
  if (!MayAdminister()) return;
  if (m_edit.groupPath.empty()) return;  // a category holds no right
  SetAllPermissionFlags(m_edit.permissions, granted);
  FillPermissionGrid();
}

void PermissionsWindow::TogglePermission() {
  const int row = m_controls->rights->CurrentRow();
  const int index = row - 2;
  if (m_edit.groupPath.empty() || index < 0 || index >= int(m_edit.permissions.size())) return;
  PermissionRow& permission = m_edit.permissions[std::size_t(index)];
  if (permission.category) return;
  permission.granted = !permission.granted;
  m_controls->rights->SetCell(row, 2, permission.granted ? Granted : "");
}

void PermissionsWindow::AddMemberRow() {
  if (m_edit.groupPath.empty()) return;  // a category holds no operator
  ReadMemberNames();
  m_edit.members.push_back(MemberEdit{});
  forms::TableControl& members = *m_controls->members;
  const int row = int(m_edit.members.size()) + 1;
  members.SetSize(row, 2);
  members.SetCell(row, 2, PasswordCellText(m_edit.members.back()));
  members.SetLocked(row, 2, true);
  members.SetCurrent(row, 1);
  ShowMemberUnits();
}

void PermissionsWindow::DeleteMemberRow() {
  ReadMemberNames();
  const int member = CurrentMember();
  if (member < 0) return;
  const std::string& name = m_edit.members[std::size_t(member)].name;
  const std::string text = name.empty() ? std::string("删除当前行？") : "从分组中删除操作员“" + name + "”？";
  if (uikit::ShowSkinMessageBox(Handle(), text, 1, uikit::DefaultMessageBoxTitle, uikit::IconQuestion) !=
      uikit::MsgBoxOk) {
    return;
  }
  m_edit.members.erase(m_edit.members.begin() + member);
  FillGrids();
}

void PermissionsWindow::SetMemberPassword() {
  ReadMemberNames();
  const int member = CurrentMember();
  if (member < 0) {
    Say(Outcome::Failure("请选择一个姓名"));
    return;
  }
  const forms::InputResult first =
      forms::InputBox(Handle(), "请输入新密码", "设置密码", {}, OperatorPasswordField(), true);
  if (!first.ok) return;
  const forms::InputResult again =
      forms::InputBox(Handle(), "请再次输入新密码", "设置密码", {}, OperatorPasswordField(), true);
  if (!again.ok) return;
  if (again.text != first.text) {
    Say(Outcome::Failure("两次输入的密码不一致", WarningIcon));
    return;
  }
  if (std::string refusal = NewPasswordRefusal(first.text); !refusal.empty()) {
    Say(Outcome::Failure(std::move(refusal), WarningIcon));
    return;
  }
  m_edit.members[std::size_t(member)].newPassword = first.text;
  m_controls->members->SetCell(member + 2, 2, PasswordCellText(m_edit.members[std::size_t(member)]));
}

namespace {

// Why the window cannot work on the operator table or the group tree: one
// that makes no one reading (a group's two records, a member twice, a group
// twice in the tree), said with the way back; "" otherwise. A table that
// does not read for another reason is said where the window reads it.
std::string TablesWithoutOneReading(const LoginContext& context) {
  const PasswordEntry& database = context.passwords.DatabasePassword();
  std::int64_t damaged = 0;
  bool disagreeing = false;
  const OperatorGroups groups = ReadOperatorGroupTable(context.operatorDbPath, database, damaged, disagreeing);
  if (!groups && disagreeing) return groups.error() + "。" + OperatorTableWayBackText(context.operatorDbPath);
  const std::string tree = PermissionsWindow::GroupTreePath();
  std::string leftOut;
  const Result<std::set<std::string>> shown = ReadShownGroups(tree, database, leftOut, &disagreeing);
  if (!shown && disagreeing) return shown.error() + "。" + OperatorTableWayBackText(tree);
  return "";
}

}  // namespace

void OpenPermissionsWindow(win::Hwnd owner, LoginContext& context) {
  if (std::string why = TablesWithoutOneReading(context); !why.empty()) {
    ShowOutcome(owner, Outcome::Failure("单位权限不能打开：" + why, WarningIcon));
  } else {
    PermissionsWindow window(context);
    window.Form().ShowModal(owner);
  }
  context.permissions = LoadOperatorPermissions(context.operatorDbPath, context.passwords.DatabasePassword(),
                                                context.groupName, context.operatorName);
}

}  // namespace yj::shell
