// Table: an open table file of the record-table store, with its current
// record. Several tables may be open at once; "the current table" of a routine
// is simply the Table object it holds. Opening the same file twice in one
// program shares one set of buffers, so every Table on a file sees the same
// records at once.
//
// Numbering: records and field positions count from 1, as the system counts
// them. The position runs from 1 to RecordCount() + 1; RecordCount() + 1 is
// "past the last record" (AtEnd()). Opening goes to the first record.
//
// Deleted records: MarkDeleted and DeleteWhere only flag records; flagged
// records keep their numbers, stay in RecordCount() and are visited by
// navigation (IsDeleted() tells them) until Purge removes them. Condition
// routines (FindFirst, Count, Sum, Max, ReplaceWhere, DeleteWhere, CopyTo,
// SortTo, AppendFrom, FindByIndex) and ScanLive pass over flagged records; UndeleteWhere
// looks at flagged records only.
//
// Writes: a written field, an added record or a deletion flag is visible at
// once to every reader; it reaches the disk when the table is flushed, closed,
// or when the changes held in memory grow large. A crash at any point leaves
// the table as it was at one of those moments (see docs/store-format.md):
// in-place changes go through a rollback journal, added records are counted
// only after they are written, and whole-file rewrites (Purge, Clear,
// RenameField, SetPassword, CopyTo, SortTo, creating a table) write new files
// and rename them over the old ones.
//
// Undo marks (undo_mark.h): an UndoMark taken on a table before a commit
// puts its files back byte for byte when a later step fails; while one is
// held, whole-file rewrites of the table are refused.
//
// Errors: routines report success in their result and keep the error text in
// LastError() (and in LastStoreError()). Every result that says whether a
// read or a write happened is [[nodiscard]]: a dropped failure would leave
// records the caller believes written, gone or renamed, or a table that
// could not be read taken for an empty one. FindFirst and FindByIndex answer
// a Found, Count, Sum and Max a Counted, Summed and Largest, each telling
// "none" or "zero" from "could not read". Book tables are opened through
// shell::OpenBookTable, which says whether the table opened. Reading a field
// that the table lacks, or reading past the last record, gives the empty
// value; writing a field the table lacks changes nothing and returns false.
//
// Conditions and computed replacements receive a RecordView and must not
// change the table they scan.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/field.h"
#include "platform/store/record_view.h"
#include "platform/store/value.h"
#include "platform/text/status.h"

namespace yj::store {

namespace detail {
class TableState;
struct Schema;
}  // namespace detail

// A condition over a record; an empty RecordTest takes every record.
using RecordTest = std::function<bool(const RecordView&)>;

// The fields a computed replacement writes into one record.
class RecordEdit {
 public:
  // False (nothing written) when the table has no such field or the field
  // refuses the value (a text too long or holding a control character);
  // the refusal stops the replacement it belongs to, with nothing stored.
  bool Set(int position, const Value& value);
  bool Set(std::string_view name, const Value& value);

  RecordEdit(detail::TableState* table, const detail::Schema* schema, unsigned char* image)
      : m_table(table), m_schema(schema), m_image(image) {}
  bool Changed() const { return m_changed; }
  // Why a value was refused, "" when none was.
  const std::string& Refusal() const { return m_refusal; }

 private:
  detail::TableState* m_table;
  const detail::Schema* m_schema;
  unsigned char* m_image;
  bool m_changed = false;
  std::string m_refusal;
};

// Computes the new values of one matching record: reads `record` (its values
// before the update) and writes through `edit`.
using RecordUpdate = std::function<void(const RecordView& record, RecordEdit& edit)>;

struct OpenOptions {
  // The table's password; ignored by a table that has none.
  std::string password;
  // Index files that follow every added record: paths, or file names in the
  // table's folder ("dwbh.enx"). A missing or foreign index file fails the
  // open; a damaged or out-of-date one is rebuilt.
  std::vector<std::string> indexFiles;
  // Reads only: every write fails, and other programs may read at once.
  bool readOnly = false;
};

// Every answer of a routine that passes over damaged records (whose values
// cannot be read, so no test can tell whether they match) carries how many
// it passed over, as far as it went: a caller whose answer "none", a total
// or a copy may lack one of them says so (or refuses), never silently.
struct [[nodiscard]] PassedOver : Status {
  std::int64_t damagedRecords = 0;
};

// The answer of FindFirst: `record` is the number of the first matching
// record, 0 when none matches; not ok (and `record` 0) when the table could
// not be read, with the reason in `error`. A "none" with damaged records
// passed over is not certain: one of them may have matched.
struct [[nodiscard]] Found : PassedOver {
  std::int64_t record = 0;
  // True when the record was found, or none matched and no damaged record
  // was passed over: the answer does not hang on an unread record.
  bool Certain() const { return record != 0 || damagedRecords == 0; }
};

// The answers of Count, Sum and Max: the total over the matching records;
// not ok (and the total 0 / none) when the table could not be read, so a
// caller never takes a failed read for "no records" or "nothing owed".
struct [[nodiscard]] Counted : PassedOver {
  std::int64_t count = 0;
};
struct [[nodiscard]] Summed : PassedOver {
  double sum = 0;
};
// `value` is the largest value, none when no record matches.
struct [[nodiscard]] Largest : PassedOver {
  std::optional<double> value;
};
// The answer of CopyTo, SortTo and AppendFrom: not ok when nothing was
// copied; else `damagedRecords` says how many records could not be copied.
struct [[nodiscard]] Copied : PassedOver {};
// The answer of a live scan that counts what it passed over: not ok when
// the table could not be read; else the number of damaged records passed
// over, whose values cannot be read, so that the caller says them and
// never counts a figure without them silently.
struct [[nodiscard]] LiveScanned : PassedOver {};

enum class SortOrder { Ascending, Descending };

class Table {
 public:
  Table();
  ~Table();  // closes (and so flushes) the table
  Table(Table&& other) noexcept;
  Table& operator=(Table&& other) noexcept;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // ---- Opening and closing --------------------------------------------
  // Opens a table file (an open table is closed first). Fails with an error
  // text on a missing, damaged, truncated or foreign file, a wrong or missing
  // password, or a file another program holds open.
  [[nodiscard]] bool Open(std::string_view path, std::string_view password = {});
  [[nodiscard]] bool Open(std::string_view path, const OpenOptions& options);
  // Whether the last Open failed on what the files hold (a header or a memo
  // header that does not decode, or a count it cannot settle): damage. A
  // failure of the disk, a lock, a password or a missing file is none: the
  // table may be whole.
  bool OpenFoundDamage() const;
  // Writes what is held in memory to the disk and closes; false when the
  // writing failed (the table is closed all the same). A commit that fails
  // (here, in Flush, or when held changes grow large) leaves the files as
  // before it and drops the changes it held: nothing writes them later.
  // The store also commits on the way, unasked (held changes past 16 MiB,
  // an index lookup): such a commit keeps the way back, and a failed commit
  // puts the table back as Flush, Close or a mark last left it.
  [[nodiscard]] bool Close();
  // Writes what is held in memory to the disk; the table stays open.
  [[nodiscard]] bool Flush();
  // Drops every change since the last Flush, Close or mark, on every Table
  // open on this file: added records, records changed in place, deletion
  // flags, memo values, also those the store committed on the way (the
  // files go back to that commit). For a routine that answers a failure
  // after some of its writes were taken, so that no later close stores part
  // of its work.
  void DiscardChanges();
  bool IsOpen() const;
  bool IsReadOnly() const;
  bool HasPassword() const;
  // The path of the last Open, kept when that open failed ("" after Close).
  const std::string& Path() const;
  const std::string& LastError() const;

  // ---- Fields -----------------------------------------------------------
  int FieldCount() const;
  // Position from 1; an out-of-range position gives "" / FieldType::Text / 0.
  std::string FieldName(int position) const;
  FieldType FieldTypeAt(int position) const;
  std::uint32_t FieldWidth(int position) const;
  FieldInfo Field(int position) const;
  std::vector<FieldInfo> Fields() const;
  // 1-based position of a field, 0 when the table has no such field.
  int FieldPosition(std::string_view name) const;

  // ---- Records and position -------------------------------------------
  // Every record, flagged ones included.
  std::int64_t RecordCount() const;
  // The current position (RecordCount() + 1 when past the last record).
  std::int64_t RecordNumber() const;
  // Each returns true when the new position is a record.
  bool GoFirst();
  bool GoNext();
  bool GoLast();
  bool GoTo(std::int64_t number);  // out of range: false, position unchanged
  bool AtEnd() const;
  bool IsDeleted() const;
  // The current record cannot be read (its bytes fail their check): every
  // value reads empty and the read fails, so a reader by record number says
  // it instead of showing the empty values.
  bool IsDamaged() const;
  // How many values of this open table could not be read so far (a memo
  // value damaged or refused by the disk reads empty): a reader that must
  // not take an empty value for a stored one compares it before and after.
  std::uint64_t FailedValueReads() const;
  // Failed, with the disk's reason, once a read of the table's files was
  // refused (a record, a memo value, a scan) since it was opened: from then
  // until every Table on the file is closed the table hands out no record
  // or value (each reads empty and fails, as a damaged one), takes no
  // write, and its commit (Flush, Close, an undo mark, a change set)
  // refuses with that reason, dropping what was held, as a database's pager
  // ends a transaction that met an I/O error. A reader whose values go
  // anywhere but into this table's own commit (a message, another table)
  // asks it after reading them; ok while the table is not open.
  [[nodiscard]] Status ReadsWhole() const;

  // ---- Reading the current record -------------------------------------
  Value Get(int position) const;
  Value Get(std::string_view name) const;
  std::string Text(int position) const;
  std::string Text(std::string_view name) const;
  double Number(int position) const;
  double Number(std::string_view name) const;
  std::int64_t Int(int position) const;
  std::int64_t Int(std::string_view name) const;
  bool Bool(int position) const;
  bool Bool(std::string_view name) const;
  // The date serial; 0 for "no date".
  double Date(int position) const;
  double Date(std::string_view name) const;
  std::string Bytes(int position) const;
  std::string Bytes(std::string_view name) const;

  // ---- Writing ----------------------------------------------------------
  // Writes one field of the current record, converted to the field's type.
  // A value the field cannot hold is refused, naming the field, with the
  // record unchanged (never stored cut or clamped): a text longer than its
  // text field, or holding a control character or a lead byte without its
  // trail byte; a number beyond the range of an integer field's type.
  // Every other write below refuses the same values.
  [[nodiscard]] bool Write(int position, const Value& value);
  [[nodiscard]] bool Write(std::string_view name, const Value& value);
  // Rewrites the current record with values in field order; fields beyond
  // the values given keep their values.
  [[nodiscard]] bool WriteRecord(std::span<const Value> values);
  [[nodiscard]] bool WriteRecord(std::initializer_list<Value> values);
  // Adds a record with values in field order (fields not given keep their
  // empty value; values beyond the last field are ignored) and makes it the
  // current record.
  [[nodiscard]] bool AddRecord(std::span<const Value> values);
  [[nodiscard]] bool AddRecord(std::initializer_list<Value> values);
  [[nodiscard]] bool AddBlankRecord();

  // ---- Deletion -----------------------------------------------------------
  [[nodiscard]] bool MarkDeleted();  // the current record
  [[nodiscard]] bool Undelete();     // the current record
  // Flag (or unflag) every matching record. Refused with nothing changed
  // while the table holds a damaged record: no test can tell whether it is
  // one of them, and the others changed alone would leave it standing for
  // them (as ReplaceWhere).
  [[nodiscard]] bool DeleteWhere(const RecordTest& test);
  [[nodiscard]] bool UndeleteWhere(const RecordTest& test = {});
  // Removes the flagged records for good; goes to the first record.
  [[nodiscard]] bool Purge();
  // Removes every record.
  [[nodiscard]] bool Clear();
  // Rewrites the table with every record as it stands (flagged ones kept)
  // when its memo file holds more dead bytes (values no record refers to
  // any more, left by rewritten memo values) than live ones, so a table
  // whose memo values are rewritten again and again stays within about
  // twice its live size. True when nothing needed doing or the rewrite
  // succeeded; refused, like any whole-file rewrite, while the table is
  // enlisted in a change or held by an undo mark.
  [[nodiscard]] bool CompactMemoFile();

  // ---- Conditions and totals (the current record stays) -------------------
  // The first live matching record at or after `from` (`record`, 0 when
  // none); not ok, with the store's reason, when the table is not open or a
  // read failed, so "none" is an answer only when the whole table was read.
  [[nodiscard]] Found FindFirst(const RecordTest& test, std::int64_t from = 1) const;
  // Count, Sum and Max are not ok, like FindFirst, when the table is not
  // open, the field is missing or a read failed.
  [[nodiscard]] Counted Count(const RecordTest& test = {}) const;
  [[nodiscard]] Summed Sum(int position, const RecordTest& test = {}) const;
  [[nodiscard]] Summed Sum(std::string_view name, const RecordTest& test = {}) const;
  // The largest value of the field over the matching records; `value` none
  // when none matches.
  [[nodiscard]] Largest Max(int position, const RecordTest& test = {}) const;
  [[nodiscard]] Largest Max(std::string_view name, const RecordTest& test = {}) const;
  // Updates every matching record with values computed from it; refused
  // with nothing changed while the table holds a damaged record.
  [[nodiscard]] bool ReplaceWhere(const RecordTest& test, const RecordUpdate& update);
  [[nodiscard]] bool ReplaceWhere(const RecordTest& test, std::string_view name, const Value& value);
  // Visits every record, flagged and damaged ones included, in record order;
  // the visit returns false to stop. False when the table is not open or a
  // read failed.
  [[nodiscard]] bool Scan(const std::function<bool(const RecordView&)>& visit) const;
  // The same over the live records only: flagged and damaged records are
  // passed over, as the condition routines pass them. The scan for readers
  // of the books; Scan is for the tools that must see every record (checks,
  // repairs, undeleting).
  [[nodiscard]] bool ScanLive(const std::function<bool(const RecordView&)>& visit) const;
  // ScanLive for the readers that say the damaged records they passed over
  // (as far as the visit went).
  [[nodiscard]] LiveScanned ScanLiveCounted(const std::function<bool(const RecordView&)>& visit) const;

  // ---- New files from this table ------------------------------------------
  // Writes the matching records into a new table file at `targetPath`,
  // replacing a file there, with the named fields in the given order (all
  // fields when none are named; types and widths from this table). The new
  // table has this table's password. A target open in this program is not
  // replaced (the copy fails); likewise for SortTo.
  [[nodiscard]] Copied CopyTo(std::string_view targetPath, const std::vector<std::string>& fieldNames = {},
                              const RecordTest& test = {}) const;
  // Writes the matching records, sorted by one field, into a new table file
  // with all fields, replacing a file there. The sort is stable; texts compare
  // by their GBK bytes as unsigned values, numbers and dates by value.
  [[nodiscard]] Copied SortTo(std::string_view targetPath, std::string_view fieldName,
                              SortOrder order = SortOrder::Ascending, const RecordTest& test = {}) const;
  // Adds the matching records of `source`, each value into the field of the
  // same name (converted to its type); fields without a match stay empty.
  // A text longer than its new field fails the whole append, naming the
  // field, unless `fit` asks for the cut (the caller has said it).
  [[nodiscard]] Copied AppendFrom(const Table& source, const RecordTest& test = {}, TextFit fit = TextFit::Exact);

  // ---- Structure and password ---------------------------------------------
  [[nodiscard]] bool RenameField(std::string_view oldName, std::string_view newName);
  // Enciphers the table (its records and memo file) under `password`; an
  // empty password stores it in the clear.
  [[nodiscard]] bool SetPassword(std::string_view password);

  // ---- Index files ---------------------------------------------------------
  // Creates (or rebuilds) an index file on one field and attaches it, so that
  // it follows every added record from now on.
  [[nodiscard]] bool CreateIndex(std::string_view indexPath, std::string_view fieldName);
  [[nodiscard]] bool RebuildIndexes();
  // The first record (not flagged) whose indexed field equals `key`, through
  // the attached index of that name ("dwbh" or "dwbh.enx"): `record` 0 when
  // none; not ok when no such index is attached or a read failed.
  [[nodiscard]] Found FindByIndex(std::string_view indexName, const Value& key) const;
  // The field the attached index of that name orders the records by, as
  // this table took it at the open: the field the index file names, or
  // (its name unreadable, the table's password changed since) the field at
  // the position it names; "" when no such index is attached. What a
  // caller that opens an index for one field checks it by.
  std::string IndexedField(std::string_view indexName) const;

  // For the store's own routines.
  struct Impl;
  detail::TableState* State() const;

 private:
  std::unique_ptr<Impl> m_impl;
};

// Closes every open table of the program.
void CloseAllTables();
// Derives the key of tables enciphered under `password` into the process's
// key cache, so that the first table opened with it does not wait for the
// derivation (a start-up runs this on a worker while it builds its windows;
// an open that comes meanwhile waits for this one derivation). Safe on any
// thread; false when the key cannot be derived.
bool DeriveTableKeyAhead(std::string_view password);
// The error text of the last failed store routine of the program.
const std::string& LastStoreError();
// The system's reason ("磁盘读写错误") of the last file operation of the
// store on this thread that failed with one, for a note beside a kept
// change that names the disk without the routine's words.
const std::string& LastStoreSystemError();

}  // namespace yj::store
