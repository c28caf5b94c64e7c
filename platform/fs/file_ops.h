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

}  // namespace yj::fs
