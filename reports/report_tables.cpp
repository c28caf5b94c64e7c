// The report list bbzt.edb and the grid files of its names. See report_tables.h.
#include "reports/report_tables.h"

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/grid/grid_file.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::reports {

namespace {

bool SameName(const store::RecordView& r, std::string_view name) { return r.Text("名称") == name; }

// True when another unit folder of the program folder lists the name. A
// listing of the units that fails judges nothing: `unlisted` says why.
bool ListedElsewhere(std::string_view unitFolder, const shell::PasswordEntry& password, std::string_view name,
                     std::string& unlisted) {
  const std::string units = fs::InProgramFolder("hsk");
  const fs::Listing codes = fs::ListFolders(units);
  unlisted = codes.Why();
  if (codes.Failed()) return true;
  for (const std::string& code : codes.Names()) {
    const std::string folder = fs::JoinPath(units, code);
    if (text::EqualsIgnoreAsciiCase(folder, unitFolder)) continue;
    shell::BookTable opened = shell::OpenBookTable(ReportTablePath(folder), password);
    if (opened.missing()) continue;
    if (!opened) return true;  // unreadable: keep the shared file rather than guess
    // Unreadable, listed, or not listed but with a damaged record that may
    // be the name: keep the shared file rather than guess.
    const store::Found listed = opened->FindFirst([&](const store::RecordView& r) { return SameName(r, name); });
    if (!listed || listed.record != 0 || !listed.Certain()) return true;
  }
  return false;
}

// The refusal of a write to bbzt.edb while it holds damaged records: the
// write goes by the name, and a damaged record may bear it ("bbzt.edb 有 N
// 行已损坏，<refused>（请用数据修复）"); none when it holds none.
std::optional<shell::Outcome> RefusedOverDamaged(const store::Table& table, std::string_view refused) {
  const store::Counted all = table.Count();
  if (!all) return shell::Outcome::Failure(shell::UnreadTableText(table.Path(), all.error));
  if (all.damagedRecords == 0) return std::nullopt;
  return shell::DamagedRecordsRefusal(table.Path(), all.damagedRecords, refused);
}

// Renames a report's grid file aside (grid + ".old") as a step of `change`;
// the aside file goes once the change is kept, and comes back should it be
// rolled back.
bool MoveGridAside(store::ChangeSet& change, const std::string& grid) {
  const std::string aside = grid + ".old";
  return fs::DeleteFile(aside) && change.EnlistRename(grid, aside) && fs::RenameFile(grid, aside) &&
         change.DiscardAfterCommit(aside);
}

// Why a step of `change` failed: the change's own error, else the reason
// the failed file change noted (a grid file written, moved or its folder
// made).
std::string StepError(const store::ChangeSet& change) {
  return change.LastError().empty() ? fs::LastFileError() : change.LastError();
}

}  // namespace

std::vector<store::FieldSpec> ReportDefinitionFields() {
  return {{"名称", store::FieldType::Text, ReportNameWidthBytes},
          {"数据", store::FieldType::Memo, 0},
          {"计算", store::FieldType::Memo, 0}};
}

const std::vector<std::string>& DefaultReportNames() {
  static const std::vector<std::string> names = {"资产负债表", "现金流量表", "利润表", "利润分配表"};
  return names;
}

std::string ReportTablePath(std::string_view unitFolder) {
  return fs::JoinPath(unitFolder, ReportTableName);
}

Status EnsureReportTable(const shell::UnitBooks& books) {
  const std::string path = ReportTablePath(books.folder);
  // A list whose look fails is not made afresh over the reports it holds.
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return Status::Failed(look.Why());
  if (look.There()) return Status::Ok();
  const std::string password = shell::DecipherPassword(books.databasePassword);
  if (!store::CreateTable(path, ReportDefinitionFields(), password)) return Status::Failed(store::LastStoreError());
  store::Table table;
  if (!table.Open(path, password)) return Status::Failed(table.LastError());
  bool ok = true;
  for (const std::string& name : DefaultReportNames()) ok = table.AddRecord({store::Value(name)}) && ok;
  if (!table.Close() || !ok) return Status::Failed(store::LastStoreError());
  return Status::Ok();
}

ReportNames LoadReportList(const shell::UnitBooks& books, std::string& leftOut) {
  shell::BookTable opened = shell::OpenBookTable(ReportTablePath(books.folder), books.databasePassword);
  if (!opened) return ReportNames::Failed(opened.error());
  std::vector<std::string> names;
  const store::LiveScanned read = opened->ScanLiveCounted([&](const store::RecordView& r) {
    names.push_back(r.Text("名称"));
    return true;
  });
  if (!read) return ReportNames::Failed(opened->LastError());
  shell::NoteDamagedRecords(leftOut, opened->Path(), read.damagedRecords, "未列出");
  return ReportNames::Ok(std::move(names));
}

std::optional<std::string> CheckReportName(std::string_view name) {
  if (text::Trim(name).empty()) return std::string("请输入报表名称");
  if (name.size() > static_cast<std::size_t>(ReportNameWidthBytes)) return std::string("报表名称不能超过30个字节（15个汉字）");
  if (name.find("..") != std::string_view::npos) return std::string("报表名称不能含有“..”");
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (text::IsLeadByte(b) && i + 1 < name.size()) {
      ++i;  // a double-byte character: its trail byte is no separator
      continue;
    }
    if (b < 0x20 || b == 0x7F) return std::string("报表名称不能含有控制字符");
    if (std::string_view("\\/:*?\"<>|").find(static_cast<char>(b)) != std::string_view::npos)
      return std::string("报表名称不能含有 \\ / : * ? \" < > | 这些字符");
  }
  return std::nullopt;
}

std::string ReportGridPath(std::string_view name) {
  if (CheckReportName(name)) return {};
  return fs::InProgramFolder("grf\\" + std::string(name) + ".egd");
}

shell::Outcome AddReport(const shell::UnitBooks& books, std::string_view name) {
  if (auto refused = CheckReportName(name)) return shell::Outcome::Failure(*refused);
  shell::BookTable opened = shell::OpenBookTable(ReportTablePath(books.folder), books.databasePassword);
  if (!opened) return shell::Outcome::Failure("不能打开报表目录bbzt.edb：" + opened.error());
  store::Table& table = opened.table();
  const store::Found same = table.FindFirst([&](const store::RecordView& r) { return SameName(r, name); });
  if (!same) return shell::Outcome::Failure("不能读取报表目录bbzt.edb：" + same.error);
  if (same.record != 0) return shell::Outcome::Failure("名称存在，请修改");
  // A damaged record may bear the name: a second report of it would follow.
  if (!same.Certain()) return shell::DamagedRecordsRefusal(table.Path(), same.damagedRecords, "不能添加");
  if (!table.AddRecord({store::Value(std::string(name))}) || !table.Close())
    return shell::Outcome::Failure("不能增加报表：" + table.LastError());
  return shell::Outcome::Success();
}

std::optional<std::string> UnreadableDesign(std::string_view name) {
  const std::string path = ReportGridPath(name);
  if (path.empty()) return std::nullopt;
  // A file whose look fails is not known to read: written over, it might
  // be the only copy of the design.
  const fs::Look look = fs::FileExists(path);
  if (look.Failed()) return look.Why();
  if (look.NotThere()) return std::nullopt;
  grid::GridContent content;
  const grid::FileResult loaded = grid::LoadGridFile(path, content);
  if (loaded.ok) return std::nullopt;
  return loaded.error.empty() ? std::string("表格文件已损坏") : loaded.error;
}

Result<std::string> DamagedDesignAsidePath(std::string_view name) {
  const std::string grid = ReportGridPath(name);
  if (grid.empty()) return Result<std::string>::Failed(CheckReportName(name).value_or(""));
  for (int n = 1;; ++n) {
    const std::string aside = grid + ".损坏" + (n == 1 ? std::string() : text::IntToText(n));
    // A name whose look fails may be a design kept aside before.
    const fs::Look look = fs::Exists(aside);
    if (look.Failed()) return Result<std::string>::Failed(look.Why());
    if (look.NotThere()) return Result<std::string>::Ok(aside);
  }
}

StoredCells LoadStoredCells(const shell::UnitBooks& books, std::string_view name) {
  shell::BookTable opened = shell::OpenBookTable(ReportTablePath(books.folder), books.databasePassword);
  if (!opened) return StoredCells::Failed(opened.error());
  std::string data;
  const store::Found stored = opened->FindFirst([&](const store::RecordView& r) {
    if (!SameName(r, name)) return false;
    data = r.Text("数据");
    return true;
  });
  if (!stored) return StoredCells::Failed(stored.error);
  if (stored.record == 0) return StoredCells::Failed("报表目录bbzt.edb中没有" + std::string(name));
  std::vector<std::vector<std::string>> rows;
  for (const std::string& row : text::SplitText(data, "&")) rows.push_back(text::SplitText(row, "!"));
  return StoredCells::Ok(std::move(rows));
}

shell::Outcome SaveReportDesign(const shell::UnitBooks& books, std::string_view name, std::string_view cells,
                                const std::function<bool(const std::string& gridPath)>& writeGrid,
                                DamagedDesign damaged) {
  const shell::Outcome failed = shell::Outcome::Failure("保存失败");
  const std::string gridPath = ReportGridPath(name);
  const std::string tablePath = ReportTablePath(books.folder);
  if (gridPath.empty()) return shell::Outcome::Failure(failed.message + "：" + CheckReportName(name).value_or(""));
  auto named = [&](const store::RecordView& r) { return SameName(r, name); };
  store::ChangeSet change;
  if (!change.Begin(store::ChangeFolderFor({fs::ParentFolder(gridPath), books.folder})))
    return shell::Outcome::Failure("保存失败：" + change.LastError());
  // Every failure below rolls the change back, and says so when that fails too.
  const auto given = [&](shell::Outcome outcome) {
    outcome.message = store::RollBackAfterFailure(change, std::move(outcome.message));
    return outcome;
  };
  // A write that failed says why (the disk's failure, most often).
  const auto unwritten = [&](const std::string& why) {
    return given(shell::Outcome::Failure(why.empty() ? failed.message : failed.message + "：" + why));
  };
  {
    shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword);
    if (!opened) return unwritten(opened.error());
    const store::Found stored = opened->FindFirst(named);
    if (!stored) return given(shell::Outcome::Failure("保存失败：" + stored.error));
    // 数据 is written to every record of the name, which a damaged record
    // may bear: refused with nothing written.
    if (std::optional<shell::Outcome> refused = RefusedOverDamaged(opened.table(), "不能保存")) return given(*refused);
    if (stored.record == 0) return unwritten("报表目录bbzt.edb中没有" + std::string(name));
  }
  std::string keptAside;  // where a damaged grid file now stays
  if (writeGrid) {
    // A stored design that does not read is the only copy of its formats
    // (and of cells 数据 may have lost): never written over unasked.
    const std::optional<std::string> unreadable = UnreadableDesign(name);
    if (unreadable && damaged == DamagedDesign::Refuse)
      return given(shell::Outcome::Failure("报表格式文件" + gridPath + "不能读取：" + *unreadable + "，没有保存"));
    // The old grid steps aside (no copy) and the new one is written in its
    // place; the change set puts the old one back on a failure or a kill.
    if (!fs::CreateFolder(fs::ParentFolder(gridPath))) return unwritten(StepError(change));
    // A grid whose look fails is neither written over nor set aside.
    const fs::Look stored = fs::FileExists(gridPath);
    if (stored.Failed()) return unwritten(stored.Why());
    if (stored.There() && damaged == DamagedDesign::KeepAside) {
      const Result<std::string> aside = DamagedDesignAsidePath(name);
      if (!aside) return unwritten(aside.error());
      keptAside = *aside;
      if (!change.EnlistRename(gridPath, keptAside) || !fs::RenameFile(gridPath, keptAside))
        return unwritten(StepError(change));
    } else if (stored.There()) {
      if (!MoveGridAside(change, gridPath)) return unwritten(StepError(change));
    }
    if (!change.EnlistNewFile(gridPath)) return unwritten(change.LastError());
    if (!writeGrid(gridPath)) return unwritten(StepError(change));
  }
  {
    shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword);
    if (!opened) return unwritten(opened.error());
    store::Table& table = opened.table();
    if (!change.Enlist(table)) return unwritten(change.LastError());
    const bool replaced = table.ReplaceWhere(named, "数据", store::Value(std::string(cells)));
    if (!table.Close() || !replaced) return unwritten(table.LastError());
  }
  if (!change.Commit()) return unwritten(change.LastError());
  // Tidying only: should it fail, the dead values stay until the next time.
  if (shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword))
    static_cast<void>(opened->CompactMemoFile());
  const std::string said = keptAside.empty() ? "保存成功" : "保存成功，原格式文件已另存为" + keptAside;
  return shell::Outcome::Success(store::KeptText(said, change));
}

shell::Outcome DeleteReport(const shell::UnitBooks& books, std::string_view name) {
  // No name is no report: never every record without one.
  if (text::Trim(name).empty()) return shell::Outcome::Failure("请先选择报表");
  const shell::Outcome failed = shell::Outcome::Failure("删除失败");
  const std::string tablePath = ReportTablePath(books.folder);
  const std::string grid = ReportGridPath(name);
  {
    // Every record of the name goes, which a damaged record may bear:
    // refused with nothing changed (the grid file stays with it).
    shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword);
    if (!opened) return shell::Outcome::Failure(failed.message + "：" + opened.error());
    if (std::optional<shell::Outcome> refused = RefusedOverDamaged(opened.table(), "不能删除")) return *refused;
  }
  // The row and the grid file go in one change set: a kill at any moment
  // leaves the report listed with its design, or neither (never a design
  // file that a new report of the same name would take up as its own).
  // The grid stays where another unit lists the report.
  // A grid whose look fails is not known to be there or not: refused.
  const fs::Look gridLook = grid.empty() ? fs::Look::Nothing() : fs::FileExists(grid);
  if (gridLook.Failed()) return shell::Outcome::Failure(failed.message + "：" + gridLook.Why());
  std::string unlisted;
  const bool gridGoes = gridLook.There() && !ListedElsewhere(books.folder, books.databasePassword, name, unlisted);
  // Neither the row alone nor the design another unit may list: refused.
  if (!unlisted.empty()) return shell::Outcome::Failure(failed.message + "：" + unlisted);
  store::ChangeSet change;
  if (!change.Begin(gridGoes ? store::ChangeFolderFor({fs::ParentFolder(grid), books.folder}) : books.folder))
    return shell::Outcome::Failure("删除失败：" + change.LastError());
  // Every failure below rolls the change back, says why and says so when
  // the roll-back fails too.
  const auto given = [&](const std::string& why) {
    return shell::Outcome::Failure(
        store::RollBackAfterFailure(change, why.empty() ? failed.message : failed.message + "：" + why));
  };
  {
    shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword);
    if (!opened) return given(opened.error());
    store::Table& table = opened.table();
    if (!change.Enlist(table)) return given(change.LastError());
    const bool deleted = table.DeleteWhere([&](const store::RecordView& r) { return SameName(r, name); });
    if (!table.Close() || !deleted) return given(table.LastError());
  }
  if (gridGoes && !MoveGridAside(change, grid)) return given(StepError(change));
  if (!change.Commit()) return given(change.LastError());
  // Tidying only: flagged rows a failed purge leaves are passed over.
  if (shell::BookTable opened = shell::OpenBookTable(tablePath, books.databasePassword))
    static_cast<void>(opened->Purge());
  // Nothing to say unless the commit left something for the next start.
  return shell::Outcome::Success(store::KeptText("", change));
}

std::string GridCellsToText(const text::GridTextSource& grid, std::string_view rowSeparator,
                            std::string_view cellSeparator) {
  std::vector<std::string> rows;
  for (int r = 1; r < grid.RowCount(); ++r) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(grid.ColumnCount()));
    for (int c = 0; c < grid.ColumnCount(); ++c) cells.push_back(grid.CellText(r, c));
    rows.push_back(text::JoinTextArray(cells, cellSeparator));
  }
  return text::JoinTextArray(rows, rowSeparator);
}

}  // namespace yj::reports
