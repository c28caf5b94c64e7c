// Inside the platform layer only: the one rule about links below the
// program folder. Nothing there is written, created, removed or moved
// through a symbolic link (or a junction): a link standing where the
// program keeps its own files (a unit folder, a table file, a work folder,
// replaced by a link to a folder or file elsewhere) never leads a change
// outside the program folder, nor onto a file of another folder the
// program owns. Reads through links go on as ever, but for the program's
// own records (fs::ReadRecordFile: marks, stamps, the data identity), which
// are refused through a link at any step below the program folder. The file routines of
// platform/fs and the store's file layer both judge every change by it,
// so no routine above them can skip it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace yj::fs {

// Which steps of a path the rule looks at.
enum class LinkSteps {
  // The folders on the way down, the last step not counted: for a change
  // that acts on the entry itself (a removal, a rename, a new file renamed
  // into place), which removes or replaces a link standing there, never
  // what it points to.
  OnTheWay,
  // Every step, the last included: for a write into the file that stands
  // there (opened for writing, appended to, cut short), or a rename over it.
  // A file there that has other names (hard links) is refused as a link is:
  // a write into it would change the file of every name.
  EveryStep,
};

// Why a change at `p` is refused by the rule, or "" when it is not:
// `linkReason` when `p` lies below the program folder and a step on its way
// down from the program folder (the last counted as `steps` says) stands
// on disk as a link; the system's reason (text::SystemErrorText) when such a
// step cannot be looked at, since what cannot be seen is not taken for no
// link. The program folder itself may be reached through links; a path
// outside it is not judged. Each step is looked at once (lstat), from the
// top down to the first that is not there; nothing is cached, so a link put
// in place a moment ago is seen. The walk counts as one look the disk
// failure tests may refuse (the reason is then the disk's failure).
std::string LinkRefusal(const std::filesystem::path& p, LinkSteps steps, std::string_view linkReason);

// What a refusal by the rule says (LastFileError, the store's reason).
inline constexpr std::string_view LinkRemovalRefusal = "路径中有链接，程序目录中的文件不经链接删除或移动";
inline constexpr std::string_view LinkWriteRefusal = "路径中有链接，程序目录中的文件不经链接写入";
// What a record of the program's own (fs::ReadRecordFile) reached through a
// link on its way is refused for: it would be another folder's record.
inline constexpr std::string_view LinkReadRefusal = "路径中有链接，不是程序目录中的文件";

}  // namespace yj::fs
