// Command-line values shared by the benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace yj::bench {

// The sizes of "--sizes=N,M,…" (the text after the "="): whole numbers
// above 0, comma-separated; nullopt for anything else.
inline std::optional<std::vector<std::int64_t>> ParseSizeList(std::string_view text) {
  std::vector<std::int64_t> sizes;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item.empty() || item.size() > 12) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : item) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n <= 0) return std::nullopt;
    sizes.push_back(n);
    if (comma == std::string_view::npos) return sizes;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace yj::bench
