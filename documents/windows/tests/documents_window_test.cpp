// The documents window: a type shows its panels and list, 开单 issues the
// receipt text and number, 制作凭证 keeps the document and posts the voucher;
// every message is answered by a scripted reply.
#include <gtest/gtest.h>

#include <algorithm>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include "documents/document_slip.h"
#include "documents/document_tables.h"
#include "documents/tests/document_fixture.h"
#include "documents/windows/documents_install.h"
#include "documents/windows/documents_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/ini/ini.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "shell/session/login_context.h"
#include "shell/session/permissions.h"
#include "shell/tests/operator_rename_driving.h"
#include "shell/windows/launchers.h"
#include "testing/bound_boxes.h"
#include "testing/granted_session.h"
#include "uikit/skin_caption_button.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"
#include "vouchers/voucher_table.h"

namespace yj::documents {
namespace {

class DocumentsWindowTest : public DocumentFixture {
 protected:
  void TearDown() override { CloseDocumentsWindow(); }
  DocumentsWindow& Open(win::ModalScript& script) {
    DocumentsLaunch launch;
    launch.context = m_context;
    launch.personnelFolder = m_program / "rsk";
    launch.session = yj::testing::GrantedSession(m_context.books.databasePassword);
    for (int i = 0; i < 12; ++i) script.Reply(1);  // every box answered with OK
    RegisterSlipTemplates();
    OpenDocumentsWindow(launch);
    return *DocumentsWindow::Current();
  }
  static std::vector<std::pair<std::string, int>> Asked(const win::ModalScript& s, std::size_t from) {
    std::vector<std::pair<std::string, int>> out;
    for (std::size_t i = from; i < s.Asked().size(); ++i)
      out.push_back({s.Asked()[i].question.text, s.Asked()[i].question.icon});
    return out;
  }
};

TEST_F(DocumentsWindowTest, EveryBoxSavedToAFieldTakesAtMostItsWidth) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  yj::testing::ExpectBoxesTakeTheirFieldsWidth(w.Form(), {{"单据编号框", FinancialDocumentFields(), "单据号"},
                                                          {"制单人框", StatementLineFields(), "制单人"},
                                                          {"用途框", vouchers::VoucherLineFields(), "摘要"},
                                                          {"单位名称框", FinancialDocumentFields(), "单位名称"},
                                                          {"银行账号框", vouchers::VoucherLineFields(), "明细科目"},
                                                          {"费用明细科目框", vouchers::VoucherLineFields(), "明细科目"}});
}

// The window speaks in the plain message box, and its extra caption button
// changes nothing: no picture is kept for it.
TEST_F(DocumentsWindowTest, PlainBoxesAndAnExtraCaptionButtonThatChangesNothing) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  ASSERT_FALSE(script.Asked().empty());
  EXPECT_EQ(script.Asked()[0].question.kind, win::QuestionKind::MessageBox);
  QWidget* form = win::WidgetOf(w.Handle());
  form->show();
  const uikit::SkinCaptionButton* extra = nullptr;
  for (const auto& b : w.Skin().CaptionButtons())
    if (b->ButtonType() == uikit::CaptionSkinButton) extra = b.get();
  ASSERT_NE(extra, nullptr);
  const uikit::RectF r = extra->Rect();
  const QPoint at(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
  QTest::mouseMove(form, at);
  QTest::mouseClick(form, Qt::LeftButton, {}, at);
  EXPECT_EQ(ini::ReadIniString(m_program / "vedi.ini", "皮肤", std::string(DocumentsWindowCaption), "none"), "none");
  EXPECT_TRUE(w.IsOpen());
}

// The print preview 打印 opens belongs in front of the documents window: it
// is that window's dialog to the desktop (its transient parent) from its
// first showing, so a click on the main window does not bury it and a click
// on the documents window brings it back over it.
TEST_F(DocumentsWindowTest, ThePrintPreviewIsShownInFrontOfTheDocumentsWindow) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.Form().Show();
  const std::vector<win::Hwnd> before = win::GetTopLevelWindows();
  QTest::mouseClick(win::WidgetOf(w.Form().Find("按钮5")->Handle()), Qt::LeftButton);
  win::Hwnd preview{};
  for (const win::Hwnd window : win::GetTopLevelWindows())
    if (std::find(before.begin(), before.end(), window) == before.end()) preview = window;
  ASSERT_TRUE(win::IsWindowVisible(preview));
  EXPECT_EQ(win::GetOwner(preview), w.Handle());
  QWidget* shown = win::WidgetOf(preview);
  ASSERT_NE(shown->windowHandle(), nullptr);
  EXPECT_EQ(shown->windowHandle()->transientParent(), win::WidgetOf(w.Handle())->windowHandle());
  win::DestroyWindow(preview);
}

TEST_F(DocumentsWindowTest, IssuesAndSavesAReceipt) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  EXPECT_EQ(Asked(script, 0), (std::vector<std::pair<std::string, int>>{{"数据库尚未建立1", 0}}));
  EXPECT_EQ(w.Form().Find("按钮4")->Text(), "制作凭证");
  EXPECT_FALSE(w.ManualNumbering());  // no settings file: 开单 numbers
  EXPECT_TRUE(w.Form().Get<forms::Edit>("单据编号框")->ReadOnly());

  w.SetBox("年编辑框", "2024");
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  EXPECT_EQ(w.Form().Get<forms::DatePicker>("日期框")->Value().day, 7);  // the picker follows the boxes
  w.Choose("单据类型选择框", 2);  // 存款转现金 lists the bank accounts
  auto* partner = w.Form().Get<forms::ComboBox>("单位名称框");
  ASSERT_EQ(partner->ItemCount(), 1);
  EXPECT_EQ(partner->Item(0), "基本户");
  EXPECT_FALSE(w.Form().Find("组合框6")->Visible());
  EXPECT_EQ(w.Form().Find("标签2")->Text(), "银行账号");

  w.Choose("单据类型选择框", 0);
  EXPECT_TRUE(w.Form().Find("组合框6")->Visible());
  EXPECT_FALSE(w.Form().Find("银行账号框")->Visible());
  w.SetBox("实际发生金额", "500");
  w.SetBox("单位名称框", "东方商行");
  const std::size_t before = script.Asked().size();
  w.IssueClicked();  // no fund type yet
  EXPECT_EQ(Asked(script, before), (std::vector<std::pair<std::string, int>>{{"项目填列不完整", 0}}));
  EXPECT_EQ(w.Form().Find("单据编号框")->Text(), "SH240307t1");
  w.Choose("组合框6", 0);
  w.IssueClicked();
  EXPECT_NE(w.Form().Find("对账信息框")->Text().find("伍佰元整"), std::string::npos);

  const std::size_t atSave = script.Asked().size();
  w.SaveClicked();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, atSave),
            (std::vector<std::pair<std::string, int>>{{"保存完成", 0}, {"编号重复，不能保存", 16}}));
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].account, "现金");
  EXPECT_EQ(Rows(m_program / "cwk\\bjbdcwltt.edb").size(), 1u);
}

// A document without an amount posts no voucher: 保存 of a receipt, issued
// with its amount box empty or 0, is refused and writes nothing.
TEST_F(DocumentsWindowTest, ADocumentWithoutAnAmountIsNotSaved) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("年编辑框", "2024");
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  w.Choose("单据类型选择框", 0);
  w.SetBox("单位名称框", "东方商行");
  w.Choose("组合框6", 0);
  for (const char* amount : {"", "0", "0.00"}) {
    w.SetBox("实际发生金额", amount);
    w.IssueClicked();
    const std::size_t atSave = script.Asked().size();
    w.SaveClicked();
    EXPECT_EQ(Asked(script, atSave), (std::vector<std::pair<std::string, int>>{{"凭证没有金额，不能保存", 32}}))
        << amount;
    EXPECT_TRUE(Lines().empty()) << amount;
    EXPECT_TRUE(Rows(m_program / "cwk\\bjbdcwltt.edb").empty()) << amount;
  }
}

// The operator logged in is renamed in the operators and permissions window
// while the documents window, opened by its launcher, stays open: the
// 制单人 box (printed on the form) shows his new name, and the voucher of
// the receipt saved next is made (制单) under it, never under the name
// pswd.edb no longer holds. A name typed in the box is not his to follow.
TEST_F(DocumentsWindowTest, ADocumentSavedAfterTheOperatorLoggedInIsRenamedCarriesHisNewName) {
  shell::LoginContext login;
  shell::testing::LogInTheOneOperator(login, m_material, "管理员", "管理员");
  login.unitFolder = Unit("");
  login.customerFolder = m_program / "khk";
  login.personnelFolder = m_program / "rsk";
  InstallDocuments();
  win::ModalScript script;
  for (int i = 0; i < 12; ++i) script.Reply(1);  // every box answered with OK
  shell::OpenDocumentsWindow(login, {});
  DocumentsWindow* w = DocumentsWindow::Current();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Form().Find("制单人框")->Text(), "管理员");

  shell::testing::RenameTheOperatorLoggedIn(login, "李会计");
  EXPECT_EQ(w->Form().Find("制单人框")->Text(), "李会计");
  w->SetBox("年编辑框", "2024");
  w->SetBox("月编辑框", "3");
  w->SetBox("日编辑框", "7");
  w->Choose("单据类型选择框", 0);
  w->SetBox("实际发生金额", "500");
  w->SetBox("单位名称框", "东方商行");
  w->Choose("组合框6", 0);
  w->IssueClicked();
  const std::size_t atSave = script.Asked().size();
  w->SaveClicked();
  EXPECT_EQ(Asked(script, atSave), (std::vector<std::pair<std::string, int>>{{"保存完成", 0}}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_EQ(line.maker, "李会计");

  // A name typed in the box in place of his stays through the next rename.
  w->SetBox("制单人框", "王出纳");
  shell::testing::RenameTheOperatorLoggedIn(login, "赵会计");
  EXPECT_EQ(w->Form().Find("制单人框")->Text(), "王出纳");
}

TEST_F(DocumentsWindowTest, AnAmountOutsideTheRuleIsRefusedBeforeIssueOrSave) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("年编辑框", "2024");
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  w.Choose("单据类型选择框", 0);
  w.Choose("组合框6", 0);
  w.SetBox("单位名称框", "东方商行");
  // Typing stops at the second decimal and a paste of another value is refused,
  // so the box never shows what the save would not store.
  auto* amount = w.Form().Get<forms::Edit>("实际发生金额");
  amount->TypeText("12.345");
  EXPECT_EQ(amount->Text(), "12.34");
  forms::PasteText(*amount, "1.005");
  EXPECT_EQ(amount->Text(), "12.34");
  // A value that reaches the box by another route is still refused at 开单 and 保存.
  w.SetBox("实际发生金额", "12.345");
  const std::size_t before = script.Asked().size();
  w.IssueClicked();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, before), (std::vector<std::pair<std::string, int>>{{"金额：最多两位小数", 16},
                                                                             {"金额：最多两位小数", 16}}));
  EXPECT_EQ(w.Form().Find("单据编号框")->Text(), "");
  EXPECT_TRUE(Lines().empty());
}

// The 年 box holds what is typed: the date box follows it once it reads as a
// year 1900..9999 and never writes back into it (a typed "1" once became
// 1752, the date box's first year); 开单 refuses a year outside the rule.
TEST_F(DocumentsWindowTest, TheYearBoxHoldsWhatIsTypedAndAYearOutsideTheRuleIsRefused) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  auto* year = w.Form().Get<forms::Edit>("年编辑框");
  auto* picker = w.Form().Get<forms::DatePicker>("日期框");
  year->SetText("");
  year->TypeText("1");
  EXPECT_EQ(year->Text(), "1");
  year->TypeText("985");
  EXPECT_EQ(year->Text(), "1985");
  EXPECT_EQ(picker->Value().year, 1985);  // the date box follows a whole year
  year->SetText("");
  year->TypeText("1");
  EXPECT_EQ(year->Text(), "1");
  EXPECT_EQ(picker->Value().year, 1985);
  w.Choose("单据类型选择框", 0);
  w.Choose("组合框6", 0);
  w.SetBox("实际发生金额", "500");
  w.SetBox("单位名称框", "东方商行");
  const std::size_t before = script.Asked().size();
  w.IssueClicked();
  ASSERT_EQ(script.Asked().size(), before + 1);
  EXPECT_EQ(script.Asked()[before].question.text.rfind("年：", 0), 0u) << script.Asked()[before].question.text;
  EXPECT_EQ(year->Text(), "1");
  EXPECT_EQ(w.Form().Find("单据编号框")->Text(), "");
}

// Date boxes the rule reads as another text (" 3", "02024") number and
// file the document under the date's one form: SH240307t1 in 2024's table,
// never "SH24 3 7t1" in a table of the year "02024".
TEST_F(DocumentsWindowTest, DateBoxesNumberAndFileTheDocumentUnderTheDatesOneForm) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("年编辑框", "02024");
  w.SetBox("月编辑框", " 3");
  w.SetBox("日编辑框", "07");
  EXPECT_EQ(w.Form().Get<forms::DatePicker>("日期框")->Value().year, 2024);
  w.Choose("单据类型选择框", 0);
  w.Choose("组合框6", 0);
  w.SetBox("实际发生金额", "500");
  w.SetBox("单位名称框", "东方商行");
  w.IssueClicked();
  EXPECT_EQ(w.Form().Find("单据编号框")->Text(), "SH240307t1");
  const std::size_t atSave = script.Asked().size();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, atSave), (std::vector<std::pair<std::string, int>>{{"保存完成", 0}}));
  EXPECT_EQ(Rows(m_program / "cwk\\bjbdcwltt.edb").size(), 1u);
  EXPECT_FALSE(fs::FileExists(m_program / "cwk\\jbjbdcwltt.edb").There());
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].year, 2024);
}

TEST_F(DocumentsWindowTest, SeparatorAndBalanceChoiceMessages) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  const std::size_t before = script.Asked().size();
  w.Choose("单据类型选择框", 3);
  EXPECT_EQ(Asked(script, before), (std::vector<std::pair<std::string, int>>{{"请选择类型名称", 0}}));
  w.Choose("单据类型选择框", 9);
  w.Choose("单据类型选择框", 9);
  auto* items = w.Form().Get<forms::ComboBox>("费用明细科目框");
  EXPECT_EQ(items->ItemCount(), 1);  // listed once
  w.Choose("资金平衡框", 1);
  EXPECT_EQ(w.Form().Find("标签10")->Text(), "退给现金数");
  EXPECT_EQ(w.Form().Find("标签2")->Text(), "原借款人");
}

}  // namespace
}  // namespace yj::documents

namespace yj::documents {
namespace {

TEST(PartnerSearch, MatchesTheShortcutPrefixByteForByte) {
  const std::vector<PartnerName> partners = {{"华北纸业", "HBZY"}, {"华北印刷", "HBYS"}, {"东方商行", "DFSH"},
                                             {"华北小写", "hbxx"}, {"汉白", "HB"}};
  EXPECT_EQ(FilterPartnerRows(partners, "HB"), (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(FilterPartnerRows(partners, "HBY"), (std::vector<int>{2}));
  EXPECT_EQ(FilterPartnerRows(partners, "hb"), (std::vector<int>{4}));
  EXPECT_TRUE(FilterPartnerRows(partners, "").empty());
  EXPECT_TRUE(FilterPartnerRows(partners, "HBZYX").empty());
}

TEST_F(DocumentsWindowTest, StatementsModeSearchReadsTheRecordTheEntryCameFrom) {
  Add(m_program / "gyk\\gysz.edb", [](store::Table& t) {
    EXPECT_TRUE(t.AddRecord({"G02", "东方纸行", "DFZH", "", "", "FH1", "50", "", ""}));
    EXPECT_TRUE(t.AddRecord({"G03", "华北印刷", "HBYS", "", "", "FH2", "70", "", ""}));
  });
  m_context.makeVouchers = 0;
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  EXPECT_EQ(w.Form().Find("按钮4")->Text(), "保存");
  w.Choose("单据类型选择框", 4);  // 付货款
  w.StartPartnerSearch(false);
  w.Form().Get<forms::Edit>("编辑框1")->TypeText("HB");
  auto* list = w.Form().Get<forms::ListBox>("列表框1");
  ASSERT_EQ(list->ItemCount(), 2);
  list->SetListIndex(1);
  w.PickPartnerFromList();
  EXPECT_EQ(w.Form().Find("单位名称框")->Text(), "华北印刷");
  const DocumentEntry e = w.Entry();
  EXPECT_EQ(e.partnerCode, "G03");
  EXPECT_EQ(e.lastNumber, "FH2");
  EXPECT_EQ(e.lastAmount, "70");
  EXPECT_TRUE(e.partnerPicked);
  w.SetBox("单位名称框", "另一家");  // typed: no number, no balance
  EXPECT_TRUE(w.Entry().partnerCode.empty());
  EXPECT_FALSE(w.Entry().partnerPicked);
}

}  // namespace
}  // namespace yj::documents

namespace yj::documents {
namespace {

TEST_F(DocumentsWindowTest, ASaveRefusesAReceiptTextComposedFromOtherAmounts) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("年编辑框", "2024");
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  auto text = [&] { return w.Form().Find("对账信息框")->Text(); };

  // 收货款 issued for 500, then the amount changed to 600 without 开单.
  w.Choose("单据类型选择框", 0);
  w.SetBox("实际发生金额", "500");
  w.SetBox("单位名称框", "东方商行");
  w.Choose("组合框6", 0);
  w.IssueClicked();
  ASSERT_NE(text().find("伍佰元整"), std::string::npos);
  w.SetBox("实际发生金额", "600");
  std::size_t from = script.Asked().size();
  w.SaveClicked();
  ASSERT_EQ(Asked(script, from).size(), 1u);
  EXPECT_NE(Asked(script, from)[0].first.find("请重新开单"), std::string::npos);
  EXPECT_TRUE(Lines().empty());
  w.IssueClicked();
  EXPECT_NE(text().find("陆佰元整"), std::string::npos);
  from = script.Asked().size();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, from), (std::vector<std::pair<std::string, int>>{{"保存完成", 0}}));
  EXPECT_EQ(Lines().size(), 2u);

  // 借款报销 issued with 100 of receipts, then 1200 of receipts and 200 paid
  // out: the text would still tell of 100.
  w.Choose("单据类型选择框", 9);
  w.Choose("资金平衡框", 1);
  w.SetBox("单位名称框", "王五");
  w.SetBox("实际发生金额", "50");
  w.SetBox("费用金额框", "100");
  w.SetBox("费用明细科目框", "办公费");
  w.IssueClicked();
  ASSERT_NE(text().find("100"), std::string::npos);
  w.SetBox("实际发生金额", "200");
  w.SetBox("费用金额框", "1200");
  from = script.Asked().size();
  w.SaveClicked();
  ASSERT_EQ(Asked(script, from).size(), 1u);
  EXPECT_NE(Asked(script, from)[0].first.find("请重新开单"), std::string::npos);
  EXPECT_EQ(Lines().size(), 2u);
  w.IssueClicked();
  EXPECT_NE(text().find("1200"), std::string::npos);
  from = script.Asked().size();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, from), (std::vector<std::pair<std::string, int>>{{"保存完成", 0}}));
}

// A date changed after 开单 would store the document under a number of the
// old day: 制作凭证 refuses it until 开单 numbers it for the new day.
TEST_F(DocumentsWindowTest, ASaveRefusesADocumentWhoseDateChangedSinceIssue) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.SetBox("年编辑框", "2024");
  w.SetBox("月编辑框", "3");
  w.SetBox("日编辑框", "7");
  w.Choose("单据类型选择框", 0);
  w.SetBox("实际发生金额", "500");
  w.SetBox("单位名称框", "东方商行");
  w.Choose("组合框6", 0);
  w.IssueClicked();
  ASSERT_EQ(w.Form().Find("单据编号框")->Text(), "SH240307t1");
  w.SetBox("日编辑框", "8");
  ASSERT_EQ(w.Form().Get<forms::DatePicker>("日期框")->Value().day, 8);
  std::size_t from = script.Asked().size();
  w.SaveClicked();
  ASSERT_EQ(Asked(script, from).size(), 1u);
  EXPECT_NE(Asked(script, from)[0].first.find("请重新开单"), std::string::npos) << Asked(script, from)[0].first;
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(fs::FileExists(m_program / "cwk\\bjbdcwltt.edb").There());
  w.IssueClicked();
  EXPECT_EQ(w.Form().Find("单据编号框")->Text(), "SH240308t1");
  from = script.Asked().size();
  w.SaveClicked();
  EXPECT_EQ(Asked(script, from), (std::vector<std::pair<std::string, int>>{{"保存完成", 0}}));
  const auto rows = Rows(m_program / "cwk\\bjbdcwltt.edb");
  ASSERT_EQ(rows.size(), 1u);
}

TEST_F(DocumentsWindowTest, TheFundTypeListsTheBankAccountsAndATypeChangeClearsItWithoutAWord) {
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  auto* fund = w.Form().Get<forms::ComboBox>("组合框6");
  auto* bank = w.Form().Get<forms::ComboBox>("银行账号框");
  w.Choose("单据类型选择框", 0);
  w.Choose("组合框6", 1);  // 银行存款
  ASSERT_TRUE(bank->Visible());
  ASSERT_EQ(bank->ItemCount(), 1);
  EXPECT_EQ(bank->Item(0), "基本户");
  w.ApplyFundType(1);  // chosen again: listed once
  EXPECT_EQ(bank->ItemCount(), 1);

  // Another type: the fund box shows no choice, as 开单 sees none.
  w.Choose("单据类型选择框", 4);
  EXPECT_EQ(fund->ListIndex(), -1);
  EXPECT_EQ(fund->Text(), "");
  EXPECT_EQ(w.Entry().fundText, "");

  // Leaving 借款报销 after a fund-balance choice says nothing.
  w.Choose("单据类型选择框", 9);
  w.Choose("资金平衡框", 0);
  const std::size_t from = script.Asked().size();
  w.Choose("单据类型选择框", 0);
  EXPECT_TRUE(Asked(script, from).empty());
}

// Typed work not yet saved is never dropped unasked. The window opened by
// its launcher is the login's: 锁定 closes it through WM_CLOSE, and over a
// typed amount that close asks first; 否 (or Esc, answered as closed) keeps
// the window, its amount and the login. Another type, which empties the
// boxes, asks too and 否 keeps the type shown.
TEST_F(DocumentsWindowTest, TypedWorkIsDroppedOnlyWhenTheOperatorSaysSo) {
  DocumentsLaunch launch;
  launch.context = m_context;
  launch.personnelFolder = m_program / "rsk";
  RegisterSlipTemplates();
  shell::SetModuleOpener(shell::ModuleWindow::Documents,
                         [&](shell::LoginContext&, win::Hwnd) { OpenDocumentsWindow(launch); });
  shell::LoginContext login;
  login.permissions = shell::PermissionListsFromTexts("会计凭证", "1");
  login.passwords = m_material;
  yj::testing::GrantLogin(login);
  win::ModalScript opening;
  for (int i = 0; i < 4; ++i) opening.Reply(1);
  shell::OpenDocumentsWindow(login, {});
  DocumentsWindow& w = *DocumentsWindow::Current();
  const std::vector<win::Hwnd> launched = shell::LoginWindows();
  ASSERT_NE(std::find(launched.begin(), launched.end(), w.Handle()), launched.end());
  {
    win::ModalScript untouched;
    w.Choose("单据类型选择框", 0);
    EXPECT_TRUE(untouched.Asked().empty());
  }
  w.SetBox("实际发生金额", "500");
  ASSERT_TRUE(w.HasUnsavedEdits());
  for (int answer : {uikit::MsgBoxNo, uikit::MsgBoxCancel}) {
    win::ModalScript script;
    script.Reply(answer).Reply(answer);
    EXPECT_FALSE(shell::CloseLoginWindows());
    w.Choose("单据类型选择框", 2);
    EXPECT_EQ(Asked(script, 0), (std::vector<std::pair<std::string, int>>(
                                    2, {std::string(uikit::DropEditsQuestion), uikit::IconQuestion})));
    EXPECT_TRUE(w.IsOpen());
    EXPECT_EQ(w.Form().Get<forms::ComboBox>("单据类型选择框")->ListIndex(), 0);
    EXPECT_EQ(w.Form().Find("实际发生金额")->Text(), "500");
  }
  win::ModalScript script;
  script.Reply(uikit::MsgBoxYes);
  EXPECT_TRUE(shell::CloseLoginWindows());
  EXPECT_EQ(Asked(script, 0).size(), 1u);
  EXPECT_TRUE(shell::LoginWindows().empty());
  shell::SetModuleOpener(shell::ModuleWindow::Documents, {});
}

TEST_F(DocumentsWindowTest, EnterMovesFromTheTypeToTheAmountAndFinishesThePartnerSearch) {
  Add(m_program / "gyk\\gysz.edb", [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"G03", "华北印刷", "HBYS", "", "", "FH2", "70", "", ""})); });
  m_context.makeVouchers = 0;
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
  auto* type = w.Form().Get<forms::ComboBox>("单据类型选择框");
  w.Choose("单据类型选择框", 4);  // 付货款
  type->SetFocus();
  QTest::keyClick(win::WidgetOf(type->Handle()), Qt::Key_Return);
  EXPECT_TRUE(w.Form().Find("实际发生金额")->HasFocus());

  // Enter in the partner box: the search with its list.
  auto* partner = w.Form().Get<forms::ComboBox>("单位名称框");
  partner->SetFocus();
  auto* partnerWidget = qobject_cast<QComboBox*>(win::WidgetOf(partner->Handle()));
  ASSERT_NE(partnerWidget, nullptr);
  QTest::keyClick(partnerWidget->lineEdit() ? static_cast<QWidget*>(partnerWidget->lineEdit()) : partnerWidget,
                  Qt::Key_Return);
  auto* search = w.Form().Get<forms::Edit>("编辑框1");
  auto* found = w.Form().Get<forms::ListBox>("列表框1");
  EXPECT_TRUE(search->Visible());
  EXPECT_TRUE(found->Visible());
  EXPECT_FALSE(partner->Visible());
  EXPECT_TRUE(search->HasFocus());

  // Typing filters; Enter goes to the list; Enter there picks the partner.
  search->TypeText("HB");
  ASSERT_EQ(found->ItemCount(), 2);
  QTest::keyClick(win::WidgetOf(search->Handle()), Qt::Key_Return);
  ASSERT_TRUE(found->HasFocus());
  QTest::keyClick(win::WidgetOf(found->Handle()), Qt::Key_Down);
  QTest::keyClick(win::WidgetOf(found->Handle()), Qt::Key_Return);
  EXPECT_TRUE(partner->Visible());
  EXPECT_FALSE(found->Visible());
  EXPECT_EQ(partner->Text(), "华北印刷");
  EXPECT_EQ(w.Entry().partnerCode, "G03");
}

// The search and its list are in-place editors of the partner box: Tab
// removes them (an empty list too) before the focus moves on, Esc removes
// them and gives the partner box the focus; neither picks a partner.
TEST_F(DocumentsWindowTest, ThePartnerSearchClosesOnTabAndOnEsc) {
  Add(m_program / "gyk\\gysz.edb", [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"G03", "华北印刷", "HBYS", "", "", "FH2", "70", "", ""})); });
  m_context.makeVouchers = 0;
  win::ModalScript script;
  DocumentsWindow& w = Open(script);
  w.Form().Show();
  QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
  w.Choose("单据类型选择框", 4);  // 付货款
  auto* partner = w.Form().Get<forms::ComboBox>("单位名称框");
  auto* search = w.Form().Get<forms::Edit>("编辑框1");
  auto* found = w.Form().Get<forms::ListBox>("列表框1");
  auto* partnerWidget = qobject_cast<QComboBox*>(win::WidgetOf(partner->Handle()));
  ASSERT_NE(partnerWidget, nullptr);
  const auto enterInPartner = [&] {
    partner->SetFocus();
    QTest::keyClick(partnerWidget->lineEdit() ? static_cast<QWidget*>(partnerWidget->lineEdit()) : partnerWidget,
                    Qt::Key_Return);
    ASSERT_TRUE(search->Visible());
    ASSERT_TRUE(found->Visible());
  };

  enterInPartner();
  ASSERT_EQ(found->ItemCount(), 0);
  QTest::keyClick(win::WidgetOf(search->Handle()), Qt::Key_Tab);
  EXPECT_FALSE(found->Visible());
  EXPECT_FALSE(search->Visible());
  EXPECT_TRUE(partner->Visible());
  EXPECT_FALSE(search->HasFocus());
  EXPECT_FALSE(found->HasFocus());

  enterInPartner();
  search->TypeText("HB");
  QTest::keyClick(win::WidgetOf(search->Handle()), Qt::Key_Return);
  ASSERT_TRUE(found->HasFocus());
  QTest::keyClick(win::WidgetOf(found->Handle()), Qt::Key_Escape);
  EXPECT_FALSE(found->Visible());
  EXPECT_FALSE(search->Visible());
  EXPECT_TRUE(partner->HasFocus());
  EXPECT_EQ(partner->Text(), "");
  EXPECT_EQ(w.Entry().partnerCode, "");
}

}  // namespace
}  // namespace yj::documents
