// 制作凭证: keeping a document and posting its voucher, all or nothing.
//
// Order: the refusals (nothing written) -> the account checks -> copies of
// the year table (and, in the statements mode, of the partner and statement
// tables) into lsk -> the voucher through vouchers::AddVoucher (one commit;
// pz.edb is never copied) -> the partner update and the statement line
// (statements mode) -> the document record. The writes are one change set
// journalled in the documents folder (platform/store/change_set.h): when one
// fails every table is put back as it was, byte for byte, and a kill half
// way is undone at the next start. The copies in lsk are still made (the
// system names them); they go back over the tables only should the
// roll-back itself fail, so they are written as scratch copies (no syncs:
// after a crash the change set's journal, not a copy, puts things back).
// A missing year table (and cwk) is created by the save.
#pragma once

#include <string>
#include <vector>

#include "documents/document_entry.h"
#include "shell/session/outcome.h"

namespace yj::documents {

// What the save did and the boxes it shows, in order: plain message boxes
// (QuestionIcon for a missing entry, shell::ErrorIcon for refusals and
// failures), except that when the backup copies failed the closing
// "保存失败" is the skinned box.
struct [[nodiscard]] SaveResult {
  bool saved = false;
  int voucherNumber = 0;
  std::vector<shell::Outcome> messages;
  bool backupFailed = false;
};

// For tests: the write that fails on purpose.
enum class SaveFault { None, Voucher, Partner, Statement, Document };

SaveResult SaveDocument(const DocumentsContext& context, const DocumentEntry& entry,
                        SaveFault fault = SaveFault::None);

// The partner table of a type in the statements mode (customers, suppliers
// or persons with current accounts); empty for the types without one.
std::string PartnerTablePath(const DocumentsContext& context, const DocumentEntry& entry);

}  // namespace yj::documents
