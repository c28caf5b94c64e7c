// The paths of the catalogue's tables. See book_tables.h.
#include "shell/books/book_tables.h"

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"

namespace yj::shell {

std::string VoucherTablePath(std::string_view unitFolder) { return fs::JoinPath(unitFolder, VoucherTableName); }

std::string RelativeTablePath(ProgramTable table) { return fs::JoinPath(table.folder, table.name); }

// The table's folder and name are joined first and then placed in the program folder, so a path
// below a copy of the program folder (RelativeTablePath) and the live path always agree.
std::string ProgramTablePath(ProgramTable table) { return fs::InProgramFolder(RelativeTablePath(table)); }

// A scratch table is a program table whose folder is lsk, so it gets its path the same way.
std::string ScratchTablePath(std::string_view name) { return ProgramTablePath({ScratchFolderName, name}); }

std::string ProgramFolderPath(std::string_view folderName) { return fs::InProgramFolder(folderName); }

std::string ScratchFolderPath() { return ProgramFolderPath(ScratchFolderName); }

std::string WorkTableFolderPath() { return fs::JoinPath(ScratchFolderPath(), WorkTableFolderName); }

std::string WorkTablePath(std::string_view name) { return fs::JoinPath(WorkTableFolderPath(), name); }

// On failure the message shows the folder as the user sees it, with the disk's reason from the
// last folder call.
Status MakeWorkTableFolder() {
  const std::string folder = WorkTableFolderPath();
  if (fs::CreateFolder(folder)) return Status::Ok();
  return Status::Failed("无法创建文件夹：" + fs::ShownPath(folder) + "（" + fs::LastFolderError() + "）");
}

}  // namespace yj::shell
