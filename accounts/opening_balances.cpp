// Opening balances: reads of one pass per table, keyed stores, the reset.
#include "accounts/opening_balances.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "accounts/account_balances.h"
#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "accounts/unit_table.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::accounts {

namespace {

struct Named {
  const char* name;
  store::Value value;
};

std::string SaveFailed(const std::string& storeText) {
  return storeText.empty() ? std::string("保存失败") : "保存失败：" + storeText;
}

bool InPeriod(const store::RecordView& r, int y, int m, const Period& period) {
  return text::SameNumber(r.Number(y), period.year) && text::SameNumber(r.Number(m), period.month);
}

// A merge line of the period: 号 0 and the summary text.
struct MergeFields {
  int number = 0, summary = 0, detail = 0;
  explicit MergeFields(const store::Table& t)
      : number(t.FieldPosition("号")), summary(t.FieldPosition("摘要")), detail(t.FieldPosition("明细科目")) {}
  bool Matches(const store::RecordView& r) const {
    return text::SameNumber(r.Number(number), 0) && r.Text(summary) == MergeLineSummary;
  }
};

// The fields a balance sheet reads of a row of the hand-kept or summary table.
struct SheetFields {
  int year, month, general, detail, debit, credit, balance;
  explicit SheetFields(const store::Table& t)
      : year(t.FieldPosition("年")),
        month(t.FieldPosition("月")),
        general(t.FieldPosition("总账科目")),
        detail(t.FieldPosition("明细科目")),
        debit(t.FieldPosition("借方金额")),
        credit(t.FieldPosition("贷方金额")),
        balance(t.FieldPosition("余额")) {}
};

// Rewrites the record `found` with `values` (only the fields given) or adds a
// record with them; closes the table. The store's text on failure.
shell::Outcome WriteKeyed(store::Table& table, std::int64_t found, const std::vector<Named>& values) {
  bool ok = true;
  if (found > 0) {
    ok = table.GoTo(found);
    for (const Named& v : values) {
      if (!ok) break;
      if (table.FieldPosition(v.name) > 0) ok = table.Write(v.name, v.value);
    }
  } else {
    std::vector<store::Value> record(static_cast<std::size_t>(table.FieldCount()));
    for (const Named& v : values) {
      const int position = table.FieldPosition(v.name);
      if (position > 0) record[static_cast<std::size_t>(position - 1)] = v.value;
    }
    ok = table.AddRecord(record);
  }
  std::string error = ok ? std::string() : table.LastError();
  // A refused value leaves the record as it was: the values written before
  // it are dropped, never stored by the close.
  if (!ok) table.DiscardChanges();
  if (!table.Close() && ok) {
    ok = false;
    error = store::LastStoreError();
  }
  return ok ? shell::Outcome::Success() : shell::Outcome::Failure(SaveFailed(error));
}

std::vector<Named> BalanceValues(const Period& period, std::string_view general, const std::string* detail,
                                 double debit, double credit, std::string_view side) {
  std::vector<Named> values = {{"年", static_cast<double>(period.year)},
                               {"月", static_cast<double>(period.month)},
                               {"总账科目", std::string(general)}};
  if (detail) values.push_back({"明细科目", *detail});
  values.push_back({"借方金额", debit});
  values.push_back({"贷方金额", credit});
  values.push_back({"余额", BalanceOnSide(side, debit, credit)});
  values.push_back({"方向", std::string(side)});
  return values;
}

std::vector<Named> MergeLineValues(const Period& period, std::string_view general, std::string_view detail,
                                   double debit, double credit, std::string_view side) {
  return {{"年", static_cast<double>(period.year)},
          {"月", static_cast<double>(period.month)},
          {"号", 0},
          {"颜色", "假"},
          {"摘要", std::string(MergeLineSummary)},
          {"总账科目", std::string(general)},
          {"核算科目", std::string(general)},
          {"明细科目", std::string(detail)},
          {"借方金额", debit},
          {"贷方金额", credit},
          {"方向", std::string(side)},
          {"余额", BalanceOnSide(side, debit, credit)},
          {"自动生成", false}};
}

// Stores the figures of one key; `detail` empty on the first-level tab.
shell::Outcome StoreFigures(const shell::AccountingContext& context, BalanceSource source, const Period& period,
                            std::string_view general, std::string_view detail, bool detailTab, double debit,
                            double credit, std::string_view side) {
  if (source == BalanceSource::None) return shell::Outcome::Failure("请选择会计时间");
  // Two amounts within the range may leave a balance beyond it (a debit of
  // 600 000 000 000 and a credit of −600 000 000 000): nothing is stored
  // that the books could not read back.
  const std::string name = detailTab ? std::string(general) + "/" + std::string(detail) : std::string(general);
  if (const std::string beyond = text::StoredAmountRefusal(name, {debit, credit, BalanceOnSide(side, debit, credit)});
      !beyond.empty())
    return shell::Outcome::Failure(beyond + "，不能保存");
  const std::string path = BalanceTablePath(context, source, detailTab);
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return shell::Outcome::Failure(SaveFailed(look.Why()), shell::ErrorIcon);
  if (look.NotThere()) return shell::Outcome::Failure("请点击综合打开按钮以创建数据库");
  // The account is in the chart as it stands now: the sheet's lists were
  // read when it opened, and the chart may have changed since.
  std::string missing = MissingGeneralAccountRefusal(context.books, {std::string(general)}, "不能保存");
  if (missing.empty() && detailTab)
    missing = MissingDetailAccountRefusal(context.books, {{std::string(general), std::string(detail)}}, "不能保存");
  if (!missing.empty()) return shell::Outcome::Failure(missing);
  shell::BookTable opened = shell::OpenBookTable(path, context.books.databasePassword);
  if (!opened) return shell::Outcome::Failure(SaveFailed(opened.error()));
  store::Table& table = opened.table();
  const SheetFields f(table);
  if (source == BalanceSource::CarriedForward) {
    const store::Found found = table.FindFirst([&](const store::RecordView& r) {
      return InPeriod(r, f.year, f.month, period) && r.Text(f.general) == general &&
             (!detailTab || r.Text(f.detail) == detail);
    });
    // A key that could not be looked for is never added a second time, nor
    // one not found among records read over damaged ones (it may be theirs).
    if (!found) return shell::Outcome::Failure(SaveFailed(shell::UnreadTableText(path, found.error)));
    if (!found.Certain()) return DamagedRefusal(table, found.damagedRecords, "不能保存");
    const std::string name(detail);
    return WriteKeyed(table, found.record,
                      BalanceValues(period, general, detailTab ? &name : nullptr, debit, credit, side));
  }
  const MergeFields merge(table);
  // The first-level key asks for an empty 明细科目, so a detail merge line of
  // the same account is never overwritten by a first-level store.
  const store::Found found = table.FindFirst([&](const store::RecordView& r) {
    return InPeriod(r, f.year, f.month, period) && merge.Matches(r) && r.Text(f.general) == general &&
           r.Text(f.detail) == detail;
  });
  if (!found) return shell::Outcome::Failure(SaveFailed(shell::UnreadTableText(path, found.error)));
  if (!found.Certain()) return DamagedRefusal(table, found.damagedRecords, "不能保存");
  return WriteKeyed(table, found.record, MergeLineValues(period, general, detail, debit, credit, side));
}

// Distinct 总账科目 of an account table with the 方向 of its first record. A
// table not made yet holds none; one that does not open fails.
// The damaged records it passes over are said in `leftOut`.
Status CollectGenerals(const shell::AccountingContext& context, std::string_view name, std::vector<DetailGeneral>& out,
                       std::unordered_set<std::string>& seen, LeftOut& leftOut) {
  shell::BookTable opened = shell::OpenBookTable(context.books, name);
  if (opened.missing()) return Status::Ok();
  if (!opened) return Status::Failed(opened.error());
  const store::Table& table = opened.table();
  const int g = table.FieldPosition("总账科目"), s = table.FieldPosition("方向");
  const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
    std::string name = r.Text(g);
    if (seen.insert(name).second) out.push_back({std::move(name), NormalizedSide(r.Text(s))});
    return true;
  });
  if (!read) return Status::Failed(shell::UnreadTableText(table));
  leftOut.AddDamaged(table.Path(), read.damagedRecords);
  return Status::Ok();
}

}  // namespace

std::string BalanceTablePath(const shell::AccountingContext& context, BalanceSource source, bool detail) {
  if (source == BalanceSource::HandKept) return context.books.VoucherTablePath();
  return context.books.TablePath(detail ? DetailBalanceTableName : GeneralBalanceTableName);
}

Period ProposedPeriod(BalanceSource source, int currentYear, int currentMonth) {
  if (source == BalanceSource::HandKept && currentMonth > 1) return {currentYear, currentMonth - 1};
  return {currentYear - 1, 12};
}

FirstLevelSheet LoadFirstLevelSheet(const shell::AccountingContext& context, BalanceSource source,
                                    const Period& period) {
  FirstLevelSheet sheet;
  if (source == BalanceSource::None) return sheet;
  // A table not made yet holds nothing; one that is there but does not open
  // fails the whole sheet, so no account shows as holding no figures.
  const auto failed = [&sheet](std::string reason) {
    sheet = {};
    sheet.outcome = shell::Outcome::Failure(std::move(reason), shell::ErrorIcon);
    return sheet;
  };
  std::unordered_set<std::string> withDetails;
  if (source == BalanceSource::HandKept) {
    std::vector<DetailGeneral> generals;
    for (std::string_view name : {DetailAccountTableName, ColumnAccountTableName}) {
      if (const Status read = CollectGenerals(context, name, generals, withDetails, sheet.leftOut); !read)
        return failed(read.error);
    }
  }
  {
    shell::BookTable opened = shell::OpenBookTable(context.books, GeneralAccountTableName);
    if (!opened && !opened.missing()) return failed(opened.error());
    const int g = opened ? opened->FieldPosition("总账科目") : 0, s = opened ? opened->FieldPosition("方向") : 0;
    if (opened) {
      const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
        std::string name = r.Text(g);
        if (name.empty() || withDetails.count(name)) return true;
        (IsDebitSide(r.Text(s)) ? sheet.assets : sheet.liabilities).push_back({std::move(name)});
        return true;
      });
      if (!read) return failed(shell::UnreadTableText(opened.table()));
      sheet.leftOut.AddDamaged(opened.path(), read.damagedRecords);
    }
  }
  // The first stored row of each account in the period, from one scan.
  std::unordered_map<std::string, SheetEntry> stored;
  {
    shell::BookTable opened =
        shell::OpenBookTable(BalanceTablePath(context, source, false), context.books.databasePassword);
    if (!opened && !opened.missing()) return failed(opened.error());
    if (opened) {
      const store::Table& table = opened.table();
      const SheetFields f(table);
      const MergeFields merge(table);
      const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
        if (!InPeriod(r, f.year, f.month, period)) return true;
        if (source == BalanceSource::HandKept && (!merge.Matches(r) || !r.Text(f.detail).empty())) return true;
        std::string name = r.Text(f.general);
        stored.try_emplace(name, SheetEntry{name, true, r.Number(f.debit), r.Number(f.credit), r.Number(f.balance)});
        return true;
      });
      if (!read) return failed(shell::UnreadTableText(table));
      sheet.leftOut.AddDamaged(table.Path(), read.damagedRecords);
    }
  }
  auto fill = [&](std::vector<SheetEntry>& side, double* totals) {
    for (SheetEntry& entry : side) {
      auto it = stored.find(entry.account);
      if (it == stored.end()) continue;
      entry = it->second;
      totals[0] += entry.debit;
      totals[1] += entry.credit;
      totals[2] += entry.balance;
    }
  };
  fill(sheet.assets, sheet.assetTotals);
  fill(sheet.liabilities, sheet.liabilityTotals);
  return sheet;
}

shell::Outcome StoreFirstLevelFigures(const shell::AccountingContext& context, BalanceSource source,
                                      const Period& period, std::string_view account, double debit, double credit,
                                      std::string_view side) {
  if (account.empty()) return shell::Outcome::Failure("请选择科目名称");
  return StoreFigures(context, source, period, account, {}, false, debit, credit, side);
}

shell::Outcome ResetFirstLevelFigures(const shell::AccountingContext& context, BalanceSource source,
                                      const Period& period) {
  if (source == BalanceSource::None) return shell::Outcome::Failure("请选择综合打开余额的会计时间");
  shell::BookTable opened =
      shell::OpenBookTable(BalanceTablePath(context, source, false), context.books.databasePassword);
  if (!opened) return shell::Outcome::Failure("删除失败：" + opened.error());
  store::Table& table = opened.table();
  if (std::optional<shell::Outcome> refused = RefusedBeforePurge(table)) return *refused;
  const SheetFields f(table);
  const MergeFields merge(table);
  const bool ok = table.DeleteWhere([&](const store::RecordView& r) {
    if (!InPeriod(r, f.year, f.month, period)) return false;
    return source == BalanceSource::CarriedForward || (merge.Matches(r) && r.Text(f.detail).empty());
  }) && table.Purge() &&
                  table.Close();
  if (!ok) return shell::Outcome::Failure("删除失败：" + table.LastError());
  return shell::Outcome::Success();
}

DetailGenerals ListDetailGenerals(const shell::AccountingContext& context, LeftOut& leftOut) {
  std::vector<DetailGeneral> listed;
  std::unordered_set<std::string> seenDetail, seenColumn;
  // Each table lists its own accounts once, as the two walks of the window do.
  const std::pair<std::string_view, std::unordered_set<std::string>*> walks[] = {{DetailAccountTableName, &seenDetail},
                                                                                 {ColumnAccountTableName, &seenColumn}};
  for (const auto& [name, seen] : walks) {
    if (const Status read = CollectGenerals(context, name, listed, *seen, leftOut); !read)
      return DetailGenerals::Failed(read);
  }
  return DetailGenerals::Ok(std::move(listed));
}

DetailSheet LoadDetailSheet(const shell::AccountingContext& context, BalanceSource source, const Period& period,
                            std::string_view general, std::string_view side) {
  DetailSheet sheet;
  if (source == BalanceSource::None) return sheet;
  const shell::PasswordEntry password = context.books.databasePassword;
  const std::string path = BalanceTablePath(context, source, true);
  // A table not made yet holds nothing; one that is there but does not open
  // is reported, never taken for an account without figures.
  const auto failed = [&sheet](std::string reason) {
    sheet = {};
    sheet.outcome = shell::Outcome::Failure(std::move(reason), shell::ErrorIcon);
    return sheet;
  };
  {
    shell::BookTable opened = shell::OpenBookTable(path, password);
    if (!opened && !opened.missing()) return failed(opened.error());
    if (opened) {
      const store::Table& table = opened.table();
      const SheetFields f(table);
      const MergeFields merge(table);
      // An unread table is said, never taken for one without lines: the
      // zero lines added below would then stand beside the unread ones.
      const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
        if (!InPeriod(r, f.year, f.month, period) || r.Text(f.general) != general) {
          return true;
        }
        if (source == BalanceSource::HandKept && (!merge.Matches(r) || r.Text(f.detail).empty())) return true;
        sheet.lines.push_back({r.Text(f.detail), r.Number(f.debit), r.Number(f.credit), r.Number(f.balance)});
        return true;
      });
      if (!read) return failed(shell::UnreadTableText(table));
      // A damaged row may be one of the account's: no zero rows beside it.
      if (sheet.lines.empty() && read.damagedRecords > 0)
        return failed(shell::DamagedRecordsText(path, read.damagedRecords, "不能建立明细余额"));
      sheet.leftOut.AddDamaged(path, read.damagedRecords);
    }
  }
  if (!sheet.lines.empty()) return sheet;

  for (std::string_view name : {DetailAccountTableName, ColumnAccountTableName}) {
    shell::BookTable opened = shell::OpenBookTable(context.books, name);
    if (!opened && !opened.missing()) return failed(opened.error());
    if (opened) {
      const store::Table& accounts = opened.table();
      const int g = accounts.FieldPosition("总账科目"), d = accounts.FieldPosition("明细科目");
      const store::LiveScanned read = accounts.ScanLiveCounted([&](const store::RecordView& r) {
        if (r.Text(g) == general) sheet.lines.push_back({r.Text(d)});
        return true;
      });
      if (!read) return failed(shell::UnreadTableText(accounts));
      sheet.leftOut.AddDamaged(accounts.Path(), read.damagedRecords);
    }
    if (!sheet.lines.empty()) break;
  }
  if (sheet.lines.empty()) return sheet;
  shell::BookTable opened = shell::OpenBookTable(path, password);
  if (!opened) {
    sheet.outcome = shell::Outcome::Failure(SaveFailed(opened.error()));
    sheet.lines.clear();
    return sheet;
  }
  store::Table& table = opened.table();
  for (const DetailLine& line : sheet.lines) {
    const std::vector<Named> values = source == BalanceSource::CarriedForward
                                          ? BalanceValues(period, general, &line.detail, 0.0, 0.0, side)
                                          : MergeLineValues(period, general, line.detail, 0.0, 0.0, side);
    std::vector<store::Value> record(static_cast<std::size_t>(table.FieldCount()));
    for (const Named& v : values) {
      const int position = table.FieldPosition(v.name);
      if (position > 0) record[static_cast<std::size_t>(position - 1)] = v.value;
    }
    if (!table.AddRecord(record)) {
      sheet.outcome = shell::Outcome::Failure(SaveFailed(table.LastError()));
      sheet.lines.clear();
      return sheet;
    }
  }
  if (!table.Close()) {
    sheet.outcome = shell::Outcome::Failure(SaveFailed(store::LastStoreError()));
    sheet.lines.clear();
    return sheet;
  }
  sheet.created = true;
  return sheet;
}

shell::Outcome StoreDetailFigures(const shell::AccountingContext& context, BalanceSource source, const Period& period,
                                  std::string_view general, std::string_view detail, double debit, double credit,
                                  std::string_view side) {
  if (general.empty()) return shell::Outcome::Failure("请选择总账科目名称");
  if (detail.empty()) return shell::Outcome::Failure("请选择明细科目名称");
  if (side.empty()) return shell::Outcome::Failure("请选择科目方向");
  return StoreFigures(context, source, period, general, detail, true, debit, credit, side);
}

}  // namespace yj::accounts
