// Property tables: for each object kind, its property names and how a text
// value sets them.
#include "platform/report/properties.h"

#include <cctype>
#include <cmath>
#include <functional>

#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::report {

namespace {

// Every setter reports through these helpers. A failed result carries a message, and a successful
// one carries none.
PropertyResult Fail(std::string message) { return PropertyResult{false, std::move(message)}; }
PropertyResult Ok() { return Status::Ok(); }

// The message names the property and repeats the raw value as it was given.
PropertyResult BadValue(std::string_view name, std::string_view value) {
  return Fail("属性 " + std::string(name) + " 的值不对：" + std::string(value));
}

// Splits "A|B|C" or "A,B,C" (by characters) into trimmed parts.
std::vector<std::string> SplitList(std::string_view t, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    // A GBK lead byte and the byte after it are kept together. A GBK trail byte can equal '|'
    // (0x7C), and such a byte must not split a part.
    if (text::IsLeadByte(b) && i + 1 < t.size()) {
      cur.append(t.substr(i, 2));
      ++i;
      continue;
    }
    if (t[i] == sep) {
      out.push_back(text::Trim(cur));
      cur.clear();
      continue;
    }
    cur += t[i];
  }
  // The last part is always pushed, so "A|" gives {"A", ""} and "|" gives {"", ""}.
  out.push_back(text::Trim(cur));
  // Empty or all-blank input gives no parts at all, rather than one empty part.
  if (out.size() == 1 && out[0].empty()) out.clear();
  return out;
}

// Any number text is accepted and rounded to the nearest integer, so " 2.6 " gives 3.
bool ParseInt(std::string_view t, int& out) {
  const std::string s = text::Trim(t);
  if (!text::IsNumberText(s)) return false;
  out = static_cast<int>(std::lround(text::TextToNumber(s)));
  return true;
}

struct NamedCode {
  const char* name;
  int code;
};

// A code from a name of the table or a number; names joined by '|' add up
// when `bits` is set.
bool ParseCode(std::string_view t, const std::vector<NamedCode>& names, bool bits, int& out) {
  if (ParseInt(t, out)) return true;
  // Without `bits`, the whole trimmed text is one name, so "Top|Left" must match a single row and
  // fails.
  const auto parts = bits ? SplitList(t, '|') : std::vector<std::string>{text::Trim(t)};
  // Only blank input under `bits` gives no parts here; a blank single name fails in the name loop.
  if (parts.empty()) return false;
  int total = 0;
  for (const std::string& part : parts) {
    bool found = false;
    for (const NamedCode& n : names) {
      if (text::EqualsIgnoreAsciiCase(part, n.name)) {
        // With `bits`, the parts' codes are ORed: "Left|Top" gives 1 | 2 = 3. A repeated name adds
        // nothing the second time.
        total |= n.code;
        found = true;
        break;
      }
    }
    // One unknown part fails the whole text, and `out` keeps the value set by the failed ParseInt.
    if (!found) return false;
  }
  out = total;
  return true;
}

// A setter takes the object, the property's table spelling and the raw value. It returns success
// or a message.
template <class T>
using Setter = std::function<PropertyResult(T&, std::string_view name, std::string_view value)>;

template <class T>
struct Prop {
  const char* name;
  Setter<T> set;
};

// Each of these factories binds a member pointer into a setter. They parse into a local first, so
// a bad value leaves the member unchanged.
template <class T, class M>
Setter<T> Length(M T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    double d = 0;
    if (!ParseLength(v, d)) return BadValue(n, v);
    o.*member = d;
    return Ok();
  };
}

template <class T>
Setter<T> Int(int T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    int i = 0;
    if (!ParseInt(v, i)) return BadValue(n, v);
    o.*member = i;
    return Ok();
  };
}

template <class T>
Setter<T> Switch(bool T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    bool b = false;
    if (!ParseSwitch(v, b)) return BadValue(n, v);
    o.*member = b;
    return Ok();
  };
}

// Sets the optional to true or false; this setter never clears it.
template <class T>
Setter<T> OptSwitch(std::optional<bool> T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    bool b = false;
    if (!ParseSwitch(v, b)) return BadValue(n, v);
    o.*member = b;
    return Ok();
  };
}

// Text setters take any value, blank included, and never fail.
template <class T>
Setter<T> Text(std::string T::*member) {
  return [member](T& o, std::string_view, std::string_view v) {
    o.*member = std::string(v);
    return Ok();
  };
}

template <class T>
Setter<T> Colour_(Colour T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    Colour c = 0;
    if (!ParseColour(v, c)) return BadValue(n, v);
    o.*member = c;
    return Ok();
  };
}

// A blank value clears the colour back to nullopt instead of failing.
template <class T>
Setter<T> OptColour(std::optional<Colour> T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    if (text::Trim(v).empty()) {
      o.*member = std::nullopt;
      return Ok();
    }
    Colour c = 0;
    if (!ParseColour(v, c)) return BadValue(n, v);
    o.*member = c;
    return Ok();
  };
}

template <class T>
Setter<T> Align(int T::*member) {
  return [member](T& o, std::string_view n, std::string_view v) {
    int a = 0;
    if (!ParseTextAlign(v, a)) return BadValue(n, v);
    o.*member = a;
    return Ok();
  };
}

// The value is accepted and dropped, so the property name is still known and does not fail.
template <class T>
Setter<T> Ignored() {
  return [](T&, std::string_view, std::string_view) { return Ok(); };
}

// Each code is one of 16, 32 or 64 plus one of 1, 2, 4 or 8: TopLeft is 16 + 1 = 17. The short
// names Left, Center and Right carry the Middle codes.
const std::vector<NamedCode> AlignNames = {
    {"TopLeft", 17},    {"TopCenter", 18},    {"TopRight", 20},    {"MiddleLeft", 33}, {"MiddleCenter", 34},
    {"MiddleRight", 36}, {"BottomLeft", 65}, {"BottomCenter", 66}, {"BottomRight", 68}, {"Left", 33},
    {"Center", 34},     {"Right", 36},        {"TopJustify", 24},  {"MiddleJustify", 40}, {"BottomJustify", 72}};
// All is 1 | 2 | 4 | 8 = 15, the OR of the four sides.
const std::vector<NamedCode> SideNames = {{"None", 0},  {"Left", 1},   {"Top", 2},
                                          {"Right", 4}, {"Bottom", 8}, {"All", 15}};
// Dock codes are consecutive, not bits, and are parsed as one name.
const std::vector<NamedCode> DockNames = {{"None", 0},   {"Left", 1},   {"Top", 2},
                                          {"Right", 3},  {"Bottom", 4}, {"Fill", 5}};
const std::vector<NamedCode> AnchorNames = {{"Left", 1}, {"Top", 2}, {"Right", 4}, {"Bottom", 8}, {"None", 0}};
const std::vector<NamedCode> OrientationNames = {{"Portrait", 1}, {"Landscape", 2}};
// Text, Number and Date are aliases with the same codes as String, Float and DateTime.
const std::vector<NamedCode> FieldTypeNames = {{"String", 1},   {"Integer", 2},  {"Float", 3},  {"Currency", 4},
                                               {"Boolean", 5},  {"DateTime", 6}, {"Binary", 7}, {"Text", 1},
                                               {"Number", 3},   {"Date", 6}};
const std::vector<NamedCode> SummaryNames = {{"Sum", 1}, {"Count", 2}, {"Avg", 3}, {"Average", 3},
                                             {"Min", 4}, {"Max", 5}};
const std::vector<NamedCode> ComputeNames = {{"None", 0}, {"RunningSum", 1}};
const std::vector<NamedCode> RepeatNames = {{"None", 0}, {"OnFirst", 1}, {"OnPage", 2}, {"OnGroupHeader", 8}};

// `names` is captured by reference, so the table must outlive the setter. The namespace-scope
// tables above do.
template <class T>
Setter<T> Code(int T::*member, const std::vector<NamedCode>& names, bool bits) {
  return [member, &names, bits](T& o, std::string_view n, std::string_view v) {
    int c = 0;
    if (!ParseCode(v, names, bits, c)) return BadValue(n, v);
    o.*member = c;
    return Ok();
  };
}

// ---- Tables -------------------------------------------------------------------

const std::vector<Prop<Report>>& ReportProps() {
  // Each table is built on its first call and then shared by every later lookup.
  static const std::vector<Prop<Report>> props = {
      {"Title", Text(&Report::title)},
      {"DesignWidth", Length(&Report::designWidthCm)},
      {"Version", Ignored<Report>()},
  };
  return props;
}

const std::vector<Prop<FontSpec>>& FontProps() {
  static const std::vector<Prop<FontSpec>> props = {
      {"Name", Text(&FontSpec::name)},
      {"Size", Length(&FontSpec::sizePt)},
      {"Bold", OptSwitch(&FontSpec::bold)},
      {"Italic", OptSwitch(&FontSpec::italic)},
      {"Underline", OptSwitch(&FontSpec::underline)},
      {"Strikeout", OptSwitch(&FontSpec::strikeout)},
      {"Weight",
       [](FontSpec& f, std::string_view n, std::string_view v) {
         // A weight of 600 or more sets bold, and anything lower clears it: 700 is bold, and 400
         // is not. Of Weight and Bold, the one set last decides.
         int w = 0;
         if (!ParseInt(v, w)) return BadValue(n, v);
         f.bold = w >= 600;
         return Ok();
       }},
      {"Charset", Ignored<FontSpec>()},
  };
  return props;
}

const std::vector<Prop<Printer>>& PrinterProps() {
  static const std::vector<Prop<Printer>> props = {
      {"LeftMargin", Length(&Printer::leftMarginCm)},
      {"RightMargin", Length(&Printer::rightMarginCm)},
      {"TopMargin", Length(&Printer::topMarginCm)},
      {"BottomMargin", Length(&Printer::bottomMarginCm)},
      {"Orientation", Code(&Printer::orientation, OrientationNames, false)},
      {"PaperName",
       [](Printer& p, std::string_view, std::string_view v) {
         // Names and codes go through Printer's own methods rather than being stored here
         // directly.
         p.SetPaperName(std::string(v));
         return Ok();
       }},
      {"PaperSize",
       [](Printer& p, std::string_view n, std::string_view v) {
         int code = 0;
         if (!ParseInt(v, code)) return BadValue(n, v);
         p.SetPaperSizeCode(code);
         return Ok();
       }},
      {"PaperWidth", Length(&Printer::paperWidthCm)},
      {"PaperLength", Length(&Printer::paperLengthCm)},
      {"PageDivideCount", Int(&Printer::pageDivideCount)},
      {"PageDivideLine", Switch(&Printer::pageDivideLine)},
      {"PrintAsDesignPaper", Switch(&Printer::printAsDesignPaper)},
  };
  return props;
}

// DataType and Type share this setter as two names for one property.
Setter<Parameter> ParameterType() {
  return [](Parameter& p, std::string_view n, std::string_view v) {
    // ParseFieldType writes the type only on success, so a bad value leaves it unchanged.
    if (!ParseFieldType(v, p.type)) return BadValue(n, v);
    return Ok();
  };
}

const std::vector<Prop<Parameter>>& ParameterProps() {
  static const std::vector<Prop<Parameter>> props = {
      {"Name", Text(&Parameter::name)},
      {"DataType", ParameterType()},
      {"Type", ParameterType()},
      {"Format", Text(&Parameter::format)},
      {"Value",
       [](Parameter& p, std::string_view, std::string_view v) {
         // The value is kept as raw text, whatever the parameter's type.
         p.value = std::string(v);
         return Ok();
       }},
  };
  return props;
}

const std::vector<Prop<Section>>& SectionProps() {
  static const std::vector<Prop<Section>> props = {
      {"Name", Text(&Section::name)},
      {"Height", Length(&Section::heightCm)},
      {"Visible", Switch(&Section::visible)},
      {"RepeatOnPage", Switch(&Section::repeatOnPage)},
      {"BackColor", OptColour(&Section::backColour)},
      {"ColumnLines", Switch(&Section::columnLines)},
  };
  return props;
}

Setter<Box> BoxSummary() {
  return [](Box& b, std::string_view n, std::string_view v) {
    int code = 0;
    // Codes 1 to 5 map to enum values 0 to 4, so "Avg" (3) gives 2. A number such as "6" parses
    // but fails the range check.
    if (!ParseCode(v, SummaryNames, false, code) || code < 1 || code > 5) return BadValue(n, v);
    b.summary = static_cast<SummaryFunction>(code - 1);
    return Ok();
  };
}

const std::vector<Prop<Box>>& BoxProps() {
  static const std::vector<Prop<Box>> props = {
      {"Name", Text(&Box::name)},
      {"Left", Length(&Box::leftCm)},
      {"Top", Length(&Box::topCm)},
      {"Width", Length(&Box::widthCm)},
      {"Height", Length(&Box::heightCm)},
      {"Text", Text(&Box::text)},
      {"DataField", Text(&Box::dataField)},
      {"Format", Text(&Box::format)},
      {"SummaryFun", BoxSummary()},
      {"ForeColor", Colour_(&Box::foreColour)},
      {"BackColor", OptColour(&Box::backColour)},
      {"TextAlign", Align(&Box::textAlign)},
      {"WordWrap", Switch(&Box::wordWrap)},
      {"ShrinkFontToFit", Switch(&Box::shrinkToFit)},
      {"Vertical", Switch(&Box::vertical)},
      {"Anchor", Code(&Box::anchor, AnchorNames, true)},
      {"Dock",
       [](Box& b, std::string_view n, std::string_view v) {
         int d = 0;
         // Only 0 to 5 are accepted, the range of DockNames; an in-range number works like its
         // name.
         if (!ParseCode(v, DockNames, false, d) || d < 0 || d > 5) return BadValue(n, v);
         b.dock = static_cast<Dock>(d);
         return Ok();
       }},
      {"CenterView", Switch(&Box::centerView)},
      {"Border",
       [](Box& b, std::string_view n, std::string_view v) {
         int s = 0;
         if (!ParseCode(v, SideNames, true, s)) return BadValue(n, v);
         // Bits outside side::All are dropped rather than rejected.
         b.border.sides = s & side::All;
         return Ok();
       }},
      {"BorderColor",
       [](Box& b, std::string_view n, std::string_view v) {
         // These border setters parse straight into the member.
         if (!ParseColour(v, b.border.colour)) return BadValue(n, v);
         return Ok();
       }},
      {"BorderWidth",
       [](Box& b, std::string_view n, std::string_view v) {
         if (!ParseLength(v, b.border.widthPt)) return BadValue(n, v);
         return Ok();
       }},
      {"BorderDouble",
       [](Box& b, std::string_view n, std::string_view v) {
         if (!ParseSwitch(v, b.border.doubleLine)) return BadValue(n, v);
         return Ok();
       }},
      {"Visible", Switch(&Box::visible)},
      {"AlignColumn", Text(&Box::alignColumn)},
      {"AlignColumnEnd", Text(&Box::alignColumnEnd)},
      {"LineWidth", Length(&Box::lineWidthPt)},
      {"Double", Switch(&Box::doubleLine)},
  };
  return props;
}

const std::vector<Prop<DetailGrid>>& GridProps() {
  static const std::vector<Prop<DetailGrid>> props = {
      {"GridLines", Int(&DetailGrid::gridLines)},
      {"ShowColLine",
       [](DetailGrid& g, std::string_view n, std::string_view v) {
         // ShowColLine sets or clears bit 1 of gridLines, and ShowRowLine bit 2. The other bits
         // are kept. A later GridLines value replaces all of them.
         bool b = false;
         if (!ParseSwitch(v, b)) return BadValue(n, v);
         g.gridLines = b ? (g.gridLines | 1) : (g.gridLines & ~1);
         return Ok();
       }},
      {"ShowRowLine",
       [](DetailGrid& g, std::string_view n, std::string_view v) {
         bool b = false;
         if (!ParseSwitch(v, b)) return BadValue(n, v);
         g.gridLines = b ? (g.gridLines | 2) : (g.gridLines & ~2);
         return Ok();
       }},
      {"ShowBorder", Switch(&DetailGrid::showBorder)},
      {"BorderColor", Colour_(&DetailGrid::borderColour)},
      {"BorderWidth", Length(&DetailGrid::borderWidthPt)},
      {"ColLineColor", Colour_(&DetailGrid::columnLineColour)},
      {"RowLineColor", Colour_(&DetailGrid::rowLineColour)},
      {"LineWidth", Length(&DetailGrid::lineWidthPt)},
      {"MoneyLineColor", Colour_(&DetailGrid::moneyLineColour)},
      {"MoneyGroupColor", Colour_(&DetailGrid::moneyGroupColour)},
      {"MoneyDecimalColor", Colour_(&DetailGrid::moneyDecimalColour)},
      {"PageColumnCount", Int(&DetailGrid::pageColumnCount)},
      {"PageColumnSpacing", Length(&DetailGrid::pageColumnSpacingCm)},
      {"FitWidth", Switch(&DetailGrid::fitWidth)},
      {"CenterView", Switch(&DetailGrid::centerView)},
      {"Left", Length(&DetailGrid::leftCm)},
  };
  return props;
}

const std::vector<Prop<Recordset>>& RecordsetProps() {
  static const std::vector<Prop<Recordset>> props = {
      {"PadToMultiple", Int(&Recordset::padToMultiple)},
  };
  return props;
}

// Null when there is no recordset or the index is past its fields, so a setter can skip a missing
// field.
Field* FieldOf(FieldRef& r) {
  return r.recordset && r.index < r.recordset->fields.size() ? &r.recordset->fields[r.index] : nullptr;
}

const std::vector<Prop<FieldRef>>& FieldProps() {
  // With no field to set, these setters succeed and do nothing.
  auto text = [](std::string Field::*member) -> Setter<FieldRef> {
    return [member](FieldRef& r, std::string_view, std::string_view v) {
      if (Field* f = FieldOf(r)) f->*member = std::string(v);
      return Ok();
    };
  };
  static const std::vector<Prop<FieldRef>> props = {
      {"Name", text(&Field::name)},
      {"Type",
       [](FieldRef& r, std::string_view n, std::string_view v) {
         Field* f = FieldOf(r);
         // Without a field, the type text is not checked at all.
         if (f && !ParseFieldType(v, f->type)) return BadValue(n, v);
         return Ok();
       }},
      {"Format", text(&Field::format)},
      {"Compute",
       [](FieldRef& r, std::string_view n, std::string_view v) {
         int c = 0;
         // The compute code is checked even when there is no field to set.
         if (!ParseCode(v, ComputeNames, false, c) || c < 0 || c > 1) return BadValue(n, v);
         if (Field* f = FieldOf(r)) f->compute = static_cast<FieldCompute>(c);
         return Ok();
       }},
      {"Expression", text(&Field::expression)},
      {"StartParameter", text(&Field::startParameter)},
      {"Value",
       [](FieldRef& r, std::string_view n, std::string_view v) {
         // Value is the only field property that fails for a missing target: no recordset, or
         // SetFieldAt refusing.
         if (!r.recordset || !r.recordset->SetFieldAt(r.index, v)) {
           return Fail("字段 " + std::string(n) + " 没有正在编辑的记录");
         }
         return Ok();
       }},
  };
  return props;
}

const std::vector<Prop<Column>>& ColumnProps() {
  static const std::vector<Prop<Column>> props = {
      {"Name", Text(&Column::name)},
      {"DataField", Text(&Column::dataField)},
      {"Title", Text(&Column::title)},
      {"Text", Text(&Column::text)},
      {"Width", Length(&Column::widthCm)},
      {"Visible", Switch(&Column::visible)},
      {"MoneyLine", Switch(&Column::moneyLine)},
      {"MoneyDigits", Int(&Column::moneyDigits)},
      {"MoneyLabel", Switch(&Column::moneyLabel)},
  };
  return props;
}

const std::vector<Prop<CellStyle>>& CellProps() {
  static const std::vector<Prop<CellStyle>> props = {
      {"TextAlign", Align(&CellStyle::textAlign)},
      {"ForeColor", Colour_(&CellStyle::foreColour)},
      {"BackColor", OptColour(&CellStyle::backColour)},
      {"WordWrap", Switch(&CellStyle::wordWrap)},
      {"ShrinkFontToFit", Switch(&CellStyle::shrinkToFit)},
      {"Format", Text(&CellStyle::format)},
  };
  return props;
}

const std::vector<Prop<TitleGroup>>& TitleGroupProps() {
  // A title group's style properties are forwarded to the cell table's setter of the same name,
  // applied to g.style.
  auto style = [](const char* name) -> Setter<TitleGroup> {
    return [name](TitleGroup& g, std::string_view, std::string_view v) {
      for (const auto& p : CellProps()) {
        if (text::EqualsIgnoreAsciiCase(p.name, name)) return p.set(g.style, name, v);
      }
      return Ok();
    };
  };
  static const std::vector<Prop<TitleGroup>> props = {
      {"Name", Text(&TitleGroup::name)},
      {"Text", Text(&TitleGroup::text)},
      {"Columns",
       [](TitleGroup& g, std::string_view, std::string_view v) {
         // Members are separated by commas, trimmed, and GBK-aware as in SplitList.
         g.members = SplitList(v, ',');
         return Ok();
       }},
      {"TextAlign", style("TextAlign")},
      {"ForeColor", style("ForeColor")},
      {"BackColor", style("BackColor")},
      {"WordWrap", style("WordWrap")},
      {"ShrinkFontToFit", style("ShrinkFontToFit")},
  };
  return props;
}

const std::vector<Prop<ColumnTitle>>& ColumnTitleProps() {
  static const std::vector<Prop<ColumnTitle>> props = {
      {"Height", Length(&ColumnTitle::heightCm)},
      {"Visible", Switch(&ColumnTitle::visible)},
      {"RepeatStyle", Code(&ColumnTitle::repeatStyle, RepeatNames, true)},
      {"BackColor", OptColour(&ColumnTitle::backColour)},
  };
  return props;
}

const std::vector<Prop<ColumnContent>>& ColumnContentProps() {
  static const std::vector<Prop<ColumnContent>> props = {
      {"Height", Length(&ColumnContent::heightCm)},
      {"RowsPerPage", Int(&ColumnContent::rowsPerPage)},
      {"AppendBlankRow", Switch(&ColumnContent::appendBlankRows)},
  };
  return props;
}

const std::vector<Prop<Group>>& GroupProps() {
  static const std::vector<Prop<Group>> props = {
      {"Name", Text(&Group::name)},
      {"ByFields",
       [](Group& g, std::string_view, std::string_view v) {
         g.byFields = SplitList(v, ',');
         return Ok();
       }},
      {"NewPage", Switch(&Group::newPage)},
      {"KeepTogether", Switch(&Group::keepTogether)},
      {"PageGroup", Switch(&Group::pageGroup)},
  };
  return props;
}

const std::vector<Prop<Accumulation>>& AccumulationProps() {
  static const std::vector<Prop<Accumulation>> props = {
      {"Parameter", Text(&Accumulation::parameter)},
      {"Field", Text(&Accumulation::field)},
  };
  return props;
}

// The first case-insensitive match is used. The setter gets the table's spelling of the name, so
// messages use that spelling.
template <class T>
PropertyResult SetFrom(const std::vector<Prop<T>>& table, T& object, std::string_view kind, std::string_view name,
                       std::string_view value) {
  for (const Prop<T>& p : table) {
    if (text::EqualsIgnoreAsciiCase(p.name, name)) return p.set(object, p.name, value);
  }
  // An unknown property fails with the object kind in the message.
  return Fail(std::string(kind) + " 没有属性 " + std::string(name));
}

template <class T>
std::vector<std::string> NamesOf(const std::vector<Prop<T>>& table) {
  std::vector<std::string> out;
  for (const Prop<T>& p : table) out.emplace_back(p.name);
  return out;
}

// Picks the property table for the variant's alternative and hands it the target object. Any
// alternative not listed before the final branch gets the Accumulation table.
template <class F>
auto Dispatch(const ObjectRef& object, F&& f) {
  return std::visit(
      [&](auto ptr) {
        using P = decltype(ptr);
        if constexpr (std::is_same_v<P, Report*>) return f(ReportProps(), *ptr);
        else if constexpr (std::is_same_v<P, FontSpec*>) return f(FontProps(), *ptr);
        else if constexpr (std::is_same_v<P, Printer*>) return f(PrinterProps(), *ptr);
        else if constexpr (std::is_same_v<P, Parameter*>) return f(ParameterProps(), *ptr);
        else if constexpr (std::is_same_v<P, Section*>) return f(SectionProps(), *ptr);
        else if constexpr (std::is_same_v<P, Box*>) return f(BoxProps(), *ptr);
        else if constexpr (std::is_same_v<P, DetailGrid*>) return f(GridProps(), *ptr);
        else if constexpr (std::is_same_v<P, Recordset*>) return f(RecordsetProps(), *ptr);
        else if constexpr (std::is_same_v<P, FieldRef>) {
          // ObjectRef is const here, so the FieldRef is copied. Its setters reach the field
          // through the recordset pointer, so changes made through the copy still land.
          FieldRef copy = ptr;
          return f(FieldProps(), copy);
        } else if constexpr (std::is_same_v<P, Column*>) return f(ColumnProps(), *ptr);
        else if constexpr (std::is_same_v<P, CellStyle*>) return f(CellProps(), *ptr);
        else if constexpr (std::is_same_v<P, TitleGroup*>) return f(TitleGroupProps(), *ptr);
        else if constexpr (std::is_same_v<P, ColumnTitle*>) return f(ColumnTitleProps(), *ptr);
        else if constexpr (std::is_same_v<P, ColumnContent*>) return f(ColumnContentProps(), *ptr);
        else if constexpr (std::is_same_v<P, Group*>) return f(GroupProps(), *ptr);
        else return f(AccumulationProps(), *ptr);
      },
      object);
}

// A FieldRef counts as null when it has no recordset; every other alternative is null when its
// pointer is null.
bool IsNull(const ObjectRef& object) {
  return std::visit(
      [](auto ptr) {
        if constexpr (std::is_same_v<decltype(ptr), FieldRef>) return ptr.recordset == nullptr;
        else return ptr == nullptr;
      },
      object);
}

}  // namespace

// The names are indexed by the variant's alternative index, so their order must follow ObjectRef's
// alternatives.
std::string ObjectKindName(const ObjectRef& object) {
  static const char* const Names[] = {"Report", "Font",   "Printer",     "Parameter",     "Section",
                                      "Box",    "DetailGrid", "Recordset", "Field",      "Column",
                                      "Cell",   "TitleGroup", "ColumnTitle", "ColumnContent", "Group",
                                      "Accumulate"};
  return Names[object.index()];
}

PropertyResult SetProperty(const ObjectRef& object, std::string_view name, std::string_view value) {
  // Null targets fail before any table lookup.
  if (IsNull(object)) return Fail("没有对象");
  const std::string kind = ObjectKindName(object);
  return Dispatch(object, [&](const auto& table, auto& target) { return SetFrom(table, target, kind, name, value); });
}

std::vector<std::string> PropertyNames(const ObjectRef& object) {
  return Dispatch(object, [](const auto& table, auto&) { return NamesOf(table); });
}

bool ParseSwitch(std::string_view t, bool& out) {
  const std::string s = text::Trim(t);
  // Names match without regard to ASCII case after trimming. A blank value counts as false.
  static const char* const Yes[] = {"T", "True", "1", "Yes", "是", "真"};
  static const char* const No[] = {"F", "False", "0", "No", "否", "假", ""};
  for (const char* y : Yes) {
    if (text::EqualsIgnoreAsciiCase(s, y)) return out = true, true;
  }
  for (const char* n : No) {
    if (text::EqualsIgnoreAsciiCase(s, n)) return out = false, true;
  }
  // Any other number is true unless zero, so "2" is true and "0.0" is false.
  if (text::IsNumberText(s)) return out = text::TextToNumber(s) != 0, true;
  return false;
}

bool ParseLength(std::string_view t, double& out) {
  const std::string s = text::Trim(t);
  if (s.empty()) {
    out = 0;  // an empty item counts as 0, as the settings lists do
    return true;
  }
  if (!text::IsNumberText(s)) return false;
  out = text::TextToNumber(s);
  // Number text that converts to infinity or NaN is refused.
  return std::isfinite(out);
}

bool ParseColour(std::string_view t, Colour& out) {
  const std::string s = text::Trim(t);
  // "#RRGGBB" is read as hex: "#FF8000" gives 0xFF8000, passed to Rgb as 255, 128, 0.
  if (s.size() == 7 && s[0] == '#') {
    unsigned rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
      rgb = rgb * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    out = Rgb(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    return true;
  }
  // Otherwise the value is a plain number from 0 to 0xFFFFFF (16777215), and any fraction is cut
  // off by the cast.
  if (!text::IsNumberText(s)) return false;
  const double d = text::TextToNumber(s);
  if (d < 0 || d > 0xFFFFFF) return false;
  out = static_cast<Colour>(d);
  return true;
}

// Alignment takes one name or a number. Names are not combined with '|'.
bool ParseTextAlign(std::string_view t, int& out) { return ParseCode(t, AlignNames, false, out); }

bool ParseFieldType(std::string_view t, FieldType& out) {
  int code = 0;
  // Codes 1 to 7 map to enum values 0 to 6, so "Date" (6) gives 5. Other numbers are refused.
  if (!ParseCode(t, FieldTypeNames, false, code) || code < 1 || code > 7) return false;
  out = static_cast<FieldType>(code - 1);
  return true;
}

}  // namespace yj::report
