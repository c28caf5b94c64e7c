// 开单: the checks of a document, its reconciliation text (the wording of
// the receipt, with the amount in Chinese capitals and, for the current-
// account types, the partner's balance before and after) and its number.
//
// Automatic number: prefix + yy + mm + dd + "t" + n, n past the highest
// serial of that day's numbers in the year table (over every type's prefix,
// in one pass), so it never repeats a number in use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "documents/document_entry.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/session/outcome.h"

namespace yj::documents {

// prefix + last two bytes of the year + month and day padded to two digits
// + "t" + serial: ("FH", "2024", "3", "7", 3) -> "FH240307t3"; the year,
// month and day as their boxes' rule reads them (" 2024", "02024" -> 24).
std::string DocumentNumber(std::string_view prefix, std::string_view year, std::string_view month,
                           std::string_view day, int serial);

// The highest serial n of the numbers "<prefix>yymmddt<n>" of the date
// part of `date` in the year table, plus 1 (whatever 日期 the documents
// carry and whatever their prefix; numbers of another form count nothing);
// 1 when the table is not made yet. A year table that does not open, or
// whose rows fail to read, fails with the reason naming it: its numbers are
// not known, so no serial is. So does one holding a damaged record ("<file>
// 有 N 行已损坏，不能编号（请用数据修复）"): it may hold the day's highest.
using DocumentSerial = Result<int>;
DocumentSerial NextDocumentSerial(std::string_view yearTablePath, const shell::PasswordEntry& databasePassword,
                                  double date);

// What 开单 tells, shown in a plain box (an empty message: nothing to say);
// failed when a check failed and nothing was written.
struct [[nodiscard]] IssueOutcome : shell::Outcome {
  bool textWritten = false;  // reconciliation and running balance composed
};

// The amount rule (text::ReadAmount) over the two amount boxes, each named
// by the caption it shows: "金额：只能是数字，最多两位小数". Empty when both
// read as amounts or are empty (what must be filled in is said by 开单).
// 开单 and 保存 refuse before anything else when it is not empty.
std::string AmountRefusal(const DocumentEntry& entry, std::string_view amountCaption,
                          std::string_view expenseCaption);

// The date boxes as 开单 and 保存 read them: 年, 月 and 日 by their number
// rules (a day within its month), and the same date as 日期框. Empty when
// they are; otherwise the message to show ("日：必须是 1 到 31 之间的整数",
// or that the boxes and 日期框 disagree). No number is built on 12月45日.
std::string DateBoxesRefusal(const DocumentEntry& entry);

// Runs 开单 on `entry`: writes reconciliation, runningBalance, partnerCode
// and (with automatic numbering) number. `serial` is NextDocumentSerial of
// the entry's date.
IssueOutcome IssueDocument(DocumentEntry& entry, bool manualNumbering, int serial);

// The boxes the receipt text and its balance are composed from (type,
// partner, amounts, last document, fund type and fund balance), as one
// value: two entries with the same basis get the same text.
std::string ReceiptTextBasis(const DocumentEntry& entry);

// What the document shown was issued from, kept by the window from 开单 (or
// the save that stored it) until the next 开单 or type change: the receipt
// text's basis (ReceiptTextBasis; empty while no text stands), the date of
// the document and its number (none before 开单; no number while none was
// made or typed), and whether 开单 made that number for that date.
struct IssuedBasis {
  std::string textBasis;
  std::optional<double> date;
  std::optional<std::string> number;
  bool numberMade = false;
};
// The one check 制作凭证 (保存) and 打印 make of a document issued, `command`
// naming which ("保存", "打印"): refused while the boxes changed since 开单 —
// the amounts, partner or fund boxes the receipt text tells of ("开单后金额、
// 单位或资金情况已改动，单据文字与之不符，请重新开单后再打印"), the number ("开单
// 后单据编号已改动…") or the date (a number made for the old day would be
// stored or printed under the new one, and the year picks the table). Empty
// when none changed, or nothing was issued. The number and date boxes name
// the document shown: while one names another, both commands refuse rather
// than store or print what the boxes name as the document shown, so no slip
// is printed that the books will never hold.
std::string ChangedSinceIssueRefusal(const IssuedBasis& issued, const DocumentEntry& entry, std::string_view command);

}  // namespace yj::documents
