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

}  // namespace yj::fs
