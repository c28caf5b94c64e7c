// The document the documents window shows, driven by real key and mouse
// events: the number and date boxes name the document 开单 issued, so a box
// typed over after it makes 制作凭证 refuse until 开单 issues the document
// the boxes name; what a save stores is what the window shows, read back by
// the store's plain reading against the window's declaration.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "documents/document_slip.h"
#include "documents/tests/document_fixture.h"
#include "documents/windows/documents_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/text/gbk.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/window.h"
#include "testing/granted_session.h"
#include "testing/stored_fields.h"
#include "uikit/shown_record.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::documents {
namespace {

class DocumentsShownDocumentTest : public DocumentFixture {
 protected:
  void TearDown() override { CloseDocumentsWindow(); }

  // The window on 2024-03-07 with a 收货款 of 500 in cash from 东方商行
  // filled in, shown and active.
  DocumentsWindow& OpenReceipt(win::ModalScript& script) {
    DocumentsLaunch launch;
    launch.context = m_context;
    launch.personnelFolder = m_program / "rsk";
    launch.session = yj::testing::GrantedSession(m_context.books.databasePassword);
    for (int i = 0; i < 12; ++i) script.Reply(1);  // every box answered with OK
    RegisterSlipTemplates();
    OpenDocumentsWindow(launch);
    DocumentsWindow& w = *DocumentsWindow::Current();
    w.Form().Show();
    QApplication::setActiveWindow(win::WidgetOf(w.Handle()));
    Type(w, "年编辑框", "2024");
    Type(w, "月编辑框", "3");
    Type(w, "日编辑框", "7");
    w.Choose("单据类型选择框", 0);
    Type(w, "实际发生金额", "500");
    w.SetBox("单位名称框", "东方商行");
    w.Choose("组合框6", 0);
    return w;
  }
  static QWidget* Widget(DocumentsWindow& w, const std::string& name) {
    return win::WidgetOf(w.Form().Find(name)->Handle());
  }
  // The box's text replaced by keys: Ctrl+A, then the text key by key.
  static void Type(DocumentsWindow& w, const std::string& box, const std::string& gbk) {
    QWidget* edit = Widget(w, box);
    edit->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromStdString(text::GbkToUtf8(gbk)));
  }
  // Chinese text typed as an input method commits it, over the box's text
  // selected by Ctrl+A.
  static void Commit(DocumentsWindow& w, const std::string& box, const std::string& gbk) {
    QWidget* edit = Widget(w, box);
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit()) edit = combo->lineEdit();
    edit->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromStdString(text::GbkToUtf8(gbk)));
    QApplication::sendEvent(edit, &commit);
  }
  static void Press(DocumentsWindow& w, const std::string& button) {
    QTest::mouseClick(Widget(w, button), Qt::LeftButton);
  }
  // 手工编号 checked or cleared by Space, the box having the focus.
  static void ToggleManualNumbering(DocumentsWindow& w) {
    QWidget* box = Widget(w, "手工编号框");
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
  }
  static std::vector<std::string> Asked(const win::ModalScript& s, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < s.Asked().size(); ++i) out.push_back(s.Asked()[i].question.text);
    return out;
  }
  // Every text a laid-out document prints, one a line.
  static std::string Printed(const report::Document& document) {
    std::string all;
    for (const report::LaidPage& page : document.pages)
      for (const report::LaidItem& item : page.items)
        if (item.kind == report::ItemKind::Text) all += item.text + "\n";
    return all;
  }
  // What the slip inside the window shows now.
  static std::string SlipShown(DocumentsWindow& w) {
    return w.Slip() ? Printed(report::Generate(*w.Slip())) : std::string();
  }
  std::vector<std::vector<std::string>> YearRows(const char* year) const {
    return Rows(YearDocumentTablePath(m_program / "cwk", year));
  }
};

// After 开单 the number and the date boxes name the document issued. One of
// them typed over names another: 制作凭证 refuses, writing nothing (it stored
// the typed number, or the document under another year's table, as the
// document shown), and the box names another record meanwhile; 开单 issues
// the document the boxes name, and 制作凭证 stores it.
struct TypedOver {
  const char* what;
  bool manual;         // 手工编号 checked before 开单
  const char* number;  // typed before 开单 (by hand)
  const char* box;
  const char* typed;
  const char* year;  // the year table the document goes to after the next 开单
};

void PrintTo(const TypedOver& c, std::ostream* os) { *os << c.what; }

class ABoxTypedOverAfterIssue : public DocumentsShownDocumentTest, public ::testing::WithParamInterface<TypedOver> {};

TEST_P(ABoxTypedOverAfterIssue, MakesTheSaveRefuseUntilTheNextIssue) {
  const TypedOver& c = GetParam();
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  const auto number = [&w] { return w.Form().Find("单据编号框")->Text(); };
  if (c.manual) {
    ToggleManualNumbering(w);
    Type(w, "单据编号框", c.number);
  }
  Press(w, "按钮2");  // 开单
  if (!c.manual) {
    ASSERT_EQ(number(), "SH240307t1");
    ToggleManualNumbering(w);
  }
  const std::string issued = number();
  ASSERT_EQ(uikit::BoxChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
  Type(w, c.box, c.typed);
  EXPECT_EQ(uikit::BoxChoosersOffTheShownRecord(w.Handle()).size(), 1u);

  std::size_t from = script.Asked().size();
  Press(w, "按钮4");  // 制作凭证
  const std::vector<std::string> refused = Asked(script, from);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("请重新开单"), std::string::npos) << refused[0];
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(YearRows("2024").empty());
  EXPECT_TRUE(YearRows("2025").empty());
  EXPECT_EQ(number(), c.box == std::string("单据编号框") ? std::string(c.typed) : issued);

  Press(w, "按钮2");
  EXPECT_EQ(uikit::BoxChoosersOffTheShownRecord(w.Handle()), std::vector<std::string>{});
  from = script.Asked().size();
  Press(w, "按钮4");
  EXPECT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  const auto rows = YearRows(c.year);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], number());
}

INSTANTIATE_TEST_SUITE_P(Boxes, ABoxTypedOverAfterIssue,
                         ::testing::Values(TypedOver{"NumberByHand", true, "A001", "单据编号框", "A002", "2024"},
                                           TypedOver{"NumberIssuedThenByHand", false, "", "单据编号框", "B7", "2024"},
                                           TypedOver{"YearNumberingByHand", true, "A001", "年编辑框", "2025", "2025"},
                                           TypedOver{"DayNumberingByHand", true, "A001", "日编辑框", "8", "2024"}),
                         [](const ::testing::TestParamInfo<TypedOver>& info) { return std::string(info.param.what); });

// 打印 prints the document shown: with the number typed over since 开单 it
// refuses (it printed a receipt under a number never issued), and after 开单
// issues that number it shows the preview.
TEST_F(DocumentsShownDocumentTest, PrintRefusesWhileTheNumberNamesAnotherDocument) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  ToggleManualNumbering(w);
  Type(w, "单据编号框", "A001");
  Press(w, "按钮2");
  Type(w, "单据编号框", "A002");
  const auto previews = [&w] {
    int shown = 0;
    for (const win::Hwnd h : win::GetTopLevelWindows())
      if (h != w.Handle() && win::IsWindowVisible(h) && win::GetOwner(h) == w.Handle()) ++shown;
    return shown;
  };
  std::size_t from = script.Asked().size();
  Press(w, "按钮5");  // 打印
  EXPECT_EQ(Asked(script, from), std::vector<std::string>{"开单后单据编号已改动，请重新开单后再打印"});
  EXPECT_EQ(previews(), 0);
  Press(w, "按钮2");
  from = script.Asked().size();
  Press(w, "按钮5");
  EXPECT_EQ(Asked(script, from), std::vector<std::string>{});
  EXPECT_EQ(previews(), 1);
}

// 打印 and 制作凭证 make the one check of a document issued: a box the
// receipt text tells of (amount, partner, fund), the number or the date
// changed since 开单 makes both refuse with the same words, and nothing is
// printed (the slip said 9,500.00 while the books held 500.00). With the box
// put back the slip prints the document issued, and after the save the slip
// inside the window reads what was stored, never the text of a refused
// print.
struct ChangedBox {
  const char* what;
  const char* box;  // "" the fund type list
  const char* typed;
  const char* restored;
  const char* refusedPart;
};

void PrintTo(const ChangedBox& c, std::ostream* os) { *os << c.what; }

class ABoxChangedSinceIssue : public DocumentsShownDocumentTest, public ::testing::WithParamInterface<ChangedBox> {};

TEST_P(ABoxChangedSinceIssue, MakesThePrintRefuseAsTheSaveDoes) {
  const ChangedBox& c = GetParam();
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  Press(w, "按钮2");  // 开单
  const auto change = [&](const char* text) {
    if (*c.box)
      Commit(w, c.box, text);
    else
      w.Choose("组合框6", text[0] - '0');
  };
  change(c.typed);
  const auto previewed = report::LastPreviewedDocument();
  std::size_t from = script.Asked().size();
  Press(w, "按钮5");  // 打印
  Press(w, "按钮4");  // 制作凭证
  const std::string refused = std::string(c.refusedPart);
  EXPECT_EQ(Asked(script, from),
            (std::vector<std::string>{refused + "，请重新开单后再打印", refused + "，请重新开单后再保存"}));
  EXPECT_EQ(report::LastPreviewedDocument(), previewed);
  EXPECT_TRUE(YearRows("2024").empty());

  change(c.restored);
  from = script.Asked().size();
  Press(w, "按钮5");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{});
  ASSERT_NE(report::LastPreviewedDocument(), previewed);
  const std::string printed = Printed(*report::LastPreviewedDocument());
  EXPECT_NE(printed.find("500.00"), std::string::npos);
  EXPECT_NE(printed.find("东方商行"), std::string::npos);
  Press(w, "按钮4");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  const auto rows = YearRows("2024");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][2], "东方商行");
  EXPECT_EQ(SlipShown(w), printed);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ABoxChangedSinceIssue,
    ::testing::Values(
        ChangedBox{"Amount", "实际发生金额", "9500", "500", "开单后金额、单位或资金情况已改动，单据文字与之不符"},
        ChangedBox{"Partner", "单位名称框", "乙公司", "东方商行", "开单后金额、单位或资金情况已改动，单据文字与之不符"},
        ChangedBox{"Fund", "", "1", "0", "开单后金额、单位或资金情况已改动，单据文字与之不符"},
        ChangedBox{"Day", "日编辑框", "8", "7", "开单后日期已改动，单据编号与之不符"}),
    [](const ::testing::TestParamInfo<ChangedBox>& info) { return std::string(info.param.what); });

// After a save the slip inside the window is the document stored: a 用途
// refused for its "$" and corrected before the save no longer shows. Typed
// work over the stored document is not printed: 打印 asks, naming it; 否
// prints nothing, 是 prints the document stored.
TEST_F(DocumentsShownDocumentTest, TheSlipAndThePrintAreTheDocumentStored) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  Commit(w, "用途框", "办公$用品");
  Press(w, "按钮2");
  EXPECT_NE(SlipShown(w).find("办公$用品"), std::string::npos);
  std::size_t from = script.Asked().size();
  Press(w, "按钮4");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{"用途含有“$”，不能保存"});
  Commit(w, "用途框", "办公用品");
  from = script.Asked().size();
  Press(w, "按钮4");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  EXPECT_NE(SlipShown(w).find("办公用品"), std::string::npos);
  EXPECT_EQ(SlipShown(w).find("办公$用品"), std::string::npos);

  Commit(w, "用途框", "招待");
  const std::string question = uikit::PrintStoredQuestion("收货款单据SH240307t1");
  struct Answer {
    int reply;
    bool prints;
  };
  for (const Answer a : {Answer{uikit::MsgBoxNo, false}, Answer{uikit::MsgBoxYes, true}}) {
    const auto previewed = report::LastPreviewedDocument();
    win::ModalScript ask;
    ask.Reply(a.reply);
    Press(w, "按钮5");
    ASSERT_EQ(Asked(ask, 0), std::vector<std::string>{question});
    ASSERT_EQ(report::LastPreviewedDocument() != previewed, a.prints);
    if (!a.prints) continue;
    const std::string printed = Printed(*report::LastPreviewedDocument());
    EXPECT_NE(printed.find("办公用品"), std::string::npos);
    EXPECT_EQ(printed.find("招待"), std::string::npos);
  }
  EXPECT_EQ(w.Form().Find("用途框")->Text(), "招待");  // the typed work stays
  EXPECT_EQ(SlipShown(w).find("招待"), std::string::npos);
}

// The nine signature and note boxes are stored joined with "$": a box
// holding one is refused by its caption, nothing written (the record read
// back would show the note cut in two and every box after it shifted).
TEST_F(DocumentsShownDocumentTest, ANoteHoldingTheDetailSeparatorIsRefusedByItsCaption) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  Type(w, "备注框", "A$B");
  Type(w, "部门框", "sales");
  Press(w, "按钮2");
  const std::size_t from = script.Asked().size();
  Press(w, "按钮4");
  EXPECT_EQ(Asked(script, from), std::vector<std::string>{"备注含有“$”，不能保存"});
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(YearRows("2024").empty());
}

// A partner is the one 明细科目 the chart need not hold, not one a line may
// go without: a receipt numbered by hand (no 开单, so nothing compares the
// partner box) with the partner box left empty or blank would post 应收账款
// under no partner. 制作凭证 refuses, naming the account, and writes nothing.
TEST_F(DocumentsShownDocumentTest, AReceiptWithoutAPartnerPostsNothing) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  ToggleManualNumbering(w);
  Type(w, "单据编号框", "A001");
  for (const char* partner : {"", "  "}) {
    w.SetBox("单位名称框", partner);
    const std::size_t from = script.Asked().size();
    Press(w, "按钮4");
    const std::vector<std::string> said = Asked(script, from);
    ASSERT_FALSE(said.empty()) << "[" << partner << "]";
    EXPECT_EQ(said[0], "总账科目“应收账款”没有指明往来单位，不能制作凭证") << "[" << partner << "]";
    EXPECT_TRUE(Lines().empty()) << "[" << partner << "]";
    EXPECT_TRUE(YearRows("2024").empty()) << "[" << partner << "]";
  }
  w.SetBox("单位名称框", "东方商行");
  const std::size_t from = script.Asked().size();
  Press(w, "按钮4");
  EXPECT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  EXPECT_EQ(Lines().size(), 2u);
}

// A save said done stored what the window shows: the record the window
// declares (the year table's, by its number) read back field by field.
TEST_F(DocumentsShownDocumentTest, TheDocumentSavedIsStoredAsTheWindowShowsIt) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  Type(w, "用途框", "goods");
  Type(w, "附件框", "2");
  Press(w, "按钮2");
  const std::size_t from = script.Asked().size();
  Press(w, "按钮4");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  const uikit::RecordDeclaration* declared = uikit::ShownRecordOf(w.Handle());
  ASSERT_NE(declared, nullptr);
  ASSERT_EQ(declared->stored.size(), 1u);
  EXPECT_EQ(declared->stored[0].table, YearDocumentTablePath(m_program / "cwk", "2024"));
  EXPECT_EQ(testing::StoredNotAsShown(declared->stored[0]), std::vector<std::string>{});
  // The declaration holds the window to what it stored: a box typed since
  // no longer agrees.
  Type(w, "用途框", "other");
  EXPECT_EQ(testing::StoredNotAsShown(declared->stored[0]).size(), 1u);
}

// The type list's highlight moved with no load (as a fault would leave it,
// the window not told): 制作凭证 still keeps the document of the type the
// boxes belong to, its detail and voucher lines that type's, never the
// type the list highlights.
TEST_F(DocumentsShownDocumentTest, TheSaveKeepsTheTypeShownWhateverTheListHighlights) {
  win::ModalScript script;
  DocumentsWindow& w = OpenReceipt(script);
  ToggleManualNumbering(w);
  Type(w, "单据编号框", "A001");
  auto* type = w.Form().Get<forms::ComboBox>("单据类型选择框");
  auto select = std::exchange(type->OnSelect, nullptr);
  type->SetListIndex(1);  // 其他收入
  type->OnSelect = std::move(select);
  ASSERT_EQ(uikit::ChoosersOffTheShownRecord(w.Handle()).size(), 1u);
  const std::size_t from = script.Asked().size();
  Press(w, "按钮4");
  ASSERT_EQ(Asked(script, from), std::vector<std::string>{"保存完成"});
  const auto rows = YearRows("2024");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][5].substr(rows[0][5].size() - 2), "$0");  // the type item of 收货款
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].account, "应收账款");
}

}  // namespace
}  // namespace yj::documents
