// Why a folder could not be made, for the message that says so.
#pragma once

#include <string>

namespace yj::fs {

// Why the last CreateFolder of this thread failed, in the program's words
// (text::SystemErrorText: "文件名太长", "磁盘空间不足", "没有访问权限"); ""
// after a success.
std::string LastFolderError();

}  // namespace yj::fs
