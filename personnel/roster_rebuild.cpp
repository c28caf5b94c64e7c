// Checking a roster design and rebuilding the roster table for it.
#include "personnel/roster_rebuild.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "personnel/roster_columns.h"
#include "personnel/roster_employees.h"
#include "personnel/roster_queries.h"
#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/store/value.h"
#include "platform/text/delimited_text.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::personnel {

namespace {

// The error text followed by "保存失败！".
std::string FailureText(const std::string& error) {
  return (error.empty() ? std::string() : error + "\r\n") + std::string(RebuildFailedText);
}

shell::Outcome Failed(const std::string& error) {
  return shell::Outcome::Failure(FailureText(error), shell::ErrorIcon);
}

// What a design save says of a roster holding damaged records: the rebuild
// cannot carry them, and what they would lose cannot be counted, so the
// save is refused, before any question, in the rebuild's own words.
std::string DamagedRosterText(std::string_view rosterPath, std::int64_t damaged) {
  return shell::DamagedRecordsText(rosterPath, damaged, "不能重建");
}

bool IsWholeWidth(std::string_view text, std::uint32_t& width) {
  const std::string trimmed(text);
  if (trimmed.empty() || trimmed.size() > 9) return false;
  if (!std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const unsigned long value = std::stoul(trimmed);
  if (value < 1 || value > store::MaxTextWidth) return false;
  width = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

const std::vector<std::string>& FixedRosterFields() {
  static const std::vector<std::string> names = {"档案编号", "姓名", "部门", "照片", "应收款"};
  return names;
}

text::FieldKind RosterColumnNameField() {
  return text::FieldKind::KeyText("栏目名称", static_cast<int>(store::MaxFieldNameBytes));
}

shell::Outcome CheckRosterDesign(const RosterDesign& design) {
  std::set<std::string> used(FixedRosterFields().begin(), FixedRosterFields().end());
  auto checkName = [&](const std::string& name) -> shell::Outcome {
    if (name.empty()) return shell::Outcome::Failure("请填写栏目名称");
    if (std::string refusal = text::ControlCharacterRefusal(RosterColumnNameField(), name); !refusal.empty())
      return shell::Outcome::Failure(refusal);
    if (name.find('!') != std::string::npos || name.find('&') != std::string::npos)
      return shell::Outcome::Failure("栏目名称“" + name + "”不能含有“!”或“&”");
    if (name.size() > store::MaxFieldNameBytes) return shell::Outcome::Failure("栏目名称“" + name + "”太长");
    if (!used.insert(name).second) return shell::Outcome::Failure(std::string(DuplicateColumnText) + "：" + name);
    return shell::Outcome::Success();
  };
  for (const auto& column : design.columns) {
    if (auto checked = checkName(column.name); !checked) return checked;
    std::uint32_t width = 0;
    if (column.typeCode != static_cast<int>(store::FieldType::DateTime) && !IsWholeWidth(column.widthText, width))
      return shell::Outcome::Failure("栏目“" + column.name + "”的长度应为1到" + text::IntToText(store::MaxTextWidth) +
                                     "之间的整数");
  }
  for (const auto& clause : design.clauses) {
    if (auto checked = checkName(clause); !checked) return checked;
  }
  return shell::Outcome::Success();
}

LosingFields FieldsLosingData(std::string_view personnelFolder, const RosterDesign& design,
                              const shell::PasswordEntry& databasePassword) {
  std::set<std::string> kept;
  for (const auto& field : RosterFields(design)) kept.insert(field.name);
  shell::BookTable tableOpened = shell::OpenBookTable(RosterTablePath(personnelFolder), databasePassword);
  if (!tableOpened)
    return tableOpened.missing() ? LosingFields::Ok({}) : LosingFields::Failed(tableOpened.error());
  store::Table& table = tableOpened.table();
  std::vector<int> dropped;
  for (int k = 1; k <= table.FieldCount(); ++k) {
    if (!kept.count(table.FieldName(k))) dropped.push_back(k);
  }
  std::vector<bool> holdsData(dropped.size(), false);
  if (!dropped.empty()) {
    const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
      for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (!holdsData[i] && !record.Text(dropped[i]).empty()) holdsData[i] = true;
      }
      return true;
    });
    if (!read) return LosingFields::Failed(shell::UnreadTableText(table));
    if (read.damagedRecords > 0)
      return LosingFields::Failed(FailureText(DamagedRosterText(table.Path(), read.damagedRecords)));
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < dropped.size(); ++i) {
    if (holdsData[i]) names.push_back(table.FieldName(dropped[i]));
  }
  return LosingFields::Ok(std::move(names));
}

namespace {

// Whether a value read from a field of type `from` reads back the same from
// the field `to` once the rebuild has converted it (store::Value's
// conversions, as AppendFrom makes them).
bool Survives(store::FieldType from, const std::string& value, const store::FieldSpec& to) {
  if (value.empty()) return true;
  switch (to.type) {
    case store::FieldType::Text: return store::TextFitsField(value, to.width);
    case store::FieldType::Memo:
    case store::FieldType::ByteSet: return true;
    case store::FieldType::DateTime: {
      if (from == store::FieldType::DateTime) return true;
      const std::optional<double> date = store::Value(value).AsDate();
      return date && store::Value::Date(*date).AsText() == value;
    }
    default: return from == to.type;
  }
}

ColumnLoss DescribeChange(store::FieldType from, const store::FieldSpec& to) {
  ColumnLoss loss;
  loss.name = to.name;
  if (to.type == store::FieldType::Text) {
    loss.change = from == store::FieldType::Text ? "长度改为" + text::IntToText(to.width)
                                                 : "改为文本型，长度" + text::IntToText(to.width);
    loss.effect = "将被截短";
  } else {
    loss.change =
        to.type == store::FieldType::DateTime ? std::string("改为日期型") : "改为" + store::FieldTypeName(to.type);
    loss.effect = "将不能保留";
  }
  return loss;
}

}  // namespace

LosingValues ValuesLosingData(std::string_view personnelFolder, const RosterDesign& design,
                              const shell::PasswordEntry& databasePassword) {
  shell::BookTable tableOpened = shell::OpenBookTable(RosterTablePath(personnelFolder), databasePassword);
  if (!tableOpened) return tableOpened.missing() ? LosingValues::Ok({}) : LosingValues::Failed(tableOpened.error());
  store::Table& table = tableOpened.table();
  // The kept fields that are narrowed or change type, by position.
  struct Checked {
    int position;
    store::FieldType from;
    store::FieldSpec to;
    ColumnLoss loss;
  };
  std::vector<Checked> checked;
  for (const store::FieldSpec& to : RosterFields(design)) {
    const int k = table.FieldPosition(to.name);
    if (k == 0 || table.FieldName(k) != to.name) continue;
    const store::FieldType from = table.FieldTypeAt(k);
    const bool narrowed =
        from == store::FieldType::Text && to.type == store::FieldType::Text && to.width < table.FieldWidth(k);
    if (from != to.type || narrowed) checked.push_back({k, from, to, DescribeChange(from, to)});
  }
  if (!checked.empty()) {
    const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& record) {
      for (Checked& c : checked)
        if (!Survives(c.from, record.Text(c.position), c.to)) ++c.loss.records;
      return true;
    });
    if (!read) return LosingValues::Failed(shell::UnreadTableText(table));
    if (read.damagedRecords > 0)
      return LosingValues::Failed(FailureText(DamagedRosterText(table.Path(), read.damagedRecords)));
  }
  std::vector<ColumnLoss> losses;
  for (Checked& c : checked)
    if (c.loss.records > 0) losses.push_back(std::move(c.loss));
  return LosingValues::Ok(std::move(losses));
}

std::string DesignLossQuestion(const std::vector<std::string>& dropped, const std::vector<ColumnLoss>& changed) {
  if (dropped.empty() && changed.empty()) return {};
  std::string question;
  if (!dropped.empty())
    question = "以下栏目已有内容，保存后这些内容将被删除：" + text::JoinTextArray(dropped, "、") + "。";
  if (!changed.empty()) {
    std::vector<std::string> items;
    for (const ColumnLoss& loss : changed)
      items.push_back(loss.name + "（" + loss.change + "，" + text::IntToText(loss.records) + "条记录的内容" +
                      loss.effect + "）");
    question += "以下栏目的内容不能全部保留：" + text::JoinTextArray(items, "、") + "。";
  }
  return question + "确定要保存吗？";
}

namespace {

// Builds the table at `scratchPath` with the design's fields and every record
// of the table at `sourcePath` carried over by field name; "" when done, or
// why not. A source not made yet gives an empty table. An unread source is
// never rebuilt from what part of it gave: the copy passes over damaged
// records, and the new table would lack them, so a source holding one stays
// as it is.
std::string BuildCarriedTable(const std::string& sourcePath, const std::string& scratchPath,
                              const std::vector<store::FieldSpec>& fields,
                              const shell::PasswordEntry& databasePassword) {
  if (!store::CreateTable(scratchPath, fields, shell::DecipherPassword(databasePassword)))
    return store::LastStoreError();
  store::Table scratch;
  shell::BookTable sourceOpened = shell::OpenBookTable(sourcePath, databasePassword);
  if (!scratch.Open(scratchPath, shell::DecipherPassword(databasePassword))) return scratch.LastError();
  if (sourceOpened) {
    store::Table& source = sourceOpened.table();
    const store::Counted expected = source.Count();
    if (!expected || expected.damagedRecords > 0)
      return expected ? DamagedRosterText(sourcePath, expected.damagedRecords) : shell::UnreadTableText(source);
    // Texts of a narrowed column are cut at its new width, at a whole
    // character: the design window asked the user first (DesignLossQuestion).
    if (!scratch.AppendFrom(source, {}, store::TextFit::CutAtWidth) || scratch.RecordCount() != expected.count)
      return scratch.LastError().empty() ? "记录数不符" : scratch.LastError();
  } else if (!sourceOpened.missing()) {
    return sourceOpened.error();
  }
  if (!scratch.Close()) return store::LastStoreError();
  return {};
}

}  // namespace

RebuildResult RebuildRosterTable(std::string_view programFolder, std::string_view personnelFolder,
                                 const RosterDesign& design, const shell::PasswordEntry& databasePassword) {
  RebuildResult result;
  if (auto checked = CheckRosterDesign(design); !checked) {
    result.outcome = checked;
    return result;
  }
  const std::string rosterPath = RosterTablePath(personnelFolder);
  const std::string scratchFolder = fs::JoinPath(programFolder, shell::ScratchFolderName);
  const std::string scratchPath = fs::JoinPath(scratchFolder, RebuildScratchName);
  // The query's table lssj.edb holds employees of the roster as it stood:
  // it takes the new design in the same change, so a query shown across the
  // save neither shows nor takes back a column the roster no longer has.
  const std::string queryPath = RosterQueryTablePath(programFolder);
  const std::string queryScratchPath = fs::JoinPath(scratchFolder, RebuildQueryScratchName);
  // A query table that could not be looked at may be there: were it left
  // out, it would keep the old design.
  const fs::Look queryLook = fs::FileExists(queryPath);
  if (queryLook.Failed()) {
    result.outcome = Failed(queryLook.Why());
    return result;
  }
  const bool queryThere = queryLook.There();
  fs::CreateFolder(scratchFolder);

  // The roster and the design change as one change set of the personnel
  // folder (and the scratch folder, for the query's table): the old files
  // step aside under new names (no copy), the new ones take their places,
  // and a failure or a kill at any moment (undone at the next start) puts
  // the old ones back.
  const std::string iniPath = PersonnelIniPath(personnelFolder);
  std::vector<std::string> replaced{rosterPath, fs::ReplaceExtension(rosterPath, ".edt"), iniPath};
  if (queryThere) {
    replaced.push_back(queryPath);
    replaced.push_back(fs::ReplaceExtension(queryPath, ".edt"));
  }
  auto aside = [](const std::string& path) { return path + ".old"; };
  store::ChangeSet change;
  const std::string changeFolder =
      queryThere ? store::ChangeFolderFor({std::string(personnelFolder), scratchFolder}) : std::string(personnelFolder);
  if (!change.Begin(changeFolder)) {
    result.outcome = Failed(change.LastError());
    return result;
  }
  // Left by a program that kept a rebuild without discarding them (the
  // recovery in Begin removes those a journal names).
  for (const std::string& path : replaced) fs::DeleteFile(aside(path));
  for (const std::string& path : {rosterPath, queryPath}) {
    if (const fs::Look open = store::IsTableOpen(path); !open.NotThere()) {
      result.outcome = Failed(open.Failed() ? open.Why() : "花名册正在使用，不能重建：" + path);
      return result;
    }
  }
  const std::vector<store::FieldSpec> fields = RosterFields(design);
  std::string built = BuildCarriedTable(rosterPath, scratchPath, fields, databasePassword);
  if (built.empty() && queryThere) built = BuildCarriedTable(queryPath, queryScratchPath, fields, databasePassword);
  if (!built.empty()) {
    result.outcome = Failed(built);
    return result;
  }
  for (const std::string& path : replaced) {
    // The file steps aside, and goes once the change is kept: by Commit, or
    // by the next recovery of the folder when the program stops first.
    const fs::Look look = fs::FileExists(path);
    if (look.Failed() ||
        (look.There() && (!change.EnlistRename(path, aside(path)) || !fs::RenameFile(path, aside(path)) ||
                          !change.DiscardAfterCommit(aside(path))))) {
      std::string error = look.Failed()                ? look.Why()
                          : change.LastError().empty() ? "不能改名（" + fs::LastFileError() + "）：" + path
                                                       : change.LastError();
      result.outcome = Failed(store::RollBackAfterFailure(change, std::move(error)));
      return result;
    }
  }
  std::vector<std::pair<std::string, std::string>> placed{{scratchPath, rosterPath}};
  if (queryThere) placed.emplace_back(queryScratchPath, queryPath);
  for (const auto& [from, to] : placed) {
    if (!change.EnlistNewFile(to) || !store::CopyTableFiles(from, to)) {
      std::string error = change.LastError().empty() ? store::LastStoreError() : change.LastError();
      result.outcome = Failed(store::RollBackAfterFailure(change, std::move(error)));
      return result;
    }
  }
  result.columnListText = RosterColumnListText(design);
  const fs::Look iniLook = fs::FileExists(aside(iniPath));
  if (iniLook.Failed()) {
    result.outcome = Failed(store::RollBackAfterFailure(change, iniLook.Why()));
    return result;
  }
  const bool hadIni = iniLook.There();
  // Each step's reason is taken where it failed, before any other call.
  std::string why;
  const bool written = [&] {
    if (!change.EnlistNewFile(iniPath)) return why = change.LastError(), false;
    if (hadIni && !fs::CopyFile(aside(iniPath), iniPath)) return why = fs::LastFileError(), false;
    for (const auto& [key, value] : {std::pair<std::string_view, std::string>{"表格字段", DesignColumnsText(design)},
                                     {"条款字段", DesignClausesText(design)},
                                     {ColumnListKey, result.columnListText}}) {
      if (!ini::WriteIniString(iniPath, RosterDesignSection, key, value)) return why = ini::LastIniWriteError(), false;
    }
    return true;
  }();
  if (!written || !change.Commit()) {
    result.outcome = Failed(
        store::RollBackAfterFailure(change, written ? change.LastError() : "无法写入" + iniPath + "（" + why + "）"));
    return result;
  }
  result.outcome = shell::Outcome::Success(store::KeptText("保存成功！", change));
  result.outcome.icon = shell::InformationIcon;
  return result;
}

RosterDesign ReadRosterDesign(std::string_view personnelFolder) {
  const std::string iniPath = PersonnelIniPath(personnelFolder);
  auto columns = ini::ReadIniString(iniPath, RosterDesignSection, "表格字段", "\x01");
  auto clauses = ini::ReadIniString(iniPath, RosterDesignSection, "条款字段", "\x01");
  if (columns == "\x01") columns = DefaultRosterColumnsText();
  if (clauses == "\x01") clauses = DefaultRosterClausesText();
  return ParseRosterDesign(columns, clauses);
}

std::string DesignColumnsText(const RosterDesign& design) {
  std::vector<std::string> items;
  for (const auto& column : design.columns)
    items.push_back(column.name + "!" + text::IntToText(column.typeCode) + "!" + column.widthText);
  return text::JoinTextArray(items, "&");
}

std::string DesignClausesText(const RosterDesign& design) { return text::JoinTextArray(design.clauses, "&"); }

}  // namespace yj::personnel
