// The system's own reading and writing of INI items in the text of a
// settings file (the deciphered content of cdk.ini).
//
// The text is lines ending with CR LF (a lone LF also ends a line; the CR
// before it belongs to the line end; a written text has CR LF throughout). Section headers are "[" + name + "]";
// item lines are key + "=" + value; every other line is carried along as it
// stands. The rules are exact, because the settings file is shared by every
// module:
//   - A section header is the first line whose whole text equals
//     "[" + section + "]" with ASCII letters compared without regard to case;
//     the line is not trimmed, so " [Abc]" is no header.
//   - Inside a section, a line that trimmed begins with "[" and ends with "]"
//     is the next section.
//   - The first "=" of an item line ends its key: the text before it,
//     trimmed, must equal the key exactly (case counts); everything after it
//     is the value as it stands, blanks and further "=" included, so a
//     written value reads back exactly ("k=a=b" holds "a=b"). A line with
//     nothing after its "=" ("k=") is no item, for reading and writing.
#pragma once

#include <string>
#include <string_view>

namespace yj::ini {

// The value of `key` in `section`, or `defaultValue` when the section or the
// key is missing.
std::string FindIniItemValue(std::string_view content, std::string_view section, std::string_view key,
                             std::string_view defaultValue);

// `content` with key = value written into `section`:
//   - an existing item line of the key is replaced by its first part as it
//     stood (blanks kept) + "=" + value;
//   - otherwise the line key + "=" + value goes just before the next section
//     header, or at the end of the text when the section is the last;
//   - a missing section is appended with the item line.
// Every line of the result ends with CR LF.
std::string SetIniItemValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value);

}  // namespace yj::ini
