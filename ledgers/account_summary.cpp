// The account summary: computing, storing, listing and loading.
#include "ledgers/account_summary.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "ledgers/ledger_tables.h"
#include "ledgers/table_rewrite.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/delimited_text.h"
#include "shell/field_width.h"
#include "shell/number_box.h"
#include "shell/password_material.h"
#include "shell/table_access.h"
#include "shell/table_backup.h"

namespace yj::ledgers {

namespace {

using shell::Outcome;

store::RecordTest SummaryTest(double year, double month, double number) {
  return [=](const store::RecordView& r) {
    return text::SameNumber(r.Number("年"), year) && text::SameNumber(r.Number("月"), month) &&
           text::SameNumber(r.Number("号"), number);
  };
}

SummaryRow ReadSummaryRow(const store::RecordView& r) {
  return {r.Number("年"),  r.Number("月"),       r.Number("日"),       r.Number("号"),      r.Text("摘要"),
          r.Text("总账科目"), r.Number("借方金额"), r.Number("贷方金额"), r.Text("方向")};
}

bool AddSummaryRows(store::Table& table, const std::vector<SummaryRow>& rows, double year, double month,
                    double number) {
  for (const SummaryRow& row : rows) {
    if (!table.AddRecord({year, month, row.day, number, row.summary, row.account, row.debit, row.credit, row.side}))
      return false;
  }
  return true;
}

bool ComputedFor(const SummaryComputation& computed, double year, double month) {
  return computed.computed && !computed.rows.empty() && text::SameNumber(computed.year, year) &&
         text::SameNumber(computed.month, month);
}

constexpr const char* NothingComputed = "尚未汇总本月凭证，请先汇总";
// The largest voucher number a range box takes.
constexpr std::int64_t MaxVoucherNumber = 999999;

// A table that exists but does not open is never read as empty: the user is
// told it could not be read, as the other ledger windows say it.
Outcome Unreadable(std::string_view path) {
  return Outcome::Failure("不能读取数据表：" + std::string(path), shell::ErrorIcon);
}

}  // namespace

std::string SummaryText(const SummaryBoxes& boxes, std::string_view firstDay, std::string_view lastDay) {
  return shell::JoinTextArray({boxes.first, boxes.last, std::string(firstDay), std::string(lastDay),
                               boxes.signatures[0], boxes.signatures[1], boxes.signatures[2], boxes.signatures[3]},
                              "&");
}

std::string SummaryCaption(std::string_view number, std::string_view first, std::string_view last,
                           std::string_view firstDay, std::string_view lastDay) {
  std::string caption = "汇";
  caption.append(number).append("号  ").append(first).append("-").append(last).append("号  ");
  caption.append(firstDay).append("-").append(lastDay).append("日");
  return caption;
}

int HighestVoucherNumber(std::string_view voucherPath, const shell::PasswordEntry& password, double year,
                         double month) {
  store::Table table = shell::OpenDatabaseWithPassword(voucherPath, password);
  const auto highest = table.Max("号", [&](const store::RecordView& r) {
    return text::SameNumber(r.Number("年"), year) && text::SameNumber(r.Number("月"), month);
  });
  return highest ? static_cast<int>(*highest) : 0;
}

SummaryComputation ComputeAccountSummary(std::string_view voucherPath, const shell::PasswordEntry& password,
                                         const SummaryBoxes& boxes, int today) {
  SummaryComputation result;
  const std::string firstText = text::Trim(boxes.first), lastText = text::Trim(boxes.last);
  const std::string yearText = text::Trim(boxes.year), monthText = text::Trim(boxes.month);
  if (firstText.empty() || lastText.empty() || yearText.empty() || monthText.empty()) {
    result.outcome = Outcome::Failure("年月起始号码不能空");
    return result;
  }
  // Voucher numbers are whole numbers from 1; "x" or "1.5" is no range.
  const text::NumberReading firstRead = text::ReadWholeNumber(firstText, 1, MaxVoucherNumber);
  const text::NumberReading lastRead = text::ReadWholeNumber(lastText, 1, MaxVoucherNumber);
  if (!firstRead.ok || !lastRead.ok) {
    result.outcome =
        Outcome::Failure(!firstRead.ok ? shell::NumberRefusal("从第", firstRead) : shell::NumberRefusal("到第", lastRead));
    return result;
  }
  const double first = firstRead.value, last = lastRead.value;
  if (first - last > text::AmountTolerance) {
    result.outcome = Outcome::Failure("凭证号序列错误");
    return result;
  }
  const double year = text::TextToNumber(yearText), month = text::TextToNumber(monthText);
  const double number = text::TextToNumber(boxes.number);
  result.year = year;
  result.month = month;

  struct Total {
    std::string account;
    double debit = 0, credit = 0;
    std::string side;
  };
  std::vector<Total> totals;
  std::unordered_map<std::string, std::size_t> index;
  double highest = 0, firstDay = std::numeric_limits<double>::max(), lastDay = std::numeric_limits<double>::lowest();
  std::int64_t counted = 0;
  {
    store::Table table = shell::OpenDatabaseWithPassword(voucherPath, password);
    if (!table.IsOpen() && fs::FileExists(voucherPath)) {
      result.outcome = Unreadable(voucherPath);
      return result;
    }
    const int yearField = table.FieldPosition("年"), monthField = table.FieldPosition("月");
    const int dayField = table.FieldPosition("日"), numberField = table.FieldPosition("号");
    const int accountField = table.FieldPosition("总账科目"), sideField = table.FieldPosition("方向");
    const int debitField = table.FieldPosition("借方金额"), creditField = table.FieldPosition("贷方金额");
    const bool read = table.ScanLive([&](const store::RecordView& r) {
      if (!text::SameNumber(r.Number(yearField), year) || !text::SameNumber(r.Number(monthField), month)) return true;
      const double n = r.Number(numberField);
      if (first - n > text::AmountTolerance || n - last > text::AmountTolerance) return true;
      std::string account = r.Text(accountField);
      if (account.empty()) return true;
      ++counted;
      highest = std::max(highest, n);
      const double day = r.Number(dayField);
      firstDay = std::min(firstDay, day);
      lastDay = std::max(lastDay, day);
      auto [it, added] = index.try_emplace(account, totals.size());
      if (added) totals.push_back({std::move(account), 0, 0, r.Text(sideField)});
      Total& total = totals[it->second];
      total.debit += r.Number(debitField);
      total.credit += r.Number(creditField);
      return true;
    });
    if (!read) {
      result.outcome = Unreadable(voucherPath);
      return result;
    }
  }
  result.voucherCount = static_cast<int>(highest);
  if (last - result.voucherCount > text::AmountTolerance) {
    result.outcome = Outcome::Failure("凭证尾号超出范围，请修改");
    return result;
  }
  if (counted == 0) return result;
  result.firstDay = text::NumberToText(firstDay);
  result.lastDay = text::NumberToText(lastDay) + " ";
  // The range is stored as the boxes read once trimmed: a box that starts
  // with a blank and is typed after keeps no blank in the summary text.
  SummaryBoxes trimmed = boxes;
  trimmed.first = firstText;
  trimmed.last = lastText;
  const std::string summary = SummaryText(trimmed, result.firstDay, result.lastDay);
  // The range and the signatures are kept in 摘要: a text it would cut would
  // lose the last signatures.
  if (Outcome fits = shell::CheckFieldWidth("凭证号范围与电子签名合计", summary,
                                            shell::TextFieldWidth(SummaryEntryFields(), "摘要"));
      !fits) {
    result.outcome = fits;
    return result;
  }
  for (const Total& total : totals) {
    if (text::IsZeroAmount(total.debit) && text::IsZeroAmount(total.credit)) continue;
    result.rows.push_back({year, month, static_cast<double>(today), number, summary, total.account, total.debit,
                           total.credit, total.side});
  }
  result.computed = true;
  return result;
}

bool EnsureSummaryTable(std::string_view zzkPath, const shell::PasswordEntry& password) {
  if (fs::FileExists(zzkPath)) return true;
  return store::CreateTable(zzkPath, SummaryEntryFields(), shell::DecipherPassword(password));
}

Outcome SaveAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                           const SummaryComputation& computed, const SummaryBoxes& boxes) {
  const double year = text::TextToNumber(boxes.year), month = text::TextToNumber(boxes.month);
  const double number = text::TextToNumber(boxes.number);
  if (!ComputedFor(computed, year, month)) return Outcome::Failure(NothingComputed);
  if (!EnsureSummaryTable(zzkPath, password)) return Outcome::Failure("保存失败", shell::ErrorIcon);
  {
    store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
    if (!table.IsOpen()) return Outcome::Failure("保存失败", shell::ErrorIcon);
    if (table.FindFirst(SummaryTest(year, month, number)) != 0) return Outcome::Failure("汇总号重复，请修改");
  }
  shell::TableBackup backup;
  if (!backup.Take(zzkPath)) return Outcome::Failure("保存失败", shell::ErrorIcon);
  bool ok;
  {
    store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
    ok = table.IsOpen() && AddSummaryRows(table, computed.rows, year, month, number);
    ok = table.Close() && ok;
  }
  if (!ok) {
    backup.RestoreAll();
    return Outcome::Failure("保存失败", shell::ErrorIcon);
  }
  return Outcome::Success("保存成功");
}

Outcome ModifyAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                             const SummaryComputation& computed, const SummaryBoxes& boxes) {
  const double year = text::TextToNumber(boxes.year), month = text::TextToNumber(boxes.month);
  const double number = text::TextToNumber(boxes.number);
  {
    store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
    if (!table.IsOpen() && fs::FileExists(zzkPath)) return Unreadable(zzkPath);
    if (table.FindFirst(SummaryTest(year, month, number)) == 0) return Outcome::Failure("汇总号不存在，请先保存");
  }
  if (!ComputedFor(computed, year, month)) return Outcome::Failure(NothingComputed);
  // The old rows go and the new ones come in one step: a failure leaves the
  // stored summary as it was.
  std::vector<std::vector<store::Value>> added;
  for (const SummaryRow& row : computed.rows)
    added.push_back({year, month, row.day, number, row.summary, row.account, row.debit, row.credit, row.side});
  if (!ReplaceRows(zzkPath, password, SummaryTest(year, month, number), added))
    return Outcome::Failure("修改失败", shell::ErrorIcon);
  return Outcome::Success("修改成功");
}

Outcome DeleteAccountSummary(std::string_view zzkPath, const shell::PasswordEntry& password, double year,
                             double month, double number) {
  store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
  if (!table.IsOpen() && fs::FileExists(zzkPath)) return Unreadable(zzkPath);
  if (table.FindFirst(SummaryTest(year, month, number)) == 0) return Outcome::Failure("汇总号不存在");
  bool ok = table.DeleteWhere(SummaryTest(year, month, number)) && table.Purge();
  ok = table.Close() && ok;
  if (!ok) return Outcome::Failure("删除失败", shell::ErrorIcon);
  return Outcome::Success("删除成功");
}

std::vector<StoredSummary> ListAccountSummaries(std::string_view zzkPath, const shell::PasswordEntry& password,
                                                double year, double month) {
  std::vector<StoredSummary> list;
  std::vector<std::string> seen;
  store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
  table.ScanLive([&](const store::RecordView& r) {
    if (!text::SameNumber(r.Number("年"), year) || !text::SameNumber(r.Number("月"), month)) return true;
    const std::string number = text::NumberToText(r.Number("号"));
    if (number == "0" || std::find(seen.begin(), seen.end(), number) != seen.end()) return true;
    seen.push_back(number);
    auto parts = shell::SplitText(r.Text("摘要"), "&");
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    list.push_back({number, SummaryCaption(number, parts[0], parts[1], parts[2], parts[3])});
    return true;
  });
  return list;
}

std::vector<SummaryRow> LoadStoredSummary(std::string_view zzkPath, const shell::PasswordEntry& password,
                                          double year, double month, double number) {
  std::vector<SummaryRow> rows;
  store::Table table = shell::OpenDatabaseWithPassword(zzkPath, password);
  const auto test = SummaryTest(year, month, number);
  table.ScanLive([&](const store::RecordView& r) {
    if (test(r)) rows.push_back(ReadSummaryRow(r));
    return true;
  });
  return rows;
}

SummaryBoxes BoxesOfStoredSummary(const SummaryRow& first) {
  SummaryBoxes boxes;
  boxes.year = text::NumberToText(first.year);
  boxes.month = text::NumberToText(first.month);
  boxes.number = text::NumberToText(first.number);
  auto parts = shell::SplitText(first.summary, "&");
  parts.resize(std::max<std::size_t>(parts.size(), 8));
  boxes.first = parts[0];
  boxes.last = parts[1];
  for (int i = 0; i < 4; ++i) boxes.signatures[static_cast<std::size_t>(i)] = parts[static_cast<std::size_t>(4 + i)];
  return boxes;
}

double CaptionNumber(std::string_view caption) {
  // "汇" is two bytes; the number runs to the first "号".
  const std::size_t end = text::Find(caption, "号");
  if (caption.size() < 2 || end == std::string_view::npos || end < 2) return 0;
  return text::TextToNumber(caption.substr(2, end - 2));
}

}  // namespace yj::ledgers
