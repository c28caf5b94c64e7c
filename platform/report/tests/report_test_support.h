// Shared by the report tests: the sample templates under tests/data and the
// records fed to them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/report/report_model.h"
#include "platform/report/template_parser.h"

namespace yj::report::testing {

// YANJI_TEST_DATA must be a C string defined at build time; the name is appended after a single
// '/', and nothing checks that the file exists.
inline std::string DataPath(const std::string& name) { return std::string(YANJI_TEST_DATA) + "/" + name; }

// Loads a sample template into the report; a failure fails the test.
inline void LoadSample(Report& report, const std::string& name) {
  // ASSERT_TRUE in a void helper returns only from this helper, so the calling test keeps running
  // after a failed load unless it checks HasFatalFailure().
  const TemplateResult r = LoadTemplateFile(report, DataPath(name));
  ASSERT_TRUE(r.ok) << r.error;
}

// One row of the summary recordset; month is 1-based, and FeedSummary writes every member as text.
struct SummaryRow {
  int month;
  std::string account;
  double debit, credit;
};

// Accounts of three months: 10, 12 and 8 rows.
inline std::vector<SummaryRow> SummaryRows() {
  // Twelve account names; no month count exceeds 12, so Accounts[i] stays in range.
  static const char* const Accounts[] = {"库存现金", "银行存款", "应收账款", "其他应收款", "原材料",
                                         "库存商品", "固定资产", "累计折旧", "应付账款", "应付职工薪酬",
                                         "应交税费", "主营业务收入"};
  std::vector<SummaryRow> rows;
  // Rows for months 1, 2 and 3, thirty rows in all.
  const int counts[] = {10, 12, 8};
  for (int m = 0; m < 3; ++m) {
    for (int i = 0; i < counts[m]; ++i) {
      // Every third row (i = 0, 3, 6, 9) is credit-only at 800 + i, and the others are debit-only
      // at 1000·(i+1) + 10.5·m; e.g. month 2 (m = 1), i = 4 gives debit 5010.5 and credit 0.
      rows.push_back({m + 1, Accounts[i], (i % 3 == 0) ? 0.0 : 1000.0 * (i + 1) + m * 10.5,
                      (i % 3 == 0) ? 800.0 + i : 0.0});
    }
  }
  return rows;
}

// A fetch handler feeding rows by field name.
inline void FeedSummary(Report& report, const std::vector<SummaryRow>& rows) {
  // The template must already be loaded so that the report has a recordset; on null the ASSERT
  // returns from this helper only.
  Recordset* rs = report.GetRecordset();
  ASSERT_NE(rs, nullptr);
  for (const SummaryRow& r : rows) {
    // Each record is Append, then the field sets, then Post; amounts pass through std::to_string,
    // so 5010.5 is stored as "5010.500000".
    rs->Append();
    rs->SetField("月", std::to_string(r.month));
    rs->SetField("总账科目", r.account);
    rs->SetField("借方金额", std::to_string(r.debit));
    rs->SetField("贷方金额", std::to_string(r.credit));
    rs->Post();
  }
}

struct VoucherLine {
  int number;
  int month;
  std::string summary, account, detail;
  double debit, credit;
};

// Voucher 1 with three lines, voucher 2 with eight (two pages), voucher 3 of
// the next month with two.
inline std::vector<VoucherLine> VoucherLines() {
  // Voucher 1 balances: a 2000 debit against credits of 1500 and 500.
  std::vector<VoucherLine> lines = {
      {1, 3, "提取备用金", "库存现金", "", 2000, 0},
      {1, 3, "提取备用金", "银行存款", "工商银行", 0, 1500},
      {1, 3, "提取备用金", "银行存款", "建设银行", 0, 500},
  };
  // Seven travel lines of 100.5, 200.5 … 700.5 sum to 2803.5, which the cash credit line below
  // balances; with the three lines of voucher 1 they make eight lines.
  for (int i = 0; i < 7; ++i) {
    lines.push_back({2, 3, "报销差旅费" + std::to_string(i + 1), "管理费用", "差旅费", 100.0 * (i + 1) + 0.5, 0});
  }
  lines.push_back({2, 3, "报销差旅费", "库存现金", "", 0, 2803.5});
  // Voucher 3 is in month 4, so its two lines follow a change of month after vouchers 1 and 2 of
  // month 3.
  lines.push_back({3, 4, "收到货款", "银行存款", "工商银行", 123456.78, 0});
  lines.push_back({3, 4, "收到货款", "应收账款", "甲公司", 0, 123456.78});
  return lines;
}

// Header fields (attachments, signers, year, day) are the same on every line; only number, month
// and the line texts change between lines.
inline void FeedVouchers(Report& report, const std::vector<VoucherLine>& lines) {
  Recordset* rs = report.GetRecordset();
  ASSERT_NE(rs, nullptr);
  for (const VoucherLine& l : lines) {
    rs->Append();
    rs->SetField("摘要", l.summary);
    rs->SetField("总账科目", l.account);
    rs->SetField("明细科目", l.detail);
    rs->SetField("借方金额", std::to_string(l.debit));
    rs->SetField("贷方金额", std::to_string(l.credit));
    rs->SetField("附件", "2");
    rs->SetField("会计主管", "王主管");
    rs->SetField("出纳", "李出纳");
    rs->SetField("审核", "赵审核");
    rs->SetField("制单", "钱制单");
    rs->SetField("号", std::to_string(l.number));
    rs->SetField("年", "2024");
    rs->SetField("月", std::to_string(l.month));
    rs->SetField("日", "15");
    rs->Post();
  }
}

// Appends `parts` identical records; zero or a negative count appends nothing.
inline void FeedReceipts(Report& report, int parts) {
  Recordset* rs = report.GetRecordset();
  ASSERT_NE(rs, nullptr);
  for (int i = 0; i < parts; ++i) {
    rs->Append();
    rs->SetField("付款单位", "甲商贸有限公司");
    rs->SetField("款项名", "货款");
    rs->SetField("金额", "12345.6");
    rs->SetField("财务主管", "王主管");
    rs->SetField("出纳", "李出纳");
    rs->SetField("审核", "赵审核");
    rs->SetField("经办", "孙经办");
    rs->SetField("记账", "钱记账");
    rs->SetField("号", "0000123");
    rs->SetField("年", "2024");
    rs->SetField("月", "5");
    rs->SetField("日", "20");
    rs->SetField("收款单位", "砚霁示范公司");
    rs->SetField("备注", "上次往来余额：0元。");
    rs->Post();
  }
}

struct LedgerEntry {
  int month, day, number;
  std::string summary;
  double debit, credit;
};

// Two months of entries of a bank account.
inline std::vector<LedgerEntry> LedgerEntries() {
  std::vector<LedgerEntry> entries;
  // January: nine entries on days 3, 6 … 27; even i are debits of 1000 + i and odd i credits of
  // 300 + i, e.g. i = 1 is a credit of 301 on day 6.
  for (int i = 0; i < 9; ++i) entries.push_back({1, 3 + i * 3, i + 1, "一月业务" + std::to_string(i + 1), i % 2 ? 0 : 1000.0 + i, i % 2 ? 300.0 + i : 0});
  // February: eight entries on days 2, 5 … 23; i of 0, 3 and 6 are debits of 2000, and the rest
  // are credits of 150.25.
  for (int i = 0; i < 8; ++i) entries.push_back({2, 2 + i * 3, i + 1, "二月业务" + std::to_string(i + 1), i % 3 ? 0 : 2000.0, i % 3 ? 150.25 : 0});
  return entries;
}

inline void FeedLedger(Report& report, const std::vector<LedgerEntry>& entries) {
  Recordset* rs = report.GetRecordset();
  ASSERT_NE(rs, nullptr);
  for (const LedgerEntry& e : entries) {
    rs->Append();
    rs->SetField("月", std::to_string(e.month));
    rs->SetField("日", std::to_string(e.day));
    rs->SetField("字", "记");
    rs->SetField("号", std::to_string(e.number));
    rs->SetField("摘要", e.summary);
    rs->SetField("借方金额", std::to_string(e.debit));
    rs->SetField("贷方金额", std::to_string(e.credit));
    rs->Post();
  }
}

// The opening figures agree: a 5000 debit less a 1000 credit gives the 4000 balance.
inline void SetLedgerParameters(Report& report) {
  report.SetParameter("科目名", "银行存款");
  report.SetParameter("核算单位", "砚霁示范公司");
  report.SetParameter("年", "2024");
  report.SetParameter("转上年借", "5000");
  report.SetParameter("转上年贷", "1000");
  report.SetParameter("转上年余", "4000");
}

// A folder where tests leave their PDF and PNG files for a look by eye:
// $YANJI_REPORT_OUT when set, else a fresh temporary folder.
inline std::string OutputFolder() {
  // An empty YANJI_REPORT_OUT counts as unset; the variable is read again and CreateFolder is
  // called on every call.
  if (const char* out = std::getenv("YANJI_REPORT_OUT"); out && *out) {
    fs::CreateFolder(out);
    return out;
  }
  // The function-local static makes the temporary folder once per test process, so every test
  // without the variable writes into the same folder.
  static const std::string folder = fs::MakeTempFolder("report-test");
  return folder;
}

}  // namespace yj::report::testing
