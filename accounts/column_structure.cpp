// Saving a multi-column structure. See column_structure.h.
#include "accounts/column_structure.h"

#include <algorithm>
#include <optional>
#include <set>

#include "accounts/account_names.h"
#include "accounts/account_table_path.h"
#include "accounts/account_tables.h"
#include "accounts/chart_data.h"
#include "accounts/detail_accounts.h"
#include "accounts/unit_table.h"
#include "accounts/wage_set_links.h"
#include "platform/fs/fs.h"
#include "platform/store/table_files.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

using shell::Outcome;

std::string Joined(const std::vector<std::string>& names, std::string_view separator) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

// The columns of the old lines that are dropped and hold an amount; lines
// that are there but do not open fail, and so do lines of which some are
// damaged: one of those may hold an amount in a dropped column.
AccountNames DroppedColumnsWithAmounts(const shell::AccountingContext& context, std::string_view account,
                                       const std::vector<std::string>& kept) {
  const std::string path =
      AccountTablePath(context.books.folder, account, ApportionedTableSuffix).value_or(std::string());
  if (path.empty()) return AccountNames::Ok({});
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return AccountNames::Failed(look.Why());
  if (look.NotThere()) return AccountNames::Ok({});
  shell::BookTable opened = shell::OpenBookTable(path, context.books.databasePassword);
  if (!opened) return AccountNames::Failed(opened.error());
  std::vector<std::string> found;
  const store::Table& lines = opened.table();
  std::vector<std::pair<int, std::string>> dropped;
  for (int i = ApportionedFixedFieldCount + 1; i <= lines.FieldCount(); ++i) {
    const std::string name = lines.FieldName(i);
    bool stays = false;
    for (const std::string& k : kept) stays = stays || k == name;
    if (!stays) dropped.emplace_back(i, name);
  }
  if (dropped.empty()) return AccountNames::Ok({});
  std::set<int> withAmount;
  // Lines that could not be read might hold amounts: the change waits. The
  // scan goes over every line, so that no damaged one is left uncounted.
  const store::LiveScanned read = lines.ScanLiveCounted([&](const store::RecordView& r) {
    for (const auto& [position, name] : dropped) {
      if (!text::IsZeroAmount(r.Number(position))) withAmount.insert(position);
    }
    return true;
  });
  if (!read) return AccountNames::Failed(shell::UnreadTableText(lines));
  if (read.damagedRecords > 0)
    return AccountNames::Failed(shell::DamagedRecordsText(path, read.damagedRecords, "不能保存"));
  for (const auto& [position, name] : dropped) {
    if (withAmount.count(position)) found.push_back(name);
  }
  return AccountNames::Ok(std::move(found));
}

// The names of the account's allocation schemes in fpfa.edb, each once; a
// table that is there but does not open fails, and so does one with damaged
// records: one of them may be a scheme of the account, which the save
// could not drop, nor name in its question.
AccountNames SchemeNames(const shell::AccountingContext& context, std::string_view account) {
  shell::BookTable opened = shell::OpenBookTable(context.books, shell::AllocationSchemeTableName);
  if (opened.missing()) return AccountNames::Ok({});
  if (!opened) return AccountNames::Failed(opened.error());
  std::vector<std::string> names;
  const store::Table& table = opened.table();
  const int a = table.FieldPosition("总账科目");
  const int scheme = table.FieldPosition("方案名称");
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    if (r.Text(a) != account) return true;
    std::string name = r.Text(scheme);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    return true;
  });
  if (!read) return AccountNames::Failed(shell::UnreadTableText(table));
  if (read.damagedRecords > 0)
    return AccountNames::Failed(shell::DamagedRecordsText(table.Path(), read.damagedRecords, "不能保存"));
  return AccountNames::Ok(std::move(names));
}

}  // namespace

std::string DroppedSchemesQuestion(const std::vector<std::string>& names) {
  return "栏目已改变，本科目的分配方案“" + Joined(names, "、") + "”将被删除，是否继续？";
}

std::string DroppedColumnsQuestion(const std::vector<std::string>& names) {
  return "栏目“" + Joined(names, "、") + "”在多栏明细中有金额，保存后这些金额将不再保留，是否继续？";
}

// Copies the lines of `linesPath` into the new table `newLines`; the error
// when it could not. The copy would pass over damaged lines, and the new
// table would lack them: lines holding one stay as they are.
static std::optional<std::string> CarryLinesOver(const shell::AccountingContext& context, const std::string& linesPath,
                                                 const std::string& newLines) {
  shell::BookTable target = shell::OpenBookTable(newLines, context.books.databasePassword);
  shell::BookTable source = shell::OpenBookTable(linesPath, context.books.databasePassword);
  const store::LiveScanned damaged =
      source ? source->ScanLiveCounted([](const store::RecordView&) { return true; }) : store::LiveScanned{};
  if (source && damaged && damaged.damagedRecords > 0)
    return shell::DamagedRecordsText(linesPath, damaged.damagedRecords, "不能改写");
  if (!target || !source || !damaged || !target->AppendFrom(source.table()) || !target->Close())
    return !target ? target.error() : !source ? source.error() : store::LastStoreError();
  return std::nullopt;
}

namespace {

// Drops the allocation schemes of `account` as a part of `change`; a table
// not made yet holds none, and one that could not be looked at fails.
bool DropAccountSchemes(ChartChange& change, const shell::AccountingContext& context, const std::string& account) {
  const std::string schemes = context.books.TablePath(shell::AllocationSchemeTableName);
  const fs::Look look = fs::FileExists(schemes);
  if (look.Failed()) return change.Failed(look.Why());
  if (look.NotThere()) return true;
  if (!change.Join(shell::AllocationSchemeTableName)) return false;
  shell::BookTable opened = shell::OpenBookTable(schemes, context.books.databasePassword);
  if (!opened) return change.Failed(opened.error());
  store::Table& table = opened.table();
  const int a = table.FieldPosition("总账科目");
  if (!table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == account; }) || !table.Close())
    return change.Failed(store::LastStoreError());
  change.PurgeAfterFinish(shell::AllocationSchemeTableName);
  return true;
}

}  // namespace

Outcome SaveMultiColumnStructure(const shell::AccountingContext& context, std::string_view account,
                                 const std::vector<std::string>& listed, std::string_view direction,
                                 const AskQuestion& ask, const FaultHook& faults) {
  if (account.empty()) return Outcome::Failure("请选择总账科目名称");
  if (!AccountTableName(account, ApportionedTableSuffix)) return Outcome::Failure(UnsafeAccountTableMessage(account));
  const RecordSearch details = HasThreeColumnDetails(context, account, "不能保存");
  if (!details) return Outcome::Failure(details.error(), shell::ErrorIcon);
  if (*details) return Outcome::Failure("存在三栏时不能添加多栏");
  std::vector<std::string> columns;
  for (const std::string& column : listed) {
    if (column.empty()) continue;
    if (Outcome ok = CheckColumnName(column, columns); !ok) return ok;
    columns.push_back(column);
  }
  if (int(columns.size()) > MaxStructureColumns) return Outcome::Failure(std::string(TooManyColumns));
  // The saved structure, the lines and the schemes are read whole before
  // any question: one that is there but does not open stops the save.
  const AccountNames saved = ReadStructureColumns(context, account);
  if (!saved) return Outcome::Failure(saved.error(), shell::ErrorIcon);
  // A column a wage set posts to is not dropped.
  for (const std::string& old : *saved) {
    if (std::find(columns.begin(), columns.end(), old) != columns.end()) continue;
    if (Outcome free = CheckNoWageSetPostsTo(context, account, old, "栏目“" + old + "”", "删除"); !free)
      return free;
  }
  const AccountNames dropped = DroppedColumnsWithAmounts(context, account, columns);
  if (!dropped) return Outcome::Failure(dropped.error(), shell::ErrorIcon);
  if (!dropped->empty() && !(ask && ask(DroppedColumnsQuestion(*dropped)))) return Outcome::Failure({});
  // The schemes hold a ratio per column by name: they stay valid when the
  // columns were only reordered, and go (after a question) when the set of
  // columns changes.
  std::vector<std::string> before = *saved, after = columns;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  const bool sameColumns = before == after;
  if (!sameColumns) {
    const AccountNames schemes = SchemeNames(context, account);
    if (!schemes) return Outcome::Failure(schemes.error(), shell::ErrorIcon);
    if (!schemes->empty() && !(ask && ask(DroppedSchemesQuestion(*schemes)))) return Outcome::Failure({});
  }

  const std::string acc(account);
  const std::string failed = acc + "创建失败";
  // The name was checked above, so every one of these is a path in the
  // unit folder.
  const auto named = [&](std::string_view suffix) {
    return AccountTablePath(context.books.folder, acc, suffix).value_or(std::string());
  };
  const std::string templatePath = named(ApportionedTemplateSuffix);
  const std::string linesPath = named(ApportionedTableSuffix);
  const std::string newTemplate = named("fzpzmb#.edb");
  const std::string newLines = named("fzpz#.edb");
  const std::string oldTemplate = named("fzpzmb#old.edb");
  const std::string oldLines = named("fzpz#old.edb");
  // Whether the old pair is there decides what steps aside and what is
  // carried over: a look that fails stops the save before anything changes.
  const fs::Look templateLook = fs::FileExists(templatePath);
  const fs::Look linesLook = fs::FileExists(linesPath);
  for (const fs::Look* look : {&templateLook, &linesLook})
    if (look->Failed()) return Outcome::Failure(failed + "：" + look->Why(), shell::ErrorIcon);
  const bool hadTemplate = templateLook.There();
  const bool hadLines = linesLook.There();
  const std::string password = shell::DecipherPassword(context.books.databasePassword);

  // One change set of the unit folder: the new pair is created under its
  // work names, dlkm, fpfa and zzkm are changed in place (flags, purged
  // after the change is kept), the old pair steps aside and the new pair
  // takes its names. A failure, or a kill at any moment (undone when the
  // unit is next opened), leaves the old structure and lines; no table is
  // copied.
  ChartChange change(context, faults);
  if (!change.JournalTables()) return change.Fail(failed);
  // Work files left by a save that was kept but not tidied up.
  for (const std::string& path : {newTemplate, newLines, oldTemplate, oldLines}) store::DeleteTableFiles(path);
  auto fail = [&]() { return change.Fail(failed); };

  // The new pair beside the old one, with the old lines carried over.
  const std::vector<store::FieldSpec> fields = ApportionedLineFields(columns);
  if (!change.WillCreate(newTemplate) || !change.WillCreate(newLines)) return fail();
  if (!store::CreateTable(newTemplate, fields, password) || !store::CreateTable(newLines, fields, password)) {
    change.Failed(store::LastStoreError());
    return fail();
  }
  if (hadLines) {
    if (std::optional<std::string> error = CarryLinesOver(context, linesPath, newLines)) {
      change.Failed(*error);
      return fail();
    }
  }
  if (!change.Step("fzpz#")) return fail();

  // The columns in list order: the account's records flagged, the new ones
  // added after the others.
  {
    if (!change.Join(ColumnAccountTableName)) return fail();
    shell::BookTable opened = shell::OpenBookTable(context.books, ColumnAccountTableName);
    if (!opened) {
      change.Failed(opened.error());
      return fail();
    }
    store::Table& table = opened.table();
    const int a = table.FieldPosition("总账科目");
    bool ok = table.DeleteWhere([&](const store::RecordView& r) { return r.Text(a) == acc; });
    for (const std::string& column : columns) {
      ok = ok && table.AddRecord({"", "", acc, column, std::string(direction)});
    }
    if (!ok || !table.Close()) {
      change.Failed(store::LastStoreError());
      return fail();
    }
    change.PurgeAfterFinish(ColumnAccountTableName);
    if (!change.Step(ColumnAccountTableName)) return fail();
  }
  // The allocation schemes of the account hold ratios per column: dropped
  // when the set of columns changed.
  if ((!sameColumns && !DropAccountSchemes(change, context, acc)) || !change.Step(shell::AllocationSchemeTableName))
    return fail();
  if (!change.Join(GeneralAccountTableName)) return fail();
  if (Outcome kind = SetAccountKind(context, acc, AccountKind::MultiColumn); !kind) {
    change.Failed(kind.message);
    return fail();
  }
  if (!change.Step(GeneralAccountTableName)) return fail();

  // The new tables take the places of the old ones, which step aside.
  if ((hadTemplate && !change.MoveFiles(templatePath, oldTemplate)) || !change.MoveFiles(newTemplate, templatePath) ||
      !change.Step(ApportionedTemplateSuffix))
    return fail();
  if ((hadLines && !change.MoveFiles(linesPath, oldLines)) || !change.MoveFiles(newLines, linesPath) ||
      !change.Step(ApportionedTableSuffix))
    return fail();
  if ((hadTemplate && !change.DiscardAfterFinish(oldTemplate)) || (hadLines && !change.DiscardAfterFinish(oldLines)))
    return fail();
  if (!change.Finish()) return fail();
  store::DeleteTableFiles(oldTemplate);
  store::DeleteTableFiles(oldLines);
  return change.Kept(acc + "账户创建成功");
}

}  // namespace yj::accounts
