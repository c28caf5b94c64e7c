// The answer of a routine that can fail and produces a value: the value, or
// the reason it failed (docs/README.md, "Errors").
//
// - Result<T> is [[nodiscard]] on the type, so no call that answers one can
//   drop it unread;
// - it is made only as Ok(value) or Failed(reason) (or Failed(status) from a
//   failed yj::Status); there is no default, so no path can leave it unset;
// - the value is reached only through value(), operator* and operator->,
//   which hold that the result is ok: reading the value of a failed result
//   is a fault of this program, never an input's. A checked build stops
//   there with YJ_INVARIANT's message; a release build aborts as well, since
//   the alternative is to hand on a value that was never made (a table that
//   did not open, a list that was not read) and let it be shown or saved as
//   if it were real; the cost is one branch per read;
// - error() is the GBK reason, empty when ok; status() is the same answer as
//   a yj::Status for a caller that passes only ok-or-why on.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/text/invariant.h"
#include "platform/text/status.h"

namespace yj {

template <class T>
class [[nodiscard]] Result {
 public:
  static Result Ok(T value) { return Result(std::in_place, std::move(value)); }
  static Result Failed(std::string reason) { return Result(std::move(reason)); }
  // The failure `failed` says, with its reason.
  static Result Failed(const Status& failed) {
    YJ_INVARIANT(!failed.ok, "a result is made failed only from a failed status");
    return Result(failed.error);
  }

  bool ok() const { return m_value.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return m_error; }
  Status status() const { return ok() ? Status::Ok() : Status::Failed(m_error); }

  T& value() & { return (CheckReadable(), *m_value); }
  const T& value() const& { return (CheckReadable(), *m_value); }
  // Moved out of a result that is going away, the value comes by value, so
  // `for (auto& x : Read().value())` holds no reference into a temporary.
  T value() && { return (CheckReadable(), std::move(*m_value)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  Result(std::in_place_t, T value) : m_value(std::move(value)) {}
  explicit Result(std::string reason) : m_error(std::move(reason)) {}

  void CheckReadable() const {
    YJ_INVARIANT(ok(), "the value of a failed result is never read");
    if (!ok()) std::abort();  // a release build stops here too (see the top)
  }

  std::optional<T> m_value;
  std::string m_error;  // GBK; empty when ok
};

}  // namespace yj
