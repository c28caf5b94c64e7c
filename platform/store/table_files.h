// Table files as a whole: creating a table, copying a table with its
// companion files, deleting one.
//
// A table is the file `<name>.edb`, with `<name>.edt` beside it when it has
// memo or byte-set fields, and any index files (`.enx`) named when it is
// opened. Paths are program texts (platform/fs). Creating or copying over an
// existing table replaces its files as one step: new files are written and
// flushed first, then renamed over the old ones under a small journal, so a
// crash leaves either the old table or the new one. A table open in this
// program cannot be replaced (the routine fails with an error text).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/store/field.h"

namespace yj::store {

class Table;

// Creates an empty table with the fields in order, replacing a table at the
// path. Fails on an empty, too long or repeated field name, a text width
// outside 1..MaxTextWidth, an unknown type, or more than MaxFieldCount fields.
// With a password the new table is enciphered under it.
bool CreateTable(std::string_view path, const std::vector<FieldSpec>& fields, std::string_view password = {});

// Creates an empty table with the structure of an open table (its types,
// widths and password), restricted to the named fields in the given order
// when names are given.
bool CreateTableLike(std::string_view path, const Table& source, const std::vector<std::string>& fieldNames = {});

// How a copy of table files lands.
// - Durable: the copy is written and synced under temporary names, then
//   renamed over the target under a small journal: a crash leaves the old
//   copy or the new one, and the copy survives a power cut.
// - Scratch: for a copy that is read back, if ever, only while this program
//   runs (the safety copies a save keeps beside the change set that protects
//   it across a crash): the same bytes written over the old copy in place,
//   without syncs, temporary files or journal, so it costs the writing of
//   the bytes alone. After a crash, or a copy that failed half way, such a
//   copy may be old or torn.
enum class CopyDurability { Durable, Scratch };

// Copies a table file with its memo file and, when present, the index file of
// the same name (`<name>.enx`) and the named index files (file names in the
// source folder), to `toPath` (the `.edb` path of the copy; companions take
// its folder and name). A table open in this program is flushed first. The
// copy replaces a table at `toPath` (as one step when durable).
bool CopyTableFiles(std::string_view fromPath, std::string_view toPath,
                    const std::vector<std::string>& indexFiles = {},
                    CopyDurability durability = CopyDurability::Durable);

// Deletes a table file with its memo file, its index file of the same name
// and its journal; true when they are gone afterwards. A table open in this
// program is not deleted.
bool DeleteTableFiles(std::string_view path);

// Purges the records flagged deleted in each table at `paths`, once the
// change that flagged them is kept: a table that does not open, or a purge
// the disk refuses, keeps its flagged records, which every reader passes
// over and the next purge removes. The change stays done either way.
void PurgeFlaggedRecords(const std::vector<std::string>& paths, std::string_view password);

// Whether a table at `path` is open in this program (a Table on it, or an
// undo mark or change set holding it); such a table is never moved aside.
// Failed when the file's identity could not be read: it may be open.
fs::Look IsTableOpen(std::string_view path);

// Whether `name` (a file name) is that of a work file a rewrite or a copy
// of a table writes before renaming it into place: "<name>.edb.new",
// ".edt.new", ".enx.new".
bool IsWorkFileName(std::string_view name);
// Removes the work files in `folder` and its sub-folders that no journal
// needs any more: left by a rewrite stopped before its own journal named
// them (a journal beside the table keeps them, as does a change journal of
// the folder still to be undone or set aside). Gives the paths removed. For
// the start-up, after the interrupted changes are rolled back.
std::vector<std::string> RemoveUnneededWorkFiles(std::string_view folder);

}  // namespace yj::store
