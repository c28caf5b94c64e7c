// The template reader: lines into a stack of open objects, then a check of
// the names that objects refer to.
#include "platform/report/template_parser.h"

#include <map>
#include <optional>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/report/properties.h"
#include "platform/text/gbk.h"

namespace yj::report {

namespace {

struct Frame {
  std::string kind;
  ObjectRef object;
  int line = 0;
};

struct Failure {
  int line;
  std::string message;
};

std::string Message(int line, std::string_view text) {
  return "报表模板第" + std::to_string(line) + "行：" + std::string(text);
}

// Reads a quoted value: '' is a quote, \n a line break, \\ a backslash.
// nullopt when the closing quote is missing or text follows it.
std::optional<std::string> ReadQuoted(std::string_view v) {
  // Starts at 1 to skip the opening quote; the caller passes a value whose first character is the
  // quote. For example, 'it''s\n' gives it's followed by a CR LF pair, and an unknown escape keeps
  // its character, so \q gives q.
  std::string out;
  std::size_t i = 1;
  while (i < v.size()) {
    const auto b = static_cast<unsigned char>(v[i]);
    // A GBK lead byte and the byte after it are copied together. This keeps a trail byte equal to
    // a backslash from being read as an escape.
    if (text::IsLeadByte(b) && i + 1 < v.size()) {
      out.append(v.substr(i, 2));
      i += 2;
      continue;
    }
    const char c = v[i];
    if (c == '\'') {
      if (i + 1 < v.size() && v[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Only blanks may follow the closing quote; 'a' b is refused.
      if (!text::Trim(v.substr(i + 1)).empty()) return std::nullopt;
      return out;
    }
    if (c == '\\' && i + 1 < v.size()) {
      const char n = v[i + 1];
      if (n == 'n') out += "\r\n";
      else if (n == 't') out += '\t';
      else out += n;
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  // The text ended before a closing quote. This includes a lone backslash as the last character,
  // which is copied and then the loop ends.
  return std::nullopt;
}

bool IsBoxKind(std::string_view kind) {
  return kind == "StaticBox" || kind == "MemoBox" || kind == "FieldBox" || kind == "SummaryBox" || kind == "Line" ||
         kind == "ShapeBox";
}

// Callers check IsBoxKind first, so falling through here means StaticBox.
BoxKind BoxKindOf(std::string_view kind) {
  if (kind == "MemoBox") return BoxKind::Memo;
  if (kind == "FieldBox") return BoxKind::Field;
  if (kind == "SummaryBox") return BoxKind::Summary;
  if (kind == "Line") return BoxKind::Line;
  if (kind == "ShapeBox") return BoxKind::Shape;
  return BoxKind::Static;
}

// Names to check once the whole template is read, with the line that named them.
struct Reference {
  // Owner is the name of the referring object. It stays empty for the two accumulation kinds.
  enum Kind { ColumnField, GroupField, TitleMember, AlignColumn, AccumulateParameter, AccumulateField } kind;
  std::string name;
  std::string owner;
  int line;
};

class Parser {
 public:
  explicit Parser(Report& report) : m_report(report) {}

  std::optional<Failure> Run(std::string_view text) {
    int lineNo = 0;
    std::size_t pos = 0;
    bool done = false;
    while (pos <= text.size()) {
      const std::size_t nl = text.find('\n', pos);
      std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // Setting pos past the end is what stops the loop after the last line. The <= condition lets
      // a text ending in LF still visit the empty tail.
      pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string trimmed = text::Trim(line);
      if (trimmed.empty() || trimmed[0] == ';' || trimmed.rfind("//", 0) == 0) continue;
      if (done) return Failure{lineNo, "报表对象的 End 之后还有内容"};
      if (auto f = Line(trimmed, lineNo)) return f;
      // The stack can only empty again on the End that closes Report. The first object must be
      // Report, and a property or End with no open object fails.
      if (m_stack.empty()) done = true;
    }
    if (!m_stack.empty()) {
      return Failure{m_stack.back().line, "对象 " + m_stack.back().kind + " 没有 End"};
    }
    if (!done) return Failure{lineNo > 0 ? lineNo : 1, "模板里没有 Object Report"};
    return Check();
  }

 private:
  std::optional<Failure> Line(const std::string& t, int lineNo) {
    // Object must be followed by a blank or end the line, so ObjectX=1 is treated as a property
    // line.
    if (t.rfind("Object", 0) == 0 && (t.size() == 6 || t[6] == ' ' || t[6] == '\t')) {
      const std::string kind = text::Trim(std::string_view(t).substr(6));
      if (kind.empty()) return Failure{lineNo, "Object 后面缺对象种类"};
      return Open(kind, lineNo);
    }
    if (t == "End") {
      if (m_stack.empty()) return Failure{lineNo, "多余的 End"};
      Close();
      return std::nullopt;
    }
    const std::size_t eq = t.find('=');
    // Refuses lines with no '=' and lines whose name is empty, such as =5.
    if (eq == std::string::npos || eq == 0) return Failure{lineNo, "看不懂这一行：" + t};
    if (m_stack.empty()) return Failure{lineNo, "属性不在任何对象里：" + t};
    const std::string name = text::Trim(std::string_view(t).substr(0, eq));
    std::string_view rawValue = std::string_view(t).substr(eq + 1);
    const std::string trimmedValue = text::Trim(rawValue);
    std::string value = trimmedValue;
    if (!trimmedValue.empty() && trimmedValue[0] == '\'') {
      auto quoted = ReadQuoted(trimmedValue);
      if (!quoted) return Failure{lineNo, "属性 " + name + " 的引号没有配对"};
      value = *quoted;
    }
    Frame& top = m_stack.back();
    // SetProperty decides whether the name fits the object. Its error text becomes the failure for
    // this line.
    if (auto r = SetProperty(top.object, name, value); !r) return Failure{lineNo, r.error};
    // Runs only after the value was accepted, so the references read what SetProperty stored.
    Remember(top, name, value, lineNo);
    return std::nullopt;
  }

  // Queues names for Check, since a field or column may be declared later in the template. Every
  // assignment appends, so a repeated property queues each value. For ByFields and Columns, the
  // lists are read back from the object as SetProperty parsed them.
  void Remember(const Frame& top, const std::string& name, const std::string& value, int lineNo) {
    if (auto* c = std::get_if<Column*>(&top.object); c && text::EqualsIgnoreAsciiCase(name, "DataField")) {
      if (!value.empty()) m_refs.push_back({Reference::ColumnField, value, (*c)->name, lineNo});
    } else if (auto* g = std::get_if<Group*>(&top.object); g && text::EqualsIgnoreAsciiCase(name, "ByFields")) {
      for (const std::string& f : (*g)->byFields) m_refs.push_back({Reference::GroupField, f, (*g)->name, lineNo});
    } else if (auto* tg = std::get_if<TitleGroup*>(&top.object); tg && text::EqualsIgnoreAsciiCase(name, "Columns")) {
      for (const std::string& m : (*tg)->members) m_refs.push_back({Reference::TitleMember, m, (*tg)->name, lineNo});
    } else if (auto* b = std::get_if<Box*>(&top.object);
               b && (text::EqualsIgnoreAsciiCase(name, "AlignColumn") || text::EqualsIgnoreAsciiCase(name, "AlignColumnEnd"))) {
      if (!value.empty()) m_refs.push_back({Reference::AlignColumn, value, (*b)->name, lineNo});
    } else if (std::holds_alternative<Accumulation*>(top.object)) {
      // Unlike DataField and AlignColumn, an empty Parameter or Field value is still queued, and
      // Check then has to find it.
      if (text::EqualsIgnoreAsciiCase(name, "Parameter")) m_refs.push_back({Reference::AccumulateParameter, value, {}, lineNo});
      if (text::EqualsIgnoreAsciiCase(name, "Field")) m_refs.push_back({Reference::AccumulateField, value, {}, lineNo});
    }
  }

  // Chooses where the new object lives inside its parent and pushes a frame for it. Any
  // kind/parent pair not listed here is refused with both kinds named.
  std::optional<Failure> Open(const std::string& kind, int lineNo) {
    auto refused = [&]() {
      return Failure{lineNo, m_stack.empty() ? "模板必须以 Object Report 开始"
                                             : "对象 " + kind + " 不能放在 " + m_stack.back().kind + " 里"};
    };
    if (m_stack.empty()) {
      if (kind != "Report") return refused();
      // The root frame points at the report being filled, which LoadTemplate creates fresh.
      m_stack.push_back({kind, &m_report, lineNo});
      return std::nullopt;
    }
    Frame& parent = m_stack.back();
    std::optional<ObjectRef> child;
    const std::string& p = parent.kind;
    // Font is tested before the parent's kind, so it is accepted under any parent that has a font
    // member.
    if (kind == "Font") {
      if (auto* r = std::get_if<Report*>(&parent.object)) child = &(*r)->font;
      else if (auto* s = std::get_if<Section*>(&parent.object)) child = &(*s)->font;
      else if (auto* b = std::get_if<Box*>(&parent.object)) child = &(*b)->font;
      else if (auto* g = std::get_if<DetailGrid*>(&parent.object)) child = &(*g)->font;
      else if (auto* c = std::get_if<CellStyle*>(&parent.object)) child = &(*c)->font;
      else if (auto* tg = std::get_if<TitleGroup*>(&parent.object)) child = &(*tg)->style.font;
      else if (auto* ct = std::get_if<ColumnTitle*>(&parent.object)) child = &(*ct)->font;
      else if (auto* cc = std::get_if<ColumnContent*>(&parent.object)) child = &(*cc)->font;
    } else if (p == "Report") {
      Report& r = m_report;
      if (kind == "Printer") child = &r.printer;
      else if (kind == "Parameter") child = &r.parameters.emplace_back();
      else if (kind == "ReportHeader") child = &r.AddReportHeader();
      else if (kind == "ReportFooter") child = &r.AddReportFooter();
      else if (kind == "PageHeader") child = &r.EnsurePageHeader();
      else if (kind == "PageFooter") child = &r.EnsurePageFooter();
      else if (kind == "DetailGrid") child = &r.EnsureDetailGrid();
      else if (IsBoxKind(kind)) {
        // A box written directly under Report goes to the page-level boxes. A Line box starts with
        // zero height.
        Box& b = r.pageBoxes.emplace_back();
        b.kind = BoxKindOf(kind);
        if (b.kind == BoxKind::Line) b.heightCm = 0;
        child = &b;
      }
    } else if (std::holds_alternative<Section*>(parent.object)) {
      if (IsBoxKind(kind)) child = &std::get<Section*>(parent.object)->AddBox(BoxKindOf(kind));
    } else if (auto* g = std::get_if<DetailGrid*>(&parent.object)) {
      DetailGrid& grid = **g;
      // New children of a grid are created only while the grid is the top frame, so an earlier
      // sibling taken from the same vector has already been closed.
      if (kind == "Recordset") child = &grid.recordset;
      else if (kind == "Column") child = &grid.columns.emplace_back();
      else if (kind == "ColumnTitle") child = &grid.title;
      else if (kind == "ColumnContent") child = &grid.content;
      else if (kind == "Group") child = &grid.groups.emplace_back();
    } else if (auto* rs = std::get_if<Recordset*>(&parent.object)) {
      if (kind == "Field") {
        (*rs)->AddField({});
        // The new field is addressed by its recordset and its index, the last slot after AddField.
        child = FieldRef{*rs, (*rs)->fields.size() - 1};
      }
    } else if (auto* c = std::get_if<Column*>(&parent.object)) {
      if (kind == "TitleCell") child = &(*c)->titleCell;
      else if (kind == "ContentCell") child = &(*c)->contentCell;
    } else if (auto* ct = std::get_if<ColumnTitle*>(&parent.object)) {
      if (kind == "TitleGroup") child = &(*ct)->groups.emplace_back();
    } else if (auto* gr = std::get_if<Group*>(&parent.object)) {
      if (kind == "GroupHeader") child = &(*gr)->header;
      else if (kind == "GroupFooter") child = &(*gr)->footer;
      else if (kind == "Accumulate") child = &(*gr)->accumulations.emplace_back();
    }
    if (!child) return refused();
    m_stack.push_back({kind, *child, lineNo});
    return std::nullopt;
  }

  void Close() { m_stack.pop_back(); }

  // Runs after every line is read. It fills a missing design width and then resolves the queued
  // names in order, returning the first one that is not found.
  std::optional<Failure> Check() {
    if (m_report.designWidthCm <= 0) {
      const Printer& pr = m_report.printer;
      // For example, a 21 cm sheet with 2.5 cm margins on each side gives 16 cm.
      m_report.designWidthCm = pr.SheetWidthCm() - pr.leftMarginCm - pr.rightMarginCm;
    }
    DetailGrid* grid = m_report.detailGrid ? &*m_report.detailGrid : nullptr;
    for (const Reference& r : m_refs) {
      switch (r.kind) {
        case Reference::ColumnField:
        case Reference::GroupField:
        case Reference::AccumulateField:
          // Field names are looked up only in the detail grid's recordset. Without a grid, every
          // field reference fails.
          if (!grid || !grid->recordset.FindField(r.name)) return Failure{r.line, "没有字段 " + r.name};
          break;
        case Reference::TitleMember: {
          bool known = grid && grid->FindColumn(r.name);
          if (grid) {
            // A title group member may name either a grid column or another title group of the
            // grid.
            for (const TitleGroup& g : grid->title.groups) known = known || g.name == r.name;
          }
          if (!known) return Failure{r.line, "标题组 " + r.owner + " 里没有列 " + r.name};
          break;
        }
        case Reference::AlignColumn:
          if (!grid || !grid->FindColumn(r.name)) return Failure{r.line, "没有列 " + r.name};
          break;
        case Reference::AccumulateParameter:
          if (!m_report.FindParameter(r.name)) return Failure{r.line, "没有参数 " + r.name};
          break;
      }
    }
    return std::nullopt;
  }

  Report& m_report;
  std::vector<Frame> m_stack;
  std::vector<Reference> m_refs;
};

}  // namespace

// Only the UTF-8 byte-order mark triggers conversion, and the mark itself is dropped. Any other
// input is taken as GBK, reporting no missing character.
text::GbkConversion TemplateGbkText(std::string_view bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    return text::Utf8ToGbkReporting(bytes.substr(3));
  return {std::string(bytes), 0};
}

TemplateResult LoadTemplate(Report& report, std::string_view bytes) {
  const text::GbkConversion converted = TemplateGbkText(bytes);
  if (!converted.Converted())
    return TemplateResult{
        Status::Failed("报表模板含有 GBK 不能表示的字符 " + text::CharacterCodeName(converted.missing)), 0};
  const std::string& text = converted.text;
  Report loaded;
  Parser parser(loaded);
  if (auto failure = parser.Run(text)) {
    return TemplateResult{Status::Failed(Message(failure->line, failure->message)), failure->line};
  }
  // The caller's event handlers are carried over before the assignment, because the assignment
  // would otherwise replace them with the empty ones of loaded.
  loaded.onInitialize = std::move(report.onInitialize);
  loaded.onFetchRecords = std::move(report.onFetchRecords);
  report = std::move(loaded);
  return TemplateResult{Status::Ok(), 0};
}

TemplateResult LoadTemplateFile(Report& report, std::string_view path) {
  auto bytes = fs::ReadFile(path);
  // The file cannot be read, so there is no template line to report and the line stays 0.
  if (!bytes) return TemplateResult{Status::Failed("报表模板读不出来：" + fs::ShownPath(path)), 0};
  return LoadTemplate(report, *bytes);
}

}  // namespace yj::report
