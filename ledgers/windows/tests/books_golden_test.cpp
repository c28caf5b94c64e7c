// The pages the ledger windows print from the golden books (the trial
// balances and the current accounts of ../../tests/books_golden.h), compared
// as texts with the golden files of tests/data, with what each window says
// of the damaged lines beside them. Their figures are checked by hand in the
// rules' golden test (tests/books_golden_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ledgers/tests/books_golden.h"
#include "ledgers/windows/auxiliary_reports_window.h"
#include "platform/forms/controls.h"
#include "platform/win/modal_seam.h"
#include "shell/windows/grid_print.h"
#include "testing/golden.h"
#include "testing/named_control.h"

namespace yj::ledgers {
namespace {

using namespace testing_support;
using yj::testing::ExpectGolden;
using yj::testing::Named;

// The pages of the grid the window printed last.
std::string LastGridPrint() {
  const auto printed = shell::LastGridPrintReport();
  EXPECT_NE(printed, nullptr);
  return printed ? PagesText(report::Generate(*printed)) : "";
}

// The three trial balances of a month printed from the window, which names
// the damaged lines of pz.edb (`damaged` of them) beside them. Their figures
// are checked by hand in the rules' golden test.
void TrialBalancesGolden(const LedgerContext& context, const Books& books, int month, const std::string& prefix,
                         std::int64_t damaged) {
  for (const TrialCase& c : TrialCases) {
    SCOPED_TRACE(c.name);
    AuxiliaryReportsWindow w(context);
    Named<forms::Edit>(w, "往来年").SetText(std::to_string(books.year));
    Named<forms::Edit>(w, "往来月").SetText(std::to_string(month));
    {
      win::ModalScript said;
      w.ShowTrialBalance(c.kind);
      std::vector<std::string> texts;
      for (const auto& asked : said.Asked()) texts.push_back(asked.question.text);
      if (damaged == 0)
        EXPECT_TRUE(texts.empty());
      else
        EXPECT_EQ(texts, std::vector<std::string>{"pz.edb 有 " + std::to_string(damaged) +
                                                  " 行已损坏，未计入（请用数据修复）"});
    }
    w.PrintTrialBalance();
    ExpectGolden(prefix + "_trial_" + c.name + ".txt", LastGridPrint());
  }
}

// The golden books under their own names, apart from the rules' cases.
class GeneratedBooksPrinted : public GeneratedBooksGolden {};
class SampleBooksPrinted : public SampleBooksGolden {};

// ---- The generated year ------------------------------------------------------------

TEST_F(GeneratedBooksPrinted, TrialBalances) { TrialBalancesGolden(Context(), m_books, 6, "generated", 1); }

TEST_F(GeneratedBooksPrinted, CurrentAccounts) {
  // One account at the year's end, and two accounts one after the other
  // (连续统计) at midyear; their figures are checked by hand in the rules'
  // golden test.
  const LedgerContext context = Context();
  // Each report the window shows names the damaged line beside it.
  win::ModalScript said;
  {
    AuxiliaryReportsWindow w(context);
    Named<forms::Edit>(w, "往来年").SetText(YearText());
    Named<forms::Edit>(w, "往来月").SetText("12");
    forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
    combo.SetListIndex(combo.FindItem("应收账款"));
    w.PrintCurrentAccounts();
    ExpectGolden("generated_current_receivables.txt", LastGridPrint());
  }
  AuxiliaryReportsWindow w(context);
  Named<forms::Edit>(w, "往来年").SetText(YearText());
  Named<forms::Edit>(w, "往来月").SetText("6");
  forms::ListBox& withDetails = Named<forms::ListBox>(w, "导航列表框1");
  for (const char* account : {"应收账款", "应付账款"}) {
    int index = withDetails.ItemCount() - 1;
    while (index >= 0 && withDetails.Item(index) != account) --index;
    ASSERT_GE(index, 0) << account;
    withDetails.SetListIndex(index);
    w.AddStatisticsAccount();
  }
  ASSERT_EQ(Named<forms::ListBox>(w, "导航列表框").ItemCount(), 2);
  w.RunContinuousStatistics();
  w.PrintCurrentAccounts();
  ExpectGolden("generated_current_statistics.txt", LastGridPrint());
  ASSERT_FALSE(said.Asked().empty());
  for (const auto& asked : said.Asked()) EXPECT_EQ(asked.question.text, "pz.edb 有 1 行已损坏，未计入（请用数据修复）");
}

// ---- The sample unit -------------------------------------------------------------

TEST_F(SampleBooksPrinted, TrialBalances) {
  TrialBalancesGolden(Context(), m_books, maintenance::SampleMonth, "sample", 0);
}

TEST_F(SampleBooksPrinted, CurrentAccounts) {
  const int month = maintenance::SampleMonth;
  AuxiliaryReportsWindow w(Context());
  Named<forms::Edit>(w, "往来年").SetText(YearText());
  Named<forms::Edit>(w, "往来月").SetText(std::to_string(month));
  forms::ComboBox& combo = Named<forms::ComboBox>(w, "组合框3");
  combo.SetListIndex(combo.FindItem("应收账款"));
  w.PrintCurrentAccounts();
  ExpectGolden("sample_current_receivables.txt", LastGridPrint());
}

}  // namespace
}  // namespace yj::ledgers
