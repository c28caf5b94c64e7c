// CRC-32 and the chunk frame of the grid and card files (see binary_io.h).
#include "platform/grid/binary_io.h"

#include <array>

namespace yj::grid {

namespace {

// Builds the 256-entry lookup table once: entry i is byte i pushed through eight bit steps, so
// Crc32 can then take a whole byte per lookup.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  // A function-local static, so the table is built on the first call only and shared by every
  // later call.
  static const auto table = MakeCrcTable();
  // Starting from all ones and inverting at the end means an empty input gives 0xFFFFFFFF ^
  // 0xFFFFFFFF = 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string ReadChunkFrame(std::string_view bytes, std::string_view magic, int maxVersion,
                           ChunkFile& out) {
  // Reset first, so no version or chunks from an earlier use of `out` remain.
  out = ChunkFile{};
  // Besides the magic, the head needs 4 more bytes for the u16 version and the u16 flags.
  if (bytes.size() < magic.size() + 4 || bytes.substr(0, magic.size()) != magic) {
    return "不是表格文件";
  }
  ByteReader r(bytes.substr(magic.size()));
  out.version = r.U16();
  r.U16();  // flags, none defined
  if (out.version < 1 || out.version > maxVersion) return "表格文件版本不受支持";
  while (r.Ok() && !r.AtEnd()) {
    // The reader began just past the magic but ends where `bytes` ends, so this is the tag's
    // offset in the whole body, where the CRC stops.
    std::size_t tagPos = bytes.size() - r.Remaining();
    std::string tag(r.Raw(4));
    std::uint32_t len = r.U32();
    std::string_view payload = r.Raw(len);
    // A cut-short tag, length or payload leaves the reader failed, which ends the loop and reports
    // a damaged file.
    if (!r.Ok()) break;
    if (tag == "END ") {
      // "END " must hold exactly the 4-byte CRC and be the last thing in the file; any trailing
      // byte refuses it.
      if (len != 4 || !r.AtEnd()) return std::string(DamagedFileText);
      ByteReader crc(payload);
      if (crc.U32() != Crc32(bytes.substr(0, tagPos))) return std::string(DamagedFileText);
      return {};
    }
    // The payload is a view into `bytes`, so the chunks are usable only while `bytes` lives.
    out.chunks.emplace_back(std::move(tag), payload);
  }
  // The bytes ran out before any "END " chunk.
  return std::string(DamagedFileText);
}

std::string ReadChunks(std::string_view bytes, std::string_view magic, int maxVersion,
                       const std::function<bool(std::string_view tag, ByteReader& r)>& readChunk) {
  ChunkFile frame;
  // The whole frame, CRC included, is checked before any chunk reaches `readChunk`.
  if (std::string err = ReadChunkFrame(bytes, magic, maxVersion, frame); !err.empty()) return err;
  for (const auto& [tag, payload] : frame.chunks) {
    ByteReader r(payload);
    // Each reader is bounded by its own payload, so a parser cannot read into the next chunk;
    // bytes it leaves unread are not refused.
    if (!readChunk(tag, r) || !r.Ok()) return std::string(DamagedFileText);
  }
  return {};
}

void StartChunkFrame(ByteWriter& w, std::string_view magic, int version) {
  w.Raw(magic);
  w.U16(static_cast<std::uint16_t>(version));
  w.U16(0);
}

void FinishChunkFrame(ByteWriter& w) {
  // The CRC covers the magic, head and every chunk so far, not the "END " chunk itself, matching
  // the range ReadChunkFrame checks.
  std::uint32_t crc = Crc32(w.Bytes());
  ByteWriter payload;
  payload.U32(crc);
  w.Chunk("END ", payload);
}

}  // namespace yj::grid
