// Inside platform/report only: where the layout's texts take their values
// from — the records and their group instances, the parameters (a copy that
// group accumulations change during one layout), summaries over record
// ranges, system variables, and what the first layout run learnt about pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/expression.h"
#include "platform/report/report_model.h"

namespace yj::report::detail {

// What the first run of the layout learnt, for the second.
struct PassInfo {
  int pageCount = 0;
  // A grid printed in runs of columns: the sheet number each page of this
  // run is printed as, and the number of sheets of every run together
  // (empty and 0: the pages are numbered as laid out).
  std::vector<int> sheetNumbers;
  int sheetCount = 0;
  std::vector<int> pageFirstRecord, pageLastRecord;
  // [level][instance] first and last page index of each group instance.
  std::vector<std::vector<int>> instanceFirstPage, instanceLastPage;
};

// Where a band's texts take their values from.
struct TextContext {
  int record = -1;       // record for fields (-1: none)
  int from = 0, to = 0;  // record range of summaries
  int groupLevel = -1;   // group band: its level
};

// The number a shown text stands for: separators and currency signs dropped
// ("1,234.50" -> 1234.5, "￥12" -> 12).
double NumberOfShown(const std::string& shown);

class LayoutValues {
 public:
  LayoutValues(const Report& report, const PassInfo* known);

  int RecordCount() const { return m_recordCount; }
  int Levels() const { return static_cast<int>(m_groupKeys.size()); }
  const PassInfo* Known() const { return m_known; }

  // Group instances as the data gives them: a record starts a new instance
  // of `level` when a field of it or of an outer group changes.
  bool ChangesAt(int level, int record) const;
  int InstanceOf(int level, int record) const;
  int InstanceEnd(int level, int record) const;  // one past its last record
  std::size_t InstanceCount(int level) const;

  Parameter* FindParam(std::string_view name);
  double Aggregate(std::string_view field, SummaryFunction fn, int from, int to) const;

  // Names of texts on the page with index `page`.
  std::optional<NamedValue> Resolve(NameKind kind, std::string_view name, const TextContext& ctx, int page) const;
  NameResolver Resolver(const TextContext& ctx, int page) const;

  // Page-wide bands: the first (or last) record of the page as the first run
  // found it; summaries over the page's records, or all records.
  TextContext PageContext(int page, bool first) const;
  TextContext AllContext(int page, bool first) const;

 private:
  std::optional<NamedValue> SystemVar(std::string_view name, const TextContext& ctx, int page) const;
  int LastRecordBefore(int page) const;

  const Report& m_report;
  const PassInfo* m_known;
  const DetailGrid* m_grid;
  int m_recordCount = 0;
  std::vector<Parameter> m_params;
  std::vector<std::vector<int>> m_groupKeys;  // [level] field indexes
  std::vector<std::vector<int>> m_instanceOf, m_instanceEnd;
};

}  // namespace yj::report::detail
