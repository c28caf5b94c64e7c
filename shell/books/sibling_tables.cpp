// The shared tables' field lists. See sibling_tables.h.
#include "shell/books/sibling_tables.h"

#include "platform/text/delimited_text.h"


namespace yj::shell {

namespace {

using store::FieldSpec;
using store::FieldType;

// Every call below names its width, so the default of 60 bytes is not used in this file.
FieldSpec Text(std::string name, std::uint32_t width = 60) { return {std::move(name), FieldType::Text, width}; }
// Memos carry width 0, as do the int, date-time, double and bool fields written inline below.
FieldSpec Memo(std::string name) { return {std::move(name), FieldType::Memo, 0}; }

// Asks only that the list hold an entry; an entry that is itself empty still passes.
bool AllFilled(const std::vector<std::string>& list) { return !list.empty(); }

}  // namespace

std::vector<FieldSpec> SupplierFields() {
  return {Text("单位编号", 20), Text("单位名称", 80), Text("快捷方式", 20), Text("联系人", 20), Text("联系电话", 20),
          Text("上次单据号", 20), Text("挂账金额", 20), Text("地址", 100), Text("所属地区", 40)};
}


// 编号 here is an Int, unlike the text 编号 of the warehouse table.
std::vector<FieldSpec> CustomerZoneFields() { return {{"编号", FieldType::Int, 0}, Text("区域名称", 20)}; }

// The yes-or-no texts are 4 bytes wide: two Chinese characters at two GBK bytes each.
std::vector<FieldSpec> CustomerLevelFields() {
  return {Text("级别名称", 20), Text("允许赊账", 4),  Text("允许退货", 4),
          Text("折扣率", 10),   Text("允许积分", 4),  Text("积分额度", 20),
          Text("限时折扣", 4),  Text("限时折扣率", 10), Text("允许透支", 4),
          {"开始日期", FieldType::DateTime, 0}, {"结束日期", FieldType::DateTime, 0}};
}

std::vector<FieldSpec> CustomerFields() {
  return {Text("单位编号", 20), Text("单位名称", 80), Text("联系人", 20), Text("客户级别", 20), Text("上次单据号", 20),
          Text("会员卡号", 20), Text("地址", 100),   Text("信用额度", 20), Text("最高欠款", 20), Text("联系电话", 20),
          Text("所属区域", 20), Text("挂账金额", 20), Text("邮政编码", 10), Text("快捷方式", 20), Text("折扣率", 10)};
}

std::vector<FieldSpec> WarehouseFields() { return {Text("编号", 20), Text("仓库名称", 40)}; }

// Code "01" gives "K01数量"; the code is used as given, untrimmed.
std::string WarehouseQuantityField(std::string_view code) { return "K" + std::string(code) + "数量"; }
std::string WarehouseAmountField(std::string_view code) { return "K" + std::string(code) + "金额"; }

// Nine fixed fields, then two per warehouse: with three warehouses the table has 9 + 6 = 15
// fields.
std::vector<FieldSpec> GoodsFields(const std::vector<Warehouse>& warehouses) {
  std::vector<FieldSpec> fields = {Text("商品编号", 20), Text("商品名称", 60), Text("扩展方式", 40),
                                   Memo("表头"),         Memo("价格"),         Memo("总条码"),
                                   Memo("图片"),         Memo("合计数量"),     Memo("合计金额")};
  for (const Warehouse& w : warehouses) {
    fields.push_back(Memo(WarehouseQuantityField(w.code)));
    fields.push_back(Memo(WarehouseAmountField(w.code)));
  }
  return fields;
}

std::vector<FieldSpec> CommissionSchemeFields() {
  return {Text("方案名称", 20), Text("下限", 20), Text("上限", 20), Text("降低", 20), Text("提成比例", 20)};
}

std::vector<FieldSpec> CommissionCustomerFields() {
  return {Text("客户名称", 80), Text("业务员", 20), Text("提成方案", 20)};
}

// The goods fields come first, so 提成比例 and 方式 follow the warehouse pairs: 11 + 2n fields for n
// warehouses.
std::vector<FieldSpec> GoodsCommissionFields(const std::vector<Warehouse>& warehouses) {
  std::vector<FieldSpec> fields = GoodsFields(warehouses);
  fields.push_back(Memo("提成比例"));
  fields.push_back({"方式", FieldType::Bool, 0});
  return fields;
}

std::vector<FieldSpec> CommissionEmployeeFields() { return {Text("姓名", 20), Memo("提成比例")}; }

std::vector<FieldSpec> CommissionTierFields() { return {Text("下限", 20), Text("上限", 20), Text("提成比例", 20)}; }

std::vector<FieldSpec> SalesLineFields() {
  return {Text("提成人", 20), {"日期", FieldType::DateTime, 0}, Text("提成关联", 40), {"金额", FieldType::Double, 0},
          {"提成金额", FieldType::Double, 0}};
}

// Plain concatenation: year code "ab" gives "abspltw.edb".
std::string SalesLineTableName(std::string_view yearCode) {
  return std::string(yearCode) + std::string(SalesLineTableSuffix);
}

std::optional<VariantHeader> ParseVariantHeader(std::string_view header) {
  // The &/! form is tried first; the first join that splits the header into two or more parts
  // decides the form, and a form with an empty list is refused without trying the other.
  for (const auto& [rowJoin, cellJoin] : {std::pair{"&", "!"}, std::pair{"|", "/"}}) {
    const std::vector<std::string> parts = text::SplitText(header, rowJoin);
    if (parts.size() < 2) continue;
    // Only the first two parts count: "红!蓝&S!M!L" gives rows 红, 蓝 and columns S, M, L; any third
    // part is ignored.
    VariantHeader parsed{text::SplitText(parts[0], cellJoin), text::SplitText(parts[1], cellJoin)};
    if (AllFilled(parsed.rows) && AllFilled(parsed.columns)) return parsed;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace yj::shell
