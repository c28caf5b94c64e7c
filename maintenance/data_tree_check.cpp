// The data judged as the program keeps them. See data_tree_check.h.
#include "maintenance/data_tree_check.h"

#include <set>

#include "maintenance/archive_contents.h"
#include "maintenance/table_layouts.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/verify_table.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_text.h"
#include "platform/text/result.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"

namespace yj::maintenance {

namespace {

std::string Shown(std::string_view relative) { return fs::ShownPath(fs::ToProgramSeparators(relative)); }

// A folder below a data folder, which the program never makes.
std::string StrayFolderText(const std::string& relative) { return "数据目录中有不属于数据的目录 " + Shown(relative); }

// Why a folder (`relative`, at `path`) holds a folder, or could not be
// listed; "" when it holds none.
std::string FirstInnerFolder(const std::string& relative, const std::string& path) {
  const fs::Listing inner = fs::ListFolders(path);
  if (inner.Failed()) return inner.Why();
  return inner.Names().empty() ? std::string() : StrayFolderText(fs::JoinPath(relative, inner.Names().front()));
}

// The books folders of hsk against the units of the unit table.
std::string UnitFolderRefusal(const DataPlace& place, const shell::PasswordEntry& databasePassword) {
  const std::string unitTable = fs::JoinPath(place(shell::UnitTable.folder), shell::UnitTable.name);
  const std::string shownTable = Shown(shell::RelativeTablePath(shell::UnitTable));
  // A table of another layout would read as no unit at all: the folders are
  // judged only by the program's own unit table.
  // A unit table that cannot be looked at judges nothing: refused, naming it.
  const fs::Look table = fs::Exists(unitTable);
  if (table.Failed()) return table.Why();
  if (table.There()) {
    const std::string relative = shell::RelativeTablePath(shell::UnitTable);
    const std::string password = shell::DecipherPassword(databasePassword);
    if (std::string why = ForeignLayoutText(relative, unitTable, password); !why.empty()) return why;
  }
  std::int64_t damaged = 0;
  const shell::AccountingUnits units = shell::ReadAccountingUnitTableAt(unitTable, databasePassword, damaged);
  if (!units) return "核算单位表 " + shownTable + " 无法读取（" + units.error() + "）";
  if (damaged > 0) return "核算单位表 " + shownTable + " 有 " + std::to_string(damaged) + " 行已损坏";
  const std::string books = place(BooksFolderName);
  // A folder with no unit table yet (before its first-run setup) has no
  // units to judge its books folders by.
  const bool judged = table.There();
  // Two units of one code or one name are refused as the unit window's
  // 保存 refuses them: the login and the books folder could tell them apart
  // by neither.
  std::set<std::string> codes, names;
  for (const shell::AccountingUnit& unit : *units) {
    const bool newCode = codes.insert(unit.CodeText()).second;
    if (!newCode || !names.insert(text::NormalizeKeyText(unit.name)).second)
      return "核算单位表 " + shownTable + " 第 " + text::IntToText(unit.recordNumber) + " 行的单位“" + unit.name +
             "”（代码 " + unit.CodeText() + "）与另一单位的代码或名称重复";
  }
  const fs::Listing bookFolders = fs::ListFolders(books);
  if (bookFolders.Failed()) return bookFolders.Why();
  for (const std::string& name : bookFolders.Names()) {
    const std::string relative = fs::JoinPath(BooksFolderName, name);
    if (judged && !codes.contains(name))
      return "核算单位目录 " + Shown(relative) + " 不属于核算单位表 " + shownTable + " 中的任何单位";
    if (std::string inner = FirstInnerFolder(relative, fs::JoinPath(books, name)); !inner.empty()) return inner;
  }
  for (const shell::AccountingUnit& unit : *units) {
    const fs::Look folder = fs::FolderExists(fs::JoinPath(books, unit.CodeText()));
    if (folder.Failed()) return folder.Why();
    if (folder.NotThere())
      return "核算单位“" + unit.name + "”（代码 " + unit.CodeText() + "）没有它的目录 " +
             Shown(fs::JoinPath(BooksFolderName, unit.CodeText()));
  }
  return "";
}

// An index file: any case of ".enx".
bool IsIndexFileName(std::string_view relativePath) { return text::LowerAscii(fs::Extension(relativePath)) == ".enx"; }

// Why the index at `path` (shown as `relativePath`) is not one its table
// reads as the program uses it: the table it belongs to (archive_contents.h),
// beside it, opened read-only with the index attached, as the program opens
// it. A file that is no index of that table fails the open; a damaged index
// that still tells its field is taken, since the table rebuilds it at its
// next open. An index the program opens for a field must order by that
// field, as the table took it: a good index of another field (the names'
// dwmc.enx saved as dwbh.enx, the vouchers' index under a customer index's
// name) opens, and the customers would be found through it by the wrong
// field. An index without its table is no index of any: an archive holding
// one is refused for that (CompanionWithoutTableRefusal), a backup leaves it
// out. A table that cannot be looked at is neither: refused, naming it.
std::string UnreadableIndexText(std::string_view relativePath, std::string_view path, std::string_view password) {
  const std::string shown = "索引文件 " + Shown(relativePath);
  const std::string owner = fs::JoinPath(fs::ParentFolder(path), fs::FileName(CompanionOwnerTable(relativePath)));
  const Result<bool> stands = CompanionTableStands(relativePath, owner);
  if (!stands) return stands.error();
  if (!*stands) return "";
  store::Table table;
  store::OpenOptions options;
  options.password = std::string(password);
  options.indexFiles = {std::string(path)};
  options.readOnly = true;
  if (!table.Open(owner, options)) return shown + " 不能随它的表读取（" + table.LastError() + "）";
  const std::string field = table.IndexedField(path);
  (void)table.Close();  // opened read-only: nothing to write
  if (const std::string wanted = IndexedFieldWanted(relativePath); !wanted.empty() && field != wanted)
    return shown + " 不是程序在此处使用的索引（按字段“" + field + "”排序，程序按“" + wanted + "”使用它）";
  return "";
}

// Whether `relativePath` is the place of the marker cdk\cdk.edb.
bool IsMarkerPlace(std::string_view relativePath) {
  return fs::ToProgramSeparators(relativePath) == fs::JoinPath(shell::SystemFolderName, SetupMarkerName);
}

// Why the file at `path`, at the marker's place, is not the marker: an
// empty file, never a table (the start takes any file there for a folder
// set up whole, and the setup's tables are judged by their own names); ""
// when it is empty.
std::string MarkerRefusal(std::string_view relativePath, std::string_view path) {
  const std::string shown = fs::ToProgramSeparators(relativePath);
  const fs::Reading<std::int64_t> size = fs::FileSize(path);
  if (size.Failed()) return "标记文件 " + shown + " 不能查看（" + size.Why() + "）";
  if (size.There() && size.Value() == 0) return "";
  return "标记文件 " + shown + " 不是空文件（它只标记程序目录已设置完毕，不能是表或别的数据）";
}

}  // namespace

bool IsTableFileName(std::string_view relativePath) { return text::LowerAscii(fs::Extension(relativePath)) == ".edb"; }

std::string UnreadableTableText(std::string_view relativePath, std::string_view path, std::string_view password) {
  const auto judged = [&]() -> std::string {
    if (IsIndexFileName(relativePath)) return UnreadableIndexText(relativePath, path, password);
    if (!IsTableFileName(relativePath)) return "";
    if (IsMarkerPlace(relativePath)) return MarkerRefusal(relativePath, path);
    if (std::string why = UnkeptTableText(relativePath); !why.empty()) return why;
    const store::TableCheck check = store::VerifyTable(path, password);
    // Named as the archives name a table's companions, in the program's form.
    if (check.memoMissing) return MissingMemoText(relativePath);
    if (!check.ok)
      return "表文件 " + Shown(relativePath) + (check.readRefused ? " 不能读取（" : " 已损坏（") + check.error + "）";
    return ForeignLayoutText(relativePath, path, password);
  };
  // The store's reasons name the file by the path it read, which may be a
  // work copy the user never sees (a restore's staging folder).
  return NamedByPlace(judged(), path, relativePath);
}

std::string MissingMemoText(std::string_view relativePath) {
  return "表文件 " + fs::ToProgramSeparators(relativePath) + " 的同名备注文件 " +
         fs::ToProgramSeparators(fs::ReplaceExtension(relativePath, ".edt")) + " 不存在";
}

std::string NamedByPlace(std::string text, std::string_view path, std::string_view relativePath) {
  const std::string read = fs::ShownPath(path), place = Shown(relativePath);
  for (std::size_t at = text.find(read); !read.empty() && at != std::string::npos;
       at = text.find(read, at + place.size()))
    text.replace(at, read.size(), place);
  return text;
}

std::string FolderLayoutRefusal(const std::vector<std::string>& names, const DataPlace& place,
                                const shell::PasswordEntry& databasePassword) {
  for (const std::string& name : names) {
    if (name == BooksFolderName) continue;  // judged against the units below
    if (std::string inner = FirstInnerFolder(name, place(name)); !inner.empty()) return inner;
  }
  return UnitFolderRefusal(place, databasePassword);
}

}  // namespace yj::maintenance
