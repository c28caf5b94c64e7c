// The result of a routine that can fail: ok, or failed with the reason.
//
// The convention of the whole program (docs/README.md, "Errors"):
// - a platform or module routine that can fail answers a Status; one that
//   also produces a value answers a yj::Result<T> (platform/text/result.h),
//   whose value cannot be read when it failed. A struct derived from Status
//   remains only where a failed answer still carries something (what a read
//   left out, whether the table was missing). Both types are [[nodiscard]],
//   so the compiler flags a call whose result is dropped;
// - a Status starts failed: only a routine that finished says Ok(), so a
//   result forgotten on some path never reads as success;
// - the text is GBK and says the reason in the system's own words, ready to
//   be shown or to be put after what the caller was doing;
// - what the operator sees (text plus the icon of its message box) is a
//   shell::Outcome, and a sequence of boxes a std::vector<shell::Outcome>.
#pragma once

#include <string>
#include <utility>

namespace yj {

struct [[nodiscard]] Status {
  bool ok = false;
  std::string error;  // GBK; empty when ok

  static Status Ok() { return {true, {}}; }
  static Status Failed(std::string reason) { return {false, std::move(reason)}; }
  explicit operator bool() const { return ok; }
};

}  // namespace yj
