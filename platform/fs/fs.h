// Files and folders by program text paths.
//
// A program text path is a GBK text as the system writes it: program folder +
// "\hsk\" + unit code. Both '\' and '/' separate; the scan for separators
// skips the trail byte of a double-byte character (a trail byte may be 0x5C).
// On disk, names are native (UTF-8 on Linux), so a folder 软件说明 shows as
// such in a file manager. Every routine reports failure in its result and
// never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/invariant.h"

namespace yj::fs {

// The folder of the executable, as a program text without a trailing
// separator. Tests set their own with SetProgramFolder; an empty folder
// goes back to the executable's. Set it before other threads read it.
const std::string& ProgramFolder();
void SetProgramFolder(std::string folder);
// Program folder + "\" + relative ("hsk\1001" -> "<prog>\hsk\1001").
std::string InProgramFolder(std::string_view relative);

// Joins with "\" unless `a` already ends with a separator.
std::string JoinPath(std::string_view a, std::string_view b);
// Last component / everything before it (without the separator).
std::string FileName(std::string_view path);
std::string ParentFolder(std::string_view path);
// Extension with its dot (".edb"), or "" when none.
std::string Extension(std::string_view path);
// The path with its extension replaced (newExt with its dot).
std::string ReplaceExtension(std::string_view path, std::string_view newExt);
// Normalises separators to '\' (program form), leaving trail bytes alone.
std::string ToProgramSeparators(std::string_view path);
// The path as messages show it: every separator the platform's own ('/' on
// Linux, '\' on Windows), so a program folder "/opt/yanji" joined with
// "hsk\1001" shows as one path, not as "/opt/yanji\hsk\1001".
std::string ShownPath(std::string_view path);

// What a look at a path found: something stands there, nothing stands
// there, or the look itself failed (the system refused to say: a disk
// error, no right to look, a name too long, a loop of links). A failed look
// is no answer: nothing is deleted, replaced, created or granted on it, and
// its reason names the failure and the path ("不能查看（磁盘读写错误） …").
// A look has no conversion to bool, so no caller can take a failed look for
// a path where nothing stands; each says which answers it acts on.
class [[nodiscard]] Look {
 public:
  enum class Answer { There, NotThere, Failed };
  static Look Found() { return Look(Answer::There, {}); }
  static Look Nothing() { return Look(Answer::NotThere, {}); }
  static Look Refused(std::string why) { return Look(Answer::Failed, std::move(why)); }

  Answer answer() const { return m_answer; }
  bool There() const { return m_answer == Answer::There; }
  bool NotThere() const { return m_answer == Answer::NotThere; }
  bool Failed() const { return m_answer == Answer::Failed; }
  // Why the look failed, the path named; "" for the two answers.
  const std::string& Why() const { return m_why; }

 private:
  Look(Answer answer, std::string why) : m_answer(answer), m_why(std::move(why)) {}
  Answer m_answer;
  std::string m_why;
};

// What a read of something the system keeps of a path or of an open file
// found (its size, its identity on its device, the target of a link): the
// value, nothing standing there, or a read that failed, whose reason names
// the failure (and the path, where there is one). As a failed look, a
// failed read is no value: there is no default to take in its place
// (nothing like optional's value_or), so no caller takes a size the disk
// refused to tell for 0 or for a file that is not there; each says what it
// does on Failed(), and Value() is asked only of a read that found one.
template <class T>
class [[nodiscard]] Reading {
 public:
  static Reading Of(T value) { return Reading(Look::Answer::There, std::move(value), {}); }
  static Reading Nothing() { return Reading(Look::Answer::NotThere, T{}, {}); }
  static Reading Refused(std::string why) { return Reading(Look::Answer::Failed, T{}, std::move(why)); }

  bool There() const { return m_answer == Look::Answer::There; }
  bool NotThere() const { return m_answer == Look::Answer::NotThere; }
  bool Failed() const { return m_answer == Look::Answer::Failed; }
  const std::string& Why() const { return m_why; }
  const T& Value() const {
    YJ_INVARIANT(There(), "a value is taken only from a read that found one");
    return m_value;
  }
  // Whether it found a value, as a look: what stood there, not its value.
  Look AsLook() const { return There() ? Look::Found() : NotThere() ? Look::Nothing() : Look::Refused(m_why); }

 private:
  Reading(Look::Answer answer, T value, std::string why)
      : m_answer(answer), m_value(std::move(value)), m_why(std::move(why)) {}
  Look::Answer m_answer;
  T m_value;
  std::string m_why;
};

// Whether anything stands at `path` (a link is followed: a link that leads
// nowhere is nothing), a plain file, a folder. FileExists answers NotThere
// where a folder or anything but a plain file stands, FolderExists where
// anything but a folder stands. The look counts as a stat the disk failure
// tests may refuse.
Look Exists(std::string_view path);
Look FileExists(std::string_view path);
Look FolderExists(std::string_view path);
// The size in bytes of the plain file at `path` (a link followed); NotThere
// where nothing or anything but a plain file stands. Counted as a look.
Reading<std::int64_t> FileSize(std::string_view path);

// Whole-file read; nullopt when the file cannot be read.
std::optional<std::string> ReadFile(std::string_view path);
// Inside the program folder nothing is written through a link (the rule of
// platform/fs/link_guard.h): WriteFile, AppendFile, CopyFile, CreateFolder
// and CopyFolderTree refuse (false, LastFileError says "路径中有链接，程序目录
// 中的文件不经链接写入") a path below the program folder on whose way down a
// folder is a link or a junction. A link at the last step is replaced by
// the new file of WriteFile and CopyFile, never written through; AppendFile,
// which writes into the file standing there, refuses it.
//
// Whole-file write through a temporary file in the same folder renamed over
// the target, so a crash leaves either the old or the new content.
bool WriteFile(std::string_view path, std::string_view bytes);
bool AppendFile(std::string_view path, std::string_view bytes);

// Whether `name` (a file name) is that of the temporary file a WriteFile
// or CopyFile leaves when the program stops before renaming it over its
// target: "." + the target's name + ".tmp" + digits + "-" + digits.
bool IsWriteTemporaryName(std::string_view name);
// Removes every such temporary file in `folder` and its sub-folders (links
// are not followed); gives the paths removed. For the start-up, before
// anything writes. A listing that fails stops it: the rest stay for a later
// start.
std::vector<std::string> RemoveWriteTemporaries(std::string_view folder);

// Copies one file, replacing the target; the copy is flushed before true.
bool CopyFile(std::string_view from, std::string_view to);
// Inside the program folder nothing is renamed or deleted through a link:
// RenameFile, DeleteFile and DeleteFolder refuse (false, LastFileError says
// "路径中有链接…") a path below the program folder on whose way down a
// folder is a link or a junction, so a link standing where the program keeps
// its own files never leads a removal outside. A link at the last step is
// acted upon itself (renamed, removed), never what it points to.
//
// Renames, replacing the target atomically where the system allows.
bool RenameFile(std::string_view from, std::string_view to);
// True when the file is gone afterwards (also when it never existed).
bool DeleteFile(std::string_view path);
// Removes `path` only when a plain file stands there: a link or a folder of
// that name is left as it is. True when no plain file stands there
// afterwards. For a leftover the program made itself in a folder it does not
// own (a backup's part in the user's backup folder).
bool DeletePlainFile(std::string_view path);

// Creates the folder with its missing parents; true when it exists afterwards
// (a link at the last step that leads to a folder is that folder). Its look
// at the folder is the typed look (FolderExists, a stat the disk failure
// tests may refuse): one that fails makes nothing and fails with the
// disk's reason (LastFolderError, LastFileError), never taken for a folder
// that is not there.
bool CreateFolder(std::string_view path);
// Deletes a folder with everything in it; true when it is gone afterwards.
// A link standing at `path` is refused: it is no folder.
bool DeleteFolder(std::string_view path);
// What a listing of a folder found: its names, or a listing that failed
// (the system refused to open or read the folder, or to tell the kind of an
// entry: a disk error, no right to look). A failed listing is no empty
// folder: nothing is deleted, replaced, created, copied or said done on it,
// and its reason names the failure and the folder in the words of a failed
// look ("不能查看（磁盘读写错误） …"). The names are reached only through
// Names(), so no caller takes a failed listing for a folder with nothing in
// it; each says what it does on Failed().
class [[nodiscard]] Listing {
 public:
  static Listing Of(std::vector<std::string> names) { return Listing(std::move(names), {}); }
  static Listing Refused(std::string why) { return Listing({}, std::move(why)); }

  bool Failed() const { return !m_why.empty(); }
  // Why the listing failed, the folder named; "" for a listing read whole.
  const std::string& Why() const { return m_why; }
  // The names; none for a failed listing. A listing that is a temporary
  // gives its names by value, so a loop over ListFiles(...).Names() never
  // walks the names of a listing already gone.
  const std::vector<std::string>& Names() const& { return m_names; }
  std::vector<std::string> Names() && { return std::move(m_names); }

 private:
  Listing(std::vector<std::string> names, std::string why) : m_names(std::move(names)), m_why(std::move(why)) {}
  std::vector<std::string> m_names;
  std::string m_why;
};

// Names (not paths) of the files / sub-folders of a folder, sorted by bytes.
// `pattern` is a wildcard over the name with * and ? ("*.edb"), ASCII letters
// without regard to case. A folder that is not there (or a file standing
// where the folder was meant) lists no names, as a look says NotThere; a
// caller to whom a missing folder matters looks first (FolderExists). Every
// other refusal fails the listing. The listing counts as one stat the disk
// failure tests may refuse.
Listing ListFiles(std::string_view folder, std::string_view pattern = "*");
Listing ListFolders(std::string_view folder);

// Copies every file of `from` into `to` (created when missing), replacing
// files of the same name, and every sub-folder whose name does not begin with
// "." recursively. True only when every file was copied: a folder of the
// tree whose listing fails fails the copy (its reason for LastFileError).
bool CopyFolderTree(std::string_view from, std::string_view to);
// True when every file of `source` lies in `copy` under the same relative
// path with the same bytes, recursively through the sub-folders that
// CopyFolderTree copies (names not beginning with "."): the check of a copy
// before its original is deleted or replaced. A missing source or copy, or
// a look, listing or read that fails, verifies nothing (false, and
// LastFileError says why).
bool FolderCopyVerified(std::string_view source, std::string_view copy);

// A fresh private folder under the system's temporary folder.
std::string MakeTempFolder(std::string_view prefix);

// A file that a library writes by name itself (a printer's PDF): it writes
// at Path(), a fresh file in a private scratch folder; MoveOver(target) then
// copies the whole of it over the target as WriteFile writes (a temporary
// file beside the target renamed over it), so a link standing at the target
// is replaced, never written through, and a failed write leaves the target
// as it was. The scratch folder goes with the object; Path() is empty when
// no scratch folder could be made.
class ScratchOutput {
 public:
  explicit ScratchOutput(std::string_view fileName = "output.pdf");
  ~ScratchOutput();
  ScratchOutput(const ScratchOutput&) = delete;
  ScratchOutput& operator=(const ScratchOutput&) = delete;
  const std::string& Path() const { return m_path; }
  bool MoveOver(std::string_view target);

 private:
  std::string m_folder;
  std::string m_path;
};

}  // namespace yj::fs
