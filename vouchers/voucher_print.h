// Voucher printing: the print tables in lsk (15 fields copied from pz.edb),
// the steps of 凭证打印 (查询, 选择打印, 全部连打) and of the window's 打印, and
// the report that shows them with one of the eight templates.
//
// Print tables: lspzzj.edb (the queried month), lspzdy.edb (what 凭证打印
// prints), pzdyk.edb (the window's one voucher); each replaced by the step
// that makes it and carrying the database password, in the work folder
// lsk\lsb that every start removes (one a failure left holds nothing a
// later run reads). Lines print in the order
// they stand in pz.edb; a "真" head prints its accounts but no amounts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/field_kind.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/books/unit_books.h"
#include "shell/session/outcome.h"

namespace yj::report {
class Report;
}

namespace yj::vouchers {

// 摘要, 总账科目, 明细科目, 借方金额, 贷方金额, 附件, 会计主管, 出纳, 审核, 制单,
// 号, 年, 月, 日, 颜色.
const std::vector<std::string>& VoucherPrintFieldNames();

// The voucher print settings: section 记帐凭证 of the unit's vedi.ini.
inline constexpr std::string_view VoucherPrintSection = "记帐凭证";
// What the report host takes when no 边距文本 is stored.
inline constexpr std::string_view VoucherReportMarginDefault = "20,20,15,15,0.8,0.5,0,A4,21.0,29.7,1,2,仿宋,0,6";

// The paths of the print tables (lsk of the program folder).
// In the work folder lsk\lsb, which every start removes.
std::string QueryPrintTablePath();      // lsk\lsb\lspzzj.edb
std::string PrintTablePath();           // lsk\lsb\lspzdy.edb
std::string CurrentVoucherPrintPath();  // lsk\lsb\pzdyk.edb

// The period boxes of 凭证打印, declared by the window and read by their
// fields' rules by 查询 and 全部连打: a text a rule refuses ("1.2" for a
// month) stops the command with the box named, nothing copied or printed.
text::FieldKind PrintYearField();       // 年 of either row
text::FieldKind PrintFromMonthField();  // 起始月 of 全部连打
text::FieldKind PrintToMonthField();    // 终止月 of 全部连打
text::FieldKind PrintMonthField();      // 月 of 查询

// 查询: the distinct 号 of (year, month) in the order of pz.edb, as texts;
// the month's lines copied into lspzzj.edb. Failures: "没有选择年月日期"
// (16) when a box is empty, "没有打印记录" when pz.edb has no line, the
// reason (16) when pz.edb does not open. The damaged lines passed over are
// said in `leftOut` ("pz.edb 有 N 行已损坏，未列出（请用数据修复）").
struct [[nodiscard]] QueryResult {
  shell::Outcome outcome = shell::Outcome::Success();
  std::vector<std::string> numbers;
  std::string leftOut;
};
QueryResult QueryVoucherNumbers(const shell::UnitBooks& books, std::string_view yearText, std::string_view monthText);

// 选择打印: lspzzj.edb copied to lspzdy.edb with the lines of unticked
// numbers left out. ok with a message when nothing can print ("没有打印的项目"
// for an empty list); ok and `printable` false when nothing is ticked.
//
// A voucher printed without one of its lines is a wrong document: every
// print (选择打印, 全部连打, the window's 打印) is refused (16) while pz.edb or
// a print table holds a damaged line, which may be any voucher's: "pz.edb 有
// N 行已损坏，不能打印（请用数据修复）".
struct [[nodiscard]] PrepareResult {
  shell::Outcome outcome = shell::Outcome::Success();
  bool printable = false;
};
PrepareResult PrepareSelectedVouchers(const shell::UnitBooks& books, const std::vector<std::string>& items,
                                      const std::vector<bool>& ticked);
// 全部连打: every line of the year with from ≤ 月 ≤ to into lspzdy.edb.
// "没有选择年月日期" (16), "月份填列错误，请修改" (16), "没有打印记录".
PrepareResult PrepareAllVouchers(const shell::UnitBooks& books, std::string_view yearText, std::string_view fromText,
                                 std::string_view toText);
// 打印 of the window: the lines of (year, month, number) into pzdyk.edb;
// "凭证号不存在，请先保存" when pz.edb has none; the reason (16) when pz.edb
// does not open.
PrepareResult PrepareCurrentVoucher(const shell::UnitBooks& books, double year, double month, double number);

// What the report host is given.
struct VoucherReportRequest {
  std::string tablePath;         // VoucherReportTable
  std::string iniPath;           // VoucherReportIniPath (may be empty)
  std::string section = std::string(VoucherPrintSection);
  int mode = 0;                  // 1 one voucher from the window, 0 from 凭证打印
  shell::PasswordEntry databasePassword;  // the books', which the print table has
  std::string organizationName;  // 核算单位
};

// The report with the chosen template loaded and its events bound (the
// initialise event sets 核算单位, the fetch event feeds the print table);
// failed with the reason (and no report) when the template does not load or
// the print table does not open or read or holds a damaged line ("不能打印",
// as above). The windows preview it
// (ShowVoucherReport, voucher_print_window.h).
Result<std::shared_ptr<report::Report>> BuildVoucherReport(const VoucherReportRequest& request);
// The number of the template the request chooses (1..8).
int VoucherReportTemplate(const VoucherReportRequest& request);

}  // namespace yj::vouchers
