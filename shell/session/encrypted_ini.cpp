// Reading and writing items of the enciphered settings file.
#include "shell/session/encrypted_ini.h"

#include "platform/fs/fs.h"
#include "platform/ini/enciphered_file.h"
#include "platform/ini/ini_text.h"
#include "platform/text/gbk.h"

namespace yj::shell {
namespace {

bool IsBlank(std::string_view s) { return text::Trim(s).empty(); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string SystemFolder() { return fs::ProgramFolder(); }

std::string ResolveSettingsFileName(std::string_view name) {
  // Searched on character boundaries: a trail byte 0x5C is no separator.
  if (text::Find(name, "\\") != std::string_view::npos || text::Find(name, "/") != std::string_view::npos) {
    return std::string(name);
  }
  return fs::JoinPath(SystemFolder(), name);
}

std::string ReadEncryptedIniValue(std::string_view fileName, std::string_view password, std::string_view section,
                                  std::string_view key, std::string_view defaultValue) {
  const ini::EncipheredFileContent file = ini::OpenEncipheredFile(ResolveSettingsFileName(fileName), password);
  if (file.state != ini::EncipheredFileState::Read) return {};
  return ini::FindIniItemValue(file.bytes, section, key, defaultValue);
}

bool WriteEncryptedIniValue(std::string_view fileName, std::string_view password, std::string_view section,
                            std::string_view key, std::string_view value) {
  if (IsBlank(fileName) || IsBlank(section) || IsBlank(key) || IsBlank(value)) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  // The first "=" of a line ends its key: a key holding one could never be
  // found again.
  if (key.find('=') != std::string_view::npos) return false;

  const std::string path = ResolveSettingsFileName(fileName);
  const ini::EncipheredFileContent file = ini::OpenEncipheredFile(path, password);
  if (file.state != ini::EncipheredFileState::Read && file.state != ini::EncipheredFileState::Missing) return false;
  return ini::WriteEncipheredFile(path, ini::SetIniItemValue(file.bytes, section, key, value), password);
}

}  // namespace yj::shell
