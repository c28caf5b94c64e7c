// A program folder with the payroll tables, a unit's pz.edb and one wage
// set, for the payroll tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payroll/payroll_context.h"
#include "payroll/payroll_tables.h"
#include "payroll/wage_sets.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/session/password_material.h"
#include "testing/chart_details.h"
#include "testing/granted_session.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_table.h"

namespace yj::payroll {

class PayrollFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every folder the payroll routines and the recovery touch must exist first: the payroll,
    // personnel, commission and scratch folders, plus the unit books folder hsk\1001.
    for (const char* f : {"gzk", "rsk", "tck", "lsk", "xsk", "hsk\\1001"}) ASSERT_TRUE(fs::CreateFolder(m_program / f));
    m_context.programFolder = m_program.Path();
    m_context.payrollFolder = m_program / "gzk";
    m_context.personnelFolder = m_program / "rsk";
    m_context.commissionFolder = m_program / "tck";
    m_context.books.folder = m_program / "hsk\\1001";
    m_context.books.operatorName = "系统管理员";
    // The context keeps the password in the material's stored form; Password() deciphers the same
    // material, so tables created here open with the context's entry.
    m_context.books.databasePassword = m_material.DatabasePassword();
    m_context.session = yj::testing::GrantedSession(m_material.DatabasePassword());
    // Both payroll tables and the unit's voucher table start empty with their real field lists, so
    // saves and reads find them in place.
    ASSERT_TRUE(store::CreateTable(m_context.WageSetPath(), WageSetFields(), Password()));
    ASSERT_TRUE(store::CreateTable(m_context.WageTablePath(), WageTableFields(), Password()));
    ASSERT_TRUE(store::CreateTable(VoucherPath(), vouchers::VoucherLineFields(), Password()));
    // The chart the sets and their wage vouchers name their accounts in.
    yj::testing::PostingBooks(m_context.books.folder, Password())
        .WriteChart({{"现金"}, {"管理费用"}, {"销售费用"}, {"生产成本"}, {"应付职工薪酬"}});
    // 管理费用's columns, 工资 the one a set without accounts posts to.
    yj::testing::WriteChartDetails(m_context.books.folder, Password(), {{"管理费用", "工资"}}, true);
  }
  std::string Password() const { return shell::DecipherPassword(m_material.DatabasePassword()); }
  std::string VoucherPath() const { return m_context.books.VoucherTablePath(); }
  // Two employees with numbers 1 and 2, two earnings and one deduction: EarningCount is 2, and
  // with no account set, a save posts to 管理费用 / 工资.
  static WageAccountSet Set(std::string name = "管理人员") {
    WageAccountSet s;
    s.name = std::move(name);
    s.employees = {"张伟", "李娜"};
    s.numbers = {"1", "2"};
    s.earnings = {"基本工资", "奖金"};
    s.deductions = {"个人所得税"};
    return s;
  }
  std::vector<vouchers::VoucherLine> VoucherLines() const {
    return yj::testing::PostingBooks(m_context.books.folder, Password()).VoucherLines();
  }
  // Values go in WageTableFields order: set, year, month, data, header, 分割号, 应发, 应扣. Closing lets
  // a later open see the record.
  void AddWageTable(const std::vector<std::string>& values) {
    store::Table t;
    // An ASSERT here only leaves this helper, so the calling test goes on running after a failure.
    ASSERT_TRUE(t.Open(m_context.WageTablePath(), Password()));
    std::vector<store::Value> v(values.begin(), values.end());
    ASSERT_TRUE(t.AddRecord(v));
    ASSERT_TRUE(t.Close());
  }
  // A fresh temporary program folder for each test; every path in m_context lies under it.
  testing::TempProgramFolder m_program;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
  PayrollContext m_context;
};

}  // namespace yj::payroll
