// The operators and permissions window driven through random sequences of
// what an administrator does there (a group picked in the tree, 添加行, a
// name typed into 姓名表, 删除行 answered 确认 or 取消, 设置密码 answered
// with equal or different passwords or cancelled, a right double-clicked in
// 权限表, 选择全部权限 / 关闭全部权限, 保存, the close answered 否), checked
// after every step against a small model of its own:
//  - pswd.edb changes only at 保存, and then only the record of the group
//    shown, to what the window shows (names, passwords, units, rights);
//    every other group's record keeps every field;
//  - the window shows the group picked as stored, and then the model's edits;
//  - edits not saved are dropped only after the question, and 否 keeps the
//    group shown, its item picked in the tree and its edits.
// Fixed seeds run in every build; YANJI_SEQUENCE_STEPS sets a longer run
// and YANJI_SEQUENCE_SEED one seed. A failure names its seed and step.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cipher/password_hash.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/forms/tree_box.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window.h"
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
  friend bool operator==(const Member&, const Member&) = default;
};

struct Group {
  std::string path;
  std::vector<Member> members;
  std::vector<bool> granted;  // one per row of 权限表
  friend bool operator==(const Group&, const Group&) = default;
};

class PermissionsWindowSequenceTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    m_rows = BuildPermissionGrid(EditionCode);
    ASSERT_GT(m_rows.size(), 4u);
    // 财务 holds every third right, 销售 none; 仓库 has no record yet.
    std::string names, some, none;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      const std::string sep = i ? "|" : "";
      names += sep + m_rows[i].name;
      some += sep + (!m_rows[i].category && i % 3 == 0 ? "1" : "0");
      none += sep + "0";
    }
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"砚霁!1001"}},
                    {"总部\\财务", {"Zhang", "Qian"}, {"abc", ""}, {"总部!1001&分部!1002", "分部!1002"}, names, some},
                    {"总部\\销售", {"Sun"}, {"s1"}, {"总部!1001"}, names, none}});
    const std::string tree = m_folder / "cdk\\ztfl.edb";
    ASSERT_TRUE(store::CreateTable(tree, TreeNodeFields(), DbText()));
    store::Table table;
    ASSERT_TRUE(table.Open(tree, DbText()));
    for (const auto& [title, level] :
         std::vector<std::pair<std::string, int>>{{"管理员", 1}, {"总部", 1}, {"财务", 2}, {"销售", 2}, {"仓库", 2}}) {
      ASSERT_TRUE(table.AddRecord({title, 0, 0, 0, 2, level}));
    }
    ASSERT_TRUE(table.Close());
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.unitCode = "1001";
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

  // The group as stored, as the window must show it once picked: rights by
  // position, category rows never granted; no record, no member or right.
  Group FromStore(const std::map<std::string, Stored>& store, const std::string& path) const {
    Group g{path, {}, std::vector<bool>(m_rows.size(), false)};
    const auto found = store.find(path);
    if (found == store.end()) return g;
    const Stored& s = found->second;
    for (std::size_t i = 0; i < s.members.size(); ++i)
      g.members.push_back(
          {s.members[i], i < s.hashes.size() ? s.hashes[i] : "", i < s.units.size() ? s.units[i] : "", std::nullopt});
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

  // What the window shows matches the model: the group, the tree's item
  // `picked`, each member's name and password cell, each right. The item is
  // the group shown, or a category item clicked (a category shows no group
  // and leaves the group shown as it is).
  void ExpectShown(PermissionsWindow& w, const Group& model, const std::string& picked, const std::string& what) {
    EXPECT_EQ(w.Edit().groupPath, model.path) << yj::testing::ShowGbk(what);
    EXPECT_EQ(Tree(w).Selected(), w.NodeOfPath(picked)) << yj::testing::ShowGbk(what);
    forms::TableControl& members = Members(w);
    ASSERT_EQ(members.Rows(), int(model.members.size()) + 1) << yj::testing::ShowGbk(what);
    for (std::size_t i = 0; i < model.members.size(); ++i) {
      const Member& m = model.members[i];
      const std::string password =
          m.newPassword ? (m.newPassword->empty() ? "未设置" : "已更改") : (m.hash.empty() ? "未设置" : "已设置");
      EXPECT_EQ(members.Cell(int(i) + 2, 1), m.name) << yj::testing::ShowGbk(what) << " member " << i;
      EXPECT_EQ(members.Cell(int(i) + 2, 2), password) << yj::testing::ShowGbk(what) << " member " << i;
    }
    forms::TableControl& rights = Rights(w);
    ASSERT_EQ(rights.Rows(), int(m_rows.size()) + 1) << yj::testing::ShowGbk(what);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      if (m_rows[i].category) continue;
      EXPECT_EQ(rights.Cell(int(i) + 2, 2), model.granted[i] ? "√" : "")
          << yj::testing::ShowGbk(what) << " right " << i;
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

  void RunSeed(unsigned seed, int steps);

  std::vector<PermissionRow> m_rows;
  LoginContext m_context;
};

void PermissionsWindowSequenceTest::RunSeed(unsigned seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Names of this and the other groups' members, so that a name may stand twice.
  const std::vector<std::string> names = {"Li", "Zhang", "Qian", "Sun", "yyy", "Wu"};
  const std::vector<std::string> passwords = {"pw1", "pw2", ""};
  const std::vector<std::string> paths = {"管理员", "总部", "总部\\财务", "总部\\销售", "总部\\仓库"};

  PermissionsWindow w(m_context);
  w.Form().Show();
  std::map<std::string, Stored> store = ReadStore();
  Group shown = FromStore(store, "管理员");  // what the window must show
  Group loaded = shown;                      // the group as loaded or last saved
  std::string picked = shown.path;           // the tree's item
  ExpectShown(w, shown, picked, "open");
  for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
    const bool dirty = !(shown == loaded);
    const int action = pick(dirty ? 11 : 10);
    const int count = int(shown.members.size());
    std::string what;
    bool saving = false;
    std::string said;       // what 保存 said
    int dropQuestions = 0;  // how many times the drop question must be asked
    {
      win::ModalScript script;
      switch (action) {
        case 0: {  // a group picked in the tree
          const std::string path = paths[std::size_t(pick(int(paths.size())))];
          const bool leaf = path != "总部";
          const bool another = leaf && path != shown.path;
          const bool yes = pick(2) == 0;
          what = "pick " + path + (another && dirty ? (yes ? " 是" : " 否") : "");
          if (another && dirty) {
            dropQuestions = 1;
            script.Reply(Answer(yes ? uikit::MsgBoxYes : uikit::MsgBoxNo));
          }
          Tree(w).Select(w.NodeOfPath(path));
          picked = another && dirty && !yes ? shown.path : path;
          if (another && (!dirty || yes)) {
            shown = FromStore(store, path);
            loaded = shown;
          }
          break;
        }
        case 1:  // 添加行
          what = "添加行";
          ClickAt(w.Handle(), w.ButtonCentre("添加行"));
          shown.members.push_back({});
          break;
        case 2:
        case 3: {  // a name typed into a member row
          if (count == 0) break;
          const int member = pick(count);
          const std::string name = names[std::size_t(pick(int(names.size())))];
          what = "type " + name + " into member " + std::to_string(member);
          TypeIntoCell(Members(w), member + 2, 1, QString::fromLatin1(name.c_str()));
          shown.members[std::size_t(member)].name = name;
          break;
        }
        case 4: {  // 删除行 on a member row
          if (count == 0) break;
          const int member = pick(count);
          const bool confirm = pick(2) == 0;
          what = "删除行 " + std::to_string(member) + (confirm ? " 确认" : " 取消");
          ClickCell(Members(w), member + 2, 2);
          script.Reply(Answer(confirm ? uikit::MsgBoxOk : uikit::MsgBoxCancel));
          ClickAt(w.Handle(), w.ButtonCentre("删除行"));
          if (confirm) shown.members.erase(shown.members.begin() + member);
          break;
        }
        case 5: {  // 设置密码 on a member row
          if (count == 0) break;
          const int member = pick(count);
          const int how = pick(3);  // 0 the same twice, 1 two different, 2 cancelled
          const std::string first = passwords[std::size_t(pick(int(passwords.size())))];
          const std::string again = how == 0 ? first : first + "x";
          what = "设置密码 " + std::to_string(member) + (how == 0 ? " same" : how == 1 ? " different" : " cancelled");
          ClickCell(Members(w), member + 2, 2);
          if (how == 2) {
            script.Reply(Answer(win::DialogCancelled));
          } else {
            script.Reply(Input(first)).Reply(Input(again));
          }
          ClickAt(w.Handle(), w.ButtonCentre("设置密码"));
          if (how == 0) shown.members[std::size_t(member)].newPassword = first;
          break;
        }
        case 6:
        case 7: {  // a right double-clicked
          const int row = pick(int(m_rows.size()));
          what = "double-click right " + std::to_string(row);
          DoubleClickCell(Rights(w), row + 2, 2);
          if (!m_rows[std::size_t(row)].category) shown.granted[std::size_t(row)] = !shown.granted[std::size_t(row)];
          break;
        }
        case 8: {  // 选择全部权限 / 关闭全部权限
          const bool all = pick(2) == 0;
          what = all ? "选择全部权限" : "关闭全部权限";
          ClickAt(w.Handle(), w.ButtonCentre(what));
          for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (!m_rows[i].category) shown.granted[i] = all;
          break;
        }
        case 9:  // 保存
          what = "保存";
          saving = true;
          script.Reply(Answer(uikit::MsgBoxOk));  // what the save says
          ClickAt(w.Handle(), w.ButtonCentre("保存"));
          said = script.Asked().empty() ? "" : script.Asked().back().question.text;
          break;
        case 10:  // the close, answered 否 (asked only about edits)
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

    // pswd.edb changed only by a save that the group shown allows: names
    // given, none twice in the group.
    std::map<std::string, Stored> after = ReadStore();
    bool valid = true;
    for (std::size_t i = 0; i < shown.members.size(); ++i) {
      valid = valid && !shown.members[i].name.empty();
      for (std::size_t j = 0; j < i; ++j) valid = valid && shown.members[i].name != shown.members[j].name;
    }
    if (saving) {
      EXPECT_EQ(said.rfind("添加成功", 0) == 0, valid) << "保存 said " << yj::testing::ShowGbk(said);
    }
    if (saving && valid) {
      ExpectSaved(shown, store, after, what);
      // The window shows the group as saved now.
      shown = FromStore(after, shown.path);
      loaded = shown;
    } else {
      EXPECT_TRUE(after == store) << yj::testing::ShowGbk(what) << " changed pswd.edb; "
                                  << yj::testing::ShowGbk(shown.path) << " stored now: "
                                  << yj::testing::ShowGbk(after.count(shown.path) ? Describe(after[shown.path]) : "");
    }
    store = std::move(after);
    ExpectShown(w, shown, picked, what);
  }
}

TEST_F(PermissionsWindowSequenceTest, RandomActionsSaveOnlyTheGroupShownAndAskBeforeDroppingEdits) {
  for (const yj::testing::SequenceRun& run : yj::testing::SequenceRuns({1, 2, 3}, 150)) {
    RunSeed(run.seed, run.steps);
    if (HasFailure()) {
      ADD_FAILURE() << "replay: YANJI_SEQUENCE_SEED=" << run.seed << " YANJI_SEQUENCE_STEPS=" << run.steps;
      break;
    }
  }
}

}  // namespace
}  // namespace yj::shell
