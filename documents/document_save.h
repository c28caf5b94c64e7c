// 制作凭证: keeping a document and posting its voucher, all or nothing.
//
// Three steps, each a routine of its own:
// - CheckDocument: the refusals and the account checks; reads, never writes.
// - PlanDocumentSave: what the save will write, decided from the entry and
//   the context alone (tables, records, the voucher, the partner's change).
// - WriteDocument: the one write. Every file it changes is one change set
//   journalled in the folder that holds them all (the program folder,
//   recovered at start-up before any unit is opened): a missing year table
//   (and cwk) or statement table is created inside it; the copies the
//   system names (lsk\cwtbf.edb of the year table, lsk\cwjybf.edb of the
//   partner table, the statement table under its own name) are taken; then
//   the voucher through vouchers::AddVoucher (pz.edb is never copied), the
//   partner update and the statement line (statements mode), the document
//   record. When a write fails the change set puts every file back as it
//   was, created tables included, and a kill half way is undone at the next
//   start. The change set is the only way back: the copies in lsk are
//   copies the operator may keep, never read back by the save, so they are
//   written as scratch copies (no syncs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/document_entry.h"
#include "platform/store/value.h"
#include "shell/session/outcome.h"
#include "vouchers/voucher_posting.h"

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

// Check, plan, write (below); what the documents window calls.
SaveResult SaveDocument(const DocumentsContext& context, const DocumentEntry& entry,
                        SaveFault fault = SaveFault::None);

// The refusal of an entry the save cannot keep (a missing or clashing
// number, an unknown account, a partner typed rather than picked, a table
// the checks could not read), or none.
std::optional<shell::Outcome> CheckDocument(const DocumentsContext& context, const DocumentEntry& entry);

// Everything a checked entry writes.
struct DocumentSavePlan {
  std::string changeFolder;  // where the change set journals
  std::string yearPath;      // the year table, the document record's
  std::vector<store::Value> document;
  std::string partnerPath;  // the partner table copied to cwjybf.edb; empty for none
  // The partner whose 挂账金额 moves by `openAmountChange` (statements mode).
  std::string partnerCode;
  std::string documentNumber;  // its 上次单据号
  std::optional<double> openAmountChange;
  std::string statementPath;  // the statement table of the new line; empty for none
  std::vector<store::Value> statementLine;
  std::optional<vouchers::NewVoucher> voucher;  // none for a document without lines
  // Why the chart's partner accounts, which the voucher's lines name, could
  // not be read: WriteDocument then writes nothing and says it.
  std::string unread;
  bool statementsMode = false;
};

// The plan of an entry CheckDocument let through.
DocumentSavePlan PlanDocumentSave(const DocumentsContext& context, const DocumentEntry& entry);

// The one write of a plan; `fault` makes one write fail, for tests.
SaveResult WriteDocument(const DocumentsContext& context, const DocumentSavePlan& plan,
                         SaveFault fault = SaveFault::None);

// The partner table of a type in the statements mode (customers, suppliers
// or persons with current accounts); empty for the types without one.
std::string PartnerTablePath(const DocumentsContext& context, const DocumentEntry& entry);

}  // namespace yj::documents
