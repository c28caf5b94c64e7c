// How the ledger computations read a table of the unit's books: opened with
// the database password, its postings of a period reduced through the
// posting reader on the scan's reader threads.
//
// Rules kept:
// - A table that is missing adds nothing and is not named; one that exists
//   but does not open, or fails while it is read, is named in
//   `leftOut.unreadTables` by its path, and the damaged records a read
//   passed over are counted in `leftOut.damaged`, so that the window can say
//   which table it could not read and how many lines its figures lack.
// - Partial results merge on the calling thread in record order
//   (accounts::ReducePostings).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/posting_reader.h"
#include "platform/store/table.h"
#include "platform/text/status.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::ledgers {

// Opens the table at `path` (shell::OpenBookTable); names it in
// `leftOut.unreadTables` when it exists and does not open. A table that did
// not open comes back as a closed table of no rows, never the table of the
// failed open.
store::Table OpenPostingTable(const std::string& path, const shell::PasswordEntry& password,
                              accounts::LeftOut& leftOut);

// What the operator is told of a table that exists and could not be read:
// "不能读取数据表：<path>（<why>）", as an error (the store's or the disk's
// reason, when the caller has one).
shell::Outcome UnreadableTable(std::string_view path, std::string_view why = {});

// What the operator is told beside figures that lack what `leftOut` names:
// each unread table as above, then each table's damaged records
// ("pz.edb 有 N 行已损坏，未计入（请用数据修复）") as a warning.
std::vector<shell::Outcome> LeftOutOutcomes(const accounts::LeftOut& leftOut);

// Visits the live records of the table at `path` in record order (`visit`
// answers false to stop). A missing table has none; one that exists and
// does not open, or fails while it is read, fails with the reason. The
// damaged records passed over are counted in `leftOut`, for the caller to
// say (or to refuse on).
Status ScanBookTable(const std::string& path, const shell::PasswordEntry& password,
                     const std::function<bool(const store::RecordView&)>& visit, accounts::LeftOut& leftOut);

// Reduces the postings of `period` of an opened table into `total`; a
// closed table adds nothing, a failed read names `path` in
// `leftOut.unreadTables`, damaged records passed over are counted.
template <class Partial, class Add, class Merge>
void ReduceBookTable(const store::Table& table, const std::string& path, const accounts::PostingPeriod& period,
                     Partial& total, Add add, Merge merge, accounts::LeftOut& leftOut,
                     accounts::PostingTexts texts = accounts::PostingTexts::Figures) {
  if (!table.IsOpen()) return;
  const accounts::PostingsRead read = accounts::ReducePostings(table, period, total, add, merge, texts);
  if (!read) leftOut.unreadTables.push_back(path);
  leftOut.AddDamaged(path, read.damagedRecords);
}

}  // namespace yj::ledgers
