#include "documents/document_save.h"

#include <cmath>
#include <set>

#include "accounts/account_tables.h"
#include "documents/document_issue.h"
#include "documents/document_posting.h"
#include "documents/document_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "platform/text/status.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"
#include "shell/books/table_backup.h"
#include "vouchers/voucher_posting.h"

namespace yj::documents {
namespace {

using shell::ErrorIcon;
using shell::Outcome;

SaveResult Refused(std::string text, shell::Icon icon) {
  SaveResult r;
  r.messages.push_back(Outcome::Failure(std::move(text), icon));
  return r;
}

// Whether the chart table `table` lists `detail` under the general account
// `account`; the reason when the table does not open (a chart that does not
// read never says an account is missing).
struct [[nodiscard]] DetailFound : Status {
  bool found = false;
};
DetailFound HasDetail(const DocumentsContext& c, std::string_view table, std::string_view account,
                      std::string_view detail) {
  DetailFound out;
  shell::BookTable t = shell::OpenBookTable(c.books, table);
  if (!t.ok) {
    out.error = t.error;
    return out;
  }
  const store::Found found = t.table.FindFirst([&](const store::RecordView& r) {
    return r.Text("总账科目") == account && r.Text("明细科目") == detail;
  });
  if (!found) {
    out.error = shell::UnreadTableText(t.table.Path(), found.error);
    return out;
  }
  out.found = found.record > 0;
  out.ok = true;
  return out;
}

// Names the first account of the lines the unit's chart lacks, or why the
// chart did not read; empty when all are there.
std::string MissingAccount(const DocumentsContext& c, const std::vector<vouchers::PostingLine>& lines) {
  std::set<std::string> general;
  {
    shell::BookTable t = shell::OpenBookTable(c.books, accounts::GeneralAccountTableName);
    if (!t.ok) return t.error;
    if (!t.table.ScanLive([&](const store::RecordView& r) {
          general.insert(r.Text("总账科目"));
          return true;
        }))
      return shell::UnreadTableText(t.table);
  }
  for (const auto& l : lines) {
    if (!general.count(l.account)) return "科目表中没有总账科目“" + l.account + "”，不能保存";
    struct Rule {
      std::string_view account, table, missing;
    };
    for (const Rule& rule : {Rule{"银行存款", accounts::DetailAccountTableName, "银行存款下没有银行账号“"},
                             Rule{"管理费用", accounts::ColumnAccountTableName, "管理费用下没有费用科目“"}}) {
      if (l.account != rule.account) continue;
      const DetailFound d = HasDetail(c, rule.table, l.account, l.detail);
      if (!d) return d.error;
      if (!d.found) return std::string(rule.missing) + l.detail + "”，不能保存";
    }
  }
  return {};
}

// The new 挂账金额 of the partner in the statements mode, from its own
// value; nullopt when the type changes no partner.
std::optional<double> NewOpenAmount(const DocumentEntry& e, double own) {
  const double a = text::TextToNumber(e.amount);
  const double x = text::TextToNumber(e.expenseAmount);
  switch (TypeOfName(e.typeText)) {
    case DocumentType::GoodsReceipt:
    case DocumentType::GoodsPayment:
      return own - a;
    case DocumentType::StaffLoan:
      return own + a;
    case DocumentType::LoanSettlement:
      if (e.balanceChoice == ReturnsCash) return own - x - a;
      if (e.balanceChoice == PaysOut) return own - x + a;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// spdzd.edb for money in, gjdzd.edb for money out; empty for no line.
std::string StatementPath(const DocumentsContext& c, const DocumentEntry& e) {
  const std::string in = fs::JoinPath(c.statementFolder, MoneyInStatementName);
  const std::string out = fs::JoinPath(c.statementFolder, MoneyOutStatementName);
  switch (TypeOfName(e.typeText)) {
    case DocumentType::GoodsReceipt:
    case DocumentType::OtherIncome:
    case DocumentType::Withdrawal:
      return in;
    case DocumentType::GoodsPayment:
    case DocumentType::StaffLoan:
    case DocumentType::Expense:
    case DocumentType::Deposit:
      return out;
    case DocumentType::LoanSettlement:
      return e.balanceChoice == ReturnsCash ? in : e.balanceChoice == PaysOut ? out : std::string();
    case DocumentType::None:
      break;
  }
  return {};
}

}  // namespace

std::string PartnerTablePath(const DocumentsContext& c, const DocumentEntry& e) {
  switch (TypeOfName(e.typeText)) {
    case DocumentType::GoodsReceipt:
      return fs::JoinPath(c.customerFolder, shell::CustomerTableName);
    case DocumentType::GoodsPayment:
      return fs::JoinPath(c.supplierFolder, shell::SupplierTableName);
    case DocumentType::StaffLoan:
    case DocumentType::LoanSettlement:
      return fs::JoinPath(c.supplierFolder, shell::LoanPersonTableName);
    default:
      return {};
  }
}

SaveResult SaveDocument(const DocumentsContext& c, const DocumentEntry& e, SaveFault fault) {
  const bool statements = c.makeVouchers != 1;
  const DocumentType type = TypeOfName(e.typeText);
  if (e.typeText.empty()) return Refused("没有保存的内容", QuestionIcon);
  if (type == DocumentType::None) return Refused("请选择类型名称", ErrorIcon);
  if (e.number.empty()) return Refused("请填写单据编号", QuestionIcon);
  if (type == DocumentType::LoanSettlement && e.balanceChoice != ReturnsCash && e.balanceChoice != PaysOut)
    return Refused("请确定一种资金平衡情况", QuestionIcon);
  if (std::string refused = DateBoxesRefusal(e); !refused.empty()) return Refused(std::move(refused), ErrorIcon);

  const std::string yearPath = YearDocumentTablePath(c.documentsFolder, e.year);
  // A year table not made yet holds no number; one that does not open is
  // never taken for one without the number.
  if (shell::BookTable year = shell::OpenBookTable(yearPath, c.books.databasePassword); year.ok) {
    const store::Found same = year.table.FindFirst([&](const store::RecordView& r) { return r.Text("单据号") == e.number; });
    if (!same) return Refused(shell::UnreadTableText(yearPath, same.error), ErrorIcon);
    if (same.record > 0) return Refused("编号重复，不能保存", ErrorIcon);
  } else if (!year.missing) {
    return Refused(year.error, ErrorIcon);
  }
  if (type == DocumentType::LoanSettlement && !LoanSettlementBalances(e)) return Refused("资金平衡选择错误", shell::NoIcon);

  const std::vector<vouchers::PostingLine> lines = DocumentPostingLines(e);
  if (std::string missing = MissingAccount(c, lines); !missing.empty()) return Refused(missing, ErrorIcon);

  const std::string partnerPath = statements ? PartnerTablePath(c, e) : std::string();
  const std::string statementPath = statements ? StatementPath(c, e) : std::string();
  const bool updatesPartner = !partnerPath.empty() && NewOpenAmount(e, 0).has_value();
  if (updatesPartner && (!e.partnerPicked || e.partnerCode.empty()))
    return Refused("请从列表中选择" + std::string(TypeInfo(type)->partnerLabel) + "，再保存", ErrorIcon);

  // The year table comes into being with the first save of its year.
  const std::string password = shell::DecipherPassword(c.books.databasePassword);
  if (!fs::FileExists(yearPath)) {
    fs::CreateFolder(c.documentsFolder);
    if (!store::CreateTable(yearPath, FinancialDocumentFields(), password))
      return Refused("数据库尚未建立，不能保存", ErrorIcon);
  }

  // So are the statement tables, which the statements mode alone writes.
  if (!statementPath.empty() && !fs::FileExists(statementPath)) {
    fs::CreateFolder(fs::ParentFolder(statementPath));
    if (!store::CreateTable(statementPath, StatementLineFields(), password))
      return Refused("数据库尚未建立，不能保存", ErrorIcon);
  }

  SaveResult result;
  auto failed = [&](std::string errorText) {
    if (!errorText.empty()) result.messages.push_back(Outcome::Failure(std::move(errorText)));
    result.messages.push_back(Outcome::Failure("保存失败", ErrorIcon));
    return result;
  };

  // The copies the system keeps in lsk before the save writes. The change
  // set below is what puts the tables back, after a failure or a kill; the
  // copies go back only should its roll-back fail while the program runs,
  // so they are scratch copies, written without syncs.
  shell::TableBackup backup(store::CopyDurability::Scratch);
  bool copied = backup.Take(yearPath, "cwtbf.edb");
  if (copied && !partnerPath.empty()) copied = backup.Take(partnerPath, "cwjybf.edb");
  if (copied && !statementPath.empty()) copied = backup.Take(statementPath);
  if (!copied) {
    backup.RestoreAll();
    result.messages.push_back(Outcome::Failure("数据备份失败"));
    result.messages.push_back(Outcome::Failure("保存失败", ErrorIcon));
    result.backupFailed = true;
    return result;
  }

  // Every write below is one change set, journalled in the folder that
  // holds every table it writes (the program folder, which the start-up
  // recovers before any unit is opened): a failure takes all of it back,
  // and so does the next start after a kill.
  // Should the roll-back fail, the service's undo flags the added voucher
  // lines and the copies go back over the other tables.
  std::vector<std::string> tables{yearPath};
  if (updatesPartner) tables.push_back(partnerPath);
  if (!statementPath.empty()) tables.push_back(statementPath);
  if (!lines.empty()) tables.push_back(c.books.VoucherTablePath());
  std::vector<std::string> folders{c.documentsFolder, c.books.folder};
  for (const std::string& path : tables) folders.push_back(fs::ParentFolder(path));
  store::ChangeSet change;
  if (!change.Begin(store::ChangeFolderFor(folders))) return failed(change.LastError());
  // Every table joins before the first write, so one journal sync covers all.
  {
    for (const std::string& path : tables) {
      shell::BookTable t = shell::OpenBookTable(path, c.books.databasePassword);
      if (!t.ok) return failed(t.error);
      if (!change.Enlist(t.table)) return failed(change.LastError());
    }
  }
  vouchers::AddedVoucher added;
  shell::BookTable voucherTable;
  auto undo = [&] {
    if (change.RollBack()) return;
    if (added.ok) vouchers::UndoVoucher(c.books, added);
    backup.RestoreAll();
  };
  if (!lines.empty()) {
    voucherTable = shell::OpenBookTable(c.books, shell::VoucherTableName);
    if (!voucherTable.ok || !change.Enlist(voucherTable.table)) {
      const std::string error = voucherTable.ok ? change.LastError() : voucherTable.error;
      undo();
      return failed(error);
    }
    vouchers::NewVoucher v;
    v.year = static_cast<int>(text::TextToNumber(e.year));
    v.month = static_cast<int>(text::TextToNumber(e.month));
    v.day = static_cast<int>(text::TextToNumber(e.day));
    v.maker = c.books.operatorName;
    v.lines = lines;
    if (fault != SaveFault::Voucher) added = vouchers::AddVoucher(c.books, v);
    if (!added.ok) {
      undo();
      return failed({});
    }
    result.voucherNumber = added.number;
  }

  if (updatesPartner) {
    shell::BookTable opened = shell::OpenBookTable(partnerPath, c.books.databasePassword);
    store::Table& partners = opened.table;
    bool ok = fault != SaveFault::Partner && opened.ok && change.Enlist(partners) &&
              partners.ReplaceWhere([&](const store::RecordView& r) { return r.Text("单位编号") == e.partnerCode; },
                                    [&](const store::RecordView& r, store::RecordEdit& edit) {
                                      const double own = text::TextToNumber(r.Text("挂账金额"));
                                      edit.Set("上次单据号", e.number);
                                      edit.Set("挂账金额", text::NumberToText(text::RoundMoney(*NewOpenAmount(e, own))));
                                    });
    ok = ok && partners.Close();
    if (!ok) {
      const std::string error = opened.ok ? partners.LastError() : opened.error;
      undo();
      return failed(error);
    }
  }

  if (!statementPath.empty()) {
    shell::BookTable opened = shell::OpenBookTable(statementPath, c.books.databasePassword);
    store::Table& statement = opened.table;
    const double a = text::RoundMoney(text::TextToNumber(e.amount));
    bool ok = fault != SaveFault::Statement && opened.ok && change.Enlist(statement) &&
              statement.AddRecord({store::Value::Date(std::floor(e.date)), e.number, e.partner, e.preparer, a, a});
    ok = ok && statement.Close();
    if (!ok) {
      const std::string error = opened.ok ? statement.LastError() : opened.error;
      undo();
      return failed(error);
    }
  }

  {
    shell::BookTable opened = shell::OpenBookTable(yearPath, c.books.databasePassword);
    store::Table& year = opened.table;
    bool ok = fault != SaveFault::Document && opened.ok && change.Enlist(year) &&
              year.AddRecord({store::Value::Date(e.date), e.number, e.partner,
                              text::RoundMoney(text::TextToNumber(e.amount)), e.reconciliation,
                              DocumentDetailText(e)});
    ok = ok && year.Close();
    if (!ok) {
      std::string error = opened.ok ? year.LastError() : opened.error;
      if (error.empty()) error = "单据写入失败";
      undo();
      return failed(error);
    }
  }

  if (!change.Commit()) {
    undo();
    return failed(change.LastError());
  }
  result.saved = true;
  result.messages.push_back(Outcome::Success(statements ? "保存成功" : "保存完成"));
  return result;
}

}  // namespace yj::documents
