// The system's error codes as the program says them: in Chinese, in the
// program's GBK text, so a message never shows the C library's English
// ("No space left on device"). One table serves the store, the archives and
// the downloads.
#pragma once

#include <string>

namespace yj::text {

// The text of an errno value ("磁盘空间不足" for ENOSPC); an errno the table
// does not know reads "系统错误 <number>", and 0 (no error noted) says that
// the system gave no reason, never "系统错误 0".
std::string SystemErrorText(int errorNumber);

}  // namespace yj::text
