// The card's own file (rsk\drk.grd, rsk\czy.grd): everything a CardContent
// holds, versioned and guarded by a CRC-32; the byte layout is in
// docs/grid-format.md. A damaged or foreign file fails to load with an
// error and leaves the caller's card as it was; saving writes through a
// temporary file renamed over the target.
#pragma once

#include <string>
#include <string_view>

#include "platform/grid/card_model.h"
#include "platform/grid/grid_file.h"

namespace yj::grid {

constexpr int CardFileVersion = 1;
constexpr int MaxCardRows = 10'000;
constexpr int MaxCardColumns = 1'000;

std::string CardToBytes(const CardContent& content);
FileResult CardFromBytes(std::string_view bytes, CardContent& out);
FileResult SaveCardFile(const CardContent& content, std::string_view path);
FileResult LoadCardFile(std::string_view path, CardContent& out);

}  // namespace yj::grid
