// A unit folder in a temporary program folder with the tables a ledger test
// needs, written from short row lists.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_tables.h"
#include "accounts/posting_reader.h"
#include "ledgers/ledger_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/books/unit_books.h"
#include "shell/session/password_material.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"
#include "vouchers/voucher_table.h"

namespace yj::ledgers::testing_support {

// A voucher line with the fields the ledgers read, and a balance row of
// bb.edb (detail empty) or mxbb.edb: the shared postings of the books' tests.
using Line = yj::testing::PostingLine;
using Balance = yj::testing::OpeningRow;

class LedgerFixture {
 public:
  LedgerFixture() { fs::CreateFolder(unit); fs::CreateFolder(m_program / "lsk"); }

  std::string Password() const { return shell::DecipherPassword(password); }

  yj::testing::PostingBooks Postings() const { return {unit, Password()}; }
  // The books of `folder` (the unit folder unless named).
  shell::UnitBooks Books(const std::string& folder) const { return {folder, password, "", ""}; }
  shell::UnitBooks Books() const { return Books(unit); }

  void WriteVouchers(const std::vector<Line>& lines, const std::vector<int>& deletedRows = {}) {
    Postings().WritePostings(lines, deletedRows);
  }

  void WriteBalances(const std::vector<Balance>& rows, bool detail, const std::vector<int>& deletedRows = {}) {
    Postings().WriteOpeningRows(rows, detail, deletedRows);
  }

  void Create(const std::string& path, const std::vector<store::FieldSpec>& fields) {
    store::CreateTable(path, fields, Password());
  }

  testing::TempProgramFolder m_program;
  std::string unit = m_program / "hsk\\1001";
  std::string voucherPath = unit + "\\pz.edb";
  std::string zzkPath = unit + "\\zzk.edb";
  shell::PasswordEntry password = shell::BuildPasswordMaterial().DatabasePassword();
  // The damaged records the readers passed over (none unless a test damages one).
  accounts::LeftOut m_leftOut;
};

}  // namespace yj::ledgers::testing_support
