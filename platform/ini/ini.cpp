// INI documents and the file-level profile routines. Lines are classified
// afresh at every operation, so the document never holds a second picture of
// its text that could drift from it.
#include "platform/ini/ini.h"

#include <cerrno>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/text/control_characters.h"
#include "platform/text/gbk.h"
#include "platform/text/system_errors.h"

namespace yj::ini {
namespace {

enum class LineKind { Other, Header, Item };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string name;          // section or key name, trimmed
  std::string value;         // item value, trimmed and unquoted
  std::size_t equals = 0;    // position of "=" in the raw line (items)
};

std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

ParsedLine ParseLine(std::string_view line) {
  ParsedLine parsed;
  const std::string trimmed = text::Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return parsed;
  if (trimmed.front() == '[') {
    // "]" may be the trail byte of a GBK character: search on boundaries.
    const std::size_t close = text::Find(trimmed, "]", 1);
    if (close != std::string::npos) {
      parsed.kind = LineKind::Header;
      parsed.name = text::Trim(std::string_view(trimmed).substr(1, close - 1));
    }
    return parsed;
  }
  // "=" (0x3D) is never a trail byte, so a plain search is exact.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return parsed;
  std::string key = text::Trim(line.substr(0, equals));
  if (key.empty()) return parsed;
  parsed.kind = LineKind::Item;
  parsed.name = std::move(key);
  parsed.value = Unquote(text::Trim(line.substr(equals + 1)));
  parsed.equals = equals;
  return parsed;
}

// No section, key or value holds a control character (a tab and a line
// break among them): the one rule of stored text (control_characters.h).
bool HasControlCharacter(std::string_view s) { return text::FindControlCharacter(s) != std::string_view::npos; }

// The text written after "=": the value itself, or the value in double
// quotes where the reader would otherwise change it (outer blanks trimmed,
// a pair of quotes taken off), so every value reads back as written.
std::string StoredValue(std::string_view value) {
  const std::string stored(value);
  if (Unquote(text::Trim(stored)) == stored) return stored;
  return "\"" + stored + "\"";
}

bool ValidSection(std::string_view section) {
  const std::string name = text::Trim(section);
  return !name.empty() && !HasControlCharacter(name) && text::Find(name, "]") == std::string::npos;
}

bool ValidKey(std::string_view key) {
  const std::string name = text::Trim(key);
  return !name.empty() && !HasControlCharacter(name) && name.find('=') == std::string::npos && name.front() != '[' &&
         name.front() != ';';
}

bool IsBlank(std::string_view line) { return text::Trim(line).empty(); }

// The document a write starts from: the file's, or an empty one for a file
// that does not exist. nullopt when the path exists but cannot be read as a
// file, so a write never replaces what it could not read.
// Why the last write of this thread failed ("" after a success), taken at
// the failing call: a later call must not lose or change it.
thread_local std::string t_writeError;

bool WriteFailed(std::string why) {
  t_writeError = std::move(why);
  return false;
}

// `existed`: whether the file stood (a look that fails refuses the write:
// what cannot be looked at is never replaced).
std::optional<IniDocument> LoadForWrite(std::string_view path, bool* existed = nullptr) {
  const fs::Look file = fs::FileExists(path);
  if (file.Failed()) {
    WriteFailed(file.Why());
    return std::nullopt;
  }
  if (existed) *existed = file.There();
  if (file.There()) {
    errno = 0;
    auto bytes = fs::ReadFile(path);
    if (!bytes) {
      WriteFailed("不能读取原有内容（" + text::SystemErrorText(errno != 0 ? errno : EIO) + "）");
      return std::nullopt;
    }
    return IniDocument(*bytes);
  }
  const fs::Look other = fs::Exists(path);
  if (other.Failed()) {
    WriteFailed(other.Why());
    return std::nullopt;
  }
  if (other.There()) {
    WriteFailed("同名的不是文件");
    return std::nullopt;
  }
  return IniDocument();
}

IniDocument LoadForRead(std::string_view path) {
  auto bytes = fs::ReadFile(path);
  return bytes ? IniDocument(*bytes) : IniDocument();
}

bool Save(std::string_view path, const IniDocument& before, const IniDocument& after, bool existed) {
  const std::string text = after.Text();
  if ((existed && text == before.Text()) || fs::WriteFile(path, text)) {
    t_writeError.clear();
    return true;
  }
  return WriteFailed(fs::LastFileError());
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    if (end != text.size() && stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  out.reserve(size);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

IniDocument::IniDocument(std::string_view text) : m_lines(SplitLines(text)) {}

std::string IniDocument::Text() const { return JoinLines(m_lines); }

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
  const std::string wanted = text::Trim(section);
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const ParsedLine line = ParseLine(m_lines[i]);
    if (line.kind != LineKind::Header || !text::EqualsIgnoreAsciiCase(line.name, wanted)) continue;
    std::size_t end = i + 1;
    while (end < m_lines.size() && ParseLine(m_lines[end]).kind != LineKind::Header) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKeyLine(const Range& range, std::string_view key) const {
  const std::string wanted = text::Trim(key);
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const ParsedLine line = ParseLine(m_lines[i]);
    if (line.kind == LineKind::Item && text::EqualsIgnoreAsciiCase(line.name, wanted)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto line = FindKeyLine(*range, key);
  if (!line) return std::nullopt;
  return ParseLine(m_lines[*line]).value;
}

std::string IniDocument::Get(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  if (auto value = Find(section, key)) return *value;
  return text::TrimRight(defaultValue);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key) || HasControlCharacter(value)) return false;
  const std::string stored = StoredValue(value);
  const auto range = FindSection(section);
  if (!range) {
    m_lines.push_back("[" + text::Trim(section) + "]");
    m_lines.push_back(text::Trim(key) + "=" + stored);
    return true;
  }
  if (const auto line = FindKeyLine(*range, key)) {
    std::string& raw = m_lines[*line];
    raw = raw.substr(0, ParseLine(raw).equals) + "=" + stored;
    return true;
  }
  std::size_t at = range->header + 1;
  for (std::size_t i = range->end; i > range->header + 1; --i) {
    if (!IsBlank(m_lines[i - 1])) {
      at = i;
      break;
    }
  }
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), text::Trim(key) + "=" + stored);
  return true;
}

bool IniDocument::RemoveKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return true;
  const std::string wanted = text::Trim(key);
  std::size_t end = range->end;
  for (std::size_t i = range->header + 1; i < end;) {
    const ParsedLine line = ParseLine(m_lines[i]);
    if (line.kind == LineKind::Item && text::EqualsIgnoreAsciiCase(line.name, wanted)) {
      m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
      --end;
    } else {
      ++i;
    }
  }
  return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
  while (const auto range = FindSection(section)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
  }
  return true;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& raw : m_lines) {
    ParsedLine line = ParseLine(raw);
    if (line.kind != LineKind::Header) continue;
    bool seen = false;
    for (const auto& name : names) seen = seen || text::EqualsIgnoreAsciiCase(name, line.name);
    if (!seen) names.push_back(std::move(line.name));
  }
  return names;
}

std::vector<IniItem> IniDocument::Items(std::string_view section) const {
  std::vector<IniItem> items;
  const auto range = FindSection(section);
  if (!range) return items;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    ParsedLine line = ParseLine(m_lines[i]);
    if (line.kind != LineKind::Item) continue;
    bool seen = false;
    for (const auto& item : items) seen = seen || text::EqualsIgnoreAsciiCase(item.key, line.name);
    if (!seen) items.push_back({std::move(line.name), std::move(line.value)});
  }
  return items;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  for (auto& item : Items(section)) names.push_back(std::move(item.key));
  return names;
}

std::string ReadIniString(std::string_view path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  return LoadForRead(path).Get(section, key, defaultValue);
}

std::vector<std::string> ReadIniSectionNames(std::string_view path) { return LoadForRead(path).SectionNames(); }

std::vector<std::string> ReadIniKeyNames(std::string_view path, std::string_view section) {
  return LoadForRead(path).KeyNames(section);
}

std::vector<IniItem> ReadIniSection(std::string_view path, std::string_view section) {
  return LoadForRead(path).Items(section);
}

bool WriteIniString(std::string_view path, std::string_view section, std::string_view key,
                    std::string_view value) {
  bool existed = false;
  auto before = LoadForWrite(path, &existed);
  if (!before) return false;
  IniDocument after = *before;
  if (!after.Set(section, key, value)) return WriteFailed("名称或内容含有设置文件不能保存的字符");
  return Save(path, *before, after, existed);
}

bool WriteIniStrings(std::string_view path, std::string_view section, const std::vector<IniItem>& items) {
  bool existed = false;
  auto before = LoadForWrite(path, &existed);
  if (!before) return false;
  IniDocument after = *before;
  for (const IniItem& item : items)
    if (!after.Set(section, item.key, item.value)) return WriteFailed("名称或内容含有设置文件不能保存的字符");
  return Save(path, *before, after, existed);
}

const std::string& LastIniWriteError() { return t_writeError; }

bool DeleteIniKey(std::string_view path, std::string_view section, std::string_view key) {
  const fs::Look there = fs::Exists(path);
  if (there.Failed()) return WriteFailed(there.Why());
  if (there.NotThere()) return true;
  auto before = LoadForWrite(path);
  if (!before) return false;
  IniDocument after = *before;
  after.RemoveKey(section, key);
  return Save(path, *before, after, true);
}

bool DeleteIniSection(std::string_view path, std::string_view section) {
  const fs::Look there = fs::Exists(path);
  if (there.Failed()) return WriteFailed(there.Why());
  if (there.NotThere()) return true;
  auto before = LoadForWrite(path);
  if (!before) return false;
  IniDocument after = *before;
  after.RemoveSection(section);
  return Save(path, *before, after, true);
}

}  // namespace yj::ini
