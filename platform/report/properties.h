// Setting properties of model objects by name, from texts: the one path that
// the template parser, the engine's numeric property ids and callers share.
//
// Values are texts as a template writes them: numbers ("2.5"), switches
// ("T"/"F", "1"/"0", "True"/"False"), names of enumerations or their codes
// ("MiddleCenter" or "34"), colours ("#RRGGBB" or a decimal COLORREF), lists
// joined by "," and plain texts. Property names compare without regard to
// ASCII case. See docs/report-templates.md for every name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/report/report_model.h"
#include "platform/text/status.h"

namespace yj::report {

// A field of a recordset: setting its Value sets it in the record being
// edited.
struct FieldRef {
  Recordset* recordset = nullptr;
  std::size_t index = 0;
};

using ObjectRef = std::variant<Report*, FontSpec*, Printer*, Parameter*, Section*, Box*, DetailGrid*, Recordset*,
                               FieldRef, Column*, CellStyle*, TitleGroup*, ColumnTitle*, ColumnContent*, Group*,
                               Accumulation*>;

// The kind name of an object as templates write it ("Box", "Printer", ...).
std::string ObjectKindName(const ObjectRef& object);

// The result of setting a property (error GBK).
using PropertyResult = Status;

PropertyResult SetProperty(const ObjectRef& object, std::string_view name, std::string_view value);
// The names an object kind accepts (for the documentation check).
std::vector<std::string> PropertyNames(const ObjectRef& object);

// Reading the enumerations and values of the text form (false when the text
// is not one).
bool ParseSwitch(std::string_view text, bool& out);
bool ParseLength(std::string_view text, double& out);
bool ParseColour(std::string_view text, Colour& out);
bool ParseTextAlign(std::string_view text, int& out);
bool ParseFieldType(std::string_view text, FieldType& out);

}  // namespace yj::report
