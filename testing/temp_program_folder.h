// A fresh program folder for one test: created under the temporary folder,
// installed as the program folder, and deleted with everything in it when the
// object goes away.
#pragma once

#include <string>
#include <string_view>

namespace yj::testing {

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  // The folder as a program text, without a trailing separator.
  const std::string& Path() const { return m_path; }
  // Path() + "\" + relative.
  std::string operator/(std::string_view relative) const;

 private:
  std::string m_path;
};

}  // namespace yj::testing
