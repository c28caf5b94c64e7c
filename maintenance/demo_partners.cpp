// The partner and commission demo data. See demo_partners.h.
#include "maintenance/demo_partners.h"

#include <algorithm>
#include <optional>

#include "accounts/account_tables.h"
#include "maintenance/demo_names.h"
#include "maintenance/demo_personnel.h"
#include "maintenance/fill_change.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/table.h"
#include "platform/text/chinese_text.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::maintenance {

namespace {

using store::Value;

// Draws a uniform integer from low to high, both ends included, through a fresh distribution on
// each call. For example, Draw(random, 1, 8) - 1 gives every index 0 to 7 of an eight-entry table.
int Draw(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
// Writes the draw as plain decimal text with no padding, so its length varies: DrawText(random, 1,
// 12) gives "1" through "12".
std::string DrawText(std::mt19937& random, int low, int high) { return std::to_string(Draw(random, low, high)); }

// Splits the demo name lists each time an instance is built. DemoPartnerName and DemoShortCode
// build their own, so the lists are split again for every generated record.
struct Lists {
  std::vector<std::string> provinces = text::SplitText(DemoProvinces(), "、");
  std::vector<std::string> groups = text::SplitText(DemoCityGroups(), "|");
  std::vector<std::string> brands = text::SplitText(DemoBrands(), "、");
  std::vector<std::string> industries = text::SplitText(DemoIndustries(), "、");
  std::vector<std::string> surnames = text::SplitText(DemoSurnames(), "、");
  // Splits the city group at zero-based province position p when asked. A p past the groups yields
  // no cities, so loops over them add nothing for that province.
  std::vector<std::string> Cities(std::size_t p) const {
    return p < groups.size() ? text::SplitText(groups[p], "、") : std::vector<std::string>{};
  }
};

std::string Password(const shell::PasswordEntry& entry) { return shell::DecipherPassword(entry); }

// A table of the step opened inside its change, every record flagged
// deleted when `empty`.
shell::Outcome OpenEmptied(FillChange& change, store::Table& table, const std::string& path,
                           const std::string& password, bool empty = true,
                           const store::OpenOptions* withIndexes = nullptr) {
  // Starts from the caller's options so that index files stay attached, then sets the password
  // over whatever those options held.
  store::OpenOptions options;
  if (withIndexes) options = *withIndexes;
  options.password = password;
  return change.Open(table, path, options, empty);
}

// Two overloads: one reports a store table's last error, the other a book table that failed to
// open, which has no store error to read.
shell::Outcome AddFailed(const store::Table& table) {
  return shell::Outcome::Failure("演示数据加载失败：" + table.LastError(), shell::ErrorIcon);
}
shell::Outcome AddFailed(const shell::BookTable& unopened) {
  return shell::Outcome::Failure("演示数据加载失败：" + unopened.error(), shell::ErrorIcon);
}

// The refusal of a step whose table holds damaged records, which it would
// read as data or drop: a name it holds cannot be read, a row it copies
// cannot be copied, a deletion by condition cannot test it.
shell::Outcome DamagedRefusal(const store::Table& table, std::int64_t damaged) {
  return shell::DamagedRecordsRefusal(table.Path(), damaged, "不能加载演示数据");
}

// DamagedRefusal when `table` holds damaged records; AddFailed when it does
// not read; none otherwise.
std::optional<shell::Outcome> RefusedOverDamaged(const store::Table& table) {
  // Checks in this order: a count that fails is reported as a read failure before any damage count
  // is trusted.
  const store::Counted all = table.Count();
  if (!all) return AddFailed(table);
  if (all.damagedRecords > 0) return DamagedRefusal(table, all.damagedRecords);
  return std::nullopt;
}

// Replaces the detail accounts of `general` in hsk\slkm.edb by the entries.
shell::Outcome WriteDetailAccounts(FillChange& change, const std::string& password, std::string_view general,
                                   const std::vector<std::pair<std::string, double>>& entries,
                                   std::string_view direction) {
  // Opened without emptying, so the detail accounts of every other general account survive. Only
  // those whose trimmed 总账科目 equals `general` are flagged before the new ones are added.
  store::Table details;
  const std::string path = fs::JoinPath(fs::InProgramFolder("hsk"), shell::DetailAccountTableName);
  if (shell::Outcome opened = OpenEmptied(change, details, path, password, false); !opened) return opened;
  const std::string g(general);
  if (std::optional<shell::Outcome> refused = RefusedOverDamaged(details)) return *refused;
  // The deleted accounts are flagged only: no whole-file rewrite of a
  // table inside the change (readers pass over flagged records).
  if (!details.DeleteWhere([&](const store::RecordView& r) { return text::Trim(r.Text("总账科目")) == g; }))
    return AddFailed(details);
  // Adds one record per entry, in the order given: two empty leading fields, the general account,
  // the name, the amount and the direction. Duplicate names become duplicate records.
  for (const auto& [name, amount] : entries) {
    if (!details.AddRecord({"", "", g, name, amount, std::string(direction)})) return AddFailed(details);
  }
  if (!details.Close()) return AddFailed(details);
  return shell::Outcome::Success();
}

// p, c, b and t are one-based positions into the provinces, the cities of province p, the brands
// and the industries. For example, (1, 3, 1, 5) joins the first province, its third city, the
// first brand and the fifth industry word.
std::string Words(const Lists& l, int p, int c, int b, int t) {
  const auto cities = l.Cities(std::size_t(p - 1));
  return l.provinces[std::size_t(p - 1)] + cities[std::size_t(c - 1)] + l.brands[std::size_t(b - 1)] +
         l.industries[std::size_t(t - 1)];
}

// Parallel to ZoneNames and LevelRates by t - 1. A customer with t = 3 gets 三级会员, 西区 and rate
// 0.85, which matches the discount column of the third row written to the level table.
constexpr const char* LevelNames[5] = {"一级会员", "二级会员", "三级会员", "四级会员", "五级会员"};
constexpr const char* ZoneNames[5] = {"东区", "南区", "西区", "北区", "中心区"};
constexpr const char* LevelRates[5] = {"0.75", "0.8", "0.85", "0.9", "0.95"};

// Picks a surname from the whole list and appends the capital numeral of a digit from 1 to 9.
std::string Contact(const Lists& l, std::mt19937& random) {
  return l.surnames[std::size_t(Draw(random, 1, int(l.surnames.size())) - 1)] + text::CapitalDigit(Draw(random, 1, 9));
}
// Joins a draw from 130 to 139 with an eight-digit draw from 22222222 to 88888888, giving an
// 11-digit number.
std::string Telephone(std::mt19937& random) { return DrawText(random, 130, 139) + DrawText(random, 22222222, 88888888); }
// Removes the spaces from the province, city and brand, then appends 大道, a number from 1 to 200
// and 号.
std::string Address(const Lists& l, int p, int c, int b, std::mt19937& random) {
  const auto cities = l.Cities(std::size_t(p - 1));
  return text::RemoveSpaces(l.provinces[std::size_t(p - 1)] + cities[std::size_t(c - 1)] + l.brands[std::size_t(b - 1)]) +
         "大道" + DrawText(random, 1, 200) + "号";
}

}  // namespace

// Modes 5, 6 and 7 make GenerateDemoData stop after the personnel step.
bool IsPersonnelOnlyMode(int mode) { return mode == 5 || mode == 6 || mode == 7; }

// The same p, c, b, t and suffix always give the same name. The commission links depend on this to
// name customers written by GenerateDemoCustomers.
std::string DemoPartnerName(int p, int c, int b, int t, std::string_view suffix) {
  const Lists l;
  return text::RemoveSpaces(Words(l, p, c, b, t)) + std::string(suffix);
}

// Joins the pinyin initials of the four trimmed words. Different positions can share a code, and
// nothing here makes codes unique.
std::string DemoShortCode(int p, int c, int b, int t) {
  const Lists l;
  const auto cities = l.Cities(std::size_t(p - 1));
  return text::PinyinInitial(text::Trim(l.provinces[std::size_t(p - 1)])) +
         text::PinyinInitial(text::Trim(cities[std::size_t(c - 1)])) +
         text::PinyinInitial(text::Trim(l.brands[std::size_t(b - 1)])) +
         text::PinyinInitial(text::Trim(l.industries[std::size_t(t - 1)]));
}

// Writes one record per province followed by one per city in that province, in a change over the
// supplier folder only. The table is closed before the change is committed.
shell::Outcome GenerateDemoSupplierClasses(const shell::PasswordEntry& databasePassword) {
  const Lists l;
  FillChange change;
  if (shell::Outcome begun = change.Begin({fs::InProgramFolder(shell::SupplierFolderName)}); !begun) return begun;
  store::Table table;
  if (shell::Outcome opened =
          OpenEmptied(change, table, shell::ProgramTablePath(shell::SupplierClassTable), Password(databasePassword));
      !opened)
    return opened;
  // Counts up across provinces and cities together, so the record values run 1, 2, 3 and onward
  // with no gaps. The fifth field is 3 for the first province, 2 for the other provinces and 0 for
  // cities; the last field is 1 for a province and 2 for a city.
  int value = 0;
  for (std::size_t p = 0; p < l.provinces.size(); ++p) {
    ++value;
    if (!table.AddRecord({text::Trim(l.provinces[p]), 0, 0, value, p == 0 ? 3 : 2, 1})) return AddFailed(table);
    for (const std::string& city : l.Cities(p)) {
      ++value;
      if (!table.AddRecord({text::Trim(city), 0, 0, value, 0, 2})) return AddFailed(table);
    }
  }
  if (!table.Close()) return AddFailed(table);
  return change.Commit();
}

// The change spans the supplier folder and hsk because the detail accounts of 应付账款 in hsk are
// rewritten inside it. The suppliers and their accounts are therefore committed together or not at
// all.
shell::Outcome GenerateDemoSuppliers(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  const Lists l;
  const std::string password = Password(databasePassword);
  FillChange change;
  if (shell::Outcome begun = change.Begin({fs::InProgramFolder(shell::SupplierFolderName), fs::InProgramFolder("hsk")});
      !begun)
    return begun;
  store::Table table;
  if (shell::Outcome opened = OpenEmptied(change, table, shell::ProgramTablePath(shell::SupplierTable), password);
      !opened)
    return opened;
  std::vector<std::pair<std::string, double>> accounts;
  int number = 900000;  // the old records stay in the count until they are purged
  for (int p = 1; p <= int(l.provinces.size()); ++p) {
    const auto cities = l.Cities(std::size_t(p - 1));
    for (int c = 1; c <= int(cities.size()); ++c) {
      // Four brands times five industries gives 20 suppliers per city, numbered from 900000
      // upward.
      for (int b = 1; b <= 4; ++b) {
        for (int t = 1; t <= 5; ++t) {
          // The same drawn amount is written as the supplier's text field and as its detail
          // account's amount, which keeps the two tables in agreement.
          const int amount = Draw(random, 900, 6880);
          const std::string name = DemoPartnerName(p, c, b, t, "供货公司");
          // The region is written as province\city, both trimmed.
          const std::string region = text::Trim(l.provinces[std::size_t(p - 1)]) + "\\" + text::Trim(cities[std::size_t(c - 1)]);
          const std::vector<Value> values = {std::to_string(number++),
                                             name,
                                             DemoShortCode(p, c, b, t),
                                             Contact(l, random),
                                             Telephone(random),
                                             "CG2010" + DrawText(random, 1, 12) + DrawText(random, 1, 30),
                                             std::to_string(amount),
                                             Address(l, p, c, b, random),
                                             region};
          if (!table.AddRecord(values)) return AddFailed(table);
          accounts.emplace_back(name, double(amount));
        }
      }
    }
  }
  if (!table.Close()) return AddFailed(table);
  if (shell::Outcome done = WriteDetailAccounts(change, password, "应付账款", accounts, accounts::CreditSide); !done)
    return done;
  return change.Commit();
}

// The zones, levels and customers each open in their own block, so each table is closed before the
// next one opens, all inside one change that also covers hsk.
shell::Outcome GenerateDemoCustomers(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  const Lists l;
  const std::string password = Password(databasePassword);
  FillChange change;
  if (shell::Outcome begun = change.Begin({fs::InProgramFolder(shell::CustomerFolderName), fs::InProgramFolder("hsk")});
      !begun)
    return begun;
  {
    store::Table zones;
    int number = 10001;  // the old records stay in the count until they are purged
    if (shell::Outcome opened = OpenEmptied(change, zones, shell::ProgramTablePath(shell::CustomerZoneTable), password);
        !opened)
      return opened;
    for (const char* zone : ZoneNames) {
      if (!zones.AddRecord({number++, zone})) return AddFailed(zones);
    }
    if (!zones.Close()) return AddFailed(zones);
  }
  {
    store::Table levels;
    if (shell::Outcome opened =
            OpenEmptied(change, levels, shell::ProgramTablePath(shell::CustomerLevelTable), password);
        !opened)
      return opened;
    const double today = text::Today();
    const double until = text::AddMonths(today, 5);
    // Five rows of nine text fields; each row also gets today and the date five months on as its
    // last two fields.
    const char* rows[5][9] = {{"一级会员", "可", "可", "0.75", "可", "20000", "否", "1", "可"},
                              {"二级会员", "可", "可", "0.8", "可", "1500", "否", "1", "可"},
                              {"三级会员", "否", "可", "0.85", "可", "10000", "否", "1", "否"},
                              {"四级会员", "否", "否", "0.9", "可", "5000", "可", "0.8", "否"},
                              {"五级会员", "否", "否", "0.95", "否", "10000", "可", "0.8", "否"}};
    for (const auto& row : rows) {
      std::vector<Value> values(std::begin(row), std::end(row));
      values.emplace_back(Value::Date(today));
      values.emplace_back(Value::Date(until));
      if (!levels.AddRecord(values)) return AddFailed(levels);
    }
    if (!levels.Close()) return AddFailed(levels);
  }
  const std::string khk = fs::InProgramFolder(shell::CustomerFolderName);
  // The three customer index files are attached when the customer table opens, so the index files
  // are opened alongside the table as the records are added.
  store::OpenOptions indexes;
  indexes.indexFiles = {fs::JoinPath(khk, shell::CustomerNumberIndexName), fs::JoinPath(khk, shell::CustomerNameIndexName),
                        fs::JoinPath(khk, shell::CustomerZoneIndexName)};
  store::Table table;
  if (shell::Outcome opened =
          OpenEmptied(change, table, fs::JoinPath(khk, shell::CustomerTableName), password, true, &indexes);
      !opened)
    return opened;
  std::vector<std::pair<std::string, double>> accounts;
  int next = 800000;  // the old records stay in the count until they are purged
  for (int p = 1; p <= int(l.provinces.size()); ++p) {
    const auto cities = l.Cities(std::size_t(p - 1));
    for (int c = 1; c <= int(cities.size()); ++c) {
      // Three brands times five industries gives 15 customers per city. The customer and 应收账款
      // loops use b up to 3, so commission links must keep b at most 3.
      for (int b = 1; b <= 3; ++b) {
        for (int t = 1; t <= 5; ++t) {
          const int amount = Draw(random, 900, 6880);
          const std::string number = std::to_string(next++);
          const std::string name = DemoPartnerName(p, c, b, t, "销售公司");
          // The two money fields are a sixth and a half of the amount: an amount of 6000 gives
          // 1000 and 3000. The customer code is "K" followed by the number.
          const std::vector<Value> values = {number, name, Contact(l, random), LevelNames[t - 1],
                                             "PF2010" + DrawText(random, 1, 12) + DrawText(random, 1, 30), "K" + number,
                                             Address(l, p, c, b, random), text::MoneyStoredText(amount / 6.0),
                                             text::MoneyStoredText(amount / 2.0), Telephone(random),
                                             ZoneNames[t - 1], std::to_string(amount), DrawText(random, 111111, 999999),
                                             DemoShortCode(p, c, b, t), LevelRates[t - 1]};
          if (!table.AddRecord(values)) return AddFailed(table);
          accounts.emplace_back(name, double(amount));
        }
      }
    }
  }
  if (!table.Close()) return AddFailed(table);
  if (shell::Outcome done = WriteDetailAccounts(change, password, "应收账款", accounts, accounts::DebitSide); !done)
    return done;
  return change.Commit();
}

// Picks five rates from the eight, joined by "/", for example "0.05/0.07/0.05/0.085/0.06".
std::string BuildZoneCommissionRates(std::mt19937& random) {
  static const char* Rates[8] = {"0.05", "0.055", "0.06", "0.065", "0.07", "0.075", "0.08", "0.085"};
  std::vector<std::string> parts;
  for (int i = 0; i < 5; ++i) parts.emplace_back(Rates[Draw(random, 1, 8) - 1]);
  return text::JoinTextArray(parts, "/");
}

// Builds one block per zone, with rows and columns taken from the parsed header. Cells are joined
// by "!", rows by "&" and blocks by "/": two zones of a 2×3 header give "a!b!c&d!e!f/g!h!i&j!k!l".
// A header that does not parse gives "".
std::string BuildVariantCommissionRates(std::string_view header, int zones, std::mt19937& random) {
  static const char* Rates[8] = {"0.05", "0.055", "0.06", "0.065", "0.07", "0.075", "0.08", "0.085"};
  const auto parsed = shell::ParseVariantHeader(header);
  if (!parsed) return {};
  std::vector<std::string> blocks;
  for (int z = 0; z < zones; ++z) {
    std::vector<std::string> rows;
    for (std::size_t a = 0; a < parsed->rows.size(); ++a) {
      std::vector<std::string> cells;
      for (std::size_t b = 0; b < parsed->columns.size(); ++b) cells.emplace_back(Rates[Draw(random, 1, 8) - 1]);
      rows.push_back(text::JoinTextArray(cells, "!"));
    }
    blocks.push_back(text::JoinTextArray(rows, "&"));
  }
  return text::JoinTextArray(blocks, "/");
}

shell::Outcome GenerateDemoCommission(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  const std::string password = Password(databasePassword);
  FillChange change;
  if (shell::Outcome begun = change.Begin(
          {fs::InProgramFolder(shell::CommissionFolderName), fs::InProgramFolder(shell::PersonnelFolderName)});
      !begun)
    return begun;
  // Splits rowsText into records at "&" and fields at "!", keeps at most the first five fields
  // (fewer if the table has fewer), then pads to the table's field count with default values. For
  // example, "分段比例1!100!1000!!0.02" fills five fields, the fourth of them empty.
  auto fillRows = [&](shell::ProgramTable rowsTable, std::string_view rowsText) {
    store::Table table;
    if (shell::Outcome opened = OpenEmptied(change, table, shell::ProgramTablePath(rowsTable), password); !opened)
      return opened;
    for (const std::string& row : text::SplitText(rowsText, "&")) {
      std::vector<std::string> cells = text::SplitText(row, "!");
      cells.resize(std::size_t(table.FieldCount() < 5 ? table.FieldCount() : 5));
      std::vector<Value> values(cells.begin(), cells.end());
      values.resize(std::size_t(table.FieldCount()));
      if (!table.AddRecord(values)) return AddFailed(table);
    }
    if (!table.Close()) return AddFailed(table);
    return shell::Outcome::Success();
  };
  if (shell::Outcome done = fillRows(shell::CommissionSchemeTable,
                                     "固定比例!!!0.8!0.03&分段比例1!100!1000!!0.02&分段比例2!1000!3000!!0.03&"
                                     "分段比例3!3000!6000!!0.04&分段比例4!6000!10000000!!0.06");
      !done)
    return done;
  struct Link {
    int p, c, b, t;
    const char* person;
    const char* scheme;
  };
  // Each link names a customer through DemoPartnerName with the customer suffix. All nine use b up
  // to 3 and t = 5, which lie within the ranges GenerateDemoCustomers writes.
  const Link links[9] = {{1, 1, 1, 5, "业务甲", "固定比例"}, {1, 3, 1, 5, "业务乙", "分段比例"}, {1, 4, 1, 5, "业务甲", "分段比例"},
                         {1, 4, 3, 5, "业务乙", "分段比例"}, {1, 5, 3, 5, "业务甲", "固定比例"}, {1, 6, 3, 5, "业务丙", "固定比例"},
                         {1, 9, 1, 5, "业务丁", "固定比例"}, {1, 10, 1, 5, "业务乙", "分段比例"}, {2, 1, 2, 5, "业务戊", "固定比例"}};
  std::vector<std::string> linkRows;
  for (const Link& k : links) {
    linkRows.push_back(DemoPartnerName(k.p, k.c, k.b, k.t, "销售公司") + "!" + k.person + "!" + k.scheme);
  }
  if (shell::Outcome done = fillRows(shell::CommissionCustomerTable, text::JoinTextArray(linkRows, "&")); !done) return done;

  // The number of zones is read back from the zone table the customer step wrote, and it sets the
  // number of "/" blocks in the variant rates.
  int zones = 0;
  {
    shell::BookTable t = shell::OpenBookTable(shell::ProgramTablePath(shell::CustomerZoneTable), databasePassword);
    if (!t) return AddFailed(t);
    const store::Counted live = t->Count();
    if (!live) return AddFailed(t.table());
    zones = int(live.count);
  }
  std::string header;
  {
    // Every goods record is copied into the commission table below: a
    // damaged one would be dropped from it.
    shell::BookTable goods = shell::OpenBookTable(shell::ProgramTablePath(shell::GoodsTable), databasePassword);
    if (!goods) return AddFailed(goods);
    if (std::optional<shell::Outcome> refused = RefusedOverDamaged(goods.table())) return *refused;
    // The header comes from the second goods record's 表头 field. When there is no second record the
    // header stays empty, and the variant rates come out as "".
    if (goods->GoTo(2)) header = goods->Text("表头");
  }
  {
    // The goods table is opened a second time here as the source to copy from. The target is
    // emptied by flagging its old records, which keep their record numbers.
    store::Table target;
    shell::BookTable opened = shell::OpenBookTable(shell::ProgramTablePath(shell::GoodsTable), databasePassword);
    if (!opened) return AddFailed(opened);
    const store::Table& goods = opened.table();
    if (shell::Outcome opened =
            OpenEmptied(change, target, shell::ProgramTablePath(shell::GoodsCommissionTable), password);
        !opened)
      return opened;
    // The goods follow the old records, flagged and still counted until
    // they are purged.
    const std::int64_t second = target.RecordCount() + 2;
    if (!target.AppendFrom(goods)) return AddFailed(target);
    const bool written = target.ReplaceWhere({}, [&](const store::RecordView& r, store::RecordEdit& edit) {
      if (r.RecordNumber() == second) {
        edit.Set("提成比例", BuildVariantCommissionRates(header, zones, random));
        edit.Set("方式", true);
      } else {
        edit.Set("提成比例", BuildZoneCommissionRates(random));
      }
    });
    if (!written || !target.Close()) return AddFailed(target);
  }
  // Written through the change, so the ini value is committed with the tables or not at all.
  if (shell::Outcome done = change.WriteIniValue(
          shell::ProgramTablePath({shell::CommissionFolderName, shell::CommissionSettingsName}), "tcfa", "xzfa", "2");
      !done)
    return done;

  // Collects field 2 of each live roster record. A damaged record refuses the whole step, since
  // its name cannot be read.
  std::vector<std::string> names;
  {
    shell::BookTable roster = shell::OpenBookTable(shell::ProgramTablePath(shell::RosterTable), databasePassword);
    if (!roster) return AddFailed(roster);
    // Flagged employees are gone; a damaged one cannot be named.
    const store::LiveScanned read = roster->ScanLiveCounted([&](const store::RecordView& r) {
      names.push_back(r.Text(2));
      return true;
    });
    if (!read) return AddFailed(roster.table());
    if (read.damagedRecords > 0) return DamagedRefusal(roster.table(), read.damagedRecords);
  }
  // Opened without emptying, so existing commission employees stay in place.
  store::Table employees;
  if (shell::Outcome opened =
          OpenEmptied(change, employees, shell::ProgramTablePath(shell::CommissionEmployeeTable), password, false);
      !opened)
    return opened;
  // A name is added when no record holds it: a damaged record may, so none
  // is added while one stands.
  std::vector<std::string> present;
  const store::LiveScanned read = employees.ScanLiveCounted([&](const store::RecordView& r) {
    present.push_back(r.Text(1));
    return true;
  });
  if (!read) return AddFailed(employees);
  if (read.damagedRecords > 0) return DamagedRefusal(employees, read.damagedRecords);
  // Kept sorted so each roster name is found by binary search. A name added is inserted in order,
  // so a name repeated in the roster is added only once.
  std::sort(present.begin(), present.end());
  for (const std::string& name : names) {
    if (std::binary_search(present.begin(), present.end(), name)) continue;
    if (!employees.AddRecord({name, ""})) return AddFailed(employees);
    present.insert(std::upper_bound(present.begin(), present.end(), name), name);
  }
  if (!employees.Close()) return AddFailed(employees);
  return change.Commit();
}

// Personnel data are always generated first. Each later step commits its own change, so a failure
// returns that step's outcome while earlier steps stay written.
shell::Outcome GenerateDemoData(const shell::PasswordEntry& databasePassword, int mode, std::mt19937& random) {
  // Each step is kept whole on its own; what the kept ones left for the next
  // start is said together.
  std::string left;
  // Only successful outcomes contribute their message, joined by "；"; the lambda returns ok so
  // that a failed step stops the chain.
  const auto kept = [&](const shell::Outcome& done) {
    if (done && !done.message.empty()) left += (left.empty() ? "" : "；") + done.message;
    return done.ok;
  };
  if (shell::Outcome done = GeneratePersonnelDemoData(databasePassword, random); !kept(done)) return done;
  if (!IsPersonnelOnlyMode(mode)) {
    if (shell::Outcome done = GenerateDemoSupplierClasses(databasePassword); !kept(done)) return done;
    if (shell::Outcome done = GenerateDemoSuppliers(databasePassword, random); !kept(done)) return done;
    if (shell::Outcome done = GenerateDemoCustomers(databasePassword, random); !kept(done)) return done;
    if (shell::Outcome done = GenerateDemoCommission(databasePassword, random); !kept(done)) return done;
  }
  return shell::Outcome::Success(std::move(left));
}

}  // namespace yj::maintenance
