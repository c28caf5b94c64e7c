// Why a folder could not be made, for the message that says so.
#pragma once

#include <string>

namespace yj::fs {

// Why the last CreateFolder of this thread failed, in the program's words
// (text::SystemErrorText: "文件名太长", "磁盘空间不足", "没有访问权限"); ""
// after a success.
std::string LastFolderError();
// Why the last file or folder change of this thread (a write, copy,
// rename, deletion, a folder made, removed or copied) failed, in the same
// words ("磁盘读写错误"), for the message that names the disk's failure;
// "" when that change succeeded. Each change starts with no reason, so a
// failure never shows one an earlier change left: read it right after the
// change that failed, before any other.
std::string LastFileError();

}  // namespace yj::fs
