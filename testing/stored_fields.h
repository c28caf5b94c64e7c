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

// What the window shows that the records `declared` finds do not hold: its
// typed work not saved. Figures are compared by value ("3000" stored is
// "3000.00" shown) and texts without their outer blanks, the declared sums
// and taken fields are left out, and a record the key finds none of (a
// record not stored yet) answers nothing.
std::vector<std::string> TypedNotStored(const uikit::StoredRecord& declared);

// What the window shows of `declared` (its key, boxes, columns and grid
// cells) in one text, read from the window alone: two reads that answer the
// same text saw the same.
std::string ShownRecordText(const uikit::StoredRecord& declared);

// The records `declared` finds by the key the window shows, as stored (each
// field as the store's plain reading writes it), in one text: two reads that
// answer the same text found the same records holding the same values. ""
// when the key shown is blank; a table that does not open or read answers
// the reason, which differs from every record text.
std::string StoredRecordsText(const uikit::StoredRecord& declared);

}  // namespace yj::testing
