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
// words ("磁盘读写错误"), for the message that names the disk's failure.
// A reason is said once: it stays until it is read (a clean-up that works,
// made between the failure and its message, keeps it), and once read, the
// next file change starts without it, so a later failure never shows it
// again as its own; "" when no failure is waiting.
std::string LastFileError();
// LastFileError, or the words for a failure the system gave no reason for
// ("系统没有说明原因") when none is waiting: for a message that must say why.
std::string LastFileErrorSaid();

}  // namespace yj::fs
