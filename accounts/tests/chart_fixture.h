// The books of the sample unit 1001 in a fresh program folder, with the
// accounting context a chart window would get, and a snapshot of every file
// of the unit folder to show that a failed change leaves them as they were.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "accounts/posting_reader.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "samplebooks/sample_books.h"
#include "shell/books/accounting_context.h"
#include "shell/books/save_recovery.h"
#include "shell/books/table_access.h"
#include "shell/session/guarded_routines.h"
#include "shell/session/login_context.h"
#include "testing/granted_session.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"

namespace yj::accounts::testing {

class ChartTest : public ::testing::Test {
 protected:
  ChartTest() {
    shell::UnitBooks books;
    books.folder = m_folder / "hsk\\1001";
    books.databasePassword = m_material.DatabasePassword();
    books.organizationName = "样本单位";
    m_context = shell::AccountingContextOver(books, {});
    m_context.session = yj::testing::GrantedSession(m_material.DatabasePassword());
    EXPECT_TRUE(
        maintenance::WriteSampleBooks(m_context.books.folder, shell::DecipherPassword(m_context.books.databasePassword))
            .ok);
  }

  // The login of an operator of the default group on the unit, as the
  // launchers get it.
  shell::LoginContext Login() const {
    shell::LoginContext login;
    login.passwords = m_material;
    login.unitFolder = m_context.books.folder;
    login.permissions = shell::DefaultGroupPermissions();
    yj::testing::GrantLogin(login);
    return login;
  }

  // The unit's pz.edb, bb.edb and mxbb.edb as the books' tests write them.
  yj::testing::PostingBooks Postings() const {
    return {m_context.books.folder, shell::DecipherPassword(m_context.books.databasePassword)};
  }

  // Every file of the unit folder by name.
  // The program's next start over the unit: the change sets a run left are
  // rolled back or finished.
  void RecoverUnit() const {
    std::vector<std::string> folders = shell::SharedDataFolders();
    folders.push_back(m_context.books.folder);
    ASSERT_TRUE(shell::RecoverInterruptedSaves(folders).ok);
  }

  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : fs::ListFiles(m_context.books.folder).Names()) {
      files[name] = fs::ReadFile(fs::JoinPath(m_context.books.folder, name)).value_or("");
    }
    return files;
  }

  // Field `fields` of every record of a unit table, joined by "," per record.
  std::vector<std::string> Rows(std::string_view table, const std::vector<std::string>& fields) const {
    std::vector<std::string> rows;
    shell::BookTable opened = shell::OpenBookTable(m_context.books, table);
    EXPECT_TRUE(opened) << opened.error();
    store::Table& t = opened.table();
    for (bool more = t.GoFirst(); more; more = t.GoNext()) {
      if (t.IsDeleted()) continue;
      std::string row;
      for (const std::string& f : fields) row += (row.empty() ? "" : ",") + t.Text(f);
      rows.push_back(row);
    }
    return rows;
  }
  // How many records of a unit table have `field` equal to `value`.
  std::int64_t CountWhere(std::string_view table, std::string_view field, std::string_view value) const {
    shell::BookTable opened = shell::OpenBookTable(m_context.books, table);
    EXPECT_TRUE(opened) << opened.error();
    const store::Table& t = opened.table();
    const int position = t.FieldPosition(field);
    return t.Count([&](const store::RecordView& r) { return r.Text(position) == value; }).count;
  }

  yj::testing::TempProgramFolder m_folder;
  shell::PasswordMaterial m_material = shell::BuildPasswordMaterial();
  shell::AccountingContext m_context;
  // The damaged records the chart's readers passed over (none in these books).
  LeftOut m_leftOut;
};

}  // namespace yj::accounts::testing
