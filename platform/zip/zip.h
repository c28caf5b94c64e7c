// ZIP archives of folder trees: the backup, export and manual archives.
//
// An archive holds one entry per folder ("hsk/", also empty ones) and per file
// ("hsk/1001/pz.edb") under the tree's root, with '/' separators and UTF-8
// names marked with the UTF-8 flag. Paths given to these routines are program
// texts (GBK, '\' or '/' separating); error texts are GBK as the system shows
// them. Nothing throws.
//
// Compressing never leaves a partial archive under the archive's name: the
// archive is written under a temporary name beside it, flushed to disk and
// renamed over the old one only when complete.
//
// Extracting checks the whole archive before it writes anything: every entry
// name must stay inside the target folder (no absolute paths, drive letters,
// ".." components; '\' counts as a separator), no entry may be a symbolic
// link, and every file entry must decompress with a matching CRC. Only then
// are files written, each under a temporary name renamed over the file it
// replaces. Files of the target that the archive does not hold stay as they
// are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/status.h"

namespace yj::zip {

// The result of compressing or extracting (error GBK); failed until a
// routine has finished its work.
using ZipResult = Status;

// Progress of a long operation, in bytes of file content: `done` of `total`.
// Called on the calling thread at most about a thousand times in all (at each
// further thousandth of the work), and once with done == total when the work
// has finished (also with total 0). Returning false cancels the operation.
using ZipProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Compresses the folder `folder` with everything in it into the archive
// `archivePath` (any extension, ".yj" for the system's archives), replacing an
// older archive of that name. The root folder itself is no entry. Fails (and
// leaves an older archive untouched) when a file cannot be read, the archive
// cannot be written, or the progress callback cancels. Progress counts the
// bytes of the files read.
ZipResult CompressFolder(std::string_view folder, std::string_view archivePath,
                         const ZipProgress& progress = {});

// One top-level entry of an archive made from a list of roots.
struct ArchiveRoot {
  std::string entryName;  // the top-level name in the archive ("hsk", "cdk.ini"), GBK
  std::string path;       // program text path of a folder or a file
};

// Asked with the path of each file below a root as the archive would name it
// (GBK, '\' separating, the root's entryName first: "hsk\1001\pz.edb");
// false leaves the file out of the archive.
using KeepFile = std::function<bool(std::string_view relativePath)>;

// Compresses the roots, in their order, into `archivePath` at deflate level
// 6: a folder becomes "<entryName>/" with its whole tree below it (every
// folder, and the files `keep` keeps: all when it is empty), a file the
// single entry "<entryName>", and a path that does not exist an empty folder
// entry "<entryName>/". Each file is read once, straight into the archive.
// Replacing, failure and progress as CompressFolder.
ZipResult CompressRoots(const std::vector<ArchiveRoot>& roots, std::string_view archivePath,
                        const ZipProgress& progress = {}, const KeepFile& keep = {});

// What an extraction accepts, checked from the archive's central directory
// (names and declared sizes) before anything is read or written; a bound of 0
// does not apply. The check stage then refuses an entry whose data yield more
// bytes than its declared size, so the declared sizes bound what is written.
struct ExtractLimits {
  std::uint64_t maxEntries = 0;      // entries of any kind, folders included
  std::uint64_t maxTotalBytes = 0;   // the declared sizes of the file entries added up
  // Declared size / compressed size, judged from `ratioFromBytes` of
  // content on (less cannot flood a disk): of one file entry; of the file
  // entries beyond the ratio that are each smaller, added up; and of the
  // whole archive (its file entries' sizes added up / the archive's size).
  std::uint64_t maxRatio = 0;
  std::uint64_t ratioFromBytes = 0;
  // When set, the disk of the target must have room for the file entries'
  // total plus `reserveBytes` (what the caller writes beside it).
  bool needFreeSpace = false;
  std::uint64_t reserveBytes = 0;
  // Asked with each entry's path below the target (GBK, '\' separating, no
  // trailing separator) and whether it is a folder; a non-empty answer
  // refuses the whole archive with that text.
  std::function<std::string(std::string_view relativePath, bool isFolder)> refuseEntry;
  // Asked once, after every entry passed refuseEntry, with the paths of all
  // file entries (as refuseEntry gets them), before the entries' names are
  // judged against one another: a non-empty answer refuses the whole
  // archive with that text. For a rule over the archive's names together
  // (a file that needs another beside it).
  std::function<std::string(const std::vector<std::string>& relativePaths)> refuseFiles;
};

// Extracts the archive `archivePath` into `targetFolder` (created when
// missing), replacing files of the same name. Entry names flagged UTF-8 are
// taken as UTF-8, others as GBK, as older Windows archivers write them.
// Progress counts each file's bytes twice: once while the archive is checked,
// once while it is written (total = 2 x the files' size). Returning false from
// the callback cancels only while nothing has been written yet; once files are
// being replaced the extraction runs to its end, so a restore is never left
// half done by a click.
// An archive beyond `limits` is refused before anything is written, with a
// text that names the bound it passes.
ZipResult ExtractArchive(std::string_view archivePath, std::string_view targetFolder,
                         const ZipProgress& progress = {}, const ExtractLimits& limits = {});

}  // namespace yj::zip
