// The accounting-units window driven inside its modal run: create, modify,
// and delete after the question, with the grid following the table.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QTableWidget>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/table_control.h"
#include "platform/text/gbk.h"
#include "shell/tests/operator_fixture.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/permissions_window_unit_import.h"
#include "shell/windows/units_window.h"
#include "testing/damaged_records.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::shell {
namespace {

forms::TableControl& Grid(UnitsWindow& w) { return testing::Named<forms::TableControl>(w, "核算单位表格"); }
forms::ListBox& Choices(UnitImportWindow& w) { return testing::Named<forms::ListBox>(w, "选择列表框1"); }
forms::ListBox& Codes(UnitImportWindow& w) { return testing::Named<forms::ListBox>(w, "列表框1"); }

using testing::Answer;
using testing::ClickAt;

class UnitsWindowTest : public testing::OperatorDataTest {
 protected:
  void SetUp() override {
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001&分部!1002"}}});
    for (const char* folder : {"ys\\hsk\\1001", "hsk\\1001", "hsk\\1002"}) {
      ASSERT_TRUE(fs::CreateFolder(m_folder / folder));
      ASSERT_TRUE(fs::WriteFile(m_folder / (std::string(folder) + "\\vedi.ini"), "[x]\r\n"));
    }
    m_context.operatorDbPath = OperatorDbPath();
    m_context.passwords = m_material;
    m_context.groupName = "管理员";
    m_context.operatorName = "yyy";
    m_context.permissions = PermissionListsFromTexts("管理员权", "1");
    m_context.unitCode = "1001";
  }

  void Run(std::function<void(UnitsWindow&)> action, const std::vector<win::Reply>& replies = {}) {
    script.Drive([action](win::Hwnd) {
      UnitsWindow& w = *UnitsWindow::Current();
      action(w);
      w.Form().Close();
    });
    for (const auto& reply : replies) script.Reply(reply);
    OpenUnitsWindow({}, m_context);
  }
  static void Click(UnitsWindow& w, const char* caption) { ClickAt(w.Handle(), w.ButtonCentre(caption)); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& q : script.Asked()) {
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    }
    return texts;
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> names;
    for (const auto& u : ReadAccountingUnits(Db())) names.push_back(u.CodeText() + ":" + u.name + ":" + u.address);
    return names;
  }

  LoginContext m_context;
  win::ModalScript script;
};

// The permissions window's 单位设置 reaches the units through their opener,
// which refuses an operator without the administrator's permission.
TEST_F(UnitsWindowTest, AnOperatorWithoutTheAdministratorsRightIsRefused) {
  // The table as it stands decides, not the rights the login read.
  WriteOperators({{"管理员", {"yyy"}, {"907"}, {"总部!1001&分部!1002"}, "管理员权|数据备份", "0|1"}});
  script.Reply(0);
  OpenUnitsWindow({}, m_context);
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::SkinMessageBox);
  EXPECT_EQ(script.Asked()[0].question.text, "你没有操作权限");
  EXPECT_EQ(UnitsWindow::Current(), nullptr);
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(UnitsWindowTest, CreatesAUnitWithItsFolderAndRefusesADuplicate) {
  Run(
      [](UnitsWindow& w) {
        ASSERT_EQ(Grid(w).Rows(), 3);
        EXPECT_EQ(Grid(w).Cell(3, 2), "分部");
        Click(w, "新建");
        w.SetInput({"", "新厂", "东街1号", "王", "123"});
        ClickAt(w.Handle(), 241, 420);  // the code box
        QTest::keyClicks(win::WidgetOf(w.Handle()), "1003");
        EXPECT_EQ(w.Input().code, "1003");
        Click(w, "保存");
        ASSERT_EQ(Grid(w).Rows(), 4);
        EXPECT_EQ(Grid(w).Cell(4, 1), "1003");
        EXPECT_EQ(w.Input().name, "新厂");  // the boxes keep their texts
        Click(w, "保存");                   // the same again
        EXPECT_EQ(Grid(w).Rows(), 4);
        Click(w, "打印");
        w.SetInput({"1004", "东!厂", "", "", ""});
        Click(w, "保存");
        EXPECT_EQ(Grid(w).Rows(), 4);
      },
      {Answer(0), Answer(0), Answer(0)});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "单位代码或名称重复，请修改");
  EXPECT_NE(messages[1].find("不能含有"), std::string::npos) << messages[1];
  ASSERT_EQ(script.Asked().size(), 4u);
  EXPECT_EQ(script.Asked()[2].question.kind, win::QuestionKind::ModalForm);  // the print preview
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址", "1002:分部:地址", "1003:新厂:东街1号"}));
  EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1003\\vedi.ini").There());
}

TEST_F(UnitsWindowTest, BoxesTakeNoMoreThanTheirFieldsKeep) {
  Run(
      [](UnitsWindow& w) {
        Click(w, "新建");
        ClickAt(w.Handle(), 241, 420);  // the code box: 15 digits
        QTest::keyClicks(win::WidgetOf(w.Handle()), "12345678901234567890");
        EXPECT_EQ(w.Input().code, "123456789012345");
        ClickAt(w.Handle(), 571, 420);  // the name box: 单位名称 is 40 bytes
        QTest::keyClicks(win::WidgetOf(w.Handle()), QString(45, QChar('n')));
        EXPECT_EQ(w.Input().name, std::string(40, 'n'));
      },
      {Answer(uikit::MsgBoxYes)});  // the close drops what was typed
}

// What is typed into the boxes is dropped only when the operator says so:
// a row click, 新建 and the close ask; 否 keeps the boxes, and the cursor
// goes back to the row they belong to; 是 goes on. Nothing is stored.
TEST_F(UnitsWindowTest, TypedWorkIsDroppedOnlyAfterTheQuestion) {
  Run(
      [](UnitsWindow& w) {
        Grid(w).SetCurrent(2, 1);
        ASSERT_EQ(w.Input().name, "总部");
        ClickAt(w.Handle(), 571, 420);  // the name box
        QTest::keyClick(win::WidgetOf(w.Handle()), Qt::Key_End);
        QTest::keyClicks(win::WidgetOf(w.Handle()), "x");
        ASSERT_EQ(w.Input().name, "总部x");
        Grid(w).SetCurrent(3, 1);  // 否
        EXPECT_EQ(Grid(w).CurrentRow(), 2);
        EXPECT_EQ(w.Input().name, "总部x");
        Click(w, "新建");  // 否
        EXPECT_EQ(w.Input().name, "总部x");
        EXPECT_EQ(w.Input().code, "1001");
        w.Form().Close();  // 否: the window stays
        EXPECT_TRUE(w.IsOpen());
        Grid(w).SetCurrent(3, 1);  // 是
        EXPECT_EQ(w.Input().name, "分部");
        ClickAt(w.Handle(), 571, 420);
        QTest::keyClicks(win::WidgetOf(w.Handle()), "y");
        Click(w, "新建");  // 是
        EXPECT_EQ(w.Input().name, "");
      },
      {Answer(uikit::MsgBoxNo), Answer(uikit::MsgBoxNo), Answer(uikit::MsgBoxNo), Answer(uikit::MsgBoxYes),
       Answer(uikit::MsgBoxYes)});
  int asked = 0;
  for (const auto& q : script.Asked()) asked += q.question.text == uikit::DropEditsQuestion ? 1 : 0;
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址", "1002:分部:地址"}));
}

TEST_F(UnitsWindowTest, ModifiesTheChosenUnitAndDeletesOnlyAfterConfirmation) {
  Run(
      [](UnitsWindow& w) {
        Grid(w).SetCurrent(3, 1);
        EXPECT_EQ(w.Input().name, "分部");
        UnitInput input = w.Input();
        input.address = "西街2号";
        w.SetInput(input);
        Click(w, "修改");
        EXPECT_EQ(Grid(w).Cell(3, 3), "西街2号");
        Grid(w).SetCurrent(3, 1);
        Click(w, "删除");  // 取消
        EXPECT_EQ(Grid(w).Rows(), 3);
        Grid(w).SetCurrent(3, 1);
        Click(w, "删除");  // 确认
        EXPECT_EQ(Grid(w).Rows(), 2);
        EXPECT_EQ(w.Input().name, "");
      },
      {Answer(0), Answer(1), Answer(0)});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "修改成功");
  EXPECT_EQ(messages[1], messages[2]);
  EXPECT_EQ(messages[1].rfind("本操作将删除指定单位（1002 分部）的所有信息与数据", 0), 0u);
  EXPECT_EQ(script.Asked()[2].question.icon, 48);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址"}));
  EXPECT_FALSE(fs::FolderExists(m_folder / "hsk\\1002").There());
  EXPECT_EQ(script.Unexpected(), 0u);
}

// 删除 never takes away the last unit an operator who can reach the
// permissions (管理员权, a unit to log in to) logs in to: with his only unit
// gone nobody could reach them again. The logged-in administrator took his
// own login unit from his list in this session; the deletion of 分部 is
// refused naming who would lose it, before any question and with nothing
// written; when another administrator keeps a unit it is asked and goes
// through.
TEST_F(UnitsWindowTest, DeletingTheLastUnitOfTheLastAdministratorIsRefused) {
  const std::string refusedFor = "不能删除：删除之后将没有操作员拥有管理员权（可登录核算单位），再也无法进入单位权限。";
  const std::string advice = "请先让另一个操作员拥有管理员权";
  struct Case {
    const char* what;
    std::vector<testing::GroupSpec> groups;
    std::string refusal;  // "" when the deletion goes through
  };
  const std::vector<Case> cases = {
      {"the one administrator in 分部 only",
       {{"管理员", {"yyy"}, {"907"}, {"分部!1002"}}},
       refusedFor + "操作员“yyy”是最后一个拥有此权限的操作员，" + advice},
      {"two administrators in 分部 only, an operator in 总部 without the right",
       {{"管理员", {"yyy", "丙"}, {"907", "c"}, {"分部!1002", "分部!1002"}},
        {"会计", {"乙"}, {"b"}, {"总部!1001"}, "管理员权", "0"}},
       refusedFor + "操作员“yyy”、“丙”是最后拥有此权限的操作员，" + advice},
      // 丙 keeps 总部 but has no password: he cannot log in.
      {"another administrator without a password keeps 总部",
       {{"管理员", {"yyy", "丙"}, {"907", ""}, {"分部!1002", "总部!1001&分部!1002"}}},
       refusedFor + "操作员“yyy”是最后一个拥有此权限的操作员，" + advice},
      {"another administrator keeps 总部",
       {{"管理员", {"yyy", "丙"}, {"907", "c"}, {"分部!1002", "总部!1001&分部!1002"}}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteUnits({{1001, "总部"}, {1002, "分部"}});
    // The session's operator holds 管理员权 in 总部 as the table stands; he
    // has no password, so he is no administrator who could log in again.
    std::vector<testing::GroupSpec> groups = c.groups;
    groups.push_back({"系统", {"值班"}, {""}, {"总部!1001"}});
    WriteOperators(groups);
    m_context.groupName = "系统";
    m_context.operatorName = "值班";
    store::CloseAllTables();
    const auto units = fs::ReadFile(m_folder / "cdk\\hsdw.edb");
    const auto operators = fs::ReadFile(m_folder / "cdk\\pswd.edb");
    const auto scratch = fs::ListFiles(m_folder / "lsk").Names();
    win::ModalScript asked;  // this case's questions (scripts nest)
    asked.Drive([](win::Hwnd) {
      UnitsWindow& w = *UnitsWindow::Current();
      auto* table = qobject_cast<QTableWidget*>(win::WidgetOf(Grid(w).Handle()));
      ASSERT_NE(table, nullptr);
      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(2, 1)).center());
      EXPECT_EQ(w.Input().name, "分部");
      Click(w, "删除");  // 确认
      w.Form().Close();
    });
    asked.Reply(Answer(0));
    if (c.refusal.empty()) asked.Reply(Answer(0));
    OpenUnitsWindow({}, m_context);
    std::vector<std::string> messages;
    int refusalIcon = 0;
    for (const auto& q : asked.Asked()) {
      if (q.question.kind != win::QuestionKind::SkinMessageBox) continue;
      messages.push_back(q.question.text);
      refusalIcon = q.question.icon;
    }
    ASSERT_GE(messages.size(), 1u);
    if (c.refusal.empty()) {
      EXPECT_EQ(messages[0].rfind("本操作将删除指定单位（1002 分部）", 0), 0u) << text::GbkToUtf8(messages[0]);
      EXPECT_EQ(messages.size(), 1u);
      EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址"}));
      EXPECT_EQ(StoredUnitEntries(), (std::vector<std::string>{"", "总部!1001", "总部!1001"}));  // 值班 too
      EXPECT_FALSE(fs::FolderExists(m_folder / "hsk\\1002").There());
      continue;
    }
    // Refused before the question that calls the deletion final.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.refusal);
    EXPECT_EQ(refusalIcon, 48);
    store::CloseAllTables();
    EXPECT_TRUE(fs::ReadFile(m_folder / "cdk\\hsdw.edb") == units) << "hsdw.edb changed";
    EXPECT_TRUE(fs::ReadFile(m_folder / "cdk\\pswd.edb") == operators) << "pswd.edb changed";
    EXPECT_EQ(fs::ListFiles(m_folder / "lsk").Names(), scratch);  // no copy taken either
    EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1002\\vedi.ini").There());
    EXPECT_EQ(asked.Unexpected(), 0u);
  }
}

// 删除 of the unit logged in is refused at once: the question that calls
// the deletion final ("…不可恢复…") is never put for a deletion that will
// not run.
TEST_F(UnitsWindowTest, ARefusedDeletionIsSaidBeforeTheQuestion) {
  Run(
      [](UnitsWindow& w) {
        Grid(w).SetCurrent(2, 1);
        EXPECT_EQ(w.Input().name, "总部");
        Click(w, "删除");
      },
      {Answer(0)});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "不能删除当前登录的核算单位");
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(script.Unexpected(), 0u);
}

// A unit whose record went away meanwhile: both messages, nothing written.
TEST_F(UnitsWindowTest, ModifyOfAUnitNoLongerStoredSaysSoAndFails) {
  Run(
      [this](UnitsWindow& w) {
        Grid(w).SetCurrent(3, 1);
        WriteUnits({{1001, "总部"}});
        Click(w, "修改");
      },
      {Answer(0), Answer(0)});
  EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(UnitNotFoundMessage), "修改失败"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址"}));
}

// The unit import window lists names and, at the same positions, codes;
// 导入 hands back the checked units (none checked: an empty list, still
// closing the window). With no units 导入 does nothing and the window stays.
TEST_F(UnitsWindowTest, UnitImportHandsBackTheCheckedUnits) {
  const auto run = [this](std::function<void(UnitImportWindow&)> action) {
    win::ModalScript s;
    s.Drive([action](win::Hwnd) { action(*UnitImportWindow::Current()); });
    return RunUnitImportWindow(Db());
  };
  auto chosen = run([](UnitImportWindow& w) {
    ASSERT_EQ(Choices(w).ItemCount(), 2);
    EXPECT_EQ(Codes(w).Item(1), "1002");
    Choices(w).SetChecked(1, true);
    w.ImportClicked();
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<UnitRef>{{"分部", "1002"}}));
  chosen = run([](UnitImportWindow& w) { w.ImportClicked(); });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->empty());

  ASSERT_TRUE(fs::DeleteFile(m_folder / "cdk\\hsdw.edb"));
  chosen = run([](UnitImportWindow& w) {
    w.ImportClicked();
    EXPECT_TRUE(win::IsWindow(w.Form().Handle()));
    w.Form().Close();
  });
  EXPECT_FALSE(chosen.has_value());

  // Names the member has already, or that come twice, are added once.
  const std::vector<UnitRef> member{{"总部", "1001"}};
  EXPECT_EQ(MergeMemberUnits(member, {{"总部", "1001"}, {"新厂", "1003"}, {"新厂", "1003"}}),
            (std::vector<UnitRef>{{"总部", "1001"}, {"新厂", "1003"}}));
}

TEST_F(UnitsWindowTest, AUnitTableThatDoesNotOpenIsSaidAndShowsNoUnit) {
  ASSERT_TRUE(fs::WriteFile(m_folder / "cdk\\hsdw.edb", "not a table"));
  Run([](UnitsWindow& w) { EXPECT_EQ(Grid(w).Rows(), 1); }, {Answer(0)});
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("无法打开", 0), 0u) << messages[0];
  EXPECT_EQ(script.Unexpected(), 0u);
}

TEST_F(UnitsWindowTest, TheUnitsOfDamagedRecordsAreSaidNotShown) {
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_folder / "cdk\\hsdw.edb", 1, true);
  Run([](UnitsWindow& w) { EXPECT_EQ(Grid(w).Rows(), 2); }, {Answer(0)});
  EXPECT_EQ(Messages(), (std::vector<std::string>{"hsdw.edb 有 1 行已损坏，未列出（请用数据修复）"}));
  EXPECT_EQ(script.Unexpected(), 0u);
}

// The grid's cursor stands on the unit the boxes show, whatever a person
// does there: a key or a click onto the heading goes back, a key onto a unit
// shows it, 新建 leaves no unit row chosen, so 修改 and 删除 then touch no
// unit; 删除 names the unit it deletes.
TEST_F(UnitsWindowTest, TheCursorStaysOnTheUnitShownAndCommandsActOnIt) {
  Run(
      [](UnitsWindow& w) {
        auto* table = qobject_cast<QTableWidget*>(win::WidgetOf(Grid(w).Handle()));
        ASSERT_NE(table, nullptr);
        auto clickCell = [&](int row) {
          QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                            table->visualRect(table->model()->index(row - 1, 1)).center());
        };
        auto expectShown = [&](const char* name) {
          EXPECT_EQ(w.Input().name, name);
          for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle()))
            ADD_FAILURE() << text::GbkToUtf8(off);
        };
        struct Case {
          const char* what;
          std::function<void()> event;
          const char* shown;
        };
        const std::vector<Case> cases = {
            {"a click on 分部", [&] { clickCell(3); }, "分部"},
            {"Up onto 总部", [&] { QTest::keyClick(table, Qt::Key_Up); }, "总部"},
            {"Up onto the heading", [&] { QTest::keyClick(table, Qt::Key_Up); }, "总部"},
            {"a click on the heading", [&] { clickCell(1); }, "总部"},
            {"Down onto 分部", [&] { QTest::keyClick(table, Qt::Key_Down); }, "分部"},
            {"新建", [&] { Click(w, "新建"); }, ""},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.what);
          c.event();
          expectShown(c.shown);
        }
        // A new unit typed after 新建: 修改 and 删除 leave 分部 as it is.
        ClickAt(w.Handle(), 241, 420);  // the code box
        QTest::keyClicks(win::WidgetOf(w.Handle()), "1003");
        ClickAt(w.Handle(), 571, 420);  // the name box
        QTest::keyClicks(win::WidgetOf(w.Handle()), "x");
        Click(w, "修改");
        Click(w, "删除");
        EXPECT_EQ(Grid(w).Cell(3, 1), "1002");
        EXPECT_EQ(Grid(w).Cell(3, 2), "分部");
        Click(w, "保存");  // the new unit stored is the one shown
        expectShown("x");
        EXPECT_EQ(Grid(w).Cell(Grid(w).CurrentRow(), 1), "1003");
        clickCell(3);      // 分部
        Click(w, "删除");  // 确认
        EXPECT_EQ(w.Input().name, "");
        expectShown("");
      },
      {Answer(0)});
  const auto messages = Messages();  // the deletion of 分部 alone asks
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("本操作将删除指定单位（1002 分部）", 0), 0u) << text::GbkToUtf8(messages[0]);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1001:总部:地址", "1003:x:"}));
}

}  // namespace
}  // namespace yj::shell
