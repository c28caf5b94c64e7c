// What the clean-up store qlk holds and what the demo database's mark says
// about it: the one judgement of whether a store may be put back over the
// live data (the put-back of a demo database cut short, 清理库恢复).
//
// The store's stamp, qlk\qlk.stamp, is written into the store before it
// takes its place (into qlk.new before the swap, into lsbf before a restore
// moves it into qlk), GBK lines ending CR LF:
//   清理库<TAB><token>              32 hex digits drawn for this store alone
//   数据标识<TAB><identity>         the folder's data (folder_identity.h)
//   保存于<TAB><date and time>      when the store was made (shown when
//                                   it is asked whether to put it back;
//                                   stamps written before it lack it)
//   D<TAB><folder>                  each top folder the store holds
//   F<TAB><bytes><TAB><file>        each file, relative to the store
// The demo database's mark, demo.unfinished in the program folder, is
// written once the store of the load is in place and names it:
//   演示数据加载中：数据可从 qlk 恢复
//   清理库<TAB><token>
//   数据标识<TAB><identity>
// Neither names the program folder's path, so a folder moved, renamed or
// copied whole keeps its store and its put-back; a stamp or a mark copied in
// from another folder names another identity, and a mark copied in alone
// another store. Stamps and marks of the older form name the program folder
// ("程序目录<TAB><resolved path>" in place of the identity) and are taken
// only in the folder they name.
//
// Both files are read as untrusted input, whole or not at all
// (fs::ReadRecordFile). A store is used only when its stamp is whole, names
// this folder's identity, lists only plain relative paths, and the store
// holds every folder and file its stamp lists (each with its size) with no
// link anywhere in it; a mark only when it is exactly the three lines above,
// naming this folder's identity and the store that stands. Anything else is
// refused whole, with why. A file that cannot be read (the disk, a lock) is
// no refusal: it is said as unreadable, so the start ends there rather than
// let anyone work over data a later start, reading it, would replace.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/record_file.h"
#include "platform/text/result.h"
#include "platform/text/status.h"

namespace yj::maintenance {

inline constexpr std::string_view CleanupStoreStampName = "qlk.stamp";

// Writes the stamp of `folder` (a store being made inside the program
// folder: qlk.new, lsbf) listing what it holds now, under a new token and
// the folder's identity (drawn when the folder has none); answers the
// token, or why the stamp could not be written.
Result<std::string> StampCleanupStore(std::string_view folder);

// What a store holds by its stamp.
struct CleanupStoreStamp {
  std::string token;
  std::vector<std::string> folders;  // top folders, as listed
  std::string savedAt;               // "2026-12-16 21:40:00", "" in an older stamp
  std::vector<std::string> files;    // every file listed, relative to the store
};
// The store as a question shows it: when it was made and what it holds
// ("保存于 2026-12-16 21:40:00，其中有核算单位 1001、1002 的帐簿，共 6 个目录、
// 120 个文件").
std::string CleanupStoreShown(const CleanupStoreStamp& stamp);
// What a judgement found: the value when it may be acted upon, else why not,
// and whether that is a file that could not be read (`unreadable`: a later
// start may read it) rather than one refused (every start refuses it alike).
// `foreign`: refused only for whose it is (it names another folder's data,
// or this folder has no identity to tell, or a damaged one).
template <class T>
struct Judged {
  std::optional<T> value;
  std::string why;
  bool unreadable = false;
  bool foreign = false;
  explicit operator bool() const { return value.has_value(); }
  static Judged Refused(std::string why) { return {std::nullopt, std::move(why), false, false}; }
  static Judged Unreadable(std::string why) { return {std::nullopt, std::move(why), true, false}; }
  static Judged Foreign(std::string why) { return {std::nullopt, std::move(why), false, true}; }
};

// Whose a store must be to be used: this folder's data (every put-back the
// program makes by itself), or any (清理库恢复, once the operator, shown the
// store, has said to put it back).
enum class StoreOwner { ThisFolder, AnyFolder };

// The stamp of the clean-up store qlk when the store may be put back: it
// holds every folder of `needed` and everything its stamp lists, and, when
// `token` is given, it is the store of that token. Else why not
// ("清理库没有标记 qlk.stamp", "清理库缺少 hsk\1001\pz.edb", …). A store
// whose stamp names another folder's data is refused as `foreign` unless
// `owner` is AnyFolder.
Judged<CleanupStoreStamp> UsableCleanupStore(const std::vector<std::string>& needed, std::string_view token = {},
                                             StoreOwner owner = StoreOwner::ThisFolder);

// The demo database's mark naming the store of `token` and this folder's
// identity, written in the program folder; failed with why (the write's
// reason and the file named).
Status WriteDemoDatabaseMark(std::string_view token);
// Whether the demo database's mark stands: Absent, a plain file, or why it
// cannot be told (Unreadable) or is no plain file (NotAFile).
fs::RecordFile DemoDatabaseMarkPresence();
// The token of the store the demo database's mark names, when the mark is
// a file of the program folder (no link), whole, and names this folder's
// identity; else why not (unreadable when the mark, or a look on its way,
// could not be read: never said as a mark that is no file of the folder).
Judged<std::string> ReadDemoDatabaseMark();

}  // namespace yj::maintenance
