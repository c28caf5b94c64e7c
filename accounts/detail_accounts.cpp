// The detail level of a general account. See detail_accounts.h.
#include "accounts/detail_accounts.h"

#include "accounts/account_names.h"
#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "accounts/wage_set_accounts.h"
#include "accounts/wage_set_links.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/table_access.h"

namespace yj::accounts {

namespace {

using shell::Outcome;

constexpr std::string_view NoAccount = "请选择总账科目名称";
constexpr std::string_view NoDirection = "请选择资金类型";
constexpr std::string_view Duplicate = "名称重复，请修改";

bool NameTaken(const shell::AccountingContext& context, std::string_view account, std::string_view name) {
  for (std::string_view table : {DetailAccountTableName, ColumnAccountTableName}) {
    store::Table t = shell::OpenDatabaseWithPassword(context.books.TablePath(table), context.books.databasePassword);
    if (!t.IsOpen()) continue;
    const int a = t.FieldPosition("总账科目");
    const int d = t.FieldPosition("明细科目");
    if (t.FindFirst([&](const store::RecordView& r) { return r.Text(a) == account && r.Text(d) == name; }) != 0)
      return true;
  }
  return false;
}

// A row of a balance table with an amount that is not zero.
bool NonZeroBalance(const store::RecordView& r, int debit, int credit, int balance) {
  return !text::IsZeroAmount(r.Number(debit)) || !text::IsZeroAmount(r.Number(credit)) ||
         !text::IsZeroAmount(r.Number(balance));
}

}  // namespace

Outcome AddThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                             std::string_view direction, std::string_view name) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (HasColumns(context, account)) return Outcome::Failure("存在多栏时不能添加三栏");
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckDetailName(name); !ok) return ok;
  if (NameTaken(context, account, name)) return Outcome::Failure(std::string(Duplicate));

  ChartChange change(context);
  if (!change.JournalTables() || !change.Backup(GeneralAccountTableName) || !change.Backup(DetailAccountTableName))
    return change.Fail("数据备份失败");
  store::Table table =
      shell::OpenDatabaseWithPassword(context.books.TablePath(DetailAccountTableName), context.books.databasePassword);
  if (!table.IsOpen()) return Outcome::Failure("添加失败：" + table.LastError(), shell::ErrorIcon);
  if (!table.AddRecord({"", "", std::string(account), std::string(name), store::Value(), std::string(direction)}) ||
      !table.Close()) {
    change.Failed(store::LastStoreError());
    return change.Fail("添加失败");
  }
  if (Outcome kind = SetAccountKind(context, account, ThreeColumnAccount); !kind) {
    change.Failed(kind.message);
    return change.Fail("添加失败");
  }
  if (!change.Finish()) return change.Fail("添加失败");
  return Outcome::Success();
}

Outcome RenameThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                std::string_view direction, std::string_view oldName, std::string_view newName,
                                const FaultHook& faults) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckDetailName(newName); !ok) return ok;
  if (IsPartnerAccount(account)) return Outcome::Failure(std::string(PartnerDetailRefusal));
  if (NameTaken(context, account, newName)) return Outcome::Failure(std::string(Duplicate));

  const std::string acc(account);
  const std::string from(oldName);
  const std::string to(newName);
  const std::string side(direction);
  const TextRename lines{{{"核算科目", acc}}, {"明细科目"}, from, to};
  const TextRename balances{{{"总账科目", acc}}, {"明细科目"}, from, to};
  const TextRename partners{{{"总账科目", acc}}, {"单位名称"}, from, to};
  // Wage sets posting to the detail account follow the rename.
  const std::string wageSets = ProgramWageSetPath();
  const auto posting = WageSetsPostingTo(wageSets, context.books.databasePassword, acc, from);
  if (!posting) return Outcome::Failure("修改失败：不能读取工资套表gzzt.edb", shell::ErrorIcon);
  const bool wagesFollow = from != to && !posting->empty();
  ChartChange change(context, faults);
  if (!change.JournalTables() || !change.Backup(DetailAccountTableName) ||
      !change.BackupForRename(DetailBalanceTableName, balances) ||
      !change.BackupForRename(PartnerTableName, partners) || (wagesFollow && !change.BackupPath(wageSets)))
    return change.Fail("数据备份失败");
  if (!change.BeginVouchers()) return change.Fail("数据备份失败");

  // The detail account's own record: the first bearing the old name.
  {
    store::Table table = shell::OpenDatabaseWithPassword(context.books.TablePath(DetailAccountTableName),
                                                         context.books.databasePassword);
    if (!table.IsOpen()) return Outcome::Failure(table.LastError(), shell::ErrorIcon);
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    const std::int64_t found =
        table.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == from; });
    if (found == 0) {
      table.Close();
      change.Fail();
      return Outcome::Failure("修改失败", shell::ErrorIcon);
    }
    if (!table.GoTo(found) || !table.Write("明细科目", to) || !table.Write("方向", side) || !table.Close()) {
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
  if (wagesFollow) {
    std::string error;
    if (!RenameWageSetDetail(wageSets, context.books.databasePassword, acc, from, to, &error)) {
      change.Failed(error);
      return change.Fail("修改失败");
    }
    if (!change.Step(WageSetTableName)) return change.Fail("修改失败");
  }
  if (!change.Finish()) return change.Fail("修改失败");
  return Outcome::Success();
}

Outcome DeleteThreeColumnDetail(const shell::AccountingContext& context, std::string_view account,
                                std::string_view name, bool* kindBecamePlain, const FaultHook& faults) {
  if (kindBecamePlain) *kindBecamePlain = false;
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (IsPartnerAccount(account)) return Outcome::Failure(std::string(PartnerDetailRefusal));
  const std::string acc(account);
  const std::string detail(name);
  if (Outcome free = CheckNoWageSetPostsTo(context, acc, detail, "科目", "删除"); !free) return free;
  {
    store::Table lines =
        shell::OpenDatabaseWithPassword(context.books.VoucherTablePath(), context.books.databasePassword);
    if (lines.IsOpen()) {
      const int a = lines.FieldPosition("核算科目");
      const int d = lines.FieldPosition("明细科目");
      if (lines.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; }) != 0)
        return Outcome::Failure("发现该科目已制作凭证，不能删除");
    }
  }
  {
    store::Table balances = shell::OpenDatabaseWithPassword(context.books.TablePath(DetailBalanceTableName),
                                                            context.books.databasePassword);
    if (balances.IsOpen()) {
      const int a = balances.FieldPosition("总账科目");
      const int d = balances.FieldPosition("明细科目");
      const int debit = balances.FieldPosition("借方金额");
      const int credit = balances.FieldPosition("贷方金额");
      const int balance = balances.FieldPosition("余额");
      if (balances.FindFirst([&](const store::RecordView& r) {
            return r.Text(a) == acc && r.Text(d) == detail && NonZeroBalance(r, debit, credit, balance);
          }) != 0)
        return Outcome::Failure(std::string(NonZeroBalanceRefusal));
    }
  }
  ChartChange change(context, faults);
  if (!change.JournalTables() || !change.Backup(DetailAccountTableName) || !change.Backup(GeneralAccountTableName) ||
      !change.Backup(DetailBalanceTableName))
    return change.Fail("数据备份失败");
  // Its balance rows left are all zero (checked above): they go with it.
  if (fs::FileExists(context.books.TablePath(DetailBalanceTableName))) {
    store::Table table = shell::OpenDatabaseWithPassword(context.books.TablePath(DetailBalanceTableName),
                                                         context.books.databasePassword);
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    if (!table.IsOpen() ||
        !table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; }) ||
        !table.Close()) {
      change.Failed(table.IsOpen() ? store::LastStoreError() : table.LastError());
      return change.Fail("删除失败");
    }
    change.PurgeAfterFinish(DetailBalanceTableName);
    if (!change.Step(DetailBalanceTableName)) return change.Fail("删除失败");
  }
  bool lastOne = false;
  {
    store::Table table = shell::OpenDatabaseWithPassword(context.books.TablePath(DetailAccountTableName),
                                                         context.books.databasePassword);
    if (!table.IsOpen()) return Outcome::Failure(table.LastError(), shell::ErrorIcon);
    const int a = table.FieldPosition("总账科目");
    const int d = table.FieldPosition("明细科目");
    if (!table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == acc && r.Text(d) == detail; })) {
      change.Failed(table.LastError());
      return change.Fail("删除失败");
    }
    change.PurgeAfterFinish(DetailAccountTableName);
    lastOne = table.FindFirst([&](const store::RecordView& r) { return r.Text(a) == acc; }) == 0;
    if (!table.Close()) {
      change.Failed(store::LastStoreError());
      return change.Fail("删除失败");
    }
    if (!change.Step(DetailAccountTableName)) return change.Fail("删除失败");
  }
  if (lastOne) {
    if (Outcome kind = SetAccountKind(context, account, PlainAccount); !kind) {
      change.Failed(kind.message);
      return change.Fail("删除失败");
    }
    if (!change.Step(GeneralAccountTableName)) return change.Fail("删除失败");
  }
  if (!change.Finish()) return change.Fail("删除失败");
  if (kindBecamePlain) *kindBecamePlain = lastOne;
  return Outcome::Success();
}

Outcome AddColumn(const shell::AccountingContext& context, std::string_view account, std::string_view direction,
                  std::string_view name, const std::vector<std::string>& listed) {
  if (account.empty()) return Outcome::Failure(std::string(NoAccount));
  if (HasThreeColumnDetails(context, account)) return Outcome::Failure("存在三栏时不能添加多栏");
  if (direction.empty()) return Outcome::Failure(std::string(NoDirection));
  if (Outcome ok = CheckColumnName(name, listed); !ok) return ok;
  if (NameTaken(context, account, name)) return Outcome::Failure(std::string(Duplicate));
  if (int(listed.size()) >= MaxStructureColumns) return Outcome::Failure(std::string(TooManyColumns));
  store::Table table =
      shell::OpenDatabaseWithPassword(context.books.TablePath(ColumnAccountTableName), context.books.databasePassword);
  if (!table.IsOpen()) return Outcome::Failure("添加失败：" + table.LastError(), shell::ErrorIcon);
  if (!table.AddRecord({"", "", std::string(account), std::string(name), std::string(direction)}) || !table.Close())
    return Outcome::Failure("添加失败：" + store::LastStoreError(), shell::ErrorIcon);
  return Outcome::Success();
}

}  // namespace yj::accounts
