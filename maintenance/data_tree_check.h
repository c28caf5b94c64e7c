// The data judged as the program keeps them: what a backup finds before it
// writes an archive, and what a restore or an import would leave before it
// replaces anything. One rule for both, so a restore never refuses an
// archive a backup wrote without a word.
//
// The data are named by their top-level folders and files and where each
// stands (`DataPlace`): the live folder, or the staged one a restore is
// about to put in its place. The rule:
//   - tables: every *.edb reads through under the database password with
//     its own companions, named exactly as the reader opens them
//     (store::VerifyTable: the header, every record, every memo value);
//     an empty file is a table that does not read, except the marker
//     cdk\cdk.edb of a folder set up whole;
//     and a table of a fixed layout holds every field the program keeps
//     there (table_layouts.h: a department tree in the roster's place is
//     no roster);
//   - folders: no data folder holds a folder, except hsk, which holds one
//     folder per unit of the unit table cdk\hsdw.edb (as it will stand),
//     named by its code exactly, with no folder inside it; and every unit
//     of that table has its folder there (a folder with no unit table yet,
//     before its first-run setup, has only the folders below the units
//     judged). So the units the windows list and
//     the books folders agree, and a unit's code is never refused as "目录
//     已存在" for a folder no window shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/session/password_material.h"

namespace yj::maintenance {

// Where the top-level name `name` ("hsk", "cdk", "cdk.ini") stands for the
// check: a path (which may not exist).
using DataPlace = std::function<std::string(std::string_view name)>;

// Whether `relativePath` ("hsk\1001\pz.edb") names a table file (any case of
// ".edb"), and whether it is the empty marker cdk\cdk.edb, no table.
bool IsTableFileName(std::string_view relativePath);
bool IsEmptyMarker(std::string_view relativePath, std::string_view path);

// Why the table at `path` (shown as `relativePath`) is not one the program
// reads: "表文件 hsk\1001\pz.edb 已损坏（…）", or a table of another layout
// than the program keeps there (table_layouts.h); "" when it reads through
// with the fields of its place, or is the empty marker.
std::string UnreadableTableText(std::string_view relativePath, std::string_view path, std::string_view password);

// Why the folders of the named top-level folders (`names`, each where
// `place` puts it) together with hsk and the unit table are not laid out as
// above; "" when they are. Names the folder or unit and the reason; a unit
// table that does not read is a refusal too.
std::string FolderLayoutRefusal(const std::vector<std::string>& names, const DataPlace& place,
                                const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
