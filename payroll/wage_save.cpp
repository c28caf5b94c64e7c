// Saving a month's wages. See wage_save.h.
#include "payroll/wage_save.h"

#include <string_view>
#include <utility>
#include <vector>

#include "payroll/payroll_tables.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_judgement.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/gbk.h"
#include "platform/text/key_number.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/table_backup.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/table_saves.h"

namespace yj::payroll {

namespace {

constexpr std::string_view SavedText = "保持成功";
constexpr std::string_view FailedText = "保存失败";
// Said after a failure the change set took back whole.
constexpr std::string_view NothingKeptText = "；工资表和工资凭证都没有改变";

// The figures the save writes as amounts, each within the amount range
// (WageFiguresRefusal, wage_judgement.h): refused before anything is
// written.
std::string WageTotalsRefusal(const MonthWages& wages, const WorkedOutWageMonth& worked) {
  const std::string beyond = WageFiguresRefusal(wages.header, worked.data, wages.earningCount, worked.totals);
  return beyond.empty() ? beyond : beyond + "，不能保存工资";
}

// The record of (set, year, month) in gzjl.edb: 0 when none. Not found when
// the table does not read (`unread`), or, `refusal` the whole message, when
// a damaged record passed over may be the month or two records hold it (an
// earlier save keyed one by the year box's text as typed): which one the
// month is cannot be told, and a save would write one and leave the other
// counted beside it.
struct MonthRecord {
  std::int64_t record = 0;
  std::string unread;
  std::string refusal;
  bool Found() const { return unread.empty() && refusal.empty(); }
};

MonthRecord FindWageMonth(const store::Table& t, std::string_view setName, int year, int month,
                          std::string_view consequence) {
  MonthRecord found;
  const store::RecordTest test = WageMonthTest(std::string(setName), year, month);
  const store::Found at = t.FindFirst(test);
  if (!at) {
    found.unread = shell::UnreadTableText(t.Path(), at.error);
  } else if (!at.Certain()) {
    found.refusal = shell::DamagedRecordsText(t.Path(), at.damagedRecords, consequence);
  } else if (at.record > 0) {
    const store::Found second = t.FindFirst(test, at.record + 1);
    if (!second)
      found.unread = shell::UnreadTableText(t.Path(), second.error);
    else if (second.record > 0)
      found.refusal = fs::ShownPath(t.Path()) + " 有两张帐套“" + std::string(setName) + "”" + text::IntToText(year) +
                      "年" + text::IntToText(month) + "月的工资表，" + std::string(consequence);
    else
      found.record = at.record;
  }
  return found;
}

}  // namespace

MonthWages MonthWagesFromGrid(const grid::GridModel& grid, int earningCount, std::string yearText, int month,
                              std::string setName, int day) {
  MonthWages w;
  w.yearText = std::move(yearText);
  w.month = month;
  w.setName = std::move(setName);
  w.header = WageGridHeader(grid);
  w.data = WageGridData(grid);
  w.earningCount = earningCount;
  w.day = day;
  return w;
}

vouchers::NewVoucher WageVoucher(const WageAccountSet& set, int year, int month, int day, double amount,
                                 std::string_view maker) {
  vouchers::NewVoucher v;
  v.year = year;
  v.month = month;
  v.day = day;
  v.maker = std::string(maker);
  v.replace = vouchers::ReplaceKey{year, month, set.name};
  amount = text::RoundMoney(amount);
  const std::string summary = "发放本月工资(" + set.name + ")";
  vouchers::PostingLine debit;
  debit.summary = summary;
  const bool defaults = set.account.empty();
  debit.account = defaults ? std::string(DefaultWageAccount) : set.account;
  debit.detail = defaults ? std::string(DefaultWageDetail) : set.detail;
  debit.debit = amount;
  vouchers::PostingLine credit;
  credit.summary = summary;
  credit.account = "现金";
  credit.credit = amount;
  for (vouchers::PostingLine* line : {&debit, &credit}) {
    line->direction = "真";
    line->color = "假";
    line->spareOne = line->spareTwo = amount;
    line->payrollAccount = set.name;
    line->autoMade = true;
  }
  v.lines = {debit, credit};
  return v;
}

Result<vouchers::AddedVoucher> PostWageVoucher(const PayrollContext& context, const WageAccountSet& set,
                                               int year, int month, int day, double amount) {
  return vouchers::AddVoucher(context.books, WageVoucher(set, year, month, day, amount, context.books.operatorName));
}

int WageYear(std::string_view yearText) {
  if (!text::IsNumberText(yearText)) return 0;
  const double y = text::TextToNumber(yearText);
  if (y < 1900 || y > 9999 || !text::SameNumber(y, static_cast<int>(y))) return 0;
  return static_cast<int>(y);
}

std::string WageVoucherUnitText(const PayrollContext& context) {
  if (context.unitCode.empty() && context.unitName.empty()) return context.books.folder;
  if (context.unitCode.empty()) return context.unitName;
  if (context.unitName.empty()) return context.unitCode;
  return context.unitCode + " " + context.unitName;
}

std::string SaveQuestion(std::string_view setName, std::string_view yearText, int month,
                         const PayrollContext& context) {
  return "将要保存帐套“" + std::string(setName) + "”" + std::string(yearText) + "年" + text::IntToText(month) +
         "月的工资，如果该月工资存在，将被覆盖,凭证会同步修改。工资凭证记入核算单位：" + WageVoucherUnitText(context) +
         "。继续操作请按确认。";
}

store::RecordTest WageMonthTest(std::string setName, int year, int month) {
  return [setName = std::move(setName), year, month](const store::RecordView& r) {
    using namespace wage_field;
    return r.Text(Set) == setName && WageYear(r.Text(Year)) == year && WageMonthNumber(r.Text(Month)) == month;
  };
}

Result<std::optional<StoredMonthWages>> ReadMonthWages(const PayrollContext& context, std::string_view setName,
                                                       int year, int month) {
  using Answer = Result<std::optional<StoredMonthWages>>;
  shell::BookTable opened = shell::OpenBookTable(context.WageTablePath(), context.books.databasePassword);
  if (!opened) return opened.missing() ? Answer::Ok(std::nullopt) : Answer::Failed(opened.error());
  store::Table& t = opened.table();
  // The month may be the damaged record, or one of two: it is not shown as
  // a month with no wages, which a save would then add a second time.
  const MonthRecord at = FindWageMonth(t, setName, year, month, "不能读取本月工资表");
  if (!at.Found()) return Answer::Failed(at.unread.empty() ? at.refusal : at.unread);
  if (at.record == 0) return Answer::Ok(std::nullopt);
  if (!t.GoTo(at.record)) return Answer::Failed(shell::UnreadTableText(t));
  using namespace wage_field;
  StoredMonthWages stored;
  stored.data = t.Text(Data);
  stored.header = t.Text(Header);
  stored.earningCount = StoredEarningCount(t.Text(Split));
  if (!t.ReadsWhole()) return Answer::Failed(shell::UnreadTableText(t));
  return Answer::Ok(std::move(stored));
}

SaveResult SaveMonthWages(const PayrollContext& context, const MonthWages& wages) {
  SaveResult result;
  // The key's one form only: a year as typed ("2026.", " 2026") would key
  // a second record of the month.
  const int year = text::IsKeyForm(wages.yearText, 1900, 9999) ? WageYear(wages.yearText) : 0;
  if (year == 0 || wages.month < 1 || wages.month > 12) {
    result.messages = {shell::Outcome::Failure("请填写时间", shell::Icon::Error)};
    return result;
  }
  const WageSetList sets = ReadWageSets(context);
  if (!sets) {
    result.messages = {shell::Outcome::Failure(std::string(FailedText) + "：" + sets.error(), shell::Icon::Error)};
    return result;
  }
  const WageAccountSet* set = wages.setName.empty() ? nullptr : sets->Find(wages.setName);
  if (!set) {
    result.messages = {shell::Outcome::Failure("请选择帐套", shell::Icon::Error)};
    return result;
  }
  // Two columns of one title: no statistic nor payslip could tell them apart.
  if (const std::string twice = RepeatedWageItem(wages.header); !twice.empty()) {
    result.messages = {shell::Outcome::Failure(
        "帐套“" + set->name + "”的工资表有两个项目“" + twice + "”，不能保存工资。请在帐套设计中给其中一个改名",
        shell::Icon::Error)};
    return result;
  }
  // Every figure stored and posted comes from the items: a 合计 or 累计 cell
  // left behind by an edit counts for nothing.
  const WorkedOutWageMonth worked = WorkOutWageMonth(wages.header, wages.data, wages.earningCount);
  if (const std::string beyond = WageTotalsRefusal(wages, worked); !beyond.empty()) {
    result.messages = {shell::Outcome::Failure(beyond, shell::Icon::Error)};
    return result;
  }
  // The voucher stands on the chart as it is now: the set may name an
  // account or detail that 科目设置 has renamed, dropped or never had. Asked
  // before the copies and the writes, so a refusal writes nothing at all
  // (the posting service refuses it again at its write).
  const vouchers::NewVoucher voucher =
      WageVoucher(*set, year, wages.month, wages.day, worked.totals.net, context.books.operatorName);
  // The debit line is the set's to choose; the credit line is always 现金,
  // which only 科目设置 can mend.
  const std::vector<vouchers::PostingLine> debitLine{voucher.lines.front()}, creditLine{voucher.lines.back()};
  std::string missing = vouchers::VoucherAccountsRefusal(
      context.books, debitLine, "不能保存工资。请在帐套设计中改正帐套“" + set->name + "”的科目");
  if (missing.empty())
    missing = vouchers::VoucherAccountsRefusal(
        context.books, creditLine,
        "不能保存工资。工资凭证的贷方是“" + creditLine.front().account + "”，请在科目设置中改正这个科目");
  if (!missing.empty()) {
    result.messages = {shell::Outcome::Failure(missing, shell::Icon::Error)};
    return result;
  }
  const std::string monthText = text::IntToText(wages.month);

  // The copies the system names (lsk\jlbf.edb, lsk\wjbf) first; nothing is
  // written when one fails. They are copies for the operator: the change
  // set below is the way back.
  shell::TableBackup backup;
  const std::string monthFile = fs::JoinPath(context.payrollFolder, wages.setName + wages.yearText + "年" + monthText + "月");
  const fs::Look monthLook = fs::FileExists(monthFile);
  if (!backup.Take(context.WageTablePath(), "jlbf.edb") || monthLook.Failed() ||
      (monthLook.There() && !backup.Take(monthFile, "wjbf"))) {
    const std::string why = monthLook.Failed() && backup.Error().empty() ? monthLook.Why() : backup.Error();
    result.messages = {shell::Outcome::Failure("数据备份失败：" + why, shell::Icon::Error),
                       shell::Outcome::Failure(std::string(FailedText), shell::Icon::Error)};
    return result;
  }

  // The wage table and the voucher are one change set, journalled in the
  // folder that holds the payroll folder and the unit's (the program
  // folder, which the start-up recovers first): a failure takes both back,
  // and so does the next start after a kill. A failure keeps the store's
  // text, so the message can name the cause.
  store::ChangeSet change;
  bool written = false;
  std::string cause;
  std::string refused;  // the whole message of a save refused before any write
  if (!change.Begin(store::ChangeFolderFor({context.payrollFolder, context.books.folder}))) {
    cause = change.LastError();
  } else {
    shell::BookTable opened = shell::OpenBookTable(context.WageTablePath(), context.books.databasePassword);
    if (!opened) {
      cause = "不能打开工资表：" + opened.error();
    } else if (store::Table& t = opened.table(); !change.Enlist(t)) {
      cause = change.LastError();
    } else {
      const std::string earned = text::MoneyStoredText(worked.totals.earned);
      const std::string deducted = text::MoneyStoredText(worked.totals.deducted);
      const std::string split = text::IntToText(wages.earningCount);
      // A month that could not be looked for, or that may be a damaged
      // record passed over or one of two, is not added a second time. The
      // record found keeps its month under the key's one form.
      const MonthRecord at = FindWageMonth(t, wages.setName, year, wages.month, "不能保存");
      if (!at.Found()) {
        written = false;
        refused = at.refusal;
      } else if (at.record > 0) {
        using namespace wage_field;
        written = t.GoTo(at.record) && t.Write(Year, wages.yearText) && t.Write(Month, monthText) &&
                  t.Write(Data, worked.data) && t.Write(Header, wages.header) && t.Write(Split, split) &&
                  t.Write(Earned, earned) && t.Write(Deducted, deducted);
      } else {
        written =
            t.AddRecord({wages.setName, wages.yearText, monthText, worked.data, wages.header, split, earned, deducted});
      }
      if (!at.unread.empty())
        cause = at.unread;
      else if (!written && refused.empty())
        cause = "不能写入工资表：" + t.LastError();
      if (!t.Close() && written) {
        written = false;
        cause = "不能写入工资表：" + t.LastError();
      }
    }
  }
  // The voucher, the last write.
  if (written) {
    shell::BookTable vouchersOpened =
        shell::OpenBookTable(context.books, shell::VoucherTableName);
    const Result<vouchers::AddedVoucher> added =
        !vouchersOpened                          ? Result<vouchers::AddedVoucher>::Failed(vouchersOpened.error())
        : !change.Enlist(vouchersOpened.table()) ? Result<vouchers::AddedVoucher>::Failed(change.LastError())
                                                 : vouchers::AddVoucher(context.books, voucher);
    if (added && change.Commit()) {
      shell::AnnounceTablesSaved({context.WageTablePath(), context.books.VoucherTablePath()});
      result.ok = true;
      result.voucherNumber = added->number;
      result.messages = {shell::Outcome::Success(store::KeptText(SavedText, change))};
      return result;
    }
    cause = "不能写入工资凭证：" + (added ? change.LastError() : added.error());
  }
  const std::string failure = refused.empty() ? std::string(FailedText) + "：" + cause : refused;
  if (change.RollBack()) {
    // Both tables are back as they were: the voucher service's note on lines
    // it could not take back itself no longer holds.
    result.messages = {shell::Outcome::Failure(
        refused.empty() ? vouchers::WithoutLinesNotUndoneNote(failure) + std::string(NothingKeptText) : failure,
        shell::Icon::Error)};
    return result;
  }
  // The roll-back failed: its journal stays for the next start, and so says the message.
  result.messages = {
      shell::Outcome::Failure(store::RollBackFailedText(failure, change.RollBackError()), shell::Icon::Error)};
  return result;
}

}  // namespace yj::payroll
