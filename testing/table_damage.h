// Damage to a table file from outside (a garbled sector, a changed byte,
// a range of zero bytes, two of them at once) tried on a copy of a table,
// one variant at a time: each header slot damaged (a byte changed, or the
// slot zeroed) together with each of the first records (a byte changed) or
// with the first or the last record zeroed; those records zeroed alone; and
// every 512-byte sector of the first 8 KiB garbled alone and in pairs.
//
// Each variant is judged against the records of the sound table, read
// before any damage:
// - the open refuses with an error text, the file unchanged; or it gives
//   as many records as the sound table, each read as it was or said
//   damaged: never fewer records, and never a record read otherwise;
// - then a writer through the store (an open for writing, one record added,
//   a close): refused with the file unchanged, or every record the damaged
//   open could read is still there, as it was, after it.
#pragma once

#include <string>
#include <vector>

namespace yj::testing {

struct TableDamageCheck {
  // The table (a program path) and its password; its .edt goes with it.
  std::string table;
  std::string password;
  // A folder of the program the copies are made in (emptied of them after).
  std::string scratch;
  // The pairs of sectors tried: at most this many, spread evenly over all
  // pairs; every pair with YANJI_TABLE_DAMAGE_FULL=1 in the environment.
  int sectorPairs = 30;
};

struct TableDamageOutcome {
  int variants = 0;                 // variants tried
  int refused = 0;                  // of those, the opens that refused
  int saidDamaged = 0;              // the opens that said some record damaged
  int skipped = 0;                  // pairs of sectors left out of this run
  std::vector<std::string> faults;  // one line per variant that broke a rule
  std::string error;                // the check could not run
};

TableDamageOutcome DamageTableEveryWay(const TableDamageCheck& check);

}  // namespace yj::testing
