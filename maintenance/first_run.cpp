// First-run setup.
#include "maintenance/first_run.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accounts/default_chart.h"
#include "maintenance/demo_personnel.h"
#include "maintenance/folder_identity.h"
#include "maintenance/setup_tables.h"
#include "maintenance/table_layouts.h"
#include "platform/cipher/password_hash.h"
#include "platform/cipher/sha256.h"
#include "platform/fs/contained_path.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/fs/owned_folders.h"
#include "platform/fs/record_file.h"
#include "platform/fs/resolved_path.h"
#include "platform/store/call_reason.h"
#include "platform/store/change_set.h"
#include "platform/store/record_view.h"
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
#include "shell/session/password_material.h"
#include "shell/session/permissions.h"

namespace yj::maintenance {

namespace {

std::string SystemFolder() { return fs::InProgramFolder(shell::SystemFolderName); }
std::string InSystemFolder(std::string_view name) { return fs::JoinPath(SystemFolder(), name); }

// The files and sub-folders of a folder tree as paths relative to it, a
// folder before what it holds; sub-folders whose names begin with "." are
// left out (as the folder copy leaves them out).
struct TreeListing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

// "" when every folder was listed, else why one was not: part of the tree
// is never taken for the whole.
[[nodiscard]] std::string ListTree(const std::string& root, const std::string& relative, TreeListing& listing) {
  const std::string folder = relative.empty() ? root : fs::JoinPath(root, relative);
  const fs::Listing files = fs::ListFiles(folder);
  const fs::Listing folders = fs::ListFolders(folder);
  if (files.Failed()) return files.Why();
  if (folders.Failed()) return folders.Why();
  for (const auto& name : files.Names())
    listing.files.push_back(relative.empty() ? name : fs::JoinPath(relative, name));
  for (const auto& name : folders.Names()) {
    if (name.empty() || name[0] == '.') continue;
    const std::string sub = relative.empty() ? name : fs::JoinPath(relative, name);
    listing.folders.push_back(sub);
    if (std::string why = ListTree(root, sub, listing); !why.empty()) return why;
  }
  return "";
}

shell::Outcome Stop(std::string why) {
  return shell::Outcome::Failure("首次运行设置没有完成：" + why, shell::ErrorIcon);
}

// A reason to put in brackets: never empty.
std::string Reason(std::string why) { return why.empty() ? std::string("系统没有说明原因") : why; }

// The way forward of a folder in use that lost only its marker cdk\cdk.edb
// (a 0-byte file): its data are all there, and the marker put back sets it
// up again. The program never writes it over data itself: only the operator
// can tell a folder in use from one whose setup was cut short.
// A folder that lacks one of the setup's tables as well would reach a login
// with empty lists by the marker alone: the advice names the table and
// the way back, before the marker.
std::string InUseAdvice() {
  const Result<std::vector<std::string>> missing = MissingSetupTables();
  if (missing && !missing->empty())
    return "如果这是在用的程序目录：它不只缺少 cdk\\cdk.edb，还缺少 " + NamedTables(*missing) + "（没有它不能登录）。" +
           SetupTablesWayBack(*missing, "再在其中建立一个空文件 cdk.edb，然后启动程序");
  return "如果这是在用的程序目录，只是缺少了 cdk\\cdk.edb（数据都在）：请在 " +
         fs::ShownPath(fs::InProgramFolder(shell::SystemFolderName)) + " 中建立一个空文件 cdk.edb，再启动程序";
}

// A mark refused (`why`): nothing was removed, the mark stays, and the
// message says what the operator may do about it. Deleting the mark sets up
// nothing: a folder without cdk\cdk.edb is never taken as set up.
std::string UntrustedMarkText(std::string_view why) {
  const std::string mark = fs::ShownPath(fs::InProgramFolder(fs::FirstRunMarkName));
  std::string inUse = "如果这是在用的程序目录（数据都在）：请删除 " + mark +
                      "，cdk 目录中没有 cdk.edb 时在其中建立一个空文件 cdk.edb，再启动程序";
  if (const Result<std::vector<std::string>> missing = MissingSetupTables(); missing && !missing->empty())
    inUse = "如果这是在用的程序目录：它还缺少 " + NamedTables(*missing) + "（没有它不能登录），请删除 " + mark + "，" +
            SetupTablesWayBack(*missing, "cdk 目录中没有 cdk.edb 时再在其中建立一个空文件 cdk.edb，然后启动程序");
  return "程序目录中的标记 " + mark + " 不能作为上次中断的首次运行设置处理（" + std::string(why) +
         "），没有删除任何文件，标记保留。程序目录设置完毕之前程序不能使用。" + inUse +
         "；如果是刚安装、没有用过的程序目录：请把不是首次运行设置建立的文件移出程序目录，再启动程序";
}

std::string FirstRunMark() { return fs::InProgramFolder(fs::FirstRunMarkName); }
std::string SetUpMarker() { return InSystemFolder(SetupMarkerName); }

// No mark of a run lists more than the pristine tree and the operators'
// files; one larger than this is no mark of a run, and is refused unread.
constexpr std::size_t MarkBytesAtMost = 1u << 20;

// Whether the folder is set up whole: the marker cdk\cdk.edb, written as
// the setup's last step, stands as a plain file. The one answer to "is this
// folder set up?" for the start and for the judgement of a mark. Failed
// when the marker cannot be looked at, and when something else stands in
// its place or it is reached through a link (cdk led elsewhere): that is
// no missing marker, and the failure says the link or what stands there,
// never that the folder lacks cdk\cdk.edb.
Result<bool> MarkerStands() {
  const fs::RecordFile marker = fs::RecordFilePresence(SetUpMarker());
  if (marker.state == fs::RecordFile::State::Unreadable || marker.state == fs::RecordFile::State::NotAFile)
    return Result<bool>::Failed(marker.why);
  return Result<bool>::Ok(marker.Read());
}

// The way forward when something other than a plain file stands at the
// marker's place in cdk (a link, one leading nowhere included, or a
// folder): moved out, the folder is set up afresh, or, in use, given its
// marker again. "" when no such thing stands there (cdk itself a link is
// said by the marker's look; a look that fails says nothing more).
std::string MarkerInPlaceAdvice() {
  const fs::RecordFile marker = fs::RecordFilePresence(SetUpMarker());
  if (marker.state != fs::RecordFile::State::NotAFile) return {};
  if (!fs::PathInsideProgramFolder(shell::SystemFolderName).Inside()) return {};
  return "。请把 " + fs::ShownPath(SetUpMarker()) + " 移出程序目录（设置完毕的标记只能是一个普通文件）；" +
         InUseAdvice() + "；如果是刚安装、没有用过的程序目录，移出之后再启动程序即可";
}

// What a run makes, as its mark lists it (paths relative to the program
// folder, one a line): "D\t" the folders it creates, "F\t" the files it
// makes (tables with their memo files). As the run goes, the mark is
// written again after each stage with "S\t<stage>" and, for each listed
// file then standing, "H\t<bytes>\t<SHA-256>\t<file>": what the run itself
// left there. A file found otherwise was put there by someone else.
struct RunMade {
  std::string identity;  // the folder's data identity the mark names
  std::vector<std::string> folders;
  std::vector<std::string> files;
  int stage = 0;
  std::map<std::string, std::string> prints;  // file -> "<bytes>\t<SHA-256>"
};

// The stages after which the mark is written again.
enum Stage { MarkWritten, OperatorsMade, TreeCopied, DatesShifted, ChartMade, PersonnelMade };

// The first line of a mark: its form and whose it is. The third form names
// the folder's data identity (folder_identity.h), which travels with the
// folder; the second named the program folder's path (taken only there); a
// mark of the first form has no such line.
constexpr std::string_view MarkHead = "YJSETUP\t3\t";
constexpr std::string_view PathMarkHead = "YJSETUP\t2\t";

// A file's fingerprint: its size and SHA-256; nullopt when it cannot be
// read, with why (the call, the reason and the file named).
std::optional<std::string> Fingerprint(const std::string& relative, std::string& why) {
  const fs::RecordFile file = fs::ReadRecordFile(fs::InProgramFolder(relative), std::size_t(1) << 31);
  if (!file.Read()) {
    why = file.why.empty() ? "没有 " + fs::ShownPath(fs::InProgramFolder(relative)) : file.why;
    return std::nullopt;
  }
  return std::to_string(file.text.size()) + "\t" + cipher::Sha256Hex(file.text);
}

std::string MarkText(const RunMade& made) {
  std::string text = std::string(MarkHead) + made.identity + "\r\n";
  for (const std::string& folder : made.folders) text += "D\t" + folder + "\r\n";
  for (const std::string& file : made.files) text += "F\t" + file + "\r\n";
  if (made.stage > 0) text += "S\t" + std::to_string(made.stage) + "\r\n";
  for (const auto& [file, print] : made.prints) text += "H\t" + print + "\t" + file + "\r\n";
  return text;
}

// The mark written again at `stage`, with the fingerprint of every listed
// file that stands; "" when done, else why not.
std::string MarkStage(RunMade& made, int stage) {
  store::CloseAllTables();
  made.stage = stage;
  made.prints.clear();
  for (const std::string& file : made.files) {
    const fs::Look there = fs::FileExists(fs::InProgramFolder(file));
    if (there.Failed()) return there.Why();
    if (there.NotThere()) continue;
    std::string why;
    const std::optional<std::string> print = Fingerprint(file, why);
    if (!print) return why;
    made.prints[file] = *print;
  }
  if (fs::WriteFile(FirstRunMark(), MarkText(made))) return {};
  return "不能写入（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(FirstRunMark());
}

// Everything a run may make, whatever was there before it: the folders lsk,
// bfk and cdk, the folder's identity, the operator tables, every folder and
// file of the pristine tree, the default chart, the start marker
// cdk\cdk.ini and, last, the marker cdk\cdk.edb of a folder set up whole.
RunMade PlannedRun(const TreeListing& pristine) {
  RunMade made;
  for (std::string_view folder : {std::string_view("lsk"), std::string_view("bfk"), shell::SystemFolderName})
    made.folders.emplace_back(folder);
  for (const auto& folder : pristine.folders) made.folders.push_back(folder);
  made.files.emplace_back(FolderIdentityFile);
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

// A memo or index file of a listed table: it goes with its table.
bool IsTableCompanion(const std::vector<std::string>& files, const std::string& path) {
  const std::string extension = fs::Extension(path);
  return (extension == ".edt" || extension == ".enx") && Holds(files, fs::ReplaceExtension(path, ".edb"));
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
// when it holds only what the mark lists. Read without following links. A
// listing that fails judges nothing: `unlisted` then says why.
std::string ForeignContent(const RunMade& made, const std::string& folder, std::string& unlisted) {
  const std::string path = fs::InProgramFolder(folder);
  const fs::Listing files = fs::ListFiles(path);
  const fs::Listing folders = fs::ListFolders(path);
  unlisted = files.Failed() ? files.Why() : folders.Why();
  if (!unlisted.empty()) return {};
  for (const std::string& name : files.Names()) {
    const std::string file = fs::JoinPath(folder, name);
    if (!Holds(made.files, file) && !IsCompanionOfListed(made.files, file)) return file;
  }
  for (const std::string& name : folders.Names()) {
    const std::string sub = fs::JoinPath(folder, name);
    if (!Holds(made.folders, sub)) return sub;
  }
  return {};
}

// The stage that ends the step writing `file` (a file of the list of
// PlannedRun): the identity and the operator tables, the copy of ys, the
// default chart, cdk\cdk.ini with the personnel data, the marker.
int StageWriting(const std::string& file, const TreeListing& pristine) {
  if (file == FolderIdentityFile) return OperatorsMade;
  for (std::string_view name : {shell::GroupTreeTableName, shell::OperatorTableName, shell::UnitTableName}) {
    if (fs::ReplaceExtension(file, ".edb") == fs::JoinPath(shell::SystemFolderName, name)) return OperatorsMade;
  }
  if (Holds(pristine.files, file)) return TreeCopied;
  if (file == fs::JoinPath(shell::SystemFolderName, "cdk.ini")) return PersonnelMade;
  if (file == fs::JoinPath(shell::SystemFolderName, "cdk.edb")) return PersonnelMade + 1;
  return ChartMade;
}

// The group tree's empty table that the pristine tree carries.
std::string TreeTemplate() { return fs::JoinPath(fs::InProgramFolder("ys\\spk"), shell::TreeTemplateTableName); }

// The records the setup writes in the operator tables: the group tree's
// one node 管理员, the default operator in the default group (his password
// hashed as `hash`), the sample unit.
std::vector<store::Value> GroupNodeRow() { return {"管理员", 0, 0, 1, 3, 1}; }
std::vector<store::Value> DefaultOperatorRow(const std::string& hash, int editionCode) {
  const shell::StoredPermissionTexts permissions = shell::DefaultPermissionTexts(editionCode);
  // The one member's units: the sample unit that hsdw.edb holds.
  const std::string units = shell::JoinMemberUnits({{std::string(SampleUnitName), std::string(SampleUnitCode)}});
  return {"管理员",          shell::DefaultOperatorName(), hash, permissions.names,
          permissions.flags, store::Value::Bytes({}),      units};
}
std::vector<store::Value> SampleUnitRow() {
  return {1001.0, SampleUnitName, SampleUnitAddress, SampleUnitLegalRepresentative, SampleUnitPhone};
}

// A table's records as the texts of their fields in field order, the fields
// named in `aside` left out; a record flagged deleted begins with "*". What
// a table holds, to set beside what the setup writes there. Without rows
// when it cannot be read whole, with why, and whether the disk refused (a
// look or read the system failed: the start fails, a later one may tell)
// rather than found no table of the program there (a file cut short or
// damaged, a table without its memo file: no table the setup wrote).
using RowTexts = std::vector<std::vector<std::string>>;
struct TableRead {
  std::optional<RowTexts> rows;
  std::string why;
  bool diskRefused = false;
};
TableRead ReadRowTexts(const std::string& path, const std::vector<std::string>& aside) {
  store::OpenOptions options;
  options.password = shell::DecipherPassword(shell::BuildPasswordMaterial().DatabasePassword());
  options.readOnly = true;
  store::Table table;
  TableRead read;
  // Only a reason this read's own calls noted tells a refusal: an older
  // failure the thread got over is none of this table's.
  const store::CallReason call;
  const auto refused = [&](std::string why) {
    // The store names the system's reason in its text when the disk refused.
    const std::string& system = call.Noted();
    read.diskRefused = !system.empty() && why.find(system) != std::string::npos;
    read.why = "不能读取（" + Reason(std::move(why)) + "） " + fs::ShownPath(path);
    return read;
  };
  if (!table.Open(path, options)) return refused(table.LastError());
  RowTexts rows;
  bool damaged = false;
  const bool scanned = table.Scan([&](const store::RecordView& record) {
    damaged = record.IsDamaged();
    if (damaged) return false;
    std::vector<std::string> row{record.IsDeleted() ? "*" : ""};
    for (int field = 1; field <= table.FieldCount(); ++field) {
      if (!Holds(aside, table.FieldName(field))) row.push_back(record.Get(field).AsText());
    }
    rows.push_back(std::move(row));
    return true;
  });
  if (!scanned) return refused(table.LastError());
  if (damaged) return refused("其中有损坏的记录");
  read.rows = std::move(rows);
  return read;
}

// Why `file` is no table the setup wrote, or why the disk did not let it
// be told (`unreadable`), from a read of a table that failed.
std::string UnreadTable(const std::string& file, const TableRead& read, bool& unreadable) {
  unreadable = read.diskRefused;
  if (unreadable) return read.why;
  return "其中的 " + file + " 不是首次运行设置写下的（" + read.why + "）";
}

RowTexts AsRowTexts(const std::vector<std::vector<store::Value>>& rows) {
  RowTexts texts;
  for (const auto& row : rows) {
    texts.push_back({""});
    for (const store::Value& value : row) texts.back().push_back(value.AsText());
  }
  return texts;
}

// Whether each record of `rows` is one of `written` (the records the setup
// writes there), every one at most once.
bool OnlyRecordsOf(RowTexts rows, RowTexts written) {
  for (const auto& row : rows) {
    const auto found = std::find(written.begin(), written.end(), row);
    if (found == written.end()) return false;
    written.erase(found);
  }
  return true;
}

// The operator tables as the setup writes them: at most the group tree's
// node (or the records of the empty tree it copies first), the default
// operator with the default password (his hash is salted, so it is
// checked, not compared) and the sample unit. "" when `table` (one of the
// three) holds no more, else what it holds beyond.
std::string OperatorTableBeyondSetup(const std::string& table, bool& unreadable) {
  const std::string name = fs::FileName(table);
  const TableRead read = ReadRowTexts(fs::InProgramFolder(table), {});
  if (!read.rows) return UnreadTable(table, read, unreadable);
  RowTexts written;
  if (name == shell::OperatorTableName) {
    for (const auto& row : *read.rows) {
      // The hash of the default password, as it stands, or the record is none of the setup's.
      if (row.size() > 3 && cipher::VerifyPassword(row[3], shell::DefaultOperatorPassword()))
        written = AsRowTexts({DefaultOperatorRow(row[3], shell::EditionCode)});
    }
  } else if (name == shell::UnitTableName) {
    written = AsRowTexts({SampleUnitRow()});
  } else {
    const TableRead copied = ReadRowTexts(TreeTemplate(), {});
    if (!copied.rows) return UnreadTable(table, copied, unreadable);
    written = AsRowTexts({GroupNodeRow()});
    written.insert(written.end(), copied.rows->begin(), copied.rows->end());
  }
  if (OnlyRecordsOf(*read.rows, written)) return {};
  return "其中的 " + table + " 不是首次运行设置写下的（有设置没有写下的记录：" +
         (name == shell::OperatorTableName ? std::string("另有操作员，或密码、权限改过") : std::string("另有数据")) +
         "）";
}

// The fields the sample-date shift changes in the tables of hsk and gzk it
// rewrites in place (samplebooks/sample_dates.h).
const std::vector<std::string> ShiftedFields = {"年", "月", "日"};

// Why a listed file that stands, and that no fingerprint of the mark shows
// to be the run's (the step under way writes or rewrites it), holds what
// the setup did not write; "" when it holds nothing else. What each step
// writes: the folder's identity named by the mark and the operator tables
// (OperatorTableBeyondSetup); a copy of ys, byte for byte; the records of
// ys's table with their dates shifted. The default chart (from the
// folder's cspz.ini), the personnel demo data (drawn at random) and the
// start marker cdk\cdk.ini are taken while their step is under way.
// `unreadable` when a file could not be read to tell.
std::string BeyondSetup(const RunMade& made, const std::string& file, bool& unreadable) {
  const std::string path = fs::InProgramFolder(file);
  const std::string table = fs::ReplaceExtension(file, ".edb");
  const std::string top = text::SplitText(file, "\\").front();
  if (file == FolderIdentityFile) {
    const fs::RecordFile standing = fs::ReadRecordFile(path, MarkBytesAtMost);
    unreadable = standing.state == fs::RecordFile::State::Unreadable;
    if (unreadable) return standing.why;
    if (standing.Read() && standing.text == FolderIdentityText(made.identity)) return {};
    return "其中的 " + file + " 不是首次运行设置写下的（数据标识不同）";
  }
  std::string why;
  const auto failed = [&](std::string reason) {
    unreadable = true;
    return reason;
  };
  // A memo or index file whose listed table is gone (a removal cut short
  // takes the table first) holds no record.
  if (IsTableCompanion(made.files, file)) {
    const fs::Look standing = fs::FileExists(fs::InProgramFolder(table));
    if (standing.Failed()) return failed(standing.Why());
    if (standing.NotThere()) return {};
  }
  for (std::string_view name : {shell::GroupTreeTableName, shell::OperatorTableName, shell::UnitTableName}) {
    if (table == fs::JoinPath(shell::SystemFolderName, name)) return OperatorTableBeyondSetup(table, unreadable);
  }
  // What the copy of ys wrote, byte for byte.
  const fs::Look copied = fs::FileExists(fs::InProgramFolder(fs::JoinPath("ys", file)));
  if (copied.Failed()) return failed(copied.Why());
  if (copied.There()) {
    const std::optional<std::string> now = Fingerprint(file, why);
    const std::optional<std::string> before = now ? Fingerprint(fs::JoinPath("ys", file), why) : std::nullopt;
    if (!before) return failed(why);
    if (*now == *before) return {};
  }
  // The records of ys's table with their dates shifted, while the shift is under way.
  const std::string original = fs::InProgramFolder(fs::JoinPath("ys", table));
  const fs::Look shiftedTable =
      made.stage == TreeCopied && (top == "hsk" || top == "gzk") ? fs::FileExists(original) : fs::Look::Nothing();
  if (shiftedTable.Failed()) return failed(shiftedTable.Why());
  if (shiftedTable.There()) {
    const TableRead rows = ReadRowTexts(fs::InProgramFolder(table), ShiftedFields);
    if (!rows.rows) return UnreadTable(file, rows, unreadable);
    const TableRead shifted = ReadRowTexts(original, ShiftedFields);
    if (!shifted.rows) return UnreadTable(file, shifted, unreadable);
    if (*rows.rows == *shifted.rows) return {};
  }
  const bool chart = table == fs::JoinPath("hsk", shell::GeneralAccountTableName) ||
                     table == fs::JoinPath("hsk", shell::DetailAccountTableName);
  if ((made.stage == DatesShifted && chart) ||
      (made.stage == ChartMade && (top == "rsk" || file == fs::JoinPath(shell::SystemFolderName, "cdk.ini"))))
    return {};
  return "其中的 " + file + " 不是首次运行设置写下的（其中有设置没有写下的内容）";
}

// Why a listed file that stands is not shown to be the run's: someone
// else's records may stand there. One rule for every form of the mark: a
// listed file is the run's only as the mark proves it (its fingerprint at
// the mark's last stage), or, where the step under way writes or rewrites
// it, as it holds nothing but what that step writes (BeyondSetup); one the
// step that writes it has not begun is never the run's. The older forms (no
// identity: the first, with no head line, and the second, naming the
// program folder's path) say neither how far the run went nor what it
// wrote, so every listed file that stands is unproven. "" when every one is
// the run's own; `unreadable` when a file could not be read to tell.
std::string ForeignRecords(const RunMade& made, const TreeListing& pristine, bool& unreadable) {
  const bool staged = !made.identity.empty();
  // A table, where the user's records stand, is named before a settings
  // file: the reason points at the data that are kept.
  std::vector<std::string> files = made.files;
  std::stable_partition(files.begin(), files.end(), [](const std::string& f) { return fs::Extension(f) == ".edb"; });
  for (const std::string& listed : files) {
    const std::string file = fs::ToProgramSeparators(listed);
    if (made.prints.contains(listed)) continue;
    const fs::RecordFile standing = fs::RecordFilePresence(fs::InProgramFolder(file));
    if (standing.state == fs::RecordFile::State::Unreadable) {
      unreadable = true;
      return standing.why;
    }
    if (standing.Absent()) continue;
    if (staged && StageWriting(file, pristine) <= made.stage + 1) {
      if (const std::string why = BeyondSetup(made, file, unreadable); !why.empty()) return why;
      continue;
    }
    if (!staged) return "其中的 " + file + " 不是首次运行设置写下的（旧式的标记没有记下设置写下的内容，不能确认）";
    return "其中的 " + file + " 不是首次运行设置写下的（设置还没有进行到写它的一步）";
  }
  for (const auto& [file, print] : made.prints) {
    const fs::RecordFile standing = fs::RecordFilePresence(fs::InProgramFolder(file));
    if (standing.state == fs::RecordFile::State::Unreadable) {
      unreadable = true;
      return standing.why;
    }
    if (standing.Absent()) continue;
    std::string why;
    const std::optional<std::string> now = Fingerprint(file, why);
    if (!now) {
      unreadable = true;
      return why;
    }
    if (*now == print) continue;
    // Rewritten since (by the step under way) or by someone else: judged by what it holds.
    if (why = BeyondSetup(made, fs::ToProgramSeparators(file), unreadable); why.empty()) continue;
    if (unreadable) return why;
    return "其中的 " + file + " 已不是首次运行设置写下的（内容不同）";
  }
  return {};
}

// The mark's paths judged before any is acted upon: each one the setup
// makes (PlannedRun), lying inside the program folder with no link on its
// way (fs::PathInsideProgramFolder), every folder to remove holding only
// what the mark lists. "" when the mark may be acted upon, else why not;
// `unreadable` when a folder could not be listed to tell.
std::string UntrustedPaths(const RunMade& made, const TreeListing& pristine, bool& unreadable) {
  const RunMade planned = PlannedRun(pristine);
  std::vector<std::string> printed;
  for (const auto& [file, print] : made.prints) printed.push_back(file);
  for (const auto& [list, plannedList] :
       {std::pair{&made.folders, &planned.folders}, {&made.files, &planned.files}, {&printed, &made.files}}) {
    for (const std::string& path : *list) {
      if (!Holds(*plannedList, fs::ToProgramSeparators(path))) return "其中的 " + path + " 不是首次运行设置建立的";
      const fs::Contained inside = fs::PathInsideProgramFolder(path);
      unreadable = inside.Failed();
      if (unreadable) return inside.Why();
      if (!inside.Inside()) return "其中的 " + path + " 不在程序目录之内或经过链接";
    }
  }
  for (const std::string& folder : made.folders) {
    std::string unlisted;
    const std::string foreign = ForeignContent(made, fs::ToProgramSeparators(folder), unlisted);
    unreadable = !unlisted.empty();
    if (unreadable) return unlisted;
    if (!foreign.empty()) return "目录中有设置之外的文件 " + foreign;
  }
  return {};
}

// What a mark found at start-up stands for: the run that wrote it made
// `made` and was cut short, or it reached its end (`finished`: the marker
// cdk\cdk.edb, written just before the mark's removal, is there) and only
// the mark is left to remove. Or why it is refused, and whether that is a
// file that could not be read (the start then fails: a later start may read
// it) rather than a mark that every start refuses alike.
struct MarkVerdict {
  RunMade made;
  bool finished = false;
  std::string refused;
  bool unreadable = false;
};

MarkVerdict Refused(std::string why, bool unreadable = false) {
  MarkVerdict verdict;
  verdict.refused = std::move(why);
  verdict.unreadable = unreadable;
  return verdict;
}

// The lines of a mark read into `made`; "" when each is one a run writes.
std::string ParseMarkLines(const std::vector<std::string>& lines, std::size_t first, RunMade& made) {
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line.size() < 3 || line[1] != '\t') return "其中有无法识别的行";
    const std::string rest = line.substr(2);
    if (line[0] == 'D' || line[0] == 'F') {
      (line[0] == 'D' ? made.folders : made.files).push_back(rest);
    } else if (line[0] == 'S' && rest.size() == 1 && rest[0] >= '1' && rest[0] <= '0' + PersonnelMade) {
      made.stage = rest[0] - '0';
    } else if (const std::vector<std::string> fields = text::SplitText(rest, "\t");
               line[0] == 'H' && fields.size() == 3 && cipher::IsSha256Hex(fields[1])) {
      made.prints[fields[2]] = fields[0] + "\t" + fields[1];
    } else {
      return "其中有无法识别的行";
    }
  }
  return {};
}

// Whose the mark says it is, by its head: "" when this folder's (or when it
// names none), else why not.
std::string NotThisFolders(const std::string& head, RunMade& made, bool& named, bool& unreadable,
                           bool& identityAbsent) {
  if (head.rfind(PathMarkHead, 0) == 0) {
    named = true;
    const std::string folder = head.substr(PathMarkHead.size());
    const fs::Reading<std::string> here = fs::ResolvedPath(fs::ProgramFolder());
    if (here.Failed()) {
      unreadable = true;
      return here.Why();
    }
    if (folder != here.Value()) return "它是在另一个程序目录（" + fs::ShownPath(folder) + "）中写下的";
    return {};
  }
  if (head.rfind(MarkHead, 0) != 0) return {};
  named = true;
  made.identity = head.substr(MarkHead.size());
  if (!IsToken(made.identity)) return "其中的数据标识不完整";
  const FolderIdentityRead identity = ReadFolderIdentity();
  if (identity.state == fs::RecordFile::State::Unreadable) unreadable = true;
  if (identity.state == fs::RecordFile::State::Read && identity.id != made.identity)
    return "它属于另一个程序目录的数据（数据标识不符）";
  identityAbsent = identity.state == fs::RecordFile::State::Absent;
  if (identityAbsent) return {};  // judged with what stands: see ReadMark
  return identity.state == fs::RecordFile::State::Read ? std::string() : identity.why;
}

// The mark read and judged whole. A mark belongs to this folder's own run:
// it names this folder's data identity (or, of the second form, this
// program folder; a mark of the first form names none and is judged by the
// rest). Beside cdk\cdk.edb it is the mark of a run that finished, when it
// names this folder, and refused otherwise: nothing of a folder set up whole
// is removed by a mark. Else its paths must pass UntrustedPaths and its
// files ForeignRecords. A mark naming an identity where the folder has none
// is of a run cut short before it wrote the identity: it is taken only
// while no file it lists stands (so it can remove at most empty folders).
MarkVerdict ReadMark(std::string_view text) {
  MarkVerdict verdict;
  RunMade& made = verdict.made;
  std::vector<std::string> lines = text::SplitText(text, "\n");
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  bool named = false, unreadable = false, identityAbsent = false;
  const std::string head = lines.empty() ? std::string() : lines.front();
  if (const std::string why = NotThisFolders(head, made, named, unreadable, identityAbsent); !why.empty())
    return Refused(why, unreadable);
  if (const std::string why = ParseMarkLines(lines, named ? 1 : 0, made); !why.empty()) return Refused(why);
  const Result<bool> setUp = MarkerStands();
  if (!setUp) return Refused(setUp.error(), true);
  if (*setUp) {
    if (!named || identityAbsent)
      return Refused("程序目录已设置完毕（有 cdk\\cdk.edb），标记不能说明它属于这个程序目录");
    verdict.finished = true;
    return verdict;
  }
  if (identityAbsent) {
    for (const std::string& file : made.files) {
      const fs::Look there = fs::Exists(fs::InProgramFolder(fs::ToProgramSeparators(file)));
      if (there.Failed()) return Refused(there.Why(), true);
      if (there.There()) return Refused("程序目录中没有数据标识 " + std::string(FolderIdentityFile) + "，却有 " + file);
    }
  }
  TreeListing pristine;
  if (const std::string why = ListTree(fs::InProgramFolder("ys"), "", pristine); !why.empty())
    return Refused(why, true);
  if (const std::string why = UntrustedPaths(made, pristine, unreadable); !why.empty()) return Refused(why, unreadable);
  if (const std::string why = ForeignRecords(made, pristine, unreadable); !why.empty()) return Refused(why, unreadable);
  return verdict;
}

// A change of the run whose roll-back failed (the sample-date shift, the
// default chart, the personnel data) leaves its journal in the program
// folder or beside the tables it names: it is rolled back before any of
// them goes, so no journal outlives the tables it would put back (the next
// start would set it aside as one that names tables no longer there). ""
// when every such journal was rolled back or none stands, else why not:
// nothing is removed then, and the next start rolls it back first.
std::string RollBackRunChanges(const RunMade& made) {
  std::vector<std::string> folders{fs::ProgramFolder()};
  for (const std::string& file : made.files) {
    const std::string folder = fs::ParentFolder(fs::InProgramFolder(fs::ToProgramSeparators(file)));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    const store::ChangeRecovery undone = store::RecoverInterruptedChanges(folder);
    if (!undone) return "未完成的修改没有撤销（" + Reason(undone.error()) + "） " + fs::ShownPath(folder);
  }
  return {};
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
  if (const std::string why = RollBackRunChanges(made); !why.empty()) return why;
  for (auto it = made.files.rbegin(); it != made.files.rend(); ++it) {
    // Deleted with its table, after it: a table never stands without its memo file.
    if (IsTableCompanion(made.files, fs::ToProgramSeparators(*it))) continue;
    const fs::Contained inside = fs::PathInsideProgramFolder(*it);
    if (inside.Failed()) return inside.Why() + "，没有删除";
    if (!inside.Inside()) return "不在程序目录之内或经过链接，没有删除 " + *it;
    const std::string& path = inside.Path();
    const bool table = fs::Extension(path) == ".edb";
    // A table goes before its memo, index and journal files: a removal
    // refused or cut short never leaves a table without its memo file,
    // which no judgement of a mark could tell from one copied in alone.
    if (!fs::DeleteFile(path)) return "不能删除（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(path);
    if (!table) continue;
    std::string why;
    {
      // The reason of this deletion's own calls, never an older failure's
      // left on the thread; the store's own words when none of its calls
      // noted one (a table it found open, a look at it refused).
      const store::CallReason call;
      if (store::DeleteTableFiles(path)) continue;
      why = call.Noted().empty() ? store::LastStoreError() : call.Noted();
    }
    // A companion of the table stays, or the table itself: it is named with why.
    return "不能删除（" + Reason(why) + "） " + fs::ShownPath(path);
  }
  for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it) {
    const fs::Contained inside = fs::PathInsideProgramFolder(*it);
    if (inside.Failed()) return inside.Why() + "，没有删除";
    if (!inside.Inside()) return "不在程序目录之内或经过链接，没有删除 " + *it;
    const std::string& path = inside.Path();
    if (!fs::DeleteFolder(path)) return "不能删除目录（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(path);
  }
  if (!fs::DeleteFile(FirstRunMark()))
    return "不能删除（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(FirstRunMark());
  return {};
}

}  // namespace

Result<bool> FolderSetUpWhole() {
  const fs::RecordFile mark = fs::RecordFilePresence(FirstRunMark());
  if (mark.state == fs::RecordFile::State::Unreadable) return Result<bool>::Failed(mark.why);
  if (!mark.Absent()) return Result<bool>::Ok(false);  // a run cut short (or a mark to judge) stands
  return MarkerStands();
}

bool NeedsFirstRunSetup() {
  // What cannot be told goes to the setup, which says why it cannot go on.
  const Result<bool> whole = FolderSetUpWhole();
  return !whole || !*whole;
}

shell::Outcome RemoveUnfinishedFirstRun() {
  const fs::RecordFile mark = fs::ReadRecordFile(FirstRunMark(), MarkBytesAtMost);
  if (mark.Absent()) return shell::Outcome::Success();
  if (mark.state == fs::RecordFile::State::Unreadable) return Stop("不能确认上次的设置是否完成：" + mark.why);
  // A mark standing through a link, or too large for a run's, is no mark
  // of this folder's.
  if (!mark.Read()) return Stop(UntrustedMarkText(mark.why));
  const MarkVerdict verdict = ReadMark(mark.text);
  if (verdict.unreadable) return Stop("不能确认上次的设置是否完成：" + verdict.refused);
  if (!verdict.refused.empty()) return Stop(UntrustedMarkText(verdict.refused));
  if (verdict.finished) {
    if (!fs::DeleteFile(FirstRunMark()))
      return Stop("不能删除（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(FirstRunMark()));
    return shell::Outcome::Success();
  }
  if (const std::string why = RemoveRunMade(verdict.made); !why.empty())
    return Stop("上次的设置被中断，其中已建立的文件未能清除：" + why);
  return shell::Outcome::Success();
}

shell::Outcome SeedOperatorTables(const shell::PasswordEntry& databasePassword, int editionCode) {
  const std::string password = shell::DecipherPassword(databasePassword);

  // The group tree: the pristine tree's empty tree table with one node.
  const std::string tree = InSystemFolder(shell::GroupTreeTableName);
  if (!store::CopyTableFiles(TreeTemplate(), tree))
    return shell::Outcome::Failure(store::LastStoreError(), shell::ErrorIcon);
  {
    store::Table table;
    if (!table.Open(tree, password) || !table.Clear() || !table.AddRecord(GroupNodeRow()) || !table.Close())
      return shell::Outcome::Failure(table.LastError(), shell::ErrorIcon);
  }

  // The operator table with the default group.
  const std::string hash = cipher::HashPassword(shell::DefaultOperatorPassword());
  if (hash.empty()) return shell::Outcome::Failure("不能生成默认密码", shell::ErrorIcon);
  if (shell::Outcome done = WriteTable(InSystemFolder(shell::OperatorTableName), shell::OperatorGroupFields(), password,
                                       {DefaultOperatorRow(hash, editionCode)});
      !done)
    return done;

  // The unit table with the sample unit.
  return WriteTable(InSystemFolder(shell::UnitTableName), shell::AccountingUnitFields(), password, {SampleUnitRow()});
}

shell::Outcome RunFirstTimeSetup(const shell::PasswordEntry& databasePassword, std::mt19937& random) {
  // A run cut short goes first, so this one starts from the folder as it was.
  if (shell::Outcome removed = RemoveUnfinishedFirstRun(); !removed) return removed;
  const Result<bool> whole = FolderSetUpWhole();
  if (!whole) return Stop("不能确认程序目录是否设置完毕：" + whole.error() + MarkerInPlaceAdvice());
  if (*whole) return shell::Outcome::Success();  // a run that had finished
  const std::string ys = fs::InProgramFolder("ys");
  for (const std::string& needed : {fs::JoinPath(fs::JoinPath(ys, "spk"), shell::TreeTemplateTableName),
                                    shell::VoucherTablePath(fs::JoinPath(ys, "hsk"))}) {
    const fs::Look there = fs::FileExists(needed);
    if (there.Failed()) return Stop(there.Why());
    if (there.NotThere()) return Stop("程序目录中缺少原始数据目录 ys");
  }

  // Never overwrite existing data, nor what could not be looked at.
  for (std::string_view name : {shell::OperatorTableName, shell::UnitTableName, shell::GroupTreeTableName}) {
    const fs::Look there = fs::Exists(InSystemFolder(name));
    if (there.Failed()) return Stop(there.Why());
    if (there.There())
      return Stop("程序目录没有设置完毕（没有 cdk\\cdk.edb），其中却已有操作员或核算单位数据（cdk\\" +
                  std::string(name) + "），不能覆盖。" + InUseAdvice());
  }
  TreeListing pristine;
  if (const std::string why = ListTree(ys, "", pristine); !why.empty()) return Stop(why);
  for (const auto& file : pristine.files) {
    const fs::Look there = fs::Exists(fs::InProgramFolder(file));
    if (there.Failed()) return Stop(there.Why());
    if (there.There())
      return Stop("程序目录没有设置完毕（没有 cdk\\cdk.edb），其中却已有数据（" + file + "），不能覆盖。" +
                  InUseAdvice());
  }

  // Before anything else, the mark names the folder's data identity (kept
  // when the folder has one, else drawn: the run writes it) and lists what
  // the run makes: the folders of PlannedRun not there yet, and its files
  // (cdk\cdk.ini only when it is not there yet). A failure removes it all
  // again, and so does the next start after a kill before cdk\cdk.edb
  // (RemoveUnfinishedFirstRun), so the setup then runs afresh.
  RunMade made = PlannedRun(pristine);
  // What stands already is none of the run's: a folder that cannot be
  // looked at is no folder the run may list (and remove).
  std::vector<std::string> absent;
  for (const std::string& folder : made.folders) {
    const fs::Look there = fs::FolderExists(fs::InProgramFolder(folder));
    if (there.Failed()) return Stop(there.Why());
    if (there.NotThere()) absent.push_back(folder);
  }
  made.folders = std::move(absent);
  const fs::Look settings = fs::Exists(InSystemFolder("cdk.ini"));
  if (settings.Failed()) return Stop(settings.Why());
  if (settings.There()) std::erase(made.files, fs::JoinPath(shell::SystemFolderName, "cdk.ini"));
  const FolderIdentityRead identity = ReadFolderIdentity();
  const bool newIdentity = identity.state == fs::RecordFile::State::Absent;
  if (identity.state == fs::RecordFile::State::Read) {
    made.identity = identity.id;
    std::erase(made.files, std::string(FolderIdentityFile));
  } else if (newIdentity) {
    made.identity = DrawToken();
    if (made.identity.empty()) return Stop("不能生成数据标识");
  } else {
    return Stop(identity.why);
  }
  if (!fs::WriteFile(FirstRunMark(), MarkText(made)))
    return Stop("不能写入（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(FirstRunMark()));
  auto undo = [&](std::string why) {
    if (const std::string left = RemoveRunMade(made); !left.empty())
      return Stop(why + "；已建立的文件未能清除（" + left + "），下次启动时清除");
    return Stop(std::move(why));
  };
  for (std::string_view folder : {std::string_view("lsk"), std::string_view("bfk"), shell::SystemFolderName}) {
    if (!fs::CreateFolder(fs::InProgramFolder(folder)))
      return undo("不能建立目录（" + Reason(fs::LastFolderError()) + "） " +
                  fs::ShownPath(fs::InProgramFolder(folder)));
  }
  const std::string identityPath = fs::InProgramFolder(FolderIdentityFile);
  if (newIdentity && !fs::WriteFile(identityPath, FolderIdentityText(made.identity)))
    return undo("不能写入（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(identityPath));
  // After each stage the mark holds the fingerprints of what the run left.
  const auto stage = [&](int reached) { return MarkStage(made, reached); };
  if (shell::Outcome done = SeedOperatorTables(databasePassword, shell::EditionCode); !done) return undo(done.message);
  if (const std::string why = stage(OperatorsMade); !why.empty()) return undo(why);
  if (!fs::CopyFolderTree(ys, fs::ProgramFolder()))
    return undo("复制原始数据目录 ys 失败（" + Reason(fs::LastFileError()) + "）");
  if (const std::string why = stage(TreeCopied); !why.empty()) return undo(why);
  if (shell::Outcome done = ShiftSampleDates(databasePassword); !done) return undo(done.message);
  if (const std::string why = stage(DatesShifted); !why.empty()) return undo(why);
  if (shell::Outcome done = accounts::CreateDefaultAccountTables(databasePassword); !done) return undo(done.message);
  if (const std::string why = stage(ChartMade); !why.empty()) return undo(why);
  // Nothing reads this marker; a file that does not take it is no reason to stop.
  shell::WriteEncryptedIniValue(InSystemFolder("cdk.ini"), "", "开始", "打开", "1");
  if (shell::Outcome done = GeneratePersonnelDemoData(databasePassword, random); !done) return undo(done.message);
  if (const std::string why = stage(PersonnelMade); !why.empty()) return undo(why);

  // The marker of a folder set up whole: from here the next start takes the
  // mark for one of a run that finished, and removes the mark alone.
  store::CloseAllTables();
  if (!fs::WriteFile(SetUpMarker(), ""))
    return undo("不能写入（" + Reason(fs::LastFileError()) + "） " + fs::ShownPath(SetUpMarker()));
  // Past the marker the run is done: a mark the disk keeps is one of a run
  // that finished, which the next start removes alone.
  static_cast<void>(fs::DeleteFile(FirstRunMark()));
  return shell::Outcome::Success();
}

}  // namespace yj::maintenance
