#include "documents/document_save.h"

#include <cmath>
#include <set>

#include "accounts/account_tables.h"
#include "documents/document_posting.h"
#include "documents/document_tables.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/book_tables.h"
#include "shell/sibling_tables.h"
#include "shell/table_access.h"
#include "shell/table_backup.h"
#include "vouchers/voucher_posting.h"

namespace yj::documents {
namespace {

constexpr int StopIcon = 16;
constexpr int QuestionIcon = 32;

SaveResult Refused(std::string text, int icon) {
  SaveResult r;
  r.messages.push_back({std::move(text), icon, false});
  return r;
}

// The table that `set` lists under the general account `account`.
bool HasDetail(const DocumentsContext& c, std::string_view table, std::string_view account, std::string_view detail) {
  store::Table t = shell::OpenDatabaseWithPassword(c.books.TablePath(table), c.books.databasePassword);
  return t.FindFirst([&](const store::RecordView& r) {
           return r.Text("总账科目") == account && r.Text("明细科目") == detail;
         }) > 0;
}

// Names the first account of the lines the unit's chart lacks; empty when
// all are there.
std::string MissingAccount(const DocumentsContext& c, const std::vector<vouchers::PostingLine>& lines) {
  std::set<std::string> general;
  {
    store::Table t =
        shell::OpenDatabaseWithPassword(c.books.TablePath(accounts::GeneralAccountTableName), c.books.databasePassword);
    t.ScanLive([&](const store::RecordView& r) {
      general.insert(r.Text("总账科目"));
      return true;
    });
  }
  for (const auto& l : lines) {
    if (!general.count(l.account)) return "科目表中没有总账科目“" + l.account + "”，不能保存";
    if (l.account == "银行存款" && !HasDetail(c, accounts::DetailAccountTableName, l.account, l.detail))
      return "银行存款下没有银行账号“" + l.detail + "”，不能保存";
    if (l.account == "管理费用" && !HasDetail(c, accounts::ColumnAccountTableName, l.account, l.detail))
      return "管理费用下没有费用科目“" + l.detail + "”，不能保存";
  }
  return {};
}

bool DateMatchesBoxes(const DocumentEntry& e) {
  const auto parts = text::DateFromSerial(e.date);
  return text::TextToNumber(e.year) == parts.year && text::TextToNumber(e.month) == parts.month &&
         text::TextToNumber(e.day) == parts.day;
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
  if (type == DocumentType::None) return Refused("请选择类型名称", StopIcon);
  if (e.number.empty()) return Refused("请填写单据编号", QuestionIcon);
  if (type == DocumentType::LoanSettlement && e.balanceChoice != ReturnsCash && e.balanceChoice != PaysOut)
    return Refused("请确定一种资金平衡情况", QuestionIcon);
  if (!DateMatchesBoxes(e)) return Refused("年、月、日与日期框的日期不一致，请重新选择日期", StopIcon);

  const std::string yearPath = YearDocumentTablePath(c.documentsFolder, e.year);
  if (fs::FileExists(yearPath)) {
    store::Table year = shell::OpenDatabaseWithPassword(yearPath, c.books.databasePassword);
    if (year.FindFirst([&](const store::RecordView& r) { return r.Text("单据号") == e.number; }) > 0)
      return Refused("编号重复，不能保存", StopIcon);
  }
  if (type == DocumentType::LoanSettlement && !LoanSettlementBalances(e)) return Refused("资金平衡选择错误", 0);

  const std::vector<vouchers::PostingLine> lines = DocumentPostingLines(e);
  if (std::string missing = MissingAccount(c, lines); !missing.empty()) return Refused(missing, StopIcon);

  const std::string partnerPath = statements ? PartnerTablePath(c, e) : std::string();
  const std::string statementPath = statements ? StatementPath(c, e) : std::string();
  const bool updatesPartner = !partnerPath.empty() && NewOpenAmount(e, 0).has_value();
  if (updatesPartner && (!e.partnerPicked || e.partnerCode.empty()))
    return Refused("请从列表中选择" + std::string(TypeInfo(type)->partnerLabel) + "，再保存", StopIcon);

  // The year table comes into being with the first save of its year.
  const std::string password = shell::DecipherPassword(c.books.databasePassword);
  if (!fs::FileExists(yearPath)) {
    fs::CreateFolder(c.documentsFolder);
    if (!store::CreateTable(yearPath, FinancialDocumentFields(), password))
      return Refused("数据库尚未建立，不能保存", StopIcon);
  }

  // So are the statement tables, which the statements mode alone writes.
  if (!statementPath.empty() && !fs::FileExists(statementPath)) {
    fs::CreateFolder(fs::ParentFolder(statementPath));
    if (!store::CreateTable(statementPath, StatementLineFields(), password))
      return Refused("数据库尚未建立，不能保存", StopIcon);
  }

  SaveResult result;
  auto failed = [&](std::string errorText) {
    if (!errorText.empty()) result.messages.push_back({std::move(errorText), 0, false});
    result.messages.push_back({"保存失败", StopIcon, false});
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
    result.messages.push_back({"数据备份失败", 0, false});
    result.messages.push_back({"保存失败", StopIcon, true});
    return result;
  }

  // Every write below is one change set, journalled in the documents folder
  // (which the start-up recovers before any unit is opened): a failure takes
  // all of it back, and so does the next start after a kill.
  // Should the roll-back fail, the service's undo flags the added voucher
  // lines and the copies go back over the other tables.
  store::ChangeSet change;
  if (!change.Begin(c.documentsFolder)) return failed(change.LastError());
  // Every table joins before the first write, so one journal sync covers all.
  {
    std::vector<std::string> tables{yearPath};
    if (updatesPartner) tables.push_back(partnerPath);
    if (!statementPath.empty()) tables.push_back(statementPath);
    if (!lines.empty()) tables.push_back(c.books.VoucherTablePath());
    for (const std::string& path : tables) {
      store::Table t = shell::OpenDatabaseWithPassword(path, c.books.databasePassword);
      if (t.IsOpen() && !change.Enlist(t)) return failed(change.LastError());
    }
  }
  vouchers::AddedVoucher added;
  store::Table voucherTable;
  auto undo = [&] {
    if (change.RollBack()) return;
    if (added.ok) vouchers::UndoVoucher(c.books, added);
    backup.RestoreAll();
  };
  if (!lines.empty()) {
    voucherTable = shell::OpenDatabaseWithPassword(c.books.VoucherTablePath(), c.books.databasePassword);
    if (voucherTable.IsOpen() && !change.Enlist(voucherTable)) {
      undo();
      return failed(change.LastError());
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
    store::Table partners = shell::OpenDatabaseWithPassword(partnerPath, c.books.databasePassword);
    bool ok = fault != SaveFault::Partner && partners.IsOpen() && change.Enlist(partners) &&
              partners.ReplaceWhere([&](const store::RecordView& r) { return r.Text("单位编号") == e.partnerCode; },
                                    [&](const store::RecordView& r, store::RecordEdit& edit) {
                                      const double own = text::TextToNumber(r.Text("挂账金额"));
                                      edit.Set("上次单据号", e.number);
                                      edit.Set("挂账金额", text::NumberToText(text::RoundMoney(*NewOpenAmount(e, own))));
                                    });
    ok = ok && partners.Close();
    if (!ok) {
      const std::string error = partners.LastError();
      undo();
      return failed(error);
    }
  }

  if (!statementPath.empty()) {
    store::Table statement = shell::OpenDatabaseWithPassword(statementPath, c.books.databasePassword);
    const double a = text::RoundMoney(text::TextToNumber(e.amount));
    bool ok = fault != SaveFault::Statement && statement.IsOpen() && change.Enlist(statement) &&
              statement.AddRecord({store::Value::Date(std::floor(e.date)), e.number, e.partner, e.preparer, a, a});
    ok = ok && statement.Close();
    if (!ok) {
      const std::string error = statement.LastError();
      undo();
      return failed(error);
    }
  }

  {
    store::Table year = shell::OpenDatabaseWithPassword(yearPath, c.books.databasePassword);
    bool ok = fault != SaveFault::Document && year.IsOpen() && change.Enlist(year) &&
              year.AddRecord({store::Value::Date(e.date), e.number, e.partner,
                              text::RoundMoney(text::TextToNumber(e.amount)), e.reconciliation,
                              DocumentDetailText(e)});
    ok = ok && year.Close();
    if (!ok) {
      std::string error = year.LastError();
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
  result.messages.push_back({statements ? "保存成功" : "保存完成", 0, false});
  return result;
}

}  // namespace yj::documents
