// What a data archive (backup, export) holds, and the bounds a restore or an
// import accepts. One rule for both sides: the backups and the export write
// only what the restore accepts, so a restore never refuses an archive that
// a backup wrote without a word (docs/archives.md, "What an archive holds").
//
// Below its top-level names (data_archives.h) an archive holds the files of
// the program's data layout (docs/data-layout.md):
//   everywhere          table files *.edb, *.edt (memo), *.enx (index),
//                       *.ejn (a table's own journal, completed when the
//                       table is opened) and settings *.ini
//   outside hsk and cdk tree images *.dat (spk\spfl.dat), registration
//                       cards *.grd (rsk), pictures (*.jpg *.jpeg *.png
//                       *.bmp *.gif) of the folders shared with the sibling
//                       programs
//   directly in gzk     the payroll pattern files, names with an extension
//                       of one character or none
// Never carried: a change-set journal (change.ecs, change.ecs.*), whose
// entries belong to the folder it was written in and would be rolled back
// against data that are not its own; and the leftovers of a save, a table
// rewrite or an archive cut short: *#old* (a table set aside), *.part and
// *.yjpart (an archive or an extracted file being written), *.new (a table
// being rewritten). A backup leaves both kinds out, and every other file
// too; a restore refuses an archive holding any of them, before anything is
// written.
//
// A table comes whole from one side: its memo file (.edt), its index of its
// own name (.enx) and its own journal (.ejn) belong to the <name>.edb beside
// them, names exact (the files are case-sensitive: rsk\hmc.edt is never
// HMC.EDB's). An archive holding a memo or a journal without its table is
// refused whole (a live table would end beside the archive's memo file), and
// a table the archive holds takes none of the live companions of its name,
// while a live table it lacks keeps all of its own.
// An index (.enx) is the table's of its name, or one of the indexes the
// program keeps named for a field (the customers' khk\dwbh.enx, dwmc.enx,
// qy.enx, of khk\khsz.edb); an archive holding one without its table is
// refused whole as a memo file is. A backup leaves out a companion whose
// table is not there, so it never writes an archive the restore refuses;
// a table that cannot be looked at is no table that is not there, and
// fails the backup or the restore that asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "platform/zip/zip.h"

namespace yj::maintenance {

enum class ArchivedFile {
  Data,       // a file of the data layout: archived and restored
  Transient,  // a journal or a leftover of an interrupted save or archive
  Foreign,    // anything else
};

// What the file at `relativePath` below the program folder ("hsk\1001\pz.edb",
// '\' or '/' separating) is to an archive.
ArchivedFile ClassifyArchivedFile(std::string_view relativePath);

// The bounds a restore or an import accepts (docs/archives.md says why).
inline constexpr std::uint64_t MaxArchiveEntries = 50'000;
inline constexpr std::uint64_t MaxArchiveBytes = std::uint64_t{8} << 30;  // 8 GiB of file content
inline constexpr std::uint64_t MaxCompressionRatio = 100;                 // for one file...
inline constexpr std::uint64_t RatioCheckedFromBytes = 1 << 20;           // ...of 1 MiB or more
inline constexpr std::uint64_t FreeSpaceMarginBytes = 64 << 20;           // left free beyond what a restore writes

// The bounds above as extraction limits, with room on the disk for the
// archive's files, `besideBytes` written beside them and the margin. The
// caller adds which entries it refuses.
zip::ExtractLimits ArchiveExtractLimits(std::uint64_t besideBytes);

// Why an archive with the entry `relativePath` (a folder when `isFolder`)
// is refused by a restore of an archive of `allowedNames`; "" when the entry
// is accepted. Only the allowed top-level names (exact), cdk.ini only as a
// file, and below them only data files.
std::string RefusedArchiveEntry(std::string_view relativePath, bool isFolder,
                                const std::vector<std::string>& allowedNames);

// Whether `name` is a file a table brings beside it: its memo, its index of
// its own name or its journal (".edt", ".enx", ".ejn", any case).
bool IsTableCompanion(std::string_view name);
// The table a companion file (`relativePath`: memo, journal or index)
// belongs to, names exact: the table of its name ("hsk\1001\pz.edt" ->
// "hsk\1001\pz.edb"), or for the customers' named indexes ("khk\dwbh.enx")
// the customer table khk\khsz.edb.
std::string CompanionOwnerTable(std::string_view relativePath);
// Whether the table at `tablePath` that the memo, index or journal
// `relativePath` belongs to stands there, asked without following a link at
// the last step (fs::RecordFilePresence: anything standing there counts,
// for the reader of the table to judge). Failed when the look itself
// failed, naming both and the reason ("khk/dwbh.enx 所属的表不能查看（磁盘读写
// 错误） …/khk/khsz.edb").
Result<bool> CompanionTableStands(std::string_view relativePath, std::string_view tablePath);
// The field the program opens the index at `relativePath` for: each of the
// customers' named indexes ("khk\dwbh.enx") for its field of khk\khsz.edb
// (sibling_tables.h: 单位编号, 单位名称, 所属区域); "" for an index no module
// opens (one of its table's own name), which is judged only by whether its
// table opens with it.
std::string IndexedFieldWanted(std::string_view relativePath);
// Why an archive holding `files` (relative paths, as extracted) is refused
// for a table or a companion named as the program names one of its files
// but for the case of its letters ("压缩文件中的 cdk\PSWD.EDB 与程序的文件
// cdk\pswd.edb 只是字母大小写不同，…"): one file to the extraction and to the
// systems archives come from, none the program reads by its exact name, so
// it is named as found and as the program names it, before any rule of
// exact names says it in a third form. A name the program keeps as it
// stands (an account named in capitals) passes. "" when none is.
std::string CaseOnlyNameRefusal(const std::vector<std::string>& files);
// Why an archive holding `files` (relative paths, as extracted) is refused
// for a memo (.edt), a table's journal (.ejn) or an index (.enx) whose table
// it does not hold ("压缩文件中有 rsk\hmc.edt，却没有它所属的表 rsk\hmc.edb");
// "" when every companion comes with its table.
std::string CompanionWithoutTableRefusal(const std::vector<std::string>& files);

}  // namespace yj::maintenance
