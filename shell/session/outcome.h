// What the operator is told about a routine's result.
//
// The program's error convention (also in docs/README.md, "Errors"):
// - routines of the platform and of the modules that can fail answer a
//   yj::Status (platform/text/status.h) or a struct derived from it: failed
//   by default, with its GBK text, [[nodiscard]] so that an unchecked result
//   is a compiler warning;
// - a routine whose result the operator must see answers a shell::Outcome:
//   success or not, the system's message text and the icon of its message
//   box (Icon, an enum class; no raw numbers). A success may carry a message
//   too ("修改成功"). Like a Status, an Outcome starts failed: only
//   Outcome::Success() says a routine finished, so one left unset on some
//   path never reads as success;
// - a routine that shows several boxes in turn answers a
//   std::vector<shell::Outcome>, shown in order;
// - a book table is opened with shell::OpenBookTable (table_access.h), which
//   says whether it opened, so no table that failed to open is read as empty.
#pragma once

#include <string>
#include <utility>

namespace yj::shell {

// The icon of the message box that shows an outcome; the values are the
// message box's icon codes.
enum class Icon : int { None = 0, Error = 16, Question = 32, Warning = 48, Information = 64 };

inline constexpr Icon NoIcon = Icon::None;
inline constexpr Icon ErrorIcon = Icon::Error;
inline constexpr Icon QuestionIcon = Icon::Question;
inline constexpr Icon WarningIcon = Icon::Warning;
inline constexpr Icon InformationIcon = Icon::Information;

// The message box's icon code of `icon`.
constexpr int IconCode(Icon icon) { return static_cast<int>(icon); }

struct [[nodiscard]] Outcome {
  bool ok = false;
  std::string message;  // GBK; empty when there is nothing to say
  Icon icon = Icon::None;

  static Outcome Success(std::string text = {}) { return {true, std::move(text), Icon::None}; }
  static Outcome Failure(std::string text, Icon iconCode = Icon::None) { return {false, std::move(text), iconCode}; }
  explicit operator bool() const { return ok; }
};

}  // namespace yj::shell
