// Inside platform/fs only: the native forms of the file operations, shared by
// the file and folder routines.
#pragma once

#include <filesystem>

namespace yj::fs {

// Copies a regular file over `to` through a flushed temporary file.
bool CopyNativeFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Keeps the system error `error` (errno) as the reason LastFileError gives;
// returns false, for the failing routine to return.
bool NoteFileError(int error);
// Starts a file change of the program (a write, copy, rename, deletion, a
// folder made, removed or copied): the reason of an earlier failure that
// was read already goes, so LastFileError names this change's own failure
// or none; one not yet read stays for its message.
void BeginFileChange();
// True when `p` lies below the program folder and a step on its way down
// from the program folder (the last step itself not counted) is a link (or
// a junction): a deletion or rename there would act on what the link points
// to, maybe outside the program folder. The reason is then noted for
// LastFileError. A path outside the program folder is not judged here.
bool ThroughLinkInProgramFolder(const std::filesystem::path& p);

}  // namespace yj::fs
