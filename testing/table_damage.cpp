// Damage to a table file tried one variant at a time. See table_damage.h.
#include "testing/table_damage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/fs/native_path.h"
#include "platform/store/table.h"

namespace yj::testing {
namespace {

constexpr std::size_t SectorBytes = 512;
// Also bounds how many sectors the pair variants choose from.
constexpr std::size_t SectorsLookedAt = 16;  // the first 8 KiB
// How many leading records get one byte flipped.
constexpr int FirstRecords = 4;
// The slots at 128 and 192: a byte of the sequence, of the count's high
// bytes and of the checksum.
constexpr std::size_t SlotSpots[] = {0, 14, 60};
constexpr std::size_t SlotBytes = 64;

std::string ReadBytes(const std::string& path) {
  // A file that does not open reads as "".
  std::ifstream in(fs::NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncates first, so a shorter variant leaves no tail of an earlier one.
  std::ofstream out(fs::NativePath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t Le32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // Little-endian: the byte at at+3 is the most significant. Bytes 00 02 00 00 read as 512. The
  // caller needs at+3 within the text.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// A record read: its values and deletion mark, or nullopt when the store
// says it is damaged.
using Row = std::optional<std::string>;

struct Reading {
  bool opened = false;
  std::string error;
  std::vector<Row> rows;
};

Reading ReadAll(const std::string& path, const std::string& password) {
  Reading r;
  store::Table t;
  // Both reads of the sound table and reads of each damaged copy open the same way.
  if (!t.Open(path, store::OpenOptions{password, {}, true})) {
    r.error = t.LastError();
    return r;
  }
  r.opened = true;
  for (std::int64_t n = 1; n <= t.RecordCount(); ++n) {
    // A record that cannot be reached, or is said damaged, reads as nullopt.
    if (!t.GoTo(n) || t.IsDamaged()) {
      r.rows.emplace_back();
      continue;
    }
    // Row text is "*" for a deleted record or " " for a live one, then each field's text ended by
    // 0x1F.
    std::string row = t.IsDeleted() ? "*" : " ";
    for (int f = 1; f <= t.FieldCount(); ++f) row += t.Text(f) + '\x1F';
    r.rows.emplace_back(std::move(row));
  }
  return r;
}

struct Variant {
  std::string what;
  std::string bytes;
};

// A sector's bytes changed to others (each byte XORed with a non-zero byte).
void Garble(std::string& bytes, std::size_t sector) {
  // Seeded by the sector number, so every run garbles a sector the same way. Sector 2 has the seed
  // 2*7919+17 = 15855 and covers bytes 1024 to 1535.
  std::mt19937 random(static_cast<unsigned>(sector) * 7919u + 17u);
  // The last sector may be partial, so the end is clipped to the file size.
  const std::size_t end = std::min(bytes.size(), (sector + 1) * SectorBytes);
  for (std::size_t i = sector * SectorBytes; i < end; ++i)
    bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(1 + random() % 255));
}

std::vector<Variant> SlotAndRecordVariants(const std::string& good, std::size_t records) {
  std::vector<Variant> out;
  // The header size is read from offset 16.
  const std::size_t headerBytes = Le32(good, 16);
  // The stride assumes the records fill the rest of the file evenly. With no records it is 0, and
  // no record damage is built.
  const std::size_t stride = records > 0 ? (good.size() - headerBytes) / records : 0;
  // Records are numbered from 1.
  auto recordAt = [&](std::size_t record) { return headerBytes + (record - 1) * stride; };
  // The records' damage: none, a byte of each of the first records XORed,
  // the first and the last record zeroed whole.
  struct RecordDamage {
    std::string what;
    std::function<void(std::string&)> apply;
  };
  std::vector<RecordDamage> recordDamages = {{"", [](std::string&) {}}};
  for (std::size_t record = 1; record <= std::min<std::size_t>(FirstRecords, records); ++record) {
    recordDamages.push_back({" and record " + std::to_string(record), [=](std::string& bytes) {
                               const std::size_t at = recordAt(record) + stride / 2;
                               bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
                             }});
  }
  // The first and the last record are zeroed; a table of one record zeroes it once.
  std::vector<std::size_t> zeroedRecords;
  if (records > 0) zeroedRecords.push_back(1);
  if (records > 1) zeroedRecords.push_back(records);
  for (const std::size_t record : zeroedRecords) {
    recordDamages.push_back({" and record " + std::to_string(record) + " zeroed",
                             [=](std::string& bytes) { bytes.replace(recordAt(record), stride, stride, '\0'); }});
  }
  // Each slot gets three single-byte flips and one zeroing, and each of the four is paired with
  // every record damage. With 10 records there are 1 + 4 + 2 = 7 record damages, giving 2 × 4 × 7
  // = 56 variants. The loop below adds 2 more.
  for (const std::size_t slot : {std::size_t{128}, std::size_t{192}}) {
    std::vector<Variant> slotDamages;
    for (const std::size_t spot : SlotSpots) {
      Variant v{"slot at " + std::to_string(slot) + "+" + std::to_string(spot), good};
      v.bytes[slot + spot] = static_cast<char>(v.bytes[slot + spot] ^ 0xFF);
      slotDamages.push_back(std::move(v));
    }
    Variant zeroed{"slot at " + std::to_string(slot) + " zeroed", good};
    zeroed.bytes.replace(slot, SlotBytes, SlotBytes, '\0');
    slotDamages.push_back(std::move(zeroed));
    for (const Variant& damagedSlot : slotDamages) {
      for (const RecordDamage& damage : recordDamages) {
        Variant v{damagedSlot.what + damage.what, damagedSlot.bytes};
        damage.apply(v.bytes);
        out.push_back(std::move(v));
      }
    }
  }
  // The zeroed records alone, the slots sound.
  for (std::size_t r = recordDamages.size() - zeroedRecords.size(); r < recordDamages.size(); ++r) {
    Variant v{"slots sound" + recordDamages[r].what, good};
    recordDamages[r].apply(v.bytes);
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<Variant> SectorVariants(const std::string& good, int pairsWanted, int& skipped) {
  std::vector<Variant> out;
  // The number of sectors is the file size rounded up to whole sectors, at most 16. A 3000-byte
  // file has 6 sectors and 15 pairs.
  const std::size_t sectors = std::min(SectorsLookedAt, (good.size() + SectorBytes - 1) / SectorBytes);
  for (std::size_t s = 0; s < sectors; ++s) {
    Variant v{"sector " + std::to_string(s), good};
    Garble(v.bytes, s);
    out.push_back(std::move(v));
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t a = 0; a < sectors; ++a)
    for (std::size_t b = a + 1; b < sectors; ++b) pairs.emplace_back(a, b);
  const char* full = std::getenv("YANJI_TABLE_DAMAGE_FULL");
  // YANJI_TABLE_DAMAGE_FULL set to "1" tries every pair; otherwise at most pairsWanted.
  const std::size_t wanted =
      full && std::string(full) == "1" ? pairs.size() : std::min(pairs.size(), static_cast<std::size_t>(pairsWanted));
  // Pairs not tried are counted as skipped.
  skipped += static_cast<int>(pairs.size() - wanted);
  for (std::size_t i = 0; i < wanted; ++i) {
    // The chosen pairs spread evenly over the list. With 120 pairs and 10 wanted, entries 0, 12,
    // 24 and so on are tried. When wanted is 0 the loop never runs.
    const auto [a, b] = pairs[i * pairs.size() / wanted];
    Variant v{"sectors " + std::to_string(a) + " and " + std::to_string(b), good};
    Garble(v.bytes, a);
    Garble(v.bytes, b);
    out.push_back(std::move(v));
  }
  return out;
}

// What a sound reading of `truth` allows of `seen`: as many records, each
// as it was or said damaged. "" when it holds.
std::string Judge(const std::vector<Row>& truth, const Reading& seen, int& saidDamaged) {
  // A damaged reading must keep the record count.
  if (seen.rows.size() != truth.size())
    return "opens with " + std::to_string(seen.rows.size()) + " records, the sound table has " +
           std::to_string(truth.size());
  bool said = false;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    // A record said damaged is allowed; any other record must read exactly as in the sound table.
    if (!seen.rows[i]) {
      said = true;
    } else if (seen.rows[i] != truth[i]) {
      return "record " + std::to_string(i + 1) + " reads otherwise than in the sound table";
    }
  }
  // Counts variants with any record said damaged, not the damaged records themselves.
  saidDamaged += said ? 1 : 0;
  return {};
}

// The writer: opens, adds a record, closes. "" when nothing readable was
// lost.
std::string WriteThrough(const std::string& copy, const std::string& password, const std::string& damaged,
                         const Reading& before) {
  {
    store::Table w;
    if (!w.Open(copy, password)) {
      // A writer that refuses must give a reason and leave the damaged bytes untouched.
      if (w.LastError().empty()) return "a writer's open refused without a reason";
      return ReadBytes(copy) == damaged ? "" : "a writer's refused open changed the file";
    }
    if (!before.opened) return "a writer opened what a reader refused";
    // After the open, the add is the only write. Its close result is not checked; the reread below
    // judges the outcome.
    if (!w.AddBlankRecord()) return {};  // refused, with the table as it was
    (void)w.Close();
  }
  const Reading after = ReadAll(copy, password);
  if (!after.opened) return "after a writer the table no longer opens: " + after.error;
  // Each record readable before the writer must read the same after; a record said damaged before
  // may change.
  if (after.rows.size() < before.rows.size())
    return "a writer left " + std::to_string(after.rows.size()) + " records of " + std::to_string(before.rows.size());
  for (std::size_t i = 0; i < before.rows.size(); ++i) {
    if (before.rows[i] && after.rows[i] != before.rows[i])
      return "a writer lost record " + std::to_string(i + 1) + ", readable before it";
  }
  return {};
}

}  // namespace

TableDamageOutcome DamageTableEveryWay(const TableDamageCheck& check) {
  // A sync changes nothing a reader of the copies sees; thousands of them
  // would only cost time.
  struct SyncsOff {
    // The destructor turns syncs back on, whichever return is taken.
    SyncsOff() { fs::detail::SetSyncsForTesting(false); }
    ~SyncsOff() { fs::detail::SetSyncsForTesting(true); }
  } syncsOff;
  TableDamageOutcome out;
  // No tables are open when the sound bytes are taken, and each variant also ends with none open.
  store::CloseAllTables();
  const std::string good = ReadBytes(check.table);
  // The memo file shares the table's name with its last four characters replaced by ".edt".
  const std::string memoPath = check.table.substr(0, check.table.size() - 4) + ".edt";
  const std::string memo = fs::FileExists(memoPath).There() ? ReadBytes(memoPath) : std::string();
  const Reading sound = ReadAll(check.table, check.password);
  // The 256 bytes cover the second slot's 64 bytes at 192, which the slot variants change.
  if (!sound.opened || good.size() < 256) {
    out.error = "the sound table does not open: " + sound.error;
    return out;
  }
  const std::string copy = fs::JoinPath(check.scratch, "damaged.edb");
  const std::string copyMemo = fs::JoinPath(check.scratch, "damaged.edt");
  std::vector<Variant> variants = SlotAndRecordVariants(good, sound.rows.size());
  for (Variant& v : SectorVariants(good, check.sectorPairs, out.skipped)) variants.push_back(std::move(v));
  for (const Variant& v : variants) {
    ++out.variants;
    WriteBytes(copy, v.bytes);
    // Each variant gets a fresh copy of the sound memo, so nothing a writer changed carries over
    // to the next variant.
    if (!memo.empty()) WriteBytes(copyMemo, memo);
    const Reading seen = ReadAll(copy, check.password);
    std::string fault;
    if (!seen.opened) {
      ++out.refused;
      if (seen.error.empty()) fault = "refused without a reason";
      // A refused open that changed the file outweighs a missing reason.
      if (ReadBytes(copy) != v.bytes) fault = "a reader's refused open changed the file";
    } else {
      fault = Judge(sound.rows, seen, out.saidDamaged);
    }
    // The writer is tried only when the reading passed. It also gets a refused reading, and then
    // opening as a writer is itself a fault.
    if (fault.empty()) fault = WriteThrough(copy, check.password, v.bytes, seen);
    store::CloseAllTables();
    if (!fault.empty()) out.faults.push_back(check.table + ": " + v.what + ": " + fault);
  }
  fs::DeleteFile(copy);
  fs::DeleteFile(copyMemo);
  return out;
}

}  // namespace yj::testing
