// INI items of the enciphered settings file (cdk.ini): the system's own line
// rules (platform/ini/ini_text.h) over the platform's password-protected
// whole-file access (platform/ini/enciphered_file.h).
//
// File names: a name that contains no folder separator names a file in the
// system folder, where the desktop's own settings files would lie (the
// Windows folder). So that every setting stays beside the data, the system
// folder is the program folder on every platform: "cdk.ini" and the program
// folder + "\cdk.ini" are the same file. Any other name is used as given.
//
// An absent password is the empty password. Every routine opens, reads or
// rewrites and closes the file within the call.
#pragma once

#include <string>
#include <string_view>

namespace yj::shell {

// The folder of settings files named without a folder: the program folder.
std::string SystemFolder();
// `name` itself, or SystemFolder() + "\" + name when it has no separator.
std::string ResolveSettingsFileName(std::string_view name);

// The value of `key` in `section`:
//   - "" (not the default) when the file cannot be opened: missing,
//     unreadable, or refused under the password;
//   - `defaultValue` when the section or the key is missing.
std::string ReadEncryptedIniValue(std::string_view fileName, std::string_view password, std::string_view section,
                                  std::string_view key, std::string_view defaultValue = "");

// Writes key = value into `section` (a missing file is created, its folder
// must exist). False, with nothing written, when the file name, section, key
// or value is empty or blank, when a section, key or value holds a line break
// (it would add lines of its own to the file), when the key holds "=" (the
// first "=" of a line ends the key; a value may hold any number), when the existing file cannot
// be opened under the password (its settings are kept, not replaced), or
// when the file cannot be written.
bool WriteEncryptedIniValue(std::string_view fileName, std::string_view password, std::string_view section,
                            std::string_view key, std::string_view value);

}  // namespace yj::shell
