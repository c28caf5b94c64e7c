// Where tests write pictures for looking at them: the folder named by
// YANJI_RENDER_DIR when set, else a fresh temporary folder deleted at the
// end. Program text paths.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/fs/fs.h"
#include "platform/text/gbk.h"

namespace yj::gridtest {

// A temporary folder is deleted when the test program ends.
class RenderFolder {
 public:
  RenderFolder() {
    const char* env = std::getenv("YANJI_RENDER_DIR");
    m_temporary = !(env && *env);
    m_path = m_temporary ? fs::MakeTempFolder("yanji-grid-render") : text::Utf8ToGbkReporting(env).text;
    fs::CreateFolder(m_path);
  }
  ~RenderFolder() {
    if (m_temporary) fs::DeleteFolder(m_path);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  bool m_temporary = true;
};

inline const std::string& RenderDir() {
  static const RenderFolder folder;
  return folder.Path();
}

inline std::string RenderPath(const std::string& name) { return fs::JoinPath(RenderDir(), name); }

}  // namespace yj::gridtest
