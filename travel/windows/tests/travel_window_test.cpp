// The travel-claim window and its history window driven with real mouse and
// key events: rows inserted, typed factors giving 金额 and 小计, 清空数据,
// 删除行 on a header row, saving and replacing, reopening from the history,
// the skin button and the template that does not load.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/field_messages.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/fs/fs.h"
#include "platform/grid_controls/grid.h"
#include "platform/ini/ini.h"
#include "platform/report_viewer/print_preview.h"
#include "platform/report_viewer/viewer.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/field_kind.h"
#include "platform/win/message_loop.h"
#include "platform/win/messages.h"
#include "platform/win/modal_seam.h"
#include "platform/win/qt_window.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "shell/books/table_access.h"
#include "shell/printing/report_templates.h"
#include "shell/session/password_material.h"
#include "shell/tests/window_driving.h"
#include "shell/windows/launchers.h"
#include "testing/granted_session.h"
#include "testing/named_control.h"
#include "testing/temp_program_folder.h"
#include "travel/claim_grid.h"
#include "travel/claim_table.h"
#include "travel/travel_report.h"
#include "travel/windows/travel_install.h"
#include "travel/windows/travel_query_window.h"
#include "travel/windows/travel_window.h"
#include "uikit/skin_message_box.h"
#include "uikit/skin_window.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::travel {
namespace {

using shell::testing::ClickAt;

using yj::testing::Named;

class TravelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk"));
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    m_context.books.folder = m_folder / "hsk\\1001";
    m_context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    m_context.session = yj::testing::GrantedSession(m_context.books.databasePassword);
    RegisterTravelReportTemplate();
  }
  void TearDown() override {
    CloseTravelWindow();
    win::PumpMessages();
  }

  TravelWindow& Open() {
    OpenTravelWindow(m_context);
    TravelWindow* w = TravelWindow::Current();
    EXPECT_NE(w, nullptr);
    QApplication::setActiveWindow(win::WidgetOf(w->Handle()));
    return *w;
  }
  static void Press(TravelWindow& w, int button) { ClickAt(w.Handle(), w.ButtonCentre(button)); }

  // Types a text into a cell as a user does: the cursor there, F2, the keys,
  // Enter.
  static void TypeInto(TravelWindow& w, int row, int col, const char* keys) {
    grid::Grid& g = w.ClaimGrid();
    g.SetCursor(row, col);
    ASSERT_TRUE(g.BeginEdit()) << row << "," << col;
    for (const char* p = keys; *p; ++p) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, *p);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }

  std::vector<std::string> Asked() const {
    std::vector<std::string> texts;
    for (const auto& q : m_script.Asked()) texts.push_back(q.question.text);
    return texts;
  }

  std::vector<std::string> StoredNumbers() {
    std::vector<std::string> out;
    shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
    EXPECT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
      if (!r.IsDeleted()) out.push_back(std::to_string(r.Int("编号")));
      return true;
    }));
    return out;
  }

  testing::TempProgramFolder m_folder;
  TravelContext m_context;
  win::ModalScript m_script;
};

TEST_F(TravelWindowTest, RowsFactorsSubtotalsClearAndDelete) {
  TravelWindow& w = Open();
  grid::Grid& g = w.ClaimGrid();
  EXPECT_TRUE(fs::FileExists(m_context.ClaimTablePath()).There());  // made at opening
  EXPECT_EQ(g.Rows(), 2);
  Press(w, 1);
  Press(w, 1);
  EXPECT_EQ(g.Rows(), 4);
  TypeInto(w, 2, 7, "2");
  TypeInto(w, 2, 8, "50.5");
  TypeInto(w, 2, 4, "0.1");
  TypeInto(w, 2, 5, "0.2");
  EXPECT_EQ(g.CellText(2, 9), "101.00");
  EXPECT_EQ(g.CellText(2, 13), "101.30");
  TypeInto(w, 3, 10, "3");
  TypeInto(w, 3, 11, "80");
  EXPECT_EQ(g.CellText(3, 12), "240.00");
  EXPECT_EQ(g.CellText(3, 13), "240.00");
  g.SetCursor(2, 9);
  EXPECT_FALSE(g.BeginEdit());  // computed columns are locked

  g.SetCursor(1, 0);  // a header row: 删除行 does nothing
  Press(w, 2);
  EXPECT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.RawText(1, 0), "月");
  g.SetCursor(3, 0);
  Press(w, 2);
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.CellText(2, 13), "101.30");

  Press(w, 3);  // 清空数据
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.RawText(2, 7), "");
  EXPECT_EQ(g.RawText(0, 7), "途中补助");
  g.SetCursor(2, 13);
  EXPECT_FALSE(g.BeginEdit());
  TypeInto(w, 2, 7, "1");
  TypeInto(w, 2, 8, "10");
  EXPECT_EQ(g.CellText(2, 13), "10.00");
}

TEST_F(TravelWindowTest, TypedRatesAreKeptAsShownSoAmountsMultiplyOut) {
  TravelWindow& w = Open();
  grid::Grid& g = w.ClaimGrid();
  Press(w, 1);
  TypeInto(w, 2, 10, "3");
  TypeInto(w, 2, 11, "0.125");  // a third decimal is not taken
  EXPECT_EQ(g.CellText(2, 11), "0.12");
  EXPECT_EQ(g.CellText(2, 12), "0.36");  // 3 x 0.12 as shown
  EXPECT_EQ(g.CellText(2, 13), "0.36");
  TypeInto(w, 2, 7, "2");
  TypeInto(w, 2, 8, "0.015");
  EXPECT_EQ(g.CellText(2, 8), "0.01");
  EXPECT_EQ(g.CellText(2, 9), "0.02");  // 2 x 0.01
  EXPECT_EQ(g.CellText(2, 13), "0.38");
}

TEST_F(TravelWindowTest, SavingAsksBeforeReplacingAndOffersTheRecentValues) {
  TravelWindow& w = Open();
  w.SetNumberText("");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked(), std::vector<std::string>{"请填写编号"});
  EXPECT_TRUE(StoredNumbers().empty());

  w.SetNumberText("007");
  Named<forms::ComboBox>(w, "姓名框").SetText("张三");
  Named<forms::ComboBox>(w, "部门框").SetText("销售部");
  Press(w, 1);
  TypeInto(w, 2, 2, "AB");
  TypeInto(w, 2, 3, "C!D");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "保存成功");
  EXPECT_EQ(StoredNumbers(), std::vector<std::string>{"7"});
  EXPECT_EQ(w.ClaimGrid().RawText(2, 3), "C！D");  // the window shows what is stored
  EXPECT_EQ(Named<forms::ComboBox>(w, "姓名框").FindItem("张三"), 0);
  EXPECT_EQ(Named<forms::ComboBox>(w, "部门框").FindItem("销售部"), 0);
  EXPECT_EQ(Named<forms::ComboBox>(w, "职务框").ItemCount(), 0);  // an empty value is never added
  EXPECT_EQ(w.ClaimGrid().Column(2).items, std::vector<std::string>{"AB"});
  EXPECT_EQ(ini::ReadIniString(m_folder / "vedi.ini", "差旅费", "终点", "?"), "C！D");

  // Again under 7: the question, 取消 keeps the claim; 确认 replaces it.
  m_script.Reply(uikit::MsgBoxCancel);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "编号存在，要替换吗？");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "保存成功");
  EXPECT_EQ(StoredNumbers(), std::vector<std::string>{"7"});
  EXPECT_EQ(ini::ReadIniString(m_folder / "vedi.ini", "差旅费", "姓名", "?"), "张三");

  m_script.Reply(uikit::MsgBoxOk);
  w.SetNumberText("7x");
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "编号只能是大于0的整数");
}

// 保存 pressed with the mouse while a cell's editor is still open (the
// keyboard stays in the editor: a drawn button takes no focus) takes the
// typed text first, through the grid's own path: a figure the cell's rule
// takes is stored with the 小计 it gives, and the claim then holds no typed
// work; a text the rule refuses stops the save with the rule's message,
// nothing stored, the cell as it was.
TEST_F(TravelWindowTest, SaveTakesTheTextOfTheCellBeingEditedFirst) {
  struct Case {
    const char* what;
    int column;
    const char* keys;
    const char* stored;   // the cell as stored, "" when nothing is saved
    const char* refusal;  // the rule's message, "" when the text is taken
  };
  const Case cases[] = {
      {"a sign alone", 5, "-", "", "住宿费：只能是数字，最多两位小数"},
      {"a figure", 4, "12", "12.00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TravelWindow& w = Open();
    grid::Grid& g = w.ClaimGrid();
    w.SetNumberText("9");
    Press(w, 1);
    g.SetCursor(2, c.column);
    ASSERT_TRUE(g.BeginEdit());
    QTest::keyClicks(QApplication::focusWidget(), c.keys);
    draw::TakeFieldMessages();
    const std::size_t asked = Asked().size();
    m_script.Reply(uikit::MsgBoxOk);
    Press(w, 4);  // 保存, the editor still open
    if (*c.refusal != '\0') {
      // The refused text stays in the open editor, nothing typed is lost.
      EXPECT_TRUE(g.IsEditing());
      const auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(editor->text().toStdString(), c.keys);
      EXPECT_EQ(draw::TakeFieldMessages(), std::vector<std::string>{c.refusal});
      EXPECT_EQ(Asked().size(), asked);  // no save ran
      EXPECT_TRUE(StoredNumbers().empty());
      EXPECT_EQ(g.RawText(2, c.column), "");
      EXPECT_TRUE(w.HasUnsavedEdits());  // the added row
      g.EndEdit(false);
    } else {
      EXPECT_FALSE(g.IsEditing());
      EXPECT_EQ(Asked().back(), "保存成功");
      std::vector<std::string> rows;
      shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
      ASSERT_TRUE(opened.ok()) << opened.error();
      EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
        if (!r.IsDeleted()) rows = text::SplitText(r.Text("内容"), "&");
        return true;
      }));
      ASSERT_GE(rows.size(), 2u);  // from the caption row on
      const std::vector<std::string> cells = text::SplitText(rows[1], "!");
      ASSERT_EQ(cells.size(), std::size_t(ClaimColumns));
      EXPECT_EQ(cells[std::size_t(c.column)], c.stored);
      EXPECT_EQ(cells[13], c.stored);  // 小计
      EXPECT_FALSE(w.HasUnsavedEdits());
    }
    m_script.Reply(uikit::MsgBoxYes);  // the close drops what was not saved
    CloseTravelWindow();
    win::PumpMessages();
  }
}

// A paste wider than its cell is refused whole with the field's width,
// whether the cell is being edited or not, and 保存 stores the cell as it
// shows, never a cut of the paste.
TEST_F(TravelWindowTest, APasteWiderThanItsCellIsRefusedWholeAndNothingOfItIsStored) {
  TravelWindow& w = Open();
  grid::Grid& g = w.ClaimGrid();
  QWidget* form = win::WidgetOf(w.Handle());
  form->show();
  QApplication::setActiveWindow(form);
  w.SetNumberText("9");
  Named<forms::ComboBox>(w, "姓名框").SetText("张三");
  Press(w, 1);
  TypeInto(w, 2, 3, "AB");
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "长";
  ASSERT_TRUE(win::SetClipboardText(wide));
  for (bool editing : {false, true}) {
    draw::TakeFieldMessages();
    g.SetCursor(2, 3);
    g.SetFocus();
    if (editing) ASSERT_TRUE(g.BeginEdit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    if (editing) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g.RawText(2, 3), "AB") << editing;
    const std::vector<std::string> said = draw::TakeFieldMessages();
    EXPECT_EQ(std::count(said.begin(), said.end(), "终点：最多 40 个字节"), 1) << editing;
  }
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "保存成功");
  shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
  ASSERT_TRUE(opened.ok()) << opened.error();
  std::vector<std::string> stored;
  EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
    if (!r.IsDeleted()) stored.push_back(r.Text("内容"));
    return true;
  }));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NE(stored[0].find("AB"), std::string::npos);
  EXPECT_EQ(stored[0].find("长"), std::string::npos);
}

TEST_F(TravelWindowTest, AnAdvanceOutsideTheAmountRuleIsRefusedBeforeTheSave) {
  TravelWindow& w = Open();
  w.SetNumberText("8");
  Named<forms::ComboBox>(w, "姓名框").SetText("李四");
  auto* advance = w.Form().Get<forms::Edit>("预支框");
  ASSERT_NE(advance, nullptr);
  for (const char* typed : {"abc", "1e3", "500.005"}) {
    advance->SetText(typed);
    m_script.Reply(uikit::MsgBoxOk);
    Press(w, 4);
    EXPECT_EQ(Asked().back().rfind("预支：", 0), 0u) << typed;
    EXPECT_TRUE(StoredNumbers().empty()) << typed;
  }
  advance->SetText("500.5");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "保存成功");
}

TEST_F(TravelWindowTest, AClaimComesBackFromTheHistory) {
  TravelWindow& w = Open();
  w.SetNumberText("12");
  ClaimHeader h = w.CurrentHeader();
  h.prepared = {2026, 5, 31};
  h.departure = {2026, 5, 20};
  h.returned = {2026, 5, 18};
  h.name = "李四";
  h.purpose = "培训";
  h.days = "9";
  w.SetHeader(h);
  Press(w, 1);
  TypeInto(w, 2, 4, "35");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  ASSERT_EQ(StoredNumbers(), std::vector<std::string>{"12"});

  // The window is emptied, then the claim is chosen in the history.
  Press(w, 3);
  w.SetNumberText("");
  Named<forms::ComboBox>(w, "姓名框").SetText("");
  Press(w, 5);
  TravelQueryWindow* q = w.QueryWindow();
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->IsOpen());
  Named<forms::DatePicker>(*q, "日期框1").SetValue({2026, 5, 1});
  QWidget* findButton = win::WidgetOf(q->Form().Find("按钮1")->Handle());
  QTest::mouseClick(findButton, Qt::LeftButton, {}, findButton->rect().center());
  ASSERT_EQ(Named<forms::ListBox>(*q, "列表框1").ItemCount(), 1);
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(Named<forms::ListBox>(*q, "列表框1").Handle()));
  ASSERT_NE(list, nullptr);
  const QPoint item = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
  // The emptied window is typed work of its own: dropped on 是.
  m_script.Reply(uikit::MsgBoxYes);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
  EXPECT_EQ(Asked().back(), uikit::DropEditsQuestion);
  EXPECT_EQ(w.NumberText(), "12");
  EXPECT_EQ(w.CurrentHeader().name, "李四");
  EXPECT_EQ(w.CurrentHeader().purpose, "培训");
  EXPECT_EQ(w.CurrentHeader().returned, (ClaimDate{2026, 5, 18}));
  EXPECT_EQ(Named<forms::Edit>(w, "天数框").Text(), "9");  // the stored number, not the dates' -2
  EXPECT_EQ(w.ClaimGrid().CellText(2, 4), "35.00");
  EXPECT_EQ(w.ClaimGrid().CellText(2, 13), "35.00");

  // A month without claims empties the list.
  m_script.Reply(uikit::MsgBoxOk);
  Named<forms::DatePicker>(*q, "日期框1").SetValue({2026, 6, 1});
  q->FindClaimsOfMonth();
  EXPECT_EQ(Asked().back(), "没有历史记录");
  EXPECT_EQ(Named<forms::ListBox>(*q, "列表框1").ItemCount(), 0);

  // The history window closes with the travel window.
  const win::Hwnd queryWindow = q->Handle();
  w.Form().Close();
  win::PumpMessages();
  EXPECT_FALSE(win::IsWindow(queryWindow));
  EXPECT_EQ(TravelWindow::Current(), nullptr);
}

// Typed work is never dropped unasked: closing the window (as 锁定 does,
// through WM_CLOSE) and bringing a claim back from the history ask the
// common question while the claim shown differs from the one loaded or
// saved; 否 keeps the window and what was typed, 是 goes on. Nothing is asked
// when nothing was typed since.
TEST_F(TravelWindowTest, TypedWorkIsDroppedOnlyOnYes) {
  TravelWindow& w = Open();
  w.SetNumberText("7");
  Named<forms::ComboBox>(w, "姓名框").SetText("王五");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  ASSERT_EQ(StoredNumbers(), std::vector<std::string>{"7"});
  const std::size_t asked = Asked().size();
  StoredClaim stored;
  stored.header = "2026,5,31,李四,,2026,,5,20,2026,5,22,1,培训,,2";
  stored.content = "月!日";

  struct Case {
    const char* what;
    std::function<void()> typeIt;
  };
  const Case typed[] = {
      {"a header box", [&] { Named<forms::ComboBox>(w, "姓名框").SetText("赵六"); }},
      {"the number", [&] { w.SetNumberText("8"); }},
      {"a cell", [&] { TypeInto(w, 2, 4, "35"); }},
  };
  for (const Case& c : typed) {
    SCOPED_TRACE(c.what);
    Press(w, 1);
    c.typeIt();
    const std::string shownNumber = w.NumberText(), shownName = w.CurrentHeader().name;
    ASSERT_TRUE(w.HasUnsavedEdits());
    m_script.Reply(uikit::MsgBoxNo).Reply(uikit::MsgBoxNo);
    win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
    EXPECT_FALSE(w.ShowStoredClaim("9", stored));
    ASSERT_EQ(TravelWindow::Current(), &w);
    EXPECT_EQ(w.NumberText(), shownNumber);
    EXPECT_EQ(w.CurrentHeader().name, shownName);
    const std::size_t before = asked + 3 * std::size_t(&c - typed);
    ASSERT_EQ(Asked().size(), before + 2);
    EXPECT_EQ(Asked().back(), uikit::DropEditsQuestion);
    // 是 loads the claim; then nothing is typed, and nothing is asked.
    m_script.Reply(uikit::MsgBoxYes);
    EXPECT_TRUE(w.ShowStoredClaim("9", stored));
    EXPECT_EQ(w.CurrentHeader().name, "李四");
    EXPECT_FALSE(w.HasUnsavedEdits());
    EXPECT_TRUE(w.ShowStoredClaim("9", stored));
    EXPECT_EQ(Asked().size(), before + 3);
  }
  w.SetNumberText("10");
  m_script.Reply(uikit::MsgBoxYes);
  win::SendMessage(w.Handle(), win::WM_CLOSE, 0, 0);
  win::PumpMessages();
  EXPECT_EQ(TravelWindow::Current(), nullptr);
  EXPECT_EQ(StoredNumbers(), std::vector<std::string>{"7"});
}

// A double click in the history brings back the claim as clbx.edb holds it
// then, not as 查找 found it: claims 1 (300) and 2 (500) listed, claim 1
// brought back and saved as number 2 with 700 (确认 to replace), then 2
// double-clicked in the same list: the window shows and prints 700, and a
// later 保存 keeps 700.
TEST_F(TravelWindowTest, AClaimBroughtBackFromTheHistoryIsTheOneStoredThen) {
  TravelWindow& w = Open();
  Press(w, 1);
  for (const auto& [number, amount] : {std::pair{"1", "300"}, std::pair{"2", "500"}}) {
    w.SetNumberText(number);
    TypeInto(w, 2, 4, amount);
    m_script.Reply(uikit::MsgBoxOk);
    Press(w, 4);
  }
  ASSERT_EQ(StoredNumbers(), (std::vector<std::string>{"1", "2"}));
  Press(w, 5);
  TravelQueryWindow* q = w.QueryWindow();
  ASSERT_NE(q, nullptr);
  QWidget* findButton = win::WidgetOf(q->Form().Find("按钮1")->Handle());
  QTest::mouseClick(findButton, Qt::LeftButton, {}, findButton->rect().center());
  auto* list = qobject_cast<QListWidget*>(win::WidgetOf(Named<forms::ListBox>(*q, "列表框1").Handle()));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  const auto doubleClick = [&](int index) {
    const QPoint item = list->visualItemRect(list->item(index)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
  };
  doubleClick(0);
  ASSERT_EQ(w.NumberText(), "1");
  ASSERT_EQ(w.ClaimGrid().CellText(2, 4), "300.00");
  TypeInto(w, 2, 4, "700");
  w.SetNumberText("2");
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  Press(w, 4);
  ASSERT_EQ(Asked().back(), "保存成功");
  const std::size_t asked = Asked().size();
  doubleClick(1);
  EXPECT_EQ(Asked().size(), asked) << "nothing was typed since the save";
  EXPECT_EQ(w.NumberText(), "2");
  EXPECT_EQ(w.ClaimGrid().CellText(2, 4), "700.00");
  const auto texts = report::PageTexts(w.ReportDocument(), 0);
  const auto prints = [&](const std::string& words) {
    return std::find(texts.begin(), texts.end(), words) != texts.end();
  };
  EXPECT_TRUE(prints("柒佰元整")) << ::testing::PrintToString(texts);
  EXPECT_FALSE(prints("伍佰元整")) << ::testing::PrintToString(texts);
  m_script.Reply(uikit::MsgBoxOk).Reply(uikit::MsgBoxOk);
  Press(w, 4);
  std::string content;
  shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
    if (!r.IsDeleted() && r.Int("编号") == 2) content = r.Text("内容");
    return true;
  }));
  EXPECT_NE(content.find("700"), std::string::npos) << ::testing::PrintToString(content);
  EXPECT_EQ(content.find("500"), std::string::npos) << ::testing::PrintToString(content);
}

// Return on a number of the history list brings that claim back, as a
// double click does; Return on the date runs 查找.
TEST_F(TravelWindowTest, ReturnInTheHistoryFindsAndOpensAClaim) {
  TravelWindow& w = Open();
  for (const char* number : {"3", "4"}) {
    w.SetNumberText(number);
    Named<forms::ComboBox>(w, "姓名框").SetText(std::string("员工") + number);
    m_script.Reply(uikit::MsgBoxOk);
    Press(w, 4);
  }
  ASSERT_EQ(StoredNumbers(), (std::vector<std::string>{"3", "4"}));
  Press(w, 5);
  TravelQueryWindow* q = w.QueryWindow();
  ASSERT_NE(q, nullptr);
  auto& date = Named<forms::DatePicker>(*q, "日期框1");
  auto& list = Named<forms::ListBox>(*q, "列表框1");
  date.SetFocus();
  win::SendMessage(date.Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  ASSERT_EQ(list.ItemCount(), 2);
  list.SetListIndex(0);
  list.SetFocus();
  win::SendMessage(list.Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
  EXPECT_EQ(w.NumberText(), "3");
  EXPECT_EQ(w.CurrentHeader().name, "员工3");
}

// A key the claim number refuses is said at the box, as a refused paste is.
// A typed point is not refused alone: "1.5" never becomes claim 15; it stays
// as typed and the save refuses it.
TEST_F(TravelWindowTest, TheClaimNumberSaysARefusedKeyAsItSaysARefusedPaste) {
  TravelWindow& w = Open();
  auto& number = Named<forms::Edit>(w, "编辑框1");
  QWidget* box = win::WidgetOf(number.Handle());
  box->setFocus();
  const std::optional<text::FieldKind> kind = forms::FieldOf(number);
  ASSERT_TRUE(kind.has_value());
  const std::string refusal = text::ReadField(*kind, "1.5").error;
  ASSERT_FALSE(refusal.empty());
  struct Case {
    const char* keys;  // typed one by one, or pasted whole
    bool pasted;
    const char* shown;
    std::vector<std::string> said;
  } cases[] = {
      {"15", false, "15", {}},
      // A typed point stays with what follows it, refused when the claim is
      // saved: dropping the point alone would turn 1.5 into 15.
      {"1.", false, "1.", {}},
      {"1.5", false, "1.5", {}},
      {"a", false, "", {refusal}},
      {"1.5", true, "", {refusal}},
  };
  for (const Case& c : cases) {
    number.SetText("");
    draw::TakeFieldMessages();
    if (c.pasted)
      forms::PasteText(number, c.keys);
    else
      QTest::keyClicks(box, c.keys);
    EXPECT_EQ(number.Text(), c.shown) << c.keys;
    EXPECT_EQ(draw::TakeFieldMessages(), c.said) << c.keys;
  }
  number.SetText("");
  QTest::keyClicks(box, "1.5");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), "编号只能是大于0的整数");
  EXPECT_TRUE(StoredNumbers().empty());
}

TEST_F(TravelWindowTest, TripDaysFollowTheDates) {
  TravelWindow& w = Open();
  Named<forms::DatePicker>(w, "出差日期框").SetValue({2026, 3, 30});
  Named<forms::DatePicker>(w, "回来日期框").SetValue({2026, 4, 2});
  EXPECT_EQ(Named<forms::Edit>(w, "天数框").Text(), "3");
  Named<forms::DatePicker>(w, "回来日期框").SetValue({2026, 3, 28});
  EXPECT_EQ(Named<forms::Edit>(w, "天数框").Text(), "-2");
}

TEST_F(TravelWindowTest, OneWindowAtATimeAndTheSkinButtonStoresItsPicture) {
  TravelWindow& w = Open();
  OpenTravelWindow(m_context);
  EXPECT_EQ(TravelWindow::Current(), &w);
  ClickAt(w.Handle(), w.SkinButtonCentre());
  std::set<std::string> pictures;
  for (int n = 1; n <= 6; ++n) pictures.insert(m_folder / ("skin\\bk\\" + std::to_string(n) + ".jpg"));
  EXPECT_TRUE(pictures.contains(ini::ReadIniString(m_folder / "vedi.ini", "皮肤", "差旅费专项管理", "none")));
}

TEST_F(TravelWindowTest, TheSkinHasTheCloseAndSkinButtonsAndAResizableBorder) {
  TravelWindow& w = Open();
  EXPECT_EQ(w.Skin().CaptionFlags(), uikit::CaptionClose | uikit::CaptionSkinButton);
  EXPECT_EQ(w.Skin().FixedSize(), 0);
  EXPECT_EQ(w.Skin().CornerRadius(), 0);
}

TEST_F(TravelWindowTest, TheShellsLauncherOpensTheWindowOnTheUnitOfTheLogin) {
  InstallTravel();
  shell::LoginContext login;
  login.unitFolder = m_context.books.folder;
  login.passwords = shell::BuildPasswordMaterial();
  login.permissions = shell::DefaultGroupPermissions();
  yj::testing::GrantLogin(login);
  shell::OpenTravelWindow(login, {});
  ASSERT_NE(TravelWindow::Current(), nullptr);
  EXPECT_EQ(win::GetWindowText(TravelWindow::Current()->Handle()), "差旅费专项管理");
  EXPECT_TRUE(fs::FileExists(m_folder / "hsk\\1001\\clbx.edb").There());
  EXPECT_TRUE(m_script.Asked().empty());
}

TEST_F(TravelWindowTest, ATemplateThatDoesNotLoadIsNamedAndTheWindowCloses) {
  shell::RegisterReportTemplate(std::string(TravelReportName), "Object Report\n  Colour=1\nEnd\n");
  m_script.Reply(uikit::MsgBoxOk);
  OpenTravelWindow(m_context);
  RegisterTravelReportTemplate();
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_TRUE(Asked()[0].starts_with("差旅费报销单模板无法载入：")) << Asked()[0];
  EXPECT_EQ(TravelWindow::Current(), nullptr);
}

TEST_F(TravelWindowTest, ThePrintedFormShowsTheClaimAsItStands) {
  TravelWindow& w = Open();
  Press(w, 1);
  TypeInto(w, 2, 4, "12");
  Named<forms::ComboBox>(w, "姓名框").SetText("王五");
  const report::Document d = w.ReportDocument();
  ASSERT_EQ(d.pages.size(), 1u);
  const auto texts = report::PageTexts(d, 0);
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("王五")), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("壹拾贰元整")), texts.end());
}

// A cell retyped over claim 7 as stored is not printed under its number
// (打印 printed ￥900.00 玖佰元整 while clbx.edb held 100): 打印 asks,
// naming the claim stored; 否 prints nothing and keeps the typing, 是 prints
// the claim as stored.
TEST_F(TravelWindowTest, APrintOverTypedWorkAsksAndPrintsTheClaimStored) {
  TravelWindow& w = Open();
  w.SetNumberText("7");
  Named<forms::ComboBox>(w, "姓名框").SetText("王五");
  Press(w, 1);
  TypeInto(w, 2, 4, "100");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  ASSERT_EQ(Asked().back(), "保存成功");
  TypeInto(w, 2, 4, "900");
  ASSERT_TRUE(w.HasUnsavedEdits());
  const auto has = [](const report::Document& d, const char* text) {
    for (int page = 0; page < static_cast<int>(d.pages.size()); ++page) {
      const auto texts = report::PageTexts(d, page);
      if (std::find(texts.begin(), texts.end(), std::string(text)) != texts.end()) return true;
    }
    return false;
  };
  for (const int answer : {uikit::MsgBoxNo, uikit::MsgBoxYes}) {
    SCOPED_TRACE(answer == uikit::MsgBoxYes ? "yes" : "no");
    const auto before = report::LastPreviewedDocument();
    win::ModalScript ask;
    ask.Reply(answer);
    Press(w, 6);  // 打印
    ASSERT_EQ(ask.Asked().size(), 1u);
    EXPECT_EQ(ask.Asked()[0].question.text, uikit::PrintStoredQuestion("编号7的报销单"));
    const auto after = report::LastPreviewedDocument();
    if (answer == uikit::MsgBoxNo) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, before);
    EXPECT_TRUE(has(*after, "壹佰元整"));
    EXPECT_FALSE(has(*after, "玖佰元整"));
    EXPECT_TRUE(has(*after, "王五"));
  }
  EXPECT_EQ(w.ClaimGrid().CellText(2, 4), "900.00");  // the typing stays
  EXPECT_TRUE(has(w.ReportDocument(), "玖佰元整"));   // and the window shows it
  m_script.Reply(uikit::MsgBoxYes);                   // the close drops what was not saved
}

// Two rows each within the amount range add up beyond it: the form's total,
// its capitals and the refund would print as marks and blanks, so both the
// print and the save refuse, naming the total, and nothing is stored.
TEST_F(TravelWindowTest, ATotalBeyondTheAmountRangeIsNeitherPrintedNorSaved) {
  TravelWindow& w = Open();
  w.SetNumberText("8");
  Press(w, 1);
  Press(w, 1);
  TypeInto(w, 2, 4, "600000000000");
  TypeInto(w, 3, 4, "600000000000");
  ASSERT_EQ(w.ClaimGrid().CellText(3, 13), "600000000000.00");
  const std::string beyond = "总计金额：金额超出范围（绝对值最大 999,999,999,999.99），";
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 6);
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked().back(), beyond + "不能打印");
  m_script.Reply(uikit::MsgBoxOk);
  Press(w, 4);
  EXPECT_EQ(Asked().back(), beyond + "不能保存");
  EXPECT_TRUE(StoredNumbers().empty());
}

TEST(HistoryWindow, OpensBesideTheClaimInsideTheWorkArea) {
  struct Case {
    const char* name;
    win::Rect claim, workArea;
    win::Point at;
  };
  const int w = 225, h = 406;
  const Case cases[] = {
      {"room on the right", {140, 60, 1140, 532}, {0, 0, 1400, 900}, {1148, 60}},
      {"room on the left only", {300, 60, 1300, 532}, {0, 0, 1400, 900}, {67, 60}},
      {"no room: over the last columns", {12, 60, 1012, 532}, {0, 0, 1024, 768}, {799, 60}},
      {"kept above the bottom", {140, 700, 1140, 1172}, {0, 0, 1400, 900}, {1148, 494}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const win::Point at = HistoryWindowPlace(c.claim, w, h, c.workArea);
    EXPECT_EQ(at, c.at);
    EXPECT_GE(at.x, c.workArea.left);
    EXPECT_LE(at.x + w, c.workArea.right);
    // Never over the claim's first columns.
    EXPECT_TRUE(at.x >= c.claim.left + 400 || at.x + w <= c.claim.left);
  }
}

}  // namespace
}  // namespace yj::travel
