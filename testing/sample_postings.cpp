// The sample unit's voucher lines as postings.
#include "testing/sample_postings.h"

#include "samplebooks/sample_books.h"
#include "vouchers/voucher_line.h"

namespace yj::testing {

// Walks the sample voucher lines in their given order, so the postings keep that order.
std::vector<PostingLine> SamplePostings() {
  std::vector<PostingLine> lines;
  for (const auto& l : maintenance::SampleVoucherLines()) {
    // A multi-column line gets an empty detail account; any other line keeps its own.
    const std::string detail = l.color == vouchers::MultiColumnLine ? "" : l.detailAccount;
    // Every line takes the sample year and month, and year, month and day are stored as doubles.
    lines.push_back({double(maintenance::SampleYear), double(maintenance::SampleMonth), double(l.day), l.number,
                     l.generalAccount, l.postingAccount, detail, l.debit, l.credit, l.direction, l.summary, l.row,
                     l.color, l.madeBySystem});
  }
  return lines;
}

}  // namespace yj::testing
