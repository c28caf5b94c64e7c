// The fields each table of the data has where the program keeps it, as the
// module that owns it writes them down: what a table brought in by a
// restore or an import, or written into a backup, must hold to be the table
// the program reads at that place.
//
// A table of another layout reads through (store::VerifyTable) and yet is no
// table the windows can use: an export whose roster rsk\hmc.edb was the
// department tree rsk\rsbm.edb put 175 departments in the roster as
// employees, its headings over the wrong values; one whose vouchers
// hsk\1001\pz.edb were the chart zzkm.edb left 会计凭证 with no voucher. The
// tables with a fixed layout are judged by every field of it (name and
// type); the roster, whose columns the user designs, by its fixed fields;
// tables whose fields follow the user's own design (per-account tables, the
// goods and their warehouse columns) and tables not listed are not judged.
#pragma once

#include <string>
#include <string_view>

namespace yj::maintenance {

// Why the table at `path` (shown as `relativePath`, "hsk\1001\pz.edb"), which
// opens under `password`, is not the table the program keeps at that place:
// "表文件 hsk\1001\pz.edb 不是程序在此处使用的表（缺少字段“号”）"; "" when it holds
// every field its layout names, or the place has no fixed layout. A table
// that does not open is the reader's to refuse (UnreadableTableText).
std::string ForeignLayoutText(std::string_view relativePath, std::string_view path, std::string_view password);

}  // namespace yj::maintenance
