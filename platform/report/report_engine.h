// Running a report: the events, the engine's computed values, the layout, and
// the outputs (PDF, PNG pages, the platform printer).
//
// Generate does, in order: clear the records; raise the initialise event;
// raise the fetch-records event (a record still being edited is posted);
// append filler records up to the recordset's PadToMultiple; apply the
// viewer's sort; fill computed fields (running sums); lay the pages out. The
// report's parameters are never reset by the engine: what the caller or the
// template set stays, and the sums that groups add to parameters at their
// end (Accumulate) work on a copy made for each layout, so every generation
// starts from the same values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/report/layout.h"
#include "platform/report/report_model.h"
#include "platform/text/status.h"

namespace yj::report {

struct SortOrder {
  std::string field;  // recordset field name
  bool descending = false;
};

struct GenerateOptions {
  std::optional<SortOrder> sort;
};

Document Generate(Report& report, const GenerateOptions& options = {});

// The steps of Generate, for callers that feed records themselves.
void PadRecords(Recordset& recordset);
// Stable; numbers compare as numbers for numeric fields, dates as dates,
// texts by their GBK bytes; filler records stay at the end.
void SortRecords(Recordset& recordset, const SortOrder& order);
void ComputeFields(Report& report);

// The result of writing a document out (error GBK).
using OutputResult = Status;

// Every sheet of the document into a PDF file (a program text path), fonts
// embedded.
OutputResult ExportPdf(const Document& document, std::string_view path);
// One sheet (0-based) as a PNG picture at `dpi`.
OutputResult RenderSheetPng(const Document& document, int sheet, std::string_view path, double dpi = 96);

}  // namespace yj::report
