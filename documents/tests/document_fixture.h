// A program folder with unit 1001's chart (the accounts the documents
// post to, a bank account and an expense item), an empty pz.edb, the
// partner tables and the statement tables, for the documents tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_tables.h"
#include "documents/document_entry.h"
#include "documents/document_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "shell/session/password_material.h"
#include "shell/books/sibling_tables.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"
#include "vouchers/voucher_line.h"
#include "vouchers/voucher_table.h"

namespace yj::documents {

// Each test gets its own program folder, built in SetUp; tests then use Unit, Add, Rows and
// Receipt against those tables, and the same m_context for every save or issue call.
class DocumentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every table below is made inside one of these folders, so they must exist first; a failed
    // ASSERT here ends SetUp, and gtest then skips the test body.
    for (const char* f : {"hsk\\1001", "khk", "gyk", "dzk", "lsk"}) ASSERT_TRUE(fs::CreateFolder(m_program / f));
    // Deciphered once here; Add and Rows open the same tables through Password(), so all of them
    // share one key.
    const std::string pw = Password();
    ASSERT_TRUE(store::CreateTable(Unit("pz.edb"), vouchers::VoucherLineFields(), pw));
    ASSERT_TRUE(store::CreateTable(Unit("zzkm.edb"), accounts::GeneralAccountFields(), pw));
    ASSERT_TRUE(store::CreateTable(Unit("slkm.edb"), accounts::DetailAccountFields(), pw));
    ASSERT_TRUE(store::CreateTable(Unit("dlkm.edb"), accounts::ColumnAccountFields(), pw));
    // Each general account is added as a row marked "真" with 1 as its last field.
    Add(Unit("zzkm.edb"), [](store::Table& t) {
      for (const char* a : {"现金", "银行存款", "应收账款", "其他应收款", "管理费用", "营业外收入", "应付账款"})
        EXPECT_TRUE(t.AddRecord({a, "真", "", store::Value(), "", 1}));
    });
    // 基本户 sits under 银行存款, and 办公费 under 管理费用.
    Add(Unit("slkm.edb"), [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "", "银行存款", "基本户", 0.0, "真"})); });
    Add(Unit("dlkm.edb"), [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"", "", "管理费用", "办公费", "真"})); });
    // gysz and yssz share the supplier fields; yssz holds 王五 as Y01 with a balance of "1000", and
    // khsz holds 东方商行 as K01 with "2000".
    ASSERT_TRUE(store::CreateTable(m_program / "khk\\khsz.edb", shell::CustomerFields(), pw));
    ASSERT_TRUE(store::CreateTable(m_program / "gyk\\gysz.edb", shell::SupplierFields(), pw));
    ASSERT_TRUE(store::CreateTable(m_program / "gyk\\yssz.edb", shell::SupplierFields(), pw));
    // Both statement tables have the same fields.
    ASSERT_TRUE(store::CreateTable(m_program / "dzk\\spdzd.edb", StatementLineFields(), pw));
    ASSERT_TRUE(store::CreateTable(m_program / "dzk\\gjdzd.edb", StatementLineFields(), pw));
    Add(m_program / "gyk\\gysz.edb",
        [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"G01", "华北纸业", "HBZY", "", "", "", "1000", "", ""})); });
    Add(m_program / "gyk\\yssz.edb",
        [](store::Table& t) { EXPECT_TRUE(t.AddRecord({"Y01", "王五", "WW", "", "", "", "1000", "", ""})); });
    Add(m_program / "khk\\khsz.edb", [](store::Table& t) {
      EXPECT_TRUE(t.AddRecord({"K01", "东方商行", "", "", "", "", "", "", "", "", "", "2000", "", "DFSH", ""}));
    });

    // cwk is not created here: with no year table, NextDocumentSerial still gives 1, and tests
    // that write one create the folder first.
    m_context.documentsFolder = m_program / "cwk";
    m_context.customerFolder = m_program / "khk";
    m_context.supplierFolder = m_program / "gyk";
    // Unit("") is the unit folder itself, hsk\1001, with no file name after it.
    m_context.books.folder = Unit("");
    m_context.statementFolder = m_program / "dzk";
    // The context keeps the enciphered form, and Password() deciphers the same material.
    m_context.books.databasePassword = m_material.DatabasePassword();
    m_context.settingsPassword = m_material.SettingsPassword();
    m_context.books.operatorName = "管理员";
  }

  std::string Password() const { return shell::DecipherPassword(m_material.DatabasePassword()); }
  // For example, Unit("pz.edb") gives m_program / "hsk\\1001\\pz.edb".
  std::string Unit(std::string_view name) const {
    return name.empty() ? m_program / "hsk\\1001" : m_program / ("hsk\\1001\\" + std::string(name));
  }
  template <class F>
  void Add(const std::string& path, F f) {
    store::Table t;
    // Add writes its rows through f and closes the table before returning.
    ASSERT_TRUE(t.Open(path, Password())) << t.LastError();
    f(t);
    ASSERT_TRUE(t.Close());
  }
  // A file that cannot be read compares as "<missing>" instead of failing.
  std::string Bytes(const std::string& path) const { return fs::ReadFile(path).value_or("<missing>"); }

  // Unflagged records of a table, as rows of texts.
  std::vector<std::vector<std::string>> Rows(const std::string& path) const {
    std::vector<std::vector<std::string>> out;
    store::Table t;
    // A table that does not open gives no rows, the same as an empty one.
    if (!t.Open(path, Password())) return out;
    EXPECT_TRUE(t.Scan([&](const store::RecordView& r) {
      // Returning true goes on with the scan; flagged records are passed over.
      if (r.IsDeleted()) return true;
      std::vector<std::string> row;
      // Fields are numbered from 1 to FieldCount.
      for (int i = 1; i <= r.FieldCount(); ++i) row.push_back(r.Text(i));
      out.push_back(std::move(row));
      return true;
    }));
    return out;
  }
  std::vector<vouchers::VoucherLine> Lines() const {
    return yj::testing::PostingBooks(Unit(""), Password()).VoucherLines();
  }

  // A 收货款 of 500 in cash from 东方商行 on 2024-03-07.
  DocumentEntry Receipt() const {
    DocumentEntry e;
    e.typeText = "收货款";
    e.typeIndex = 0;
    e.number = "SH240307t1";
    e.year = "2024";
    e.month = "3";
    e.day = "7";
    // The serial carries 10:30 on the same day as year, month and day; IssueDocument refuses a day
    // that differs from the date box, as with 8 against the 7th.
    e.date = text::DateSerial({2024, 3, 7, 10, 30, 0});
    e.amount = "500";
    e.partner = "东方商行";
    e.partnerCode = "K01";
    e.partnerPicked = true;
    e.fundType = 0;
    e.fundText = "现金";
    e.purpose = "货款";
    e.preparer = "管理员";
    e.reconciliation = "收到货款";
    return e;
  }

  testing::TempProgramFolder m_program;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
  DocumentsContext m_context;
};

}  // namespace yj::documents
