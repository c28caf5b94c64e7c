// The identity of the folder's data: 32 hex digits drawn once for a program
// folder and kept in it, in cdk\folder.ini (one line, "数据标识<TAB><id>" and
// CR LF). The marks of work cut short and the clean-up store's stamp name
// it in place of the program folder's path, so a folder moved, renamed or
// copied whole keeps its store, its put-back and its first run cut short,
// while a mark or a store copied in alone from another folder names another
// identity and is refused.
//
// The file lies with the operators in cdk, so it goes with the folder's
// data: a first run cut short removes it with the rest of what it made (the
// setup draws it anew). An archive of the folder carries it with cdk's
// settings files, but an import or a restore keeps the live one (the store
// and the marks it ties stay here and ride in no archive). A folder set up
// before it existed is given one by the first store stamped there.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/record_file.h"
#include "platform/text/result.h"

namespace yj::maintenance {

inline constexpr std::string_view FolderIdentityFile = "cdk\\folder.ini";

// A fresh random token of 32 lower-case hex digits, "" when the system's
// random source fails; and whether a text is one.
std::string DrawToken();
bool IsToken(std::string_view text);

// The identity as the file holds it: Read with the id, Absent, NotAFile
// (a link, a folder, or a file not as written: damaged), Unreadable (why
// names the call and the file).
struct FolderIdentityRead {
  fs::RecordFile::State state = fs::RecordFile::State::Absent;
  std::string id;
  std::string why;
};
FolderIdentityRead ReadFolderIdentity();

// The identity, drawn and written when the folder has none; failed (the
// file unreadable, damaged or not written) with why.
Result<std::string> KeepFolderIdentity();

// The file's text for `id`.
std::string FolderIdentityText(std::string_view id);

}  // namespace yj::maintenance
