// Random action sequences through the documents window: a type chosen, the
// amount, partner and purpose typed or pasted, a fund type chosen, 开单,
// 保存 and the close, each question answered 是 or 否. After every step a
// small model of its own holds the window to what it shows: the tables
// change only at a save said done, by one document under the number the
// window showed with the amount it showed and its voucher lines for that
// amount; typed work never goes without the question, and 否 keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "documents/document_slip.h"
#include "documents/document_tables.h"
#include "documents/tests/document_fixture.h"
#include "documents/windows/documents_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/fields.h"
#include "platform/forms/form.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "testing/action_sequence.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::documents {
namespace {

using yj::testing::AskedTexts;
using yj::testing::WasAsked;

std::int64_t Cents(double amount) { return std::llround(text::RoundMoney(amount) * 100); }

class DocumentsSequenceTest : public DocumentFixture {
 protected:
  void TearDown() override { CloseDocumentsWindow(); }
  void Open() {
    CloseDocumentsWindow();
    DocumentsLaunch launch;
    launch.context = m_context;
    launch.personnelFolder = m_program / "rsk";
    win::ModalScript notices;
    for (int i = 0; i < 12; ++i) notices.Reply(1);
    RegisterSlipTemplates();
    OpenDocumentsWindow(launch);
    DocumentsWindow& w = W();
    w.SetBox("年编辑框", "2024");
    w.SetBox("月编辑框", "3");
    w.SetBox("日编辑框", "7");
    w.Choose("单据类型选择框", 0);
  }
  DocumentsWindow& W() { return *DocumentsWindow::Current(); }
  std::string DocumentsPath() { return YearDocumentTablePath(m_context.documentsFolder, "2024"); }
  // The texts a person types, in the boxes that hold work.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const char* name : {"实际发生金额", "单位名称框", "用途框", "单据编号框"})
      out.push_back(W().Form().Find(name)->Text());
    return out;
  }
  int NumberField() {
    const auto fields = FinancialDocumentFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == "单据号") return static_cast<int>(i);
    ADD_FAILURE() << "no 单据号";
    return 0;
  }

  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  int m_saves = 0;
};

std::string DocumentsSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                        bool& dropStep) {
  DocumentsWindow& w = W();
  const auto documentsBefore = Rows(DocumentsPath());
  const auto linesBefore = Lines();
  const std::vector<std::string> shown = Shown();
  const bool drop = pick.OneIn(2);
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  for (int i = 0; i < 8; ++i) script.Reply(1);
  dropStep = false;
  std::string what;
  const std::vector<std::string> amounts = {"", "100", "250.5", "0.1", "12.345"};
  switch (pick.Pick(10)) {
    case 0: {
      const int type = pick.Pick(3);
      dropStep = true;
      w.Choose("单据类型选择框", type);
      what = "type " + std::to_string(type);
      break;
    }
    case 1:
    case 2: {
      const std::string amount = pick.Of(amounts);
      w.SetBox("实际发生金额", amount);
      what = "amount '" + amount + "'";
      break;
    }
    case 3:
      forms::PasteText(*w.Form().Get<forms::Edit>("实际发生金额"), std::to_string(pick.Pick(10)));
      what = "paste amount";
      break;
    case 4:
      w.SetBox("单位名称框", pick.OneIn(4) ? "" : "东方商行");
      what = "partner";
      break;
    case 5:
      w.Choose("组合框6", pick.Pick(2));
      what = "fund type";
      break;
    case 6:
      w.SetBox("用途框", pick.OneIn(2) ? "货款" : "");
      what = "purpose";
      break;
    case 7:
      w.IssueClicked();
      what = "issue";
      break;
    case 8: {
      const std::string number = w.Form().Find("单据编号框")->Text();
      const double amount = text::TextToNumber(w.Form().Find("实际发生金额")->Text());
      w.SaveClicked();
      asked = AskedTexts(script);
      what = "save";
      const auto documents = Rows(DocumentsPath());
      const auto lines = Lines();
      if (WasAsked(asked, "保存完成")) {
        ++m_saves;
        EXPECT_EQ(documents.size(), documentsBefore.size() + 1) << "保存 wrote other than one document";
        if (documents.size() == documentsBefore.size() + 1) {
          EXPECT_EQ(documents.back()[std::size_t(NumberField())], number) << "保存 under another number than shown";
        }
        EXPECT_GT(lines.size(), linesBefore.size());
        std::int64_t debit = 0;
        for (std::size_t i = linesBefore.size(); i < lines.size(); ++i) debit += Cents(lines[i].debit);
        EXPECT_EQ(debit, Cents(amount)) << "the voucher of another amount than shown";
        EXPECT_FALSE(w.HasUnsavedEdits());
        EXPECT_EQ(Shown(), shown) << "the window shows other than it saved";
      } else {
        EXPECT_EQ(documents, documentsBefore) << "a refused 保存 wrote a document";
        EXPECT_EQ(lines.size(), linesBefore.size()) << "a refused 保存 wrote voucher lines";
      }
      return what;
    }
    default: {
      dropStep = true;
      const win::Hwnd handle = w.Handle();
      win::SendMessage(handle, win::WM_CLOSE, 0, 0);
      what = "close";
      if (DocumentsWindow::Current() == nullptr || !win::IsWindow(handle) || !W().IsOpen()) {
        asked = AskedTexts(script);
        Open();
        return what + ", reopen";
      }
      break;
    }
  }
  asked = AskedTexts(script);
  EXPECT_EQ(Rows(DocumentsPath()), documentsBefore) << what << " wrote a document";
  EXPECT_EQ(Lines().size(), linesBefore.size()) << what << " wrote voucher lines";
  return what;
}

TEST_F(DocumentsSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 200);
  yj::testing::RunSequences(
      runs, [&] { Open(); },
      [&](yj::testing::SequencePicker& pick) {
        return yj::testing::TypedWorkCheckedStep(
            [&] { return W().HasUnsavedEdits(); }, [&] { return Shown(); },
            [&](std::vector<std::string>& asked, bool& mayDrop) { return Step(pick, asked, mayDrop); });
      });
  if (runs.size() > 1) {
    EXPECT_GT(m_saves, 0) << "no run reached a save";
  }
}

}  // namespace
}  // namespace yj::documents
