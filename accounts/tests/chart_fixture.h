// The books of the sample unit 1001 in a fresh program folder, with the
// accounting context a chart window would get, and a snapshot of every file
// of the unit folder to show that a failed change leaves them as they were.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maintenance/sample_books.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "shell/accounting_context.h"
#include "shell/table_access.h"
#include "testing/posting_books.h"
#include "testing/temp_program_folder.h"

namespace yj::accounts::testing {

class ChartTest : public ::testing::Test {
 protected:
  ChartTest() {
    m_context.passwords = shell::BuildPasswordMaterial();
    m_context.currentUnitFolder = m_folder / "hsk\\1001";
    m_context.voucherDbPath = m_folder / "hsk\\1001\\pz.edb";
    m_context.organizationName = "样本单位";
    EXPECT_TRUE(
        maintenance::WriteSampleBooks(m_context.currentUnitFolder, shell::DecipherPassword(m_context.DatabasePassword()))
            .ok);
  }

  // The unit's pz.edb, bb.edb and mxbb.edb as the books' tests write them.
  yj::testing::PostingBooks Postings() const {
    return {m_context.currentUnitFolder, shell::DecipherPassword(m_context.DatabasePassword())};
  }

  // Every file of the unit folder by name.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : fs::ListFiles(m_context.currentUnitFolder)) {
      files[name] = fs::ReadFile(fs::JoinPath(m_context.currentUnitFolder, name)).value_or("");
    }
    return files;
  }

  // Field `fields` of every record of a unit table, joined by "," per record.
  std::vector<std::string> Rows(std::string_view table, const std::vector<std::string>& fields) const {
    std::vector<std::string> rows;
    store::Table t = shell::OpenDatabaseWithPassword(m_context.UnitPath(table), m_context.DatabasePassword());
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
    store::Table t = shell::OpenDatabaseWithPassword(m_context.UnitPath(table), m_context.DatabasePassword());
    const int position = t.FieldPosition(field);
    return t.Count([&](const store::RecordView& r) { return r.Text(position) == value; });
  }

  yj::testing::TempProgramFolder m_folder;
  shell::AccountingContext m_context;
};

}  // namespace yj::accounts::testing
