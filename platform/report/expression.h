// Texts with [#...#] expressions, as memo boxes, title cells and column
// contents hold them.
//
// An expression is `value` or `value:format`. A value is a name, a number, a
// call SystemVar(name), Field(name) or Parameter(name), or arithmetic over
// them with + - * / and parentheses. A bare name is looked up as a field,
// then a parameter, then a summary box; names may hold blanks inside ("小 计").
// A single name prints with its own type and format unless the expression
// gives one; arithmetic prints its number plainly unless a format is given.
// An unknown name is empty (0 in arithmetic). Texts are GBK and scanned by
// characters, so a trail byte never starts or ends an expression.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/report/report_model.h"

namespace yj::report {

struct NamedValue {
  std::string text;
  FieldType type = FieldType::String;
  std::string format;
};

enum class NameKind { Any, Field, Parameter, SystemVar };
using NameResolver = std::function<std::optional<NamedValue>(NameKind, std::string_view name)>;

// The text with every [#...#] replaced by its value.
std::string EvaluateText(std::string_view text, const NameResolver& resolve);
// One expression (without the brackets).
std::string EvaluateExpression(std::string_view expression, const NameResolver& resolve);
// The number of an arithmetic expression (no format part); names resolve as
// above, texts count by their leading number.
double EvaluateNumber(std::string_view expression, const NameResolver& resolve);
// True when the text holds a [#...#] expression.
bool HasExpressions(std::string_view text);

}  // namespace yj::report
