// What a folder holds beside its files and folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"

namespace yj::fs {

// Names of what a folder holds that is neither a file nor a folder, links
// followed: a link that leads nowhere, a device, a pipe (none of which a
// folder copy can take). ListFiles and ListFolders leave them out. Fails,
// and lists nothing, as they do.
Listing ListOtherEntries(std::string_view folder);

// Whether `path` itself stands on disk as a symbolic link (or a junction),
// not followed, whether or not it leads anywhere: There when it does,
// NotThere when nothing or something else stands there, Failed (with the
// disk's reason and the path) when the look could not be made. One look,
// counted as a stat the disk-failure tests may refuse. For a message that
// names what stands in the way as what it is: the program reads and writes
// its own folders through no link.
Look LinkStandsAt(std::string_view path);

}  // namespace yj::fs
