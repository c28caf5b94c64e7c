/*
 * Makes a fresh temporary folder, installs it as the program folder for the test, joins relative
 * paths onto it, and deletes it on destruction.
 */
#include "testing/temp_program_folder.h"

#include "platform/fs/fs.h"

namespace yj::testing {

TempProgramFolder::TempProgramFolder() : m_path(fs::MakeTempFolder("yanji-test")) {
  fs::SetProgramFolder(m_path);
}

TempProgramFolder::~TempProgramFolder() { fs::DeleteFolder(m_path); }

std::string TempProgramFolder::operator/(std::string_view relative) const {
  return fs::JoinPath(m_path, relative);
}

}  // namespace yj::testing
