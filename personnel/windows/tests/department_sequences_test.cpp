// Random action sequences through the department window (设置部门): choose a
// node, 加同级 and 加下级 (named at the prompt or not), 修改 with names that
// are free, a sibling's, a deleted department's, blank, too long or holding
// a tab or "\", 删除 (确定 or 取消), 保存, and the close answered 是, 否 or Esc.
// After every step a model of the test's own checks: the window's tree is
// the model's; a save writes rsbm.edb as the tree shows it and moves in
// hmc.edb exactly the employees of the renamed branches; no name, new or
// renamed, takes employees of a deleted department; no save puts two
// employees of different departments into one; the close never drops an
// edit unasked. The model keeps its tree and the employees' departments as
// lists of names, and decides what lies in a branch by whole names.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "personnel/roster_employees.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_window.h"
#include "platform/forms/tree_box.h"
#include "platform/text/gbk.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/session/login_context.h"
#include "testing/action_sequence.h"
#include "testing/gbk_print.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

using Names = std::vector<std::string>;  // a department as its names from the top

std::string LongName() {
  std::string name;
  for (int i = 0; i < 35; ++i) name += "长";
  return name + "尾";
}
const std::vector<std::string> NamesTyped = {"财务", "财务部", "人事", "招聘", "分部",   "总部",
                                             "会计", "新部门", "   ",  "a\tb", "甲\\乙", LongName()};

std::string Joined(const Names& path) {
  std::string out;
  for (const std::string& name : path) out += (out.empty() ? "" : "\\") + name;
  return out;
}
// `department` lies in the branch of `path`: it begins with all its names.
bool InBranch(const Names& path, const Names& department) {
  return department.size() >= path.size() && std::equal(path.begin(), path.end(), department.begin());
}

// The model's tree: nodes in display order, each with its level (1 at the
// top) and the path it had at the last load or save (none for a node added
// since).
struct ModelNode {
  std::string title;
  int level = 1;
  std::optional<Names> saved;
};
using ModelTree = std::vector<ModelNode>;

int ParentOf(const ModelTree& tree, int index) {
  for (int i = index - 1; i >= 0; --i)
    if (tree[std::size_t(i)].level < tree[std::size_t(index)].level) return i;
  return -1;
}
Names PathOf(const ModelTree& tree, int index) {
  Names path;
  for (int i = index; i >= 0; i = ParentOf(tree, i)) path.insert(path.begin(), tree[std::size_t(i)].title);
  return path;
}
// One past the last node of the subtree of `index`.
std::size_t SubtreeEnd(const ModelTree& tree, std::size_t index) {
  std::size_t end = index + 1;
  while (end < tree.size() && tree[end].level > tree[index].level) ++end;
  return end;
}
bool SiblingHolds(const ModelTree& tree, int index, const std::string& title) {
  for (int i = 0; i < int(tree.size()); ++i)
    if (i != index && ParentOf(tree, i) == ParentOf(tree, index) && tree[std::size_t(i)].title == title) return true;
  return false;
}
// A node added: "新项目" beside `index` (at the end of its parent's branch,
// at the top level when none) or "新子项目" under it, numbered to be free.
int Add(ModelTree& tree, int index, bool child) {
  std::size_t at = tree.size();
  int level = 1;
  if (child) {
    at = SubtreeEnd(tree, std::size_t(index));
    level = tree[std::size_t(index)].level + 1;
  } else if (index >= 0) {
    const int parent = ParentOf(tree, index);
    level = tree[std::size_t(index)].level;
    at = parent < 0 ? tree.size() : SubtreeEnd(tree, std::size_t(parent));
  }
  const std::string base = child ? "新子项目" : "新项目";
  tree.insert(tree.begin() + std::ptrdiff_t(at), ModelNode{base, level, std::nullopt});
  for (int n = 2; SiblingHolds(tree, int(at), tree[at].title); ++n) tree[at].title = base + std::to_string(n);
  return int(at);
}

// The name rule: what a name typed for node `index` becomes, or nothing when
// the tree may not take it.
std::optional<std::string> ModelName(const ModelTree& tree, int index, const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (name.size() > 60 || name.find('\t') != std::string::npos || name.find('\\') != std::string::npos)
    return std::nullopt;
  if (SiblingHolds(tree, index, name)) return std::nullopt;
  return name;
}

struct ModelEmployee {
  std::string number, name;
  Names department;
};

class DepartmentSequenceTest : public testing::PersonnelTest,
                               public ::testing::WithParamInterface<yj::testing::SequenceRun> {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    for (const ModelEmployee& e : m_employees) AddEmployee(e.number, e.name, Joined(e.department));
    ASSERT_TRUE(shell::SaveTreeToTable(
                    TreePath(), Db(),
                    testing::TreeOf({{"总部", 1}, {"财务", 2}, {"财务部", 2}, {"人事", 2}, {"招聘", 3}, {"分部", 1}}))
                    .ok);
    m_tree = {{"总部", 1, {}}, {"财务", 2, {}}, {"财务部", 2, {}}, {"人事", 2, {}}, {"招聘", 3, {}}, {"分部", 1, {}}};
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
    yj::testing::GrantLogin(login);
    m_roster = std::make_unique<RosterWindow>(MakePersonnelContext(login));
    Open();
  }
  void TearDown() override {
    m_window.reset();
    m_roster.reset();
    win::PumpMessages();
  }
  std::string TreePath() const { return Path("rsk\\rsbm.edb"); }
  void Open() {
    m_window = std::make_unique<DepartmentWindow>(m_roster->Context());
    m_window->Form().Show();
    MarkSaved();
  }
  void MarkSaved() {
    for (int i = 0; i < int(m_tree.size()); ++i) m_tree[std::size_t(i)].saved = PathOf(m_tree, i);
    m_edited = false;
  }
  void Select(int index) {
    auto& items = m_window->Items();
    yj::testing::Named<forms::TreeBox>(m_window->Form(), "部门树型框").Select(items.items[std::size_t(index)]);
  }
  // The department an employee has once `tree` is saved: the deepest node
  // whose saved path holds it takes it along to its path now.
  static Names Moved(const ModelTree& tree, const Names& department) {
    int deepest = -1;
    for (int i = 0; i < int(tree.size()); ++i) {
      const auto& saved = tree[std::size_t(i)].saved;
      if (saved && InBranch(*saved, department) &&
          (deepest < 0 || saved->size() > tree[std::size_t(deepest)].saved->size()))
        deepest = i;
    }
    if (deepest < 0) return department;
    Names moved = PathOf(tree, deepest);
    moved.insert(moved.end(), department.begin() + std::ptrdiff_t(tree[std::size_t(deepest)].saved->size()),
                 department.end());
    return moved;
  }
  // Whether saving `tree` would put an employee under a node whose branch it
  // was not in (a new node, or one renamed onto a deleted department's path).
  bool TakesSomeone(const ModelTree& tree) const {
    for (const ModelEmployee& e : m_employees) {
      const Names moved = Moved(tree, e.department);
      for (int i = 0; i < int(tree.size()); ++i) {
        const auto& saved = tree[std::size_t(i)].saved;
        if (InBranch(PathOf(tree, i), moved) && (!saved || !InBranch(*saved, e.department))) return true;
      }
    }
    return false;
  }
  // Names a node: false when the model refuses the name or it is the node's own.
  bool Name(int index, const std::string& typed) {
    const std::optional<std::string> name = ModelName(m_tree, index, typed);
    if (!name || *name == m_tree[std::size_t(index)].title) return false;
    ModelTree renamed = m_tree;
    renamed[std::size_t(index)].title = *name;
    if (TakesSomeone(renamed)) return false;
    m_tree = std::move(renamed);
    return true;
  }
  // The model as text for a failure: the tree and where each employee is.
  std::string ModelText() const {
    std::string out = "model tree:";
    for (const ModelNode& n : m_tree)
      out += "\n  " + std::string(std::size_t(n.level * 2), ' ') + text::GbkToUtf8(n.title) +
             (n.saved ? " (saved as " + text::GbkToUtf8(Joined(*n.saved)) + ")" : " (new)");
    out += "\nmodel employees:";
    for (const ModelEmployee& e : m_employees)
      out += "\n  " + e.number + " " + text::GbkToUtf8(e.name) + " " + text::GbkToUtf8(Joined(e.department));
    return out;
  }

  std::string Step(yj::testing::SequencePicker& pick);
  void Check(bool saved);

  std::vector<ModelEmployee> m_employees = {{"1", "甲", {"总部", "财务"}},
                                            {"2", "乙", {"总部", "财务部"}},
                                            {"3", "丙", {"总部", "人事"}},
                                            {"4", "丁", {"总部", "人事", "招聘"}},
                                            {"5", "戊", {"分部"}}};
  ModelTree m_tree;  // the tree as the window must show it
  bool m_edited = false;
  std::unique_ptr<RosterWindow> m_roster;
  std::unique_ptr<DepartmentWindow> m_window;
};

// One random step through the window, the model following it; what it did.
std::string DepartmentSequenceTest::Step(yj::testing::SequencePicker& pick) {
  win::ModalScript script;
  const int choice = pick.Pick(9);
  const int count = static_cast<int>(m_tree.size());
  const int index = count ? pick.Pick(count) : -1;
  if (index >= 0) Select(index);
  const std::string typed = pick.Of(NamesTyped);
  const bool named = !pick.OneIn(4);
  const std::string at = index >= 0 ? Joined(PathOf(m_tree, index)) : "(none)";
  std::string what;
  bool saved = false;
  switch (choice) {
    case 0:
    case 1: {  // 加同级 / 加下级, then the name prompt
      const bool child = choice == 1 && index >= 0;
      what = std::string(child ? "加下级 under " : "加同级 beside ") + at +
             (named ? " named " + typed : " (prompt cancelled)");
      script.Reply(named ? win::DialogAccepted : win::DialogCancelled, typed);
      for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
      int added = -1;
      if (index >= 0 || !child) {
        added = Add(m_tree, index, child);
        m_edited = true;
      }
      if (child) {
        m_window->AddChild();
      } else {
        m_window->AddSibling();
      }
      if (added >= 0 && index >= 0 && named) Name(added, typed);
      break;
    }
    case 2:
    case 3:
    case 4: {  // 修改
      what = "修改 " + at + " to " + typed;
      script.Reply(win::DialogAccepted, typed);
      for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
      m_window->Rename();
      if (index >= 0 && Name(index, typed)) m_edited = true;
      break;
    }
    case 5: {  // 删除
      const bool confirm = !pick.OneIn(3);
      what = "删除 " + at + (confirm ? " [确定]" : " [取消]");
      script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
      m_window->Delete();
      if (index >= 0 && confirm) {
        m_tree.erase(m_tree.begin() + index, m_tree.begin() + std::ptrdiff_t(SubtreeEnd(m_tree, std::size_t(index))));
        m_edited = true;
      }
      break;
    }
    case 6:
    case 7: {  // 保存
      what = "保存";
      for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
      m_window->Save();
      if (TakesSomeone(m_tree)) break;  // refused: nothing written
      std::vector<Names> before;
      for (ModelEmployee& e : m_employees) {
        before.push_back(e.department);
        e.department = Moved(m_tree, e.department);
      }
      // No save makes two departments one.
      for (std::size_t i = 0; i < m_employees.size(); ++i)
        for (std::size_t j = i + 1; j < m_employees.size(); ++j)
          EXPECT_FALSE(before[i] != before[j] && m_employees[i].department == m_employees[j].department)
              << m_employees[i].number << " and " << m_employees[j].number << " merged";
      MarkSaved();
      saved = true;
      break;
    }
    default: {  // the close, answered 是, 否 or Esc (no reply: closed)
      const int answer = pick.Pick(3);
      what = std::string("close") + (answer == 0 ? " [是]" : answer == 1 ? " [否]" : " [Esc]");
      if (answer < 2) script.Reply(answer == 0 ? uikit::MsgBoxYes : uikit::MsgBoxNo);
      const bool asks = m_edited;
      win::SendMessage(m_window->Handle(), win::WM_CLOSE, 0, 0);
      win::PumpMessages();
      int asked = 0;
      for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
      EXPECT_EQ(asked, asks ? 1 : 0) << "the close asks exactly when the tree holds edits";
      const bool closes = !asks || answer == 0;
      EXPECT_EQ(m_window->IsOpen(), !closes);
      if (closes) {
        // What the window shows next is the tree as last saved.
        ModelTree stored;
        for (const auto& n : shell::ReadTreeTable(TreePath(), Db()).value_or(shell::TreeNodes{}))
          stored.push_back({n.title, n.level, {}});
        m_tree = stored;
        m_window.reset();
        Open();
      }
      break;
    }
  }
  win::PumpMessages();
  Check(saved);
  return text::GbkToUtf8(what);
}

void DepartmentSequenceTest::Check(bool saved) {
  SCOPED_TRACE(ModelText());
  // The window's tree is the model's.
  std::vector<std::pair<std::string, int>> shown, model;
  for (const auto& n : m_window->Items().nodes) shown.emplace_back(n.title, n.level);
  for (const auto& n : m_tree) model.emplace_back(n.title, n.level);
  EXPECT_EQ(shown, model) << "the tree is not what the step should have left";
  EXPECT_EQ(m_window->HasUnsavedEdits(), m_edited);
  if (!saved) return;
  // A save stores the tree as shown and the roster's paths as the model moved them.
  std::vector<std::pair<std::string, int>> stored;
  for (const auto& n : shell::ReadTreeTable(TreePath(), Db()).value_or(shell::TreeNodes{}))
    stored.emplace_back(n.title, n.level);
  EXPECT_EQ(stored, model);
  std::vector<std::string> departments, expected;
  for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) departments.push_back(e.department);
  for (const auto& e : m_employees) expected.push_back(Joined(e.department));
  EXPECT_EQ(departments, expected) << "hmc.edb's departments are not what the save should have left";
}

const std::vector<yj::testing::SequenceRun> DepartmentRuns = yj::testing::SequenceRuns({1, 2, 3, 4}, 120);

TEST_P(DepartmentSequenceTest, RandomEditsOfTheDepartmentTreeKeepTreeAndRosterTogether) {
  const yj::testing::SequenceRun run = GetParam();
  yj::testing::SequencePicker pick(run.seed);
  yj::testing::SequenceTrace trace(run);
  for (int step = 1; step <= run.steps; ++step) {
    trace.Step(step, Step(pick));
    if (HasFailure()) {
      ADD_FAILURE() << trace.Text();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DepartmentSequenceTest, ::testing::ValuesIn(DepartmentRuns));

}  // namespace
}  // namespace yj::personnel
