// SHA-256 digests as lower-case hexadecimal text: what the manual archive's
// manifest names, and what a downloaded file must match before it is used.
#pragma once

#include <string>
#include <string_view>

namespace yj::cipher {

// The digest of `bytes`.
std::string Sha256Hex(std::string_view bytes);

// A digest fed piece by piece (a download as it arrives).
class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest of everything fed; the hasher starts afresh afterwards.
  std::string FinishHex();

 private:
  alignas(64) unsigned char m_state[512];
};

// True when `text` is 64 hexadecimal digits (either case).
bool IsSha256Hex(std::string_view text);

}  // namespace yj::cipher
