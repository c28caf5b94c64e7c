// The roster window with its edit window, driven offscreen with scripted
// answers: row identity under a sort, new, modify, delete and browse on the
// card (also over a query result), and the printed roster and card.
#include <gtest/gtest.h>

#include <algorithm>

#include "personnel/personnel_opener.h"
#include "personnel/roster_edit_window.h"
#include "personnel/roster_queries.h"
#include "personnel/roster_query_window.h"
#include "personnel/roster_window.h"
#include "personnel/tests/personnel_fixture.h"
#include "platform/forms/form.h"
#include "platform/forms/tree_box.h"
#include "platform/fs/fs.h"
#include "platform/grid/card.h"
#include "platform/report/report_viewer.h"
#include "platform/win/message_loop.h"
#include "platform/win/modal_seam.h"
#include "uikit/skin_message_box.h"

namespace yj::personnel {
namespace {

// The fixture seeds three employees whose stored order is 乙, 甲, 丙, so a sort by 姓名 shows them in a
// different order. Ids 101 and 103 share 总部\财务, which the query test counts as 共2人. The
// RosterWindow is built from a login that carries the base fixture's password material and
// personnel folder.
class RosterWindowTest : public testing::PersonnelTest {
 protected:
  void SetUp() override {
    PersonnelTest::SetUp();
    AddEmployee("101", "乙", "总部\\财务");
    AddEmployee("102", "甲", "总部\\行政");
    AddEmployee("103", "丙", "总部\\财务");
    shell::LoginContext login;
    login.passwords = m_material;
    login.personnelFolder = Folder();
    login.organizationName = "测试公司";
    m_roster = std::make_unique<RosterWindow>(MakePersonnelContext(login));
  }
  void TearDown() override {
    // The window is destroyed first and messages are pumped afterwards, so whatever its teardown
    // leaves queued is handled inside this test rather than the next.
    m_roster.reset();
    win::PumpMessages();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Returns the names in the stored table's order, not the viewer's sorted order.
    for (const auto& e : ReadRosterEmployees(Folder(), Db())) names.push_back(e.name);
    return names;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // Keeps only skinned message box texts, in the order they were asked; other scripted question
    // kinds are left out.
    for (const auto& q : m_script.Asked())
      if (q.question.kind == win::QuestionKind::SkinMessageBox) texts.push_back(q.question.text);
    return texts;
  }
  // Sets the text of the value cell right of a label on the card.
  static void Type(RosterEditWindow& edit, const std::string& label, const std::string& value) {
    grid::Card& card = edit.Card();
    // The column loop stops one short of the last column because the value must lie to the right
    // of its label; the first matching label wins.
    for (int r = 1; r <= card.Rows(); ++r)
      for (int c = 1; c < card.Columns(); ++c)
        if (card.CellText(r, c) == label) return edit.SetCellValue(r, c + 1, value);
    // FAIL records a fatal failure naming the missing label and returns from this helper.
    FAIL() << label;
  }

  // Replies queued with Reply are used up by the modal questions in turn, and Asked records every
  // question.
  win::ModalScript m_script;
  std::unique_ptr<RosterWindow> m_roster;
};

TEST_F(RosterWindowTest, DeleteHitsTheRowAsShownUnderASort) {
  report::ReportViewer& viewer = m_roster->Viewer();
  EXPECT_EQ(m_roster->Context().countLabel, "共3人");
  ASSERT_TRUE(viewer.SortByColumn("姓名"));
  // After the sort, row 0 is the first row shown, so the record deleted must be that shown name
  // and not the first one stored.
  ASSERT_TRUE(viewer.SetCurrentRow(0));
  const std::string shown = viewer.CellText(0, "姓名");
  // The first confirmation gets Cancel and deletes nothing; the second gets OK.
  m_script.Reply(uikit::MsgBoxCancel).Reply(uikit::MsgBoxOk);
  m_roster->ToolbarAction(3);  // 取消: nothing goes
  EXPECT_EQ(Names().size(), 3u);
  m_roster->ToolbarAction(3);
  std::vector<std::string> left = Names();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::find(left.begin(), left.end(), shown), left.end()) << shown;
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"确定要删除当前选中记录吗?", "确定要删除当前选中记录吗?"}));
}

TEST_F(RosterWindowTest, EditWindowAddsChangesDeletesAndBrowses) {
  report::ReportViewer& viewer = m_roster->Viewer();
  // Unsorted, row 1 is the second seeded record, 102 甲.
  ASSERT_TRUE(viewer.SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_EQ(edit.RecordId(), "102");
  EXPECT_EQ(edit.DepartmentPath(), "总部\\行政");

  Type(edit, "姓名", "甲改");
  // Typing 101, another employee's number, makes this Modify refuse with 编号重复; the next Modify,
  // back at 102, stores 甲改.
  Type(edit, "档案编号", "101");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();  // 101 belongs to another employee
  Type(edit, "档案编号", "102");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲改", "丙"}));
  // Index 1 is 甲改's record; its department is kept as the whole path, not just its last part.
  EXPECT_EQ(ReadRosterEmployees(Folder(), Db())[1].department, "总部\\行政");  // the full path is kept

  edit.NewCard();
  Type(edit, "档案编号", "104");
  Type(edit, "姓名", "丁");
  Type(edit, "出生年月", "1990-02-03");
  m_script.Reply(uikit::MsgBoxOk);
  edit.SaveNew();
  EXPECT_EQ(Names().back(), "丁");
  // Row 3 is the new fourth row holding 丁.
  EXPECT_EQ(viewer.CurrentRow(), 3);

  m_script.Reply(uikit::MsgBoxOk);
  // Next on the last record only reports 已经是最后一条; Previous then lands on 103, which Delete
  // removes.
  edit.Next();  // already the last
  edit.Previous();
  EXPECT_EQ(edit.RecordId(), "103");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Delete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"乙", "甲改", "丁"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"编号重复，请修改", "修改完成！", "保存完成！", "已经是最后一条",
                                                  "确定要删除选中的记录吗?"}));
}

TEST_F(RosterWindowTest, QueryResultIsChangedTogetherWithTheRoster) {
  RosterQueryWindow query(m_roster->Context());
  // The seeded tree does not hold the test's departments: query by path.
  const auto result = QueryRosterByDepartment(m_roster->Context().rosterTablePath,
                                              m_roster->Context().queryTablePath, Db(), "总部\\财务");
  ASSERT_TRUE(result.outcome.ok);
  // Setting the label and the view mode, then calling Refresh, shows the result: 101 and 103 from
  // 总部\财务.
  m_roster->Context().queryLabel = result.label;
  m_roster->Context().viewMode = RosterViewMode::QueryResult;
  m_roster->Refresh();
  EXPECT_EQ(m_roster->Context().countLabel, "共2人");
  // Row 1 of the result is 103, the third stored record.
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(1));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_EQ(edit.RecordId(), "103");
  Type(edit, "姓名", "丙改");
  m_script.Reply(uikit::MsgBoxOk);
  edit.Modify();
  // The result row and the stored roster both carry the change; Names()[2] is 103's name.
  EXPECT_EQ(m_roster->Viewer().CellText(1, "姓名"), "丙改");
  EXPECT_EQ(Names()[2], "丙改");

  query.ShowAll();
  EXPECT_EQ(m_roster->Context().countLabel, "共3人");
  // ShowAll returns to all three and hides the 副标题头 section again.
  EXPECT_FALSE(m_roster->Viewer().AttachedReport()->FindSection("副标题头")->visible);
}

TEST_F(RosterWindowTest, RosterAndCardPrintToPdf) {
  const std::string rosterPdf = Path("roster.pdf");
  const std::string cardPdf = Path("card.pdf");
  EXPECT_TRUE(m_roster->Viewer().ExportPdf(rosterPdf).ok);
  ASSERT_TRUE(m_roster->Viewer().SetCurrentRow(0));
  m_roster->Context().rosterEditIsNew = false;
  RosterEditWindow edit(m_roster->Context());
  EXPECT_TRUE(edit.Card().PrintToPdf(cardPdf).ok);
  // value_or(0) turns a missing file into a failed check.
  EXPECT_GT(fs::FileSize(rosterPdf).value_or(0), 1000);
  EXPECT_GT(fs::FileSize(cardPdf).value_or(0), 1000);
}

}  // namespace
}  // namespace yj::personnel
