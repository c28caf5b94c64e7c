// One line of a voucher in memory, the 25 fields of pz.edb in field order,
// and its passage to and from a table record. Amounts are held as the table
// holds them (doubles rounded to the cent by whoever writes them).
//
// A line is read by field name: a reader finds the positions of the fields
// of pz.edb's one field list (VoucherLineFields) once per table and reads
// each record by those positions, the way the posting reader does; a field
// the table lacks reads as the empty value.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/store/record_view.h"
#include "accounts/posting_reader.h"
#include "platform/store/table.h"
#include "platform/store/value.h"

namespace yj::vouchers {

// Line kinds, the 颜色 of a line (kept with the posting reader).
using accounts::HeadLine;
using accounts::MultiColumnLine;
using accounts::PlainLine;

struct VoucherLine {
  double year = 0, month = 0, day = 0;  // 年, 月, 日
  int number = 0;                       // 号
  int row = 0;                          // 行次
  std::string color;                    // 颜色
  std::string summary;                  // 摘要
  std::string account;                  // 总账科目
  std::string postingAccount;           // 核算科目
  std::string detail;                   // 明细科目
  double debit = 0, credit = 0;         // 借方金额, 贷方金额
  std::string direction;                // 方向
  double spareOne = 0, spareTwo = 0;    // 备用金额一, 备用金额二
  int attachments = 0;                  // 附件
  std::string supervisor, cashier, reviewer, maker;  // 会计主管, 出纳, 审核, 制单
  double balance = 0;                   // 余额
  std::string reconciliation;           // 对账信息
  std::string sourceNumber;             // 来源单据号
  std::string payrollAccount;           // 工资结构
  bool autoMade = false;                // 自动生成
};

// The values of a line in the field order of pz.edb.
std::vector<store::Value> VoucherLineValues(const VoucherLine& line);

// The positions of pz.edb's fields in one table, found once by name.
class VoucherLineReader {
 public:
  explicit VoucherLineReader(const store::Table& table);
  // The line a record of the table holds.
  VoucherLine Read(const store::RecordView& record) const;
  // The 年, 月 and 号 of a record, without reading the rest of its line.
  double Year(const store::RecordView& record) const;
  double Month(const store::RecordView& record) const;
  int Number(const store::RecordView& record) const;

 private:
  std::array<int, 25> m_position{};
};

}  // namespace yj::vouchers
