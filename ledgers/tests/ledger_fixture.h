// A unit folder in a temporary program folder with the tables a ledger test
// needs, written from short row lists.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "accounts/account_tables.h"
#include "ledgers/ledger_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/password_material.h"
#include "testing/temp_program_folder.h"
#include "vouchers/voucher_table.h"

namespace yj::ledgers::testing_support {

// A voucher line with the fields the ledgers read.
struct Line {
  double year, month, day;
  int number;
  std::string general;  // 总账科目 (empty on a sub-line)
  std::string posting;  // 核算科目
  std::string detail;   // 明细科目
  double debit, credit;
  std::string side;
  std::string summary = "摘要";
};

// A balance row of bb.edb (detail empty) or mxbb.edb.
struct Balance {
  double year, month;
  std::string general, detail;
  double debit, credit;
  std::string side;
};

class LedgerFixture {
 public:
  LedgerFixture() { fs::CreateFolder(unit); fs::CreateFolder(m_program / "lsk"); }

  std::string Password() const { return shell::DecipherPassword(password); }

  void WriteVouchers(const std::vector<Line>& lines, const std::vector<int>& deletedRows = {}) {
    Create(voucherPath, vouchers::VoucherLineFields());
    store::Table table;
    table.Open(voucherPath, Password());
    for (const Line& l : lines) {
      table.AddBlankRecord();
      table.Write("年", l.year);
      table.Write("月", l.month);
      table.Write("日", l.day);
      table.Write("号", l.number);
      table.Write("摘要", l.summary);
      table.Write("总账科目", l.general);
      table.Write("核算科目", l.posting);
      table.Write("明细科目", l.detail);
      table.Write("借方金额", l.debit);
      table.Write("贷方金额", l.credit);
      table.Write("方向", l.side);
    }
    for (int row : deletedRows) {
      table.GoTo(row);
      table.MarkDeleted();
    }
    table.Close();
  }

  void WriteBalances(const std::vector<Balance>& rows, bool detail, const std::vector<int>& deletedRows = {}) {
    const std::string path = unit + "\\" + std::string(detail ? accounts::DetailBalanceTableName
                                                              : accounts::GeneralBalanceTableName);
    Create(path, detail ? accounts::DetailBalanceFields() : accounts::GeneralBalanceFields());
    store::Table table;
    table.Open(path, Password());
    for (const Balance& b : rows) {
      table.AddBlankRecord();
      table.Write("年", b.year);
      table.Write("月", b.month);
      table.Write("总账科目", b.general);
      if (detail) table.Write("明细科目", b.detail);
      table.Write("借方金额", b.debit);
      table.Write("贷方金额", b.credit);
      table.Write("方向", b.side);
    }
    for (int row : deletedRows) {
      table.GoTo(row);
      table.MarkDeleted();
    }
    table.Close();
  }

  void Create(const std::string& path, const std::vector<store::FieldSpec>& fields) {
    store::CreateTable(path, fields, Password());
  }

  testing::TempProgramFolder m_program;
  std::string unit = m_program / "hsk\\1001";
  std::string voucherPath = unit + "\\pz.edb";
  std::string zzkPath = unit + "\\zzk.edb";
  shell::PasswordEntry password = shell::BuildPasswordMaterial().DatabasePassword();
};

}  // namespace yj::ledgers::testing_support
