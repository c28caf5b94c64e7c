// Failure messages as UTF-8 (beside gbk_print.h, which prints values): the
// test mains have GoogleTest print every failure through FailureTextAsUtf8
// (test_main_setup.h), so texts streamed into a message with <<, literals
// and error texts, all GBK, read as UTF-8 too.
#pragma once

#include <string>
#include <string_view>

namespace yj::testing {

// A failure message as UTF-8: its GBK texts converted, its UTF-8 ones (values
// printed by gbk_print.h) kept. Each stretch of bytes above ASCII is kept
// when it is UTF-8 and read as GBK otherwise; a byte that is neither shows
// as \xNN.
std::string FailureTextAsUtf8(std::string_view message);
// Has GoogleTest print every failure through FailureTextAsUtf8.
void PrintFailuresAsUtf8();

}  // namespace yj::testing
