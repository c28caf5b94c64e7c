// The operators and permissions window driven through random sequences of
// what an administrator does there (an item picked in the tree, a group or
// a category, 添加行, a name typed into 姓名表, 删除行 answered 确认 or 取消,
// 设置密码 answered with equal or different passwords, empty, blank-only,
// longer than the login's 密码 box or typed with a character outside GBK,
// or cancelled, a unit removed from a member (删除) or imported (导入单位),
// a right double-clicked in 权限表, 选择全部权限 / 关闭全部权限, 保存, the
// close answered 否, 增减分组: renames that chain and swap names, 删除,
// 添加下级 and 添加同级, then 保存 and 关闭, and a unit renamed through
// 核算单位设置, the units window it opens), checked after every step
// against a small model of its own (its own tree of nodes, each known by an
// identity of the test's, its own paths, records and rights, and who can log
// in):
//  - a member can log in with a name, a password the login's 密码 box takes
//    (the model knows each one in the clear) and a unit; a save said done
//    never leaves nobody who can log in and reach the permissions (管理员权)
//    where someone could, and after every step such a member logs in with
//    the stored hash;
//  - pswd.edb changes only at 保存, and then only the record of the group
//    shown, to what the window shows (names, passwords, units, rights);
//    every other group's record keeps every field;
//  - the tree's 保存 moves each record with its node, however the renames
//    chain or swap names, drops the record of a node removed, and is refused
//    (nothing written) when it would remove or give a child to a group that
//    holds operators, or to the group shown with edits not saved;
//  - the window shows the item its node stands for (the group as stored and
//    then the model's edits; a category empty), the tree highlights that
//    item, and the login's group is the path of its node;
//  - edits not saved are dropped only after the question, and 否 keeps the
//    item shown, its highlight and its edits;
//  - a unit renamed through 核算单位设置 reaches every record at once, and the
//    window's next save keeps the new name (its edits laid over the record
//    as it stands);
//  - the session's operator (yyy, followed through a rename of his row)
//    holds 管理员权 while his group's record lists him and grants it; a save
//    that ends that (his own row removed, the right taken from his group)
//    is said, the window closes, and the run starts over.
// Fixed seeds run in every build; YANJI_SEQUENCE_STEPS sets a longer run
// and YANJI_SEQUENCE_SEED one seed. A failure names its seed and step.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cipher/password_hash.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/session_rights.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"
#include "shell/windows/permissions_window_classification.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "shell/windows/units_window.h"
#include "testing/action_sequence.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {
namespace {

using testing::Answer;
using testing::ClickAt;
using testing::Input;

forms::TreeBox& Tree(PermissionsWindow& w) { return testing::Named<forms::TreeBox>(w, "一级分类框"); }
forms::TableControl& Members(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "姓名表"); }
forms::TableControl& Rights(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "权限表"); }
forms::TableControl& Units(PermissionsWindow& w) { return testing::Named<forms::TableControl>(w, "单位表"); }

// A member's 单位 entry as its units ("总部!1001"), and back.
std::vector<std::string> SplitUnits(const std::string& entry) {
  std::vector<std::string> units;
  for (std::size_t from = 0; from < entry.size();) {
    const std::size_t amp = entry.find('&', from);
    units.push_back(entry.substr(from, amp == std::string::npos ? std::string::npos : amp - from));
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  return units;
}
std::string JoinUnits(const std::vector<std::string>& units) {
  std::string entry;
  for (const std::string& unit : units) entry += (entry.empty() ? "" : "&") + unit;
  return entry;
}

// Keys that type `text` into the real input box, one character each as a
// keyboard layout delivers them, then Enter.
void TypeIntoInputBox(win::Hwnd box, const QString& text) {
  QLineEdit* edit = win::WidgetOf(box)->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  for (qsizetype i = 0; i < text.size(); ++i) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(i, 1));
    QApplication::sendEvent(edit, &press);
  }
  QTest::keyClick(edit, Qt::Key_Return);
}

QTableWidget& TableWidget(forms::TableControl& control) {
  return *qobject_cast<QTableWidget*>(win::WidgetOf(control.Handle()));
}

// The centre of a cell, scrolled into view first as a person scrolls.
QPoint CellCentre(QTableWidget& table, int row, int column) {
  const QModelIndex index = table.model()->index(row - 1, column - 1);
  table.scrollTo(index);
  return table.visualRect(index).center();
}

void ClickCell(forms::TableControl& control, int row, int column) {
  QTableWidget& table = TableWidget(control);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, CellCentre(table, row, column));
}

void DoubleClickCell(forms::TableControl& control, int row, int column) {
  QTableWidget& table = TableWidget(control);
  const QPoint centre = CellCentre(table, row, column);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
}

// A person's typing into a cell: a click on it, the keys (the first one opens
// the cell's editor), Enter.
void TypeIntoCell(forms::TableControl& control, int row, int column, const QString& typed) {
  QTableWidget& table = TableWidget(control);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, CellCentre(table, row, column));
  QTest::keyClick(&table, typed.at(0).toLatin1());
  QLineEdit* editor = nullptr;  // the open one: an editor closed before may linger until deleted
  for (QLineEdit* box : table.viewport()->findChildren<QLineEdit*>())
    if (box->isVisible()) editor = box;
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, typed.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits what Enter ends after the key
}

// A stored group's fields but its record number, which a save may change.
struct Stored {
  std::vector<std::string> members, hashes, units;
  std::string names, flags, reserved;
  friend bool operator==(const Stored&, const Stored&) = default;
};

std::string Describe(const Stored& s) {
  std::string out;
  for (std::size_t i = 0; i < s.members.size(); ++i)
    out += s.members[i] + (i < s.hashes.size() && !s.hashes[i].empty() ? "(pw)" : "") + "[" +
           (i < s.units.size() ? s.units[i] : "") + "] ";
  return out + "flags " + s.flags;
}

// One member row as the model expects the window to hold it.
struct Member {
  std::string name;
  std::string hash;                        // as stored
  std::string units;                       // the 单位 entry as stored; "" for a row added
  std::optional<std::string> newPassword;  // set by 设置密码, not saved yet
  std::string loadedName;                  // the name as loaded; "" for a row added
  friend bool operator==(const Member&, const Member&) = default;
};

// An entry's units of code `code` named `name`, as 设置核算单位's 修改 writes it.
std::string RenameUnitIn(const std::string& entry, const std::string& code, const std::string& name) {
  std::vector<std::string> units = SplitUnits(entry);
  for (std::string& unit : units)
    if (unit.size() > code.size() && unit.compare(unit.size() - code.size() - 1, std::string::npos, "!" + code) == 0)
      unit = name + "!" + code;
  return JoinUnits(units);
}

struct Group {
  std::string path;  // "" for a category shown empty
  std::vector<Member> members;
  std::vector<bool> granted;  // one per row of 权限表
  friend bool operator==(const Group&, const Group&) = default;
};

// The test's own tree: nodes in table order, each with an identity that a
// rename keeps; a node's parent is the nearest earlier node of a smaller level.
struct Node {
  int id = 0;
  std::string title;
  int level = 1;
};
using Nodes = std::vector<Node>;

int ParentIndex(const Nodes& nodes, std::size_t i) {
  for (std::size_t p = i; p-- > 0;)
    if (nodes[p].level < nodes[i].level) return int(p);
  return -1;
}

std::string PathAt(const Nodes& nodes, std::size_t i) {
  const int parent = ParentIndex(nodes, i);
  return parent < 0 ? nodes[i].title : PathAt(nodes, std::size_t(parent)) + "\\" + nodes[i].title;
}

bool HasChild(const Nodes& nodes, std::size_t i) { return i + 1 < nodes.size() && nodes[i + 1].level > nodes[i].level; }

std::size_t SubtreeEnd(const Nodes& nodes, std::size_t i) {
  std::size_t end = i + 1;
  while (end < nodes.size() && nodes[end].level > nodes[i].level) ++end;
  return end;
}

int IndexOfId(const Nodes& nodes, int id) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].id == id) return int(i);
  return -1;
}

// The titles of the children of `parent` (-1: the top level).
std::vector<std::string> ChildTitles(const Nodes& nodes, int parent) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (ParentIndex(nodes, i) == parent) titles.push_back(nodes[i].title);
  return titles;
}

// A tree box's items in the order the nodes stand (top down, depth first).
void AddItems(forms::TreeBox& tree, forms::TreeNode under, std::vector<forms::TreeNode>& items) {
  for (const forms::TreeNode child : tree.Children(under)) {
    items.push_back(child);
    AddItems(tree, child, items);
  }
}
std::vector<forms::TreeNode> Items(forms::TreeBox& tree) {
  std::vector<forms::TreeNode> items;
  AddItems(tree, 0, items);
  return items;
}

std::string Describe(const Nodes& nodes) {
  std::string out;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    out += (i ? ", " : "") + PathAt(nodes, i) + "#" + std::to_string(nodes[i].id);
  return out;
}

forms::TreeBox& ClassTree(ClassificationWindow& c) { return testing::Named<forms::TreeBox>(c, "分类设置框"); }
void ClickButton(ClassificationWindow& c, const char* name) {
  QTest::mouseClick(win::WidgetOf(c.Form().Get<forms::Button>(name)->Handle()), Qt::LeftButton);
}

class PermissionsWindowSequenceTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    m_rows = BuildPermissionGrid(EditionCode);
    ASSERT_GT(m_rows.size(), 4u);
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.unitCode = "1001";
  }

  // The tables as each run starts: 管理员 (the login's group; Wang has a
  // unit and no password, so he cannot log in), the category 总部 with 财务
  // (every third right and 管理员权: Zhang is a second administrator, so
  // yyy may remove his own row), 销售 (none) and 仓库 (no record yet).
  void WriteStart() {
    std::string names, some, none;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      const std::string sep = i ? "|" : "";
      names += sep + m_rows[i].name;
      some += sep + (!m_rows[i].category && (i % 3 == 0 || m_rows[i].name == "管理员权") ? "1" : "0");
      none += sep + "0";
    }
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    // A login needs its unit's books folder.
    for (const char* code : {"1001", "1002"}) fs::CreateFolder(m_folder / ("hsk\\" + std::string(code)));
    WriteOperators({{"管理员", {"yyy", "Wang"}, {"907", ""}, {"砚霁!1001", "总部!1001"}},
                    {"总部\\财务", {"Zhang", "Qian"}, {"abc", ""}, {"总部!1001&分部!1002", "分部!1002"}, names, some},
                    {"总部\\销售", {"Sun"}, {"s1"}, {"总部!1001"}, names, none}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    m_tree.clear();
    for (const auto& [title, level] :
         std::vector<std::pair<std::string, int>>{{"管理员", 1}, {"总部", 1}, {"财务", 2}, {"销售", 2}, {"仓库", 2}}) {
      ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, level}));
      m_tree.push_back({int(m_tree.size()), title, level});
    }
    ASSERT_TRUE(table.Close());
    m_nextId = int(m_tree.size());
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";  // the session's operator, a member of his group
    m_context.permissions = LoadGroupPermissions(OperatorDbPath(), Db(), "管理员");
    m_unitNames = {{"1001", "总部"}, {"1002", "分部"}};
  }

  std::map<std::string, Stored> ReadStore() {
    std::map<std::string, Stored> groups;
    for (const auto& g : ReadOperatorGroups(OperatorDbPath(), Db())) {
      EXPECT_EQ(groups.count(g.groupPath), 0u) << yj::testing::ShowGbk(g.groupPath) << " stored twice";
      groups[g.groupPath] = {g.members,         g.passwordHashes,  g.unitEntries,
                             g.permissionNames, g.permissionFlags, g.reserved};
    }
    return groups;
  }

  // Whether any group grants 管理员权 to a member who can log in (a name, a
  // password, a unit entry), the group at `replaced` taken as `with` when
  // given (a new password set there counts as his).
  bool HasAdministrator(const std::map<std::string, Stored>& store, const std::string& replaced,
                        const Group* with = nullptr) const {
    std::size_t adminRow = m_rows.size();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
      if (m_rows[i].name == "管理员权") adminRow = i;
    auto grants = [&](const Group& g) {
      if (adminRow >= g.granted.size() || !g.granted[adminRow]) return false;
      for (const Member& m : g.members)
        if (m.name.find_first_not_of(' ') != std::string::npos && !m.units.empty() &&
            (m.newPassword ? !m.newPassword->empty() : !m.hash.empty()))
          return true;
      return false;
    };
    for (const auto& [path, stored] : store)
      if (!(with != nullptr && path == replaced) && grants(FromStore(store, path))) return true;
    return with != nullptr && !with->path.empty() && grants(*with);
  }

  // After every step: while someone could reach the permissions, someone
  // still can, and the first such member logs in with his password (the
  // model's, in the clear) against the hash stored.
  void ExpectSomeoneLogsIn(const std::string& what) {
    if (!m_couldLogIn) return;
    ASSERT_TRUE(HasAdministrator(m_store, "")) << yj::testing::ShowGbk(what) << " left nobody who can log in";
    const std::vector<OperatorGroupRecord> groups = ReadOperatorGroups(OperatorDbPath(), Db());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const Group shown = FromStore(m_store, groups[g].groupPath);
      std::size_t adminRow = 0;
      for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == "管理员权") adminRow = i;
      if (!shown.granted[adminRow]) continue;
      for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
        // The model's own rule: a name, a password, a unit.
        if (groups[g].members[m].find_first_not_of(' ') == std::string::npos || groups[g].passwordHashes[m].empty() ||
            groups[g].unitEntries[m].empty())
          continue;
        const auto known = m_passwords.find(groups[g].passwordHashes[m]);
        ASSERT_NE(known, m_passwords.end()) << yj::testing::ShowGbk(what) << ": a hash of no password typed";
        EXPECT_TRUE(CheckLogin(groups, {int(g), int(m), 0, known->second}, OperatorDbPath(), Db()).outcome.ok)
            << yj::testing::ShowGbk(what + ": " + groups[g].members[m] + " does not log in");
        return;
      }
    }
  }

  // The clear password of every hash pswd.edb holds, found among those typed.
  void LearnPasswords() {
    for (const auto& [path, stored] : m_store)
      for (const std::string& hash : stored.hashes) {
        if (hash.empty() || m_passwords.count(hash)) continue;
        for (const std::string& typed : m_typed)
          if (cipher::VerifyPassword(hash, typed)) m_passwords[hash] = typed;
      }
  }

  // The group as stored, as the window must show it once picked: rights by
  // position, category rows never granted; no record, no member or right.
  Group FromStore(const std::map<std::string, Stored>& store, const std::string& path) const {
    Group g{path, {}, std::vector<bool>(m_rows.size(), false)};
    const auto found = store.find(path);
    if (found == store.end()) return g;
    const Stored& s = found->second;
    for (std::size_t i = 0; i < s.members.size(); ++i)
      g.members.push_back({s.members[i], i < s.hashes.size() ? s.hashes[i] : "", i < s.units.size() ? s.units[i] : "",
                           std::nullopt, s.members[i]});
    std::vector<std::string> flags;
    for (std::size_t from = 0;;) {
      const std::size_t bar = s.flags.find('|', from);
      flags.push_back(s.flags.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
      g.granted[i] = !m_rows[i].category && i < flags.size() && flags[i] == "1";
    return g;
  }

  // What node `id` shows once picked: its group as stored, or a category
  // empty (no member, no right).
  Group ShownFor(const std::map<std::string, Stored>& store, int id) const {
    const int index = IndexOfId(m_tree, id);
    if (index < 0 || HasChild(m_tree, std::size_t(index))) return {"", {}, std::vector<bool>(m_rows.size(), false)};
    return FromStore(store, PathAt(m_tree, std::size_t(index)));
  }

  // What the window shows matches the model: the tree as the model's, its
  // highlight on the node shown, the group (or the category, empty), each
  // member's name and password cell, each right; the login's group.
  void ExpectShown(PermissionsWindow& w, const Group& model, const std::string& what) {
    const std::string trace = yj::testing::ShowGbk(what + " | tree " + Describe(m_tree));
    const std::vector<forms::TreeNode> items = Items(Tree(w));
    ASSERT_EQ(items.size(), m_tree.size()) << trace;
    for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(Tree(w).NodeText(items[i]), m_tree[i].title) << trace;
    EXPECT_EQ(w.Edit().groupPath, model.path) << trace;
    const int index = IndexOfId(m_tree, m_shownId);
    EXPECT_EQ(Tree(w).Selected(), index < 0 ? 0 : items[std::size_t(index)]) << trace;
    EXPECT_EQ(m_context.groupName, m_loginPath) << trace;
    EXPECT_EQ(m_context.operatorName, m_session) << trace;
    forms::TableControl& members = Members(w);
    ASSERT_EQ(members.Rows(), int(model.members.size()) + 1) << trace;
    for (std::size_t i = 0; i < model.members.size(); ++i) {
      const Member& m = model.members[i];
      const std::string password =
          m.newPassword ? (m.newPassword->empty() ? "未设置" : "已更改") : (m.hash.empty() ? "未设置" : "已设置");
      EXPECT_EQ(members.Cell(int(i) + 2, 1), m.name) << trace << " member " << i;
      EXPECT_EQ(members.Cell(int(i) + 2, 2), password) << trace << " member " << i;
    }
    forms::TableControl& rights = Rights(w);
    ASSERT_EQ(rights.Rows(), int(m_rows.size()) + 1) << trace;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      if (m_rows[i].category) continue;
      EXPECT_EQ(rights.Cell(int(i) + 2, 2), model.granted[i] ? "√" : "") << trace << " right " << i;
    }
  }

  // After an accepted 保存: the record of the group shown holds what the
  // window showed, and every other record keeps every field.
  void ExpectSaved(const Group& shown, const std::map<std::string, Stored>& store, std::map<std::string, Stored> after,
                   const std::string& what) {
    ASSERT_EQ(after.count(shown.path), 1u) << "保存 stored no record of " << yj::testing::ShowGbk(shown.path);
    const Stored& saved = after[shown.path];
    // The record holds what the window showed.
    std::vector<std::string> members, units;
    for (const Member& m : shown.members) {
      members.push_back(m.name);
      units.push_back(m.units);
    }
    EXPECT_EQ(saved.members, members) << yj::testing::ShowGbk(Describe(saved));
    EXPECT_EQ(saved.units, units) << yj::testing::ShowGbk(Describe(saved));
    ASSERT_EQ(saved.hashes.size(), shown.members.size());
    for (std::size_t i = 0; i < shown.members.size(); ++i) {
      const Member& m = shown.members[i];
      if (!m.newPassword) {
        EXPECT_EQ(saved.hashes[i], m.hash) << "member " << i << " keeps his password";
      } else if (m.newPassword->empty()) {
        EXPECT_EQ(saved.hashes[i], "") << "member " << i << " has his password taken";
      } else {
        EXPECT_TRUE(cipher::VerifyPassword(saved.hashes[i], *m.newPassword)) << "member " << i << "'s new password";
      }
    }
    std::string names, flags;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      names += (i ? "|" : "") + m_rows[i].name;
      flags += std::string(i ? "|" : "") + (shown.granted[i] ? "1" : "0");
    }
    EXPECT_EQ(saved.names, names);
    EXPECT_EQ(saved.flags, flags);
    // Every other record keeps every field.
    std::map<std::string, Stored> others = after, before = store;
    others.erase(shown.path);
    before.erase(shown.path);
    EXPECT_TRUE(others == before) << yj::testing::ShowGbk(what) << ": another group's record changed";
  }

  void Start();
  std::string Step(yj::testing::SequencePicker& pick);
  std::string EditTree(yj::testing::SequencePicker& pick);
  std::string MemberStep(int action, yj::testing::SequencePicker& pick, win::ModalScript& script);
  std::string RenameUnit(yj::testing::SequencePicker& pick, win::ModalScript& script);
  bool SaveAccepted() const;
  std::string ClickSave(win::ModalScript& script, bool endsRights);
  bool SaveEndsTheSessionsRights() const;
  bool SessionMayAdminister() const;
  std::string SetAllRights(yj::testing::SequencePicker& pick, win::ModalScript& script);
  std::string EditTreeNodes(ClassificationWindow& c, yj::testing::SequencePicker& pick, win::ModalScript& script);

  std::vector<PermissionRow> m_rows;
  LoginContext m_context;
  std::vector<std::string> m_typed;                // every password given
  std::map<std::string, std::string> m_passwords;  // stored hash -> its password
  bool m_couldLogIn = false;                       // someone could reach the permissions
  bool m_lastDeleted = false;                      // the step before deleted a member row
  std::unique_ptr<PermissionsWindow> m_window;
  std::map<std::string, Stored> m_store;  // pswd.edb as read after the last step
  Nodes m_tree;                           // the model's tree
  int m_nextId = 0;
  int m_shownId = 0;          // the node the window shows
  int m_loginId = 0;          // the login's group's node
  std::string m_loginPath;    // its path; kept when the node is removed
  bool m_treeEdited = false;  // the visit to 增减分组 changed the tree
  Group m_shown;              // what the window must show
  Group m_loaded;             // the group as loaded or last saved
  std::string m_session = "yyy";                   // the session's operator, as his row is named
  std::map<std::string, std::string> m_unitNames;  // hsdw.edb: code -> name
};

void PermissionsWindowSequenceTest::Start() {
  m_window.reset();
  WriteStart();
  m_window = std::make_unique<PermissionsWindow>(m_context);
  m_window->Form().Show();
  m_store = ReadStore();
  m_typed = {"907", "abc", "s1"};
  m_passwords.clear();
  LearnPasswords();
  m_couldLogIn = HasAdministrator(m_store, "");
  m_shownId = m_loginId = 0;  // item 0, 管理员, shown at once
  m_loginPath = "管理员";
  m_session = "yyy";
  m_shown = m_loaded = ShownFor(m_store, m_shownId);
  ExpectShown(*m_window, m_shown, "open");
}

// The renames, deletes and adds of one visit to 增减分组, each made in the
// model's tree too; answers what was done.
std::string PermissionsWindowSequenceTest::EditTreeNodes(ClassificationWindow& c, yj::testing::SequencePicker& pick,
                                                         win::ModalScript& script) {
  // Names that chain and swap: a name another node gives up may be taken at once.
  const std::vector<std::string> pool = {"财务", "销售", "仓库", "采购", "总部", "管理员", "分部"};
  std::string what;
  // The names renames gave up in this visit, under their parent: taken
  // again most of the time, so that renames chain (gc to gd, then gb to gc)
  // and swap.
  std::vector<std::pair<int, std::string>> freed;
  for (int edits = 1 + pick.Pick(4); edits > 0 && !m_tree.empty(); --edits) {
    const int kind = pick.Pick(10);
    // Renames go to the node shown or the login's half of the time.
    std::size_t i = std::size_t(pick.Pick(int(m_tree.size())));
    if (kind < 5 && pick.Pick(2) == 0) {
      const int steered = IndexOfId(m_tree, pick.Pick(2) == 0 ? m_shownId : m_loginId);
      if (steered >= 0) i = std::size_t(steered);
    }
    ClassTree(c).Select(Items(ClassTree(c))[i]);
    // A name none of the node's future siblings bears (the node's own old
    // name included, for a rename).
    const auto freeName = [&](int parent) -> std::optional<std::string> {
      const std::vector<std::string> taken = ChildTitles(m_tree, parent);
      const auto isFree = [&](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) == taken.end();
      };
      std::vector<std::string> free, given;
      for (const std::string& name : pool)
        if (isFree(name)) free.push_back(name);
      for (const auto& [under, name] : freed)
        if (under == parent && isFree(name)) given.push_back(name);
      if (!given.empty() && pick.Pick(4) != 0) return pick.Of(given);
      if (free.empty()) return std::nullopt;
      return pick.Of(free);
    };
    if (kind < 5) {  // a rename
      const int parent = ParentIndex(m_tree, i);
      const auto name = freeName(parent);
      if (!name) continue;
      what += " " + PathAt(m_tree, i) + "→" + *name;
      script.Reply(Input(*name));
      c.RenameCurrent();
      freed.emplace_back(parent, m_tree[i].title);
      m_tree[i].title = *name;
      m_treeEdited = true;
    } else if (kind < 7) {  // 删除, 确定 or 取消
      const bool confirm = pick.Pick(4) != 0;
      what += " 删除 " + PathAt(m_tree, i) + (confirm ? "" : " 取消");
      script.Reply(Answer(confirm ? win::IDOK : win::IDCANCEL));
      ClickButton(c, "删除按钮");
      if (confirm) {
        m_tree.erase(m_tree.begin() + std::ptrdiff_t(i), m_tree.begin() + std::ptrdiff_t(SubtreeEnd(m_tree, i)));
        m_treeEdited = true;
      }
    } else if (kind < 9) {  // 添加下级
      const auto name = freeName(int(i));
      if (!name) continue;
      what += " 下级 " + PathAt(m_tree, i) + "\\" + *name;
      script.Reply(Input(*name));
      ClickButton(c, "下级按钮");
      m_tree.insert(m_tree.begin() + std::ptrdiff_t(SubtreeEnd(m_tree, i)),
                    Node{m_nextId++, *name, m_tree[i].level + 1});
      m_treeEdited = true;
    } else {  // 添加同级: the last child of the node's parent
      const int parent = ParentIndex(m_tree, i);
      const auto name = freeName(parent);
      if (!name) continue;
      what += " 同级 " + *name + " after " + PathAt(m_tree, i);
      script.Reply(Input(*name));
      ClickButton(c, "同级按钮");
      const std::size_t at = parent < 0 ? m_tree.size() : SubtreeEnd(m_tree, std::size_t(parent));
      m_tree.insert(m_tree.begin() + std::ptrdiff_t(at), Node{m_nextId++, *name, m_tree[i].level});
      m_treeEdited = true;
    }
  }
  return what;
}

// 增减分组: edits, 保存 (or none), 关闭. The model says whether the save may
// go: not when a node of a group holding operators is removed or given a
// child, nor the node of the group shown with edits not saved. A save that
// goes moves every record with its node and drops the record of a node
// removed; the window keeps the node it showed (the first item when that
// node is gone) and the login keeps its node.
std::string PermissionsWindowSequenceTest::EditTree(yj::testing::SequencePicker& pick) {
  const Nodes before = m_tree;
  const bool dirty = !(m_shown == m_loaded);
  const bool save = pick.Pick(5) != 0;
  std::string what = "增减分组";
  bool refused = false;
  m_treeEdited = false;
  win::ModalScript script;
  if (!SessionMayAdminister()) {
    script.Reply(Answer(uikit::MsgBoxOk));
    ClickAt(m_window->Handle(), m_window->ButtonCentre("增减分组"));
    EXPECT_TRUE(script.Asked().size() == 1 && script.Asked()[0].question.text == NoRightText)
        << "增减分组 without the right";
    EXPECT_TRUE(ReadStore() == m_store) << "增减分组 without the right changed pswd.edb";
    return what + " refused: no right";
  }
  script.Drive([&](win::Hwnd) {
    ClassificationWindow& c = *ClassificationWindow::Current();
    what += EditTreeNodes(c, pick, script);
    // Judged by the model: the node of every record that holds operators,
    // and that of the group shown with edits, stays a group.
    const auto staysGroup = [&](int id) {
      const int now = IndexOfId(m_tree, id);
      return now >= 0 && !HasChild(m_tree, std::size_t(now));
    };
    if (dirty && !staysGroup(m_shownId)) refused = true;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const auto record = m_store.find(PathAt(before, i));
      if (record != m_store.end() && !record->second.members.empty() && !staysGroup(before[i].id)) refused = true;
    }
    if (save) {
      what += refused ? " 保存 refused" : " 保存";
      script.Reply(Answer(win::IDOK));
      ClickButton(c, "按钮2");
    }
    const bool asks = m_treeEdited && (!save || refused);
    if (asks) script.Reply(Answer(uikit::MsgBoxYes));
    ClickButton(c, "关闭按钮");
    EXPECT_FALSE(c.IsOpen()) << yj::testing::ShowGbk(what);
  });
  ClickAt(m_window->Handle(), m_window->ButtonCentre("增减分组"));
  EXPECT_EQ(script.Remaining(), 0u) << yj::testing::ShowGbk(what);
  EXPECT_EQ(script.Unexpected(), 0u) << yj::testing::ShowGbk(what);
  // The window's own question (the tree's is owned by the tree's window).
  for (const auto& q : script.Asked())
    EXPECT_FALSE(q.question.owner == m_window->Handle() && q.question.text == uikit::DropEditsQuestion)
        << yj::testing::ShowGbk(what) << ": the group's edits asked about";

  const std::map<std::string, Stored> after = ReadStore();
  const auto treeAfter = ReadTreeTable(m_folder / "cdk\\ztfl.edb", Db());
  if (!save || refused) {
    m_tree = before;
    EXPECT_TRUE(after == m_store) << yj::testing::ShowGbk(what) << " changed pswd.edb";
  } else {
    // Each record follows its node; a removed node's record goes.
    std::map<std::string, Stored> expected;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const auto record = m_store.find(PathAt(before, i));
      const int now = IndexOfId(m_tree, before[i].id);
      if (record != m_store.end() && now >= 0) expected[PathAt(m_tree, std::size_t(now))] = record->second;
    }
    EXPECT_TRUE(after == expected) << yj::testing::ShowGbk(what) << ": the records did not follow their nodes";
    if (const int login = IndexOfId(m_tree, m_loginId); login >= 0) m_loginPath = PathAt(m_tree, std::size_t(login));
    if (IndexOfId(m_tree, m_shownId) < 0) m_shownId = m_tree.empty() ? -1 : m_tree.front().id;
    const Group reloaded = ShownFor(after, m_shownId);
    if (!dirty) {
      m_shown = m_loaded = reloaded;
    } else {
      m_shown.path = m_loaded.path = reloaded.path;
    }
  }
  const bool sameCount = treeAfter && treeAfter->size() == m_tree.size();
  EXPECT_TRUE(sameCount) << yj::testing::ShowGbk(what) << ": ztfl.edb is not the model's tree";
  for (std::size_t i = 0; sameCount && i < m_tree.size(); ++i) {
    EXPECT_EQ((*treeAfter)[i].title, m_tree[i].title) << yj::testing::ShowGbk(what);
    EXPECT_EQ((*treeAfter)[i].level, m_tree[i].level) << yj::testing::ShowGbk(what);
  }
  m_store = after;
  return what;
}

// 设置密码 (5), 删除 of a unit (13) or 导入单位 (14) on a member row of the
// group shown, each made in the model too; answers what was done.
std::string PermissionsWindowSequenceTest::MemberStep(int action, yj::testing::SequencePicker& pick,
                                                      win::ModalScript& script) {
  // Passwords as typed: empty, blanks only and longer than the login's 密码
  // box among them.
  const std::vector<std::string> passwords = {"pw1", "pw2", "", "   ", std::string(OperatorPasswordWidth + 6, 'k')};
  PermissionsWindow& w = *m_window;
  const int count = int(m_shown.members.size());
  if (count == 0) return "";
  std::string what;
  switch (action) {
    case 5: {  // 设置密码 on a member row
      if (count == 0) break;
      const int member = pick.Pick(count);
      // 0 the same twice, 1 two different, 2 cancelled, 3 typed with a
      // character outside GBK (refused where it is typed).
      const int how = pick.Pick(4);
      const std::string first = pick.Of(passwords);
      const std::string again = how == 0 ? first : first + "x";
      const bool tooLong = first.size() > std::size_t(OperatorPasswordWidth);
      const bool blank = first.find_first_not_of(' ') == std::string::npos;
      what = "设置密码 " + std::to_string(member) + " \"" + first.substr(0, 8) + "\"" +
             (how == 0   ? " same"
              : how == 1 ? " different"
              : how == 2 ? " cancelled"
                         : " outside GBK");
      ClickCell(Members(w), member + 2, 2);
      if (how == 2) {
        script.Reply(Answer(win::DialogCancelled));
      } else if (how == 3) {
        for (int box = 0; box < 2; ++box)
          script.Drive([](win::Hwnd input) { TypeIntoInputBox(input, QString::fromUtf16(u"p한w")); });
      } else if (tooLong) {
        script.Reply(Input(first)).Reply(Answer(win::IDOK));  // the box says its width and answers cancelled
      } else {
        script.Reply(Input(first)).Reply(Input(again));
        if (how == 1 || blank) script.Reply(Answer(uikit::MsgBoxOk));  // 两次输入的密码不一致, 新密码不能为空
      }
      ClickAt(w.Handle(), w.ButtonCentre("设置密码"));
      std::optional<std::string> taken;
      if (how == 3) taken = "pw";
      if (how == 0 && !tooLong && !blank) taken = first;
      if (taken) {
        m_shown.members[std::size_t(member)].newPassword = *taken;
        if (std::find(m_typed.begin(), m_typed.end(), *taken) == m_typed.end()) m_typed.push_back(*taken);
      }
      break;
    }
    case 13: {  // 删除 of a unit of a member row, 确认 or 取消
      if (count == 0) break;
      const int member = pick.Pick(count);
      std::vector<std::string> units = SplitUnits(m_shown.members[std::size_t(member)].units);
      ClickCell(Members(w), member + 2, 2);
      if (units.empty()) break;
      const int unit = pick.Pick(int(units.size()));
      const bool confirm = pick.Pick(3) != 0;
      what =
          "删除 unit " + std::to_string(unit) + " of member " + std::to_string(member) + (confirm ? " 确认" : " 取消");
      ClickCell(Units(w), unit + 2, 1);
      script.Reply(Answer(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel));
      ClickAt(w.Handle(), w.ButtonCentre("删除"));
      if (confirm) {
        units.erase(units.begin() + unit);
        m_shown.members[std::size_t(member)].units = JoinUnits(units);
      }
      break;
    }
    case 14: {  // 导入单位 to a member row: the units checked, those of a new name added
      if (count == 0) break;
      const int member = pick.Pick(count);
      const std::vector<std::string> offered = {m_unitNames["1001"] + "!1001", m_unitNames["1002"] + "!1002"};
      std::vector<bool> checked;
      for (std::size_t i = 0; i < offered.size(); ++i) checked.push_back(pick.Pick(2) == 0);
      what = "导入单位 to member " + std::to_string(member);
      ClickCell(Members(w), member + 2, 2);
      script.Drive([checked](win::Hwnd) {
        UnitImportWindow& import = *UnitImportWindow::Current();
        for (std::size_t i = 0; i < checked.size(); ++i)
          testing::Named<forms::ListBox>(import, "选择列表框1").SetChecked(int(i), checked[i]);
        QTest::mouseClick(win::WidgetOf(import.Form().Get<forms::Button>("添加钮")->Handle()), Qt::LeftButton);
      });
      ClickAt(w.Handle(), w.ButtonCentre("导入单位"));
      std::vector<std::string> units = SplitUnits(m_shown.members[std::size_t(member)].units);
      for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string name = offered[i].substr(0, offered[i].find('!'));
        const bool known = std::any_of(units.begin(), units.end(),
                                       [&](const std::string& u) { return u.substr(0, u.find('!')) == name; });
        if (checked[i] && !known) units.push_back(offered[i]);
      }
      m_shown.members[std::size_t(member)].units = JoinUnits(units);
      break;
    }
  }
  return what;
}

// 选择全部权限 / 关闭全部权限 (nothing on a category; refused without 管理员权).
std::string PermissionsWindowSequenceTest::SetAllRights(yj::testing::SequencePicker& pick, win::ModalScript& script) {
  const bool all = pick.Pick(2) == 0;
  std::string what = all ? "选择全部权限" : "关闭全部权限";
  const bool may = SessionMayAdminister();
  if (!may) script.Reply(Answer(uikit::MsgBoxOk));  // 你没有操作权限
  ClickAt(m_window->Handle(), m_window->ButtonCentre(what));
  if (!may) {
    EXPECT_TRUE(!script.Asked().empty() && script.Asked().back().question.text == NoRightText)
        << yj::testing::ShowGbk(what);
    return what + " refused: no right";
  }
  for (std::size_t i = 0; i < m_rows.size() && !m_shown.path.empty(); ++i)
    if (!m_rows[i].category) m_shown.granted[i] = all;
  return what;
}

std::string PermissionsWindowSequenceTest::Step(yj::testing::SequencePicker& pick) {
  // Names of this and the other groups' members, so that a name may stand twice.
  const std::vector<std::string> names = {"Li", "Zhang", "Qian", "Sun", "yyy", "Wu"};
  PermissionsWindow& w = *m_window;
  const bool dirty = !(m_shown == m_loaded);
  const bool category = m_shown.path.empty();
  int action = pick.Pick(dirty ? 16 : 15);
  if (!dirty && action >= 12) ++action;  // the close is asked about only with edits
  // After a row deleted, 保存 is near: a save that takes the last login away is tried.
  if (m_lastDeleted && pick.Pick(2) == 0) action = 9;
  m_lastDeleted = false;
  const int count = int(m_shown.members.size());
  std::string what;
  bool saving = false;
  bool endsRights = false;  // the save takes the session's 管理员权
  std::string said;         // what 保存 said
  int dropQuestions = 0;  // how many times the drop question must be asked
  if (action == 10 || action == 11) {
    what = EditTree(pick);
    if (!HasFailure()) ExpectShown(w, m_shown, what);
    ExpectSomeoneLogsIn(what);
    return what;
  }
  {
    win::ModalScript script;
    switch (action) {
      case 0: {  // an item picked in the tree: a group, or a category shown empty
        if (m_tree.empty()) break;
        const std::size_t index = std::size_t(pick.Pick(int(m_tree.size())));
        const int id = m_tree[index].id;
        const bool another = id != m_shownId;
        const bool yes = pick.Pick(2) == 0;
        what = "pick " + PathAt(m_tree, index) + (another && dirty ? (yes ? " 是" : " 否") : "");
        if (another && dirty) {
          dropQuestions = 1;
          script.Reply(Answer(yes ? uikit::MsgBoxYes : uikit::MsgBoxNo));
        }
        Tree(w).Select(Items(Tree(w))[index]);
        if (another && (!dirty || yes)) {
          m_shownId = id;
          m_shown = m_loaded = ShownFor(m_store, id);
        }
        break;
      }
      case 1:  // 添加行 (nothing on a category)
        what = "添加行";
        ClickAt(w.Handle(), w.ButtonCentre("添加行"));
        if (!category) m_shown.members.push_back({});
        break;
      case 2:
      case 3: {  // a name typed into a member row
        if (count == 0) break;
        const int member = pick.Pick(count);
        const std::string name = pick.Of(names);
        what = "type " + name + " into member " + std::to_string(member);
        TypeIntoCell(Members(w), member + 2, 1, QString::fromLatin1(name.c_str()));
        m_shown.members[std::size_t(member)].name = name;
        break;
      }
      case 4: {  // 删除行 on a member row: half the time one who can log in, the way to a lock-out
        if (count == 0) break;
        int member = pick.Pick(count);
        if (pick.Pick(2) == 0)
          for (int i = 0; i < count; ++i)
            if (!m_shown.members[std::size_t(i)].hash.empty() && !m_shown.members[std::size_t(i)].units.empty())
              member = i;
        const bool confirm = pick.Pick(2) == 0;
        what = "删除行 " + std::to_string(member) + (confirm ? " 确认" : " 取消");
        ClickCell(Members(w), member + 2, 2);
        script.Reply(Answer(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel));
        ClickAt(w.Handle(), w.ButtonCentre("删除行"));
        if (confirm) m_shown.members.erase(m_shown.members.begin() + member);
        m_lastDeleted = confirm;
        break;
      }
      case 5:
      case 13:
      case 14: what = MemberStep(action, pick, script); break;
      case 15: what = RenameUnit(pick, script); break;
      case 6:
      case 7: {  // a right double-clicked (none on a category)
        const int row = pick.Pick(int(m_rows.size()));
        what = "double-click right " + std::to_string(row);
        DoubleClickCell(Rights(w), row + 2, 2);
        if (!category && !m_rows[std::size_t(row)].category)
          m_shown.granted[std::size_t(row)] = !m_shown.granted[std::size_t(row)];
        break;
      }
      case 8: what = SetAllRights(pick, script); break;
      case 9:  // 保存
        what = "保存";
        saving = true;
        endsRights = SessionMayAdminister() && SaveEndsTheSessionsRights();
        said = ClickSave(script, endsRights);
        break;
      case 12:  // the close, answered 否 (asked only about edits)
        what = "close 否";
        dropQuestions = 1;
        script.Reply(Answer(uikit::MsgBoxNo));
        w.Form().Close();
        EXPECT_TRUE(w.IsOpen()) << yj::testing::ShowGbk(what);
        break;
    }
    int asked = 0;
    for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
    EXPECT_EQ(asked, dropQuestions) << yj::testing::ShowGbk(what) << (dirty ? " with edits" : " with nothing edited");
    EXPECT_EQ(script.Remaining(), 0u) << yj::testing::ShowGbk(what);
  }

  std::map<std::string, Stored> after = ReadStore();
  const bool mayAdminister = SessionMayAdminister();
  const bool valid = !category && mayAdminister && SaveAccepted();
  if (saving && !mayAdminister) EXPECT_EQ(said, NoRightText) << "保存 said " << yj::testing::ShowGbk(said);
  if (saving) {
    EXPECT_EQ(said.rfind("添加成功", 0) == 0, valid) << "保存 said " << yj::testing::ShowGbk(said);
  }
  if (saving && valid) {
    ExpectSaved(m_shown, m_store, after, what);
    // The session's operator goes by the name his row was saved under.
    if (m_shown.path == m_loginPath)
      for (const Member& m : m_shown.members)
        if (!m.loadedName.empty() && m.loadedName == m_session) {
          m_session = m.name;
          break;
        }
    // The window shows the group as saved now.
    m_shown = m_loaded = FromStore(after, m_shown.path);
  } else {
    EXPECT_TRUE(after == m_store) << yj::testing::ShowGbk(what) << " changed pswd.edb; "
                                  << yj::testing::ShowGbk(m_shown.path) << " stored now: "
                                  << yj::testing::ShowGbk(after.count(m_shown.path) ? Describe(after[m_shown.path])
                                                                                    : "");
  }
  m_store = std::move(after);
  LearnPasswords();
  ExpectSomeoneLogsIn(what);
  if (saving && valid && endsRights) {
    Start();  // the session is over: the run starts again
    return what + " (the session's rights taken)";
  }
  ExpectShown(w, m_shown, what);
  return what.empty() ? "nothing" : what;
}

// 保存 clicked: answers what it said. When it takes the session's 管理员权
// (`endsRights`) the window says that next and closes.
std::string PermissionsWindowSequenceTest::ClickSave(win::ModalScript& script, bool endsRights) {
  PermissionsWindow& w = *m_window;
  script.Reply(Answer(uikit::MsgBoxOk));                  // what the save says
  if (endsRights) script.Reply(Answer(uikit::MsgBoxOk));  // the rights taken
  ClickAt(w.Handle(), w.ButtonCentre("保存"));
  const auto& asked = script.Asked();
  if (!endsRights) return asked.empty() ? "" : asked.back().question.text;
  if (asked.size() < 2) return "";
  const std::string& closing = asked.back().question.text;
  EXPECT_TRUE(closing.rfind("操作员“" + m_session + "”已不在分组", 0) == 0 ||
              closing.rfind("分组“" + m_loginPath + "”已不再拥有管理员权", 0) == 0)
      << yj::testing::ShowGbk(closing);
  EXPECT_FALSE(w.IsOpen()) << "the window closes once its operator holds no 管理员权";
  return asked[asked.size() - 2].question.text;
}

// pswd.edb changes only by a save that the group shown allows: a group,
// names given, none twice in the group nor in another group; nor one that takes the last
// operator who can reach the permissions away (管理员权 in his group, a
// name, a password and a unit to log in to), when someone could before.
bool PermissionsWindowSequenceTest::SaveAccepted() const {
  if (m_shown.path.empty()) return false;
  for (std::size_t i = 0; i < m_shown.members.size(); ++i) {
    if (m_shown.members[i].name.empty()) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (m_shown.members[i].name == m_shown.members[j].name) return false;
    for (const auto& [path, stored] : m_store)
      for (const std::string& other : stored.members)
        if (path != m_shown.path && other == m_shown.members[i].name) return false;
  }
  return !(HasAdministrator(m_store, "") && !HasAdministrator(m_store, m_shown.path, &m_shown));
}

// Whether 保存 now, accepted, leaves the session's operator without 管理员权:
// the login's group saved without his row (followed through its rename),
// or without the right.
bool PermissionsWindowSequenceTest::SaveEndsTheSessionsRights() const {
  if (!SaveAccepted() || m_shown.path != m_loginPath) return false;
  std::string name = m_session;
  for (const Member& m : m_shown.members)
    if (!m.loadedName.empty() && m.loadedName == m_session) name = m.name;
  std::size_t adminRow = m_rows.size();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].name == "管理员权") adminRow = i;
  const bool listed =
      std::any_of(m_shown.members.begin(), m_shown.members.end(), [&](const Member& m) { return m.name == name; });
  return !listed || adminRow >= m_shown.granted.size() || !m_shown.granted[adminRow];
}

// Whether the session's operator holds 管理员权 in the unit logged in as
// pswd.edb stands: the login's group's record lists him (as his row is
// named now) with unit 1001, and grants 管理员权. When not, 保存, 选择全部
// 权限 / 关闭全部权限, 增减分组 and 核算单位设置 say 你没有操作权限 and do nothing.
bool PermissionsWindowSequenceTest::SessionMayAdminister() const {
  const auto record = m_store.find(m_loginPath);
  if (record == m_store.end()) return false;
  const Group stored = FromStore(m_store, m_loginPath);
  std::size_t adminRow = m_rows.size();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].name == "管理员权") adminRow = i;
  if (adminRow >= stored.granted.size() || !stored.granted[adminRow]) return false;
  for (const Member& m : stored.members) {
    if (m.name != m_session) continue;
    for (const UnitRef& unit : ParseMemberUnits(m.units))
      if (unit.code == "1001") return true;
  }
  return false;
}

// 核算单位设置, the units window the permissions window opens: unit 1001 or
// 1002 renamed (a name the other unit bears is refused there), 修改, closed.
// A rename reaches every record's unit lists at once, and the window shows
// its group's units under the new name, its edits kept.
std::string PermissionsWindowSequenceTest::RenameUnit(yj::testing::SequencePicker& pick, win::ModalScript& script) {
  const std::vector<std::string> names = {"总部", "分部", "总部X", "分部Y", "新厂"};
  const int row = pick.Pick(2);
  const std::string code = row == 0 ? "1001" : "1002";
  const std::string name = pick.Of(names);
  const bool taken = m_unitNames[row == 0 ? "1002" : "1001"] == name;
  if (!SessionMayAdminister()) {
    script.Reply(Answer(uikit::MsgBoxOk));  // 你没有操作权限: the units window does not open
    ClickAt(m_window->Handle(), m_window->ButtonCentre("核算单位设置"));
    return "核算单位设置 refused: no right";
  }
  script.Drive([row, name](win::Hwnd) {
    UnitsWindow& units = *UnitsWindow::Current();
    testing::Named<forms::TableControl>(units, "核算单位表格").SetCurrent(row + 2, 1);
    UnitInput input = units.Input();
    input.name = name;
    units.SetInput(input);
    ClickAt(units.Handle(), units.ButtonCentre("修改"));
    units.Form().Close();
  });
  script.Reply(Answer(uikit::MsgBoxOk));  // 修改成功, or the duplicate refused
  ClickAt(m_window->Handle(), m_window->ButtonCentre("核算单位设置"));
  if (taken) return "核算单位设置: " + code + " named " + name + " (taken)";
  m_unitNames[code] = name;
  for (auto& [path, stored] : m_store)
    for (std::string& entry : stored.units) entry = RenameUnitIn(entry, code, name);
  for (Group* group : {&m_shown, &m_loaded})
    for (Member& m : group->members) m.units = RenameUnitIn(m.units, code, name);
  return "核算单位设置: " + code + " named " + name;
}

TEST_F(PermissionsWindowSequenceTest, RandomActionsSaveOnlyTheGroupShownAndAskBeforeDroppingEdits) {
  yj::testing::RunSequences(
      yj::testing::SequenceRuns({1, 2, 3, 4}, 200), [&] { Start(); },
      [&](yj::testing::SequencePicker& pick) { return yj::testing::ShowGbk(Step(pick)); });
  m_window.reset();
}

}  // namespace
}  // namespace yj::shell
