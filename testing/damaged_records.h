// Damaged records for the tests of every reader that must pass over them: one
// byte of a record's values changed on disk, so that the record fails its
// check and the store reads it as damaged.
#pragma once

#include <string>
#include <string_view>

namespace yj::testing {

// Damages record `record` (counting from 1) of the table file at `path`,
// which must be closed everywhere (store::CloseAllTables()). `enciphered`:
// the table has a password (its records carry more bytes than their
// fields). Failures are test failures.
void DamageRecordOnDisk(std::string_view path, int record, bool enciphered);

// The bytes of record `record` as they stand in the file at `path` (closed
// everywhere), so that a test checks that a rewrite kept a damaged record:
// its bytes are still in the file afterwards. "" (and a test failure) when
// the file has no such record.
std::string RecordBytesOnDisk(std::string_view path, int record, bool enciphered);

// Damages the header slot in force of the table file at `path` (closed
// everywhere): one byte of its record count changed, so that the slot
// fails its check and the older slot is the only valid one. With record 1
// damaged too, a table filled in the commit after its creation has nothing
// left that tells its records were committed.
void DamageNewerHeaderSlot(std::string_view path);

}  // namespace yj::testing
