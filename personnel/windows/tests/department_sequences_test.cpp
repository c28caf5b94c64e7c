// Random action sequences through the department window (设置部门): choose a
// node, 加同级 and 加下级 (named at the prompt or not), 修改 with names that
// are free, a sibling's, a deleted department's, blank, too long or holding
// a tab or "\", 删除 (确定 or 取消), 保存, and the close answered 是, 否 or Esc.
// After every step a small model checks: the window's tree is the model's;
// a save writes rsbm.edb as the tree shows it and moves in hmc.edb exactly
// the employees of the renamed branches; no save puts two employees of
// different departments into one; the close never drops an edit unasked.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "personnel/department_tree.h"
#include "personnel/roster_employees.h"
#include "personnel/tests/personnel_fixture.h"
#include "personnel/windows/department_window.h"
#include "personnel/windows/personnel_opener.h"
#include "personnel/windows/roster_window.h"
#include "personnel/windows/tests/action_sequence.h"
#include "platform/forms/tree_box.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "shell/session/login_context.h"
#include "testing/named_control.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::personnel {
namespace {

using testing::Sequence;

std::string LongName() {
  std::string name;
  for (int i = 0; i < 35; ++i) name += "长";
  return name + "尾";
}
const std::vector<std::string> NamesTyped = {"财务", "财务部", "人事", "招聘", "分部",   "总部",
                                             "会计", "新部门", "   ",  "a\tb", "甲\\乙", LongName()};

// The model's name rule: what a name typed for node `index` becomes, or
// nothing when the tree may not take it.
std::optional<std::string> ModelName(const shell::TreeNodes& nodes, int index, const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (name.size() > 60 || name.find('\t') != std::string::npos || name.find('\\') != std::string::npos)
    return std::nullopt;
  const std::vector<int> parents = shell::TreeParents(nodes);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (int(i) != index && parents[i] == parents[std::size_t(index)] && nodes[i].title == name) return std::nullopt;
  return name;
}

class DepartmentSequenceTest : public testing::PersonnelTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    for (const RosterEmployee& e : m_employees) AddEmployee(e.number, e.name, e.department);
    m_nodes = testing::TreeOf({{"总部", 1}, {"财务", 2}, {"财务部", 2}, {"人事", 2}, {"招聘", 3}, {"分部", 1}});
    ASSERT_TRUE(shell::SaveTreeToTable(TreePath(), Db(), m_nodes).ok);
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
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
    m_saved.clear();
    for (std::size_t i = 0; i < m_nodes.size(); ++i) m_saved.emplace_back(shell::GetTreeNodePath(m_nodes, int(i)));
    m_edited = false;
  }
  void Select(int index) {
    auto& items = m_window->Items();
    yj::testing::Named<forms::TreeBox>(m_window->Form(), "部门树型框").Select(items.items[std::size_t(index)]);
  }
  std::vector<shell::TreePathRename> Renames() const {
    std::vector<shell::TreePathRename> out;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
      if (!m_saved[i]) continue;
      const std::string to = shell::GetTreeNodePath(m_nodes, int(i));
      if (to != *m_saved[i]) out.push_back({*m_saved[i], to});
    }
    return out;
  }
  // The employee's department once the renames are saved: the longest
  // renamed branch that holds it decides.
  static std::string Moved(const std::vector<shell::TreePathRename>& renames, const std::string& department) {
    const shell::TreePathRename* longest = nullptr;
    for (const auto& r : renames)
      if (DepartmentPathMatches(r.from, department) && (!longest || r.from.size() > longest->from.size())) longest = &r;
    return longest ? longest->to + department.substr(longest->from.size()) : department;
  }
  // Whether saving the renames would put an employee into a renamed branch
  // it was not in (the employees of a deleted department keep its path).
  bool TakesSomeone(const std::vector<shell::TreePathRename>& renames) const {
    for (const RosterEmployee& e : m_employees)
      for (const auto& r : renames)
        if (!DepartmentPathMatches(r.from, e.department) && DepartmentPathMatches(r.to, Moved(renames, e.department)))
          return true;
    return false;
  }
  // Names a node: false when the model refuses the name or it is the node's own.
  bool Name(int index, const std::string& typed) {
    const std::optional<std::string> name = ModelName(m_nodes, index, typed);
    if (!name || *name == m_nodes[std::size_t(index)].title) return false;
    shell::TreeNodes renamed = m_nodes;
    renamed[std::size_t(index)].title = *name;
    std::swap(renamed, m_nodes);
    const bool takes = TakesSomeone(Renames());
    std::swap(renamed, m_nodes);
    if (takes) return false;
    m_nodes[std::size_t(index)].title = *name;
    return true;
  }

  void Run(std::uint32_t seed, int steps);

  std::vector<RosterEmployee> m_employees = {{"1", "甲", "总部\\财务"},
                                             {"2", "乙", "总部\\财务部"},
                                             {"3", "丙", "总部\\人事"},
                                             {"4", "丁", "总部\\人事\\招聘"},
                                             {"5", "戊", "分部"}};
  shell::TreeNodes m_nodes;                         // the tree as the window must show it
  std::vector<std::optional<std::string>> m_saved;  // per node, its path at the last save
  bool m_edited = false;
  std::unique_ptr<RosterWindow> m_roster;
  std::unique_ptr<DepartmentWindow> m_window;
};

void DepartmentSequenceTest::Run(std::uint32_t seed, int steps) {
  Sequence sequence(seed);
  for (int step = 0; step < steps && !HasFailure(); ++step) {
    win::ModalScript script;
    const int choice = sequence.Below(9);
    const int count = static_cast<int>(m_nodes.size());
    const int index = count ? sequence.Below(count) : -1;
    if (index >= 0) Select(index);
    const std::string typed = sequence.Pick(NamesTyped);
    const bool named = !sequence.OneIn(4);
    const std::string at = index >= 0 ? shell::GetTreeNodePath(m_nodes, index) : "(none)";
    bool saved = false;
    switch (choice) {
      case 0:
      case 1: {  // 加同级 / 加下级, then the name prompt
        const bool child = choice == 1 && index >= 0;
        sequence.Note(step, std::string(child ? "加下级 under " : "加同级 beside ") + at +
                                (named ? " named " + typed : " (prompt cancelled)"));
        script.Reply(named ? win::DialogAccepted : win::DialogCancelled, typed);
        for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
        int added = -1;
        if (index >= 0 || !child) {
          added = child ? shell::AddChildTreeNode(m_nodes, index) : shell::AddSiblingTreeNode(m_nodes, index);
          m_saved.insert(m_saved.begin() + added, std::nullopt);
          m_nodes[std::size_t(added)].title = FreeSiblingTitle(m_nodes, added, m_nodes[std::size_t(added)].title);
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
        sequence.Note(step, "修改 " + at + " to " + typed);
        script.Reply(win::DialogAccepted, typed);
        for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
        m_window->Rename();
        if (index >= 0 && Name(index, typed)) m_edited = true;
        break;
      }
      case 5: {  // 删除
        const bool confirm = !sequence.OneIn(3);
        sequence.Note(step, "删除 " + at + (confirm ? " [确定]" : " [取消]"));
        script.Reply(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel);
        m_window->Delete();
        if (index >= 0 && confirm) {
          const std::size_t before = m_nodes.size();
          shell::RemoveTreeNode(m_nodes, index);
          m_saved.erase(m_saved.begin() + index, m_saved.begin() + index + std::ptrdiff_t(before - m_nodes.size()));
          m_edited = true;
        }
        break;
      }
      case 6:
      case 7: {  // 保存
        sequence.Note(step, "保存");
        for (int i = 0; i < 3; ++i) script.Reply(uikit::MsgBoxOk);
        const std::vector<shell::TreePathRename> renames = Renames();
        m_window->Save();
        std::vector<std::string> before;
        for (RosterEmployee& e : m_employees) {
          before.push_back(e.department);
          e.department = Moved(renames, e.department);
        }
        // No save makes two departments one.
        for (std::size_t i = 0; i < m_employees.size(); ++i)
          for (std::size_t j = i + 1; j < m_employees.size(); ++j)
            EXPECT_FALSE(before[i] != before[j] && m_employees[i].department == m_employees[j].department)
                << m_employees[i].number << " and " << m_employees[j].number << " merged";
        for (std::size_t i = 0; i < m_nodes.size(); ++i) m_saved[i] = shell::GetTreeNodePath(m_nodes, int(i));
        m_edited = false;
        saved = true;
        break;
      }
      default: {  // the close, answered 是, 否 or Esc (no reply: closed)
        const int answer = sequence.Below(3);
        sequence.Note(step, std::string("close") + (answer == 0 ? " [是]" : answer == 1 ? " [否]" : " [Esc]"));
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
          m_nodes = shell::ReadTreeTable(TreePath(), Db()).value_or(shell::TreeNodes{});
          m_window.reset();
          Open();
        }
        break;
      }
    }
    win::PumpMessages();
    SCOPED_TRACE(sequence.Trace());
    // The window's tree is the model's.
    std::vector<std::pair<std::string, int>> shown, model;
    for (const auto& n : m_window->Items().nodes) shown.emplace_back(n.title, n.level);
    for (const auto& n : m_nodes) model.emplace_back(n.title, n.level);
    EXPECT_EQ(shown, model) << "the tree is not what the step should have left";
    EXPECT_EQ(m_window->HasUnsavedEdits(), m_edited);
    if (!saved) continue;
    // A save stores the tree as shown and the roster's paths as the model moved them.
    std::vector<std::pair<std::string, int>> stored;
    for (const auto& n : shell::ReadTreeTable(TreePath(), Db()).value_or(shell::TreeNodes{}))
      stored.emplace_back(n.title, n.level);
    EXPECT_EQ(stored, model);
    std::vector<std::string> departments, expected;
    for (const auto& e : ReadRosterEmployees(Folder(), Db(), m_leftOut).value()) departments.push_back(e.department);
    for (const auto& e : m_employees) expected.push_back(e.department);
    EXPECT_EQ(departments, expected) << "hmc.edb's departments are not what the save should have left";
  }
}

const testing::SequenceRun DepartmentRun = testing::SequenceRunFromEnvironment({1, 2, 3, 4}, 120);

TEST_P(DepartmentSequenceTest, RandomEditsOfTheDepartmentTreeKeepTreeAndRosterTogether) {
  Run(GetParam(), DepartmentRun.steps);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DepartmentSequenceTest, ::testing::ValuesIn(DepartmentRun.seeds));

}  // namespace
}  // namespace yj::personnel
