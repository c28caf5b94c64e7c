// The account summary window acts on what it shows: 保存 and 修改 write only
// the computation the sheet shows, 修改 and 删除 only the summary loaded and
// named by the boxes (删除 asking first, naming it), and typed signatures
// and 汇 numbers are not dropped by a click in the list or the close
// without the question. Driven through the window's handlers, with the
// general ledger read afterwards.
#include "ledgers/windows/tests/summary_window_fixture.h"
#include "platform/draw/qt_bridge.h"
#include "platform/forms/fields.h"
#include "platform/fs/fs.h"
#include "platform/report/layout.h"
#include "platform/report/report_engine.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/report_viewer.h"
#include "platform/store/table.h"
#include "platform/win/message_loop.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "uikit/shown_record.h"

namespace yj::ledgers {
namespace {

using testing_support::ClickListItem;
using testing_support::SummaryWindowTest;
using yj::testing::Named;

// 汇1 holds 1-8 (3600 to the cash box). 1-3 computed and not saved, then 汇1
// shown from the list: 修改 and 保存 under another number refuse, and the
// general ledger keeps 3600. Computed again, 修改 stores what the sheet shows.
TEST_F(SummaryWindowTest, SaveAndModifyWriteOnlyTheComputationTheSheetShows) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "8", "1");
  SetRange(w, "1", "3", "1");
  Press(w, "汇总");
  ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
  ChooseStored(w, "1");
  ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3600));
  EXPECT_EQ(Press(w, "修改"), "尚未汇总本月凭证，请先汇总");
  EXPECT_TRUE(text::MoneyEqual(Debit(Stored(1), "现金"), 3600));
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 3600));
  // 5-8 computed as 汇5, 汇1 shown, 6 typed, 保存: refused, nothing stored.
  SetRange(w, "5", "8", "5");
  Press(w, "汇总");
  ChooseStored(w, "1");
  SetNumber(w, "6");
  EXPECT_EQ(Press(w, "保存"), "尚未汇总本月凭证，请先汇总");
  EXPECT_TRUE(Stored(6).empty());
  EXPECT_TRUE(Stored(5).empty());
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 3600));
  // 1-3 computed over the loaded 汇1: 修改 stores the rows shown.
  SetRange(w, "1", "3", "1");
  Press(w, "汇总");
  EXPECT_EQ(Press(w, "修改"), "修改成功");
  const std::vector<SummaryRow> stored = Stored(1);
  ASSERT_EQ(stored.size(), w.ShownRows().size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].account, w.ShownRows()[i].account);
    EXPECT_TRUE(text::MoneyEqual(stored[i].debit, w.ShownRows()[i].debit));
    EXPECT_TRUE(text::MoneyEqual(stored[i].credit, w.ShownRows()[i].credit));
  }
  EXPECT_TRUE(text::MoneyEqual(CashDebit(), 600));
}

// 汇1 (1-3) and 汇2 (4-8). 汇1 shown, 2 typed in the 汇 box (or another month
// chosen): 删除 and 修改 refuse before anything is asked. With the boxes
// naming 汇1, 删除 asks, naming 汇1; 取消 keeps it, 确认 deletes it alone.
TEST_F(SummaryWindowTest, DeleteAndModifyActOnlyOnTheSummaryTheBoxesName) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "3", "1");
  SaveSummary(w, "4", "8", "2");
  ChooseStored(w, "1");
  struct Case {
    const char* number;
    int month;  // chosen in the month list; 0 keeps December
  };
  for (const Case& c : {Case{"2", 0}, Case{"", 0}, Case{"1", 11}}) {
    SetNumber(w, c.number);
    if (c.month != 0) Named<forms::ComboBox>(w, "月份框").SetListIndex(c.month - 1);
    EXPECT_EQ(Asked(w, "删除", {}), std::vector<std::string>{std::string(SummaryKeyMismatchText)}) << c.number;
    EXPECT_EQ(Asked(w, "修改", {}), std::vector<std::string>{std::string(SummaryKeyMismatchText)}) << c.number;
    Named<forms::ComboBox>(w, "月份框").SetListIndex(11);
  }
  EXPECT_FALSE(Stored(1).empty());
  EXPECT_FALSE(Stored(2).empty());
  SetNumber(w, "1");
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxCancel}), std::vector<std::string>{"将要删除汇1号汇总，请确认。"});
  EXPECT_FALSE(Stored(1).empty());
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}), (std::vector<std::string>{"将要删除汇1号汇总，请确认。", "删除成功"}));
  EXPECT_TRUE(Stored(1).empty());
  EXPECT_FALSE(Stored(2).empty());
}

// After 删除 the sheet never keeps the deleted rows: it shows the summary now
// in the deleted one's place (the one before it when it was the last), also
// when the deleted one was saved last rather than chosen from the list, and
// nothing once the month holds none.
TEST_F(SummaryWindowTest, DeleteShowsASummaryTheMonthStillHolds) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "3", "1");
  SaveSummary(w, "4", "8", "2");
  ChooseStored(w, "1");
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}).back(), "删除成功");
  EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "2");
  EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3000));
  SaveSummary(w, "1", "8", "3");
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}).back(), "删除成功");
  EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "2");
  EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3000));
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}).back(), "删除成功");
  EXPECT_TRUE(w.ShownRows().empty());
  EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "");
  EXPECT_FALSE(w.HasUnsavedEdits());
}

// Signatures or a 汇 number typed over the summary shown: a click on another
// stored summary asks first (否 keeps the summary, its list item and the
// typing; 是 shows the other), and so does the close.
TEST_F(SummaryWindowTest, TypedSignaturesAndNumberAreNotDroppedUnasked) {
  AccountSummaryWindow w(context);
  SaveSummary(w, "1", "3", "1");
  SaveSummary(w, "4", "8", "2");
  ChooseStored(w, "1");
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  const int first = list.ListIndex();
  const std::vector<SummaryRow> shown = w.ShownRows();
  struct Case {
    const char* box;
  };
  for (const Case& c : {Case{"电子审核框"}, Case{"电子出纳框"}, Case{"汇框"}}) {
    SCOPED_TRACE(c.box);
    ChooseStored(w, "1");
    EXPECT_FALSE(w.HasUnsavedEdits());
    Named<forms::Edit>(w, c.box).SetText("9");
    EXPECT_EQ(ChooseStored(w, "2", uikit::MsgBoxNo), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
    EXPECT_EQ(Named<forms::Edit>(w, c.box).Text(), "9");
    EXPECT_EQ(list.ListIndex(), first);
    EXPECT_EQ(w.ShownRows().size(), shown.size());
    EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
    // The close asks too; 否 keeps the window.
    win::ModalScript no;
    no.Reply(uikit::MsgBoxNo);
    w.Form().Close();
    EXPECT_TRUE(win::IsWindowVisible(w.Handle()));
    ASSERT_EQ(no.Asked().size(), 1u);
    EXPECT_EQ(no.Asked().back().question.text, uikit::DropEditsQuestion);
  }
  EXPECT_EQ(ChooseStored(w, "2", uikit::MsgBoxYes), std::vector<std::string>{std::string(uikit::DropEditsQuestion)});
  EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 3000));
  EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "2");
  EXPECT_FALSE(w.HasUnsavedEdits());
}

// The texts of the sheet's first page as 打印 and 导出PDF print it.
std::string SheetText(AccountSummaryWindow& w) {
  const std::shared_ptr<report::Report>& shown = w.Viewer().AttachedReport();
  if (!shown) return {};
  const report::Document document = report::Generate(*shown);
  std::string out;
  for (const std::string& line : report::PageTexts(document, 0)) out += line + "\n";
  return out;
}
bool Prints(const std::string& sheet, const std::string& text) { return sheet.find(text) != std::string::npos; }

// 汇 6 typed, 1-3 computed (the sheet says 汇 6), then 汇 3 and a signature
// typed after 汇总: 保存 (or 修改) stores one summary, and the boxes, the
// sheet and its print name that summary with that signature, never the
// number nor the signatures of the moment of 汇总. A range typed over after
// 汇总 is refused: the rows are of the range computed.
TEST_F(SummaryWindowTest, TheSheetAndItsPrintNameTheSummaryStored) {
  AccountSummaryWindow w(context);
  SetRange(w, "1", "3", "6");
  Press(w, "汇总");
  ASSERT_TRUE(Prints(SheetText(w), "汇  6  号")) << text::GbkToUtf8(SheetText(w));
  struct Case {
    const char* command;
    const char* said;
    const char* box;
    const char* signature;
    int signatureIndex;
  };
  for (const Case& c :
       {Case{"保存", "保存成功", "电子审核框", "丙", 2}, Case{"修改", "修改成功", "电子出纳框", "丁", 1}}) {
    SCOPED_TRACE(c.command);
    if (std::string(c.command) == "修改") {
      SetRange(w, "1", "2", "3");
      Press(w, "汇总");
    }
    SetNumber(w, "3");
    Named<forms::Edit>(w, c.box).SetText(c.signature);
    ASSERT_EQ(Press(w, c.command), c.said);
    const std::vector<SummaryRow> stored = Stored(3);
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(Stored(6).empty());
    EXPECT_EQ(BoxesOfStoredSummary(stored.front()).signatures[std::size_t(c.signatureIndex)], c.signature);
    const std::string sheet = SheetText(w);
    EXPECT_TRUE(Prints(sheet, "汇  3  号")) << text::GbkToUtf8(sheet);
    EXPECT_FALSE(Prints(sheet, "汇  6  号")) << text::GbkToUtf8(sheet);
    EXPECT_TRUE(Prints(sheet, c.signature)) << text::GbkToUtf8(sheet);
    EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), "3");
    EXPECT_FALSE(w.HasUnsavedEdits());
    EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), Debit(stored, "现金")));
  }
  // 打印设置 draws the sheet again on its margins: still the summary stored,
  // not a 汇 number or signature typed over it since.
  SetNumber(w, "8");
  Named<forms::Edit>(w, "电子会计主管框").SetText("戊");
  {
    win::ModalScript margins;
    margins.Drive([](win::Hwnd window) { forms::FormOfWindow(window)->Close(); });
    ASSERT_EQ(yj::testing::PressSkinControl(w.Handle(), "打印设置"), "");
    EXPECT_EQ(margins.Unexpected(), 0u);
  }
  EXPECT_TRUE(Prints(SheetText(w), "汇  3  号")) << text::GbkToUtf8(SheetText(w));
  EXPECT_FALSE(Prints(SheetText(w), "戊")) << text::GbkToUtf8(SheetText(w));
  SetNumber(w, "3");
  Named<forms::Edit>(w, "电子会计主管框").SetText("");
  // The range typed over after 汇总: refused, nothing stored.
  SetRange(w, "1", "3", "4");
  Press(w, "汇总");
  Named<forms::Edit>(w, "到第框").SetText("5");
  EXPECT_EQ(Press(w, "保存"), SummaryRangeChangedText);
  EXPECT_TRUE(Stored(4).empty());
}

// The texts of the preview the last print opened, one a line; "" when the
// print previewed nothing since `before`.
std::vector<std::string> PrintedSince(const std::shared_ptr<const report::Document>& before) {
  const std::shared_ptr<const report::Document> printed = report::LastPreviewedDocument();
  std::vector<std::string> texts;
  if (!printed || printed == before) return texts;
  for (int page = 0; page < static_cast<int>(printed->pages.size()); ++page)
    for (const std::string& line : report::PageTexts(*printed, page)) texts.push_back(line);
  return texts;
}
bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}
// The first amount printed on the row of `account`, in cents: the sheet
// prints a figure digit by digit in its 元角分 boxes after "￥". -1: none.
long long PrintedCents(const std::vector<std::string>& texts, const std::string& account) {
  auto at = std::find(texts.begin(), texts.end(), account);
  if (at == texts.end() || ++at == texts.end() || *at != "￥") return -1;
  std::string digits;
  while (++at != texts.end() && at->size() == 1 && std::isdigit(static_cast<unsigned char>((*at)[0]))) digits += *at;
  return digits.empty() ? -1 : std::stoll(digits);
}

// 汇1 stored as vouchers 1-8 (现金 3600). Loaded, 到第 3 typed and 汇总: the
// sheet shows 1-3 (600) under 汇1, which zzk.edb does not hold. 打印 asks,
// naming 汇1; 否 prints nothing, 是 prints 汇1 as stored, and the sheet keeps
// the computation for 修改. Without the load (汇 1 typed, 1-3, 汇总) 打印 is
// refused as 保存 is; under a number no summary holds it prints the
// computation; a deleted summary's sheet prints nothing.
TEST_F(SummaryWindowTest, APrintUnderAStoredNumberPrintsTheSummaryStoredOrIsRefused) {
  {
    AccountSummaryWindow w(context);
    SaveSummary(w, "1", "8", "1");
    SetRange(w, "1", "3", "1");
    Press(w, "汇总");
    ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
    for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
      SCOPED_TRACE(answer == uikit::MsgBoxYes ? "yes" : "no");
      const auto before = report::LastPreviewedDocument();
      EXPECT_EQ(Asked(w, "打印", {answer}), std::vector<std::string>{uikit::PrintStoredQuestion("汇1号")});
      const std::vector<std::string> printed = PrintedSince(before);
      if (answer == uikit::MsgBoxNo) {
        EXPECT_TRUE(printed.empty());
        continue;
      }
      EXPECT_EQ(PrintedCents(printed, "现金"), 360000);
      EXPECT_TRUE(Holds(printed, "从第：  1  号到第 8 号"));
      EXPECT_TRUE(Holds(printed, "汇  1  号"));
    }
    EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));  // the computation stays
    EXPECT_EQ(Press(w, "保存"), "汇总号重复，请修改");
    EXPECT_EQ(Press(w, "修改"), "修改成功");
    const auto before = report::LastPreviewedDocument();
    EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{});
    EXPECT_EQ(PrintedCents(PrintedSince(before), "现金"), 60000);  // now what zzk.edb holds
  }
  AccountSummaryWindow w(context);
  SetRange(w, "1", "8", "1");
  Press(w, "汇总");
  auto before = report::LastPreviewedDocument();
  EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{SummaryNumberTakenText(1, "打印")});
  EXPECT_TRUE(PrintedSince(before).empty());
  EXPECT_EQ(Press(w, "保存"), "汇总号重复，请修改");
  SetRange(w, "1", "8", "2");
  Press(w, "汇总");
  before = report::LastPreviewedDocument();
  EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{});
  EXPECT_EQ(PrintedCents(PrintedSince(before), "现金"), 360000);
  ChooseStored(w, "1");
  EXPECT_EQ(Asked(w, "删除", {uikit::MsgBoxOk}).back(), "删除成功");
  ASSERT_TRUE(w.ShownRows().empty());
  before = report::LastPreviewedDocument();
  EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{});
  EXPECT_TRUE(PrintedSince(before).empty());
}

// The sheet heads the boxes as 汇总 and 保存 read them: "02" typed in 汇, "01"
// and "08" in the range and "02026" in 年度 head "汇 2 号", "从第 1 号到第 8
// 号" and 2026 on screen and in 打印, and 保存 stores 汇2 of 1-8 under that
// caption. A stored summary whose range no rule reads (a 摘要 planted in
// zzk.edb) shows and prints nothing, the box named.
TEST_F(SummaryWindowTest, TheSheetHeadsTheBoxesAsTheSaveReadsThem) {
  AccountSummaryWindow w(context);
  SetRange(w, "01", "08", "");
  SummaryBoxes boxes = w.Boxes();
  boxes.year = "02026";
  w.SetBoxes(boxes);
  w.Form().Show();
  QWidget* box = win::WidgetOf(Named<forms::Edit>(w, "汇框").Handle());
  box->setFocus();
  QTest::keyClicks(box, "02");
  ASSERT_EQ(Named<forms::Edit>(w, "汇框").Text(), "02");
  ASSERT_EQ(Press(w, "汇总"), "");
  const auto before = report::LastPreviewedDocument();
  EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{});
  const std::vector<std::string> printed = PrintedSince(before);
  ASSERT_FALSE(printed.empty());
  for (const char* heading : {"汇  2  号", "从第：  1  号到第 8 号", "2026 年 12 月"})
    EXPECT_TRUE(Holds(printed, heading)) << heading;
  for (const char* typed : {"汇  02  号", "从第：  01  号到第 08 号", "02026 年 12 月"})
    EXPECT_FALSE(Holds(printed, typed)) << typed;
  EXPECT_TRUE(Prints(SheetText(w), "汇  2  号")) << text::GbkToUtf8(SheetText(w));
  EXPECT_EQ(Press(w, "保存"), "保存成功");
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  ASSERT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.Item(2).rfind("汇2号  1-8号", 0), 0u) << text::GbkToUtf8(list.Item(2));
  EXPECT_TRUE(text::MoneyEqual(Debit(Stored(2), "现金"), 3600));

  // 汇5 planted with a range of "1x".
  {
    store::Table zzk;
    ASSERT_TRUE(zzk.Open(zzkPath, Password())) << zzk.LastError();
    ASSERT_TRUE(zzk.AddRecord({store::Value(2026.0), store::Value(12.0), store::Value(1.0), store::Value(5.0),
                               store::Value(std::string("1x&8&1&8 &&&&")), store::Value(std::string("现金")),
                               store::Value(100.0), store::Value(0.0), store::Value(std::string("借"))}));
    ASSERT_TRUE(zzk.Close());
  }
  Named<forms::ComboBox>(w, "月份框").SetListIndex(10);
  Named<forms::ComboBox>(w, "月份框").SetListIndex(11);
  const std::vector<std::string> said = ChooseStored(w, "5");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front().rfind("从第：", 0), 0u) << text::GbkToUtf8(said.front());
  EXPECT_EQ(SheetText(w), "");
  const auto beforePlanted = report::LastPreviewedDocument();
  EXPECT_EQ(Asked(w, "打印", {}), std::vector<std::string>{});
  EXPECT_TRUE(PrintedSince(beforePlanted).empty());
}

// The sheet's menu command `command` ("导出PDF...") chosen as a person does:
// a right press on the sheet opens the menu, the command is clicked. False
// when the menu did not open or has no such command.
bool ChooseSheetMenu(AccountSummaryWindow& w, const std::string& command) {
  QWidget* viewer = win::WidgetOf(w.Viewer().Window());
  auto* sheet = viewer ? viewer->findChild<QAbstractScrollArea*>() : nullptr;
  if (!sheet) return false;
  bool chosen = false;
  QTimer pick;
  pick.setInterval(0);
  QObject::connect(&pick, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    pick.stop();
    for (QAction* a : menu->actions())
      if (a->isEnabled() && draw::HeldText(a->text()) == command) {
        menu->setActiveAction(a);
        chosen = true;
      }
    QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
  });
  pick.start();
  const QPoint at(40, 40);
  QContextMenuEvent press(QContextMenuEvent::Mouse, at, sheet->viewport()->mapToGlobal(at));
  QApplication::sendEvent(sheet->viewport(), &press);
  pick.stop();
  win::PumpMessages();
  return chosen;
}

// The sheet's own menu over a computation shown under 汇1 loaded (1-3
// computed where zzk.edb holds 1-8): each output asks first, naming 汇1,
// and then makes the output chosen of 汇1 as stored: 导出PDF and 导出CSV
// name a file and write it (no preview opens), 打印 offers the print
// dialog, 打印预览 previews. 否 outputs nothing and names no file. Under
// 汇1 typed without the load the menu is refused as 打印 and 保存 are,
// before a file is named.
TEST_F(SummaryWindowTest, TheSheetsMenuAsksFirstAndMakesTheOutputChosenOfTheSummaryStored) {
  const std::string folder = m_program / "导出";
  ASSERT_TRUE(fs::CreateFolder(folder));
  const std::string question = uikit::PrintStoredQuestion("汇1号");
  {
    AccountSummaryWindow w(context);
    SaveSummary(w, "1", "8", "1");
    SetRange(w, "1", "3", "1");
    Press(w, "汇总");
    ASSERT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));
    const std::string shownCsv = folder + "\\shown.csv";
    ASSERT_TRUE(w.Viewer().ExportCsv(shownCsv).ok);
    struct Case {
      const char* command;
      int answer;
      std::string file;        // written by the output; "" none
      win::QuestionKind then;  // what the output asked after 是
    };
    const Case cases[] = {
        {"导出PDF...", uikit::MsgBoxNo, "", win::QuestionKind::SaveFile},
        {"导出PDF...", uikit::MsgBoxYes, folder + "\\汇1号.pdf", win::QuestionKind::SaveFile},
        {"导出CSV...", uikit::MsgBoxYes, folder + "\\汇1号.csv", win::QuestionKind::SaveFile},
        {"打印", uikit::MsgBoxYes, "", win::QuestionKind::ModalForm},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.command) + (c.answer == uikit::MsgBoxYes ? " yes" : " no"));
      const auto before = report::LastPreviewedDocument();
      win::ModalScript script;
      script.Reply(c.answer);
      script.Reply(c.file.empty() ? win::DialogCancelled : win::DialogAccepted, c.file);
      ASSERT_TRUE(ChooseSheetMenu(w, c.command));
      ASSERT_FALSE(script.Asked().empty());
      EXPECT_EQ(script.Asked()[0].question.text, question);
      EXPECT_EQ(report::LastPreviewedDocument(), before) << "a preview opened";
      if (c.answer == uikit::MsgBoxNo) {
        EXPECT_EQ(script.Asked().size(), 1u);
        continue;
      }
      ASSERT_EQ(script.Asked().size(), 2u);
      EXPECT_EQ(script.Asked()[1].question.kind, c.then);
      if (!c.file.empty()) EXPECT_TRUE(fs::FileExists(c.file).There());
    }
    // The CSV is of 汇1 as stored, not of the computation shown.
    const std::optional<std::string> stored = fs::ReadFile(folder + "\\汇1号.csv");
    const std::optional<std::string> shown = fs::ReadFile(shownCsv);
    ASSERT_TRUE(stored && shown);
    EXPECT_NE(*stored, *shown);
    {
      const auto before = report::LastPreviewedDocument();
      win::ModalScript script;
      script.Reply(uikit::MsgBoxYes);
      ASSERT_TRUE(ChooseSheetMenu(w, "打印预览"));
      EXPECT_EQ(script.Asked().size(), 1u);
      EXPECT_EQ(PrintedCents(PrintedSince(before), "现金"), 360000);
    }
    EXPECT_TRUE(text::MoneyEqual(Debit(w.ShownRows(), "现金"), 600));  // the computation stays
  }
  AccountSummaryWindow w(context);
  SetRange(w, "1", "8", "1");
  Press(w, "汇总");
  for (const char* command : {"打印预览", "打印", "导出PDF...", "导出CSV..."}) {
    SCOPED_TRACE(command);
    const auto before = report::LastPreviewedDocument();
    win::ModalScript script;
    script.Reply(0).Reply(win::DialogCancelled);
    ASSERT_TRUE(ChooseSheetMenu(w, command));
    ASSERT_EQ(script.Asked().size(), 1u);
    EXPECT_EQ(script.Asked()[0].question.text, SummaryNumberTakenText(1, "打印"));
    EXPECT_EQ(report::LastPreviewedDocument(), before);
  }
}

// The list highlights the summary loaded (saved last or clicked) whatever
// moves it: a key or a click onto its heading rows goes back there, a key
// onto another summary loads it, a save highlights the summary saved, and
// another month's list highlights nothing until the month comes back.
TEST_F(SummaryWindowTest, TheListHighlightsTheSummaryLoadedWhateverMovesIt) {
  AccountSummaryWindow w(context);
  forms::ListBox& list = Named<forms::ListBox>(w, "列表框2");
  auto* widget = qobject_cast<QListWidget*>(win::WidgetOf(list.Handle()));
  ASSERT_NE(widget, nullptr);
  auto expectOn = [&](const char* number) {
    QApplication::processEvents();  // a click's highlight settles once its handler is done
    const QList<QListWidgetItem*> selected = widget->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(widget->row(selected.front()), list.ListIndex());
    const std::string highlighted = list.ListIndex() >= 0 ? list.Item(list.ListIndex()) : "";
    EXPECT_EQ(highlighted.rfind(std::string("汇") + number + "号", 0), 0u) << text::GbkToUtf8(highlighted);
    EXPECT_EQ(Named<forms::Edit>(w, "汇框").Text(), number);
    for (const std::string& off : uikit::ChoosersOffTheShownRecord(w.Handle())) ADD_FAILURE() << text::GbkToUtf8(off);
  };
  SaveSummary(w, "1", "3", "1");
  expectOn("1");
  SaveSummary(w, "4", "8", "2");
  expectOn("2");
  ChooseStored(w, "1");
  expectOn("1");
  struct Case {
    const char* what;
    std::function<void()> event;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"Up onto the blank row", [&] { QTest::keyClick(widget, Qt::Key_Up); }, "1"},
      {"Home onto the heading", [&] { QTest::keyClick(widget, Qt::Key_Home); }, "1"},
      {"a click on the heading", [&] { ClickListItem(list, 0); }, "1"},
      {"a click on the blank row", [&] { ClickListItem(list, 1); }, "1"},
      {"Down onto 汇2", [&] { QTest::keyClick(widget, Qt::Key_Down); }, "2"},
      {"Up from 汇2", [&] { QTest::keyClick(widget, Qt::Key_Up); }, "1"},
      {"Up again", [&] { QTest::keyClick(widget, Qt::Key_Up); }, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.event();
    expectOn(c.shown);
  }
  forms::ComboBox& months = Named<forms::ComboBox>(w, "月份框");
  months.SetListIndex(10);  // November holds no summary: nothing highlighted
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_TRUE(uikit::ChoosersOffTheShownRecord(w.Handle()).empty());
  months.SetListIndex(11);
  expectOn("1");
}

// The 汇 box is read by its field's rule at 汇总: "2.5" typed into it stops
// the computation with the box named, and no sheet heads "汇 2.5 号".
TEST_F(SummaryWindowTest, ASummaryNumberTheBoxRefusesStopsTheComputation) {
  AccountSummaryWindow w(context);
  SetRange(w, "1", "3", "");
  w.Form().Show();
  QWidget* box = win::WidgetOf(Named<forms::Edit>(w, "汇框").Handle());
  box->setFocus();
  QTest::keyClicks(box, "2.5");
  ASSERT_EQ(Named<forms::Edit>(w, "汇框").Text(), "2.5");
  const std::string said = Press(w, "汇总");
  EXPECT_EQ(said.rfind("汇：", 0), 0u) << text::GbkToUtf8(said);
  EXPECT_TRUE(w.ShownRows().empty());
  EXPECT_FALSE(Prints(SheetText(w), "2.5")) << text::GbkToUtf8(SheetText(w));
  EXPECT_NE(Press(w, "保存"), "保存成功");
  EXPECT_TRUE(Stored(2.5).empty());
  EXPECT_TRUE(Stored(2).empty());
  // A blank box computes; the number comes with the save.
  SetNumber(w, "");
  EXPECT_EQ(Press(w, "汇总"), "");
  EXPECT_FALSE(w.ShownRows().empty());
}

}  // namespace
}  // namespace yj::ledgers
