// What the store fuzzer does with one input, shared with the test that
// replays inputs kept under tests/data/fuzz: the bytes become a table file,
// its memo file and an index file in `folder`, which are opened (with a
// password, for enciphered inputs) and read in every way a caller reads, then
// written to. Any crash, hang or sanitizer report is a fault; a refusal to
// open is the expected outcome for most inputs.
//
// Input layout: edb length (4 bytes, little-endian), edt length (4 bytes),
// then the .edb bytes, the .edt bytes, and the rest as the .enx bytes.
//
// Each input runs twice: as it stands, and with its checksums made right
// (prelude, header slots, field descriptors, record seals, memo header and
// values, deciphering with the fuzz password where the file says it is
// enciphered), so the checks behind the checksums are reached too, as they
// would be by a file made on purpose.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/fs/native_path.h"
#include "platform/store/store_cipher.h"
#include "platform/store/store_format.h"
#include "platform/store/table.h"

namespace yj::store::fuzzing {

inline constexpr const char* FuzzPassword = "fuzz";

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Splits an input into its three files (see the layout above).
inline void SplitInput(std::string_view data, std::string_view& edb, std::string_view& edt, std::string_view& enx) {
  auto length = [&](std::size_t at) -> std::size_t {
    if (data.size() < at + 4) return 0;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(data[at + i]);
    return n;
  };
  const std::size_t edbLength = length(0);
  const std::size_t edtLength = length(4);
  std::string_view rest = data.size() >= 8 ? data.substr(8) : std::string_view();
  edb = rest.substr(0, std::min(edbLength, rest.size()));
  rest.remove_prefix(edb.size());
  edt = rest.substr(0, std::min(edtLength, rest.size()));
  rest.remove_prefix(edt.size());
  enx = rest;
}

inline std::string JoinInput(std::string_view edb, std::string_view edt, std::string_view enx) {
  std::string out;
  for (std::uint32_t n : {static_cast<std::uint32_t>(edb.size()), static_cast<std::uint32_t>(edt.size())})
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
  out.append(edb).append(edt).append(enx);
  return out;
}

// Makes the checksums of a table file and its memo file right.
inline void RepairChecksums(std::string& edb, std::string& edt) {
  using namespace detail;
  auto* p = reinterpret_cast<unsigned char*>(edb.data());
  if (edb.size() < PreludeBytes || std::memcmp(p, TableMagic, 8) != 0) return;
  Put32(p + 124, PreludeChecksum(p));
  const std::uint64_t stamp = Get64(p + 32);
  const std::uint64_t nonce = Get64(p + 80);
  const bool enciphered = (Get32(p + 12) & FlagEnciphered) != 0;
  std::optional<TableKey> key;
  if (enciphered) {
    Salt salt;
    std::memcpy(salt.data(), p + 48, SaltBytes);
    key = DeriveTableKey(FuzzPassword, salt);
    if (!key) return;
    const Verifier v = MakeVerifier(*key);
    std::memcpy(p + 64, v.data(), VerifierBytes);
    Put32(p + 124, PreludeChecksum(p));
  }
  for (int s = 0; s < 2 && edb.size() >= SlotsOffset + (s + 1) * SlotBytes; ++s) {
    unsigned char* slot = p + SlotsOffset + s * SlotBytes;
    HeaderSlot h;
    h.sequence = Get64(slot);
    h.recordCount = Get64(slot + 8);
    h.changeCounter = Get64(slot + 16);
    EncodeSlot(h, stamp, slot);
  }
  const std::uint32_t fieldCount = Get32(p + 24);
  const std::uint32_t headerBytes = Get32(p + 16);
  const std::uint32_t recordBytes = Get32(p + 20);
  if (fieldCount < 1 || fieldCount > static_cast<std::uint32_t>(MaxFieldCount)) return;
  const std::size_t descBytes = static_cast<std::size_t>(DescriptorBytes) * fieldCount;
  if (edb.size() < DescriptorsOffset + descBytes + 8) return;
  unsigned char* d = p + DescriptorsOffset;
  if (key) ApplyKeystream(*key, nonce, DescriptorsOffset, d, descBytes + 8);
  Put32(d + descBytes, DescriptorsChecksum(d, descBytes, stamp));
  if (key) ApplyKeystream(*key, nonce, DescriptorsOffset, d, descBytes + 8);
  if (recordBytes >= 6 && recordBytes <= MaxRecordBytes && headerBytes <= edb.size()) {
    const std::uint32_t disk = DiskRecordBytes(recordBytes, enciphered);
    const std::size_t records = std::min<std::size_t>((edb.size() - headerBytes) / disk, 4096);
    // The record layout of the file's format version (an unknown version
    // is sealed as the current one: the opener refuses it either way).
    Schema layout;
    layout.recordBytes = recordBytes;
    layout.version = Get32(p + 8) == TableVersion1 ? TableVersion1 : TableVersion2;
    RecordCoder coder(layout, key ? &*key : nullptr);
    const bool fits = layout.version == TableVersion1 || recordBytes > CheckOffset + CheckBytes;
    for (std::size_t r = 0; fits && r < records; ++r) coder.Reseal(p + headerBytes + r * disk, r + 1);
  }
  auto* m = reinterpret_cast<unsigned char*>(edt.data());
  if (edt.size() < MemoHeaderBytes || std::memcmp(m, MemoMagic, 8) != 0) return;
  {
    MemoHeader h;
    h.flags = Get32(m + 12);
    h.stamp = Get64(m + 16);
    h.nonce = Get64(m + 24);
    if ((h.flags & ~FlagEnciphered) != 0) return;
    EncodeMemoHeader(h, m);
    // Values, one after the other from the header on.
    std::uint64_t at = MemoHeaderBytes;
    while (at + MemoValueHeaderBytes <= edt.size()) {
      unsigned char head[MemoValueHeaderBytes];
      std::memcpy(head, m + at, sizeof head);
      if (key) ApplyKeystream(*key, h.nonce, at, head, sizeof head);
      const std::uint64_t length = Get32(head);
      if (at + MemoValueHeaderBytes + length > edt.size()) break;
      unsigned char* value = m + at;
      const std::size_t total = static_cast<std::size_t>(MemoValueHeaderBytes + length);
      if (key) ApplyKeystream(*key, h.nonce, at, value, total);
      Put32(value + 4, MemoValueChecksum(value + 8, length, at, h.stamp));
      if (key) ApplyKeystream(*key, h.nonce, at, value, total);
      at += total;
    }
  }
}

// Reads every field of every record in every way; returns a value that
// depends on what was read, so nothing is optimised away.
inline std::size_t ReadEverything(Table& t) {
  std::size_t seen = 0;
  const int fields = t.FieldCount();
  for (int i = 0; i <= fields + 1; ++i) seen += t.FieldName(i).size() + t.FieldWidth(i);
  for (t.GoFirst(); !t.AtEnd(); t.GoNext()) {
    seen += t.IsDeleted();
    for (int i = 1; i <= fields; ++i) {
      seen += t.Text(i).size() + t.Bytes(i).size() + static_cast<std::size_t>(t.Int(i) & 1) + t.Bool(i);
      seen += t.Number(i) > 0 ? 1 : 0;
      seen += t.Date(i) > 0 ? 1 : 0;
      seen += t.Get(i).AsText().size();
    }
  }
  seen += t.Scan([&](const RecordView& r) {
    for (int i = 1; i <= r.FieldCount(); ++i) seen += r.Text(i).size();
    return true;
  });
  seen += static_cast<std::size_t>(t.Count([](const RecordView& r) { return r.Int(1) % 2 == 0; }).count);
  if (fields >= 1) {
    seen += t.Max(1).value.has_value();
    seen += static_cast<std::size_t>(t.Sum(1).sum > 0);
    seen += static_cast<std::size_t>(t.FindByIndex("f", Value("a")).record);
  }
  return seen;
}

inline std::size_t RunFiles(std::string_view edb, std::string_view edt, std::string_view enx,
                            const std::filesystem::path& folder) {
  std::error_code ec;
  for (const char* name : {"f.edb", "f.edt", "f.enx", "f.ejn", "copy.edb", "copy.edt"})
    std::filesystem::remove(folder / name, ec);
  WriteBytes(folder / "f.edb", edb);
  if (!edt.empty()) WriteBytes(folder / "f.edt", edt);
  if (!enx.empty()) WriteBytes(folder / "f.enx", enx);
  const std::string path = fs::ProgramPath(folder / "f.edb").text;
  std::size_t seen = 0;
  Table t;
  OpenOptions options;
  options.password = FuzzPassword;
  if (!enx.empty()) options.indexFiles = {"f.enx"};
  if (!t.Open(path, options)) {
    options.indexFiles.clear();  // the index may be what is wrong
    if (!t.Open(path, options)) return t.LastError().size();
  }
  seen += ReadEverything(t);
  // Writes on whatever opened: they must fail cleanly or succeed.
  seen += t.AddRecord({Value(1), Value("x"), Value(2.5)});
  if (t.GoFirst()) seen += t.Write(1, Value("7"));
  seen += t.ReplaceWhere({}, [](const RecordView& r, RecordEdit& edit) { edit.Set(1, r.Text(1) + "y"); });
  seen += t.CopyTo(fs::ProgramPath(folder / "copy.edb").text).ok;
  seen += t.DeleteWhere([](const RecordView& r) { return r.RecordNumber() % 3 == 0; });
  seen += t.Purge();
  seen += ReadEverything(t);
  seen += t.Close();
  return seen;
}

// Runs one input in `folder` (an existing, writable native folder): as it
// stands, then with its checksums made right.
inline std::size_t RunInput(std::string_view data, const std::filesystem::path& folder) {
  std::string_view edb;
  std::string_view edt;
  std::string_view enx;
  SplitInput(data, edb, edt, enx);
  std::size_t seen = RunFiles(edb, edt, enx, folder);
  std::string fixedEdb(edb);
  std::string fixedEdt(edt);
  RepairChecksums(fixedEdb, fixedEdt);
  seen += RunFiles(fixedEdb, fixedEdt, enx, folder);
  return seen;
}

}  // namespace yj::store::fuzzing
