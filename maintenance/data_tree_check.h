// The data judged as the program keeps them: what a backup finds before it
// writes an archive, and what a restore or an import would leave before it
// replaces anything. One rule for both, so a restore never refuses an
// archive a backup wrote without a word.
//
// The data are named by their top-level folders and files and where each
// stands (`DataPlace`): the live folder, or the staged one a restore is
// about to put in its place. The rule:
//   - tables: every *.edb is one the program keeps at its place, by its
//     exact name (table_layouts.h: hsk\1001\evil.edb is none), reads
//     through under the database password with its own companions, named
//     exactly as the reader opens them (store::VerifyTable: the header,
//     every record, every memo value); an empty file is a table that does
//     not read, except the marker cdk\cdk.edb of a folder set up whole;
//     and it holds every field its place always has (table_layouts.h: a
//     department tree in the roster's place is no roster);
//   - indexes: every *.enx opens with its table (archive_contents.h) as
//     the program opens it, read-only with the index attached: a file that
//     is no index of that table is refused, never put beside it; one the
//     program opens for a field (the customers' dwbh, dwmc, qy) orders by
//     that field as the table takes it; and a table that cannot be looked
//     at is no table that is not there: refused, naming it;
//   - folders: no data folder holds a folder, except hsk, which holds one
//     folder per unit of the unit table cdk\hsdw.edb (as it will stand),
//     named by its code exactly, with no folder inside it; no two units
//     of the table share a code or a name (设置核算单位's 保存 refuses
//     both); and every unit of that table has its folder there (a folder with no unit table yet,
//     before its first-run setup, has only the folders below the units
//     judged). So the units the windows list and
//     the books folders agree, and a unit's code is never refused as "目录
//     已存在" for a folder no window shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "shell/session/password_material.h"

namespace yj::maintenance {

// Where the top-level name `name` ("hsk", "cdk", "cdk.ini") stands for the
// check: a path (which may not exist).
using DataPlace = std::function<std::string(std::string_view name)>;

// Whether `relativePath` ("hsk\1001\pz.edb") names a table file (any case of
// ".edb").
bool IsTableFileName(std::string_view relativePath);

// Why the table at `path` (shown as `relativePath`) is not one the program
// reads: "表文件 hsk\1001\pz.edb 已损坏（…）", a table under a name the
// program keeps none, or of another layout than it keeps there
// (table_layouts.h); for an index (*.enx), "索引文件 khk\dwbh.enx 不能随它的表
// 读取（…）", "索引文件 khk\dwbh.enx 不是程序在此处使用的索引（按字段“单位名称”排序，
// 程序按“单位编号”使用它）" or that its table cannot be looked at; for the
// marker cdk\cdk.edb, "标记文件 cdk\cdk.edb 不是空文件（…）" (it is never a
// table); for a table whose memo file is missing, "表文件 cdk\pswd.edb 的同名
// 备注文件 cdk\pswd.edt 不存在". "" when it reads through with the fields of
// its place, is the empty marker, or is no table or index file.
std::string UnreadableTableText(std::string_view relativePath, std::string_view path, std::string_view password);
// What is said of the table `relativePath` whose memo file is missing,
// both named in the program's form as the archives name a table's
// companions.
std::string MissingMemoText(std::string_view relativePath);
// `text` with every mention of the file read at `path` (a work copy the
// user never sees, such as a restore's staging folder) named by its place
// in the data, `relativePath`, instead.
std::string NamedByPlace(std::string text, std::string_view path, std::string_view relativePath);

// Why the folders of the named top-level folders (`names`, each where
// `place` puts it) together with hsk and the unit table are not laid out as
// above; "" when they are. Names the folder or unit and the reason; a unit
// table that does not read is a refusal too.
std::string FolderLayoutRefusal(const std::vector<std::string>& names, const DataPlace& place,
                                const shell::PasswordEntry& databasePassword);

}  // namespace yj::maintenance
