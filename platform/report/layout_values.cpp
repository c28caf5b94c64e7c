// Values of layout texts: group instances, summaries, names, system
// variables and the page contexts.
#include "platform/report/layout_values.h"

#include <algorithm>
#include <cctype>

#include "platform/report/value_format.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::report::detail {

// Turns a shown text back into a number: each GBK double-byte character (a lead byte and the byte
// after it), comma, dollar sign and space is dropped and the rest goes to NumberOfText, so
// "￥1,234.50" reads as 1234.5; a lone lead byte at the very end is kept.
double NumberOfShown(const std::string& shown) {
  std::string plain;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto b = static_cast<unsigned char>(shown[i]);
    if (text::IsLeadByte(b) && i + 1 < shown.size()) {
      ++i;  // a double-byte character (￥) is no part of a number
      continue;
    }
    if (shown[i] != ',' && shown[i] != '$' && shown[i] != ' ') plain += shown[i];
  }
  return NumberOfText(plain);
}

LayoutValues::LayoutValues(const Report& report, const PassInfo* known)
    : m_report(report), m_known(known), m_grid(report.detailGrid ? &*report.detailGrid : nullptr) {
  // The parameters are copied, so FindParam hands out pointers into this object's own list, not
  // the report's.
  m_params = report.parameters;
  if (!m_grid) return;
  m_recordCount = static_cast<int>(m_grid->recordset.RecordCount());
  for (const Group& grp : m_grid->groups) {
    std::vector<int> idx;
    for (const std::string& f : grp.byFields) {
      // A group field the recordset does not know is skipped, so a group with no known fields
      // never changes after record 0.
      if (auto i = m_grid->recordset.FieldIndex(f)) idx.push_back(static_cast<int>(*i));
    }
    m_groupKeys.push_back(idx);
  }
  const std::size_t levels = m_groupKeys.size();
  m_instanceOf.assign(levels, std::vector<int>(static_cast<std::size_t>(m_recordCount), 0));
  m_instanceEnd.assign(levels, {});
  // Instances of each level are numbered from 0; m_instanceEnd[l][k] is one past the last record
  // of instance k. With one level and keys A, A, B this gives instances 0, 0, 1 and ends 2, 3.
  for (std::size_t l = 0; l < levels; ++l) {
    int instance = -1;
    for (int i = 0; i < m_recordCount; ++i) {
      if (i == 0 || ChangesAt(static_cast<int>(l), i)) {
        if (instance >= 0) m_instanceEnd[l].push_back(i);
        ++instance;
      }
      m_instanceOf[l][static_cast<std::size_t>(i)] = instance;
    }
    // With no records, a level has no instances and InstanceCount is 0.
    if (instance >= 0) m_instanceEnd[l].push_back(m_recordCount);
  }
}

// A change in any key of this level or of an outer level opens a new instance, so an inner group
// restarts whenever an outer one does; record 0 always opens one.
bool LayoutValues::ChangesAt(int level, int record) const {
  if (record == 0) return true;
  const Recordset& rs = m_grid->recordset;
  // A filler record (PadToMultiple) stays in the group of the record before
  // it: the padding fills up the last group instead of opening an empty
  // group of its own with a second footer.
  if (rs.Records()[static_cast<std::size_t>(record)].filler) return false;
  for (int l = 0; l <= level; ++l) {
    for (int f : m_groupKeys[static_cast<std::size_t>(l)]) {
      if (rs.Value(static_cast<std::size_t>(record), static_cast<std::size_t>(f)) !=
          rs.Value(static_cast<std::size_t>(record - 1), static_cast<std::size_t>(f))) {
        return true;
      }
    }
  }
  return false;
}

int LayoutValues::InstanceOf(int level, int record) const {
  return m_instanceOf[static_cast<std::size_t>(level)][static_cast<std::size_t>(record)];
}

// Both lookups index without checks: the level and the record must be in range.
int LayoutValues::InstanceEnd(int level, int record) const {
  return m_instanceEnd[static_cast<std::size_t>(level)][static_cast<std::size_t>(InstanceOf(level, record))];
}

std::size_t LayoutValues::InstanceCount(int level) const { return m_instanceEnd[static_cast<std::size_t>(level)].size(); }

Parameter* LayoutValues::FindParam(std::string_view name) {
  for (Parameter& p : m_params) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

double LayoutValues::Aggregate(std::string_view field, SummaryFunction fn, int from, int to) const {
  if (!m_grid) return 0;
  const Recordset& rs = m_grid->recordset;
  auto idx = rs.FieldIndex(field);
  if (!idx) return 0;
  double sum = 0, best = 0;
  int count = 0;
  // The range [from, to) is clamped to the records, so a negative from or an overlong to is
  // harmless.
  from = std::max(0, from);
  to = std::min(to, m_recordCount);
  for (int r = from; r < to; ++r) {
    const Record& rec = rs.RecordAt(static_cast<std::size_t>(r));
    const std::string& v = rec.values[*idx];
    // Sum adds every record in range, fillers and empty values included; the other functions skip
    // both.
    if (fn == SummaryFunction::Sum) {
      sum += NumberOfText(v);
      continue;
    }
    if (rec.filler || v.empty()) continue;
    const double n = NumberOfText(v);
    // The first counted value seeds best, so Min and Max with no counted values return 0, as
    // Average does.
    best = count == 0 ? n : (fn == SummaryFunction::Min ? std::min(best, n) : std::max(best, n));
    sum += n;
    ++count;
  }
  switch (fn) {
    case SummaryFunction::Sum:
      return sum;
    case SummaryFunction::Count:
      return count;
    case SummaryFunction::Average:
      return count ? sum / count : 0;
    case SummaryFunction::Min:
    case SummaryFunction::Max:
      return best;
  }
  return 0;
}

std::optional<NamedValue> LayoutValues::SystemVar(std::string_view name, const TextContext& ctx, int page) const {
  const std::string n = text::UpperAscii(name);
  auto number = [](int v) { return NamedValue{std::to_string(v), FieldType::Integer, {}}; };
  if (n == "PAGENUMBER") {
    // PAGENUMBER takes the first pass's sheet number for this page when there is one, else page +
    // 1; PAGECOUNT is 0 in the first pass, then the sheet count, or the page count when no sheet
    // count was set.
    if (m_known && page >= 0 && static_cast<std::size_t>(page) < m_known->sheetNumbers.size()) {
      return number(m_known->sheetNumbers[static_cast<std::size_t>(page)]);
    }
    return number(page + 1);
  }
  if (n == "PAGECOUNT") {
    if (!m_known) return number(0);
    return number(m_known->sheetCount > 0 ? m_known->sheetCount : m_known->pageCount);
  }
  if (n == "RECORDNO") return NamedValue{ctx.record >= 0 ? std::to_string(ctx.record + 1) : "", FieldType::Integer, {}};
  if (n == "RECORDCOUNT") return number(m_recordCount);
  if (n == "CURRENTDATETIME") return NamedValue{text::DateTimeText(text::Now()), FieldType::String, {}};
  // GroupNPageNumber / GroupNPageCount: pages of the instance of group N
  // (1 = outermost) that holds the record.
  if (n.rfind("GROUP", 0) == 0) {
    // The digits after GROUP give the level: "GROUP2PAGECOUNT" reads as level 2 and "PAGECOUNT"; a
    // missing or zero level, or a level past Levels(), gives an empty value.
    std::size_t i = 5;
    int level = 0;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) level = level * 10 + (n[i++] - '0');
    const std::string rest = n.substr(i);
    if (rest != "PAGENUMBER" && rest != "PAGECOUNT") return std::nullopt;
    const int l = level - 1;
    if (l < 0 || l >= Levels() || ctx.record < 0 || ctx.record >= m_recordCount) {
      return NamedValue{"", FieldType::Integer, {}};
    }
    const int inst = InstanceOf(l, ctx.record);
    int first = 0, last = 0;
    if (m_known && static_cast<std::size_t>(l) < m_known->instanceFirstPage.size()) {
      first = m_known->instanceFirstPage[static_cast<std::size_t>(l)][static_cast<std::size_t>(inst)];
      last = m_known->instanceLastPage[static_cast<std::size_t>(l)][static_cast<std::size_t>(inst)];
    }
    // For an instance whose first and last pages are 3 and 5, page 4 gives 2 and the count gives
    // 3; in the first pass first and last are 0, so the count is 1. Both are held at 1 or more.
    return number(rest == "PAGENUMBER" ? std::max(1, page - first + 1) : std::max(1, last - first + 1));
  }
  return std::nullopt;
}

std::optional<NamedValue> LayoutValues::Resolve(NameKind kind, std::string_view name, const TextContext& ctx,
                                                int page) const {
  // A field wins over a parameter of the same name, and a parameter over a summary box; Any tries
  // all three in that order.
  if (kind == NameKind::SystemVar) return SystemVar(name, ctx, page);
  if ((kind == NameKind::Any || kind == NameKind::Field) && m_grid) {
    const Recordset& rs = m_grid->recordset;
    if (auto f = rs.FieldIndex(name)) {
      const Field& field = rs.fields[*f];
      // With no current record a field resolves to an empty value of its own type and format.
      const std::string v = ctx.record >= 0 ? rs.Value(static_cast<std::size_t>(ctx.record), *f) : std::string();
      return NamedValue{v, field.type, field.format};
    }
  }
  if (kind == NameKind::Any || kind == NameKind::Parameter) {
    for (const Parameter& p : m_params) {
      if (p.name == name) return NamedValue{p.value, p.type, p.format};
    }
  }
  if (kind == NameKind::Any) {
    const Box* box = m_report.FindBox(name);
    if (box && box->kind == BoxKind::Summary) {
      // A summary box totals its data field over the context's [from, to) range.
      const double v = Aggregate(box->dataField, box->summary, ctx.from, ctx.to);
      return NamedValue{text::NumberToText(v), FieldType::Float, box->format};
    }
  }
  return std::nullopt;
}

NameResolver LayoutValues::Resolver(const TextContext& ctx, int page) const {
  // The resolver captures this, so the LayoutValues must outlive it; the context and page are
  // copied.
  return [this, ctx, page](NameKind kind, std::string_view name) { return Resolve(kind, name, ctx, page); };
}

TextContext LayoutValues::PageContext(int page, bool first) const {
  TextContext ctx;
  // Without a first pass the context stays default. Otherwise from/to span the records this page
  // showed ([0, 0) when none), and the record is its first or last.
  if (m_known && page >= 0 && page < static_cast<int>(m_known->pageFirstRecord.size())) {
    const int a = m_known->pageFirstRecord[static_cast<std::size_t>(page)];
    const int b = m_known->pageLastRecord[static_cast<std::size_t>(page)];
    ctx.record = first ? a : b;
    ctx.from = a < 0 ? 0 : a;
    ctx.to = b < 0 ? 0 : b + 1;
    // A page without records, such as a trailing footer page, takes the last record of an earlier
    // page.
    if (ctx.record < 0) ctx.record = LastRecordBefore(page);
  }
  return ctx;
}

// Reads m_known unchecked; PageContext calls it only after checking m_known. With no earlier
// record it falls back to record 0, or -1 with no records.
int LayoutValues::LastRecordBefore(int page) const {
  for (int p = page - 1; p >= 0; --p) {
    const int r = m_known->pageLastRecord[static_cast<std::size_t>(p)];
    if (r >= 0) return r;
  }
  return m_recordCount > 0 ? 0 : -1;
}

TextContext LayoutValues::AllContext(int page, bool first) const {
  TextContext ctx = PageContext(page, first);
  // Unlike PageContext, summaries here span every record, and a record still missing becomes the
  // first or the last record.
  ctx.from = 0;
  ctx.to = m_recordCount;
  if (ctx.record < 0 && m_recordCount > 0) ctx.record = first ? 0 : m_recordCount - 1;
  return ctx;
}

}  // namespace yj::report::detail
