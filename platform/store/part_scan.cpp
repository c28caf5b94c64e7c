// Scans in parts over the table state's parallel scan.
#include "platform/store/part_scan.h"

#include "platform/store/table_impl.h"

namespace yj::store {

bool ScanInParts(const Table& table, const std::function<void(std::size_t slot, const RecordView&)>& read,
                 const std::function<bool(std::size_t slot)>& merge) {
  // The public slot count must equal the state's, because per-slot arrays sized by ScanPartSlots
  // (such as the damaged counts below) are indexed by the slots the state hands out.
  static_assert(ScanPartSlots == detail::TableState::ScanPartSlots);
  detail::TableState* state = table.State();
  // A closed table has no state; StoreFail notes the message so that LastStoreError() can report
  // why the scan returned false.
  if (!state) return detail::StoreFail("表未打开");
  const detail::Schema* schema = &state->GetSchema();
  // Each decoded image becomes a view that carries its record number; `lazy` is non-null only for
  // records deciphered in part, whose fields are deciphered as they are read.
  detail::TableState::PartHooks hooks{[&](std::size_t slot, std::uint64_t number, const unsigned char* image,
                                          detail::LazyRecord* lazy) {
                                        read(slot, RecordView(state, schema, image, static_cast<std::int64_t>(number), lazy));
                                      },
                                      merge};
  // The state's own error is carried over as the store error, so callers see the failure the scan
  // met.
  return state->ScanParts(hooks) || detail::StoreFail(state->LastError());
}

LiveScanned ScanLiveInParts(const Table& table, const std::function<void(std::size_t slot, const RecordView&)>& read,
                            const std::function<bool(std::size_t slot)>& merge) {
  LiveScanned scanned;
  // A slot is read by one thread at a time and merged on this one.
  std::array<std::int64_t, ScanPartSlots> damaged{};
  const bool ok = ScanInParts(
      table,
      [&](std::size_t slot, const RecordView& record) {
        if (record.IsDamaged()) {
          // Only the thread reading this slot touches damaged[slot] before the merge, so no lock
          // is needed.
          ++damaged[slot];
          return;
        }
        if (!record.IsDeleted()) read(slot, record);
      },
      [&](std::size_t slot) {
        scanned.damagedRecords += damaged[slot];
        // Resetting is what lets the slot take its next block without counting twice: two damaged
        // records in one block add 2, and the slot's next block counts from 0 again.
        damaged[slot] = 0;
        return merge(slot);
      });
  if (ok) {
    scanned.ok = true;
  } else {
    scanned.error = LastStoreError();
  }
  return scanned;
}

}  // namespace yj::store
