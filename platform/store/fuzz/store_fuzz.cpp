// libFuzzer target: arbitrary bytes as a table file with its memo and index
// files, opened and read in every way, then written to (see
// fuzz_table_bytes.h). Built with -DYANJI_BUILD_FUZZ=ON and clang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/store/fuzz/fuzz_table_bytes.h"

namespace {

// In memory when the system offers it: syncs cost nothing there.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
    auto f = base / ("yanji-store-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  yj::store::fuzzing::RunInput(std::string_view(reinterpret_cast<const char*>(data), size), Folder());
  return 0;
}
