// The report manager driven through its handlers on a small unit: the list
// and the date boxes, a designed report evaluated from either source with its
// reports in one message box, the empty sheet of a report without a design,
// the wheel's bounds, both prints and both attachments written to PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QtWidgets/QApplication>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/forms/controls.h"
#include "platform/forms/field_input_box.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_model.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "reports/report_tables.h"
#include "reports/windows/report_manager_window.h"
#include "shell/books/save_recovery.h"
#include "shell/windows/grid_print.h"
#include "testing/damaged_records.h"
#include "testing/disk_failure.h"
#include "testing/granted_session.h"
#include "testing/skin_controls.h"
#include "uikit/skin_list_view.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_picture.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/voucher_posting.h"

namespace yj::reports {
namespace {

using ledgers::testing_support::LedgerFixture;

std::string OutputFolder(const std::string& fallback) {
  const char* out = std::getenv("YANJI_PRINT_OUT");
  const std::string folder = out && *out ? text::Utf8ToGbkReporting(out).text : fallback;
  fs::CreateFolder(folder);
  return folder;
}

// A person's click on row `row` (from 1) of the drawn list `name`; the
// window is shown first, as the person sees it.
void ClickRow(shell::WindowFrame& w, const char* name, int row) {
  if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
  const std::string failed = testing::ClickSkinListRow(w.Handle(), name, row);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
}

class ReportManagerWindowTest : public ::testing::Test, protected LedgerFixture {
 protected:
  void SetUp() override {
    WriteVouchers({{2024, 3, 5, 1, "银行存款", "银行存款", "", 1200, 0, "真"},
                   {2024, 3, 5, 1, "应收账款", "应收账款", "", 0, 1200, "真"},
                   {2024, 2, 5, 2, "银行存款", "银行存款", "", 0.1, 0.2, "真"}});
    Create(zzkPath, ledgers::SummaryEntryFields());
    store::Table zzk;
    EXPECT_TRUE(zzk.Open(zzkPath, Password())) << zzk.LastError();
    EXPECT_TRUE(zzk.AddRecord({2024.0, 3.0, 31.0, 1.0, "汇总", "银行存款", 500.0, 0.0, "真"}));
    EXPECT_TRUE(zzk.Close());
    WriteBalances({{2023, 12, "银行存款", "", 2000, 0, "真"}}, false);
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    context.session = yj::testing::GrantedSession(context.books.databasePassword);
    // The design of 利润表: account cells, a row and a column calculation,
    // and one circle (row 4 adds itself).
    grid::GridModel g;
    g.SetColumns(4);
    g.SetRows(5);
    g.SetFixedRows(1);
    g.SetFixedColumns(1);
    g.SetCellText(1, 1, "1|银行存款");
    g.SetCellText(1, 2, "2|银行存款**+*本月合计*借方*1");
    g.SetCellText(1, 3, "2|银行存款**+*本年累计*余额*1");
    g.SetCellText(2, 1, "应收账款");
    g.SetCellText(2, 2, "2|应收账款**+*本月合计*贷方*1");
    g.SetCellText(2, 3, "3|2*2**2*+*2*3");  // row 2: column 3 = column 2 doubled
    g.SetCellText(3, 2, "4|1*+*2* ");
    g.SetCellText(4, 2, "4|1*+*4* ");
    fs::CreateFolder(m_program / "grf");
    ASSERT_TRUE(grid::SaveGridFile(g.Content(), ReportGridPath("利润表")).ok);
  }
  shell::AccountingContext context;
  win::ModalScript script;
};

TEST_F(ReportManagerWindowTest, ListsTheDefaultsAndEvaluatesADesignFromEitherSource) {
  ReportManagerWindow w(context);
  EXPECT_EQ(testing::SkinListRows(w.Handle(), "报表标题"),
            (std::vector<std::string>{"资产负债表", "现金流量表", "利润表", "利润分配表"}));
  const text::DateParts today = text::DateFromSerial(text::Today());
  EXPECT_EQ(w.Get<forms::Edit>("年框")->Text(), text::IntToText(today.year));
  EXPECT_EQ(w.Get<forms::Edit>("月框")->Text(), text::IntToText(today.month));
  EXPECT_EQ(w.Get<forms::Edit>("日框")->Text(), text::IntToText(today.day));
  EXPECT_EQ(w.Get<forms::ComboBox>("组合框1")->Text(), "总分类账");

  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  script.Reply(0);
  ClickRow(w, "报表标题", 3);
  grid::Grid& sheet = *w.Form().FindGrid("会计报表");
  EXPECT_FALSE(sheet.IsEditable(1, 2));
  EXPECT_EQ(sheet.ColumnWidth(0), 0);
  EXPECT_EQ(sheet.RawText(1, 1), "银行存款");
  EXPECT_EQ(sheet.RawText(1, 2), "500");           // zzk.edb
  EXPECT_EQ(sheet.RawText(1, 3), "2,500.00");      // 500 + the carried 2000
  EXPECT_EQ(sheet.RawText(2, 3), "");               // 应收账款 has no summary row: 0 doubled
  EXPECT_EQ(sheet.RawText(3, 2), "500");
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_NE(script.Asked()[0].question.text.find("第4行第2列：读取第4行第2列"), std::string::npos);

  w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);  // 凭证
  script.Reply(0);
  w.ReportChosen();
  EXPECT_EQ(sheet.RawText(1, 2), "1,200.00");
  EXPECT_EQ(sheet.RawText(1, 3), "3,199.90");     // 1200.1 − 0.2 + 2000
  EXPECT_EQ(sheet.RawText(2, 2), "1,200.00");
  EXPECT_EQ(sheet.RawText(2, 3), "2,400.00");
  EXPECT_EQ(sheet.RawText(3, 2), "2,400.00");
  EXPECT_EQ(sheet.RawText(1, 1), "银行存款");

  // A report without a design: an empty sheet, and the reason it is empty.
  script.Reply(0);
  ClickRow(w, "报表标题", 1);
  EXPECT_EQ(sheet.Rows(), 1);
  EXPECT_EQ(sheet.Columns(), 2);
  ASSERT_EQ(script.Asked().size(), 3u);
  EXPECT_EQ(script.Asked()[2].question.text, "报表“资产负债表”尚未设计（没有报表格式文件" +
                                                 fs::ShownPath(ReportGridPath("资产负债表")) +
                                                 "），请在报表编辑中设计并保存");
}

TEST_F(ReportManagerWindowTest, TheWheelStopsAtTwelveOnTheMonthAndThirtyOneOnTheDay) {
  ReportManagerWindow w(context);
  auto wheel = [&](int box, int notches) {
    const char* const boxes[] = {"年框", "月框", "日框"};
    forms::Edit& edit = *w.Get<forms::Edit>(boxes[box]);
    win::SendMessage(edit.Handle(), win::WM_MOUSEWHEEL, win::MakeWParam(0, 120 * notches), 0);
    return edit.Text();
  };
  w.Get<forms::Edit>("月框")->SetText("11");
  EXPECT_EQ(wheel(1, 5), "12");
  EXPECT_EQ(wheel(2, 40), "31");
  w.Get<forms::Edit>("年框")->SetText("2024");
  EXPECT_EQ(wheel(0, 3), "2027");
  w.Get<forms::Edit>("月框")->SetText("0");
  EXPECT_EQ(wheel(1, -1), "1");
  // The year box keeps to the year rule, as every period box.
  w.Get<forms::Edit>("年框")->SetText("9998");
  EXPECT_EQ(wheel(0, 5), "9999");
  w.Get<forms::Edit>("年框")->SetText("abc");
  EXPECT_EQ(wheel(0, 1), "1900");
  w.Get<forms::Edit>("日框")->SetText("3");
  EXPECT_EQ(wheel(2, -5), "1");
}

TEST_F(ReportManagerWindowTest, BothPrintsAndBothAttachmentsPreviewAndWritePdf) {
  ASSERT_TRUE(ini::WriteIniString(fs::InProgramFolder("vedi.ini"), "会计报表", "标题二项", "别的标题,宋体,9"));
  ASSERT_TRUE(WriteAttachmentTemplates());
  ReportManagerWindow w(context);
  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);
  script.Reply(0);
  ClickRow(w, "报表标题", 3);
  const std::string out = OutputFolder(m_program.Path());

  script.Reply(win::DialogAccepted);  // the grid's preview
  w.PrintReport(1);
  const grid::PrintSettings& print = w.Form().FindGrid("会计报表")->Print();
  EXPECT_EQ(print.title, "利润表");
  EXPECT_EQ(print.titleFontName, "黑体");
  EXPECT_EQ(print.titleFontSizePt, 20);
  const std::string colour = fs::JoinPath(out, "report-colour-print.pdf");
  EXPECT_TRUE(w.Form().FindGrid("会计报表")->PrintToPdf(colour).ok);
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(colour);
    ASSERT_TRUE(size.There());
    EXPECT_GT(size.Value(), 1000);
  }

  script.Reply(win::DialogAccepted);
  w.PrintReport(2);
  const auto custom = shell::LastGridPrintReport();
  ASSERT_TRUE(custom);
  const std::string customPdf = fs::JoinPath(out, "report-custom-print.pdf");
  EXPECT_TRUE(report::ExportPdf(report::Generate(*custom), customPdf).ok);

  for (int i = 0; i < 2; ++i) {
    script.Reply(win::DialogAccepted);
    ClickRow(w, "报表附件", i + 1);
    ASSERT_TRUE(w.Attachment()) << i;
    const std::string pdf = fs::JoinPath(out, "report-attachment-" + std::to_string(i + 1) + ".pdf");
    EXPECT_TRUE(report::ExportPdf(report::Generate(*w.Attachment()), pdf).ok);
    {
      const fs::Reading<std::int64_t> size = fs::FileSize(pdf);
      ASSERT_TRUE(size.There());
      EXPECT_GT(size.Value(), 1000);
    }
  }
  // A missing template names its file.
  fs::DeleteFile(fs::InProgramFolder("grf\\帐户目录.grf"));
  script.Reply(0);
  ClickRow(w, "报表附件", 2);  // chosen again
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_NE(script.Asked().back().question.text.find("帐户目录.grf"), std::string::npos);
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

}  // namespace
}  // namespace yj::reports

#include "reports/windows/report_designer_window.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, EachSkinButtonKeepsItsPictureUnderItsOwnCaption) {
  // Six pictures the skin buttons may choose (a one-pixel image each).
  const std::string picture(
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00"
      "\x00\x00\x90\x77\x53\xDE\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\x00\x00\x03\x01\x01\x00"
      "\xC9\xFE\x92\xEF\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
      69);
  const auto kept = [](std::string_view key) {
    const std::string path = ini::ReadIniString(fs::InProgramFolder("vedi.ini"), "皮肤", key, "");
    for (int n = 1; n <= 6; ++n)
      if (path == fs::InProgramFolder("skin\\bk\\" + std::to_string(n) + ".jpg")) return true;
    return false;
  };
  {
    ReportManagerWindow w(context);
    uikit::SkinPicture& banner = *testing::SkinControlNamed<uikit::SkinPicture>(w.Handle(), "横幅");
    EXPECT_FALSE(banner.Image().HasImage());  // no picture kept, none in the program folder
    fs::CreateFolder(m_program / "skin");
    fs::CreateFolder(m_program / "skin\\bk");
    for (int n = 1; n <= 6; ++n) ASSERT_TRUE(fs::WriteFile(m_program / ("skin\\bk\\" + std::to_string(n) + ".jpg"), picture));
    w.ChangeSkin();
    EXPECT_TRUE(kept(ReportManagerCaption));
    EXPECT_TRUE(banner.Image().HasImage());  // the banner shows the chosen picture too
    EXPECT_FALSE(kept("报表编辑"));
  }
  ReportDesignerWindow d(context);
  d.ChangeSkin();
  EXPECT_TRUE(kept("报表编辑"));
  EXPECT_FALSE(kept("子窗"));
}

TEST_F(ReportManagerWindowTest, TheDesignerSavesADesignTheManagerEvaluatesAndDeletesAfterItsQuestion) {
  ReportDesignerWindow d(context);
  ASSERT_EQ(testing::SkinListRows(d.Handle(), "报表列表").size(), 4u);
  script.Reply(0);
  d.SaveClicked();  // nothing chosen
  EXPECT_EQ(script.Asked().back().question.text, "请先选择报表");

  ClickRow(d, "报表列表", 3);  // 利润表: the fixture's design
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  EXPECT_EQ(g.RawText(1, 2), "2|银行存款**+*本月合计*借方*1");
  EXPECT_EQ(g.RawText(3, 0), "3");
  g.SetCursor(1, 1);
  d.GridButton(6);  // 添加行: a row below row 1
  EXPECT_EQ(g.RawText(3, 2), "2|应收账款**+*本月合计*贷方*1");
  g.SetCellText(2, 1, "1|新的一行");
  script.Reply(0);
  d.SaveClicked();
  EXPECT_EQ(script.Asked().back().question.text, "保存成功");
  grid::GridContent saved;
  ASSERT_TRUE(grid::LoadGridFile(ReportGridPath("利润表"), saved).ok);
  EXPECT_EQ(saved, g.Content());

  ReportManagerWindow w(context);
  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  const std::size_t asked = script.Asked().size();
  ClickRow(w, "报表标题", 3);
  EXPECT_EQ(script.Asked().size(), asked);  // the new row ended the circle: row 5 now sums rows 1 to 4
  EXPECT_EQ(w.Form().FindGrid("会计报表")->RawText(2, 1), "新的一行");
  EXPECT_EQ(w.Form().FindGrid("会计报表")->RawText(1, 2), "500");

  script.Reply(1);  // 取消
  d.DeleteClicked();
  EXPECT_EQ(testing::SkinListRows(d.Handle(), "报表列表").size(), 4u);
  script.Reply(0);  // 确认
  d.DeleteClicked();
  EXPECT_EQ(testing::SkinListRows(d.Handle(), "报表列表").size(), 3u);
  EXPECT_FALSE(fs::FileExists(ReportGridPath("利润表")).There());
}

}  // namespace
}  // namespace yj::reports

#include "reports/windows/formula_editor_window.h"

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

#include "platform/grid_controls/grid_qt.h"
#include "platform/win/message_loop.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, TheFormulaEditorOpensEveryKindAndSavesItBackIntoTheCellItShows) {
  context.accountTable = {{"银行存款", "真", "yhck", "1"}, {"应收账款", "真", "yszk", "2"}};
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  struct Case {
    int row, column;
    int kind;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{1, 2, 2}, Case{2, 3, 3}, Case{3, 2, 4}}) {
    const std::string before(g.RawText(c.row, c.column));
    g.SetCursor(c.row, c.column);
    d.OpenFormulaEditorAtCursor();
    FormulaEditorWindow& e = *d.Editor();
    EXPECT_EQ(e.Get<forms::ComboBox>("报表属性框")->ListIndex(), c.kind - 1) << before;
    e.SaveClicked();
    EXPECT_EQ(g.RawText(c.row, c.column), c.kind == 1 ? before.substr(2) : before);
  }
  EXPECT_TRUE(script.Asked().empty());

  // The account search fills 一级科目 and the direction flag.
  g.SetCursor(2, 2);
  d.OpenFormulaEditorAtCursor();
  FormulaEditorWindow& e = *d.Editor();
  e.Form().FindGrid("表2")->SetCursor(1, 0);
  e.Get<forms::Edit>("查询框")->SetText("yh");
  ASSERT_EQ(e.Get<forms::ListBox>("列表框1")->ItemCount(), 1);
  e.Get<forms::ListBox>("列表框1")->SetListIndex(0);
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 0), "银行存款");
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 5), "1");

  // An account typed or chosen in the cell's own list sets the flag from the
  // chart too: 1 for a debit-side account, 2 for a credit-side one; an
  // account the chart does not hold keeps the flag.
  struct Typed {
    const char* account;
    const char* flagBefore;
    const char* flag;
  };
  context.accountTable.push_back({"短期借款", "假", "dqjk", "3"});
  for (const Typed& c : {Typed{"应收账款", "", "1"}, Typed{"短期借款", "1", "2"}, Typed{"银行存款", "2", "1"},
                         Typed{"没有的科目", "2", "2"}, Typed{"没有的科目", "", ""}}) {
    e.Form().FindGrid("表2")->SetCellText(1, 5, c.flagBefore);
    e.Form().FindGrid("表2")->SetCellText(1, 0, c.account);
    e.Form().FindGrid("表2")->Events().changed(1, 0);
    EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 5), c.flag) << c.account << " after " << c.flagBefore;
  }
  context.accountTable.pop_back();
  e.Form().FindGrid("表2")->SetCellText(1, 0, "银行存款");
  e.Form().FindGrid("表2")->SetCellText(1, 5, "1");

  // 明细框 lists the details of the row's account from slkm.edb.
  Create(unit + "\\slkm.edb", accounts::DetailAccountFields());
  {
    store::Table t;
    EXPECT_TRUE(t.Open(unit + "\\slkm.edb", Password())) << t.LastError();
    EXPECT_TRUE(t.AddRecord({"", "", "银行存款", "工商银行", 0.0, "真"}));
    EXPECT_TRUE(t.AddRecord({"", "", "应收账款", "华东", 0.0, "真"}));
    EXPECT_TRUE(t.AddRecord({"", "", "银行存款", "建设银行", 0.0, "真"}));
    EXPECT_TRUE(t.Close());
  }
  e.Form().FindGrid("表2")->SetCursor(1, 1);
  e.TableCursorMoved();  // what the grid's cursor event runs
  ASSERT_TRUE(e.Get<forms::ComboBox>("明细框")->Visible());
  ASSERT_EQ(e.Get<forms::ComboBox>("明细框")->ItemCount(), 2);
  EXPECT_EQ(e.Get<forms::ComboBox>("明细框")->Item(1), "建设银行");
  e.Get<forms::ComboBox>("明细框")->SetListIndex(1);
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 1), "建设银行");
  EXPECT_FALSE(e.Get<forms::ComboBox>("明细框")->Visible());
  e.Form().FindGrid("表2")->SetCellText(1, 1, "");

  // 计算时间 and 借贷余 open their lists again while they hold a choice.
  e.Form().Show();
  win::PumpMessages();
  for (int column : {3, 4}) {
    ASSERT_FALSE(e.Form().FindGrid("表2")->RawText(1, column).empty()) << column;
    e.Form().FindGrid("表2")->SetCursor(1, column);
    ASSERT_TRUE(e.Form().FindGrid("表2")->BeginEdit()) << column;
    auto* box = grid::GridWidget(*e.Form().FindGrid("表2"))->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr) << column;
    QTest::keyClick(box, Qt::Key_F4);
    EXPECT_TRUE(box->view()->isVisible()) << column;
    EXPECT_TRUE(e.Form().FindGrid("表2")->IsEditing()) << column;
    box->hidePopup();
    e.Form().FindGrid("表2")->EndEdit(false);
  }

  // The editor writes into the cell it shows, whichever cell of the
  // designer holds the cursor at its 保存: its caption names that cell, and
  // the cell under the cursor, with a text or empty, keeps what it holds.
  EXPECT_EQ(win::GetWindowText(e.Handle()), "计算公式（第2行第2列）");
  const std::string formula = "2|银行存款**+*本月合计*贷方*1";
  for (const auto& [row, column] : {std::pair{1, 3}, std::pair{4, 4}}) {
    const std::string other(g.RawText(row, column));
    g.SetCursor(row, column);
    e.SaveClicked();
    EXPECT_EQ(g.RawText(row, column), other) << row << "," << column;
    EXPECT_EQ(g.RawText(2, 2), formula);
  }
  EXPECT_TRUE(script.Asked().empty());

  // An item with "#" is refused and nothing is written.
  e.Form().FindGrid("表2")->SetCellText(1, 1, "a#b");
  g.SetCursor(2, 2);
  script.Reply(0);
  e.SaveClicked();
  EXPECT_NE(script.Asked().back().question.text.find("含有“#”"), std::string::npos);
  EXPECT_EQ(g.RawText(2, 2), formula);

  // The arrows walk the designer's cells and reload; over the refused
  // formula still shown they ask first: 否 stays, 是 goes on.
  script.Reply(uikit::MsgBoxNo);
  e.MoveClicked(CursorStep::Up);
  EXPECT_EQ(g.CursorRow(), 2);
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 1), "a#b");
  script.Reply(uikit::MsgBoxNo);
  d.OpenFormulaEditorAtCursor();  // opened again from the designer: asked the same
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 1), "a#b");
  script.Reply(uikit::MsgBoxYes);
  e.MoveClicked(CursorStep::Up);
  EXPECT_EQ(script.Asked().back().question.text, "尚未保存的修改将会丢失，是否放弃修改？");
  EXPECT_EQ(g.CursorRow(), 1);
  EXPECT_EQ(e.Form().FindGrid("表2")->RawText(1, 0), "银行存款");
  e.MoveClicked(CursorStep::Up);
  EXPECT_EQ(g.CursorRow(), 1);
}

// 表内横向计算: row numbers chosen in 排除行 join with "/"; the lists hold
// the designer's numbers. A paste replaces the cell as any paste does, and
// Ctrl+Z takes back a paste and a choice alike.
TEST_F(ReportManagerWindowTest, AnExcludedRowCellJoinsAChosenNumberWhereAPasteReplacesIt) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(2, 3);
  d.OpenFormulaEditorAtCursor();
  FormulaEditorWindow& e = *d.Editor();
  ASSERT_EQ(e.Get<forms::ComboBox>("报表属性框")->ListIndex(), 2);
  grid::Grid& t = *e.Form().FindGrid("表2");
  EXPECT_EQ(t.ItemsFor(6).size(), static_cast<std::size_t>(g.Columns() - 1));
  QWidget* form = win::WidgetOf(e.Handle());
  form->show();
  QApplication::setActiveWindow(form);
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(QApplication::focusWidget(), k, mods);
  };
  t.SetCellText(1, 2, "3");
  t.SetCursor(1, 2);
  t.SetFocus();
  QApplication::clipboard()->setText("2");
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(t.RawText(1, 2), "2");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(t.RawText(1, 2), "3");
  ASSERT_TRUE(t.BeginEdit());  // the list opens on 3; the next item is 4
  key(Qt::Key_Down);
  EXPECT_EQ(t.RawText(1, 2), "3/4");
  t.SetFocus();
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(t.RawText(1, 2), "3");
  ASSERT_TRUE(t.BeginEdit());
  key(Qt::Key_Down);
  ASSERT_EQ(t.RawText(1, 2), "3/4");
  e.SaveClicked();
  EXPECT_EQ(g.RawText(2, 3), "3|2*2*3/4*2*+*2*3");
}

}  // namespace
}  // namespace yj::reports

#include "platform/forms/form.h"
#include "reports/windows/table_properties_window.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, TablePropertiesFillFromTheDesignAndApplyWithinLimits) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 2);
  d.TablePropertiesClicked();
  TablePropertiesWindow& w = d.TableProperties();
  TableProperties p = w.Values();
  EXPECT_EQ(p.rows, 4);
  EXPECT_EQ(p.columns, 3);
  p.rows = 9;
  p.cursorColumnWidth = 123456;
  w.SetValues(p);
  w.OkClicked();
  EXPECT_EQ(g.Rows(), 10);
  EXPECT_EQ(g.RawText(9, 0), "9");
  EXPECT_EQ(g.ColumnWidth(2), 10000);
  w.Form().Close();  // hides, stays loaded
  EXPECT_TRUE(w.Form().IsOpen());
}

TEST_F(ReportManagerWindowTest, ATitleClickLaysTheTitleBoxOverItAndTypingRenamesThatColumnOnly) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  forms::Edit& box = *d.Get<forms::Edit>("表头框");
  EXPECT_FALSE(box.Visible());
  const std::string firstTitle(g.RawText(0, 1));

  g.Events().headerClick(0, 2);
  const grid::GridRect cell = g.CellRect(0, 2);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.Left(), cell.x);
  EXPECT_EQ(box.Top(), cell.y);
  EXPECT_EQ(box.Width(), cell.width);
  EXPECT_EQ(g.RawText(0, 2), box.Text());
  EXPECT_EQ(g.FontStyle(0, 2) & grid::StyleBold, 0);  // filling the box changes nothing

  box.SelectAll();
  box.TypeText("期末数");
  EXPECT_EQ(g.RawText(0, 2), "期末数");
  EXPECT_NE(g.FontStyle(0, 2) & grid::StyleBold, 0);
  EXPECT_EQ(g.Alignment(0, 2), static_cast<int>(grid::HAlign::Center));
  EXPECT_EQ(g.RawText(0, 1), firstTitle);

  // Row numbers are no titles: the box stays where it is.
  g.Events().headerClick(2, 0);
  EXPECT_EQ(box.Left(), cell.x);
  g.Events().headerClick(0, 1);
  EXPECT_EQ(box.Text(), firstTitle);
  EXPECT_EQ(g.RawText(0, 2), "期末数");
}

// A person's typing into a design cell: the cursor put there, the keys to
// whatever holds the focus (the first opens the cell's editor), Enter.
void TypeIntoCell(ReportDesignerWindow& d, grid::Grid& g, int row, int column, const char* ascii) {
  if (!win::IsWindowVisible(d.Handle())) d.Form().Show();
  g.SetCursor(row, column);
  g.SetFocus();
  for (const char* p = ascii; *p; ++p) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : grid::GridWidget(g), *p);
  }
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : grid::GridWidget(g), Qt::Key_Return);
}

// A design with edits not saved goes only after the question: a click on a
// report's row (another or its own) and the close each ask; 否 keeps the
// design, its edits and its row, 是 loads the report clicked. A saved
// design goes without a question.
TEST_F(ReportManagerWindowTest, TheDesignerAsksBeforeAReportClickOrTheCloseDropsItsEdits) {
  const std::string question = "尚未保存的修改将会丢失，是否放弃修改？";
  ReportDesignerWindow d(context);
  uikit::SkinListView& list = *testing::SkinListCalled(d.Handle(), "报表列表");
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  ClickRow(d, "报表列表", 2);
  ClickRow(d, "报表列表", 3);  // 利润表; nothing typed, nothing asked
  EXPECT_TRUE(script.Asked().empty());
  TypeIntoCell(d, g, 2, 1, "xyz");
  ASSERT_EQ(g.RawText(2, 1), "xyz");
  script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
  ClickRow(d, "报表列表", 2);
  EXPECT_EQ(list.SelectedRow(), 3);
  ClickRow(d, "报表列表", 3);
  win::SendMessage(d.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(list.SelectedRow(), 3);
  EXPECT_EQ(g.RawText(2, 1), "xyz");

  script.Reply(uikit::MsgBoxYes);
  ClickRow(d, "报表列表", 2);
  EXPECT_EQ(list.SelectedRow(), 2);
  ClickRow(d, "报表列表", 3);
  EXPECT_EQ(g.RawText(2, 1), "应收账款");  // as stored
  ASSERT_EQ(script.Asked().size(), 4u);
  for (const auto& q : script.Asked()) EXPECT_EQ(q.question.text, question);

  // Saved, the design goes at once; typed again, the close asks and 是 closes.
  TypeIntoCell(d, g, 2, 1, "xyz");
  script.Reply(0);
  d.SaveClicked();
  ClickRow(d, "报表列表", 2);
  ClickRow(d, "报表列表", 3);
  EXPECT_EQ(g.RawText(2, 1), "xyz");
  ASSERT_EQ(script.Asked().size(), 5u);
  TypeIntoCell(d, g, 1, 1, "abc");
  script.Reply(uikit::MsgBoxYes);
  win::SendMessage(d.Handle(), win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(d.IsOpen());
  ASSERT_EQ(script.Asked().size(), 6u);
  EXPECT_EQ(script.Asked().back().question.text, question);
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::reports

#include "reports/windows/print_setup_window.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, PrintSetupAppliesTheTitleAndMarginsWithinLimitsAndTheDesignPrintsToPdf) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  d.PrintSetupClicked();
  PrintSetupWindow& w = d.PrintSetup();
  PrintSetup s;
  s.title = "利润表";
  s.fontName = "黑体";
  s.fontSizePt = 999;
  s.align = 1;
  s.left = 250;
  s.right = -4;
  s.top = 1e9;
  w.SetValues(s);
  // Margins beyond the page are refused, and nothing of the dialog applies.
  const grid::PrintSettings before = d.Form().FindGrid("会计设置表")->Print();
  w.OkClicked();
  ASSERT_EQ(script.Asked().size(), 1u);
  EXPECT_EQ(script.Asked()[0].question.text, "右边距：必须是 0 到 2000 之间的整数");
  EXPECT_EQ(d.Form().FindGrid("会计设置表")->Print(), before);
  w.Form().Get<forms::Edit>("右编辑框")->SetText("1900");
  w.OkClicked();
  EXPECT_EQ(script.Asked()[1].question.text, "上边距：必须是 0 到 2000 之间的整数");
  w.Form().Get<forms::Edit>("上编辑框")->SetText("1e3");
  w.OkClicked();
  EXPECT_EQ(script.Asked()[2].question.text, "上边距：必须是 0 到 2000 之间的整数");
  w.Form().Get<forms::Edit>("上编辑框")->SetText("100");
  w.OkClicked();
  EXPECT_EQ(script.Asked()[3].question.text, "左边距与右边距之和必须小于纸宽（A4纵向，2100×2970）");
  EXPECT_EQ(d.Form().FindGrid("会计设置表")->Print(), before);
  s.right = 0;
  s.top = 100;
  w.SetValues(s);
  w.OkClicked();
  ASSERT_EQ(script.Asked().size(), 4u);
  const grid::PrintSettings& print = d.Form().FindGrid("会计设置表")->Print();
  EXPECT_EQ(print.title, "利润表");
  EXPECT_EQ(print.titleFontName, "黑体");
  EXPECT_EQ(print.titleFontSizePt, 200);
  EXPECT_EQ(print.titleAlign, 1);
  s.fontSizePt = 18;
  s.align = 2;
  s.right = 200;
  s.top = 150;
  s.bottom = 150;
  w.SetValues(s);
  w.OkClicked();
  const std::string pdf = fs::JoinPath(OutputFolder(m_program.Path()), "report-design-print.pdf");
  EXPECT_TRUE(d.Form().FindGrid("会计设置表")->PrintToPdf(pdf).ok);
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(pdf);
    ASSERT_TRUE(size.There());
    EXPECT_GT(size.Value(), 1000);
  }
  script.Reply(win::DialogAccepted);
  d.PrintPreviewClicked();
  EXPECT_EQ(script.Asked().size(), 5u);

  // 打印到打印机: a job on the printer control, here sent to a PDF file.
  const std::string job = fs::JoinPath(OutputFolder(m_program.Path()), "report-design-printer.pdf");
  d.PrintToPrinterClicked(job);
  EXPECT_EQ(script.Asked().size(), 5u);  // no message: the job ran
  EXPECT_EQ(fs::ReadFile(job).value_or("").substr(0, 5), "%PDF-");
  {
    const fs::Reading<std::int64_t> size = fs::FileSize(job);
    ASSERT_TRUE(size.There());
    EXPECT_GT(size.Value(), 1000);
  }
}

}  // namespace
}  // namespace yj::reports

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, TheDesignerNumberBoxesTakeAWholeNumberOfTheirRangeAndSayWhatTheyRefuse) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 2);
  enum Box { Decimals, Margin, Line };
  struct Case {
    Box box;
    const char* answer;
    int value;         // the setting afterwards (2 before)
    const char* said;  // the refusal, "" when taken
  };
  const char* decimalsSaid = "小数位数：必须是 0 到 10 之间的整数";
  const Case cases[] = {
      {Decimals, "abc", 2, decimalsSaid},
      {Decimals, "-5", 2, decimalsSaid},
      {Decimals, "11", 2, decimalsSaid},
      {Decimals, "3.5", 2, decimalsSaid},
      {Decimals, "0", 0, ""},
      {Decimals, "10", 10, ""},
      {Decimals, " 4 ", 4, ""},
      {Margin, "abc", 2, "边距：必须是 0 到 200 之间的整数"},
      {Margin, "201", 2, "边距：必须是 0 到 200 之间的整数"},
      {Margin, "12", 12, ""},
      {Line, "7", 2, "线条类型：必须是 1 到 3 之间的整数"},
      {Line, "1", 1, ""},
  };
  const int item[] = {601, 603, 709};  // 置单元格小数位数, 边距, 加线条
  auto setting = [&](Box box) {
    return box == Decimals ? g.Column(2).decimals : box == Margin ? g.Margin(1, 2) : g.DiagonalOf(1, 2);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(item[c.box]) + " answer \"" + c.answer + "\"");
    g.SetColumnDecimals(2, 2);
    g.SetMargin({1, 2, 1, 2}, 2);
    g.SetDiagonal({1, 2, 1, 2}, 2);
    win::ModalScript answers;
    answers.Reply(win::DialogAccepted, c.answer).Reply(win::IDOK);
    d.RunMenuItem(item[c.box]);
    EXPECT_EQ(setting(c.box), c.value);
    ASSERT_FALSE(answers.Asked().empty());
    EXPECT_EQ(forms::LastInputBoxField(), c.box == Decimals ? text::FieldKind::WholeNumber("小数位数", 0, 10)
                                          : c.box == Margin ? text::FieldKind::WholeNumber("边距", 0, 200)
                                                            : text::FieldKind::WholeNumber("线条类型", 1, 3));
    const bool refused = *c.said != 0;
    ASSERT_EQ(answers.Asked().size(), refused ? 2u : 1u);
    if (refused) {
      EXPECT_EQ(answers.Asked()[1].question.text, c.said);
    }
  }
}

TEST_F(ReportManagerWindowTest, TheDesignerMenusSetTypesFormatsAndLinesAndKeepTheirChecks) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 2);
  script.Reply(107);  // 设置单元格类型 > 货币型
  d.PopUpMenu(true);
  EXPECT_EQ(g.ColumnTypeOf(2), grid::ColumnType::Currency);
  const win::HMENU menu = d.BuildCellMenu();
  EXPECT_EQ(win::GetMenuState(menu, 107, win::MF_BYCOMMAND) & win::MF_CHECKED, win::MF_CHECKED);
  EXPECT_EQ(win::GetMenuState(menu, 102, win::MF_BYCOMMAND) & win::MF_CHECKED, 0u);
  win::DestroyMenu(menu);
  script.Reply(win::DialogAccepted, "");  // 自定义 with an empty prefix
  d.RunMenuItem(304);
  EXPECT_EQ(g.Column(2).currencyPrefix, 4);
  script.Reply(win::DialogAccepted, "9");  // 置单元格小数位数
  d.RunMenuItem(601);
  EXPECT_EQ(g.Column(2).decimals, 9);
  script.Reply(win::DialogAccepted, "3");  // 加线条
  d.RunMenuItem(709);
  EXPECT_EQ(g.DiagonalOf(1, 2), 3);
  script.Reply(710);  // 编辑 > 删线条 chosen from the menu
  d.PopUpMenu(false);
  EXPECT_EQ(g.DiagonalOf(1, 2), 0);
  d.RunMenuItem(503);
  EXPECT_EQ(g.Alignment(1, 2), 3);
  const int rows = g.Rows();
  d.RunMenuItem(705);  // 添加行 (menu): not numbered
  EXPECT_EQ(g.Rows(), rows + 1);
  EXPECT_EQ(g.RawText(rows, 0), "");
  d.RunMenuItem(606);  // 允许选择块 off
  EXPECT_FALSE(g.Content().look.allowBlockSelection);
}

}  // namespace
}  // namespace yj::reports

#include "reports/table_import.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, TheDesignerOpensATableFileAskingItsPasswordMasked) {
  ReportDesignerWindow d(context);
  script.Reply(win::DialogAccepted, voucherPath);  // the open dialog
  script.Reply(win::DialogAccepted, Password());   // the password box
  d.OpenDatabaseClicked();
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, "您打开的数据库有密码？");
  EXPECT_EQ(d.Form().FindGrid("会计设置表")->Rows(), 4);  // the three voucher lines
  EXPECT_EQ(d.Form().FindGrid("会计设置表")->RawText(0, 0), "年");
}

}  // namespace
}  // namespace yj::reports

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, FreeGridFilesSaveOpenAndANewGridClearsOnlyWhenNothingIsLost) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  const std::string title(g.RawText(1, 2));
  ASSERT_FALSE(title.empty());
  const std::string path = fs::InProgramFolder("free.egd");

  script.Reply(win::DialogAccepted, path).Reply(0);  // save dialog, "保存成功!"
  d.SaveFileClicked();
  EXPECT_EQ(script.Asked().back().question.text, "保存成功!");
  EXPECT_TRUE(fs::FileExists(path).There());

  // 新建, 是, and the save dialog cancelled: the design stays.
  script.Reply(win::IDYES).Reply(win::DialogCancelled);
  d.NewFileClicked();
  EXPECT_EQ(g.RawText(1, 2), title);
  script.Reply(win::IDCANCEL);
  d.NewFileClicked();
  EXPECT_EQ(g.RawText(1, 2), title);
  script.Reply(win::IDNO);
  d.NewFileClicked();
  EXPECT_EQ(g.RawText(1, 2), "");
  EXPECT_EQ(g.RawText(1, 0), "1");  // rows stay numbered

  script.Reply(win::DialogAccepted, path);
  d.OpenFileClicked();
  EXPECT_EQ(g.RawText(1, 2), title);

  const std::string junk = fs::InProgramFolder("junk.egd");
  ASSERT_TRUE(fs::WriteFile(junk, "not a table"));
  script.Reply(win::DialogAccepted, junk).Reply(0);
  d.OpenFileClicked();
  EXPECT_EQ(script.Asked().back().question.text, "打开表格文件出错!");
  EXPECT_EQ(g.RawText(1, 2), title);
  EXPECT_EQ(script.Unexpected(), 0u);
}

}  // namespace
}  // namespace yj::reports

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include "platform/win/qt_window.h"
#include "reports/designer_editing.h"
#include "reports/windows/new_report_window.h"

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, AClickOnTheChosenReportEvaluatesItWithTheBoxesAsTheyStandNow) {
  ReportManagerWindow w(context);
  w.Form().Show();
  grid::Grid& sheet = *w.Form().FindGrid("会计报表");
  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  script.Reply(0);  // the circle of row 4, named at every evaluation
  ClickRow(w, "报表标题", 3);
  ASSERT_EQ(sheet.RawText(1, 2), "500");

  // Another month: the March figures leave the sheet at once, and a click on
  // the report that is still selected evaluates February.
  w.Get<forms::Edit>("月框")->SetText("2");
  EXPECT_EQ(sheet.Rows(), 1);
  EXPECT_TRUE(w.LastEvaluation().diagnostics.empty());
  script.Reply(0);
  ClickRow(w, "报表标题", 3);
  EXPECT_EQ(sheet.RawText(1, 2), "");             // no February summary
  EXPECT_EQ(sheet.RawText(1, 3), "2,000.00");     // the carried balance alone

  // Another source likewise.
  w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);
  EXPECT_EQ(sheet.Rows(), 1);
  script.Reply(0);
  ClickRow(w, "报表标题", 3);
  EXPECT_EQ(sheet.RawText(1, 2), "0.1");          // February's voucher line
  EXPECT_EQ(sheet.RawText(1, 3), "1,999.90");     // 0.1 − 0.2 + 2000
  EXPECT_EQ(script.Asked().size(), 3u);

  // The day only dates the printout: the figures stay.
  w.Get<forms::Edit>("日框")->SetText("28");
  EXPECT_EQ(sheet.RawText(1, 2), "0.1");

  // A second click on an attachment previews it again.
  ASSERT_TRUE(WriteAttachmentTemplates());
  script.Reply(win::DialogAccepted).Reply(win::DialogAccepted);
  ClickRow(w, "报表附件", 1);
  const auto first = w.Attachment();
  ClickRow(w, "报表附件", 1);
  EXPECT_NE(w.Attachment(), first);
  EXPECT_EQ(script.Asked().size(), 5u);
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

TEST_F(ReportManagerWindowTest, DeletingAReportLoadsTheOneThatFollowsOrEmptiesTheGridAfterTheLast) {
  grid::GridModel other;
  other.SetColumns(3);
  other.SetRows(3);
  other.SetCellText(1, 1, "1|分配");
  ASSERT_TRUE(grid::SaveGridFile(other.Content(), ReportGridPath("利润分配表")).ok);
  ReportDesignerWindow d(context);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  ClickRow(d, "报表列表", 3);  // 利润表
  ASSERT_EQ(g.RawText(1, 2), "2|银行存款**+*本月合计*借方*1");
  script.Reply(0);
  d.DeleteClicked();
  ASSERT_EQ(testing::SkinListRows(d.Handle(), "报表列表"),
            (std::vector<std::string>{"资产负债表", "现金流量表", "利润分配表"}));
  EXPECT_EQ(testing::SkinListCalled(d.Handle(), "报表列表")->SelectedRow(), 3);
  EXPECT_EQ(g.RawText(1, 1), "1|分配");  // the report that moved into its place
  EXPECT_EQ(g.Rows(), 3);

  script.Reply(0);
  d.DeleteClicked();  // the last one
  ASSERT_EQ(testing::SkinListRows(d.Handle(), "报表列表").size(), 2u);
  EXPECT_EQ(testing::SkinListCalled(d.Handle(), "报表列表")->SelectedRow(), 0);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.Columns(), 2);
  EXPECT_EQ(g.RawText(1, 1), "");
  EXPECT_EQ(g.RawText(1, 0), "1");
  EXPECT_FALSE(fs::FileExists(ReportGridPath("利润分配表")).There());
}

// A deletion as the disk fails from each file change on, in turn: each
// that fails names the disk and keeps the report; the first kept, where the
// disk failed right past its commit point, is said as kept with the disk's
// failure, never passed over in silence.
TEST_F(ReportManagerWindowTest, ADeletionTheDiskFailedPastItsCommitPointIsSaidAsKept) {
  std::unique_ptr<ReportDesignerWindow> d;
  yj::testing::FirstKeptRunCheck check;
  check.folder = m_program.Path();
  check.prepare = [&] {
    d.reset();
    d = std::make_unique<ReportDesignerWindow>(context);
    ClickRow(*d, "报表列表", 3);  // 利润表
  };
  check.routine = [&] {
    win::ModalScript asked;
    asked.Reply(0);
    d->DeleteClicked();
    // What the deletion said after its question; or what the judgement of
    // the right said before it, when the operator table did not read.
    std::string said;
    for (const auto& box : asked.Asked())
      if (box.question.text.rfind("即将删除报表模板", 0) != 0) said = box.question.text;
    return yj::testing::RoutineEnd{testing::SkinListRows(d->Handle(), "报表列表").size() == 3, said};
  };
  check.recover = [this] {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(unit);
    EXPECT_TRUE(shell::RecoverInterruptedSaves(folders).ok);
  };
  check.kept = [this] {
    std::string leftOut;
    const ReportNames names = LoadReportList(context.books, leftOut);
    return names && names->size() == 3;
  };
  check.success = "修改已保存";
  yj::testing::ExpectTheFirstKeptRunSaidAsKept(check);
}

TEST_F(ReportManagerWindowTest, TheDesignerButtonsAndMenusStandAsLaidOut) {
  ReportDesignerWindow d(context);
  EXPECT_EQ(d.Form().Find("标题")->Text(), "砚霁软件财务报告设置中心");
  const char* captions[] = {"打印", "单元格编辑", "行列编辑", "计算公式", "总体设置",
                            "添加行", "添加列", "删除行", "删除列", "清空"};
  for (int i = 0; i < 10; ++i) EXPECT_NE(testing::SkinControlCalled(d.Handle(), captions[i]), nullptr) << i;
  // A click on a drawn button runs its command: a row after the cursor's,
  // then the design saved.
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 1);
  const int rows = g.Rows();
  ASSERT_EQ(testing::PressSkinControl(d.Handle(), "添加行"), "");
  EXPECT_EQ(g.Rows(), rows + 1);
  {
    win::ModalScript said;
    said.Reply(0);
    ASSERT_EQ(testing::PressSkinControl(d.Handle(), "保存报表"), "");
    ASSERT_EQ(said.Asked().size(), 1u);
    EXPECT_EQ(said.Asked()[0].question.text, "保存成功");
  }

  // The menus' items in order; "-" a separator, ">" a sub-menu.
  auto items = [](win::HMENU menu) {
    std::vector<std::string> out;
    for (int i = 0; i < win::GetMenuItemCount(menu); ++i) {
      const win::UINT state = win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION);
      out.push_back(state & win::MF_SEPARATOR ? "-"
                                              : win::GetMenuString(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) +
                                                    (state & win::MF_POPUP ? ">" : ""));
    }
    win::DestroyMenu(menu);
    return out;
  };
  EXPECT_EQ(items(d.BuildPrintMenu()), (std::vector<std::string>{"打印(&P)\tCtrl+P", "打印预览", "打印到打印机"}));
  const win::HMENU cell = d.BuildCellMenu();
  EXPECT_EQ(items(win::GetSubMenu(cell, 3)), (std::vector<std::string>{"左对齐", "居中", "右对齐", "-", "取对齐方式"}));
  EXPECT_EQ(items(cell), (std::vector<std::string>{"设置单元格类型>", "表格颜色", "字体", "对齐方式>", "-", "日期格式>",
                                                   "货币前缀>", "图片显示方式>", "置单元格小数位数", "边距", "允许选择块",
                                                   "选择区文字颜色", "-"}));
  EXPECT_EQ(items(d.BuildEditMenu()),
            (std::vector<std::string>{"删除行", "删除列", "插入行", "插入列", "添加行", "添加列", "合并\tCtrl+G", "拆分",
                                      "加线条", "删线条", "选择", "全选\tCtrl+A", "-"}));

  // 打印 > 打印预览 through the button's menu.
  ClickRow(d, "报表列表", 3);
  script.Reply(802).Reply(win::DialogAccepted);
  d.GridButton(1);
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_NE(script.Asked()[0].question.text.find("打印到打印机"), std::string::npos);

  // 计算公式: the editor on the cursor cell, or where to put the cursor.
  g.SetCursor(-1, -1);
  script.Reply(0);
  d.GridButton(4);
  EXPECT_EQ(script.Asked().back().question.text, "请将光标放置对应单元格中");
  EXPECT_EQ(d.Editor(), nullptr);
  g.SetCursor(1, 2);
  d.GridButton(4);
  ASSERT_NE(d.Editor(), nullptr);
  EXPECT_EQ(d.Editor()->Get<forms::ComboBox>("报表属性框")->ListIndex(), 1);
}

TEST_F(ReportManagerWindowTest, ClearingEmptiesTheCellsFromRowTwoAndColumnOneAndKeepsTheirFormats) {
  struct Case {
    int rows, columns;
    std::vector<std::string> kept;  // the cells (r,c) that keep their text, as "r,c"
  };
  for (const Case& c : {Case{5, 4, {"0,0", "0,1", "0,3", "1,0", "1,1", "1,3", "2,0", "4,0"}},
                        Case{2, 4, {"0,0", "0,1", "0,3", "1,0", "1,1", "1,3"}},
                        Case{5, 1, {"0,0", "1,0", "2,0", "4,0"}}}) {
    grid::GridModel g;
    g.SetColumns(c.columns);
    g.SetRows(c.rows);
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.columns; ++k) g.SetCellText(r, k, std::to_string(r) + "," + std::to_string(k));
    if (c.rows > 3 && c.columns > 2) g.SetFontStyle({3, 2, 3, 2}, grid::StyleBold);
    ClearDesignCells(g);
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.columns; ++k) {
        const std::string name = std::to_string(r) + "," + std::to_string(k);
        const bool kept = r < 2 || k == 0;
        EXPECT_EQ(g.RawText(r, k), kept ? name : "") << c.rows << "x" << c.columns << " " << name;
      }
    if (c.rows > 3 && c.columns > 2) {
      EXPECT_NE(g.FontStyle(3, 2) & grid::StyleBold, 0);
    }
  }
}

TEST_F(ReportManagerWindowTest, TheEditorsArrowsShowTheNewCellAndRowButtonsFollowTheKind) {
  context.accountTable = {{"银行存款", "真", "yhck", "1"}};
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 3);
  d.OpenFormulaEditorAtCursor();
  FormulaEditorWindow& e = *d.Editor();
  e.MoveClicked(CursorStep::Down);
  EXPECT_EQ(d.Get<forms::Label>("标签1")->Text().substr(0, std::string("行：2 列：3").size()), "行：2 列：3");

  // 插入行 and 删除行 are off for 表内横向计算 only.
  struct Kind {
    int row, column;
    bool rowButtons;
  };
  for (const Kind& k : {Kind{2, 3, false}, Kind{1, 2, true}, Kind{3, 2, true}}) {
    g.SetCursor(k.row, k.column);
    d.OpenFormulaEditorAtCursor();
    EXPECT_EQ(e.Get<forms::Button>("按钮2")->Enabled(), k.rowButtons) << k.row << "," << k.column;
    EXPECT_EQ(e.Get<forms::Button>("按钮3")->Enabled(), k.rowButtons) << k.row << "," << k.column;
  }

  // The arrows stand in the group box 移动光标.
  const forms::Control* group = e.Form().Find("分组框1");
  ASSERT_NE(group, nullptr);
  for (const char* arrow : {"按钮4", "按钮5", "按钮6", "按钮7"})
    EXPECT_EQ(win::GetParent(e.Form().Find(arrow)->Handle()), group->Handle()) << arrow;

  // A double-click on 明细框 hides it.
  g.SetCursor(1, 2);
  d.OpenFormulaEditorAtCursor();
  e.Form().FindGrid("表2")->SetCursor(1, 1);
  e.TableCursorMoved();
  ASSERT_TRUE(e.Get<forms::ComboBox>("明细框")->Visible());
  win::SendMessage(e.Get<forms::ComboBox>("明细框")->Handle(), win::WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_FALSE(e.Get<forms::ComboBox>("明细框")->Visible());
}

TEST_F(ReportManagerWindowTest, AHeaderClickFromAnotherRowEditsTheTitleOfItsColumn) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  forms::Edit& box = *d.Get<forms::Edit>("表头框");
  const std::string rowOne(g.RawText(1, 2));
  g.Events().headerClick(1, 2);
  ASSERT_TRUE(box.Visible());
  EXPECT_EQ(box.Left(), g.CellRect(0, 2).x);
  EXPECT_EQ(box.Top(), g.CellRect(0, 2).y);
  EXPECT_EQ(box.Text(), rowOne);
  box.SelectAll();
  box.TypeText("本期数");
  EXPECT_EQ(g.RawText(0, 2), "本期数");
  EXPECT_EQ(g.RawText(1, 2), rowOne);
}

// The title box belongs to the design it was opened on: choosing another
// report closes it, and so do Esc and Tab; what is typed afterwards renames
// no column of any report.
TEST_F(ReportManagerWindowTest, TheTitleBoxClosesWithItsReportAndOnEscAndTab) {
  grid::GridModel other;
  other.SetColumns(3);
  other.SetRows(3);
  other.SetCellText(0, 2, "分配数");
  ASSERT_TRUE(grid::SaveGridFile(other.Content(), ReportGridPath("利润分配表")).ok);
  ReportDesignerWindow d(context);
  ASSERT_EQ(testing::SkinListRows(d.Handle(), "报表列表").back(), "利润分配表");
  ClickRow(d, "报表列表", 3);
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  forms::Edit& box = *d.Get<forms::Edit>("表头框");
  g.Events().headerClick(0, 2);
  ASSERT_TRUE(box.Visible());
  ClickRow(d, "报表列表", 4);
  EXPECT_FALSE(box.Visible());
  box.SelectAll();
  box.TypeText("期末数");
  EXPECT_EQ(g.RawText(0, 2), "分配数");

  for (auto key : {Qt::Key_Escape, Qt::Key_Tab}) {
    g.Events().headerClick(0, 1);
    ASSERT_TRUE(box.Visible());
    const std::string title(g.RawText(0, 1));
    QTest::keyClick(win::WidgetOf(box.Handle()), key);
    EXPECT_FALSE(box.Visible()) << key;
    box.TypeText("期末数");
    EXPECT_EQ(g.RawText(0, 1), title) << key;
  }
}

}  // namespace
}  // namespace yj::reports

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, TablePropertiesRefuseCountsOutsideTheLimitsAndAskBeforeCuttingText) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);  // 4 rows, 3 columns under the titles
  grid::Grid& g = *d.Form().FindGrid("会计设置表");
  g.SetCursor(1, 1);
  d.TablePropertiesClicked();
  TablePropertiesWindow& w = d.TableProperties();
  const grid::GridContent before = g.Content();
  struct Case {
    double rows, columns;
    const char* says;  // what the message holds ("" none)
    int reply;         // the answer to a question
    int wantRows, wantColumns;
  };
  const Case cases[] = {
      {4, -5, "表格列数须是1到", 0, 5, 4},
      {99999999, 3, "表格行数须是1到", 0, 5, 4},
      {4, 2.5, "表格列数须是1到", 0, 5, 4},
      {4, 1, "2列（第2列起）", 1, 5, 4},  // 取消: nothing cut
      {2, 3, "2行（第3行起）", 1, 5, 4},
      {9, 3, "", 0, 10, 4},               // growing asks nothing
      {9, 1, "2列（第2列起）", 0, 10, 2},  // 确认
  };
  for (const Case& c : cases) {
    TableProperties p = w.Values();
    p.rows = c.rows;
    p.columns = c.columns;
    w.SetValues(p);
    // SetValues writes whole numbers: put the typed texts in as they stand.
    w.Form().Find("表格行数编辑框")->SetText(text::NumberToText(c.rows));
    w.Form().Find("表格列数编辑框")->SetText(text::NumberToText(c.columns));
    const std::size_t asked = script.Asked().size();
    if (*c.says) script.Reply(c.reply);
    w.OkClicked();
    ASSERT_EQ(script.Asked().size(), asked + (*c.says ? 1 : 0)) << c.rows << " " << c.columns;
    if (*c.says) {
      EXPECT_NE(script.Asked().back().question.text.find(c.says), std::string::npos) << script.Asked().back().question.text;
    }
    EXPECT_EQ(g.Rows(), c.wantRows) << c.rows << " " << c.columns;
    EXPECT_EQ(g.Columns(), c.wantColumns) << c.rows << " " << c.columns;
    if (c.wantRows == 5) {
      EXPECT_EQ(g.Content(), before);
    }
  }
}

// A damaged record of bbzt.edb is left out of either window's list, and
// the window says so as it opens.
TEST_F(ReportManagerWindowTest, BothReportListsSayTheDamagedRecordsTheyLeftOut) {
  ASSERT_TRUE(EnsureReportTable(context.books));
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(ReportTablePath(unit), 2, true);  // 现金流量表
  const std::vector<std::string> listed{"资产负债表", "利润表", "利润分配表"};
  script.Reply(0).Reply(0);
  ReportManagerWindow manager(context);
  EXPECT_EQ(testing::SkinListRows(manager.Handle(), "报表标题"), listed);
  ReportDesignerWindow designer(context);
  EXPECT_EQ(testing::SkinListRows(designer.Handle(), "报表列表"), listed);
  ASSERT_EQ(script.Asked().size(), 2u);
  for (const auto& asked : script.Asked())
    EXPECT_EQ(asked.question.text, "bbzt.edb 有 1 行已损坏，未列出（请用数据修复）");
  // 保存 and 删除 refuse over it (the record may bear the name), as a warning.
  ClickRow(designer, "报表列表", 2);  // 利润表
  script.Reply(0).Reply(0).Reply(0);
  designer.SaveClicked();
  designer.DeleteClicked();
  ASSERT_EQ(script.Asked().size(), 5u);
  EXPECT_EQ(script.Asked()[2].question.text, "bbzt.edb 有 1 行已损坏，不能保存（请用数据修复）");
  EXPECT_EQ(script.Asked()[2].question.icon, shell::IconCode(shell::WarningIcon));
  EXPECT_EQ(script.Asked()[4].question.text, "bbzt.edb 有 1 行已损坏，不能删除（请用数据修复）");
  EXPECT_EQ(script.Asked()[4].question.icon, shell::IconCode(shell::WarningIcon));
  EXPECT_EQ(testing::SkinListRows(designer.Handle(), "报表列表"), listed);
}

TEST_F(ReportManagerWindowTest, ANewReportNameLosesItsBlanksAndBlanksAloneAreRefused) {
  ASSERT_TRUE(EnsureReportTable(context.books));
  std::vector<std::string> added;
  NewReportWindow w(context, [&](const std::string& name) { added.push_back(name); });
  w.Get<forms::Edit>("编辑框2")->SetText("  ");
  script.Reply(0);
  w.CreateClicked();
  EXPECT_EQ(script.Asked().back().question.text, "请输入报表名称");
  w.Get<forms::Edit>("编辑框2")->SetText(" 费用表 ");
  w.CreateClicked();
  EXPECT_EQ(added, std::vector<std::string>{"费用表"});
  std::string leftOut;
  const ReportNames list = LoadReportList(context.books, leftOut);
  ASSERT_TRUE(list && !list->empty());
  EXPECT_EQ(list->back(), "费用表");
}

}  // namespace
}  // namespace yj::reports

namespace yj::reports {
namespace {

TEST_F(ReportManagerWindowTest, BothReportWindowsLayOutToTheWidthTheyAreGiven) {
  ReportManagerWindow manager(context);
  ReportDesignerWindow designer(context);
  // The right edge of each window's report list.
  const auto managerList = [&] {
    const uikit::RectF r = testing::SkinListCalled(manager.Handle(), "报表标题")->Rect();
    return static_cast<int>(r.left + r.width);
  };
  const auto designerList = [&] {
    const uikit::RectF r = testing::SkinListCalled(designer.Handle(), "报表列表")->Rect();
    return static_cast<int>(r.left + r.width);
  };
  struct Case {
    win::Hwnd window;
    std::function<int()> listRight;
    int rightMarginPx;
  };
  for (const Case& c : {Case{manager.Handle(), managerList, 6}, Case{designer.Handle(), designerList, 8}}) {
    win::MoveWindow(c.window, 0, 0, 1280, 800, true);
    const int width = win::GetClientRect(c.window).Width();
    ASSERT_GT(width, 1180);
    EXPECT_EQ(c.listRight(), width - c.rightMarginPx);
  }
  EXPECT_EQ(testing::SkinControlCalled(designer.Handle(), "清空")->Left(),
            win::GetClientRect(designer.Handle()).Width() - 565 + 320);
}

}  // namespace
}  // namespace yj::reports

#include "reports/windows/print_setup_window.h"
#include "reports/windows/range_window.h"
#include "reports/windows/table_properties_window.h"
#include "testing/dialog_exercise.h"

namespace yj::reports {
namespace {

// The designer opens modally over the manager, with its dialogs built ahead
// and hidden. Every dialog of the designer, opened by its command inside
// that modal designer, is shown taking input, takes a key and a click, and
// closes by its own command, by Esc and by the close button.
TEST_F(ReportManagerWindowTest, EveryDesignerDialogWorksInsideTheModalDesigner) {
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);
  d.Form().FindGrid("会计设置表")->SetCursor(1, 1);
  using testing::DialogCommand;
  const std::vector<DialogCommand> commands = {
      {"总体设置", [&] { d.GridButton(5); }, false, [&] { return d.TableProperties().Form().Handle(); }, "取消"},
      {"单元格编辑-表格颜色", [&] { d.CellColoursClicked(); }, false,
       [&] { return d.CellColours().Form().Handle(); }, "取消"},
      {"打印设置", [&] { d.PrintSetupClicked(); }, false, [&] { return d.PrintSetup().Form().Handle(); }, "取消"},
      {"行列编辑-选择", [&] { d.RangeClicked(); }, true, nullptr, "取消"},
      {"新建报表", [&] { d.NewClicked(); }, true, nullptr, "", false},
      {"计算公式", [&] { d.GridButton(4); }, false, [&] { return d.Editor()->Form().Handle(); }, "", false},
  };
  std::vector<std::string> failures{"not run"};
  script.Drive([&](win::Hwnd) { failures = testing::ExerciseDialogs(commands); });
  // The "7" typed into the formula editor is typed work: its close box asks first.
  script.Reply(uikit::MsgBoxYes);
  d.Form().ShowModal();
  EXPECT_EQ(failures, std::vector<std::string>{});
  ASSERT_EQ(script.Asked().size(), 2u);
  EXPECT_EQ(script.Asked()[1].question.text, uikit::DropEditsQuestion);
}

}  // namespace
}  // namespace yj::reports

#include "platform/forms/fields.h"
#include "uikit/shown_record.h"

namespace yj::reports {
namespace {

// A person's right press on row `row` of the drawn list `name`.
void RightPressRow(shell::WindowFrame& w, const char* name, int row) {
  if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
  const std::string failed = testing::ClickSkinListRow(w.Handle(), name, row, Qt::RightButton);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
}

void ExpectChoosersOnTheShownRecord(const shell::WindowFrame& w) {
  for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
}

// 利润表 evaluated, then a right press on 资产负债表: the list stays on
// 利润表, and both prints title the figures shown with it.
TEST_F(ReportManagerWindowTest, ARightPressMovesNoHighlightAndThePrintsTitleTheReportShown) {
  ReportManagerWindow w(context);
  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  script.Reply(0);  // the circle of row 4
  ClickRow(w, "报表标题", 3);
  RightPressRow(w, "报表标题", 1);
  EXPECT_EQ(testing::SkinListCalled(w.Handle(), "报表标题")->SelectedText(), "利润表");
  ExpectChoosersOnTheShownRecord(w);

  script.Reply(win::DialogAccepted);  // the grid's preview
  ASSERT_TRUE(testing::PressSkinControl(w.Handle(), "彩色打印").empty());
  EXPECT_EQ(w.Form().FindGrid("会计报表")->Print().title, "利润表");
  script.Reply(win::DialogAccepted);
  ASSERT_TRUE(testing::PressSkinControl(w.Handle(), "自定打印").empty());
  const auto custom = shell::LastGridPrintReport();
  ASSERT_TRUE(custom);
  std::vector<std::string> texts;
  for (const auto& band : custom->reportHeaders)
    for (const auto& box : band.boxes) texts.push_back(box.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "利润表"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "资产负债表"), texts.end());
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// The texts of a grid printout, page by page.
std::vector<std::string> PrintoutTexts(report::Report& printout) {
  const report::Document printed = report::Generate(printout);
  std::vector<std::string> texts;
  for (int page = 0; page < static_cast<int>(printed.pages.size()); ++page)
    for (const std::string& line : report::PageTexts(printed, page)) texts.push_back(line);
  return texts;
}
bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// 利润表 worked out for 2024年3月 (500 from the summaries), then the year box
// typed over (by keys, with or without Enter): the sheet empties. 自定打印
// and 彩色打印 never print the blank sheet under 利润表 and 2024: while the
// box names 2030 they refuse, naming the report (a box the rule refuses is
// said by its rule); typed back to 2024 they work 利润表 out again and print
// its figures under 2024.
TEST_F(ReportManagerWindowTest, ASheetEmptiedByTheBoxesIsNeverPrintedBlankUnderTheReportShown) {
  const std::string refused = EmptiedSheetRefusal("利润表");
  struct Case {
    bool enter;
    const char* year;
    std::string said;
  };
  for (const Case& c : {Case{false, "2030", refused}, Case{true, "2030", refused},
                        Case{true, "2030.", "年：必须是 1900 到 9999 之间的整数"}}) {
    SCOPED_TRACE(std::string(c.enter ? "typed, Enter: " : "typed: ") + c.year);
    ReportManagerWindow w(context);
    w.Get<forms::Edit>("年框")->SetText("2024");
    w.Get<forms::Edit>("月框")->SetText("3");
    w.Get<forms::Edit>("日框")->SetText("9");
    script.Reply(0);  // the circle of row 4
    ClickRow(w, "报表标题", 3);
    grid::Grid& sheet = *w.Form().FindGrid("会计报表");
    ASSERT_EQ(sheet.RawText(1, 2), "500");
    QWidget* year = win::WidgetOf(w.Get<forms::Edit>("年框")->Handle());
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    year->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(year, c.year);
    if (c.enter) QTest::keyClick(year, Qt::Key_Return);
    win::PumpMessages();
    ASSERT_EQ(w.Get<forms::Edit>("年框")->Text(), c.year);
    ASSERT_NE(sheet.RawText(1, 2), "500");
    for (const char* command : {"自定打印", "彩色打印"}) {
      SCOPED_TRACE(command);
      const auto before = shell::LastGridPrintReport();
      const std::size_t asked = script.Asked().size();
      script.Reply(0);
      ASSERT_TRUE(testing::PressSkinControl(w.Handle(), command).empty());
      ASSERT_EQ(script.Asked().size(), asked + 1);  // no preview
      EXPECT_EQ(script.Asked()[asked].question.text, c.said);
      EXPECT_EQ(shell::LastGridPrintReport(), before);
    }
    // The year of the report shown again: its figures, printed under it.
    w.Get<forms::Edit>("年框")->SetText("2024");
    script.Reply(0).Reply(win::DialogAccepted);  // the circle of row 4, the preview
    ASSERT_TRUE(testing::PressSkinControl(w.Handle(), "自定打印").empty());
    const auto custom = shell::LastGridPrintReport();
    ASSERT_TRUE(custom);
    const std::vector<std::string> texts = PrintoutTexts(*custom);
    EXPECT_TRUE(Holds(texts, "2024年3月9日"));
    EXPECT_TRUE(Holds(texts, "利润表"));
    EXPECT_TRUE(Holds(texts, "500"));
    EXPECT_EQ(sheet.RawText(1, 2), "500");
    ExpectChoosersOnTheShownRecord(w);
    if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
  }
}

// 利润表 worked out from the vouchers of 2024年3月 stays shown while a
// voucher of that month is posted elsewhere (a document's 制作凭证 or a
// wage's save, through the posting service): once that save is over the
// sheet holds the voucher, and 自定打印 prints what the books hold, never
// the figures from before it.
TEST_F(ReportManagerWindowTest, TheSheetFollowsAVoucherSavedElsewhereAndPrintsIt) {
  Postings().WriteChart({{"银行存款"}, {"应收账款"}});
  ReportManagerWindow w(context);
  w.Get<forms::Edit>("年框")->SetText("2024");
  w.Get<forms::Edit>("月框")->SetText("3");
  w.Get<forms::Edit>("日框")->SetText("9");
  w.Get<forms::ComboBox>("组合框1")->SetListIndex(1);  // 凭证
  // The circle of row 4 is said at each evaluation.
  script.Reply(0);
  ClickRow(w, "报表标题", 3);
  grid::Grid& sheet = *w.Form().FindGrid("会计报表");
  ASSERT_EQ(sheet.RawText(1, 2), "1,200.00");
  vouchers::NewVoucher voucher;
  voucher.year = 2024;
  voucher.month = 3;
  voucher.day = 8;
  voucher.maker = "张三";
  voucher.lines = {{"收款", "银行存款", "", 300, 0, "真"}, {"收款", "应收账款", "", 0, 300, "真"}};
  const Result<vouchers::AddedVoucher> added = vouchers::AddVoucher(context.books, voucher);
  ASSERT_TRUE(added.ok()) << text::GbkToUtf8(added.error());
  const std::size_t asked = script.Asked().size();
  script.Reply(0);  // the circle of row 4, evaluated again
  win::PumpMessages();
  EXPECT_EQ(script.Asked().size(), asked + 1);
  EXPECT_EQ(sheet.RawText(1, 2), "1,500.00");
  script.Reply(0).Reply(win::DialogAccepted);  // the circle of row 4 (none now), the preview
  ASSERT_TRUE(testing::PressSkinControl(w.Handle(), "自定打印").empty());
  const auto custom = shell::LastGridPrintReport();
  ASSERT_TRUE(custom);
  const std::vector<std::string> texts = PrintoutTexts(*custom);
  EXPECT_TRUE(Holds(texts, "1,500.00"));
  EXPECT_FALSE(Holds(texts, "1,200.00"));
  ExpectChoosersOnTheShownRecord(w);
  if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
}

// The 年 and 月 boxes typed with keys are read by their rule at a click on
// a report and at 自定打印: "2024." and "1.5" evaluate nothing and head no
// printout, the box named; " 2024" and "02024" evaluate and head 2024.
TEST_F(ReportManagerWindowTest, TheYearAndMonthBoxesAreReadByTheirRuleAtEveryEvaluationAndPrint) {
  struct Case {
    const char* year;
    const char* month;
    bool typed;        // by keys (else set as the program sets a box)
    const char* said;  // nullptr: evaluated
  };
  const Case cases[] = {{"2024.", "3", true, "年：必须是 1900 到 9999 之间的整数"},
                        {"2024.0", "3", true, "年：必须是 1900 到 9999 之间的整数"},
                        {"2024", "1.5", true, "月：必须是 1 到 12 之间的整数"},
                        {"2024", "3.", true, "月：必须是 1 到 12 之间的整数"},
                        {"+2024", "3", false, "年：必须是 1900 到 9999 之间的整数"},
                        {"1e3", "3", false, "年：必须是 1900 到 9999 之间的整数"},
                        {" 2024", "3", false, nullptr},
                        {"02024", "03", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.year + "][" + c.month + "]");
    ReportManagerWindow w(context);
    w.Form().Show();
    w.Get<forms::Edit>("日框")->SetText("9");
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    for (const auto& [name, value] : {std::pair{"年框", c.year}, std::pair{"月框", c.month}}) {
      if (!c.typed) {
        w.Get<forms::Edit>(name)->SetText(value);
        continue;
      }
      QWidget* box = win::WidgetOf(w.Get<forms::Edit>(name)->Handle());
      box->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, value);
      QTest::keyClick(box, Qt::Key_Return);
    }
    win::PumpMessages();
    ASSERT_EQ(w.Get<forms::Edit>("年框")->Text(), c.year);
    ASSERT_EQ(w.Get<forms::Edit>("月框")->Text(), c.month);
    grid::Grid& sheet = *w.Form().FindGrid("会计报表");
    // Before any report is shown, 自定打印 dates the sheet with the boxes.
    const std::size_t before = script.Asked().size();
    script.Reply(c.said ? 0 : win::DialogAccepted);
    ASSERT_TRUE(testing::PressSkinControl(w.Handle(), "自定打印").empty());
    if (c.said) {
      ASSERT_EQ(script.Asked().size(), before + 1);
      EXPECT_EQ(script.Asked()[before].question.text, c.said);
    } else {
      const auto custom = shell::LastGridPrintReport();
      ASSERT_TRUE(custom);
      std::vector<std::string> texts;
      for (const auto& band : custom->reportHeaders)
        for (const auto& box : band.boxes) texts.push_back(box.text);
      EXPECT_NE(std::find(texts.begin(), texts.end(), "2024年3月9日"), texts.end());
      if (win::IsWindow(shell::LastGridPrintPreview())) win::DestroyWindow(shell::LastGridPrintPreview());
    }
    const std::size_t beforeClick = script.Asked().size();
    script.Reply(0);  // the refusal, or the circle of row 4
    ClickRow(w, "报表标题", 3);
    ASSERT_EQ(script.Asked().size(), beforeClick + 1);
    if (c.said) {
      EXPECT_EQ(script.Asked()[beforeClick].question.text, c.said);
      EXPECT_EQ(sheet.Rows(), 1) << "a sheet evaluated under a period the rule refuses";
      EXPECT_EQ(testing::SkinListCalled(w.Handle(), "报表标题")->SelectedText(), "");
    } else {
      EXPECT_EQ(sheet.RawText(1, 2), "500");
      ExpectChoosersOnTheShownRecord(w);
    }
  }
}

// 利润分配表 shown, a right press on 现金流量表: 删除报表 asks naming
// 利润分配表 and deletes it; 现金流量表 stays.
TEST_F(ReportManagerWindowTest, DeleteReportNamesAndDeletesTheDesignShownAfterARightPress) {
  grid::GridModel other;
  other.SetColumns(3);
  other.SetRows(3);
  other.SetCellText(1, 1, "1|分配");
  ASSERT_TRUE(grid::SaveGridFile(other.Content(), ReportGridPath("利润分配表")).ok);
  ReportDesignerWindow d(context);
  ASSERT_EQ(testing::SkinListRows(d.Handle(), "报表列表"),
            (std::vector<std::string>{"资产负债表", "现金流量表", "利润表", "利润分配表"}));
  ClickRow(d, "报表列表", 4);
  RightPressRow(d, "报表列表", 2);
  EXPECT_EQ(testing::SkinListCalled(d.Handle(), "报表列表")->SelectedText(), "利润分配表");
  ExpectChoosersOnTheShownRecord(d);
  const std::size_t asked = script.Asked().size();
  script.Reply(0);
  ASSERT_TRUE(testing::PressSkinControl(d.Handle(), "删除报表").empty());
  ASSERT_GT(script.Asked().size(), asked);
  EXPECT_NE(script.Asked()[asked].question.text.find("利润分配表"), std::string::npos)
      << text::GbkToUtf8(script.Asked()[asked].question.text);
  EXPECT_EQ(testing::SkinListRows(d.Handle(), "报表列表"),
            (std::vector<std::string>{"资产负债表", "现金流量表", "利润表"}));
  EXPECT_FALSE(fs::FileExists(ReportGridPath("利润分配表")).There());
  ExpectChoosersOnTheShownRecord(d);
}

// 新建报表 puts the new name in the list under the design shown, which stays
// highlighted: the list never names a design the window does not show.
TEST_F(ReportManagerWindowTest, ANewReportLeavesTheListOnTheDesignShown) {
  grid::GridModel shown;
  shown.SetColumns(3);
  shown.SetRows(3);
  shown.SetCellText(1, 1, "1|利润");
  ASSERT_TRUE(grid::SaveGridFile(shown.Content(), ReportGridPath("利润表")).ok);
  ReportDesignerWindow d(context);
  ClickRow(d, "报表列表", 3);  // 利润表
  ASSERT_EQ(testing::SkinListCalled(d.Handle(), "报表列表")->SelectedText(), "利润表");
  script.Drive([](win::Hwnd window) {
    forms::Form& f = *forms::FormOfWindow(window);
    f.Get<forms::Edit>("编辑框2")->SetText("费用表");
    f.Get<forms::Button>("按钮1")->Press();
    f.Close();
  });
  ASSERT_TRUE(testing::PressSkinControl(d.Handle(), "新建报表").empty());
  const std::vector<std::string> rows = testing::SkinListRows(d.Handle(), "报表列表");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), "费用表");
  EXPECT_EQ(testing::SkinListCalled(d.Handle(), "报表列表")->SelectedText(), "利润表");
  ExpectChoosersOnTheShownRecord(d);
}

}  // namespace
}  // namespace yj::reports
