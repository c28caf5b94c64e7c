// Random action sequences through the documents window: a type chosen, the
// amount, partner (typed, or chosen from the type's list), bank account and
// purpose typed or pasted, a fund type chosen, 开单, 保存 and the close, each
// question answered 是 or 否.
//
// The test keeps its own record of what it judges by: the documents and the
// voucher lines the tables hold (changed only by a save said done: one
// document under the number the window showed, and its voucher's lines,
// each with the account and the partner or bank account the boxes showed,
// worked out by the test from the type, as the posting rules of the types
// say), and what the window showed when it last held no typed work. After
// every step the tables must equal that record, the window's own typed-work
// record must agree with the test's, and typed work never goes without the
// question. After a change of state the steps lean toward 开单 and 保存, and
// each seed must make a minimum count of saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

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
#include "testing/granted_session.h"
#include "uikit/skin_message_box.h"
#include "uikit/unsaved_edits_question.h"

namespace yj::documents {
namespace {

using yj::testing::AskedTexts;
using yj::testing::WasAsked;

std::int64_t Cents(double amount) { return std::llround(text::RoundMoney(amount) * 100); }

// A voucher line as the test judges it: the account, the partner or bank
// account field (明细科目) and the amounts in cents.
struct PostedLine {
  std::string account, detail;
  std::int64_t debitCents = 0, creditCents = 0;
  bool operator==(const PostedLine&) const = default;
};

void PrintTo(const PostedLine& l, std::ostream* os) {
  *os << yj::testing::ShowGbk(l.account) << "/" << yj::testing::ShowGbk(l.detail) << " " << l.debitCents << "/"
      << l.creditCents;
}

std::string Utf8(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += " " + yj::testing::ShowGbk(t);
  return out;
}

enum Kind {
  ChooseType,
  TypeAmount,
  PasteAmount,
  TypePartner,
  ListPartner,
  FundType,
  Purpose,
  Bank,
  Issue,
  Save,
  Close,
  KindCount
};

class DocumentsSequenceTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // A second bank account and a second customer: the partner a voucher
    // line carries can be told from the one before.
    Add(Unit("slkm.edb"), [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "", "银行存款", "一般户", 0.0, "真"})); });
    Add(m_program / "khk\\khsz.edb", [](store::Table& t) {
      EXPECT_TRUE(t.AddRecord({"K02", "西山商店", "", "", "", "", "", "", "", "", "", "0", "", "XSSD", ""}));
    });
  }
  void TearDown() override { CloseDocumentsWindow(); }
  void Open() {
    CloseDocumentsWindow();
    DocumentsLaunch launch;
    launch.context = m_context;
    launch.personnelFolder = m_program / "rsk";
    launch.session = yj::testing::GrantedSession(m_context.books.databasePassword);
    win::ModalScript notices;
    for (int i = 0; i < 12; ++i) notices.Reply(1);
    RegisterSlipTemplates();
    OpenDocumentsWindow(launch);
    DocumentsWindow& w = W();
    w.SetBox("年编辑框", "2024");
    w.SetBox("月编辑框", "3");
    w.SetBox("日编辑框", "7");
    w.Choose("单据类型选择框", 0);
    m_type = 0;
    m_kept = Shown();
  }
  DocumentsWindow& W() { return *DocumentsWindow::Current(); }
  std::string DocumentsPath() { return YearDocumentTablePath(m_context.documentsFolder, "2024"); }
  std::string Box(const char* name) { return W().Form().Find(name)->Text(); }
  // The texts a person types or picks, in the boxes that hold work.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const char* name : {"实际发生金额", "单位名称框", "用途框", "单据编号框", "银行账号框", "对账信息框"})
      out.push_back(Box(name));
    return out;
  }
  bool Dirty() { return Shown() != m_kept; }
  int NumberField() {
    const auto fields = FinancialDocumentFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == "单据号") return static_cast<int>(i);
    ADD_FAILURE() << "no document number field";
    return 0;
  }
  std::vector<std::string> TableNumbers() {
    std::vector<std::string> out;
    for (const auto& row : Rows(DocumentsPath())) out.push_back(row[std::size_t(NumberField())]);
    return out;
  }
  std::vector<PostedLine> TableLines() {
    std::vector<PostedLine> out;
    for (const auto& l : Lines()) out.push_back({l.account, l.detail, Cents(l.debit), Cents(l.credit)});
    return out;
  }
  // The voucher of a document of type `type` (0 收货款, 1 其他收入, 2
  // 存款转现金) for the boxes shown, line by line in posting order: the
  // money account is 现金 for the fund type 现金 (or none) and otherwise
  // 银行存款 with the bank account; 收货款 credits 应收账款 of the partner,
  // 存款转现金 takes the cash out of the bank account named as its partner.
  static std::vector<PostedLine> ExpectedVoucher(int type, int fund, const std::string& partner,
                                                 const std::string& bank, std::int64_t a) {
    const bool cash = fund < 1;
    const PostedLine money{cash ? "现金" : "银行存款", cash ? "" : bank, a, 0};
    switch (type) {
      case 0: return {money, {"应收账款", partner, 0, a}};
      case 1: return {{"现金", "", a, 0}, {"营业外收入", "", 0, a}};
      default: return {{"银行存款", partner, 0, a}, {"现金", "", a, 0}};
    }
  }

  // After a change of state, two steps in three lean toward a save: an
  // amount and a partner where there is none, 开单 over boxes changed since
  // the last one, then 保存.
  Kind SteeredKind() {
    if (text::TextToNumber(Box("实际发生金额")) == 0) return TypeAmount;
    if (Box("单位名称框").empty()) return TypePartner;
    return Shown() != m_issued ? Issue : Save;
  }
  std::string Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked, bool& dropStep);
  std::string SaveStep(std::vector<std::string>& asked);
  std::string ModelText() {
    std::string out = "model: type " + std::to_string(m_type) + ", fund " + std::to_string(m_fund) + "\n  documents:";
    out += Utf8(m_documents) + "\n  voucher lines:";
    for (const PostedLine& l : m_lines)
      out += " " + yj::testing::ShowGbk(l.account) + "/" + yj::testing::ShowGbk(l.detail) + " " +
             std::to_string(l.debitCents) + "/" + std::to_string(l.creditCents);
    out += "\n  kept:" + Utf8(m_kept) + "\n  shown:" + Utf8(Shown()) + "\n";
    return out;
  }

  int m_type = 0;                        // the type the window shows
  int m_fund = -1;                       // the fund type chosen for it, -1 none
  std::vector<std::string> m_documents;  // the numbers of the documents stored, by the test's record
  std::vector<PostedLine> m_lines;       // the voucher lines stored, by the test's record
  std::vector<std::string> m_kept;       // Shown() when the window last held no typed work
  std::vector<std::string> m_issued;     // Shown() after the last 开单, for the steering
  bool m_steer = false;
  int m_saves = 0;  // saves of the seed running
};

std::string DocumentsSequenceTest::Step(yj::testing::SequencePicker& pick, std::vector<std::string>& asked,
                                        bool& dropStep) {
  DocumentsWindow& w = W();
  const std::vector<std::string> shown = Shown();
  const bool drop = pick.OneIn(2);
  win::ModalScript script;
  script.Reply(drop ? uikit::MsgBoxYes : uikit::MsgBoxNo);
  for (int i = 0; i < 8; ++i) script.Reply(1);
  Kind kind = static_cast<Kind>(pick.Pick(KindCount));
  if (m_steer && pick.Pick(3) != 0) kind = SteeredKind();
  dropStep = kind == ChooseType || kind == Close;
  std::string what;
  const std::vector<std::string> amounts = {"", "100", "250.5", "0.1", "12.345"};
  const std::vector<std::string> partners = {"", "东方商行", "西山商店", "基本户", "一般户"};
  switch (kind) {
    case ChooseType: {
      const int type = pick.Pick(3);
      w.Choose("单据类型选择框", type);
      what = "type " + std::to_string(type);
      // The type shown chosen again changes nothing; another one empties
      // the boxes when nothing was typed or the question was answered 是.
      if (type != m_type && (drop || !WasAsked(AskedTexts(script), uikit::DropEditsQuestion))) {
        m_type = type;
        m_fund = -1;
        m_kept = Shown();
      }
      break;
    }
    case TypeAmount: {
      const std::string amount = m_steer ? pick.Of(std::vector<std::string>{"100", "250.5", "0.1"}) : pick.Of(amounts);
      w.SetBox("实际发生金额", amount);
      what = "amount '" + amount + "'";
      break;
    }
    case PasteAmount:
      forms::PasteText(*w.Form().Get<forms::Edit>("实际发生金额"), std::to_string(pick.Pick(10)));
      what = "paste amount";
      break;
    case TypePartner: {
      const std::string partner = pick.Of(partners);
      w.SetBox("单位名称框", partner);
      what = "partner '" + text::GbkToUtf8(partner) + "'";
      break;
    }
    case ListPartner: {
      const int index = pick.Pick(2);
      w.Choose("单位名称框", index);
      what = "partner from the list " + std::to_string(index);
      break;
    }
    case FundType: {
      const int fund = pick.Pick(2);
      w.Choose("组合框6", fund);
      m_fund = fund;
      what = "fund type " + std::to_string(fund);
      break;
    }
    case Purpose:
      w.SetBox("用途框", pick.OneIn(2) ? "货款" : "");
      what = "purpose";
      break;
    case Bank: {
      const std::string bank = pick.Of(std::vector<std::string>{"", "基本户", "一般户"});
      w.SetBox("银行账号框", bank);
      what = "bank '" + text::GbkToUtf8(bank) + "'";
      break;
    }
    case Issue:
      w.IssueClicked();
      m_issued = Shown();
      what = "issue";
      break;
    case Save: {
      m_steer = false;
      return SaveStep(asked);
    }
    default: {
      const win::Hwnd handle = w.Handle();
      win::SendMessage(handle, win::WM_CLOSE, 0, 0);
      what = "close";
      if (DocumentsWindow::Current() == nullptr || !win::IsWindow(handle) || !W().IsOpen()) {
        asked = AskedTexts(script);
        Open();
        m_fund = -1;
        return what + ", reopen";
      }
      break;
    }
  }
  asked = AskedTexts(script);
  if (Shown() != shown) m_steer = true;
  return what;
}

// 保存: when said done, one document under the number shown, and its
// voucher's lines for the type, amount, partner and bank account shown.
std::string DocumentsSequenceTest::SaveStep(std::vector<std::string>& asked) {
  const std::string number = Box("单据编号框");
  const std::string partner = Box("单位名称框"), bank = Box("银行账号框");
  const std::int64_t amount = Cents(text::TextToNumber(Box("实际发生金额")));
  const std::vector<std::string> shown = Shown();
  win::ModalScript script;
  for (int i = 0; i < 8; ++i) script.Reply(1);
  W().SaveClicked();
  asked = AskedTexts(script);
  if (!WasAsked(asked, "保存完成")) return "save (refused:" + Utf8(asked) + ")";
  ++m_saves;
  m_documents.push_back(number);
  for (const PostedLine& l : ExpectedVoucher(m_type, m_fund, partner, bank, amount)) m_lines.push_back(l);
  EXPECT_EQ(Shown(), shown) << "the window shows other than it saved";
  m_kept = Shown();
  return "save " + text::GbkToUtf8(number) + " (" + text::GbkToUtf8(partner) + ", " + text::GbkToUtf8(bank) + ")";
}

TEST_F(DocumentsSequenceTest, EveryStepActsOnWhatTheWindowShows) {
  const std::vector<yj::testing::SequenceRun> runs = yj::testing::SequenceRuns({1, 2, 3}, 200);
  std::optional<yj::testing::SequenceRun> running;
  std::size_t next = 0;
  int index = 0;  // the step of the seed running
  const auto start = [&] {
    running = runs[next++];
    index = 0;
    m_saves = 0;
    m_steer = false;
    m_fund = -1;
    Open();
    // The seeds share the tables: the record starts from what they hold.
    m_documents = TableNumbers();
    m_lines = TableLines();
  };
  yj::testing::RunSequences(runs, start, [&](yj::testing::SequencePicker& pick) {
    const bool dirtyBefore = Dirty();
    const std::vector<std::string> shownBefore = Shown();
    std::vector<std::string> asked;
    bool mayDrop = false;
    const std::string what = Step(pick, asked, mayDrop);
    const std::string fault =
        yj::testing::TypedWorkFault({dirtyBefore, mayDrop, WasAsked(asked, uikit::DropEditsQuestion),
                                     what.ends_with(", reopen"), Dirty(), Shown() == shownBefore});
    EXPECT_TRUE(fault.empty()) << what << ": " << fault;
    EXPECT_EQ(W().HasUnsavedEdits(), Dirty()) << "the window's record of typed work disagrees with the test's";
    EXPECT_EQ(TableNumbers(), m_documents) << "the documents stored differ from the test's record";
    EXPECT_EQ(TableLines(), m_lines) << "the voucher lines stored differ from the test's record";
    // Each seed saves at least one document a hundred steps.
    if (++index == running->steps) {
      EXPECT_GE(m_saves, std::max(1, running->steps / 100)) << "seed " << running->seed << " saved too few";
    }
    if (::testing::Test::HasFailure()) ADD_FAILURE() << ModelText();
    return what;
  });
}

}  // namespace
}  // namespace yj::documents
