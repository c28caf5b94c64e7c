/*
 * Handles 开单 for a document: it checks the date and amount boxes, composes the reconciliation text
 * and running balance for the document's type, and makes the automatic number. NextDocumentSerial
 * scans the year table for the highest serial of the day. IssueDocument passes that serial to
 * DocumentNumber. The serial scan also builds its day key through DocumentNumber, so the key and
 * the issued numbers always share one form. ReceiptTextBasis and ChangedSinceIssueRefusal let the
 * window compare the boxes with what was issued before it saves or prints. IssueDocument checks
 * the date boxes itself, but not the amount texts.
 */
#include "documents/document_issue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "documents/document_tables.h"
#include "platform/store/table.h"
#include "platform/text/chinese_text.h"
#include "platform/text/date_time.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/number_box.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::documents {
namespace {


// A one-byte text gets a leading "0" ("3" -> "03"). Any other length, including an empty text, is
// returned unchanged.
std::string TwoDigits(std::string_view t) { return t.size() == 1 ? "0" + std::string(t) : std::string(t); }

double Num(const std::string& t) { return text::TextToNumber(t); }

// The serial of an automatic number of the day `dayKey` (yymmdd "t"): the
// digits after the key at the number's end; nullopt for a number of another
// day or one typed by hand in another form.
std::optional<std::int64_t> DaySerialOf(std::string_view number, std::string_view dayKey) {
  // The last 't' is used, so a prefix containing a 't' cannot shift the serial. Example:
  // "FH240307t12" with the key "240307t" has its 't' at 8, so the key compares against the bytes
  // from 2 and the serial reads 12. The size guard keeps that start from going below zero.
  const std::size_t t = number.rfind('t');
  if (t == std::string_view::npos || t + 1 == number.size() || t + 1 < dayKey.size()) return std::nullopt;
  if (number.substr(t + 1 - dayKey.size(), dayKey.size()) != dayKey) return std::nullopt;
  const std::string_view digits = number.substr(t + 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // The range 1 to INT_MAX-1 refuses a serial of 0 and one too long to fit, so the caller's
  // highest + 1 stays within int.
  const text::NumberReading serial = text::ReadWholeNumber(digits, 1, std::numeric_limits<int>::max() - 1);
  if (!serial.ok) return std::nullopt;
  return static_cast<std::int64_t>(serial.value);
}

}  // namespace

std::string DocumentNumber(std::string_view prefix, std::string_view yearText, std::string_view monthText,
                           std::string_view dayText, int serial) {
  // The date's one form: " 2026" and "02026" number as 2026, "012" as 12.
  const std::string year = text::YearOrMonthNamed(yearText, true), month = text::YearOrMonthNamed(monthText, false);
  // The day is read against the year and month as numbers. When it does not read as a day key, the
  // day text is used as typed.
  const text::KeyReading dayKey =
      text::ReadDayKey(dayText, "日", int(text::TextToNumber(year)), int(text::TextToNumber(month)));
  const std::string day = dayKey ? dayKey.form : std::string(dayText);
  // A year of two bytes or fewer is kept whole.
  const std::string_view yy = year.size() > 2 ? std::string_view(year).substr(year.size() - 2) : std::string_view(year);
  return std::string(prefix) + std::string(yy) + TwoDigits(month) + TwoDigits(day) + "t" + text::IntToText(serial);
}

// A table not made yet counts as no numbers, so the serial is 1. Any other open failure fails with
// its reason.
DocumentSerial NextDocumentSerial(std::string_view yearTablePath, const shell::PasswordEntry& databasePassword,
                                  double date) {
  shell::BookTable opened = shell::OpenBookTable(yearTablePath, databasePassword);
  if (!opened.ok() && !opened.missing()) return DocumentSerial::Failed(opened.error());
  std::int64_t highest = 0;
  if (opened.ok()) {
    // The numbers of the day end in yy mm dd "t" serial, whatever the type's
    // prefix and whatever 日期 a document carries: the next serial is past
    // the highest of them, so no automatic number repeats one in use.
    const text::DateParts d = text::DateFromSerial(date);
    // The key comes from DocumentNumber with no prefix and serial 0. For 2024-03-07 that gives
    // "240307t0", and dropping the last byte leaves "240307t".
    const std::string day =
        DocumentNumber("", text::IntToText(d.year), text::IntToText(d.month), text::IntToText(d.day), 0);
    const std::string_view dayKey = std::string_view(day).substr(0, day.size() - 1);  // yymmdd "t"
    // A year table whose rows fail to read, or that holds a damaged record,
    // has numbers of that day nobody can see: no serial (it would repeat a
    // number already issued).
    const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
      // Every live record counts toward the highest, whatever its prefix. A number in another form
      // adds nothing.
      if (const std::optional<std::int64_t> n = DaySerialOf(r.Text("单据号"), dayKey)) highest = std::max(highest, *n);
      return true;
    });
    if (!read) return DocumentSerial::Failed(shell::UnreadTableText(opened.table()));
    if (read.damagedRecords > 0)
      return DocumentSerial::Failed(shell::DamagedRecordsText(yearTablePath, read.damagedRecords, "不能编号"));
  }
  // Example: with "FH240307t3" and "SK240307t5" in the table, the result is 6. With none for the
  // day it is 1.
  return DocumentSerial::Ok(static_cast<int>(highest) + 1);
}

// The checks run in order and the first refusal wins. The day is read against the year and month
// just read, so 2月30日 is refused before any comparison. Only then are the three numbers compared
// with the parts of 日期框's serial.
std::string DateBoxesRefusal(const DocumentEntry& e) {
  const text::NumberReading year = text::ReadYear(e.year);
  if (!year.ok) return shell::NumberRefusal("年", year);
  const text::NumberReading month = text::ReadMonth(e.month);
  if (!month.ok) return shell::NumberRefusal("月", month);
  const text::NumberReading day = text::ReadDay(e.day, static_cast<int>(year.value), static_cast<int>(month.value));
  if (!day.ok) return shell::NumberRefusal("日", day);
  const text::DateParts picked = text::DateFromSerial(e.date);
  if (!text::SameNumber(year.value, picked.year) || !text::SameNumber(month.value, picked.month) ||
      !text::SameNumber(day.value, picked.day))
    return "年、月、日与日期框的日期不一致，请重新选择日期";
  return {};
}

std::string AmountRefusal(const DocumentEntry& entry, std::string_view amountCaption,
                          std::string_view expenseCaption) {
  // The expense box is checked only when the amount box passes, so at most one refusal is shown.
  std::string refused = shell::AmountRefusal(amountCaption, entry.amount);
  return refused.empty() ? shell::AmountRefusal(expenseCaption, entry.expenseAmount) : refused;
}

// Empty date boxes, a refused date, or missing fields return a failed outcome with nothing
// written. After that the outcome is ok, even when a type-specific check leaves only a message and
// no text. The automatic number is still made in those cases.
IssueOutcome IssueDocument(DocumentEntry& e, bool manualNumbering, int serial) {
  IssueOutcome out;
  if (e.year.empty() || e.month.empty() || e.day.empty()) return {{false, "请填写时间", QuestionIcon}, false};
  if (std::string refused = DateBoxesRefusal(e); !refused.empty())
    return {{false, std::move(refused), shell::ErrorIcon}, false};
  const DocumentType type = TypeOfName(e.typeText);
  // A LoanSettlement needs the amount and the partner. Every other type needs the type text and
  // the partner. The expense amount is not required here.
  if (type == DocumentType::LoanSettlement ? (e.amount.empty() || e.partner.empty())
                                           : (e.typeText.empty() || e.partner.empty()))
    return {{false, "项目填列不完整", QuestionIcon}, false};

  // The capitals are built from the amount box. LoanSettlement builds its own capitals from the
  // expense amount instead.
  const std::string capitals = text::CapitalMoney(Num(e.amount));
  const std::string smallTail = "。(小写)：￥" + e.amount + "元。";
  const std::string accountTail = "\r\n\r\n\r\n往来对账提示：上次单据编号：" + e.lastNumber + "。上次往来余额：" +
                                  e.lastAmount + "元。累计对账余额：";
  out.ok = true;
  out.textWritten = true;
  // A type with a fixed code overwrites whatever partner code was picked.
  if (const DocumentTypeInfo* info = TypeInfo(type); info && !info->fixedCode.empty())
    e.partnerCode = std::string(info->fixedCode);
  switch (type) {
    case DocumentType::GoodsReceipt:
    case DocumentType::GoodsPayment:
      if (e.fundText.empty()) {
        out.message = "项目填列不完整";
        out.textWritten = false;
        break;
      }
      // Receipts and payments both lower the partner's balance. For example, a last amount of 500
      // and an amount of 200 give 300 before formatting.
      e.runningBalance = text::MoneyStoredText(Num(e.lastAmount) - Num(e.amount));
      e.reconciliation = (type == DocumentType::GoodsReceipt ? "\r\n    今收到" + e.partner + "交来货款人民币（大写）："
                                                             : "\r\n    向" + e.partner + "付出货款人民币（大写）：") +
                         capitals + smallTail + accountTail + e.runningBalance +
                         "元。\r\n\r\n如有不对，请来人来电与我们联系核对。";
      break;
    case DocumentType::OtherIncome:
      e.reconciliation = "\r\n    今收到" + e.partner + "交来其他款项人民币（大写）：" + capitals + smallTail;
      break;
    case DocumentType::Withdrawal:
      e.reconciliation = "\r\n   从" + e.partner + "取出人民币（大写）：" + capitals + smallTail;
      break;
    case DocumentType::Deposit:
      e.reconciliation = "\r\n    向" + e.partner + "存入人民币（大写）：" + capitals + smallTail;
      break;
    case DocumentType::StaffLoan:
      // A staff loan raises what the person owes: 500 owed before plus 200 lent gives 700.
      e.runningBalance = text::MoneyStoredText(Num(e.lastAmount) + Num(e.amount));
      e.reconciliation = "\r\n    向" + e.partner + "借出人民币（大写）：" + capitals + smallTail +
                         "\r\n\r\n往来对账提示：上次单据编号：" + e.lastNumber + "。上次往来余额：" + e.lastAmount +
                         "。累计对账余额：" + e.runningBalance + "。";
      break;
    case DocumentType::Expense:
      e.reconciliation = "\r\n费用报销无对账信息,但要记住保存，否则不会入账";
      break;
    case DocumentType::LoanSettlement: {
      // Without a balance choice, no text or balance is composed. The outcome stays ok, carrying
      // only the message.
      if (e.balanceChoice != ReturnsCash && e.balanceChoice != PaysOut) {
        out.message = "请确定一种资金平衡情况";
        out.textWritten = false;
        break;
      }
      const bool returns = e.balanceChoice == ReturnsCash;
      // Example for returns: 1000 lent, 700 claimed and 300 cash returned leaves 1000-700-300 = 0.
      // Example for pays-out: 500 lent, 700 claimed and 200 paid out leaves 500+200-700 = 0.
      e.runningBalance = text::MoneyStoredText(returns ? Num(e.lastAmount) - Num(e.expenseAmount) - Num(e.amount)
                                       : Num(e.lastAmount) + Num(e.amount) - Num(e.expenseAmount));
      e.reconciliation = "\r\n    员工" + e.partner + "共借款￥：" + e.lastAmount + "元，本次报销人民币（大写）：" +
                         text::CapitalMoney(Num(e.expenseAmount)) + "。(小写)：￥" + e.expenseAmount +
                         (returns ? "元。归还现金" : "元。退给现金") + e.amount + "元。上次单据编号为：" +
                         e.lastNumber + "。尚有往来余额：" + e.runningBalance + "。";
      break;
    }
    case DocumentType::None:
      out.textWritten = false;
      break;
  }
  // With automatic numbering, the number is rebuilt on every 开单, even when no text was written. A
  // type without info gets an empty prefix.
  if (!manualNumbering) {
    const DocumentTypeInfo* info = TypeInfo(type);
    e.number = DocumentNumber(info ? info->prefix : std::string_view{}, e.year, e.month, e.day, serial);
  }
  return out;
}

// Each box is followed by '\x01', so "ab"+"c" and "a"+"bc" give different bases. The balance
// choice closes the basis as a number.
std::string ReceiptTextBasis(const DocumentEntry& e) {
  std::string basis;
  for (const std::string* part : {&e.typeText, &e.partner, &e.amount, &e.expenseAmount, &e.lastAmount, &e.lastNumber,
                                  &e.fundText})
    basis += *part + '\x01';
  return basis + text::IntToText(e.balanceChoice);
}

// The checks run in this order: the text basis, then the number, then the date. An empty basis or
// an absent number or date skips its check. Dates are compared as whole days, so a change of time
// alone is not refused.
std::string ChangedSinceIssueRefusal(const IssuedBasis& issued, const DocumentEntry& e, std::string_view command) {
  const std::string again = "，请重新开单后再" + std::string(command);
  if (!issued.textBasis.empty() && ReceiptTextBasis(e) != issued.textBasis)
    return "开单后金额、单位或资金情况已改动，单据文字与之不符" + again;
  if (issued.number && *issued.number != e.number) return "开单后单据编号已改动" + again;
  if (issued.date && std::floor(*issued.date) != std::floor(e.date))
    return (issued.numberMade ? "开单后日期已改动，单据编号与之不符" : "开单后日期已改动") + again;
  return {};
}

}  // namespace yj::documents
