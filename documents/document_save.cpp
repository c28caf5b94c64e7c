#include "documents/document_save.h"

#include <algorithm>
#include <cmath>

#include "accounts/account_tables.h"
#include "accounts/chart_check.h"
#include "accounts/chart_data.h"
#include "documents/document_issue.h"
#include "documents/document_posting.h"
#include "documents/document_tables.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "platform/text/status.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/table_backup.h"
#include "shell/books/unread_table_text.h"
#include "vouchers/voucher_posting.h"
#include "vouchers/voucher_save.h"

namespace yj::documents {
namespace {

using shell::ErrorIcon;
using shell::Outcome;

// Whether the chart table `table` lists `detail` under the general account
// `account`; the reason when the table does not open (a chart that does not
// read never says an account is missing), and the table's damaged records
// when none matched and one was passed over (it may be the account).
struct [[nodiscard]] DetailFound : Status {
  bool found = false;
};
DetailFound HasDetail(const DocumentsContext& c, std::string_view table, std::string_view account,
                      std::string_view detail) {
  DetailFound out;
  shell::BookTable t = shell::OpenBookTable(c.books, table);
  if (!t.ok()) {
    out.error = t.error();
    return out;
  }
  const store::Found found = t->FindFirst([&](const store::RecordView& r) {
    return r.Text("总账科目") == account && r.Text("明细科目") == detail;
  });
  if (!found) {
    out.error = shell::UnreadTableText(t->Path(), found.error);
    return out;
  }
  if (!found.Certain()) {
    out.error = shell::DamagedRecordsText(t->Path(), found.damagedRecords, "不能保存");
    return out;
  }
  out.found = found.record > 0;
  out.ok = true;
  return out;
}

// Names the first account of the lines the unit's chart lacks, or why the
// chart did not read; empty when all are there. An account not found while
// the chart holds damaged records may be one of them: the chart's damaged
// records are named instead.
std::string MissingAccount(const DocumentsContext& c, const std::vector<vouchers::PostingLine>& lines) {
  std::vector<std::string> general;
  for (const auto& l : lines) general.push_back(l.account);
  if (std::string missing = accounts::MissingGeneralAccountRefusal(c.books, general, "不能保存"); !missing.empty())
    return missing;
  for (const auto& l : lines) {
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

// How the 挂账金额 of the partner moves in the statements mode; nullopt
// when the type changes no partner.
std::optional<double> OpenAmountChange(const DocumentEntry& e) {
  const double a = text::TextToNumber(e.amount);
  const double x = text::TextToNumber(e.expenseAmount);
  switch (TypeOfName(e.typeText)) {
    case DocumentType::GoodsReceipt:
    case DocumentType::GoodsPayment:
      return -a;
    case DocumentType::StaffLoan:
      return a;
    case DocumentType::LoanSettlement:
      if (e.balanceChoice == ReturnsCash) return -x - a;
      if (e.balanceChoice == PaysOut) return -x + a;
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

// The partner whose 挂账金额 the statements-mode save moves: the one record
// of the table with the picked 单位编号 and the name the box shows (a code
// matching none, or more than one, or another name, moves no balance that
// was not chosen), its 挂账金额 an amount, and the balance written within
// the stored-amount bound. The refusal, or "" when the save may go on.
std::string PartnerRefusal(const DocumentsContext& c, const DocumentEntry& e, double change) {
  const std::string partnerPath = PartnerTablePath(c, e);
  const std::string_view label = TypeInfo(TypeOfName(e.typeText))->partnerLabel;
  shell::BookTable partners = shell::OpenBookTable(partnerPath, c.books.databasePassword);
  if (!partners.ok()) return partners.error();
  // The balance moves by a change by condition, which no table holding a
  // damaged record takes (the record may be the partner's).
  int matches = 0;
  std::string name, open;
  const store::LiveScanned read = partners->ScanLiveCounted([&](const store::RecordView& r) {
    if (r.Text("单位编号") != e.partnerCode) return true;
    ++matches;
    name = r.Text("单位名称");
    open = r.Text("挂账金额");
    return true;
  });
  if (!read) return shell::UnreadTableText(partners.table());
  if (read.damagedRecords > 0) return shell::DamagedRecordsText(partnerPath, read.damagedRecords, "不能保存");
  if (matches != 1 || name != e.partner)
    return std::string(label) + "“" + e.partner + "”与" + partnerPath + "中的记录不符，请从列表中重新选择，再保存";
  const text::NumberReading own = text::ReadAmount(open);
  if (!own.ok && !own.empty)
    return std::string(label) + "“" + e.partner + "”的挂账金额“" + open + "”不是金额，不能保存";
  if (std::string beyond = text::StoredAmountRefusal(e.partner + "的挂账金额", {own.value + change}); !beyond.empty())
    return beyond + "，不能保存";
  return {};
}

// The detail text joins nine boxes with "$" (DocumentDetailText): a box
// holding one would be read back as two, and every box after it shifted.
std::string DetailSeparatorRefusal(const DocumentEntry& e) {
  const std::pair<const char*, const std::string*> boxes[] = {
      {"会计", &e.accountant},  {"出纳", &e.cashier},    {"审核", &e.auditor},
      {"经手员工", &e.handler}, {"制单人", &e.preparer}, {"用途", &e.purpose},
      {"备注", &e.remark},      {"部门", &e.department}, {"附件", &e.attachments}};
  for (const auto& [caption, text] : boxes)
    if (text->find('$') != std::string::npos) return std::string(caption) + "含有“$”，不能保存";
  return {};
}

// The voucher lines of the entry, the partner lines on the chart's partner
// accounts as they are named now; failed, ending "不能保存", when a type
// that posts a partner meets a chart that cannot be read, gives two
// accounts the partner's code, or has no account of that code (an account
// left under the code's name but with another 编号 is not it).
Result<std::vector<vouchers::PostingLine>> PostedLines(const DocumentsContext& c, const DocumentEntry& e) {
  using Answer = Result<std::vector<vouchers::PostingLine>>;
  // A type that posts on no partner account does not ask the chart for one.
  std::vector<vouchers::PostingLine> plain = DocumentPostingLines(e, {});
  if (std::none_of(plain.begin(), plain.end(), [](const vouchers::PostingLine& l) { return l.partnerDetail; }))
    return Answer::Ok(std::move(plain));
  const Result<accounts::ChartPartners> partners = accounts::ChartPartnerAccounts(c.books, "不能保存");
  if (!partners) return Answer::Failed(partners.error());
  std::vector<vouchers::PostingLine> lines = DocumentPostingLines(e, *partners);
  for (const vouchers::PostingLine& l : lines) {
    if (!l.partnerDetail) continue;
    for (std::string_view code : accounts::PartnerAccountCodes)
      if (l.account == partners->NameOf(code))
        if (std::string missing = partners->MissingText(code, "不能保存"); !missing.empty())
          return Answer::Failed(std::move(missing));
  }
  return Answer::Ok(std::move(lines));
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


std::optional<shell::Outcome> CheckDocument(const DocumentsContext& c, const DocumentEntry& e) {
  auto refused = [](std::string text, shell::Icon icon) { return Outcome::Failure(std::move(text), icon); };
  const DocumentType type = TypeOfName(e.typeText);
  if (e.typeText.empty()) return refused("没有保存的内容", QuestionIcon);
  if (type == DocumentType::None) return refused("请选择类型名称", ErrorIcon);
  // A number of blanks is no number: it would key the record by nothing.
  if (text::Trim(e.number).empty()) return refused("请填写单据编号", QuestionIcon);
  if (type == DocumentType::LoanSettlement && e.balanceChoice != ReturnsCash && e.balanceChoice != PaysOut)
    return refused("请确定一种资金平衡情况", QuestionIcon);
  if (std::string text = DetailSeparatorRefusal(e); !text.empty()) return refused(std::move(text), ErrorIcon);
  if (std::string text = DateBoxesRefusal(e); !text.empty()) return refused(std::move(text), ErrorIcon);

  // A year table not made yet holds no number; one that does not open is
  // never taken for one without the number.
  const std::string yearPath = YearDocumentTablePath(c.documentsFolder, e.year);
  if (shell::BookTable year = shell::OpenBookTable(yearPath, c.books.databasePassword); year.ok()) {
    const store::Found same = year->FindFirst([&](const store::RecordView& r) { return r.Text("单据号") == e.number; });
    if (!same) return refused(shell::UnreadTableText(yearPath, same.error), ErrorIcon);
    if (same.record > 0) return refused("编号重复，不能保存", ErrorIcon);
    // A damaged record may hold the number: the save would repeat it.
    if (!same.Certain())
      return refused(shell::DamagedRecordsText(yearPath, same.damagedRecords, "不能保存"), ErrorIcon);
  } else if (!year.missing()) {
    return refused(year.error(), ErrorIcon);
  }
  if (type == DocumentType::LoanSettlement && !LoanSettlementBalances(e)) return refused("资金平衡选择错误", shell::NoIcon);

  const Result<std::vector<vouchers::PostingLine>> lines = PostedLines(c, e);
  if (!lines) return refused(lines.error(), ErrorIcon);
  if (std::string missing = MissingAccount(c, *lines); !missing.empty()) return refused(std::move(missing), ErrorIcon);
  // In the vouchers mode the document posts its voucher: one whose lines
  // carry no amount would be no voucher, as the voucher window says.
  if (c.makeVouchers == 1) {
    if (std::all_of(lines->begin(), lines->end(), [](const vouchers::PostingLine& l) {
          return text::MoneyEqual(l.debit, 0) && text::MoneyEqual(l.credit, 0);
        }))
      return refused(std::string(vouchers::NoAmountVoucherText), QuestionIcon);
  }

  const std::optional<double> change =
      c.makeVouchers != 1 && !PartnerTablePath(c, e).empty() ? OpenAmountChange(e) : std::nullopt;
  if (change && (!e.partnerPicked || e.partnerCode.empty()))
    return refused("请从列表中选择" + std::string(TypeInfo(type)->partnerLabel) + "，再保存", ErrorIcon);
  if (change) {
    if (std::string text = PartnerRefusal(c, e, *change); !text.empty()) return refused(std::move(text), ErrorIcon);
  }
  return std::nullopt;
}

DocumentSavePlan PlanDocumentSave(const DocumentsContext& c, const DocumentEntry& e) {
  DocumentSavePlan p;
  p.statementsMode = c.makeVouchers != 1;
  p.yearPath = YearDocumentTablePath(c.documentsFolder, e.year);
  p.document = {store::Value::Date(e.date), e.number, e.partner, text::RoundMoney(text::TextToNumber(e.amount)),
                e.reconciliation, DocumentDetailText(e)};
  if (p.statementsMode) {
    p.partnerPath = PartnerTablePath(c, e);
    if (!p.partnerPath.empty()) p.openAmountChange = OpenAmountChange(e);
    p.partnerCode = e.partnerCode;
    p.documentNumber = e.number;
    p.statementPath = StatementPath(c, e);
    const double a = text::RoundMoney(text::TextToNumber(e.amount));
    p.statementLine = {store::Value::Date(std::floor(e.date)), e.number, e.partner, e.preparer, a, a};
  }
  Result<std::vector<vouchers::PostingLine>> lines = PostedLines(c, e);
  if (!lines) p.unread = lines.error();
  if (lines && !lines->empty()) {
    vouchers::NewVoucher v;
    v.year = static_cast<int>(text::TextToNumber(e.year));
    v.month = static_cast<int>(text::TextToNumber(e.month));
    v.day = static_cast<int>(text::TextToNumber(e.day));
    v.maker = c.books.operatorName;
    v.lines = std::move(*lines);
    p.voucher = std::move(v);
  }
  std::vector<std::string> folders{c.documentsFolder, c.books.folder, fs::ParentFolder(p.yearPath)};
  if (!p.partnerPath.empty()) folders.push_back(fs::ParentFolder(p.partnerPath));
  if (!p.statementPath.empty()) folders.push_back(fs::ParentFolder(p.statementPath));
  p.changeFolder = store::ChangeFolderFor(folders);
  return p;
}

SaveResult WriteDocument(const DocumentsContext& c, const DocumentSavePlan& p, SaveFault fault) {
  SaveResult result;
  store::ChangeSet change;
  // Every failure after Begin takes the whole change back; should the
  // roll-back itself fail, its journal stays and the next start (or the
  // next save here) finishes it, and the operator is told why.
  auto failed = [&](std::string errorText) {
    // (A failed Commit has rolled back already and says so in its error.)
    if (change.IsActive()) {
      if (std::string halfWritten = store::RollBackAfterFailure(change); !halfWritten.empty())
        result.messages.push_back(Outcome::Failure(std::move(halfWritten)));
      else if (p.voucher)
        // pz.edb went back with the rest: the voucher service's note on
        // lines it could not take back itself no longer holds.
        errorText = vouchers::WithoutLinesNotUndoneNote(errorText);
    }
    if (!errorText.empty()) result.messages.push_back(Outcome::Failure(std::move(errorText)));
    result.messages.push_back(Outcome::Failure("保存失败", ErrorIcon));
    return result;
  };
  if (!p.unread.empty()) return failed(p.unread);
  if (!change.Begin(p.changeFolder)) return failed(change.LastError());

  // The year table comes into being with the first save of its year, and
  // the statement tables, which the statements mode alone writes, with
  // their first line: inside the change, so a save that fails leaves none.
  const std::string password = shell::DecipherPassword(c.books.databasePassword);
  struct Made {
    const std::string& path;
    std::vector<store::FieldSpec> fields;
  };
  // A table that cannot be made is a disk's failure, named with its reason.
  for (const Made& made : {Made{p.yearPath, FinancialDocumentFields()}, Made{p.statementPath, StatementLineFields()}}) {
    if (made.path.empty()) continue;
    // A table whose look fails is not made afresh over its lines.
    const fs::Look look = fs::FileExists(made.path);
    if (look.Failed()) return failed(look.Why());
    if (look.There()) continue;
    const std::string folder = fs::ParentFolder(made.path);
    if (!fs::CreateFolder(folder)) {
      // Which reason to give only: a file in the folder's place, else the
      // system's (also when the look at it fails).
      const std::string why = fs::LastFolderError();
      return failed("无法创建文件夹：" + fs::ShownPath(folder) + "（" +
                    (fs::FileExists(folder).There() ? "已有同名文件" : why) + "）");
    }
    if (!change.EnlistNewFile(made.path)) return failed(change.LastError());
    if (!store::CreateTable(made.path, made.fields, password))
      return failed("无法建立" + made.path + "：" + store::LastStoreError());
  }

  // The copies the system keeps in lsk before the save writes; nothing is
  // written when one fails.
  shell::TableBackup copies(store::CopyDurability::Scratch);
  bool copied = copies.Take(p.yearPath, "cwtbf.edb");
  if (copied && !p.partnerPath.empty()) copied = copies.Take(p.partnerPath, "cwjybf.edb");
  if (copied && !p.statementPath.empty()) copied = copies.Take(p.statementPath);
  if (!copied) {
    result.messages.push_back(Outcome::Failure(store::RollBackAfterFailure(change, "数据备份失败：" + copies.Error())));
    result.messages.push_back(Outcome::Failure("保存失败", ErrorIcon));
    result.backupFailed = true;
    return result;
  }

  // Every table joins before the first write, so one journal sync covers all.
  std::vector<std::string> tables{p.yearPath};
  if (p.openAmountChange) tables.push_back(p.partnerPath);
  if (!p.statementPath.empty()) tables.push_back(p.statementPath);
  if (p.voucher) tables.push_back(c.books.VoucherTablePath());
  for (const std::string& path : tables) {
    shell::BookTable t = shell::OpenBookTable(path, c.books.databasePassword);
    if (!t.ok()) return failed(t.error());
    if (!change.Enlist(t.table())) return failed(change.LastError());
  }

  if (p.voucher) {
    // A voucher refused by pz.edb (damaged lines, a month without numbers)
    // says why before "保存失败".
    if (fault == SaveFault::Voucher) return failed({});
    const Result<vouchers::AddedVoucher> added = vouchers::AddVoucher(c.books, *p.voucher);
    if (!added) return failed(added.error());
    result.voucherNumber = added->number;
  }

  // One write into a table the change holds; the table's error, or
  // `otherwise` when it gave none, on a failure.
  auto write = [&](const std::string& path, bool failOnPurpose, const auto& change_, std::string otherwise) {
    shell::BookTable opened = shell::OpenBookTable(path, c.books.databasePassword);
    if (!opened.ok()) return opened.error();
    store::Table& t = opened.table();
    const bool ok = !failOnPurpose && change.Enlist(t) && change_(t);
    if (ok && t.Close()) return std::string();
    std::string error = change.LastError().empty() ? t.LastError() : change.LastError();
    return error.empty() ? otherwise : error;
  };
  if (p.openAmountChange) {
    const std::string error = write(p.partnerPath, fault == SaveFault::Partner, [&](store::Table& partners) {
      return partners.ReplaceWhere([&](const store::RecordView& r) { return r.Text("单位编号") == p.partnerCode; },
                                   [&](const store::RecordView& r, store::RecordEdit& edit) {
                                     const double own = text::TextToNumber(r.Text("挂账金额"));
                                     edit.Set("上次单据号", p.documentNumber);
                                     edit.Set("挂账金额", text::MoneyStoredText(own + *p.openAmountChange));
                                   });
    }, {});
    if (!error.empty() || fault == SaveFault::Partner) return failed(error);
  }
  if (!p.statementPath.empty()) {
    const std::string error = write(p.statementPath, fault == SaveFault::Statement,
                                    [&](store::Table& t) { return t.AddRecord(p.statementLine); }, {});
    if (!error.empty() || fault == SaveFault::Statement) return failed(error);
  }
  {
    const std::string error = write(p.yearPath, fault == SaveFault::Document,
                                    [&](store::Table& t) { return t.AddRecord(p.document); }, "单据写入失败");
    if (!error.empty()) return failed(error);
  }

  if (!change.Commit()) return failed(change.LastError());
  result.saved = true;
  result.messages.push_back(Outcome::Success(store::KeptText(p.statementsMode ? "保存成功" : "保存完成", change)));
  return result;
}

SaveResult SaveDocument(const DocumentsContext& c, const DocumentEntry& e, SaveFault fault) {
  if (std::optional<Outcome> refused = CheckDocument(c, e)) {
    SaveResult r;
    r.messages.push_back(std::move(*refused));
    return r;
  }
  return WriteDocument(c, PlanDocumentSave(c, e), fault);
}

}  // namespace yj::documents
