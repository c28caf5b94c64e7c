// The first-level accounts. See general_accounts.h.
#include "accounts/general_accounts.h"

#include "accounts/account_names.h"
#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "accounts/detail_accounts.h"
#include "accounts/unit_table.h"
#include "accounts/wage_set_accounts.h"
#include "accounts/wage_set_links.h"
#include "platform/fs/fs.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

using shell::Outcome;

// The tables whose 总账科目 follows a rename of the general account, besides
// zzkm.edb and pz.edb.
constexpr std::string_view RenamedTables[] = {
    DetailAccountTableName, ColumnAccountTableName,          GeneralBalanceTableName, DetailBalanceTableName,
    PartnerTableName,       shell::AllocationSchemeTableName, shell::SummaryTableName};

// 修改 and 删除 act on the account of the chart's row, never on an empty name.
constexpr std::string_view NoGeneralAccount = "请选择总账科目名称";

bool NonZero(const store::RecordView& r, int position) { return position > 0 && !text::IsZeroAmount(r.Number(position)); }

// 多栏 names an account whose columns dlkm.edb holds: the columns are
// designed in 科目设置's multi-column list, whose save makes the account 多栏.
// An account without a column would be a 多栏 account no ledger can show,
// so the editor's 多栏 is refused for it, saying where the columns are made.
Outcome MultiColumnKindRefusal(const shell::AccountingContext& context, const GeneralAccountInput& input,
                               std::string_view account) {
  if (input.kind != AccountKind::MultiColumn) return Outcome::Success();
  const std::string refused =
      input.name + "还没有多栏栏目，不能设为多栏：请在科目设置的多栏列表中添加栏目并保存，科目随之设为多栏";
  if (account.empty()) return Outcome::Failure(refused);
  shell::BookTable columns = shell::OpenBookTable(context.books, ColumnAccountTableName);
  if (!columns) {
    if (columns.missing()) return Outcome::Failure(refused);
    return Outcome::Failure(columns.error(), shell::ErrorIcon);
  }
  store::Table& table = columns.table();
  const int general = table.FieldPosition("总账科目");
  const store::Found found = table.FindFirst([&](const store::RecordView& r) { return r.Text(general) == account; });
  if (!found) return Outcome::Failure(shell::UnreadTableText(table.Path(), found.error), shell::ErrorIcon);
  if (found.record != 0) return Outcome::Success();
  if (!found.Certain()) return DamagedRefusal(table, found.damagedRecords, "不能设为多栏");
  return Outcome::Failure(refused);
}

// 属性 follows the account's column tables: while the saved structure of
// `account` holds columns, the account stays 多栏 (its ledger and the
// apportionment read those columns), so another kind is refused, saying
// where the columns are removed.
Outcome KeptColumnsKindRefusal(const shell::AccountingContext& context, const GeneralAccountInput& input,
                               std::string_view account) {
  if (input.kind == AccountKind::MultiColumn) return Outcome::Success();
  const AccountNames columns = ReadStructureColumns(context, account);
  if (!columns) return Outcome::Failure(columns.error(), shell::ErrorIcon);
  if (columns->empty()) return Outcome::Success();
  std::string listed;
  for (const std::string& column : *columns) listed += (listed.empty() ? "" : "、") + column;
  return Outcome::Failure(std::string(account) + "有多栏栏目（" + listed +
                          "），不能取消多栏：请先在科目设置的多栏列表中删除栏目并保存");
}

// 属性 follows slkm.edb too: while it holds detail accounts of `account`,
// the account stays 三栏 (its ledger and its vouchers' heads read them), so
// another kind is refused, naming them and saying where they are removed.
// A search over damaged records may have passed one of them by.
Outcome KeptDetailsKindRefusal(const shell::AccountingContext& context, const GeneralAccountInput& input,
                               std::string_view account) {
  if (input.kind == AccountKind::ThreeColumn) return Outcome::Success();
  LeftOut leftOut;
  const AccountNames details = LoadThreeColumnDetails(context, account, leftOut);
  if (!details) return Outcome::Failure(details.error(), shell::ErrorIcon);
  if (details->empty() && leftOut.Empty()) return Outcome::Success();
  if (details->empty()) return Outcome::Failure(DamagedRecordsText(leftOut, "不能取消三栏"), shell::ErrorIcon);
  std::string listed;
  for (const std::string& detail : *details) listed += (listed.empty() ? "" : "、") + detail;
  return Outcome::Failure(std::string(account) + "有明细科目（" + listed +
                          "），不能取消三栏：请先在科目设置的三栏列表中删除明细科目");
}

}  // namespace

std::string DeleteAccountQuestion(std::string_view name) {
  return "确定要删除一级科目“" + std::string(name) + "”及其明细科目吗？";
}

std::string RenamedAccountNote(std::string_view oldName) {
  return "科目已改名。报表公式中引用“" + std::string(oldName) + "”的单元格仍用原名称，请在报表设计中修改";
}

Outcome CheckGeneralAccountInput(const GeneralAccountInput& input) {
  if (input.name.empty()) return Outcome::Failure("请填写科目名称");
  if (input.direction.empty()) return Outcome::Failure("请选择资金类型");
  if (input.shortcut.empty()) return Outcome::Failure("请输入快捷方式");
  if (Outcome ok = CheckGeneralAccountName(input.name); !ok) return ok;
  if (Outcome ok = CheckShortcut(input.shortcut); !ok) return ok;
  return CheckAccountNumber(input.number);
}

Outcome AddGeneralAccount(const shell::AccountingContext& context, const GeneralAccountInput& input) {
  if (Outcome ok = CheckGeneralAccountInput(input); !ok) return ok;
  // A new account has no columns yet.
  if (Outcome ok = MultiColumnKindRefusal(context, input, {}); !ok) return ok;
  shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
  if (!opened) return Outcome::Failure(opened.error() + ",添加失败！", shell::ErrorIcon);
  store::Table& table = opened.table();
  const int name = table.FieldPosition("总账科目");
  const int number = table.FieldPosition("编号");
  // A name or number not found among records read over damaged ones may be
  // one of theirs: the account is not added a second time.
  const store::Found sameName = table.FindFirst([&](const store::RecordView& r) { return r.Text(name) == input.name; });
  if (!sameName)
    return Outcome::Failure(shell::UnreadTableText(table.Path(), sameName.error) + ",添加失败！", shell::ErrorIcon);
  if (sameName.record != 0) return Outcome::Failure("名称重复");
  if (!sameName.Certain()) return DamagedRefusal(table, sameName.damagedRecords, "不能添加");
  const store::Found sameNumber =
      table.FindFirst([&](const store::RecordView& r) { return r.Text(number) == input.number; });
  if (!sameNumber)
    return Outcome::Failure(shell::UnreadTableText(table.Path(), sameNumber.error) + ",添加失败！", shell::ErrorIcon);
  if (sameNumber.record != 0) return Outcome::Failure("编号重复");
  if (!sameNumber.Certain()) return DamagedRefusal(table, sameNumber.damagedRecords, "不能添加");
  if (!table.AddRecord({input.name, input.direction, input.shortcut, store::Value::Bytes({}), input.number,
                        AccountKindValue(input.kind)}) ||
      !table.Close())
    return Outcome::Failure(store::LastStoreError() + ",添加失败！", shell::ErrorIcon);
  return Outcome::Success();
}

Outcome ModifyGeneralAccount(const shell::AccountingContext& context, std::string_view oldName,
                             const GeneralAccountInput& input, const FaultHook& faults) {
  if (oldName.empty()) return Outcome::Failure(std::string(NoGeneralAccount));
  if (Outcome ok = CheckGeneralAccountInput(input); !ok) return ok;
  if (Outcome ok = MultiColumnKindRefusal(context, input, oldName); !ok) return ok;
  if (Outcome ok = KeptColumnsKindRefusal(context, input, oldName); !ok) return ok;
  if (Outcome ok = KeptDetailsKindRefusal(context, input, oldName); !ok) return ok;
  const std::string from(oldName);
  const bool renamed = input.name != from;
  std::int64_t record = 0;
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
    if (!opened) return Outcome::Failure("修改失败：" + opened.error(), shell::ErrorIcon);
    store::Table& table = opened.table();
    const int name = table.FieldPosition("总账科目");
    const int number = table.FieldPosition("编号");
    const auto unread = [&](const store::Found& found) {
      return Outcome::Failure("修改失败：" + shell::UnreadTableText(table.Path(), found.error), shell::ErrorIcon);
    };
    // Each "none" below read over damaged records may hang on one of them.
    const store::Found own = table.FindFirst([&](const store::RecordView& r) { return r.Text(name) == from; });
    if (!own) return unread(own);
    if (!own.Certain()) return DamagedRefusal(table, own.damagedRecords, "不能修改");
    record = own.record;
    if (record == 0) return Outcome::Failure("修改失败：找不到科目：" + from, shell::ErrorIcon);
    if (renamed) {
      const store::Found sameName =
          table.FindFirst([&](const store::RecordView& r) { return r.Text(name) == input.name; });
      if (!sameName) return unread(sameName);
      if (sameName.record != 0) return Outcome::Failure("名称重复");
      if (!sameName.Certain()) return DamagedRefusal(table, sameName.damagedRecords, "不能修改");
    }
    const store::Found sameNumber = table.FindFirst([&](const store::RecordView& r) {
      return r.RecordNumber() != record && r.Text(number) == input.number;
    });
    if (!sameNumber) return unread(sameNumber);
    if (sameNumber.record != 0) return Outcome::Failure("编号重复");
    if (!sameNumber.Certain()) return DamagedRefusal(table, sameNumber.damagedRecords, "不能修改");
  }
  // The account's own tables follow the name. An old name that is no file
  // name has none; a new one that is none is refused before any write.
  const auto named = [&](std::string_view name, std::string_view suffix) {
    return AccountTablePath(context.books.folder, name, suffix).value_or(std::string());
  };
  const std::string fromTable = named(from, ApportionedTableSuffix);
  const std::string fromTemplate = named(from, ApportionedTemplateSuffix);
  const std::string toTable = named(input.name, ApportionedTableSuffix);
  const std::string toTemplate = named(input.name, ApportionedTemplateSuffix);
  // Whether they are there decides what moves: a look that fails stops the
  // rename before any write, or a file could stay behind under the old name.
  const fs::Look tableLook = fromTable.empty() ? fs::Look::Nothing() : fs::FileExists(fromTable);
  const fs::Look templateLook = fromTemplate.empty() ? fs::Look::Nothing() : fs::FileExists(fromTemplate);
  for (const fs::Look* look : {&tableLook, &templateLook})
    if (look->Failed()) return Outcome::Failure("修改失败：" + look->Why(), shell::ErrorIcon);
  const bool hasTable = tableLook.There();
  const bool hasTemplate = templateLook.There();
  if ((hasTable || hasTemplate) && (toTable.empty() || toTemplate.empty()))
    return Outcome::Failure(UnsafeAccountTableMessage(input.name));

  // The wage sets posting to the account follow a rename, so the next wage
  // voucher goes to the renamed account.
  const std::string wageSets = ProgramWageSetPath();
  bool wagesFollow = false;
  if (renamed) {
    const auto posting = WageSetsPostingTo(wageSets, context.books.databasePassword, from);
    if (!posting)
      return Outcome::Failure("修改失败：不能读取工资套表gzzt.edb（" + posting.error() + "）", shell::ErrorIcon);
    wagesFollow = !posting->empty();
  }

  ChartChange change(context, faults);
  if (!change.JournalTables(wagesFollow ? std::vector<std::string>{wageSets} : std::vector<std::string>{}) ||
      !change.Backup(GeneralAccountTableName))
    return change.Fail("数据备份失败");
  const TextRename tableRename{{}, {"总账科目"}, from, input.name};
  if (renamed) {
    for (std::string_view table : RenamedTables) {
      if (!change.BackupForRename(table, tableRename)) return change.Fail("数据备份失败");
    }
    if (wagesFollow && !change.BackupPath(wageSets)) return change.Fail("数据备份失败");
    if (!change.BeginVouchers()) return change.Fail("数据备份失败");
  }
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
    if (!opened) {
      change.Failed(opened.error());
      return change.Fail("修改失败");
    }
    store::Table& table = opened.table();
    if (!table.GoTo(record) ||
        !table.WriteRecord({input.name, input.direction, input.shortcut, store::Value::Bytes({}), input.number,
                            AccountKindValue(input.kind)}) ||
        !table.Close()) {
      change.Failed(store::LastStoreError());
      return change.Fail("修改失败");
    }
    if (!change.Step(GeneralAccountTableName)) return change.Fail("修改失败");
  }
  if (!renamed) return change.Finish() ? change.Kept() : change.Fail("修改失败");

  for (std::string_view table : RenamedTables) {
    if (!change.Rename(table, tableRename)) return change.Fail("修改失败");
  }
  if (!change.RenameVouchers(TextRename{{}, {"总账科目", "核算科目"}, from, input.name}))
    return change.Fail("修改失败");
  if (wagesFollow) {
    if (const Status moved = RenameWageSetAccount(wageSets, context.books.databasePassword, from, input.name); !moved) {
      change.Failed(moved.error);
      return change.Fail("修改失败");
    }
    if (!change.Step(WageSetTableName)) return change.Fail("修改失败");
  }

  // The account's own files go last: when one cannot be renamed the other
  // goes back and the tables are restored.
  std::string error;
  if (hasTable && !change.MoveFiles(fromTable, toTable)) return change.Fail("修改失败");
  if (hasTemplate && (!change.MoveFiles(fromTemplate, toTemplate) || !change.Step(ApportionedTemplateSuffix))) {
    // Putting them back is all that can be done here: the failure is told
    // whether or not a file stays under the new name. A file moves back only
    // where the looks answered: none is moved over one that may be there.
    if (fs::FileExists(toTemplate).There() && fs::FileExists(fromTemplate).NotThere())
      (void)MoveTableFiles(toTemplate, fromTemplate);
    if (hasTable && fs::FileExists(toTable).There() && fs::FileExists(fromTable).NotThere())
      (void)MoveTableFiles(toTable, fromTable);
    if (change.Error().empty()) change.Failed(error);
    return change.Fail("修改失败");
  }
  // A failed finish has put the files back with the change set already.
  if (!change.Finish()) return change.Fail("修改失败");
  return change.Kept();
}

Outcome DeleteGeneralAccount(const shell::AccountingContext& context, std::string_view name,
                             const FaultHook& faults) {
  // An empty name would match every record left without one in five tables.
  if (name.empty()) return Outcome::Failure(std::string(NoGeneralAccount));
  const std::string account(name);
  if (Outcome free = CheckNoWageSetPostsTo(context, account, {}, "科目", "删除"); !free) return free;
  // The checks read every row: a table that is there but does not open
  // refuses the deletion (only a table not made yet holds nothing).
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, shell::VoucherTableName);
    if (!opened && !opened.missing()) return Outcome::Failure(UnreadTableRefusal(opened, "删除"), shell::ErrorIcon);
    if (opened) {
      const store::Table& lines = opened.table();
      const int a = lines.FieldPosition("核算科目");
      const int debit = lines.FieldPosition("借方金额");
      const int credit = lines.FieldPosition("贷方金额");
      const store::Found used = lines.FindFirst([&](const store::RecordView& r) {
        return r.Text(a) == account && (NonZero(r, debit) || NonZero(r, credit));
      });
      if (!used) return Outcome::Failure(UnreadTableRefusal(lines, used.error, "删除"), shell::ErrorIcon);
      if (used.record != 0) return Outcome::Failure("发现该科目已制作凭证且借贷方金额不为0，不能删除");
      if (!used.Certain()) return DamagedRefusal(lines, used.damagedRecords, "不能删除");
    }
  }
  for (std::string_view balanceTable : {GeneralBalanceTableName, DetailBalanceTableName}) {
    shell::BookTable opened = shell::OpenBookTable(context.books, balanceTable);
    if (opened.missing()) continue;
    if (!opened) return Outcome::Failure(UnreadTableRefusal(opened, "删除"), shell::ErrorIcon);
    const store::Table& balances = opened.table();
    const int a = balances.FieldPosition("总账科目");
    const int debit = balances.FieldPosition("借方金额");
    const int credit = balances.FieldPosition("贷方金额");
    const int balance = balances.FieldPosition("余额");
    const store::Found held = balances.FindFirst([&](const store::RecordView& r) {
      return r.Text(a) == account && (NonZero(r, debit) || NonZero(r, credit) || NonZero(r, balance));
    });
    if (!held) return Outcome::Failure(UnreadTableRefusal(balances, held.error, "删除"), shell::ErrorIcon);
    if (held.record != 0) return Outcome::Failure(std::string(NonZeroBalanceRefusal));
    if (!held.Certain()) return DamagedRefusal(balances, held.damagedRecords, "不能删除");
  }

  // The balance rows left are all zero (checked above): they go with the
  // account, so no reader meets rows of an account the chart lacks.
  constexpr std::string_view DeletedFrom[] = {GeneralBalanceTableName, DetailBalanceTableName, ColumnAccountTableName,
                                              DetailAccountTableName, GeneralAccountTableName};
  ChartChange change(context, faults);
  if (!change.JournalTables()) return change.Fail("数据备份失败");
  for (std::string_view table : DeletedFrom) {
    if (!change.Backup(table)) return change.Fail("数据备份失败");
  }
  if (!change.BeginVouchers()) return change.Fail("数据备份失败");
  for (std::string_view tableName : DeletedFrom) {
    const fs::Look look = fs::FileExists(context.books.TablePath(tableName));
    if (look.Failed()) {
      change.Failed(look.Why());
      return change.Fail("删除失败");
    }
    if (look.NotThere()) continue;
    shell::BookTable opened = shell::OpenBookTable(context.books, tableName);
    if (!opened) {
      change.Failed(opened.error());
      return change.Fail("删除失败");
    }
    store::Table& table = opened.table();
    const int a = table.FieldPosition("总账科目");
    if (!table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == account; }) || !table.Close()) {
      change.Failed(store::LastStoreError());
      return change.Fail("删除失败");
    }
    change.PurgeAfterFinish(tableName);
    if (!change.Step(tableName)) return change.Fail("删除失败");
  }
  if (!change.Finish()) return change.Fail("删除失败");
  return change.Kept();
}

}  // namespace yj::accounts
