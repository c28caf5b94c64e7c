// What a folder holds beside its files and folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yj::fs {

// Names of what a folder holds that is neither a file nor a folder, links
// followed: a link that leads nowhere, a device, a pipe (none of which a
// folder copy can take). ListFiles and ListFolders leave them out.
std::vector<std::string> ListOtherEntries(std::string_view folder);

}  // namespace yj::fs
