// Whole table files: create, create like another, copy with companions,
// delete.
#include "platform/store/table_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/change_journal.h"
#include "platform/store/store_journal.h"
#include "platform/store/store_state.h"
#include "platform/store/store_writer.h"
#include "platform/store/table.h"
#include "platform/store/table_impl.h"

namespace yj::store {
namespace {

using detail::StoreFail;

// As PrepareTarget in table_ops.cpp: the target is not open here, its
// journal is settled, and no other program holds it.
bool SettleTarget(const std::filesystem::path& native, const std::string& shown) {
  if (detail::TableState::FindOpen(native)) return StoreFail("目标表文件已打开，不能覆盖：" + shown);
  std::string why;
  const fs::Look journal = detail::HasJournal(native);
  if (journal.Failed()) return StoreFail(journal.Why());
  if (journal.There() && !detail::RecoverTable(native, nullptr, &why)) return StoreFail(why + "：" + shown);
  const fs::Look table = detail::FileExistsNative(native);
  if (table.Failed()) return StoreFail(table.Why());
  if (table.There()) {
    detail::StoreFile f;
    if (f.Open(native, detail::StoreFile::Mode::Read, &why) && !f.Lock(true))
      return StoreFail("表文件正被其他程序使用：" + shown);
  }
  return true;
}

bool WriteEmptyTable(std::string_view path, const detail::Schema& schema, const detail::CipherParams& cipher) {
  const std::string shown = fs::ShownPath(path);
  const auto native = fs::NativePath(path);
  if (!SettleTarget(native, shown)) return false;
  detail::TableWriter writer;
  std::string error;
  if (!writer.Begin(native, schema, cipher, &error) || !writer.Finish(&error) || !writer.Install(&error))
    return StoreFail(error + "：" + shown);
  return true;
}

// Copies a file to `to`. Durable: into a new file, synced. Scratch: over
// the file there, in place and cut to the source's length, without syncs
// (a new file renamed over an old one would make the file system flush it
// at once, as it does for a replace by rename).
bool CopyOneFile(const std::filesystem::path& from, const std::filesystem::path& to, bool durable,
                 std::string* error) {
  detail::StoreFile in;
  detail::StoreFile out;
  std::string why;
  const auto mode = durable ? detail::StoreFile::Mode::Create : detail::StoreFile::Mode::OpenOrCreate;
  if (!in.Open(from, detail::StoreFile::Mode::Read, &why) || !out.Open(to, mode, &why)) {
    if (error) *error = "复制表文件失败（" + why + "）";
    return false;
  }
  std::vector<unsigned char> buffer(1u << 20);
  std::uint64_t offset = 0;
  for (;;) {
    const auto got = in.ReadSomeAt(offset, buffer.data(), buffer.size());
    if (!got) {
      if (error) *error = "复制表文件失败（" + detail::SystemErrorText() + "）";
      return false;
    }
    if (*got == 0) break;
    if (!out.WriteAt(offset, buffer.data(), *got)) {
      if (error) *error = "复制表文件失败（" + detail::SystemErrorText() + "）";
      return false;
    }
    offset += *got;
  }
  // A copy over a file that was there is cut to its length; a size the disk
  // refused to tell fails the copy.
  const auto cut = [&] {
    const fs::Reading<std::uint64_t> size = out.Size();
    return size.There() && (size.Value() == offset || out.Truncate(offset));
  };
  if (durable ? !out.Sync() : !cut()) {
    if (error) *error = "复制表文件失败（" + detail::SystemErrorText() + "）";
    return false;
  }
  return true;
}

}  // namespace

bool CreateTable(std::string_view path, const std::vector<FieldSpec>& fields, std::string_view password) {
  std::string error;
  const auto schema = detail::BuildSchema(fields, &error);
  if (!schema) return StoreFail(error + "：" + fs::ShownPath(path));
  const auto cipher = detail::CipherForPassword(password);
  if (!cipher) return StoreFail("无法计算表文件的密钥：" + fs::ShownPath(path));
  return WriteEmptyTable(path, *schema, *cipher);
}

bool CreateTableLike(std::string_view path, const Table& source, const std::vector<std::string>& fieldNames) {
  const detail::TableState* state = source.State();
  if (!state) return StoreFail("来源表未打开");
  const detail::Schema& from = state->GetSchema();
  std::vector<FieldSpec> fieldList;
  if (fieldNames.empty()) {
    fieldList = detail::SchemaSpecs(from);
  } else {
    for (const auto& name : fieldNames) {
      const int i = from.Find(name);
      if (i < 0) return StoreFail("字段不存在：" + name);
      fieldList.push_back({from.fields[i].name, from.fields[i].type, from.fields[i].width});
    }
  }
  std::string error;
  const auto schema = detail::BuildSchema(fieldList, &error);
  if (!schema) return StoreFail(error + "：" + fs::ShownPath(path));
  return WriteEmptyTable(path, *schema, state->Cipher());
}

bool CopyTableFiles(std::string_view fromPath, std::string_view toPath, const std::vector<std::string>& indexFiles,
                    CopyDurability durability) {
  const std::string shownFrom = fs::ShownPath(fromPath);
  const std::string shownTo = fs::ShownPath(toPath);
  const auto from = fs::NativePath(fromPath);
  const auto to = fs::NativePath(toPath);
  std::string why;
  detail::StoreFile sourceLock;
  if (auto open = detail::TableState::FindOpen(from)) {
    if (!open->Commit()) return StoreFail(open->LastError());
  } else {
    const fs::Look journal = detail::HasJournal(from);
    if (journal.Failed()) return StoreFail(journal.Why());
    if (journal.There() && !detail::RecoverTable(from, nullptr, &why)) return StoreFail(why + "：" + shownFrom);
    // Hold the source still while it is copied.
    if (sourceLock.Open(from, detail::StoreFile::Mode::Read, &why) && !sourceLock.Lock(false))
      return StoreFail("表文件正被其他程序使用：" + shownFrom);
  }
  if (const fs::Look source = detail::FileExistsNative(from); !source.There())
    return StoreFail(source.Failed() ? source.Why() : "表文件不存在：" + shownFrom);
  {
    std::error_code ec;
    if (std::filesystem::equivalent(from, to, ec)) return StoreFail("不能把表文件复制到它自己：" + shownTo);
  }
  if (!SettleTarget(to, shownTo)) return false;

  // (source, target) pairs: the table, its memo file, its own index file,
  // the named index files.
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files;
  files.emplace_back(from, to);
  // Which companions the copy carries is judged by looks that answered:
  // one that fails refuses the copy, so no memo is left behind unsaid.
  const auto fromEdt = detail::CompanionPath(from, ".edt");
  const auto toEdt = detail::CompanionPath(to, ".edt");
  const fs::Look sourceMemo = detail::FileExistsNative(fromEdt);
  if (sourceMemo.Failed()) return StoreFail(sourceMemo.Why());
  const bool hasMemo = sourceMemo.There();
  if (hasMemo) files.emplace_back(fromEdt, toEdt);
  const auto fromEnx = detail::CompanionPath(from, ".enx");
  const fs::Look sourceIndex = detail::FileExistsNative(fromEnx);
  if (sourceIndex.Failed()) return StoreFail(sourceIndex.Why());
  if (sourceIndex.There()) files.emplace_back(fromEnx, detail::CompanionPath(to, ".enx"));
  for (const auto& name : indexFiles) {
    const auto native = fs::NativePath(name);
    const auto source = from.parent_path() / native.filename();
    if (const fs::Look index = detail::FileExistsNative(source); !index.There())
      return StoreFail(index.Failed() ? index.Why() : "索引文件不存在：" + name);
    const auto target = to.parent_path() / native.filename();
    if (source != fromEnx) files.emplace_back(source, target);
  }

  for (const auto& pair : files) {
    if (detail::TargetRefusedThroughLink(pair.second))
      return StoreFail("复制表文件失败（" + detail::SystemErrorText() + "）：" + shownTo);
  }
  if (durability == CopyDurability::Scratch) {
    for (const auto& [source, target] : files) {
      if (!CopyOneFile(source, target, false, &why)) return StoreFail(why + "：" + shownTo);
    }
    if (!hasMemo && !detail::RemoveFile(toEdt))
      return StoreFail("复制表文件失败（" + detail::SystemErrorText() + "）：" + shownTo);
    return true;
  }
  std::vector<detail::ReplaceStep> steps;
  for (const auto& [source, target] : files) {
    const auto temp = detail::TempPath(target);
    if (!CopyOneFile(source, temp, true, &why)) {
      for (const auto& pair : files) detail::RemoveFile(detail::TempPath(pair.second));
      return StoreFail(why + "：" + shownTo);
    }
    // Index files of the target go last, the table itself after its memo.
    steps.push_back({detail::ReplaceStep::Kind::Rename, temp.filename().string(), target.filename().string()});
  }
  // The memo file is renamed before the table.
  if (steps.size() > 1 && hasMemo) std::swap(steps[0], steps[1]);
  if (!hasMemo) {
    const fs::Look targetMemo = detail::FileExistsNative(toEdt);
    if (targetMemo.Failed()) {
      for (const auto& pair : files) detail::RemoveFile(detail::TempPath(pair.second));
      return StoreFail(targetMemo.Why());
    }
    if (targetMemo.There()) steps.push_back({detail::ReplaceStep::Kind::Delete, toEdt.filename().string(), {}});
  }
  if (!detail::ReplaceFiles(to, steps, &why)) return StoreFail(why + "：" + shownTo);
  return true;
}

void PurgeFlaggedRecords(const std::vector<std::string>& paths, std::string_view password) {
  for (const std::string& path : paths) {
    Table table;
    if (table.Open(path, password)) {
      (void)table.Purge();
      (void)table.Close();
    }
  }
}

bool DeleteTableFiles(std::string_view path) {
  const std::string shown = fs::ShownPath(path);
  const auto native = fs::NativePath(path);
  if (detail::TableState::FindOpen(native)) return StoreFail("表文件已打开，不能删除：" + shown);
  std::string why;  // the first refusal's reason (a link on the way, the disk)
  for (const auto& file : {native, detail::CompanionPath(native, ".edt"), detail::CompanionPath(native, ".enx"),
                           detail::JournalPath(native),
                           detail::TempPath(native), detail::TempPath(detail::CompanionPath(native, ".edt"))}) {
    if (!detail::RemoveFile(file) && why.empty()) why = detail::SystemErrorText();
  }
  detail::SyncFolder(native.parent_path());
  return why.empty() || StoreFail("删除表文件失败（" + why + "）：" + shown);
}

bool IsTableOpen(std::string_view path) { return detail::TableState::FindOpen(fs::NativePath(path)) != nullptr; }

bool IsWorkFileName(std::string_view name) {
  // What TableWriter (purges, clears, renames of fields, passwords, copies
  // and sorts into a table), a durable CopyTableFiles and an index rebuild
  // write before they rename: "<file>.new" beside the table's files.
  for (std::string_view kind : {".edb.new", ".edt.new", ".enx.new"}) {
    if (name.size() > kind.size() && name.substr(name.size() - kind.size()) == kind) return true;
  }
  return false;
}

std::vector<std::string> RemoveUnneededWorkFiles(std::string_view folder) {
  namespace stdfs = std::filesystem;
  std::vector<std::string> removed;
  std::error_code ec;
  // Links are not followed: nothing outside the folder is looked at.
  stdfs::recursive_directory_iterator it(fs::NativePath(folder), stdfs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    // A listing that fails stops the walk: what it did not see stays.
    if (fs::detail::ListingEntryFails(ec)) break;
    const stdfs::file_status status = it->symlink_status(ec);
    if (ec || !stdfs::is_regular_file(status)) continue;
    const stdfs::path& file = it->path();
    if (!IsWorkFileName(fs::ProgramPath(file.filename()).text)) continue;  // the program's own names
    const stdfs::path work = file.parent_path();
    // Needed by a table's own journal that names it (its renames are still
    // to be made; a torn or emptied journal, or a rollback journal, names
    // none), or possibly by a change of the folder not yet undone or set
    // aside.
    stdfs::path table = file;
    table.replace_extension();  // "<name>.edb"
    // A journal that cannot be looked at may need it: it stays.
    const fs::Look change = detail::PathExistsNative(detail::ChangeJournalPath(work));
    const fs::Look aside = detail::HasSetAsideJournal(work);
    if (!change.NotThere() || !aside.NotThere()) continue;
    // A journal the disk would not let be read may name it: it stays for a
    // start that can read the journal.
    const fs::Reading<std::vector<std::string>> named = detail::JournalFileNames(table);
    if (named.Failed()) continue;
    const std::vector<std::string>& names = named.Value();
    if (std::find(names.begin(), names.end(), file.filename().native()) != names.end() ||
        detail::TableState::FindOpen(table))
      continue;
    if (detail::RemoveFile(file)) removed.push_back(fs::ShownNativePath(file));
  }
  return removed;
}

}  // namespace yj::store
