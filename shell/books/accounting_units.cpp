// Creating, changing and deleting accounting units.
#include "shell/books/accounting_units.h"

#include <cmath>
#include <optional>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/key_text.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/field_widths.h"
#include "shell/books/number_box.h"
#include "shell/books/table_access.h"
#include "shell/books/table_backup.h"
#include "shell/books/unread_table_text.h"
#include "shell/session/operator_groups.h"
#include "shell/session/operator_table_write.h"
#include "shell/session/operator_tables.h"

namespace yj::shell {

namespace {

constexpr std::size_t MaxCodeDigits = 15;
constexpr std::int64_t MaxUnitCode = 999999999999999;  // 15 digits

double CodeNumber(std::string_view digits) { return text::TextToNumber(digits); }

// A unit entry's code names the unit of `code` (entries hold digits).
bool EntryNamesCode(const UnitRef& unit, double code) {
  return text::IsNumberText(unit.code) && text::SameNumber(text::TextToNumber(unit.code), code);
}

const AccountingUnit* FindUnit(const std::vector<AccountingUnit>& units, std::int64_t recordNumber) {
  for (const auto& unit : units) {
    if (unit.recordNumber == recordNumber) return &unit;
  }
  return nullptr;
}

// One member's 单位 entry with the unit of `oldCode` replaced by
// `replacement`, or dropped when there is none; true when that changed it.
// What a recode or a deletion writes, and what the deletion's check reads.
bool ReplaceUnitInEntry(std::string& entry, double oldCode, const std::optional<UnitRef>& replacement) {
  const std::vector<UnitRef> units = ParseMemberUnits(entry);
  std::vector<UnitRef> kept;
  for (const auto& unit : units) {
    if (!EntryNamesCode(unit, oldCode)) {
      kept.push_back(unit);
    } else if (replacement) {
      kept.push_back(*replacement);
    }
  }
  if (kept == units) return false;
  entry = JoinMemberUnits(kept);
  return true;
}

// Rewrites 单位 of every group whose members list the unit of `oldCode`:
// each such entry becomes `replacement`, or is dropped when there is none.
// The operator table is written through the one writer of pswd.edb, inside
// `change`: false when the write failed (the store's last error says why,
// as for the unit table; `why` when a record or a unit list did not read)
// or would leave nobody who can reach the permissions (`refused` says so;
// the caller rolls the change back).
bool UpdateOperatorUnits(store::ChangeSet& change, const PasswordEntry& databasePassword, double oldCode,
                         const std::optional<UnitRef>& replacement, Outcome& refused, std::string& why) {
  const std::string_view verb = replacement ? "修改" : "删除";
  const OperatorTableWrite written =
      WriteOperatorTable(change, OperatorDbPath(), databasePassword, verb, [&](store::Table& table) {
        const std::uint64_t failedReads = table.FailedValueReads();
        for (bool more = table.GoFirst(); more; more = table.GoNext()) {
          // A record or list that does not read (a read the disk refused;
          // damage was refused before) may list the unit: it is no record
          // without it.
          const auto unread = [&] {
            const std::string reason = table.LastError();
            why = reason.empty() ? "读取表文件失败：" + fs::ShownPath(OperatorDbPath()) : reason;
            return false;
          };
          if (table.IsDamaged()) return unread();
          if (table.IsDeleted()) continue;
          const std::string listed = table.Text("单位");
          if (table.FailedValueReads() != failedReads) return unread();
          std::vector<std::string> entries = text::SplitText(listed, "|");
          bool changed = false;
          for (auto& entry : entries) changed = ReplaceUnitInEntry(entry, oldCode, replacement) || changed;
          if (changed && !table.Write("单位", text::JoinTextArray(entries, "|"))) return false;
        }
        return true;
      });
  refused = written.refusal;
  return bool(written);
}

// A deletion takes the unit out of every operator's units: it must leave
// someone who can still log in to reach the permissions, by the rule the
// permissions save keeps (KeepsAnAdministrator), checked on the operators'
// units as the deletion would leave them, before anything is written. A
// table that does not open or read is left to the change, which fails on
// it.
Outcome CheckDeletionKeepsAnAdministrator(const PasswordEntry& databasePassword, double code) {
  std::int64_t damaged = 0;
  const OperatorGroups read = ReadOperatorGroupTable(OperatorDbPath(), databasePassword, damaged);
  if (!read) return Outcome::Success();
  std::vector<OperatorGroupRecord> after = *read;
  for (OperatorGroupRecord& group : after)
    for (std::string& entry : group.unitEntries) (void)ReplaceUnitInEntry(entry, code, std::nullopt);
  return KeepsAnAdministrator(*read, after, "删除");
}

// A unit table holding a damaged record is refused for a change: a
// duplicate check or the look for the unit cannot pass over one (it may
// hold the code or the name, or be the unit).
Outcome RefuseDamagedUnits(std::int64_t damaged, std::string_view consequence) {
  if (damaged == 0) return Outcome::Success();
  return DamagedRecordsRefusal(UnitDbPath(), damaged, consequence);
}

// The operators' unit lists are rewritten record by record, and a damaged
// record cannot be: it may list the unit, which would stay there under its
// old name or code. Refused before anything is written, with the table
// named. A table that does not open or read is left to the change, which
// fails on it and puts back what it wrote.
Outcome CheckOperatorUnitsReadable(const PasswordEntry& databasePassword, std::string_view consequence) {
  const BookTable opened = OpenBookTable(OperatorDbPath(), databasePassword);
  if (!opened) return Outcome::Success();
  const store::Counted all = opened->Count();
  if (all && all.damagedRecords > 0) return DamagedRecordsRefusal(OperatorDbPath(), all.damagedRecords, consequence);
  return Outcome::Success();
}

// A recode or a deletion changes the unit table, the operator table and the
// unit's folder as one change set journalled in the program folder (it
// holds cdk, hsk and lsk), which the start-up recovers before the login
// reads these tables: a failure, or a kill at any moment, leaves all three
// as they were.
std::string UnitChangeFolder() { return fs::ProgramFolder(); }

// A save of the unit's books cut short is undone before its folder moves:
// the journal inside names the folder it was written for, so in its new
// place (or in the safety copy) it would be refused and the mixed tables
// stay mixed. nullopt when there was nothing to undo or it was undone
// (`undone` set when something was); otherwise the failure to show.
std::optional<Outcome> RecoverUnitFolder(const std::string& folder, bool& undone) {
  // A folder that could not be looked at is not moved on the guess that it
  // holds no save to undo.
  const fs::Look look = fs::FolderExists(folder);
  if (look.Failed()) return Outcome::Failure(look.Why(), ErrorIcon);
  if (look.NotThere()) return std::nullopt;
  const store::ChangeRecovery r = store::RecoverInterruptedChanges(folder);
  if (!r) return Outcome::Failure("上次保存被中断，撤销未完成的修改失败（" + r.error() + "）：" + folder, ErrorIcon);
  undone = r->rolledBack;
  return std::nullopt;
}

// The message of a unit change that undid an interrupted save first.
std::string AfterUndone(bool undone, std::string_view message) {
  if (!undone) return std::string(message);
  std::string text(store::InterruptedSaveUndoneText);
  if (!message.empty()) text += "\n" + std::string(message);
  return text;
}

// Renames a folder as a step of `change`; `why` says a failure.
bool MoveFolder(store::ChangeSet& change, const std::string& from, const std::string& to, std::string& why) {
  if (!change.EnlistRename(from, to)) return false;
  if (fs::RenameFile(from, to)) return true;
  why = "不能移动目录（" + fs::LastFileError() + "）：" + from;
  return false;
}

// What a unit change that failed says, with its reason, once rolled back.
std::string UnitChangeFailure(store::ChangeSet& change, std::string_view failure, std::string_view why) {
  return store::RollBackAfterFailure(change, store::FailureWithReason(change, failure, why));
}

// Empties a table; false with `why`, the error of the step that failed
// first (a close after a failed write would only say the table is broken).
bool ClearTable(const std::string& path, const std::string& password, std::string& why) {
  store::Table table;
  if (!table.Open(path, password)) {
    why = store::LastStoreError();
    return false;
  }
  const bool cleared = table.Clear();
  why = table.LastError();
  if (table.Close() && cleared) return true;
  if (cleared) why = store::LastStoreError();
  return false;
}

// Empties the tables of a new unit folder: the listed books first (a table
// the template does not hold is passed over), then every other table of the
// copy that still holds records. The template is the sample unit, so any
// table it carries with rows (the account summary, tables added later)
// holds sample figures that a new unit must not start with.
bool EmptyUnitTables(std::string_view folder, const std::string& password, std::string& why) {
  for (const auto& name : text::SplitText(EmptiedUnitTables, "|")) {
    const std::string path = fs::JoinPath(folder, name + ".edb");
    const fs::Look look = fs::FileExists(path);
    if (look.Failed()) {
      why = look.Why();
      return false;
    }
    if (look.There() && !ClearTable(path, password, why)) return false;
  }
  // A table a failed listing did not show would keep the sample figures.
  const fs::Listing tables = fs::ListFiles(folder, "*.edb");
  if (tables.Failed()) {
    why = tables.Why();
    return false;
  }
  for (const auto& name : tables.Names()) {
    const std::string path = fs::JoinPath(folder, name);
    store::Table table;
    if (!table.Open(path, password)) {
      why = store::LastStoreError();
      return false;
    }
    const bool holdsRecords = table.RecordCount() > 0;
    if (!table.Close()) {
      why = store::LastStoreError();
      return false;
    }
    if (holdsRecords && !ClearTable(path, password, why)) return false;
  }
  return true;
}

// Copies a books folder and checks the copy; a failed copy is removed.
// The copy's failure is the reason said: the removal of what it left may
// clear it.
bool CopyVerified(std::string_view from, std::string_view to, std::string& why) {
  if (fs::CopyFolderTree(from, to) && fs::FolderCopyVerified(from, to)) return true;
  why = fs::LastFileError();
  fs::DeleteFolder(to);
  return false;
}

// Refuses a text longer than its field: the table would keep it cut, the
// operators' unit lists would carry the cut name, and a cut name could
// equal another unit's name. A unit table not made yet refuses nothing here
// (the write makes it or reports it); one that does not open is refused.
Outcome CheckUnitFields(const UnitInput& input, const PasswordEntry& databasePassword) {
  BookTable opened = OpenBookTable(UnitDbPath(), databasePassword);
  if (!opened) return opened.missing() ? Outcome::Success() : Outcome::Failure(opened.error(), ErrorIcon);
  return CheckTextsFitTable(opened.table(), {{"单位名称", "单位名称", input.name},
                                             {"单位地址", "单位地址", input.address},
                                             {"法人代表", "法人代表", input.legalRepresentative},
                                             {"联系电话", "单位税号", input.phone}});
}

// The code and the name are key texts (platform/text/key_text.h): 保存 and
// 修改 trim them and take full-width digits and letters as ASCII before the
// checks, the duplicate test and the write. A code of more than 15 digits is
// refused saying the width ("单位代码最多15位数字，现有30位"), never cut.
UnitInput UnitKeyInput(const UnitInput& typed) {
  UnitInput input = typed;
  input.code = text::NormalizeKeyText(typed.code);
  input.name = text::NormalizeKeyText(typed.name);
  return input;
}

}  // namespace

std::string AccountingUnit::CodeText() const { return UnitCodeText(code); }

std::string UnitDbPath() { return ProgramTablePath(UnitTable); }

std::string UnitBooksFolder(std::string_view codeText) { return fs::InProgramFolder("hsk\\" + std::string(codeText)); }

std::string UnitCodeText(double code) { return text::IntToText(static_cast<std::int64_t>(std::llround(code))); }

UnitBoxWidths ReadUnitBoxWidths(const PasswordEntry& databasePassword) {
  UnitBoxWidths widths;
  widths.code = static_cast<std::uint32_t>(MaxCodeDigits);
  BookTable opened = OpenBookTable(UnitDbPath(), databasePassword);
  if (!opened) return widths;
  const store::Table& table = opened.table();
  widths.name = TextFieldWidth(table, "单位名称");
  widths.legalRepresentative = TextFieldWidth(table, "法人代表");
  widths.phone = TextFieldWidth(table, "单位税号");
  widths.address = TextFieldWidth(table, "单位地址");
  return widths;
}

AccountingUnits ReadAccountingUnitTable(const PasswordEntry& databasePassword, std::int64_t& damagedRecords) {
  return ReadAccountingUnitTableAt(UnitDbPath(), databasePassword, damagedRecords);
}

AccountingUnits ReadAccountingUnitTableAt(std::string_view unitDbPath, const PasswordEntry& databasePassword,
                                          std::int64_t& damagedRecords) {
  damagedRecords = 0;
  BookTable opened = OpenBookTable(unitDbPath, databasePassword);
  if (!opened) return opened.missing() ? AccountingUnits::Ok({}) : AccountingUnits::Failed(opened.error());
  store::Table& table = opened.table();
  // A table of another layout opens and scans, and each of its records would
  // read as a unit of code 0 with no name: it is no unit table.
  for (const store::FieldSpec& field : AccountingUnitFields())
    if (table.FieldPosition(field.name) == 0)
      return AccountingUnits::Failed(UnreadTableText(unitDbPath, "不是核算单位表（缺少字段“" + field.name + "”）"));
  std::vector<AccountingUnit> units;
  const store::LiveScanned scanned = table.ScanLiveCounted([&](const store::RecordView& r) {
    units.push_back({r.RecordNumber(), r.Number("单位代码"), r.Text("单位名称"), r.Text("单位地址"), r.Text("法人代表"),
                     r.Text("单位税号")});
    return true;
  });
  if (!scanned) return AccountingUnits::Failed(UnreadTableText(table));
  damagedRecords = scanned.damagedRecords;
  return AccountingUnits::Ok(std::move(units));
}

std::vector<AccountingUnit> ReadAccountingUnits(const PasswordEntry& databasePassword) {
  std::int64_t damaged = 0;
  AccountingUnits read = ReadAccountingUnitTable(databasePassword, damaged);
  return read ? std::move(read).value() : std::vector<AccountingUnit>{};
}

Outcome ValidateUnitInput(const UnitInput& typed) {
  const UnitInput input = UnitKeyInput(typed);
  if (input.code.empty() || input.name.empty()) return Outcome::Failure("请填写单位代码和单位名称");
  for (char c : input.code) {
    if (c < '0' || c > '9') return Outcome::Failure("单位代码只能由数字组成", WarningIcon);
  }
  // A longer code is refused whole, saying the width: never cut to a code
  // (and a folder) nobody typed.
  if (input.code.size() > MaxCodeDigits)
    return Outcome::Failure("单位代码最多" + text::IntToText(MaxCodeDigits) + "位数字，现有" +
                                text::IntToText(static_cast<std::int64_t>(input.code.size())) + "位",
                            WarningIcon);
  // Code 0 would name the books folder hsk\0: codes count from 1.
  if (const text::NumberReading code = text::ReadWholeNumber(input.code, 1, MaxUnitCode); !code.ok)
    return Outcome::Failure(NumberRefusal("单位代码", code), WarningIcon);
  return ValidateListText(input.name, "单位名称");
}

Outcome CreateAccountingUnit(const UnitInput& typed, const PasswordEntry& databasePassword) {
  if (Outcome check = ValidateUnitInput(typed); !check) return check;
  const UnitInput input = UnitKeyInput(typed);
  if (Outcome fits = CheckUnitFields(input, databasePassword); !fits) return fits;
  const double code = CodeNumber(input.code);
  std::int64_t damaged = 0;
  const AccountingUnits existing = ReadAccountingUnitTable(databasePassword, damaged);
  if (!existing) return Outcome::Failure(existing.error(), ErrorIcon);
  if (Outcome whole = RefuseDamagedUnits(damaged, "不能保存"); !whole) return whole;
  for (const auto& unit : *existing) {
    if (text::SameNumber(unit.code, code) || text::NormalizeKeyText(unit.name) == input.name)
      return Outcome::Failure("单位代码或名称重复，请修改");
  }
  const std::string codeText = UnitCodeText(code);
  const std::string folder = UnitBooksFolder(codeText);
  // A look that failed adds nothing: the books would take the place of a
  // folder that may be there.
  const fs::Look taken = fs::Exists(folder);
  if (taken.Failed()) return Outcome::Failure("添加失败：" + taken.Why(), ErrorIcon);
  if (taken.There()) return Outcome::Failure("核算单位目录已存在，请换一个单位代码：hsk\\" + codeText, WarningIcon);
  const std::string templateFolder = fs::InProgramFolder(UnitTemplateFolder);
  const fs::Look model = fs::FolderExists(templateFolder);
  if (model.Failed()) return Outcome::Failure("添加失败：" + model.Why(), ErrorIcon);
  if (model.NotThere()) return Outcome::Failure("核算单位模板不存在：" + templateFolder, ErrorIcon);

  // The new books are made under a work name in lsk, then take their place
  // in hsk in one change set with the unit's row: a kill at any moment
  // leaves no unit, or the unit with its books; never books under a code no
  // row names (which would refuse that code for good) nor a row without
  // books. A work folder left by an add cut short goes first.
  const std::string password = DecipherPassword(databasePassword);
  const std::string staging = fs::JoinPath(fs::JoinPath(ScratchFolderPath(), "dwxj"), codeText);
  if (std::string why; !fs::DeleteFolder(staging) || !CopyVerified(templateFolder, staging, why)) {
    if (why.empty()) why = fs::LastFileError();
    fs::DeleteFolder(staging);
    return Outcome::Failure(why.empty() ? std::string("添加失败") : "添加失败：" + why, ErrorIcon);
  }
  if (std::string why; !EmptyUnitTables(staging, password, why)) {
    fs::DeleteFolder(staging);
    return Outcome::Failure(why.empty() ? std::string("添加失败") : "添加失败：" + why, ErrorIcon);
  }
  store::ChangeSet change;
  std::string why;
  const bool added = [&] {
    if (!change.Begin(UnitChangeFolder()) || !MoveFolder(change, staging, folder, why)) return false;
    BookTable opened = OpenBookTable(UnitDbPath(), databasePassword);
    if (!opened) {
      why = opened.error();
      return false;
    }
    store::Table& table = *opened;
    return change.Enlist(table) &&
           table.AddRecord({code, input.name, input.address, input.legalRepresentative, input.phone}) &&
           table.Close() && change.Commit();
  }();
  if (!added) {
    // A roll-back that fails keeps its journal (and says so): the next
    // start finishes it.
    std::string failure = UnitChangeFailure(change, "添加失败", why);
    fs::DeleteFolder(staging);
    return Outcome::Failure(std::move(failure), ErrorIcon);
  }
  return Outcome::Success(store::KeptText("", change));
}

Outcome ModifyAccountingUnit(std::int64_t recordNumber, const UnitInput& typed, const PasswordEntry& databasePassword,
                             std::string_view loginUnitCode) {
  if (Outcome check = ValidateUnitInput(typed); !check) return check;
  const UnitInput input = UnitKeyInput(typed);
  if (Outcome fits = CheckUnitFields(input, databasePassword); !fits) return fits;
  std::int64_t damaged = 0;
  const AccountingUnits read = ReadAccountingUnitTable(databasePassword, damaged);
  if (!read) return Outcome::Failure(read.error(), ErrorIcon);
  if (Outcome whole = RefuseDamagedUnits(damaged, "不能修改"); !whole) return whole;
  const std::vector<AccountingUnit>& units = *read;
  const double code = CodeNumber(input.code);
  const AccountingUnit* firstOfName = nullptr;
  for (const auto& unit : units) {
    if (unit.recordNumber != recordNumber && text::SameNumber(unit.code, code))
      return Outcome::Failure("代码或名称重复，请修改");
    if (firstOfName == nullptr && text::NormalizeKeyText(unit.name) == input.name) firstOfName = &unit;
  }
  if (firstOfName != nullptr && firstOfName->recordNumber != recordNumber)
    return Outcome::Failure("代码或名称重复，请修改");
  const AccountingUnit* original = FindUnit(units, recordNumber);
  if (original == nullptr) return Outcome::Failure(std::string(UnitNotFoundMessage));

  const bool recoded = !text::SameNumber(code, original->code);
  const std::string oldFolder = UnitBooksFolder(original->CodeText());
  const std::string newFolder = UnitBooksFolder(UnitCodeText(code));
  if (recoded) {
    if (text::IsNumberText(loginUnitCode) && text::SameNumber(text::TextToNumber(loginUnitCode), original->code))
      return Outcome::Failure("不能修改当前登录核算单位的代码", WarningIcon);
    const fs::Look taken = fs::Exists(newFolder);
    if (taken.Failed()) return Outcome::Failure(std::string(ModifyFailedMessage) + "：" + taken.Why(), ErrorIcon);
    if (taken.There())
      return Outcome::Failure("核算单位目录已存在，请换一个单位代码：hsk\\" + UnitCodeText(code), WarningIcon);
  }
  if (Outcome readable = CheckOperatorUnitsReadable(databasePassword, "不能修改"); !readable) return readable;
  bool undone = false;
  if (recoded) {
    if (std::optional<Outcome> failed = RecoverUnitFolder(oldFolder, undone)) return std::move(*failed);
  }

  // The copies of the two tables in lsk, for the operator; the change set
  // alone puts things back.
  TableBackup copies;
  if (!copies.Take(UnitDbPath()) || !copies.Take(OperatorDbPath()))
    return Outcome::Failure("数据备份失败：" + copies.Error(), ErrorIcon);
  const double oldCode = original->code;
  store::ChangeSet change;
  Outcome refused = Outcome::Success();
  std::string why;
  const bool changed = [&] {
    if (!change.Begin(UnitChangeFolder())) return false;
    BookTable opened = OpenBookTable(UnitDbPath(), databasePassword);
    if (!opened) {
      why = opened.error();
      return false;
    }
    store::Table& table = *opened;
    if (!change.Enlist(table) || !table.GoTo(recordNumber) ||
        !table.WriteRecord({code, input.name, input.address, input.legalRepresentative, input.phone}) || !table.Close())
      return false;
    if (!UpdateOperatorUnits(change, databasePassword, oldCode, UnitRef{input.name, UnitCodeText(code)}, refused, why))
      return false;
    // The books move with one rename: never a copy half made or half gone.
    if (recoded) {
      // Books that could not be looked at are not left behind under the old
      // code: the change is rolled back.
      const fs::Look books = fs::FolderExists(oldFolder);
      if (books.Failed()) why = books.Why();
      if (books.Failed() || (books.There() && !MoveFolder(change, oldFolder, newFolder, why))) return false;
    }
    return change.Commit();
  }();
  // A failed change is rolled back; should that fail, its journal stays
  // and the next start (or the next change here) finishes it.
  if (!refused) return Outcome::Failure(store::RollBackAfterFailure(change, refused.message), refused.icon);
  if (!changed) return Outcome::Failure(UnitChangeFailure(change, ModifyFailedMessage, why));
  return Outcome::Success(AfterUndone(undone, store::KeptText("修改成功", change)));
}

namespace {

// The refusals of a deletion, from the tables as they stand: the unit it
// would delete, or none with the refusal.
std::optional<AccountingUnit> DeletableUnit(std::int64_t recordNumber, const PasswordEntry& databasePassword,
                                            std::string_view loginUnitCode, Outcome& refusal) {
  std::int64_t damaged = 0;
  const AccountingUnits read = ReadAccountingUnitTable(databasePassword, damaged);
  if (!read) {
    refusal = Outcome::Failure(read.error(), ErrorIcon);
    return std::nullopt;
  }
  if (Outcome whole = RefuseDamagedUnits(damaged, "不能删除"); !whole)
    refusal = std::move(whole);
  else if (const AccountingUnit* unit = FindUnit(*read, recordNumber); unit == nullptr)
    refusal = Outcome::Failure({});
  else if (read->size() <= 1)
    refusal = Outcome::Failure("只有一个核算单位，不能删除，否则不能登陆");
  else if (text::IsNumberText(loginUnitCode) && text::SameNumber(text::TextToNumber(loginUnitCode), unit->code))
    refusal = Outcome::Failure("不能删除当前登录的核算单位", WarningIcon);
  else if (Outcome readable = CheckOperatorUnitsReadable(databasePassword, "不能删除"); !readable)
    refusal = std::move(readable);
  else if (Outcome kept = CheckDeletionKeepsAnAdministrator(databasePassword, unit->code); !kept)
    refusal = std::move(kept);
  else
    return *unit;
  return std::nullopt;
}

}  // namespace

Outcome CheckUnitDeletion(std::int64_t recordNumber, const PasswordEntry& databasePassword,
                          std::string_view loginUnitCode) {
  Outcome refusal = Outcome::Success();
  (void)DeletableUnit(recordNumber, databasePassword, loginUnitCode, refusal);
  return refusal;
}

Outcome DeleteAccountingUnit(std::int64_t recordNumber, const PasswordEntry& databasePassword,
                             std::string_view loginUnitCode) {
  Outcome refusal = Outcome::Success();
  const std::optional<AccountingUnit> deletable = DeletableUnit(recordNumber, databasePassword, loginUnitCode, refusal);
  if (!deletable) return refusal;
  const AccountingUnit* unit = &*deletable;

  const double code = unit->code;
  const std::string folder = UnitBooksFolder(unit->CodeText());
  const std::string safety = fs::JoinPath(fs::JoinPath(ScratchFolderPath(), "dwbf"), unit->CodeText());
  // The copies of the two tables in lsk the system names, for the operator;
  // the change set alone puts things back.
  TableBackup copies;
  if (!copies.Take(OperatorDbPath()) || !copies.Take(UnitDbPath()))
    return Outcome::Failure("数据备份失败：" + copies.Error(), ErrorIcon);
  bool undone = false;
  if (std::optional<Outcome> failed = RecoverUnitFolder(folder, undone)) return std::move(*failed);
  // Books that could not be looked at are not left under a code no unit
  // names any more: nothing is deleted.
  const fs::Look books = fs::FolderExists(folder);
  if (books.Failed()) return Outcome::Failure("操作失败：" + books.Why(), ErrorIcon);
  const bool hasFolder = books.There();
  // The books are not copied: the folder itself moves aside to lsk\dwbf and
  // stays there as the safety copy (an older one of that code goes first).
  if (hasFolder && (!fs::DeleteFolder(safety) || !fs::CreateFolder(fs::ParentFolder(safety))))
    return Outcome::Failure("数据备份失败：" + fs::LastFileError(), ErrorIcon);

  store::ChangeSet change;
  Outcome refused = Outcome::Success();
  std::string why;
  const bool deleted = [&] {
    if (!change.Begin(UnitChangeFolder())) return false;
    BookTable opened = OpenBookTable(UnitDbPath(), databasePassword);
    if (!opened) {
      why = opened.error();
      return false;
    }
    store::Table& table = *opened;
    const bool flagged = change.Enlist(table) && table.DeleteWhere([&](const store::RecordView& r) {
      return text::SameNumber(r.Number("单位代码"), code);
    });
    if (!table.Close() || !flagged) return false;
    if (!UpdateOperatorUnits(change, databasePassword, code, std::nullopt, refused, why)) return false;
    if (hasFolder && !MoveFolder(change, folder, safety, why)) return false;
    return change.Commit();
  }();
  if (!refused) return Outcome::Failure(store::RollBackAfterFailure(change, refused.message), refused.icon);
  if (!deleted) return Outcome::Failure(UnitChangeFailure(change, "操作失败", why), ErrorIcon);
  // The flagged record is purged once the change is kept; should the purge
  // fail, the record stays flagged, and a flagged record is no unit.
  if (BookTable opened = OpenBookTable(UnitDbPath(), databasePassword)) (void)opened->Purge();
  return Outcome::Success(AfterUndone(undone, store::KeptText("", change)));
}

}  // namespace yj::shell
