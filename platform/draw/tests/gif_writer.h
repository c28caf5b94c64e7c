// A small GIF writer for tests (Qt reads GIF but does not write it): every
// frame full size in one colour, with or without a delay, so tests can make
// animated pictures without binary fixtures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace yj::draw::test_images {

struct GifFrame {
  std::uint8_t colourIndex = 0;  // every pixel of the frame
  int delay = -1;                // hundredths of a second; -1: no control block
};

// A GIF89a of w x h with a 256-colour table (0 red, 1 green, 2 blue, 3 white,
// the rest black) and one full-size frame per entry.
inline std::string MakeGif(int w, int h, const std::vector<GifFrame>& frames) {
  std::string out = "GIF89a";
  auto put16 = [&](int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
  };
  put16(w);
  put16(h);
  out += char(0xF7);  // global table of 256 entries
  out += char(0);
  out += char(0);
  for (int i = 0; i < 256; ++i) {
    const unsigned char rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int c = 0; c < 3; ++c) out += char(i < 4 ? rgb[i][c] : 0);
  }
  for (const auto& frame : frames) {
    if (frame.delay >= 0) {
      out += "\x21\xF9\x04";
      out += char(0x04);  // dispose: leave in place
      put16(frame.delay);
      out += char(0);
      out += char(0);
    }
    out += char(0x2C);
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    out += char(0);
    out += char(8);  // minimum code size
    // Every pixel as a literal 9-bit code, with a clear code often enough
    // that the code width never grows.
    std::vector<int> codes{256};
    int sinceClear = 0;
    for (int i = 0; i < w * h; ++i) {
      if (sinceClear == 250) {
        codes.push_back(256);
        sinceClear = 0;
      }
      codes.push_back(frame.colourIndex);
      ++sinceClear;
    }
    codes.push_back(257);
    std::string packed;
    std::uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
      acc |= std::uint32_t(code) << bits;
      bits += 9;
      while (bits >= 8) {
        packed += char(acc & 0xFF);
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) packed += char(acc & 0xFF);
    for (std::size_t at = 0; at < packed.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
      out += char(n);
      out += packed.substr(at, n);
    }
    out += char(0);
  }
  out += char(0x3B);
  return out;
}

}  // namespace yj::draw::test_images
