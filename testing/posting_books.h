// Postings for the books' tests: the voucher lines of a unit's pz.edb with
// every field the books read, and the opening rows of bb.edb / mxbb.edb,
// written the one way every module's tests write them (through the voucher
// module's field list and record values, under the unit's database
// password).
//
// A test marks records as flagged (deleted, not purged) or damaged (their
// bytes changed on disk so that they fail their check) by record number,
// counting from 1; the books must pass over both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "vouchers/voucher_line.h"

namespace yj::testing {

// One voucher line as the books read it; the remaining fields of pz.edb
// stay empty. Brace order: 年, 月, 日, 号, 总账科目, 核算科目, 明细科目,
// 借方金额, 贷方金额, 方向, then the optional fields.
struct PostingLine {
  double year = 0, month = 0, day = 0;  // 年, 月, 日
  int number = 0;                       // 号
  std::string general{};                // 总账科目 (empty on a sub-line)
  std::string posting{};                // 核算科目
  std::string detail{};                 // 明细科目
  double debit = 0, credit = 0;         // 借方金额, 贷方金额
  std::string side{};                   // 方向
  std::string summary = "摘要";         // 摘要
  int row = 0;                          // 行次
  std::string kind{};                   // 颜色: "假", "真", "真假" (empty: not set)
  bool autoMade = false;                // 自动生成
};

// The voucher line a posting stands for.
vouchers::VoucherLine ToVoucherLine(const PostingLine& line);
// The posting the reader gives for that line, for the books' pure
// computations (an OpeningRow's fields fit the same brace order).
accounts::Posting ToPosting(const PostingLine& line);

// An opening (or any period's) balance row of bb.edb (detail empty) or
// mxbb.edb. Brace order: 年, 月, 总账科目, 明细科目, 借方金额, 贷方金额, 方向,
// then 余额 and 日.
struct OpeningRow {
  double year = 0, month = 0;
  std::string general{}, detail{};
  double debit = 0, credit = 0;
  std::string side{};
  double balance = 0;  // 余额 as stored (readers compute their own)
  double day = 0;      // 日
};

// A general account of zzkm.edb. Brace order: 总账科目, 方向, 快捷方式, 属性.
struct ChartAccount {
  std::string name{};
  std::string side = "真";
  std::string shortcut{};
  int kind = 1;
};

// The posting tables of one unit folder under one (deciphered) password.
// Failures are test failures.
class PostingBooks {
 public:
  PostingBooks(std::string unitFolder, std::string password);

  std::string VoucherPath() const;
  std::string UnitPath(std::string_view table) const;

  // pz.edb made anew with these lines; the records `flagged` are then
  // flagged as deleted.
  void WritePostings(const std::vector<PostingLine>& lines, const std::vector<int>& flagged = {}) const;
  // Lines added at the end of the existing pz.edb.
  void AddPostings(const std::vector<PostingLine>& lines) const;
  void AddVoucherLines(const std::vector<vouchers::VoucherLine>& lines) const;
  // The unflagged lines of pz.edb, in record order.
  std::vector<vouchers::VoucherLine> VoucherLines() const;

  // bb.edb (detail false) or mxbb.edb made anew with these rows; the
  // records `flagged` are then flagged as deleted.
  void WriteOpeningRows(const std::vector<OpeningRow>& rows, bool detail, const std::vector<int>& flagged = {}) const;
  // Rows added at the end of the existing bb.edb or mxbb.edb.
  void AddOpeningRows(const std::vector<OpeningRow>& rows, bool detail) const;

  // zzkm.edb made anew with these general accounts (编号 1001, 1002, ...
  // in order): the chart
  // every save that names an account is checked against.
  void WriteChart(const std::vector<ChartAccount>& accounts) const;

  // DamageRecordOnDisk (damaged_records.h) on the unit's table.
  void DamageRecord(std::string_view table, int record) const;

 private:
  std::string m_unit;
  std::string m_password;
};

}  // namespace yj::testing
