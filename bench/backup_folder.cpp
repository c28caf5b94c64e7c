// The backup benchmark's program folder. See backup_folder.h.
#include "bench/backup_folder.h"

#include <random>
#include <vector>

#include "bench/voucher_rows.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "reports/report_tables.h"
#include "shell/books/accounting_units.h"
#include "shell/books/book_tables.h"
#include "shell/session/encrypted_ini.h"
#include "shell/session/operator_tables.h"
#include "travel/claim_table.h"
#include "vouchers/voucher_table.h"

namespace yj::bench {
namespace {

// GBK texts of about `n` bytes from a few words of the books.
class Texts {
 public:
  std::string Make(std::size_t n) {
    static const char* Words[] = {"凭证", "科目", "摘要", "金额", "借方", "贷方", "余额", "单位", "工资", "部门"};
    std::string s;
    while (s.size() < n) s += Words[m_random() % 10];
    return s;
  }
  // The cast keeps the low 8 bits of the next draw. Byte and Make draw from the same generator, so
  // the order of calls decides every text and byte that comes out.
  char Byte() { return static_cast<char>(m_random()); }

 private:
  // The fixed seed makes each build with the same size and the same call order write the same
  // contents. One Texts instance serves the unit books, the pictures and the small files in turn.
  std::mt19937 m_random{42};
};

// A table of `fields` at `path` under `password`, `records` records made by
// `values(r)`.
template <typename Values>
bool WriteTable(const std::string& path, const std::vector<store::FieldSpec>& fields, const std::string& password,
                int records, Values values, std::string& error) {
  store::Table table;
  // A failure to create or to open reports through store::LastStoreError, prefixed with the path.
  if (!store::CreateTable(path, fields, password) || !table.Open(path, password)) {
    error = path + ": " + store::LastStoreError();
    return false;
  }
  for (int r = 0; r < records; ++r) {
    // Stops at the first record that fails, leaving the table with the records written so far.
    if (!table.AddRecord(values(r))) {
      error = path + ": " + table.LastError();
      return false;
    }
  }
  if (!table.Close()) error = path + ": " + store::LastStoreError();
  // The result is taken from `error` itself, so this returns true only when `error` was empty on
  // entry. Callers must pass it in empty.
  return error.empty();
}

// The unit table and each unit's books: vouchers, reports and claims.
bool WriteUnits(const std::string& password, const BackupFolderSize& size, Texts& texts, std::string& error) {
  std::vector<double> codes;
  // Codes run 1001, 1002, and so on; five units give 1001 to 1005. They are kept as numbers
  // because they go into the unit table as number values, and UnitCodeText turns each one back
  // into text for its folder name.
  for (int u = 0; u < size.units; ++u) codes.push_back(1001.0 + u);
  if (!WriteTable(
          shell::UnitDbPath(), shell::AccountingUnitFields(), password, size.units,
          [&](int u) -> std::vector<store::Value> {
            // Record u gets its code, a name numbered from 1 (u = 0 gives 单位1), and fixed texts
            // for the other three fields.
            return {codes[u], "单位" + std::to_string(u + 1), "地址", "法人", "电话"};
          },
          error))
    return false;
  for (double code : codes) {
    const std::string books = shell::UnitBooksFolder(shell::UnitCodeText(code));
    if (!fs::CreateFolder(books)) {
      error = books + ": " + fs::LastFolderError();
      return false;
    }
    // Each unit gets its own row maker, built from the record count and the unit code.
    VoucherRowMaker lines(size.recordsPerTable, static_cast<std::uint64_t>(code));
    // The && chain writes the vouchers, then the reports, then the claims. The first table that
    // fails stops the rest and leaves its reason in `error`.
    const bool written =
        WriteTable(
            fs::JoinPath(books, shell::VoucherTableName), vouchers::VoucherLineFields(), password, size.recordsPerTable,
            [&](int) -> std::vector<store::Value> {
              // Next returns a reference, and its fields are copied into the returned vector
              // before the next call.
              const VoucherRow& r = lines.Next();
              return {r.year,        r.month,          r.day,          r.number,         r.line,
                      r.color,       r.summary,        r.account,      r.subAccount,     r.detailAccount,
                      r.debit,       r.credit,         r.direction,    r.spareOne,       r.spareTwo,
                      r.attachments, r.supervisor,     r.cashier,      r.reviewer,       r.maker,
                      r.balance,     r.reconciliation, r.sourceNumber, r.payrollAccount, r.autoMade};
            },
            error) &&
        WriteTable(
            fs::JoinPath(books, reports::ReportTableName), reports::ReportDefinitionFields(), password,
            size.recordsPerTable,
            [&](int r) -> std::vector<store::Value> {
              // Report r is named with its index from 0, with one memo of about memoBytes and one
              // short text of about 30 bytes.
              return {"报表" + std::to_string(r), texts.Make(size.memoBytes), texts.Make(30)};
            },
            error) &&
        WriteTable(
            fs::JoinPath(books, shell::ClaimTableName), travel::ClaimTableFields(), password, size.recordsPerTable,
            [&](int r) -> std::vector<store::Value> {
              // Claims are numbered from 1; the second field gets a default-constructed value.
              return {r + 1, store::Value(), texts.Make(30), texts.Make(size.memoBytes)};
            },
            error);
    if (!written) return false;
  }
  return true;
}

}  // namespace

bool BuildBackupFolder(const std::string& program, const shell::PasswordMaterial& passwords,
                       const BackupFolderSize& size, std::string& error) {
  Texts texts;
  // Made first so that the unit table, the books folders and the pictures have their parent
  // folders.
  for (const char* folder : {"hsk", "cdk", "spk"}) {
    if (!fs::CreateFolder(fs::JoinPath(program, folder))) {
      error = std::string(folder) + ": " + fs::LastFolderError();
      return false;
    }
  }
  // The database password is deciphered once and used for every table of every unit.
  if (!WriteUnits(shell::DecipherPassword(passwords.DatabasePassword()), size, texts, error)) return false;
  // Pictures: incompressible bytes.
  for (int p = 0; p < size.pictures; ++p) {
    // At the default size this is 40 pictures of 1 << 20 bytes each, every byte drawn from Byte.
    std::string bytes(static_cast<std::size_t>(size.pictureBytes), '\0');
    for (char& c : bytes) c = texts.Byte();
    // For example, p = 0 gives program + "/spk/pic0.jpg".
    const std::string path = program + "/spk/pic" + std::to_string(p) + ".jpg";
    if (!fs::WriteFile(path, bytes)) {
      error = path + ": " + fs::LastFileError();
      return false;
    }
  }
  // Small settings files, a kind every data folder may hold (docs/archives.md).
  const char* folders[] = {"dzk", "gzk", "rsk", "tck", "khk", "gyk", "xsk", "cgk", "cwk", "cdk"};
  for (int i = 0; i < size.smallFiles; ++i) {
    // File i goes to folders[i % 10]: file 0 to dzk, file 9 to cdk, file 10 back to dzk. The
    // default 6000 files give 600 per folder.
    const std::string folder = fs::JoinPath(program, folders[i % 10]);
    const std::string path = folder + "/f" + std::to_string(i) + ".ini";
    // The loop relies on CreateFolder succeeding on a folder that already exists. That holds for
    // cdk, and for every folder from its second file on.
    if (!fs::CreateFolder(folder) || !fs::WriteFile(path, texts.Make(static_cast<std::size_t>(size.smallFileBytes)))) {
      error = path + ": " + fs::LastFileError();
      return false;
    }
  }
  // The settings file, enciphered as the program writes it (the backup
  // records its time there).
  const std::string settings = program + "/cdk.ini";
  // Uses the settings password, deciphered on its own. The reason is fixed text because the call
  // reports only true or false.
  if (!shell::WriteEncryptedIniValue(settings, shell::DecipherPassword(passwords.SettingsPassword()), "是否开机备份",
                                     "1", "1")) {
    error = settings + ": not written";
    return false;
  }
  return true;
}

}  // namespace yj::bench
