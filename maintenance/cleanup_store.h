// What the clean-up store qlk holds and what the demo database's mark says
// about it: the one judgement of whether a store may be put back over the
// live data (the put-back of a demo database cut short, 清理库恢复).
//
// The store's stamp, qlk\qlk.stamp, is written into the store before it
// takes its place (into qlk.new before the swap, into lsbf before a restore
// moves it into qlk), GBK lines ending CR LF:
//   清理库<TAB><token>              32 hex digits drawn for this store alone
//   程序目录<TAB><program folder>   resolved, as ResolvedPath gives it
//   D<TAB><folder>                  each top folder the store holds
//   F<TAB><bytes><TAB><file>        each file, relative to the store
// The demo database's mark, demo.unfinished in the program folder, is
// written once the store of the load is in place and names it:
//   演示数据加载中：数据可从 qlk 恢复
//   清理库<TAB><token>
//   程序目录<TAB><program folder>
//
// Both files are read as untrusted input. A store is used only when its
// stamp is whole, names this program folder, lists only plain relative
// paths, and the store holds every folder and file its stamp lists (each
// with its size) with no link anywhere in it; a mark only when it is exactly
// the three lines above, naming this program folder and the store that
// stands. Anything else is refused whole, with why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"

namespace yj::maintenance {

inline constexpr std::string_view CleanupStoreStampName = "qlk.stamp";

// Writes the stamp of `folder` (a store being made inside the program
// folder: qlk.new, lsbf) listing what it holds now, under a new token;
// answers the token, or why the stamp could not be written.
Result<std::string> StampCleanupStore(std::string_view folder);

// What a store holds by its stamp.
struct CleanupStoreStamp {
  std::string token;
  std::vector<std::string> folders;  // top folders, as listed
};
// The stamp of the clean-up store qlk when the store may be put back: it
// holds every folder of `needed` and everything its stamp lists, and, when
// `token` is given, it is the store of that token. Failed with why not
// ("清理库没有标记 qlk.stamp", "清理库缺少 hsk\1001\pz.edb", …).
Result<CleanupStoreStamp> UsableCleanupStore(const std::vector<std::string>& needed, std::string_view token = {});

// The demo database's mark naming the store of `token`, written in the
// program folder.
[[nodiscard]] bool WriteDemoDatabaseMark(std::string_view token);
// The token of the store the demo database's mark names, when the mark is
// a file of the program folder (no link), whole, and names this program
// folder; failed with why not.
Result<std::string> ReadDemoDatabaseMark();

}  // namespace yj::maintenance
