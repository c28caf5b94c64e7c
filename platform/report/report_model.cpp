// The object model: lookups, builders and the recordset's editing cycle.
#include "platform/report/report_model.h"

#include <algorithm>

#include "platform/report/paper.h"

namespace yj::report {

// Only a non-empty name and a positive size replace the parent's. Each style replaces the parent's
// whenever it is set, even to false, so a box can turn off bold that it would inherit.
FontSpec FontSpec::Over(const FontSpec& parent) const {
  FontSpec out = parent;
  if (!name.empty()) out.name = name;
  if (sizePt > 0) out.sizePt = sizePt;
  if (bold) out.bold = bold;
  if (italic) out.italic = italic;
  if (underline) out.underline = underline;
  if (strikeout) out.strikeout = strikeout;
  return out;
}

Box& Section::AddBox(BoxKind kind, std::string boxName) {
  // The reference points into boxes and holds only until the next AddBox, which may reallocate the
  // vector.
  Box& box = boxes.emplace_back();
  box.kind = kind;
  box.name = std::move(boxName);
  // A line box starts with height 0, so it runs horizontally from (left, top) to (left + width,
  // top).
  if (kind == BoxKind::Line) box.heightCm = 0;
  return box;
}

Box* Section::FindBox(std::string_view boxName) {
  for (Box& box : boxes) {
    if (box.name == boxName) return &box;
  }
  return nullptr;
}

// ---- Recordset ----------------------------------------------------------------

Field& Recordset::AddField(std::string name, FieldType type) {
  Field& field = fields.emplace_back();
  field.name = std::move(name);
  field.type = type;
  // Keeps one value per field: posted records and the record being edited each get an empty value
  // for the new field.
  for (Record& r : m_records) r.values.resize(fields.size());
  if (m_editing) m_pending.values.resize(fields.size());
  return field;
}

Field* Recordset::FindField(std::string_view name) {
  auto i = FieldIndex(name);
  return i ? &fields[*i] : nullptr;
}

const Field* Recordset::FindField(std::string_view name) const {
  auto i = FieldIndex(name);
  return i ? &fields[*i] : nullptr;
}

std::optional<std::size_t> Recordset::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return i;
  }
  return std::nullopt;
}

void Recordset::Append() {
  // Posts the record being edited first, so an unfinished record is never dropped.
  if (m_editing) Post();
  m_pending = Record{};
  m_pending.values.assign(fields.size(), std::string());
  m_editing = true;
}

bool Recordset::SetField(std::string_view name, std::string_view text) {
  auto i = FieldIndex(name);
  return i && SetFieldAt(*i, text);
}

bool Recordset::SetFieldAt(std::size_t index, std::string_view text) {
  if (!m_editing || index >= fields.size()) return false;
  // Sizes the record being edited to the current fields before writing into it.
  m_pending.values.resize(fields.size());
  m_pending.values[index] = std::string(text);
  return true;
}

bool Recordset::Post() {
  if (!m_editing) return false;
  m_pending.values.resize(fields.size());
  // Moves the record in and resets the edited one, so Editing() is false until the next Append.
  m_records.push_back(std::move(m_pending));
  m_pending = Record{};
  m_editing = false;
  return true;
}

// Also drops a record that is being edited and was never posted.
void Recordset::ClearRecords() {
  m_records.clear();
  m_pending = Record{};
  m_editing = false;
}

const std::string& Recordset::Value(std::size_t record, std::size_t field) const {
  // Out of range, the call returns a reference to a static empty string, which lives as long as
  // the program, so the reference never dangles.
  static const std::string empty;
  if (record >= m_records.size() || field >= m_records[record].values.size()) return empty;
  return m_records[record].values[field];
}

// ---- Detail grid --------------------------------------------------------------

Column& DetailGrid::AddColumn(std::string name, std::string titleText, std::string field, double widthCm) {
  Column& column = columns.emplace_back();
  column.name = std::move(name);
  column.title = std::move(titleText);
  column.dataField = std::move(field);
  column.widthCm = widthCm;
  return column;
}

Column* DetailGrid::FindColumn(std::string_view name) {
  for (Column& c : columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const Column* DetailGrid::FindColumn(std::string_view name) const {
  for (const Column& c : columns) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

Group& DetailGrid::AddGroup(std::string name) {
  Group& group = groups.emplace_back();
  group.name = std::move(name);
  return group;
}

Group* DetailGrid::FindGroup(std::string_view name) {
  for (Group& g : groups) {
    if (g.name == name) return &g;
  }
  return nullptr;
}

TitleGroup& DetailGrid::AddTitleGroup(std::string name, std::string text) {
  TitleGroup& group = title.groups.emplace_back();
  group.name = std::move(name);
  group.text = std::move(text);
  return group;
}

bool DetailGrid::Enclose(std::string_view groupName, std::string_view memberName) {
  // Title groups may share a name (the grid print names every one "项目"):
  // the last one added is the one being built.
  TitleGroup* group = nullptr;
  // Scans every group, so the last group of that name is the one chosen.
  for (TitleGroup& g : title.groups) {
    if (g.name == groupName) group = &g;
  }
  if (!group) return false;
  bool known = FindColumn(memberName) != nullptr;
  for (const TitleGroup& g : title.groups) {
    // The member may also be another title group of that name, but never the group itself, so a
    // group cannot enclose itself.
    if (&g != group && g.name == memberName) known = true;
  }
  if (!known) return false;
  // Enclosing the same member twice adds it once, and both calls return true.
  if (std::find(group->members.begin(), group->members.end(), memberName) == group->members.end()) {
    group->members.emplace_back(memberName);
  }
  return true;
}

// ---- Printer ------------------------------------------------------------------

double Printer::SheetWidthCm() const {
  const PaperSize p = ResolvePaper(paperName, paperSizeCode, paperWidthCm, paperLengthCm);
  // Orientation 2 swaps the paper's width and height; any other value reads as portrait.
  return orientation == 2 ? p.heightCm : p.widthCm;
}

double Printer::SheetHeightCm() const {
  const PaperSize p = ResolvePaper(paperName, paperSizeCode, paperWidthCm, paperLengthCm);
  return orientation == 2 ? p.widthCm : p.heightCm;
}

void Printer::SetPaperName(std::string name) {
  paperName = std::move(name);
  // Naming a paper resets the code to 0, so the paper is then resolved by its name.
  paperSizeCode = 0;
}

void Printer::SetPaperSizeCode(int code) {
  paperSizeCode = code;
  // For the custom code 256 the name stays, and the size comes from paperWidthCm and
  // paperLengthCm. Any other code takes its name from PaperNameForCode when that is non-empty;
  // otherwise the old name is kept.
  if (code != CustomPaper) {
    std::string name = PaperNameForCode(code);
    if (!name.empty()) paperName = name;
  }
}

// ---- Report -------------------------------------------------------------------

Parameter& Report::AddParameter(std::string name, FieldType type) {
  Parameter& p = parameters.emplace_back();
  p.name = std::move(name);
  p.type = type;
  return p;
}

Parameter* Report::FindParameter(std::string_view name) {
  for (Parameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const Parameter* Report::FindParameter(std::string_view name) const {
  for (const Parameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool Report::SetParameter(std::string_view name, std::string_view value) {
  Parameter* p = FindParameter(name);
  if (!p) return false;
  p->value = std::string(value);
  return true;
}

Section& Report::AddReportHeader(std::string name) {
  Section& s = reportHeaders.emplace_back();
  s.name = std::move(name);
  // New report bands are 1 cm high; page headers and footers get the same height when first
  // created, and later Ensure calls return the existing one unchanged.
  s.heightCm = 1.0;
  return s;
}

Section& Report::AddReportFooter(std::string name) {
  Section& s = reportFooters.emplace_back();
  s.name = std::move(name);
  s.heightCm = 1.0;
  return s;
}

Section& Report::EnsurePageHeader() {
  if (!pageHeader) {
    pageHeader.emplace();
    pageHeader->heightCm = 1.0;
  }
  return *pageHeader;
}

Section& Report::EnsurePageFooter() {
  if (!pageFooter) {
    pageFooter.emplace();
    pageFooter->heightCm = 1.0;
  }
  return *pageFooter;
}

DetailGrid& Report::EnsureDetailGrid() {
  if (!detailGrid) detailGrid.emplace();
  return *detailGrid;
}

// Searches in this order: report headers, report footers, page header, page footer, then each
// group's header and footer in group order; the first match wins.
Section* Report::FindSection(std::string_view name) {
  for (Section& s : reportHeaders) {
    if (s.name == name) return &s;
  }
  for (Section& s : reportFooters) {
    if (s.name == name) return &s;
  }
  if (pageHeader && pageHeader->name == name) return &*pageHeader;
  if (pageFooter && pageFooter->name == name) return &*pageFooter;
  if (detailGrid) {
    for (Group& g : detailGrid->groups) {
      if (g.header.name == name) return &g.header;
      if (g.footer.name == name) return &g.footer;
    }
  }
  return nullptr;
}

Box* Report::FindBox(std::string_view name) {
  // The order differs from FindSection: report headers, page header, group bands, report footers,
  // page footer, and the page boxes last.
  auto inSection = [&](Section& s) { return s.FindBox(name); };
  for (Section& s : reportHeaders) {
    if (Box* b = inSection(s)) return b;
  }
  if (pageHeader) {
    if (Box* b = inSection(*pageHeader)) return b;
  }
  if (detailGrid) {
    for (Group& g : detailGrid->groups) {
      if (Box* b = inSection(g.header)) return b;
      if (Box* b = inSection(g.footer)) return b;
    }
  }
  for (Section& s : reportFooters) {
    if (Box* b = inSection(s)) return b;
  }
  if (pageFooter) {
    if (Box* b = inSection(*pageFooter)) return b;
  }
  for (Box& b : pageBoxes) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

const Box* Report::FindBox(std::string_view name) const {
  // Reuses the non-const search, which only reads the report.
  return const_cast<Report*>(this)->FindBox(name);
}

void Report::Clear() {
  // Moves the event handlers out, resets everything else by assigning a default Report, and then
  // puts the handlers back. Parameters, bands and the detail grid all return to their defaults.
  auto init = std::move(onInitialize);
  auto fetch = std::move(onFetchRecords);
  *this = Report{};
  onInitialize = std::move(init);
  onFetchRecords = std::move(fetch);
}

}  // namespace yj::report
