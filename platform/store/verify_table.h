// Checking a table file through and through before it is put to use: the
// header and password, every record's checksum and every memo and byte-set
// value it refers to. Restores and imports check every table of an archive
// with it before anything of the program folder is replaced.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/text/status.h"

namespace yj::store {

// The result of a check; error (GBK) names the first damage found and the
// file, or the read the system refused (`readRefused`: the disk's failure
// says nothing of the file, which is never called damaged for it; so does
// an open that failed on anything but damage, such as a lock or a password).
// `memoMissing`: the table did not open for want of its memo file (.edt),
// which its header says it has.
struct TableCheck : Status {
  TableCheck(Status status, bool refused = false) : Status(std::move(status)), readRefused(refused) {}
  bool readRefused = false;
  bool memoMissing = false;
};

// Opens the table read-only under `password` (ignored by a table that has
// none), reads every record and every memo value, and closes it. The table
// must not be open elsewhere in the program for writing.
TableCheck VerifyTable(std::string_view path, std::string_view password);

}  // namespace yj::store
