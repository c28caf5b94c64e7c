// A control of a form or window found by its name and kind, for tests: a
// control that is not there (or is of another kind) fails the test with its
// name, instead of a null pointer crashing the test program.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/forms/form.h"

namespace yj::testing {

template <class T>
T& Named(const forms::Form& form, std::string_view name) {
  T* control = form.Get<T>(name);
  if (control == nullptr) throw std::logic_error("no control " + std::string(name) + " of that kind");
  return *control;
}

// Any window that shows its form through Form().
template <class T, class Window>
  requires requires(Window& window) { window.Form(); }
T& Named(Window& window, std::string_view name) {
  return Named<T>(window.Form(), name);
}

}  // namespace yj::testing
