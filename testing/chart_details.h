// The detail tables of a unit's chart for the books' tests: slkm.edb (the
// three-column details) or dlkm.edb (the columns of multi-column accounts)
// made anew with (总账科目, 明细科目) pairs, side "真". Every posted line's
// 明细科目 is checked against them (accounts/chart_check.h). Failures are
// test failures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/account_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"

namespace yj::testing {

inline void WriteChartDetails(const std::string& unitFolder, const std::string& password,
                              const std::vector<std::pair<std::string, std::string>>& details, bool columns = false) {
  const std::string path =
      fs::JoinPath(unitFolder, columns ? accounts::ColumnAccountTableName : accounts::DetailAccountTableName);
  ASSERT_TRUE(fs::CreateFolder(unitFolder));
  ASSERT_TRUE(
      store::CreateTable(path, columns ? accounts::ColumnAccountFields() : accounts::DetailAccountFields(), password));
  store::Table t;
  ASSERT_TRUE(t.Open(path, password)) << t.LastError();
  for (const auto& [account, detail] : details) {
    const bool added = columns ? t.AddRecord({store::Value(), store::Value(), account, detail, "真"})
                               : t.AddRecord({store::Value(), store::Value(), account, detail, 0.0, "真"});
    ASSERT_TRUE(added) << t.LastError();
  }
  ASSERT_TRUE(t.Close()) << t.LastError();
}

}  // namespace yj::testing
