// 制作凭证: keeping a document and posting its voucher, all or nothing.
//
// Order: the refusals (nothing written) -> the account checks -> copies of
// the year table (and, in the statements mode, of the partner and statement
// tables) into lsk -> the voucher through vouchers::AddVoucher (one commit;
// pz.edb is never copied) -> the partner update and the statement line
// (statements mode) -> the document record. When a write fails, the voucher
// is taken back with vouchers::UndoVoucher and the copies this save took go
// back over their tables, so every table is as it was, byte for byte.
// A missing year table (and cwk) is created by the save.
#pragma once

#include <string>
#include <vector>

#include "documents/document_entry.h"

namespace yj::documents {

// One message of the save, in the order shown. `skin` marks the skinned
// box (the backup failure's "保存失败"); the rest are plain boxes.
struct SaveMessage {
  std::string text;
  int icon = 0;  // 0 none, 16 stop, 32 question
  bool skin = false;
};

struct SaveResult {
  bool saved = false;
  int voucherNumber = 0;
  std::vector<SaveMessage> messages;
};

// For tests: the write that fails on purpose.
enum class SaveFault { None, Voucher, Partner, Statement, Document };

SaveResult SaveDocument(const DocumentsContext& context, const DocumentEntry& entry,
                        SaveFault fault = SaveFault::None);

// The partner table of a type in the statements mode (customers, suppliers
// or persons with current accounts); empty for the types without one.
std::string PartnerTablePath(const DocumentsContext& context, const DocumentEntry& entry);

}  // namespace yj::documents
