// Included into every test file (see testing/CMakeLists.txt): GoogleTest
// prints std::string values, which hold GBK bytes, as UTF-8 text in failure
// messages, so a failing comparison of Chinese texts is readable.
#pragma once

#ifdef __cplusplus
// Only the printers first: the specialisations below must come before
// gtest.h instantiates UniversalPrinter<std::string>.
#include <gtest/gtest-printers.h>

#include <ostream>
#include <string>
#include <string_view>

namespace yj::testing {
// Quoted UTF-8 form of a GBK text; bytes that are not GBK show as \xNN.
std::string ShowGbk(std::string_view gbk);
}  // namespace yj::testing

namespace testing::internal {
template <>
class UniversalPrinter<std::string> {
 public:
  static void Print(const std::string& value, ::std::ostream* os) { *os << yj::testing::ShowGbk(value); }
};
template <>
class UniversalPrinter<std::string_view> {
 public:
  static void Print(std::string_view value, ::std::ostream* os) { *os << yj::testing::ShowGbk(value); }
};
}  // namespace testing::internal

#include <gtest/gtest.h>
#endif
