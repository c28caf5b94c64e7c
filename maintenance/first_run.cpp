// First-run setup.
#include "maintenance/first_run.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/default_chart.h"
#include "maintenance/demo_personnel.h"
#include "platform/cipher/password_hash.h"
#include "platform/fs/contained_path.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/text/result.h"
#include "samplebooks/pristine_tree.h"
#include "samplebooks/sample_dates.h"
#include "samplebooks/table_writer.h"
#include "shell/books/book_tables.h"
#include "shell/books/tree_nodes.h"
#include "shell/session/default_operator.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_tables.h"
#include "shell/session/permissions.h"

namespace yj::maintenance {

namespace {

std::string SystemFolder() { return fs::InProgramFolder(shell::SystemFolderName); }
std::string InSystemFolder(std::string_view name) { return fs::JoinPath(SystemFolder(), name); }
// hsk: the default chart and the empty voucher table above the units' folders.
std::string BooksFolder() { return fs::InProgramFolder("hsk"); }

// The files and sub-folders of a folder tree as paths relative to it, a
// folder before what it holds; sub-folders whose names begin with "." are
// left out (as the folder copy leaves them out).
struct TreeListing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

void ListTree(const std::string& root, const std::string& relative, TreeListing& listing) {
  const std::string folder = relative.empty() ? root : fs::JoinPath(root, relative);
  for (const auto& name : fs::ListFiles(folder))
    listing.files.push_back(relative.empty() ? name : fs::JoinPath(relative, name));
  for (const auto& name : fs::ListFolders(folder)) {
    if (name.empty() || name[0] == '.') continue;
    const std::string sub = relative.empty() ? name : fs::JoinPath(relative, name);
    listing.folders.push_back(sub);
    ListTree(root, sub, listing);
  }
}

shell::Outcome Stop(std::string why) {
  return shell::Outcome::Failure("首次运行设置没有完成：" + why, shell::ErrorIcon);
}

// A mark refused (`why`): nothing was removed, the mark stays, and the
// message says what the operator may do about it.
std::string UntrustedMarkText(std::string_view why) {
  return "程序目录中的标记 " + fs::ShownPath(fs::InProgramFolder(fs::FirstRunMarkName)) +
         " 不能作为上次中断的首次运行设置处理（" + std::string(why) +
         "），没有删除任何文件，标记保留。请核对程序目录中的数据；确认无误后删除该标记，再启动程序";
}

std::string FirstRunMark() { return fs::InProgramFolder(fs::FirstRunMarkName); }

// What a run makes, as its mark lists it (paths relative to the program
// folder, one a line): "D\t" the folders it creates, "F\t" the files it
// makes (tables with their memo files).
struct RunMade {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// The first line of a mark: its form and the program folder it was written
// in, as fs::ResolvedPath names it. A mark of the first form has no such
// line.
constexpr std::string_view MarkHead = "YJSETUP\t2\t";

std::string MarkText(const RunMade& made) {
  std::string text = std::string(MarkHead) + fs::ResolvedPath(fs::ProgramFolder()) + "\r\n";
  for (const std::string& folder : made.folders) text += "D\t" + folder + "\r\n";
  for (const std::string& file : made.files) text += "F\t" + file + "\r\n";
  return text;
}

// Everything a run may make, whatever was there before it: the folders lsk,
// bfk and cdk, the operator tables, every folder and file of the pristine
// tree, the default chart, the start marker cdk\cdk.ini and, last, the
// marker cdk\cdk.edb of a folder set up whole.
RunMade PlannedRun(const TreeListing& pristine) {
  RunMade made;
  for (std::string_view folder : {std::string_view("lsk"), std::string_view("bfk"), shell::SystemFolderName})
    made.folders.emplace_back(folder);
  for (const auto& folder : pristine.folders) made.folders.push_back(folder);
  for (std::string_view name : {shell::GroupTreeTableName, shell::OperatorTableName, shell::UnitTableName}) {
    made.files.push_back(fs::JoinPath(shell::SystemFolderName, name));
    made.files.push_back(fs::ReplaceExtension(made.files.back(), ".edt"));
  }
  for (const auto& file : pristine.files) made.files.push_back(file);
  const std::string generals = fs::JoinPath("hsk", shell::GeneralAccountTableName);
  for (const std::string& path :
       {generals, fs::ReplaceExtension(generals, ".edt"), fs::JoinPath("hsk", shell::DetailAccountTableName)})
    made.files.push_back(path);
  made.files.push_back(fs::JoinPath(shell::SystemFolderName, "cdk.ini"));
  made.files.push_back(fs::JoinPath(shell::SystemFolderName, "cdk.edb"));
  return made;
}

bool Holds(const std::vector<std::string>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// A file a listed table brings beside it (memo, index and journal of the
// same name), or a work file of its rewrite or of a whole-file write.
bool IsCompanionOfListed(const std::vector<std::string>& files, const std::string& path) {
  const std::string name = fs::FileName(path);
  if (fs::IsWriteTemporaryName(name)) return true;
  std::string table = path;
  if (store::IsWorkFileName(name)) table = fs::ReplaceExtension(table, "");  // "x.edb.new" -> "x.edb"
  return Holds(files, fs::ReplaceExtension(table, ".edb"));
}

// Why a folder the run created holds what no run makes (a unit added, a
// file a user put there), so it is not the folder of a run cut short; ""
// when it holds only what the mark lists. Read without following links.
std::string ForeignContent(const RunMade& made, const std::string& folder) {
  const std::string path = fs::InProgramFolder(folder);
  for (const std::string& name : fs::ListFiles(path)) {
    const std::string file = fs::JoinPath(folder, name);
    if (!Holds(made.files, file) && !IsCompanionOfListed(made.files, file)) return file;
  }
  for (const std::string& name : fs::ListFolders(path)) {
    const std::string sub = fs::JoinPath(folder, name);
    if (!Holds(made.folders, sub)) return sub;
  }
  return {};
}

// The mark's paths judged before any is acted upon: each one the setup
// makes (PlannedRun), lying inside the program folder with no link on its
// way (fs::PathInsideProgramFolder), every folder to remove holding only
// what the mark lists. "" when the mark may be acted upon, else why not.
std::string UntrustedPaths(const RunMade& made, const TreeListing& pristine) {
  const RunMade planned = PlannedRun(pristine);
  for (const auto& [list, plannedList] : {std::pair{&made.folders, &planned.folders}, {&made.files, &planned.files}}) {
    for (const std::string& path : *list) {
      if (!Holds(*plannedList, fs::ToProgramSeparators(path))) return "其中的 " + path + " 不是首次运行设置建立的";
      if (!fs::PathInsideProgramFolder(path)) return "其中的 " + path + " 不在程序目录之内或经过链接";
    }
  }
  for (const std::string& folder : made.folders) {
    if (const std::string foreign = ForeignContent(made, fs::ToProgramSeparators(folder)); !foreign.empty())
      return "目录中有设置之外的文件 " + foreign;
  }
  return {};
}

// What a mark found at start-up stands for: the run that wrote it made
// `made` and was cut short, or it reached its end (`finished`: the marker
// cdk\cdk.edb, written just before the mark's removal, is there) and only
// the mark is left to remove.
struct MarkVerdict {
  RunMade made;
  bool finished = false;
};

// The mark read and judged whole: what it lists, or why it is refused (it
// is then kept, and nothing is removed). A mark belongs to this folder's own
// run: it names this program folder (a mark of the first form names none
// and is judged by the rest). Beside cdk\cdk.edb it is the mark of a run
// that finished, when it names this folder, and refused otherwise: nothing
// of a folder set up whole is removed by a mark. Else its paths must pass
// UntrustedPaths.
Result<MarkVerdict> ReadMark(std::string_view text) {
  MarkVerdict verdict;
  RunMade& made = verdict.made;
  bool named = false;
  bool first = true;
  for (std::string line : text::SplitText(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first && line.rfind(MarkHead, 0) == 0) {
      const std::string folder = line.substr(MarkHead.size());
      if (folder != fs::ResolvedPath(fs::ProgramFolder()))
        return Result<MarkVerdict>::Failed("它是在另一个程序目录（" + fs::ShownPath(folder) + "）中写下的");
      first = false;
      named = true;
      continue;
    }
    first = false;
    if (line.empty()) continue;
    if (line.size() < 3 || line[1] != '\t' || (line[0] != 'D' && line[0] != 'F'))
      return Result<MarkVerdict>::Failed("其中有无法识别的行");
    (line[0] == 'D' ? made.folders : made.files).push_back(line.substr(2));
  }
  if (fs::Exists(InSystemFolder("cdk.edb"))) {
    if (!named)
      return Result<MarkVerdict>::Failed("程序目录已设置完毕（有 cdk\\cdk.edb），标记没有写明它属于哪个程序目录");
    verdict.finished = true;
    return Result<MarkVerdict>::Ok(std::move(verdict));
  }
  TreeListing pristine;
  ListTree(fs::InProgramFolder("ys"), "", pristine);
  if (const std::string why = UntrustedPaths(made, pristine); !why.empty()) return Result<MarkVerdict>::Failed(why);
  return Result<MarkVerdict>::Ok(std::move(verdict));
}

// Removes what a run listed in its mark, then the mark: each file (a table
// with its companions: memo, index and journal files), each folder it
// created whole (the setup never finished there, so the program never let
// anyone work in it). Every path is checked again to lie inside the program
// folder without a link just before it goes. Deleting what is gone already
// is no failure, so a removal cut short and run again ends the same. ""
// when done, else why not (the mark stays).
std::string RemoveRunMade(const RunMade& made) {
  store::CloseAllTables();
  for (auto it = made.files.rbegin(); it != made.files.rend(); ++it) {
    const std::optional<std::string> path = fs::PathInsideProgramFolder(*it);
    if (!path) return "不在程序目录之内或经过链接，没有删除 " + *it;
    const bool gone = fs::Extension(*path) == ".edb" ? store::DeleteTableFiles(*path) : fs::DeleteFile(*path);
    if (!gone && fs::Exists(*path)) return "不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(*path);
  }
  for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it) {
    const std::optional<std::string> path = fs::PathInsideProgramFolder(*it);
    if (!path) return "不在程序目录之内或经过链接，没有删除 " + *it;
    if (!fs::DeleteFolder(*path)) return "不能删除目录（" + fs::LastFolderError() + "） " + fs::ShownPath(*path);
  }
  if (!fs::DeleteFile(FirstRunMark()))
    return "不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark());
  return {};
}

}  // namespace

bool NeedsFirstRunSetup() {
  if (fs::FileExists(FirstRunMark())) return true;  // a run cut short: it runs again
  return !fs::Exists(InSystemFolder("cdk.edb")) && !fs::Exists(shell::VoucherTablePath(BooksFolder()));
}

shell::Outcome RemoveUnfinishedFirstRun() {
  if (!fs::FileExists(FirstRunMark())) return shell::Outcome::Success();
  // A mark standing through a link is no mark of this folder's.
  if (!fs::PathInsideProgramFolder(fs::FirstRunMarkName)) return Stop(UntrustedMarkText("它是一个链接"));
  const std::optional<std::string> text = fs::ReadFile(FirstRunMark());
  if (!text) return Stop("上次的设置被中断，不能读取（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  const Result<MarkVerdict> verdict = ReadMark(*text);
  if (!verdict) return Stop(UntrustedMarkText(verdict.error()));
  if (verdict->finished) {
    if (!fs::DeleteFile(FirstRunMark()))
      return Stop("不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
    return shell::Outcome::Success();
  }
  if (const std::string why = RemoveRunMade(verdict->made); !why.empty())
    return Stop("上次的设置被中断，其中已建立的文件未能清除：" + why);
  return shell::Outcome::Success();
}

shell::Outcome SeedOperatorTables(const shell::PasswordEntry& databasePassword, int editionCode) {
  const std::string password = shell::DecipherPassword(databasePassword);

  // The group tree: the pristine tree's empty tree table with one node.
  const std::string tree = InSystemFolder(shell::GroupTreeTableName);
  const std::string treeTemplate = fs::JoinPath(fs::InProgramFolder("ys\\spk"), shell::TreeTemplateTableName);
  if (!store::CopyTableFiles(treeTemplate, tree))
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  {
    store::Table table;
    if (!table.Open(tree, password) || !table.Clear() || !table.AddRecord({"管理员", 0, 0, 1, 3, 1}) || !table.Close())
      return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  }

  // The operator table with the default group.
  const std::string hash = cipher::HashPassword(shell::DefaultOperatorPassword());
  if (hash.empty()) return shell::Outcome::Failure("不能生成默认密码", shell::ErrorIcon);
  const shell::StoredPermissionTexts permissions = shell::DefaultPermissionTexts(editionCode);
  // The one member's units: the sample unit that hsdw.edb holds.
  const std::string units = shell::JoinMemberUnits({{std::string(SampleUnitName), std::string(SampleUnitCode)}});
  if (shell::Outcome done = WriteTable(InSystemFolder(shell::OperatorTableName), shell::OperatorGroupFields(), password,
                                       {{"管理员", shell::DefaultOperatorName(), hash, permissions.names,
                                         permissions.flags, store::Value::Bytes({}), units}});
      !done)
    return done;

  // The unit table with the sample unit.
  return WriteTable(InSystemFolder(shell::UnitTableName), shell::AccountingUnitFields(), password,
                    {{1001.0, SampleUnitName, SampleUnitAddress, SampleUnitLegalRepresentative, SampleUnitPhone}});
}

shell::Outcome RunFirstTimeSetup(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  // A run cut short goes first, so this one starts from the folder as it was.
  if (shell::Outcome removed = RemoveUnfinishedFirstRun(); !removed) return removed;
  if (!NeedsFirstRunSetup()) return shell::Outcome::Success();  // a run that had finished
  const std::string ys = fs::InProgramFolder("ys");
  if (!fs::FileExists(fs::JoinPath(fs::JoinPath(ys, "spk"), shell::TreeTemplateTableName)) ||
      !fs::FileExists(shell::VoucherTablePath(fs::JoinPath(ys, "hsk"))))
    return Stop("程序目录中缺少原始数据目录 ys");

  // Never overwrite existing data.
  for (std::string_view name : {shell::OperatorTableName, shell::UnitTableName, shell::GroupTreeTableName}) {
    if (fs::Exists(InSystemFolder(name)))
      return Stop("程序目录中已有操作员或核算单位数据（cdk\\" + std::string(name) + "），不能覆盖");
  }
  TreeListing pristine;
  ListTree(ys, "", pristine);
  for (const auto& file : pristine.files) {
    if (fs::Exists(fs::InProgramFolder(file))) return Stop("程序目录中已有数据（" + file + "），不能覆盖");
  }

  // Before anything else, the mark names this program folder and lists what
  // the run makes: the folders of PlannedRun not there yet, and its files
  // (cdk\cdk.ini only when it is not there yet). A failure removes it all
  // again, and so does the next start after a kill before cdk\cdk.edb
  // (RemoveUnfinishedFirstRun), so the setup then runs afresh.
  RunMade made = PlannedRun(pristine);
  std::erase_if(made.folders, [](const std::string& folder) { return fs::FolderExists(fs::InProgramFolder(folder)); });
  if (fs::Exists(InSystemFolder("cdk.ini"))) std::erase(made.files, fs::JoinPath(shell::SystemFolderName, "cdk.ini"));
  if (!fs::WriteFile(FirstRunMark(), MarkText(made)))
    return Stop("不能写入（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  auto undo = [&](std::string why) {
    if (const std::string left = RemoveRunMade(made); !left.empty())
      return Stop(why + "；已建立的文件未能清除（" + left + "），下次启动时清除");
    return Stop(std::move(why));
  };
  for (std::string_view folder : {std::string_view("lsk"), std::string_view("bfk"), shell::SystemFolderName}) {
    if (!fs::CreateFolder(fs::InProgramFolder(folder)))
      return undo("不能建立目录（" + fs::LastFolderError() + "） " + fs::ShownPath(fs::InProgramFolder(folder)));
  }
  if (shell::Outcome done = SeedOperatorTables(databasePassword, shell::EditionCode); !done) return undo(done.message);

  if (!fs::CopyFolderTree(ys, fs::ProgramFolder()))
    return undo("复制原始数据目录 ys 失败（" + fs::LastFileError() + "）");
  if (shell::Outcome done = ShiftSampleDates(databasePassword); !done) return undo(done.message);
  if (shell::Outcome done = accounts::CreateDefaultAccountTables(databasePassword); !done) return undo(done.message);
  // Nothing reads this marker; a file that does not take it is no reason to stop.
  shell::WriteEncryptedIniValue(InSystemFolder("cdk.ini"), "", "开始", "打开", "1");
  if (shell::Outcome done = GeneratePersonnelDemoData(databasePassword, random); !done) return undo(done.message);

  // The marker of a folder set up whole: from here the next start takes the
  // mark for one of a run that finished, and removes the mark alone.
  store::CloseAllTables();
  if (!fs::WriteFile(InSystemFolder("cdk.edb"), ""))
    return undo("不能写入（" + fs::LastFileError() + "） " + fs::ShownPath(InSystemFolder("cdk.edb")));
  if (!fs::DeleteFile(FirstRunMark()))
    return undo("不能删除（" + fs::LastFileError() + "） " + fs::ShownPath(FirstRunMark()));
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
