// yanji-seed [FOLDER]: lays out the data of a program folder (the folder of
// this program when none is given): the pristine template tree ys with the
// sample books, the shipped settings files (cspz.ini, skin\bl.ini) and the
// skin pictures. Working data (cdk, hsk, gzk, rsk ...) are never touched;
// the program's first-run setup copies ys into place. Tables are written
// under the database password in force (docs/security.md).
#include <cstdio>

#include "samplebooks/pristine_tree.h"
#include "platform/fs/fs.h"
#include "platform/text/gbk.h"
#include "reports/report_manager.h"
#include "shell/session/password_material.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: yanji-seed [FOLDER]\n");
    return 2;
  }
  if (argc == 2) {
    // Command-line paths are native (UTF-8); program texts are GBK.
    const yj::text::GbkConversion named = yj::text::Utf8ToGbkReporting(argv[1]);
    if (!named.Converted()) {
      std::fprintf(stderr, "yanji-seed: %s holds %s, which GBK cannot hold\n", argv[1],
                   yj::text::CharacterCodeName(named.missing).c_str());
      return 2;
    }
    const std::string& folder = named.text;
    if (!yj::fs::CreateFolder(folder)) {
      std::fprintf(stderr, "yanji-seed: cannot create %s\n", argv[1]);
      return 1;
    }
    yj::fs::SetProgramFolder(folder);
  }
  const yj::shell::PasswordMaterial material = yj::shell::BuildPasswordMaterial();
  const yj::shell::Outcome done = yj::maintenance::SeedProgramFolder(material.DatabasePassword());
  if (!done) {
    std::fprintf(stderr, "yanji-seed: %s\n", yj::text::GbkToUtf8(done.message).c_str());
    return 1;
  }
  // The report manager's two attachment forms, grf\经管人员一览表.grf and grf\帐户目录.grf.
  if (!yj::reports::WriteAttachmentTemplates()) {
    std::fprintf(stderr, "yanji-seed: cannot write the report attachment templates\n");
    return 1;
  }
  std::printf("yanji-seed: program data laid out in %s\n", yj::text::GbkToUtf8(yj::fs::ProgramFolder()).c_str());
  return 0;
}
