// The result of a routine whose failure the operator must see: success, and
// otherwise the system's message text with the icon of its message box
// (0 none, 16 error, 48 warning, 64 information). A success may carry a
// message too ("修改成功").
#pragma once

#include <string>

namespace yj::shell {

inline constexpr int NoIcon = 0;
inline constexpr int ErrorIcon = 16;
inline constexpr int WarningIcon = 48;
inline constexpr int InformationIcon = 64;

struct Outcome {
  bool ok = true;
  std::string message;  // GBK; empty when there is nothing to say
  int icon = NoIcon;

  static Outcome Success(std::string text = {}) { return {true, std::move(text), NoIcon}; }
  static Outcome Failure(std::string text, int iconCode = NoIcon) { return {false, std::move(text), iconCode}; }
  explicit operator bool() const { return ok; }
};

}  // namespace yj::shell
