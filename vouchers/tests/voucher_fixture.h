// A unit folder with an empty pz.edb under the database password, for the
// voucher tests, and small helpers to write and read its lines.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/session/password_material.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

class VoucherFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_unit));
    ASSERT_TRUE(store::CreateTable(VoucherPath(), VoucherLineFields(), Password()));
    // The chart every save checks the accounts of its lines against.
    yj::testing::PostingBooks(m_unit, Password())
        .WriteChart({{"现金"},
                     {"银行存款"},
                     {"应收账款"},
                     {"管理费用"},
                     {"应付职工薪酬"},
                     {"主营业务收入"},
                     {"营业外收入"},
                     {"差旅费"},
                     {"销售费用"}});
  }
  std::string Password() const { return shell::DecipherPassword(m_material.DatabasePassword()); }
  std::string VoucherPath() const { return m_unit + "\\pz.edb"; }

  void AddLines(const std::vector<VoucherLine>& lines) {
    yj::testing::PostingBooks(m_unit, Password()).AddVoucherLines(lines);
  }
  // The unflagged lines, in record order.
  std::vector<VoucherLine> Lines() const { return yj::testing::PostingBooks(m_unit, Password()).VoucherLines(); }
  std::string Bytes() const { return fs::ReadFile(VoucherPath()).value_or(""); }

  static VoucherLine Line(int year, int month, int number, int row, std::string account, double debit,
                          double credit) {
    VoucherLine l;
    l.year = year;
    l.month = month;
    l.day = 1;
    l.number = number;
    l.row = row;
    l.color = "假";
    l.account = account;
    l.postingAccount = std::move(account);
    l.debit = debit;
    l.credit = credit;
    l.direction = "真";
    l.maker = "张三";
    return l;
  }

  testing::TempProgramFolder m_program;
  std::string m_unit = m_program / "hsk\\1001";
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
};

}  // namespace yj::vouchers
