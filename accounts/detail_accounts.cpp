// The detail level of a general account. See detail_accounts.h.
#include "accounts/detail_accounts.h"

#include <optional>

#include "accounts/account_names.h"
#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "accounts/chart_data.h"
#include "accounts/unit_table.h"
#include "accounts/wage_set_accounts.h"
#include "accounts/wage_set_links.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

using shell::Outcome;

// Refusal texts shared by the add, rename and delete paths below; they go back as plain failures
// without the error icon, unlike failures that carry a store's or file's reason.
constexpr std::string_view NoAccount = "请选择总账科目名称";
constexpr std::string_view NoDirection = "请选择资金类型";
constexpr std::string_view Duplicate = "名称重复，请修改";
constexpr std::string_view NoDetail = "请选择明细科目名称";

// Whether a detail account or a column of `account` bears `name`. A table
// that is there but does not open fails the search, and so does a "no" over
// damaged records (one of them may bear it), with `refused`: a name it may
// hold is never taken for free.
RecordSearch NameTaken(const shell::AccountingContext& context, std::string_view account, std::string_view name,
                       std::string_view refused) {
  // A name must be free in both the detail table and the column table of the account; a table not
  // made yet is skipped, so with neither present every name counts as free.
  for (std::string_view table : {DetailAccountTableName, ColumnAccountTableName}) {
    shell::BookTable opened = shell::OpenBookTable(context.books, table);
    if (opened.missing()) continue;
    if (!opened) return RecordSearch::Failed(opened.error());
    const store::Table& t = opened.table();
    const int a = t.FieldPosition("总账科目");
    const int d = t.FieldPosition("明细科目");
    const store::Found found =
        t.FindFirst([&](const store::RecordView& r) { return r.Text(a) == account && r.Text(d) == name; });
    if (!found) return RecordSearch::Failed(shell::UnreadTableText(t.Path(), found.error));
    // A match found is certain even if damaged records were passed over, so a yes is answered
    // first; only a no is doubted.
    if (found.record != 0) return RecordSearch::Ok(true);
    // Certain() is false when damaged records were passed over, so the no cannot be trusted and
    // the search fails with the `refused` wording.
    if (!found.Certain())
      return RecordSearch::Failed(shell::DamagedRecordsText(t.Path(), found.damagedRecords, refused));
  }
  return RecordSearch::Ok(false);
}

// The refusal a search gives: its error, the refusal when it found a
// record, nothing when the way is free.
std::optional<Outcome> Refusal(const RecordSearch& search, std::string_view refusal) {
  // Three outcomes: a failed search gives its error with the error icon, a found record gives
  // `refusal` without it, and a clean no gives nullopt so the caller goes on.
  if (!search) return Outcome::Failure(search.error(), shell::ErrorIcon);
  if (*search) return Outcome::Failure(std::string(refusal));
  return std::nullopt;
}

// The partner accounts' details are the customer and supplier settings'
// own: known by the chart's code, whatever the account is named now. The
// chart's reason when it cannot tell.
std::optional<Outcome> PartnerRefusal(const shell::AccountingContext& context, std::string_view account,
                                      std::string_view refused, std::string_view refusal) {
  // The partner accounts come from the chart, so a partner account renamed in the chart is still
  // recognised; a chart that cannot be read fails with its reason and the error icon.
  const Result<ChartPartners> partners = ChartPartnerAccounts(context.books, refused);
  if (!partners) return Outcome::Failure(partners.error(), shell::ErrorIcon);
  if (partners->Holds(account)) return Outcome::Failure(std::string(refusal));
  return std::nullopt;
}

// A row of a balance table with an amount that is not zero.
bool NonZeroBalance(const store::RecordView& r, int debit, int credit, int balance) {
  // Any one of the three amounts not zero makes the row count; a row with debit 0, credit 0 and
  // balance 0 does not, and such rows are deleted with the detail later on.
  return !text::IsZeroAmount(r.Number(debit)) || !text::IsZeroAmount(r.Number(credit)) ||
         !text::IsZeroAmount(r.Number(balance));
}

}  // namespace

// Checks run in order (account chosen, no columns, direction, name rules, not a partner account,
// name free) before anything is written; then the detail record is added and the account kind set,
// both inside one ChartChange.
Outcome AddThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                             std::string_view direction, std::string_view name) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (auto refused = Refusal(HasColumns(context, account, "不能添加"), "存在多栏时不能添加三栏")) return *refused;
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckDetailName(name); !ok) return ok;
  if (auto refused = PartnerRefusal(context, account, "不能添加", PartnerDetailRefusal)) return *refused;
  if (auto refused = Refusal(NameTaken(context, account, name, "不能添加"), Duplicate)) return *refused;

  // Both zzkm and slkm are backed up before any write because this change touches both: the new
  // detail record and the account's kind.
  ChartChange change(context);
  if (!change.JournalTables() || !change.Backup(GeneralAccountTableName) || !change.Backup(DetailAccountTableName))
    return change.Fail("数据备份失败");
  shell::BookTable opened = shell::OpenBookTable(context.books, DetailAccountTableName);
  if (!opened) {
    change.Failed(opened.error());
    return change.Fail("添加失败");
  }
  store::Table& table = opened.table();
  // The record has six fields: two empty ones, the account, the detail name, an empty value and
  // the direction.
  if (!table.AddRecord({"", "", std::string(account), std::string(name), store::Value(), std::string(direction)}) ||
      !table.Close()) {
    change.Failed(store::LastStoreError());
    return change.Fail("添加失败");
  }
  // The kind is set to three-column even when it already is; a failure here goes through the
  // change like a failed write.
  if (Outcome kind = SetAccountKind(context, account, AccountKind::ThreeColumn); !kind) {
    change.Failed(kind.message);
    return change.Fail("添加失败");
  }
  if (!change.Finish()) return change.Fail("添加失败");
  return change.Kept();
}

// Only the first detail record with the old name is rewritten, with the new name and direction;
// voucher lines, detail balances, partner rows and, when needed, wage sets take the new name as
// steps of the same change.
Outcome RenameThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                std::string_view direction, std::string_view oldName, std::string_view newName,
                                const FaultHook& faults) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (oldName.empty()) return Outcome::Failure(std::string(NoDetail));
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckDetailName(newName); !ok) return ok;
  if (auto refused = PartnerRefusal(context, account, "不能修改", PartnerDetailRenameRefusal)) return *refused;
  if (auto refused = Refusal(NameTaken(context, account, newName, "不能修改"), Duplicate)) return *refused;

  const std::string acc(account);
  const std::string from(oldName);
  const std::string to(newName);
  const std::string side(direction);
  // Each rename picks rows by the account in its key field (核算科目 for voucher lines, 总账科目
  // elsewhere) and rewrites the named field from `from` to `to`; partner rows rename 单位名称.
  const TextRename lines{{{"核算科目", acc}}, {"明细科目"}, from, to};
  const TextRename balances{{{"总账科目", acc}}, {"明细科目"}, from, to};
  const TextRename partners{{{"总账科目", acc}}, {"单位名称"}, from, to};
  // Wage sets posting to the detail account follow the rename.
  const std::string wageSets = ProgramWageSetPath();
  const auto posting = WageSetsPostingTo(wageSets, context.books.databasePassword, acc, from);
  if (!posting)
    return Outcome::Failure("修改失败：不能读取工资套表gzzt.edb（" + posting.error() + "）", shell::ErrorIcon);
  // Wage sets follow only when the name really changes and some set posts to the old name; a
  // change of direction alone leaves gzzt.edb untouched.
  const bool wagesFollow = from != to && !posting->empty();
  ChartChange change(context, faults);
  // gzzt.edb joins the journal and is backed up only when it will be written, so an unchanged wage
  // set file is never part of the change.
  if (!change.JournalTables(wagesFollow ? std::vector<std::string>{wageSets} : std::vector<std::string>{}) ||
      !change.Backup(DetailAccountTableName) || !change.BackupForRename(DetailBalanceTableName, balances) ||
      !change.BackupForRename(PartnerTableName, partners) || (wagesFollow && !change.BackupPath(wageSets)))
    return change.Fail("数据备份失败");
  if (!change.BeginVouchers()) return change.Fail("数据备份失败");

  // The detail account's own record: the first bearing the old name.
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, DetailAccountTableName);
    if (!opened) {
      change.Failed(opened.error());
      return change.Fail("修改失败");
    }
    store::Table& table = opened.table();
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    const store::Found found =
        table.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == from; });
    // Not found among the records read over damaged ones: one of them may be it.
    if (!found)
      change.Failed(shell::UnreadTableText(table.Path(), found.error));
    else if (!found.Certain())
      change.Refused(shell::DamagedRecordsText(table.Path(), found.damagedRecords, "不能修改"));
    // A zero record covers both a failed search (its reason already set above) and a plain miss;
    // the empty check keeps the earlier reason rather than replacing it with the not-found text.
    if (found.record == 0) {
      if (change.Error().empty()) change.Failed("找不到明细科目：" + from);
      return change.Fail("修改失败");
    }
    if (!table.GoTo(found.record) || !table.Write("明细科目", to) || !table.Write("方向", side) || !table.Close()) {
      change.Failed(store::LastStoreError());
      return change.Fail("修改失败");
    }
    if (!change.Step(DetailAccountTableName)) return change.Fail("修改失败");
  }
  // Voucher lines posted to the account with the old detail name, the
  // detail balances and the partner details under the account.
  if (!change.RenameVouchers(lines)) return change.Fail("修改失败");
  if (!change.Rename(DetailBalanceTableName, balances)) return change.Fail("修改失败");
  if (!change.Rename(PartnerTableName, partners)) return change.Fail("修改失败");
  // The wage set rename comes last, after every book table has been renamed and stepped.
  if (wagesFollow) {
    if (const Status moved = RenameWageSetDetail(wageSets, context.books.databasePassword, acc, from, to); !moved) {
      change.Failed(moved.error);
      return change.Fail("修改失败");
    }
    if (!change.Step(WageSetTableName)) return change.Fail("修改失败");
  }
  if (!change.Finish()) return change.Fail("修改失败");
  return change.Kept();
}

// Deletion is refused while a wage set posts to the detail, while voucher lines use it, or while
// its balances hold an amount; otherwise its zero balance rows and its detail record go, and the
// account turns plain when no other detail is left.
Outcome DeleteThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                std::string_view name, bool* kindBecamePlain, const FaultHook& faults) {
  // Cleared first so that the caller sees false on every failure; it is set true only after the
  // change is finished.
  if (kindBecamePlain) *kindBecamePlain = false;
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (name.empty()) return Outcome::Failure(std::string(NoDetail));
  if (auto refused = PartnerRefusal(context, account, "不能删除", PartnerDetailDeleteRefusal)) return *refused;
  const std::string acc(account);
  const std::string detail(name);
  if (Outcome free = CheckNoWageSetPostsTo(context, acc, detail, "科目", "删除"); !free) return free;
  // The checks read every row: a table that is there but does not open
  // refuses the deletion (only a table not made yet holds nothing).
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, shell::VoucherTableName);
    // A voucher table not made yet holds no lines and passes; one that is there but does not open
    // refuses.
    if (!opened && !opened.missing()) return Outcome::Failure(UnreadTableRefusal(opened, "删除"), shell::ErrorIcon);
    if (opened) {
      const store::Table& lines = opened.table();
      const int a = lines.FieldPosition("核算科目");
      const int d = lines.FieldPosition("明细科目");
      const store::Found used =
          lines.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; });
      // Order matters: a read error refuses first, then a line found, then a no over damaged
      // lines, which may hide a use.
      if (!used) return Outcome::Failure(UnreadTableRefusal(lines, used.error, "删除"), shell::ErrorIcon);
      if (used.record != 0) return Outcome::Failure("发现该科目已制作凭证，不能删除");
      if (!used.Certain()) return DamagedRefusal(lines, used.damagedRecords, "不能删除");
    }
  }
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, DetailBalanceTableName);
    if (!opened && !opened.missing()) return Outcome::Failure(UnreadTableRefusal(opened, "删除"), shell::ErrorIcon);
    if (opened) {
      const store::Table& balances = opened.table();
      const int a = balances.FieldPosition("总账科目");
      const int d = balances.FieldPosition("明细科目");
      const int debit = balances.FieldPosition("借方金额");
      const int credit = balances.FieldPosition("贷方金额");
      const int balance = balances.FieldPosition("余额");
      // Only rows with an amount block the deletion; all-zero rows of the detail are removed below
      // as a step of the change.
      const store::Found held = balances.FindFirst([&](const store::RecordView& r) {
        return r.Text(a) == acc && r.Text(d) == detail && NonZeroBalance(r, debit, credit, balance);
      });
      if (!held) return Outcome::Failure(UnreadTableRefusal(balances, held.error, "删除"), shell::ErrorIcon);
      if (held.record != 0) return Outcome::Failure(std::string(NonZeroBalanceRefusal));
      if (!held.Certain()) return DamagedRefusal(balances, held.damagedRecords, "不能删除");
    }
  }
  ChartChange change(context, faults);
  if (!change.JournalTables() || !change.Backup(DetailAccountTableName) || !change.Backup(GeneralAccountTableName) ||
      !change.Backup(DetailBalanceTableName))
    return change.Fail("数据备份失败");
  // Its balance rows left are all zero (checked above): they go with it.
  const fs::Look balancesLook = fs::FileExists(context.books.TablePath(DetailBalanceTableName));
  // A look that fails stops the change rather than taking the balances table as absent.
  if (balancesLook.Failed()) {
    change.Failed(balancesLook.Why());
    return change.Fail("删除失败");
  }
  // With no balances table there is nothing to remove and no step is recorded.
  if (balancesLook.There()) {
    shell::BookTable opened = shell::OpenBookTable(context.books, DetailBalanceTableName);
    if (!opened) {
      change.Failed(opened.error());
      return change.Fail("删除失败");
    }
    store::Table& table = opened.table();
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    if (!table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; }) ||
        !table.Close()) {
      // Once Close has run the table is shut, so the store's last error is the reason; while still
      // open the table's own error is.
      change.Failed(table.IsOpen() ? store::LastStoreError() : table.LastError());
      return change.Fail("删除失败");
    }
    change.PurgeAfterFinish(DetailBalanceTableName);
    if (!change.Step(DetailBalanceTableName)) return change.Fail("删除失败");
  }
  bool lastOne = false;
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, DetailAccountTableName);
    if (!opened) {
      change.Failed(opened.error());
      return change.Fail("删除失败");
    }
    store::Table& table = opened.table();
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    // Looking for a different detail of the same account tells whether the one deleted is the
    // last, which decides the account's kind below.
    const store::Found another =
        table.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) != detail; });
    if (!another) {
      change.Failed(another.error);
      return change.Fail("删除失败");
    }
    // A damaged record may be another detail of the account (its kind is
    // not turned plain over it), or the detail itself (left standing).
    if (!another.Certain()) {
      change.Refused(shell::DamagedRecordsText(table.Path(), another.damagedRecords, "不能删除"));
      return change.Fail("删除失败");
    }
    if (!table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; })) {
      change.Failed(table.LastError());
      return change.Fail("删除失败");
    }
    change.PurgeAfterFinish(DetailAccountTableName);
    // Example: an account with details A and B deleting A finds B, so lastOne is false; an account
    // whose only detail is A finds none, so lastOne is true.
    lastOne = another.record == 0;
    if (!table.Close()) {
      change.Failed(store::LastStoreError());
      return change.Fail("删除失败");
    }
    if (!change.Step(DetailAccountTableName)) return change.Fail("删除失败");
  }
  // The kind turns plain only after the detail record is gone and only when no other detail
  // remains.
  if (lastOne) {
    if (Outcome kind = SetAccountKind(context, account, AccountKind::Plain); !kind) {
      change.Failed(kind.message);
      return change.Fail("删除失败");
    }
    if (!change.Step(GeneralAccountTableName)) return change.Fail("删除失败");
  }
  if (!change.Finish()) return change.Fail("删除失败");
  // Reported only after Finish has kept the change, so a rolled-back delete never claims the kind
  // changed.
  if (kindBecamePlain) *kindBecamePlain = lastOne;
  return change.Kept();
}

// Unlike the other operations, adding a column is a single record appended to the column table
// with no change set or backup; the full structure is saved later from the on-screen list.
Outcome AddColumn(const shell::AccountingContext& context, std::string_view account, std::string_view direction,
                  std::string_view name, const std::vector<std::string>& listed) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (auto refused = Refusal(HasThreeColumnDetails(context, account, "不能添加"), "存在三栏时不能添加多栏"))
    return *refused;
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckColumnName(name, listed); !ok) return ok;
  if (auto refused = PartnerRefusal(context, account, "不能添加", PartnerDetailRefusal)) return *refused;
  if (auto refused = Refusal(NameTaken(context, account, name, "不能添加"), Duplicate)) return *refused;
  // The limit is checked against `listed`, the columns already shown: with it at
  // MaxStructureColumns entries one more would exceed the limit.
  if (int(listed.size()) >= MaxStructureColumns) return Outcome::Failure(std::string(TooManyColumns));
  shell::BookTable opened = shell::OpenBookTable(context.books, ColumnAccountTableName);
  if (!opened) return Outcome::Failure("添加失败：" + opened.error(), shell::ErrorIcon);
  store::Table& table = opened.table();
  // The column record has five fields: two empty ones, the account, the column name and the
  // direction.
  if (!table.AddRecord({"", "", std::string(account), std::string(name), std::string(direction)}) || !table.Close())
    return Outcome::Failure("添加失败：" + store::LastStoreError(), shell::ErrorIcon);
  return Outcome::Success();
}

}  // namespace yj::accounts
