// The pristine tree and the shipped settings files.
#include "samplebooks/pristine_tree.h"

#include "accounts/account_tables.h"
#include "accounts/default_chart.h"
#include "personnel/personnel_tables.h"
#include "platform/fs/fs.h"
#include "samplebooks/sample_books.h"
#include "samplebooks/sibling_samples.h"
#include "samplebooks/table_writer.h"
#include "shell/books/book_tables.h"
#include "shell/session/operator_tables.h"
#include "vouchers/voucher_table.h"

namespace yj::maintenance {

namespace {

// Creates the file's parent folder first, so a file can be written into a folder that does not
// exist yet. If either step fails, the Failure names the path exactly as given, not through
// ShownPath.
shell::Outcome WriteText(std::string_view path, std::string_view text) {
  if (!fs::CreateFolder(fs::ParentFolder(path)) || !fs::WriteFile(path, text))
    return shell::Outcome::Failure("不能写入文件：" + std::string(path), shell::ErrorIcon);
  return shell::Outcome::Success();
}

}  // namespace

// The steps run in a fixed order: delete ys, recreate its four top folders, write the empty
// tables, then the sample books, the payroll, the sibling samples and last the personnel settings
// text. The first failing step returns its outcome at once and leaves ys partly written.
shell::Outcome WritePristineTree(const shell::PasswordEntry& databasePassword) {
  const std::string ys = fs::InProgramFolder("ys");
  // Deleting the whole folder first means nothing from an earlier tree survives. If it fails,
  // nothing has been written yet.
  if (!fs::DeleteFolder(ys)) return shell::Outcome::Failure("不能删除目录：" + fs::ShownPath(ys), shell::ErrorIcon);
  for (std::string_view folder : {shell::GoodsFolderName, std::string_view("hsk"), std::string_view("gzk"), shell::PersonnelFolderName}) {
    if (!fs::CreateFolder(fs::JoinPath(ys, folder)))
      return shell::Outcome::Failure("不能建立目录：" + fs::ShownPath(fs::JoinPath(ys, folder)), shell::ErrorIcon);
  }
  // Deciphered once, so every table writer below gets the same clear password.
  const std::string password = shell::DecipherPassword(databasePassword);
  // The roster table's fields come from the design parsed out of the default column and clause
  // texts. The empty roster therefore has the default design's columns.
  const personnel::RosterDesign design =
      personnel::ParseRosterDesign(personnel::DefaultRosterColumnsText(), personnel::DefaultRosterClausesText());

  // Each entry pairs a path relative to ys with the field list of the table written there.
  struct EmptyTable {
    std::string path;
    std::vector<store::FieldSpec> fields;
  };
  const std::vector<EmptyTable> empties = {
      {fs::JoinPath("spk", shell::TreeTemplateTableName), shell::TreeNodeFields()},
      {fs::JoinPath("hsk", shell::VoucherTableName), vouchers::VoucherLineFields()},
      {fs::JoinPath("hsk", shell::GeneralAccountTableName), accounts::GeneralAccountFields()},
      {fs::JoinPath("hsk", shell::DetailAccountTableName), accounts::DetailAccountFields()},
      {shell::RelativeTablePath(shell::DepartmentTable), shell::TreeNodeFields()},
      {shell::RelativeTablePath(shell::OptionalItemTable), shell::TreeNodeFields()},
      {shell::RelativeTablePath(shell::RosterTable), personnel::RosterFields(design)},
  };
  for (const auto& table : empties) {
    // No rows are passed, so each table is written empty.
    if (shell::Outcome done = WriteTable(fs::JoinPath(ys, table.path), table.fields, password); !done) return done;
  }
  // The sample unit's books go in a folder named SampleUnitCode inside ys's hsk folder.
  if (shell::Outcome done = WriteSampleBooks(fs::JoinPath(fs::JoinPath(ys, "hsk"), SampleUnitCode), password); !done)
    return done;
  if (shell::Outcome done = WriteSamplePayroll(fs::JoinPath(ys, "gzk"), password); !done) return done;
  if (shell::Outcome done = WriteSiblingSamples(ys, password); !done) return done;
  // Written into the personnel folder that the loop above created.
  return WriteText(fs::JoinPath(fs::JoinPath(ys, shell::PersonnelFolderName), personnel::PersonnelSettingsName),
                   personnel::DefaultPersonnelSettingsText());
}

// Both files are written straight into the program folder. If the chart file fails, the skin file
// is never written.
shell::Outcome WriteDefaultSettingsFiles() {
  if (shell::Outcome done =
          WriteText(fs::InProgramFolder(accounts::DefaultChartFileName), accounts::DefaultChartIniText());
      !done)
    return done;
  // The documents window's background: picture number 记录 + 1.
  return WriteText(fs::InProgramFolder("skin\\bl.ini"), "[底图路径]\r\n记录=2\r\n");
}

// The skin pictures are written only after the tree and the settings files have both succeeded,
// and their outcome is this function's outcome.
shell::Outcome SeedProgramFolder(const shell::PasswordEntry& databasePassword) {
  if (shell::Outcome done = WritePristineTree(databasePassword); !done) return done;
  if (shell::Outcome done = WriteDefaultSettingsFiles(); !done) return done;
  return WriteSkinPictures();
}

}  // namespace yj::maintenance
