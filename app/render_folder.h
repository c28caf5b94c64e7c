// The program folder a rendering of the catalogue draws on. `yanji --render`
// runs on the program folder's own data when it holds what the window reads;
// otherwise (a bare build folder, a fresh checkout) the rendering lays out a
// temporary program folder as the program's first run would: the pristine
// tree and settings files (samplebooks/pristine_tree.h), then first-run
// setup with a fixed random seed, so every picture of a name comes out the
// same from run to run. The temporary folder is the program folder for the
// life of the value and is removed with it; the previous program folder is
// set again. A rendering has no window to report in: when the folder cannot
// be laid out, the reason goes to standard error ("示例数据准备失败：…") and
// the window draws on what there is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session/login.h"
#include "shell/session/login_context.h"
#include "shell/session/password_material.h"

namespace yj::app {

// How far a temporary folder is laid out.
enum class RenderSeeding {
  FirstRun,  // the program data, then first-run setup: operators, units, the sample books in hsk\1001
  DataOnly,  // the program data only: the window runs first-run setup itself
};

class RenderFolder {
 public:
  // Always a fresh temporary folder: for windows that write into the books
  // while they are set up, or that must show the sample books as shipped.
  explicit RenderFolder(RenderSeeding seeding = RenderSeeding::FirstRun);
  // The program folder itself when every one of `needed` (full paths in it)
  // exists, else a fresh temporary folder.
  explicit RenderFolder(const std::vector<std::string>& needed, RenderSeeding seeding = RenderSeeding::FirstRun);
  ~RenderFolder();
  RenderFolder(const RenderFolder&) = delete;
  RenderFolder& operator=(const RenderFolder&) = delete;

  const shell::PasswordMaterial& Passwords() const { return m_passwords; }

 private:
  void LayOut(RenderSeeding seeding);

  shell::PasswordMaterial m_passwords;
  std::string m_tempFolder;
  std::string m_previousFolder;
};

// The default operator's login (shell::DefaultOperatorName, with his
// default password) to the sample unit, or to the first of his units when
// he lacks it, checked as the login window checks it (CheckLogin); none when
// the operator table at `operatorDbPath` lets him in nowhere.
std::optional<shell::LoginResult> LogInDefaultOperator(std::string_view operatorDbPath,
                                                       const shell::PasswordEntry& databasePassword);
// The context that login to the program folder's operator table leaves
// (ApplyLogin), with `passwords`: the windows of a rendering ask at each
// command whether the table still grants their right, as they do when the
// program runs. Without a login the context names no operator: it is
// granted nothing.
shell::LoginContext DefaultOperatorLogin(const shell::PasswordMaterial& passwords);

// The books folder hsk\1001 of the sample unit in the program folder.
std::string SampleUnitFolder();
// What a window over the sample books reads of the program folder: the
// operator table and the sample unit's vouchers.
std::vector<std::string> SampleBooksFiles();

}  // namespace yj::app
