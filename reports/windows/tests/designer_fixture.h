// A unit for the report designer's tests: bbzt.edb with the four default
// reports, 利润表 and 资产负债表 designed (grid files and 数据 saved as
// 保存报表 saves them), the others without a design; a person's click on a
// report's row and the design as stored.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledgers/tests/ledger_fixture.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/grid/grid_model.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/win/modal_seam.h"
#include "platform/win/window.h"
#include "reports/designer_editing.h"
#include "reports/report_tables.h"
#include "reports/windows/report_designer_window.h"
#include "shell/windows/window_frame.h"
#include "testing/granted_session.h"
#include "testing/skin_controls.h"

namespace yj::reports::testing_support {

// A person's click on row `row` (from 1) of the designer's report list; the
// window is shown first, as the person sees it.
inline void ClickReport(shell::WindowFrame& w, int row) {
  if (!win::IsWindowVisible(w.Handle())) w.Form().Show();
  const std::string failed = yj::testing::ClickSkinListRow(w.Handle(), "报表列表", row);
  ASSERT_TRUE(failed.empty()) << text::GbkToUtf8(failed);
}

// The grid's raw cell texts, rows from 1, columns from 0 (as 数据 keeps them).
inline std::vector<std::vector<std::string>> CellsOf(const grid::GridContent& content) {
  grid::GridModel g;
  g.ReplaceContent(content);
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r < g.Rows(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < g.Columns(); ++c) rows.back().emplace_back(g.RawText(r, c));
  }
  return rows;
}

// The cells of the grid file at `path` (none when it does not read).
inline std::vector<std::vector<std::string>> CellsInFile(const std::string& path) {
  grid::GridContent content;
  if (!grid::LoadGridFile(path, content).ok) return {};
  return CellsOf(content);
}

class DesignerFixture : protected ledgers::testing_support::LedgerFixture {
 protected:
  DesignerFixture() {
    context.books.folder = unit;
    context.books.organizationName = "砚霁公司";
    context.books.databasePassword = password;
    context.session = yj::testing::GrantedSession(password);
    context.accountTable = {{"银行存款", "真", "yhck", "1"}, {"应收账款", "真", "yszk", "2"}};
    StoreReports();
  }

  // bbzt.edb and the grid files as the fixture first made them.
  void StoreReports() {
    for (const std::string& file : fs::ListFiles(unit, "bbzt.*").Names())
      EXPECT_TRUE(fs::DeleteFile(fs::JoinPath(unit, file)));
    const std::string grf = m_program / "grf";
    for (const std::string& file : fs::ListFiles(grf).Names()) EXPECT_TRUE(fs::DeleteFile(fs::JoinPath(grf, file)));
    EXPECT_TRUE(EnsureReportTable(Books()));
    fs::CreateFolder(grf);
    // 利润表: four rows by three columns; 资产负债表: two rows by two.
    StoreDesign("利润表", 5, 4, {{1, 1, "1|收入"}, {1, 2, "2|银行存款**+*本月合计*借方*1"}, {2, 1, "应收账款"}});
    StoreDesign("资产负债表", 3, 3, {{1, 1, "资产"}, {2, 2, "2|应收账款**+*本月合计*贷方*1"}});
  }

  struct Cell {
    int row, column;
    const char* text;
  };
  void StoreDesign(const std::string& name, int rows, int columns, const std::vector<Cell>& cells) {
    grid::GridModel g;
    g.SetColumns(columns);
    g.SetRows(rows);
    g.SetFixedRows(1);
    g.SetFixedColumns(1);
    NumberGridRows(g);
    for (const Cell& c : cells) g.SetCellText(c.row, c.column, c.text);
    const std::vector<std::vector<std::string>> texts = CellsOf(g.Content());
    std::vector<std::string> joined;
    for (const auto& row : texts) joined.push_back(text::JoinTextArray(row, "!"));
    const shell::Outcome saved =
        SaveReportDesign(Books(), name, text::JoinTextArray(joined, "&"),
                         [&](const std::string& path) { return grid::SaveGridFile(g.Content(), path).ok; });
    EXPECT_TRUE(saved) << text::GbkToUtf8(saved.message);
  }

  // The design stored in grf\<name>.egd (empty when it does not read).
  static std::vector<std::vector<std::string>> StoredGrid(const std::string& name) {
    return CellsInFile(ReportGridPath(name));
  }

  shell::AccountingContext context;
};

}  // namespace yj::reports::testing_support
