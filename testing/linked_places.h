// Test support for the rule that nothing below the program folder is
// written through a link: a table or a folder of the program folder moved
// elsewhere and reached through a symbolic link left in its place, and the
// bytes of every file below a folder, so a test checks that what the link
// leads to stays as it was.
#pragma once

#include <string>
#include <string_view>

namespace yj::testing {

// Moves the table at `table` (its .edb, with the .edt and .enx of the same
// name when there) into the folder `elsewhere` (made when missing) and
// leaves a link to each moved file in its place. False when a step fails.
bool LinkTableElsewhere(std::string_view table, std::string_view elsewhere);
// Moves the folder `folder` to `elsewhere` (where nothing stands yet) and
// leaves a link to it in its place. False when a step fails.
bool LinkFolderElsewhere(std::string_view folder, std::string_view elsewhere);
// Removes what stands at `path`: a link itself (never what it points to),
// a file, or a folder with everything in it.
void RemovePlace(std::string_view path);
// Every entry below `folder`, one a line by its relative path, a file
// followed by its bytes and a link by what it points to (links are not
// followed).
std::string FilesBelow(std::string_view folder);

}  // namespace yj::testing
