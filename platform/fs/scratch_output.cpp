// The scratch file a library writes by name, moved whole over a file a user
// named. See fs.h.
#include "platform/fs/fs.h"

namespace yj::fs {

ScratchOutput::ScratchOutput(std::string_view fileName) : m_folder(MakeTempFolder("yanji-output")) {
  // No scratch folder: no path, and the writer says it could not write.
  if (!m_folder.empty()) m_path = JoinPath(m_folder, fileName);
}

ScratchOutput::~ScratchOutput() {
  if (!m_folder.empty()) DeleteFolder(m_folder);
}

bool ScratchOutput::MoveOver(std::string_view target) {
  if (m_path.empty() || !FileExists(m_path).There()) return false;  // a failed look moves nothing
  const bool copied = CopyFile(m_path, target);
  DeleteFile(m_path);
  return copied;
}

}  // namespace yj::fs
