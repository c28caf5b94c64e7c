// The program folder of a rendering. See render_folder.h.
#include "app/render_folder.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "maintenance/first_run.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "samplebooks/pristine_tree.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/session/default_operator.h"
#include "shell/session/login.h"
#include "shell/session/operator_groups.h"
#include "shell/session/outcome.h"

namespace yj::app {

namespace {

// The seed of first-run setup's demo data (the roster), fixed so that a
// name renders the same picture every time.
constexpr unsigned FirstRunSeed = 20261212;

// A rendering has no window to say it in: the reason goes to the terminal,
// and the window draws on whatever was laid out.
void ReportLayOutFailure(const std::string& message) {
  std::fprintf(stderr, "yanji: %s\n", text::GbkToUtf8("示例数据准备失败：" + message).c_str());
}

}  // namespace

// This constructor always lays out a fresh folder. m_passwords is declared first, so it is built
// before LayOut asks it for the database password.
RenderFolder::RenderFolder(RenderSeeding seeding) : m_passwords(shell::BuildPasswordMaterial()) { LayOut(seeding); }

RenderFolder::RenderFolder(const std::vector<std::string>& needed, RenderSeeding seeding)
    : m_passwords(shell::BuildPasswordMaterial()) {
  // A single missing path is enough to lay out the whole temporary folder. An empty `needed`
  // therefore keeps the program folder and its data as they are.
  for (const std::string& path : needed) {
    if (!fs::FileExists(path).There()) {  // fresh data in a scratch folder when in doubt
      LayOut(seeding);
      return;
    }
  }
}

// m_tempFolder is set only once a temporary folder exists and has become the program folder. When
// it is empty, nothing was switched and nothing is restored or deleted. The old folder is set back
// before the temporary one is removed.
RenderFolder::~RenderFolder() {
  if (m_tempFolder.empty()) return;
  fs::SetProgramFolder(m_previousFolder);
  fs::DeleteFolder(m_tempFolder);
}

void RenderFolder::LayOut(RenderSeeding seeding) {
  const std::string folder = fs::MakeTempFolder("yanji-render");
  // When no temporary folder could be made, the program folder stays as it was and m_tempFolder
  // stays empty. The destructor then does nothing.
  if (folder.empty()) {
    ReportLayOutFailure("不能建立临时文件夹");
    return;
  }
  // The current folder is saved before the switch so that the destructor can set it back.
  m_previousFolder = fs::ProgramFolder();
  m_tempFolder = folder;
  fs::SetProgramFolder(m_tempFolder);
  // Seeding and setup both work on the folder that was just set. Setup runs only when seeding
  // succeeded. A failure of either is reported, but the folder stays in use and is still removed
  // on destruction.
  shell::Outcome done = maintenance::SeedProgramFolder(m_passwords.DatabasePassword());
  if (done && seeding == RenderSeeding::FirstRun) {
    // The generator is rebuilt from the fixed seed on each layout, so setup draws the same demo
    // data every time.
    std::mt19937 random(FirstRunSeed);
    done = maintenance::RunFirstTimeSetup(m_passwords.DatabasePassword(), random);
  }
  if (!done) ReportLayOutFailure(done.message);
}

std::optional<shell::LoginResult> LogInDefaultOperator(std::string_view operatorDbPath,
                                                       const shell::PasswordEntry& databasePassword) {
  const auto groups = shell::ReadOperatorGroups(operatorDbPath, databasePassword);
  // Every member entry named as the default operator is tried in turn. The first one that
  // CheckLogin accepts is returned, so a refused entry lets a later group try.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t m = 0; m < groups[g].members.size(); ++m) {
      if (groups[g].members[m] != shell::DefaultOperatorName()) continue;
      const std::vector<shell::UnitRef> units =
          shell::ParseMemberUnits(m < groups[g].unitEntries.size() ? groups[g].unitEntries[m] : "");
      const auto sample = std::find_if(units.begin(), units.end(), [](const shell::UnitRef& unit) {
        return shell::MemberUnitCodeText(unit) == maintenance::SampleUnitCode;
      });
      // This is the position of the sample unit among the member's units, or 0 when it is missing.
      // For example, when the sample unit is his third unit, the index is 2.
      const int unit = sample == units.end() ? 0 : int(sample - units.begin());
      const shell::LoginRequest request{int(g), int(m), unit, shell::DefaultOperatorPassword()};
      shell::LoginResult result = shell::CheckLogin(groups, request, operatorDbPath, databasePassword);
      if (result.outcome.ok) return result;
    }
  }
  return std::nullopt;
}

shell::LoginContext DefaultOperatorLogin(const shell::PasswordMaterial& passwords) {
  shell::LoginContext context;
  context.passwords = passwords;
  // When no login succeeds, the context keeps only the passwords.
  if (const auto login = LogInDefaultOperator(shell::OperatorDbPath(), passwords.DatabasePassword()))
    shell::ApplyLogin(context, *login);
  return context;
}

std::string SampleUnitFolder() { return shell::UnitBooksFolder(maintenance::SampleUnitCode); }

std::vector<std::string> SampleBooksFiles() {
  return {shell::OperatorDbPath(), shell::VoucherTablePath(SampleUnitFolder())};
}

}  // namespace yj::app
