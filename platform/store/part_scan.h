// Scans in parts, for computations that read on the scan's reader threads.
//
// `read` gets each record of the table (flagged and damaged ones included)
// on the thread that decoded its block (a reader of a parallel scan, or the
// calling thread for a small table), with the part slot (0 ..
// ScanPartSlots - 1) the block holds; `merge` then gets that slot on the
// calling thread, blocks in record order, and returns false to stop. A slot
// is read into again only after its merge, so a computation keeps one
// partial result per slot without locks. Records added and not yet written
// come last, in slot 0.
//
// Neither routine may change the table; `read` must not read memo or
// byte-set fields (their file is read on the calling thread only) and runs
// concurrently with itself on other slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/store/record_view.h"
#include "platform/store/table.h"

namespace yj::store {

inline constexpr std::size_t ScanPartSlots = 12;

// False when the table is not open or a read failed (LastStoreError() says
// why).
bool ScanInParts(const Table& table, const std::function<void(std::size_t slot, const RecordView&)>& read,
                 const std::function<bool(std::size_t slot)>& merge);

// The same over the live records only: `read` gets no flagged and no
// damaged record. The damaged records are counted per slot and taken into
// the answer with the slot's merge, so the count covers the blocks merged
// (all of them unless a merge stopped the scan).
LiveScanned ScanLiveInParts(const Table& table, const std::function<void(std::size_t slot, const RecordView&)>& read,
                            const std::function<bool(std::size_t slot)>& merge);

}  // namespace yj::store
