// Wage statistics. See wage_statistics.h.
#include "payroll/wage_statistics.h"

#include <algorithm>
#include <compare>
#include <map>
#include <set>
#include <utility>

#include "payroll/payroll_tables.h"
#include "payroll/wage_grid.h"
#include "payroll/wage_sets.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_model.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/password_material.h"

namespace yj::payroll {

namespace {

struct Selected {
  std::string set;
  int key = 0;  // year x 12 + month
  std::string monthText;
  std::string data, header;
  int earningCount = 0;  // 分割号
  double earned = 0, deducted = 0;
};

struct [[nodiscard]] SelectedTables : Status {
  std::vector<Selected> tables;
  std::string leftOut;  // the damaged records passed over, said
};

// The tables of the period (of one set when `set` is given), one pass. A
// wage table not made yet holds none.
SelectedTables SelectTables(const PayrollContext& context, const WagePeriod& period, const std::string* set) {
  SelectedTables selected;
  std::vector<Selected>& out = selected.tables;
  shell::BookTable opened = shell::OpenBookTable(context.WageTablePath(), context.books.databasePassword);
  if (!opened.ok() && !opened.missing()) {
    selected.error = opened.error();
    return selected;
  }
  if (opened.missing()) {
    selected.ok = true;
    return selected;
  }
  const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
    using namespace wage_field;
    const std::string y = r.Text(Year), m = r.Text(Month);
    if (!text::IsNumberText(y) || !text::IsNumberText(m)) return true;
    const double year = text::TextToNumber(y), month = text::TextToNumber(m);
    if (!period.Contains(year, month)) return true;
    if (set && r.Text(Set) != *set) return true;
    Selected s;
    s.set = r.Text(Set);
    s.key = static_cast<int>(year) * 12 + static_cast<int>(month);
    s.monthText = m;
    if (set) {
      s.data = r.Text(Data);
      s.header = r.Text(Header);
      s.earningCount = StoredEarningCount(r.Text(Split));
    }
    s.earned = text::NumberOrZero(r.Text(Earned));
    s.deducted = text::NumberOrZero(r.Text(Deducted));
    out.push_back(std::move(s));
    return true;
  });
  if (!read) {
    out.clear();
    selected.error = shell::UnreadTableText(opened.table());
    return selected;
  }
  shell::NoteDamagedRecords(selected.leftOut, opened.path(), read.damagedRecords, "未计入");
  // A month of a set has one table; a second one (an earlier save keyed it
  // by the year box's text as typed, "2026.") would count the month twice:
  // the first counts, the others are left out and said.
  std::set<std::pair<std::string, int>> met;
  std::erase_if(out, [&](const Selected& s) {
    if (met.insert({s.set, s.key}).second) return false;
    const int year = (s.key - 1) / 12, month = s.key - year * 12;
    selected.leftOut += std::string(selected.leftOut.empty() ? "" : "\n") + fs::ShownPath(opened.path()) +
                        " 有两张帐套“" + s.set + "”" + text::IntToText(year) + "年" + text::IntToText(month) +
                        "月的工资表，后一张未计入";
    return true;
  });
  selected.ok = true;
  return selected;
}

// The item columns of a month statistic. An item is known by its side
// (earning or deduction), its title and, for a title that repeats on its
// side, which of them it is; columns are numbered as they are first met and
// shown earnings first.
class StatisticsItems {
 public:
  // The column of the n-th item of that title on that side, added when new.
  std::size_t Column(bool earning, const std::string& title, int occurrence = -1) {
    if (occurrence < 0) occurrence = m_met[{earning, title}]++;
    const Key key{earning, title, occurrence};
    const auto [it, added] = m_columns.try_emplace(key, m_keys.size());
    if (added) m_keys.push_back(key);
    return it->second;
  }
  // The column of every item of a month, in the month's order.
  std::vector<std::size_t> ColumnsOf(const WageMonthText& month) {
    std::map<std::pair<bool, std::string>, int> met;
    std::vector<std::size_t> columns;
    for (std::size_t j = 0; j < month.items.size(); ++j) {
      const bool earning = static_cast<int>(j) < month.earningCount;
      columns.push_back(Column(earning, month.items[j], met[{earning, month.items[j]}]++));
    }
    return columns;
  }
  std::vector<std::size_t> Order() const {
    std::vector<std::size_t> order;
    for (const bool earning : {true, false})
      for (std::size_t c = 0; c < m_keys.size(); ++c)
        if (m_keys[c].earning == earning) order.push_back(c);
    return order;
  }
  const std::string& Title(std::size_t column) const { return m_keys[column].title; }
  int EarningCount() const {
    return static_cast<int>(std::count_if(m_keys.begin(), m_keys.end(), [](const Key& k) { return k.earning; }));
  }

 private:
  struct Key {
    bool earning;
    std::string title;
    int occurrence;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, std::size_t> m_columns;
  std::vector<Key> m_keys;
  std::map<std::pair<bool, std::string>, int> m_met;  // the set's titles counted so far
};

// The month rows into lsk\xcsjk.edb as one step: built under a name of
// their own, then copied over the former statistic, which a failure leaves
// as it was. Gives the reason of a failure; "" when written.
std::string WriteMonthTable(const PayrollContext& context, const WageStatisticsTable& s) {
  std::vector<store::FieldSpec> fields = {{"月", store::FieldType::Text, 20}};
  for (std::size_t j = 0; j < s.columns.size(); ++j)
    fields.push_back({"段" + text::IntToText(static_cast<int>(j) + 1), store::FieldType::Double, 0});
  fields.push_back({"累计", store::FieldType::Double, 0});
  const std::string path = context.ScratchPath("xcsjk.edb");
  const std::string building = context.ScratchPath("xcsjk#new.edb");
  if (!store::CreateTable(building, fields, shell::DecipherPassword(context.books.databasePassword)))
    return store::LastStoreError();
  std::string failure;
  {
    shell::BookTable opened = shell::OpenBookTable(building, context.books.databasePassword);
    if (!opened.ok()) {
      failure = opened.error();
    } else {
      store::Table& t = opened.table();
      for (std::size_t i = 0; i < s.rowTitles.size() && failure.empty(); ++i) {
        std::vector<store::Value> values = {s.rowTitles[i]};
        for (double v : s.values[i]) values.emplace_back(v);
        values.resize(fields.size(), store::Value(0.0));
        if (!t.AddRecord(values)) failure = t.LastError();
      }
      if (!t.Close() && failure.empty()) failure = t.LastError();
    }
  }
  if (failure.empty() && !store::CopyTableFiles(building, path)) failure = store::LastStoreError();
  // The built copy goes either way; one left by a refused removal is made
  // again by the next statistic.
  (void)store::DeleteTableFiles(building);
  return failure;
}

}  // namespace

bool WagePeriod::Contains(double year, double month) const {
  const double key = year * 12 + month;
  return key - (fromYear * 12.0 + fromMonth) > -text::AmountTolerance &&
         key - (toYear * 12.0 + toMonth) < text::AmountTolerance;
}

WageStatistics OverallWageStatistics(const PayrollContext& context, const WagePeriod& period) {
  WageStatisticsTable s;
  s.headerRows = 1;
  s.columns = {"应发工资", "应扣工资", "合计"};
  std::map<std::string, std::vector<double>> bySet;  // sorted by 帐套
  const SelectedTables selected = SelectTables(context, period, nullptr);
  if (!selected) return WageStatistics::Failed(selected.error);
  s.leftOut = selected.leftOut;
  for (const Selected& t : selected.tables) {
    auto& row = bySet.try_emplace(t.set, std::vector<double>(3, 0.0)).first->second;
    row[0] += t.earned;
    row[1] += t.deducted;
  }
  for (auto& [set, row] : bySet) {
    row[0] = text::RoundMoney(row[0]);
    row[1] = text::RoundMoney(row[1]);
    row[2] = text::RoundMoney(row[0] - row[1]);
    s.rowTitles.push_back(set);
    s.values.push_back(row);
  }
  return WageStatistics::Ok(std::move(s));
}

WageStatistics MonthWageStatistics(const PayrollContext& context, const std::string& setName, const WagePeriod& period,
                                   const std::string& employee) {
  const WageSetList sets = ReadWageSets(context);
  if (!sets) return WageStatistics::Failed(sets.error());
  SelectedTables selected = SelectTables(context, period, &setName);
  if (!selected) return WageStatistics::Failed(selected.error);
  std::vector<Selected>& tables = selected.tables;
  std::stable_sort(tables.begin(), tables.end(), [](const Selected& a, const Selected& b) { return a.key < b.key; });

  // The set's items first, earnings then deductions; an item that a month
  // holds and the set no longer has (removed, renamed, moved to the other
  // side) gets a column of its own on its side, so no stored amount is
  // hidden.
  StatisticsItems items;
  if (const WageAccountSet* set = sets->Find(setName)) {
    for (const std::string& e : set->earnings) items.Column(true, e);
    for (const std::string& d : set->deductions) items.Column(false, d);
  }
  // Each month's cells under the items its own 表头 names, as the payroll
  // window reads it; 合计 is the month's own.
  struct MonthRow {
    std::map<std::size_t, double> byColumn;
    double net = 0;
  };
  std::vector<MonthRow> rows;
  std::map<int, std::size_t> rowOfMonth;
  std::vector<std::string> titles;
  WageMonthText month;
  std::vector<std::string_view> cells;
  for (const Selected& t : tables) {
    if (t.data.empty()) continue;
    ReadWageMonthText(t.header, t.data, t.earningCount, month);
    std::size_t pick = month.names.size();  // the 累计 row
    if (!employee.empty()) {
      const auto at = std::find(month.names.begin(), month.names.end(), employee);
      if (at == month.names.end() || static_cast<std::size_t>(at - month.names.begin()) >= month.storedRows) continue;
      pick = static_cast<std::size_t>(at - month.names.begin());
    }
    month.RowCells(pick, cells);
    const int number = ((t.key - 1) % 12) + 1;
    auto [it, added] = rowOfMonth.try_emplace(number, rows.size());
    if (added) {
      titles.push_back(text::IntToText(number));
      rows.emplace_back();
    }
    MonthRow& row = rows[it->second];
    const std::vector<std::size_t> columns = items.ColumnsOf(month);
    for (std::size_t j = 0; j < columns.size(); ++j) {
      double& sum = row.byColumn[columns[j]];
      sum = text::RoundMoney(sum + text::NumberOrZero(cells[j]));
    }
    row.net = text::RoundMoney(row.net + text::NumberOrZero(cells.back()));
  }

  WageStatisticsTable s;
  s.leftOut = selected.leftOut;
  s.headerRows = 2;
  const std::vector<std::size_t> order = items.Order();
  for (const std::size_t c : order) s.columns.push_back(items.Title(c));
  s.earningCount = items.EarningCount();
  s.rowTitles = std::move(titles);
  for (const MonthRow& row : rows) {
    std::vector<double>& values = s.values.emplace_back();
    for (const std::size_t c : order) {
      const auto v = row.byColumn.find(c);
      values.push_back(v == row.byColumn.end() ? 0.0 : v->second);
    }
    values.push_back(row.net);
  }
  if (const std::string failure = WriteMonthTable(context, s); !failure.empty())
    return WageStatistics::Failed(failure + "\r\n数据结构错误");
  return WageStatistics::Ok(std::move(s));
}

void ShowWageStatistics(grid::GridModel& g, const WageStatisticsTable& s) {
  g.RemoveAllSums();
  g.Clear();
  const int h = s.headerRows;
  const int columns = static_cast<int>(s.columns.size()) + (h == 2 ? 2 : 1);
  const int body = static_cast<int>(s.rowTitles.size());
  g.SetColumns(columns);
  g.SetRows(h + body + 1);
  g.SetFixedRows(h);
  const int last = columns - 1;
  if (h == 1) {
    g.SetCellText(0, 0, "帐套名称");
    for (int j = 0; j < static_cast<int>(s.columns.size()); ++j) g.SetCellText(0, j + 1, s.columns[j]);
    g.SetTextColour({0, 0, 0, last}, grid::Rgb(0, 0, 255));
  } else {
    const int m = static_cast<int>(s.columns.size()), k = std::clamp(s.earningCount, 0, m);
    g.Merge({0, 0, 1, 0});
    g.Merge({0, last, 1, last});
    if (k >= 1) g.Merge({0, 1, 0, k});
    if (m > k) g.Merge({0, k + 1, 0, m});
    g.SetCellText(0, 0, "月份");
    if (k >= 1) g.SetCellText(0, 1, "应发项目");
    if (m > k) g.SetCellText(0, k + 1, "应扣项目");
    g.SetCellText(0, last, "合计");
    g.SetTextColour({0, last, 0, last}, grid::Rgb(255, 0, 0));
    for (int j = 0; j < m; ++j) g.SetCellText(1, j + 1, s.columns[j]);
  }
  g.SetFontStyle({0, 0, h - 1, last}, grid::StyleBold);
  g.SetAlignment({0, 0, h - 1, last}, 2);
  for (int i = 0; i < body; ++i) {
    g.SetCellText(h + i, 0, s.rowTitles[i]);
    for (int j = 1; j <= last && j - 1 < static_cast<int>(s.values[i].size()); ++j)
      g.SetCellNumber(h + i, j, s.values[i][j - 1]);
  }
  const int total = h + body;
  g.SetCellText(total, 0, "累计");
  g.SetFontStyle({total, 0, total, last}, grid::StyleBold);
  for (int j = 1; j <= last; ++j) {
    g.SetColumnType(j, grid::ColumnType::Number);
    g.SetColumnDecimals(j, 2);
    if (body > 0) g.SetColumnSum(j, h, total - 1, total);
  }
}

}  // namespace yj::payroll
