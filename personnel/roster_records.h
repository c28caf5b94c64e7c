// The roster's records as the roster and edit windows change them: adding
// an employee from the card, storing the card over an employee, deleting,
// and reading one record for the card.
//
// Row identity: the roster window shows either hmc.edb (view mode 1) or the
// query table lssj.edb (mode 2), and a shown row carries the record number
// of its record in the shown table, so every action hits the record of the
// row the user chose, however the viewer is sorted. In mode 2 a change is
// made in both tables: in hmc.edb by 档案编号, in the query table by record
// number.
//
// Every write is checked: a failure returns the store's error text followed
// by "保存失败！", never a success. A check of 档案编号 whose "none" may hang on
// a damaged record of hmc.edb (passed over unread) refuses the change with
// "hmc.edb 有 N 行已损坏，不能保存（请用数据修复）" (不能修改 for a change) and
// writes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/field_kind.h"
#include "platform/text/result.h"
#include "shell/session/outcome.h"
#include "shell/session/password_material.h"

namespace yj::personnel {

struct RosterTables {
  std::string rosterPath;  // hmc.edb
  std::string shownPath;   // the table the viewer shows (hmc.edb or lssj.edb)
  bool queryShown = false; // view mode 2
  shell::PasswordEntry databasePassword;
};

// Values for the fields of a record, by field name, as texts (dates as
// date texts; an empty text is no date). A name the table lacks holds
// nothing to store when its text is empty and is passed over; a text under
// such a name is refused, naming it, before anything is written, never
// dropped under a success. 照片 and 部门 are ordinary entries.
using FieldTexts = std::map<std::string, std::string>;
// The names of the fields of hmc.edb.
using RosterFieldSet = std::set<std::string>;

// The employee a window loaded (the card, the roster's chosen row): its
// record number in the table the viewer showed then, and the 档案编号 it had.
// A window with nothing loaded holds record 0: a blank card is no employee,
// and no change or deletion searches for one by an empty number.
struct LoadedRecord {
  std::int64_t shownRecord = 0;
  std::string number;
  // The table `shownRecord` counts in ("": the shown table of the change). A
  // record number read from another table (the roster before a query switched
  // the view) names no record here: the employee is found by number alone.
  std::string table;
  bool IsLoaded() const { return shownRecord > 0; }
};
// Where a change acts: in the shown table the record loaded while it still
// holds the loaded number, or else the first record with that number; in
// hmc.edb while a query is shown, the first record with that number. An
// empty number is never looked for: an employee stored without one is
// reached only by its record number in hmc.edb itself (over a query a
// change or deletion of it is refused: "该职工没有档案编号，请全部显示后再修改").

// Deletes the loaded employee: in mode 1 its record of hmc.edb; in mode 2
// its record of the query table (where the result lists it) and every
// record of hmc.edb with its 档案编号. "请选择删除对象" when nothing is loaded, "尚未保存本条信息，请先保存"
// when the employee is no longer there; nothing is written then.
shell::Outcome DeleteLoadedRecord(const RosterTables& tables, const LoadedRecord& loaded);

// 档案编号 is a key text (platform/text/key_text.h): trimmed and with
// full-width digits and letters taken as ASCII before the duplicate check
// and the write, and never empty ("档案编号：不能为空"). A date field's text
// must be a date as typed into a date box (text::ParseTypedDate) or empty, a
// number field's text (应收款) a number of the field's kind
// (RosterFieldKind) or blank for 0; anything else is refused with the
// field's name before anything is written.
//
// Adds an employee. Refuses a 档案编号 that a record already has with
// "编号重复，请修改" (writes nothing). In mode 2 the employee is added to the
// query table too. Success carries "保存完成！" and the new employee's record
// number in the shown table, by which a window finds its row under any sort.
struct [[nodiscard]] StoredEmployee : shell::Outcome {
  StoredEmployee(shell::Outcome outcome, std::int64_t record = 0)  // NOLINT: every refusal is a StoredEmployee
      : shell::Outcome(std::move(outcome)), shownRecord(record) {}
  std::int64_t shownRecord = 0;  // 0: the shown table does not hold the employee
};
StoredEmployee AddRosterRecord(const RosterTables& tables, const FieldTexts& values);

// Stores the card over the loaded employee (and, in mode 2, over its record
// of the query table). "尚未保存本条信息，请先保存" when nothing is loaded or
// the employee is not found; "编号重复，请修改" when the card's 档案编号
// differs from the loaded one and another record has it. Success carries
// "修改完成！" and the employee's record number in the shown table.
StoredEmployee ModifyRosterRecord(const RosterTables& tables, const LoadedRecord& loaded, const FieldTexts& values);

// Record `recordNumber` of the table at `path` as texts by field name: dates
// as date texts, no date (and the serials of 100-01-01 and 1899-12-30) as
// "". Empty when there is no such record; failed, naming the table, when
// the table does not open or the record is damaged ("<file> 有 1 行已损坏，
// 不能显示（请用数据修复）"): never an empty card that could be saved as one.
Result<FieldTexts> ReadRecordTexts(std::string_view path, const shell::PasswordEntry& databasePassword,
                           std::int64_t recordNumber);

// The names of the fields of hmc.edb as it stands now: what a card cell may
// be bound to. None for a roster not made yet; a failure naming the table
// when it is there but does not open.
Result<RosterFieldSet> ReadRosterFieldNames(const RosterTables& tables);

// The employee of record `shownRecord` of the shown table as hmc.edb holds
// it now (ReadRecordTexts): over a query, the roster's record with the 档案编号
// the query's row carries, so a card never shows, nor stores back, the
// values of a copy that a change of the roster since left behind. A row
// without a number, which no record of the roster answers to, reads as the
// query holds it (its changes are refused). A number the roster no longer
// holds fails, naming it.
Result<FieldTexts> ReadShownEmployee(const RosterTables& tables, std::int64_t shownRecord);

// The width in bytes of the text field `field` of hmc.edb: the most a card
// cell of that field takes. 0 when the table does not open or has no such
// text field (no limit: the save then says what is wrong).
std::uint32_t RosterTextWidth(const RosterTables& tables, std::string_view field);

// The kind of a card cell bound to `field` of hmc.edb, as the save reads
// it: a date field a date, a number field a number of its type (应收款 an
// amount), 档案编号 a key text, a text field a text of its width; a text
// without limit when the table does not open or has no such field.
text::FieldKind RosterFieldKind(const RosterTables& tables, std::string_view field);

// What the card shows of a department path: the text after its last "\".
std::string LastDepartmentLevel(std::string_view path);

}  // namespace yj::personnel
