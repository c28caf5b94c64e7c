// The shared tables of the pristine tree. See sibling_samples.h.
#include "samplebooks/sibling_samples.h"

#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "samplebooks/table_writer.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/session/operator_tables.h"

namespace yj::maintenance {

using store::Value;

// The same list feeds the warehouse rows and the field lists of the goods and goods-commission
// tables, so their per-warehouse columns match the shipped warehouses.
std::vector<shell::Warehouse> SampleWarehouses() { return {{"1", "总仓"}, {"2", "分仓"}}; }

// Folders first, then the tables, then the customer indexes and tc.ini. The first failure returns
// at once and leaves whatever was already written in place.
shell::Outcome WriteSiblingSamples(std::string_view ys, const std::string& password) {
  for (std::string_view folder : {shell::SupplierFolderName, shell::CustomerFolderName, shell::CommissionFolderName,
                                  shell::PersonnelFolderName, shell::GoodsFolderName}) {
    // Each of the five folders must exist before its tables are written into it.
    if (!fs::CreateFolder(fs::JoinPath(ys, folder)))
      return shell::Outcome::Failure("不能建立目录：" + fs::ShownPath(fs::JoinPath(ys, folder)), shell::ErrorIcon);
  }
  const auto warehouses = SampleWarehouses();
  const std::string none;
  // The two plain goods carry this flag text; SP002 carries 1|1|1|0|0|0|0|0. SP002's grids add up:
  // row 红 holds 1, 2, 3 in each warehouse, so the total is 2, 4, 6 (sum 12). The amounts are
  // quantity times price: 1×60, 2×60 and 3×65 give 60, 120, 195 (sum 375).
  const std::string flat = "0|0|0|0|0|0|0|0";
  // The variant goods: rows 红, 蓝; columns S, M, L; K = 2, C = 3.
  const TableRows goods = {
      {"SP001", "办公桌", flat, none, none, none, none, none, none, none, none, none, none},
      {"SP002", "工作服", "1|1|1|0|0|0|0|0", "红!蓝&S!M!L", "60!60!65!0&60!60!65!0&0!0!0!0",
       /*总条码*/ none, /*图片*/ none,
       /*合计数量*/ "2!4!6!12&8!10!12!30&10!14!18!42",
       /*合计金额*/ "120!240!390!750&480!600!780!1860&600!840!1170!2610",
       /*K1数量*/ "1!2!3!6&4!5!6!15&5!7!9!21", /*K1金额*/ "60!120!195!375&240!300!390!930&300!420!585!1305",
       /*K2数量*/ "1!2!3!6&4!5!6!15&5!7!9!21", /*K2金额*/ "60!120!195!375&240!300!390!930&300!420!585!1305"},
      {"SP003", "打印纸", flat, none, none, none, none, none, none, none, none, none, none},
  };
  // Each warehouse row holds its code, then its name.
  TableRows warehouseRows;
  for (const auto& w : warehouses) warehouseRows.push_back({w.code, w.name});

  struct Spec {
    shell::ProgramTable table;
    std::vector<store::FieldSpec> fields;
    TableRows rows;
  };
  // Most tables ship empty; only the warehouses and the goods get rows.
  const std::vector<Spec> tables = {
      {shell::SupplierClassTable, shell::TreeNodeFields(), {}},
      {shell::SupplierTable, shell::SupplierFields(), {}},
      {shell::LoanPersonTable, shell::SupplierFields(), {}},
      {shell::CustomerZoneTable, shell::CustomerZoneFields(), {}},
      {shell::CustomerLevelTable, shell::CustomerLevelFields(), {}},
      {shell::CustomerTable, shell::CustomerFields(), {}},
      {shell::CommissionSchemeTable, shell::CommissionSchemeFields(), {}},
      {shell::CommissionCustomerTable, shell::CommissionCustomerFields(), {}},
      {shell::GoodsCommissionTable, shell::GoodsCommissionFields(warehouses), {}},
      {shell::CommissionEmployeeTable, shell::CommissionEmployeeFields(), {}},
      {shell::WarehouseTable, shell::WarehouseFields(), warehouseRows},
      {shell::GoodsTable, shell::GoodsFields(warehouses), goods},
  };
  // WriteTable replaces any table already at the path, so writing into an existing ys tree starts
  // each table fresh.
  for (const Spec& t : tables) {
    if (shell::Outcome done = WriteTable(fs::JoinPath(ys, shell::RelativeTablePath(t.table)), t.fields, password, t.rows); !done) return done;
  }
  const std::string khk = fs::JoinPath(ys, shell::CustomerFolderName);
  store::Table customers;
  // The three index files are built over the customer table after it is written: on 单位编号, 单位名称 and
  // 所属区域. Any failing step reports the table's last error.
  if (!customers.Open(fs::JoinPath(khk, shell::CustomerTableName), password) ||
      !customers.CreateIndex(fs::JoinPath(khk, shell::CustomerNumberIndexName), "单位编号") ||
      !customers.CreateIndex(fs::JoinPath(khk, shell::CustomerNameIndexName), "单位名称") ||
      !customers.CreateIndex(fs::JoinPath(khk, shell::CustomerZoneIndexName), "所属区域") || !customers.Close())
    return shell::Outcome::Failure(customers.LastError(), shell::ErrorIcon);
  const std::string settings =
      fs::JoinPath(ys, shell::RelativeTablePath({shell::CommissionFolderName, shell::CommissionSettingsName}));
  // The ini lines end in CRLF.
  if (!fs::WriteFile(settings, "[tcfa]\r\nxzfa=1\r\n"))
    return shell::Outcome::Failure("不能写入文件：" + settings, shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
