// Wage account sets (gzzt.edb): reading, the checks a set must pass, saving
// one set and deleting one with its wage tables.
//
// A set keeps its employees as two lists at the same positions (names and
// 档案编号) and its items as earnings then deductions; each list is stored
// as one "!"-joined text, so no name or item may hold "!" or "&".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/payroll_context.h"
#include "platform/text/result.h"
#include "platform/text/status.h"
#include "shell/session/outcome.h"

namespace yj::payroll {

struct WageAccountSet {
  std::string name;                     // 帐套
  std::vector<std::string> employees;   // 姓名
  std::vector<std::string> earnings;    // 加方
  std::vector<std::string> deductions;  // 减方
  std::vector<std::string> numbers;     // 编号
  std::string account;                  // 总账科目
  std::string detail;                   // 明细科目

  int EarningCount() const { return static_cast<int>(earnings.size()); }
  bool operator==(const WageAccountSet&) const = default;
};

inline constexpr std::string_view DefaultWageAccount = "管理费用";
inline constexpr std::string_view DefaultWageDetail = "工资";

// The 总账科目 and 明细科目 a set is stored with: the boxes as they show,
// except that an empty account box stores 管理费用, and with it an empty
// detail box 工资 (a detail box alone is never filled in for the operator).
std::string StoredWageAccount(const WageAccountSet& set);
std::string StoredWageDetail(const WageAccountSet& set);

// A set with the number of the record it was read from, so a window can act
// on exactly the set it shows (names may repeat).
struct StoredWageSet {
  std::int64_t record = 0;
  WageAccountSet set;
};

// The sets of gzzt.edb in record order (flagged records left out). A table
// not made yet holds none; one that exists but does not open fails with
// the reason.
struct WageSets {
  std::vector<StoredWageSet> sets;
  // The damaged records passed over ("gzzt.edb 有 N 行已损坏，未列出（请用
  // 数据修复）"; "" when none), for the window that lists the sets to say.
  std::string leftOut;
  // The first set of that name; nullptr when none.
  const WageAccountSet* Find(std::string_view name) const;
};
using WageSetList = Result<WageSets>;
WageSetList ReadWageSets(const PayrollContext& context);

// True when a name or item can be stored in a joined list: no "!" or "&".
bool IsStorableListText(std::string_view text);
// The message that refuses a set, or "" when it may be saved. `otherNames`
// are the names of the other sets in the list; one the set's name matches
// is named ("帐套“管理人员”已经存在").
std::string CheckWageSet(const WageAccountSet& set, const std::vector<std::string>& otherNames);

// Saves `set` into `record` of gzzt.edb, the record the set was read from
// (a window's set keeps the row it was loaded from, namesakes apart), or
// adds it as a new set when `record` is NewWageSet. Only that record is
// written: another record of the same name is never touched. Refused,
// nothing written and saying why, when `record` no longer holds a live set
// of that name ("帐套“管理人员”已不在帐套表中，没有保存…"), when a new set's
// name is held by a record already ("帐套表中已有帐套“管理人员”，没有保存…"),
// or when the answer may hang on a damaged record passed over ("gzzt.edb 有
// N 行已损坏，不能保存（请用数据修复）"), or when the chart (zzkm.edb, read
// in the same call) lacks the set's account ("科目表中没有总账科目“管理费
// 用”，不能保存") or its detail (accounts::MissingLineDetailRefusal: a
// detail or column of the account, or none on an account without any).
// The record is found by its number, or, when that number no longer holds
// the set (a deletion purged the table and the records moved up), by the
// set's name when one live record alone holds it. The accounts are stored
// as StoredWageAccount / StoredWageDetail give them; an
// empty or blank name is refused ("帐套名称不能为空"). `savedRecord`, when given, receives the number of the record
// written.
inline constexpr std::int64_t NewWageSet = 0;
shell::Outcome SaveWageSetAt(const PayrollContext& context, const WageAccountSet& set, std::int64_t record,
                             std::int64_t* savedRecord = nullptr);
// What a window's save of a stored set writes when the record may have
// changed since the window read it (科目设置 renames the account a set
// posts to, and gzzt.edb follows, while 帐套设计 still shows the old name):
// each part the window changed from `loaded` (the employees with their
// numbers, the earnings, the deductions, the account, the detail account)
// is `edited`'s; every other part is `stored`'s, as the record holds it now.
// The name is `edited`'s.
WageAccountSet MergeWageSetEdits(const WageAccountSet& loaded, const WageAccountSet& edited,
                                 const WageAccountSet& stored);
// The parts (管辖职工, 应发栏目, 应扣栏目, 一级科目, 明细科目, joined by "、")
// changed both by the window (`edited` against `loaded`) and in the record
// since the window read it (`stored` against `loaded`), to different
// values: a save merging them would drop a change said saved, so it is
// refused. "" when there is none.
std::string WageSetEditConflicts(const WageAccountSet& loaded, const WageAccountSet& edited,
                                 const WageAccountSet& stored);
// SaveWageSetAt of the set a window shows, `loaded` being the set as the
// window read it from `record`: the record is read again in the same call
// and only what the window changed is written (MergeWageSetEdits), so a
// save never writes back a copy taken before another window changed the
// record; a part both the window and the record changed since is refused
// (WageSetEditConflicts), nothing written. A new set (NewWageSet) is saved
// as SaveWageSetAt saves it.
shell::Outcome SaveWageSetEdits(const PayrollContext& context, const WageAccountSet& loaded,
                                const WageAccountSet& edited, std::int64_t record, std::int64_t* savedRecord = nullptr);
// Saves `set` by its name alone: into the one record of that name, or as a
// new set when none has it (as SaveWageSetAt). Refused, nothing written,
// when two records hold the name ("帐套表中有多个帐套“管理人员”…"): which
// one is meant only the window that read it knows.
shell::Outcome SaveWageSet(const PayrollContext& context, const WageAccountSet& set);
// Deletes the set stored in `record` of gzzt.edb (found as a save finds
// it, by its name when the number no longer holds it) and, with `withTables`,
// its wage tables in gzjl.edb (every record of its name). Refused, writing
// nothing and saying why, when that record no longer holds a live set named
// `name` (the list shown is out of date), or when the wage tables are to go
// and another set has the same name (their tables cannot be told apart),
// or when the answer to either may hang on a damaged record passed over
// ("gzzt.edb 有 N 行已损坏，不能删除（请用数据修复）").
// Both tables change as one change set of the payroll folder: a failed
// write, or a kill at any moment, leaves both tables as they were.
shell::Outcome DeleteWageSet(const PayrollContext& context, std::int64_t record, std::string_view name,
                             bool withTables);

}  // namespace yj::payroll
