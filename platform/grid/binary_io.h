// Little-endian writing and bounds-checked reading of the grid and card
// files, the chunk frame both share, and the CRC-32 that guards it.
//
// A reader never reads past its end: every read reports failure instead,
// after which the reader stays failed, so a parser can read a whole record
// and test Ok() once. A counted list is refused before anything is
// reserved when its count cannot fit in what is left of the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yj::grid {

// CRC-32 (IEEE 802.3, the one of ZIP and PNG).
std::uint32_t Crc32(std::string_view bytes);

class ByteWriter {
 public:
  void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void Str(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    m_out.append(s);
  }
  void Raw(std::string_view s) { m_out.append(s); }
  // A chunk: 4-byte tag, payload length, payload.
  void Chunk(std::string_view tag4, const ByteWriter& payload) {
    m_out.append(tag4.substr(0, 4));
    U32(static_cast<std::uint32_t>(payload.m_out.size()));
    m_out.append(payload.m_out);
  }
  // A chunk whose payload is a u32 record count and the records.
  void CountedChunk(std::string_view tag4, std::uint32_t count, const ByteWriter& records) {
    m_out.append(tag4.substr(0, 4));
    U32(static_cast<std::uint32_t>(4 + records.m_out.size()));
    U32(count);
    m_out.append(records.m_out);
  }
  const std::string& Bytes() const { return m_out; }
  std::string& Bytes() { return m_out; }

 private:
  std::string m_out;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : m_in(in) {}
  bool Ok() const { return m_ok; }
  bool AtEnd() const { return m_pos >= m_in.size(); }
  std::size_t Remaining() const { return m_ok ? m_in.size() - m_pos : 0; }
  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(m_in[m_pos++]);
  }
  std::uint16_t U16() {
    std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return v;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  bool Bool() { return U8() != 0; }
  std::string Str() {
    std::uint32_t n = U32();
    if (!Need(n)) return {};
    std::string s(m_in.substr(m_pos, n));
    m_pos += n;
    return s;
  }
  std::string_view Raw(std::size_t n) {
    if (!Need(n)) return {};
    std::string_view s = m_in.substr(m_pos, n);
    m_pos += n;
    return s;
  }
  // Reads an i32 that must lie in [lo, hi]; outside it the reader fails.
  std::int32_t I32In(std::int32_t lo, std::int32_t hi) {
    std::int32_t v = I32();
    if (v < lo || v > hi) m_ok = false;
    return m_ok ? v : lo;
  }
  void Fail() { m_ok = false; }

 private:
  bool Need(std::size_t n) {
    if (!m_ok || m_in.size() - m_pos < n) {
      m_ok = false;
      return false;
    }
    return true;
  }
  std::string_view m_in;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

// A u32 count, then every item as `writeOne(w, item)` writes it.
template <class T, class WriteOne>
void WriteList(ByteWriter& w, const std::vector<T>& items, WriteOne writeOne) {
  w.U32(static_cast<std::uint32_t>(items.size()));
  for (const T& item : items) writeOne(w, item);
}

// Reads a u32 count and appends that many items, each `readOne(r)`, to
// `into`. Every item takes at least `minItemBytes`, so a count the rest of
// the reader cannot hold fails it before anything is reserved.
template <class T, class ReadOne>
void ReadList(ByteReader& r, std::size_t minItemBytes, std::vector<T>& into, ReadOne readOne) {
  std::uint32_t n = r.U32();
  if (n > r.Remaining() / minItemBytes) {
    r.Fail();
    return;
  }
  into.reserve(into.size() + n);
  for (std::uint32_t i = 0; i < n && r.Ok(); ++i) into.push_back(readOne(r));
}

// The error text of a file whose frame or content is unsound (GBK).
inline constexpr std::string_view DamagedFileText = "表格文件已损坏";

// Splits a chunked file body: magic, u16 version, u16 flags, chunks, and a
// final "END " chunk holding the CRC-32 of every byte before it.
struct ChunkFile {
  int version = 0;
  std::vector<std::pair<std::string, std::string_view>> chunks;  // tag, payload
};
// Empty error text when the frame is sound.
std::string ReadChunkFrame(std::string_view bytes, std::string_view magic, int maxVersion,
                           ChunkFile& out);
// Checks the frame, then hands every chunk in order to
// `readChunk(tag, reader)`; a chunk it refuses (false) or whose reader it
// leaves failed refuses the file. Empty error text when all were read.
std::string ReadChunks(std::string_view bytes, std::string_view magic, int maxVersion,
                       const std::function<bool(std::string_view tag, ByteReader& r)>& readChunk);

// Writes the head of a chunked file: magic, u16 version, u16 flags (none).
void StartChunkFrame(ByteWriter& w, std::string_view magic, int version);
// Appends the "END " chunk with the CRC of what `w` holds.
void FinishChunkFrame(ByteWriter& w);

}  // namespace yj::grid
