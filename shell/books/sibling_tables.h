// The tables this system shares with its sibling programs (suppliers,
// customers, zones, levels, goods, warehouses, commission): their field
// lists in one place. The pristine tree ships them; the demo-data generator
// writes them by position, the data repair and the documents and payroll
// modules read them by the names below. Every partner field is a text (an
// amount too); numbers are written into them as texts.
//
// Which folder of the program folder holds each table is written down in
// the catalogue (book_tables.h); the names below are its entries' names.
//
// The goods table spk\spkc.edb ends with two grid fields per warehouse, in
// warehouse order: "K" + 编号 + "数量", "K" + 编号 + "金额" (the last 2n
// fields of the table). Its 表头 names the variant grid's row entries and
// column entries (ParseVariantHeader).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "shell/books/book_tables.h"

namespace yj::shell {

inline constexpr std::string_view SupplierClassTableName = SupplierClassTable.name;  // a tree table
inline constexpr std::string_view SupplierTableName = SupplierTable.name;
// Persons who borrow from the firm (staff loans): partner records laid out as
// the suppliers' (SupplierFields).
inline constexpr std::string_view LoanPersonTableName = LoanPersonTable.name;
inline constexpr std::string_view CustomerZoneTableName = CustomerZoneTable.name;
inline constexpr std::string_view CustomerLevelTableName = CustomerLevelTable.name;
inline constexpr std::string_view CustomerTableName = CustomerTable.name;
// The customer table's index files (in khk) and the fields they order by.
inline constexpr std::string_view CustomerNumberIndexName = "dwbh.enx";  // 单位编号
inline constexpr std::string_view CustomerNameIndexName = "dwmc.enx";    // 单位名称
inline constexpr std::string_view CustomerZoneIndexName = "qy.enx";      // 所属区域
struct CustomerIndex {
  std::string_view file;   // in khk
  std::string_view field;  // of khsz.edb
};
inline constexpr CustomerIndex CustomerIndexes[] = {
    {CustomerNumberIndexName, "单位编号"}, {CustomerNameIndexName, "单位名称"}, {CustomerZoneIndexName, "所属区域"}};
inline constexpr std::string_view WarehouseTableName = WarehouseTable.name;
inline constexpr std::string_view GoodsTableName = GoodsTable.name;
inline constexpr std::string_view CommissionSchemeTableName = CommissionSchemeTable.name;
inline constexpr std::string_view CommissionCustomerTableName = CommissionCustomerTable.name;
inline constexpr std::string_view GoodsCommissionTableName = GoodsCommissionTable.name;
inline constexpr std::string_view CommissionSettingsName = "tc.ini";  // tck
inline constexpr std::string_view CommissionEmployeeTableName = CommissionEmployeeTable.name;

// Suppliers, nine texts: 单位编号, 单位名称, 快捷方式, 联系人, 联系电话,
// 上次单据号, 挂账金额, 地址, 所属地区.
std::vector<store::FieldSpec> SupplierFields();
// Zones: 编号 (int), 区域名称.
std::vector<store::FieldSpec> CustomerZoneFields();
// Levels, eleven: 级别名称, 允许赊账, 允许退货, 折扣率, 允许积分, 积分额度,
// 限时折扣, 限时折扣率, 允许透支 (texts), 开始日期, 结束日期 (dates).
std::vector<store::FieldSpec> CustomerLevelFields();
// Customers, fifteen texts: 单位编号, 单位名称, 联系人, 客户级别, 上次单据号,
// 会员卡号, 地址, 信用额度, 最高欠款, 联系电话, 所属区域, 挂账金额, 邮政编码,
// 快捷方式, 折扣率.
std::vector<store::FieldSpec> CustomerFields();
// Warehouses: 编号, 仓库名称.
std::vector<store::FieldSpec> WarehouseFields();

struct Warehouse {
  std::string code;  // 编号 as text
  std::string name;
};
// "K" + code + "数量" / "K" + code + "金额".
std::string WarehouseQuantityField(std::string_view code);
std::string WarehouseAmountField(std::string_view code);
// Goods: 商品编号, 商品名称, 扩展方式, 表头, 价格, 总条码, 图片, 合计数量,
// 合计金额, then the two grid fields of each warehouse in order.
std::vector<store::FieldSpec> GoodsFields(const std::vector<Warehouse>& warehouses);

// Commission schemes, five texts: 方案名称, 下限, 上限, 降低, 提成比例.
std::vector<store::FieldSpec> CommissionSchemeFields();
// 客户名称, 业务员, 提成方案.
std::vector<store::FieldSpec> CommissionCustomerFields();
// The goods fields, then 提成比例 (rates per zone) and 方式 (bool).
std::vector<store::FieldSpec> GoodsCommissionFields(const std::vector<Warehouse>& warehouses);
// 姓名, 提成比例.
std::vector<store::FieldSpec> CommissionEmployeeFields();
// Payroll's commission fill reads, by position, fields 1..3 of tck\zetc.edb
// (下限, 上限, 提成比例 of each tier, turned into text), the fourth field 降低
// of the first record of tck\fcbl.edb, and the year's sales lines
// xsk\<year code>spltw.edb by the names below.
inline constexpr std::string_view CommissionTierTableName = CommissionTierTable.name;
std::vector<store::FieldSpec> CommissionTierFields();
// 提成人 (text), 日期 (date-time), 提成关联 (text), 金额, 提成金额 (doubles).
std::vector<store::FieldSpec> SalesLineFields();
// "<yearCode>spltw.edb", in the folder xsk of the program folder.
inline constexpr std::string_view SalesLineTableSuffix = "spltw.edb";
std::string SalesLineTableName(std::string_view yearCode);

// The variant header of a goods record: its row entries and column entries.
// Two forms are read: "!"-lists joined by "&" ("红!蓝&S!M!L", the form
// shipped) and "/"-lists joined by "|". nullopt unless both lists hold an
// entry.
struct VariantHeader {
  std::vector<std::string> rows;
  std::vector<std::string> columns;
};
std::optional<VariantHeader> ParseVariantHeader(std::string_view header);

}  // namespace yj::shell
