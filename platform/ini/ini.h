// INI items with the semantics of the Windows profile functions
// (GetPrivateProfileString / WritePrivateProfileString), over GBK text.
//
// A file is a list of lines (CR LF; a bare LF is read as a line end too).
// Trimmed of blanks, a line is:
//   - a section header: "[" name "]" (the first "]" on a character boundary;
//     text after it is ignored); the name is trimmed;
//   - an item: key "=" value, split at the first "="; key and value trimmed;
//     a value enclosed in a pair of double or single quotes loses them;
//   - anything else (blank lines, ";" comments, lines without "=", lines
//     before the first header): carried along untouched, never an item.
// Section and key names compare with ASCII letters case-insensitive and all
// other bytes (GBK characters, trail bytes included) exact; the names a
// caller gives are trimmed too. When a section or key occurs twice, the
// first one counts.
//
// Writing keeps every other line as it stands: a key that exists gets its
// value replaced in its own line (the text before "=" kept), a new key goes
// after the last non-blank line of its section, a new section goes at the
// end. Written files have CR LF line ends throughout and are replaced as a
// whole through fs::WriteFile (temporary file renamed over the old one).
// Names and values that would break the line structure are refused: an
// empty name, a line break in any text, "=" in a key or a key beginning
// with "[" or ";", "]" in a section name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yj::ini {

struct IniItem {
  std::string key;
  std::string value;
};

// Lines of a text: split at LF, a CR before the LF dropped; a last line
// without a line end counts, an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// One INI text in memory. Holds its lines as they stand.
class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string_view text);

  // The text with CR LF line ends.
  std::string Text() const;
  bool Empty() const { return m_lines.empty(); }

  // The value of a key, or nullopt when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // The value, or the default with its trailing blanks removed.
  std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue = "") const;

  // False (and no change) when the names or the value are refused.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in the section / the whole section (header
  // and lines up to the next header). True when it is absent afterwards.
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);

  // Names as written in the file, in file order, each once.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The items of a section in file order, each key once (its first value).
  std::vector<IniItem> Items(std::string_view section) const;

 private:
  struct Range {
    std::size_t header;  // line of the header
    std::size_t end;     // one past the section's last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKeyLine(const Range& range, std::string_view key) const;

  std::vector<std::string> m_lines;
};

// The file-level routines. Paths are program texts (see platform/fs).
//
// Reading: a missing or unreadable file reads as an empty file.
std::string ReadIniString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue = "");
std::vector<std::string> ReadIniSectionNames(std::string_view path);
std::vector<std::string> ReadIniKeyNames(std::string_view path, std::string_view section);
std::vector<IniItem> ReadIniSection(std::string_view path, std::string_view section);

// Writing: creates the file (not its folder) and the section when missing.
// False when the names or the value are refused, or the file exists but
// cannot be read, or cannot be written; the file is then unchanged.
bool WriteIniString(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view value);
// Several keys of one section in one write of the file: all of them or, when
// any is refused or the write fails, none (never a width without its height).
bool WriteIniStrings(std::string_view path, std::string_view section, const std::vector<IniItem>& items);
// Removes a key / a whole section. True when it is absent afterwards (also
// when the file does not exist; no file is created).
bool DeleteIniKey(std::string_view path, std::string_view section, std::string_view key);
bool DeleteIniSection(std::string_view path, std::string_view section);
// Why the last of those writes on this thread failed, taken at the failing
// call, for the message that says it: the disk's reason ("磁盘读写错误"),
// the reason the file could not be read, or the refused text; "" after a
// write that succeeded.
const std::string& LastIniWriteError();

}  // namespace yj::ini
