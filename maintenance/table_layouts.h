// The tables of the data as the program keeps them: which table names each
// module reads or writes where, and the fields each such table always has,
// as the module that owns it writes them down. What a table brought in by a
// restore or an import, or written into a backup, must be to be a table the
// program reads at that place.
//
// A table under a name no module uses (hsk\1001\evil.edb, rsk\HMC.EDB) is
// none of the data: the windows never show it, yet it would ride into every
// later backup. The names are taken from the modules' own constants and
// name patterns, exactly (the files are case-sensitive):
//   cdk          the operators, the units, the group tree, the marker cdk.edb
//   hsk          the first-run copies pz, zzkm, slkm of the default chart
//   hsk\<code>   a unit's books (book_tables.h), its reports bbzt, its
//                claims clbx, the voucher window's copies dnpzxsk, dypzxsk,
//                and the per-account tables <总账科目>fzpz, <总账科目>fzpzmb
//                (an account name that is a plain file name)
//   gzk          the wage sets gzzt and the wages gzjl
//   rsk          the roster hmc, the trees rsbm, rssz, the commission
//                employees tcyg
//   gyk khk spk tck  the tables shared with the sibling programs
//                (sibling_tables.h)
//   xsk, cwk     the per-year sales lines <年代码>spltw and documents
//                <年代码>cwltt (year_code.h: one or more of a..j)
//   dzk          the statements spdzd, gjdzd
// and no table elsewhere (cgk and jgk hold none of this program's).
//
// A table of another layout reads through (store::VerifyTable) and yet is no
// table the windows can use: an export whose roster rsk\hmc.edb was the
// department tree rsk\rsbm.edb put 175 departments in the roster as
// employees, its headings over the wrong values; one whose vouchers
// hsk\1001\pz.edb were the chart zzkm.edb left 会计凭证 with no voucher. A
// table of a fixed layout is judged by every field of it (name and type); a
// table whose columns follow the user's design by the fields it always has:
// the roster by its fixed fields (by name), the per-account tables by the
// ten before their columns, the goods and their commission rates by the
// fields before the warehouse columns.
#pragma once

#include <string>
#include <string_view>

namespace yj::maintenance {

// The books folder, and the marker of a folder set up whole (first_run.h):
// an empty file cdk\cdk.edb, no table.
inline constexpr std::string_view BooksFolderName = "hsk";
inline constexpr std::string_view SetupMarkerName = "cdk.edb";

// The folders the sibling programs share with this one (their goods,
// customers, suppliers, sales, purchases, commission and prices): a table
// there under a name no module declares is theirs and is carried whole.
inline constexpr std::string_view SiblingFolderNames[] = {"khk", "gyk", "spk", "xsk", "cgk", "tck", "jgk"};

// Why the table file `relativePath` ("hsk\1001\evil.edb", '\' or '/'
// separating) is none the program keeps at that place: "表文件
// hsk\1001\evil.edb 不是程序保存的表"; "" when a module keeps a table of that
// name there, or it lies straight in a sibling folder.
std::string UnkeptTableText(std::string_view relativePath);

// Why the table at `path` (shown as `relativePath`), which opens under
// `password`, is not the table the program keeps at that place:
// "表文件 hsk\1001\pz.edb 不是程序在此处使用的表（缺少字段“号”）", or the text of
// UnkeptTableText; "" when it holds every field its place always has. A
// table that does not open is the reader's to refuse (UnreadableTableText).
std::string ForeignLayoutText(std::string_view relativePath, std::string_view path, std::string_view password);

}  // namespace yj::maintenance
