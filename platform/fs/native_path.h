// Inside the platform layer only: a program text path as a native path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace yj::fs {

// '\' and '/' both separate (trail bytes skipped); GBK names become native
// (UTF-8 on Linux).
std::filesystem::path NativePath(std::string_view programPath);
// A native path as a program text (GBK), keeping '/' as it stands.
std::string ProgramPath(const std::filesystem::path& native);

}  // namespace yj::fs
