// Running a report: events, padding, sorting and computed fields, then the
// layout.
#include "platform/report/report_engine.h"

#include <algorithm>

#include "platform/report/expression.h"
#include "platform/report/value_format.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::report {

void PadRecords(Recordset& recordset) {
  const int multiple = recordset.padToMultiple;
  // A multiple of 0 or 1 means no padding, and an empty recordset already counts as a multiple.
  // Example: 7 records with a multiple of 5 get 3 fillers, making 10.
  if (multiple <= 1) return;
  auto& records = recordset.MutableRecords();
  while (records.size() % static_cast<std::size_t>(multiple) != 0) {
    Record filler;
    filler.values.assign(recordset.fields.size(), std::string());
    filler.filler = true;
    records.push_back(std::move(filler));
  }
}

void SortRecords(Recordset& recordset, const SortOrder& order) {
  auto index = recordset.FieldIndex(order.field);
  if (!index) return;
  const FieldType type = recordset.fields[*index].type;
  const bool numeric = type == FieldType::Integer || type == FieldType::Float || type == FieldType::Currency;
  auto& records = recordset.MutableRecords();
  auto compare = [&](const Record& a, const Record& b) {
    // When exactly one record is a filler, a goes first only if b is the filler, so fillers go to
    // the end in both directions.
    if (a.filler != b.filler) return b.filler;  // fillers last
    const std::string& va = a.values[*index];
    const std::string& vb = b.values[*index];
    int c = 0;
    if (numeric) {
      const double na = NumberOfText(va), nb = NumberOfText(vb);
      // Numeric texts are read by NumberOfText and count as equal when text::SameNumber says so;
      // dates that do not parse count as 0.
      c = text::SameNumber(na, nb) ? 0 : (na < nb ? -1 : 1);
    } else if (type == FieldType::DateTime) {
      const double da = DateOfText(va).value_or(0), db = DateOfText(vb).value_or(0);
      c = da == db ? 0 : (da < db ? -1 : 1);
    } else {
      c = text::CompareBytes(va, vb);
    }
    // Descending flips only the strict order; equal keys keep their fetched order because the sort
    // is stable.
    return order.descending ? c > 0 : c < 0;
  };
  std::stable_sort(records.begin(), records.end(), compare);
}

void ComputeFields(Report& report) {
  if (!report.detailGrid) return;
  Recordset& rs = report.detailGrid->recordset;
  for (std::size_t f = 0; f < rs.fields.size(); ++f) {
    const Field& field = rs.fields[f];
    if (field.compute != FieldCompute::RunningSum) continue;
    double start = 0;
    // A start parameter that is not found counts as 0.
    if (const Parameter* p = report.FindParameter(field.startParameter)) start = NumberOfText(p->value);
    double running = 0;
    auto& records = rs.MutableRecords();
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (records[r].filler) continue;
      // A name of no stated kind is looked up as a field of the current record first, then as a
      // parameter.
      NameResolver resolve = [&](NameKind kind, std::string_view name) -> std::optional<NamedValue> {
        if (kind != NameKind::Parameter) {
          if (auto i = rs.FieldIndex(name)) return NamedValue{records[r].values[*i], rs.fields[*i].type, {}};
        }
        if (kind != NameKind::Field) {
          if (const Parameter* p = report.FindParameter(name)) return NamedValue{p->value, p->type, {}};
        }
        return std::nullopt;
      };
      running += EvaluateNumber(field.expression, resolve);
      // The running total includes the current record. Example: with start 10 and values 3 and 4,
      // the records get 13 and 17. Rounding to 8 decimals keeps floating-point noise out of the
      // text, and fillers keep their empty value.
      records[r].values[f] = text::NumberToText(text::RoundTo(start + running, 8));
    }
  }
}

Document Generate(Report& report, const GenerateOptions& options) {
  // Clears first, so records of an earlier run are gone before the events fill the recordset
  // again.
  if (report.detailGrid) report.detailGrid->recordset.ClearRecords();
  if (report.onInitialize) report.onInitialize(report);
  if (report.onFetchRecords) report.onFetchRecords(report);
  if (report.detailGrid) {
    Recordset& rs = report.detailGrid->recordset;
    // Posts a record that was appended but not posted, so it is not lost.
    if (rs.Editing()) rs.Post();
    PadRecords(rs);
    if (options.sort) SortRecords(rs, *options.sort);
  }
  // Runs after padding and sorting, so running sums follow the order the records print in.
  ComputeFields(report);
  return LayOut(report);
}

}  // namespace yj::report
