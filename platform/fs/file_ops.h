// Inside platform/fs only: the native forms of the file operations, shared by
// the file and folder routines.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/fs/link_guard.h"

namespace yj::fs {

// Copies a regular file over `to` through a flushed temporary file.
bool CopyNativeFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Why a look or a listing at `path` failed with the system error `error`
// (EIO when it gave none): "不能查看（磁盘读写错误） <path as shown>".
std::string LookFailureText(int error, std::string_view path);
// FolderExists, with the system error of a look that failed in `refusal`
// (for a reason said in the program's words, text::SystemErrorText).
Look FolderLook(std::string_view path, int& refusal);
// Keeps the system error `error` (errno) as the reason LastFileError gives;
// returns false, for the failing routine to return.
bool NoteFileError(int error);
// NoteFileError for a rename of `from` to `to` that failed with `error`:
// the system refuses to move a mount point (a folder another disk, or a
// folder bound from elsewhere, is mounted on) with EBUSY, which is then
// said as that, not as a file in use.
bool NoteRenameError(int error, const std::filesystem::path& from, const std::filesystem::path& to);
// Starts a file change of the program (a write, copy, rename, deletion, a
// folder made, removed or copied): the reason of an earlier failure that
// was read already goes, so LastFileError names this change's own failure
// or none; one not yet read stays for its message.
void BeginFileChange();
// The rule about links below the program folder (link_guard.h), for the
// routines here: true when it refuses a change at `p`, the reason then
// noted for LastFileError. A removal or a rename judges the folders on the
// way down (the last step, a link itself, is removed or renamed, never what
// it points to) and says "…不经链接删除或移动"; a write judges the steps
// `steps` names and says "…不经链接写入".
bool ThroughLinkInProgramFolder(const std::filesystem::path& p);
bool WriteThroughLinkInProgramFolder(const std::filesystem::path& p, LinkSteps steps);

}  // namespace yj::fs
