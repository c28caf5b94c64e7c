// Wage account sets. See wage_sets.h.
#include "payroll/wage_sets.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "accounts/chart_check.h"
#include "payroll/payroll_tables.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/field_kind.h"
#include "platform/text/key_text.h"
#include "shell/books/field_widths.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/table_saves.h"

namespace yj::payroll {

namespace {

WageAccountSet ReadSet(const store::RecordView& r) {
  WageAccountSet s;
  using namespace set_field;
  s.name = r.Text(Name);
  s.employees = text::SplitText(r.Text(Employees), "!");
  s.earnings = text::SplitText(r.Text(Earnings), "!");
  s.deductions = text::SplitText(r.Text(Deductions), "!");
  s.numbers = text::SplitText(r.Text(Numbers), "!");
  s.account = r.Text(Account);
  s.detail = r.Text(Detail);
  return s;
}

std::vector<store::Value> SetValues(const WageAccountSet& set) {
  std::vector<std::string> numbers = set.numbers;
  numbers.resize(set.employees.size());
  return {set.name,
          text::JoinTextArray(set.employees, "!"),
          text::JoinTextArray(set.earnings, "!"),
          text::JoinTextArray(set.deductions, "!"),
          text::JoinTextArray(numbers, "!"),
          StoredWageAccount(set),
          StoredWageDetail(set)};
}

// A record found by its number, or else by the set's name when that name is
// the key of one live record alone: a deletion purges gzzt.edb, and the
// records after the one deleted move up, so the number a window read may
// since hold another set or none. (Namesakes, left by an older file, are
// told apart by their numbers only; with two of a name the number decides.)
struct OwnRecord {
  store::Found found;
  std::int64_t record = 0;  // the record holding the set, 0 none
};
OwnRecord FindOwnRecord(store::Table& t, std::int64_t record, const store::RecordTest& named) {
  OwnRecord own;
  own.found =
      record < 1
          ? store::Found{{Status::Ok()}}
          : t.FindFirst([&](const store::RecordView& r) { return r.RecordNumber() == record && named(r); }, record);
  if (!own.found || !own.found.Certain()) return own;
  if (own.found.record == record) {
    own.record = record;
    return own;
  }
  own.found = t.FindFirst(named);
  if (!own.found || !own.found.Certain() || own.found.record < 1) return own;
  const store::Found second = t.FindFirst(named, own.found.record + 1);
  if (!second || !second.Certain()) {
    own.found = second;
    return own;
  }
  if (second.record < 1) own.record = own.found.record;
  return own;
}

}  // namespace

WageSetList ReadWageSets(const PayrollContext& context) {
  shell::BookTable opened = shell::OpenBookTable(context.WageSetPath(), context.books.databasePassword);
  if (!opened.ok()) return opened.missing() ? WageSetList::Ok({}) : WageSetList::Failed(opened.error());
  WageSets list;
  const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
    list.sets.push_back({r.RecordNumber(), ReadSet(r)});
    return true;
  });
  if (!read) return WageSetList::Failed(shell::UnreadTableText(opened.table()));
  shell::NoteDamagedRecords(list.leftOut, opened.path(), read.damagedRecords, "未列出");
  return WageSetList::Ok(std::move(list));
}

const WageAccountSet* WageSets::Find(std::string_view name) const {
  for (const StoredWageSet& s : sets)
    if (s.set.name == name) return &s.set;
  return nullptr;
}

std::string StoredWageAccount(const WageAccountSet& set) {
  return set.account.empty() ? std::string(DefaultWageAccount) : set.account;
}

std::string StoredWageDetail(const WageAccountSet& set) {
  return set.account.empty() && set.detail.empty() ? std::string(DefaultWageDetail) : set.detail;
}

bool IsStorableListText(std::string_view text) {
  return text.find('!') == std::string_view::npos && text.find('&') == std::string_view::npos;
}

std::string CheckWageSet(const WageAccountSet& set, const std::vector<std::string>& otherNames) {
  if (set.name.empty() || set.name.find_first_not_of(' ') == std::string::npos) return "帐套名称不能为空";
  if (!IsStorableListText(set.name)) return "帐套名称不能含有“!”或“&”";
  // A longer name would be cut on saving and no longer match its own record.
  if (shell::Outcome fits = shell::CheckFieldWidth("帐套名称", set.name, WageSetNameWidth); !fits) return fits.message;
  if (shell::Outcome fits = shell::CheckFieldWidth("总账科目", set.account, WageAccountWidth); !fits)
    return fits.message;
  if (shell::Outcome fits = shell::CheckFieldWidth("明细科目", set.detail, WageDetailWidth); !fits) return fits.message;
  // Set names are key texts: " 工资 " and "工资" are one set.
  const std::string key = text::NormalizeKeyText(set.name);
  for (const std::string& other : otherNames)
    if (text::NormalizeKeyText(other) == key) return "帐套“" + other + "”已经存在";
  for (const auto* list : {&set.earnings, &set.deductions, &set.employees})
    for (const auto& item : *list)
      if (!IsStorableListText(item)) return "“" + item + "”含有“!”或“&”，不能保存";
  return {};
}

namespace {

// How a save finds the record it writes: the record it was read from, a new
// one, or the one record of the set's name.
enum class SaveTarget { Record, New, ByName };

shell::Outcome WriteWageSet(const PayrollContext& context, const WageAccountSet& typed, SaveTarget target,
                            std::int64_t record, std::int64_t* savedRecord, const WageAccountSet* loaded = nullptr) {
  WageAccountSet set = typed;
  set.name = text::NormalizeKeyText(typed.name);  // stored as compared
  // An empty key would name no set: never written, never found.
  if (set.name.empty()) return shell::Outcome::Failure("帐套名称不能为空", shell::ErrorIcon);
  const std::string quoted = "帐套“" + set.name + "”";
  shell::BookTable opened = shell::OpenBookTable(context.WageSetPath(), context.books.databasePassword);
  if (!opened) return shell::Outcome::Failure("保存失败：" + opened.error(), shell::ErrorIcon);
  store::Table& t = opened.table();
  const shell::Outcome fits = shell::CheckTextsFitTable(
      t, {{"帐套名称", "帐套", set.name}, {"总账科目", "总账科目", set.account}, {"明细科目", "明细科目", set.detail}});
  if (!fits) return fits;
  const auto named = [&](const store::RecordView& r) {
    return text::NormalizeKeyText(r.Text(set_field::Name)) == set.name;
  };
  // A record that could not be looked for, or that may be a damaged record
  // passed over, is never taken for one that is not there.
  const auto refusal = [&](const store::Found& found) -> std::optional<shell::Outcome> {
    if (!found)
      return shell::Outcome::Failure("保存失败：" + shell::UnreadTableText(t.Path(), found.error), shell::ErrorIcon);
    if (!found.Certain())
      return shell::Outcome::Failure(shell::DamagedRecordsText(t.Path(), found.damagedRecords, "不能保存"),
                                     shell::ErrorIcon);
    return std::nullopt;
  };
  std::int64_t at = 0;  // the record written, 0 a new one
  if (target == SaveTarget::Record) {
    // The record the set was read from, still holding it: never another
    // record that happens to share its name.
    const OwnRecord own = FindOwnRecord(t, record, named);
    if (auto refused = refusal(own.found)) return *refused;
    if (own.record < 1)
      return shell::Outcome::Failure(quoted + "已不在帐套表中，没有保存。请关闭帐套设计后重新打开。", shell::ErrorIcon);
    at = own.record;
    WageAccountSet stored;
    const store::Found read = t.FindFirst(
        [&](const store::RecordView& r) {
          if (r.RecordNumber() != at) return false;
          stored = ReadSet(r);
          return true;
        },
        at);
    if (auto refused = refusal(read)) return *refused;
    // Only what the window changed is its; the rest is the record's as it
    // stands now (another window may have changed it since it was read).
    // A part changed both here and in the record since is not the window's
    // to write over: the other change was said saved.
    if (loaded != nullptr) {
      if (const std::string parts = WageSetEditConflicts(*loaded, set, stored); !parts.empty())
        return shell::Outcome::Failure(
            quoted + "的" + parts + "在本窗口读出后已被另一窗口修改并保存，没有保存。请关闭帐套设计后重新打开再修改。",
            shell::ErrorIcon);
      const std::string name = set.name;
      set = MergeWageSetEdits(*loaded, set, stored);
      set.name = name;
    }
  } else {
    const store::Found first = t.FindFirst(named);
    if (auto refused = refusal(first)) return *refused;
    if (target == SaveTarget::New && first.record > 0)
      return shell::Outcome::Failure("帐套表中已有" + quoted + "，没有保存。请用另一个名称新建帐套。",
                                     shell::ErrorIcon);
    if (target == SaveTarget::ByName && first.record > 0) {
      const store::Found second = t.FindFirst(named, first.record + 1);
      if (!second) return *refusal(second);
      if (second.record > 0)
        return shell::Outcome::Failure("帐套表中有多个" + quoted + "，没有保存。请在帐套设计中选择要保存的帐套。",
                                       shell::ErrorIcon);
    }
    at = first.record;
  }
  // The account the set's voucher posts to is in the chart as it stands
  // now: the window's list of accounts was read before. (A name the store
  // would refuse is refused as such, naming the field.)
  // So is its detail: a detail or column of that account, or none when the
  // account has none. What is stored is what the boxes show (an empty
  // account box alone takes the default pair).
  const std::string account = StoredWageAccount(set), detail = StoredWageDetail(set);
  std::string missing = text::ControlCharacterRefusal(text::FieldKind::Text("总账科目", 0), account);
  if (missing.empty()) missing = text::ControlCharacterRefusal(text::FieldKind::Text("明细科目", 0), detail);
  if (missing.empty()) missing = accounts::MissingGeneralAccountRefusal(context.books, {account}, "不能保存");
  if (missing.empty()) missing = accounts::MissingLineDetailRefusal(context.books, {{account, detail}}, "不能保存");
  if (!missing.empty()) return shell::Outcome::Failure(std::move(missing), shell::ErrorIcon);
  const std::vector<store::Value> values = SetValues(set);
  bool ok = at > 0 ? t.GoTo(at) && t.WriteRecord(values) : t.AddRecord(values);
  if (ok && savedRecord != nullptr) *savedRecord = t.RecordNumber();
  ok = t.Close() && ok;
  // The windows that list the sets (工资统计 beside) read them again.
  shell::AnnounceTablesSaved({context.WageSetPath()});
  if (!ok) return shell::Outcome::Failure("保存失败：" + t.LastError(), shell::ErrorIcon);
  return shell::Outcome::Success("保存完成");
}

}  // namespace

shell::Outcome SaveWageSetAt(const PayrollContext& context, const WageAccountSet& set, std::int64_t record,
                             std::int64_t* savedRecord) {
  return WriteWageSet(context, set, record == NewWageSet ? SaveTarget::New : SaveTarget::Record, record, savedRecord);
}

shell::Outcome SaveWageSetEdits(const PayrollContext& context, const WageAccountSet& loaded,
                                const WageAccountSet& edited, std::int64_t record, std::int64_t* savedRecord) {
  if (record == NewWageSet) return SaveWageSetAt(context, edited, record, savedRecord);
  return WriteWageSet(context, edited, SaveTarget::Record, record, savedRecord, &loaded);
}

std::string WageSetEditConflicts(const WageAccountSet& loaded, const WageAccountSet& edited,
                                 const WageAccountSet& stored) {
  std::string parts;
  const auto part = [&](bool here, bool there, bool same, const char* what) {
    if (here && there && !same) parts += (parts.empty() ? "" : "、") + std::string(what);
  };
  part(edited.employees != loaded.employees || edited.numbers != loaded.numbers,
       stored.employees != loaded.employees || stored.numbers != loaded.numbers,
       edited.employees == stored.employees && edited.numbers == stored.numbers, "管辖职工");
  part(edited.earnings != loaded.earnings, stored.earnings != loaded.earnings, edited.earnings == stored.earnings,
       "应发栏目");
  part(edited.deductions != loaded.deductions, stored.deductions != loaded.deductions,
       edited.deductions == stored.deductions, "应扣栏目");
  // The account and its detail are one choice: a detail is of its account,
  // so a pair changed on both sides is one part, never merged half by half.
  const auto pair = [](const WageAccountSet& s) { return std::pair{s.account, s.detail}; };
  part(pair(edited) != pair(loaded), pair(stored) != pair(loaded), pair(edited) == pair(stored), "一级科目和明细科目");
  return parts;
}

WageAccountSet MergeWageSetEdits(const WageAccountSet& loaded, const WageAccountSet& edited,
                                 const WageAccountSet& stored) {
  WageAccountSet merged = stored;
  merged.name = edited.name;
  if (edited.employees != loaded.employees || edited.numbers != loaded.numbers) {
    merged.employees = edited.employees;
    merged.numbers = edited.numbers;
  }
  if (edited.earnings != loaded.earnings) merged.earnings = edited.earnings;
  if (edited.deductions != loaded.deductions) merged.deductions = edited.deductions;
  if (edited.account != loaded.account || edited.detail != loaded.detail) {
    merged.account = edited.account;
    merged.detail = edited.detail;
  }
  return merged;
}

shell::Outcome SaveWageSet(const PayrollContext& context, const WageAccountSet& set) {
  return WriteWageSet(context, set, SaveTarget::ByName, NewWageSet, nullptr);
}

shell::Outcome DeleteWageSet(const PayrollContext& context, std::int64_t shownRecord, std::string_view name,
                             bool withTables) {
  std::int64_t record = shownRecord;
  const std::string quoted = "“" + std::string(name) + "”";
  // The record must still be the set the user chose; with its tables, no
  // other set may share the name.
  {
    shell::BookTable opened = shell::OpenBookTable(context.WageSetPath(), context.books.databasePassword);
    if (!opened) return shell::Outcome::Failure("删除失败：" + opened.error(), shell::ErrorIcon);
    store::Table& t = opened.table();
    // The chosen record, looked for so that a read that fails is said as
    // such, never as a set that is gone.
    // (By its name when the number no longer holds it, as a save finds it.)
    const OwnRecord own =
        FindOwnRecord(t, record, [&](const store::RecordView& r) { return r.Text(set_field::Name) == name; });
    const store::Found& chosen = own.found;
    if (!chosen)
      return shell::Outcome::Failure("删除失败：" + shell::UnreadTableText(t.Path(), chosen.error), shell::ErrorIcon);
    // The chosen record may be the damaged one passed over: never said to be gone.
    if (!chosen.Certain())
      return shell::Outcome::Failure(shell::DamagedRecordsText(t.Path(), chosen.damagedRecords, "不能删除"),
                                     shell::ErrorIcon);
    if (own.record < 1)
      return shell::Outcome::Failure("帐套" + quoted + "已不在帐套表中，没有删除。请关闭帐套设计后重新打开。",
                                     shell::ErrorIcon);
    record = own.record;
    if (withTables) {
      const store::Found namesake = t.FindFirst(
          [&](const store::RecordView& r) { return r.RecordNumber() != record && r.Text(set_field::Name) == name; });
      if (!namesake)
        return shell::Outcome::Failure("删除失败：" + shell::UnreadTableText(t.Path(), namesake.error),
                                       shell::ErrorIcon);
      // A damaged record may be a namesake whose wage tables would go too.
      if (!namesake.Certain())
        return shell::Outcome::Failure(shell::DamagedRecordsText(t.Path(), namesake.damagedRecords, "不能删除"),
                                       shell::ErrorIcon);
      if (namesake.record > 0)
        return shell::Outcome::Failure("另有同名帐套" + quoted + "，工资记录无法区分，没有删除。请先修改帐套名称。",
                                       shell::ErrorIcon);
    }
  }
  // gzzt.edb and gzjl.edb change as one change set of the payroll folder:
  // a failure, or a kill at any moment (undone at the next start), leaves
  // both as they were. The records are flagged, and purged once the change
  // is kept.
  store::ChangeSet change;
  if (!change.Begin(context.payrollFolder))
    return shell::Outcome::Failure("删除失败：" + change.LastError(), shell::ErrorIcon);
  std::string cause;
  // One table enlisted, changed and closed; `cause` says the first failure,
  // the closing one too (where the change reaches the disk).
  const auto changeTable = [&](const std::string& path, const std::function<bool(store::Table&)>& write) {
    shell::BookTable opened = shell::OpenBookTable(path, context.books.databasePassword);
    if (!opened) {
      cause = opened.error();
      return false;
    }
    store::Table& t = opened.table();
    const bool ok = change.Enlist(t) && write(t);
    if (!ok) cause = change.LastError().empty() ? t.LastError() : change.LastError();
    if (!t.Close()) {
      if (ok) cause = t.LastError();
      return false;
    }
    return ok;
  };
  const bool setDeleted =
      changeTable(context.WageSetPath(), [&](store::Table& t) { return t.GoTo(record) && t.MarkDeleted(); });
  const bool tablesDeleted = !setDeleted || !withTables || changeTable(context.WageTablePath(), [&](store::Table& t) {
    return t.DeleteWhere([&](const store::RecordView& r) { return r.Text(set_field::Name) == name; });
  });
  if (!setDeleted || !tablesDeleted || !change.Commit()) {
    if (cause.empty()) cause = change.LastError();
    return shell::Outcome::Failure(store::RollBackAfterFailure(change, "删除失败：" + cause), shell::ErrorIcon);
  }
  // Only the tables the change flagged records in are purged: a purge
  // rewrites its file, and the wage tables kept (the operator's 取消 to
  // deleting them) are not written at all.
  std::vector<std::string> changed = {context.WageSetPath()};
  if (withTables) changed.push_back(context.WageTablePath());
  for (const std::string& path : changed) {
    shell::BookTable opened = shell::OpenBookTable(path, context.books.databasePassword);
    // The delete is kept: a failed purge leaves flagged records, which
    // readers pass over, and the next purge removes them.
    if (opened.ok()) (void)opened->Purge();
  }
  // The set left the list (and its wage records went with it): 工资统计
  // open beside lists the sets again and works its figures out again, as
  // after a wage save.
  shell::AnnounceTablesSaved(changed);
  return shell::Outcome::Success(store::KeptText("", change));
}

}  // namespace yj::payroll
