// Searching by condition, telling a failed read from none. See table_search.h.
#include "platform/store/table_search.h"

namespace yj::store {

Found FindFirstRecord(const Table& table, const RecordTest& test, std::int64_t from) {
  Found found;
  const bool read = table.ScanLive([&](const RecordView& r) {
    if (r.RecordNumber() < from || (test && !test(r))) return true;
    found.record = r.RecordNumber();
    return false;
  });
  if (!read) {
    found.record = 0;
    found.error = table.LastError().empty() ? std::string("表未打开") : table.LastError();
    return found;
  }
  found.ok = true;
  return found;
}

}  // namespace yj::store
