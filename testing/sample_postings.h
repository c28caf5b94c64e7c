// The sample unit's voucher lines (maintenance::WriteSampleBooks) as the
// books' tests read them, so that a test can recompute the sample figures
// by hand.
#pragma once

#include <vector>

#include "testing/posting_books.h"

namespace yj::testing {

// The lines of pz.edb written by WriteSampleBooks, in record order. A
// multi-column line names its column only in its apportioned row, so its
// 明细科目 is empty here as in pz.edb.
std::vector<PostingLine> SamplePostings();

}  // namespace yj::testing
