// What a window's save stored, read back and held to what the window shows:
// the records a window declares beside its shown record
// (uikit::RecordDeclaration::stored) are read with the table store's plain
// reading (store::Table, never the window's routines) and compared field by
// field with the declared boxes and cells, both written as the field's kind
// writes them (money as text::MoneyText, a number as text::NumberToText, a
// text as it stands: exact, never within a tolerance). A grid held in one
// text field is compared cell by cell after the system's splitting rule, and
// its declared sums are worked out here, in whole cents, from the items the
// window shows.
#pragma once

#include <string>
#include <vector>

#include "uikit/shown_record.h"

namespace yj::testing {

// Every difference between the records `declared` and what the window shows,
// one line each (GBK) naming the table, the record and the field; empty when
// they agree.
std::vector<std::string> StoredNotAsShown(const uikit::StoredRecord& declared);

}  // namespace yj::testing
