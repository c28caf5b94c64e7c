// The data repair. See data_repair.h.
#include "maintenance/data_repair.h"

#include <vector>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/text/date_time.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/book_tables.h"
#include "shell/books/sibling_tables.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::maintenance {

namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells SplitGrid(std::string_view grid) {
  Cells rows;
  for (const std::string& row : text::SplitText(grid, "&")) rows.push_back(text::SplitText(row, "!"));
  return rows;
}

std::string JoinGrid(const Cells& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) lines.push_back(text::JoinTextArray(row, "!"));
  return text::JoinTextArray(lines, "&");
}

using Numbers = std::vector<std::vector<double>>;
// Per warehouse: its 数量 and 金额 fields, each "" when the table lacks it.
using WarehouseFields = std::vector<std::pair<std::string, std::string>>;

Numbers NumberGrid(std::string_view grid, int k, int c) {
  Cells cells = SplitGrid(grid);
  Numbers n(std::size_t(k + 1), std::vector<double>(std::size_t(c + 1), 0.0));
  for (std::size_t r = 0; r < n.size() && r < cells.size(); ++r) {
    for (std::size_t i = 0; i < n[r].size() && i < cells[r].size(); ++i) {
      n[r][i] = text::NumberOrZero(cells[r][i]);
    }
  }
  return n;
}

void Total(Numbers& n, int k, int c) {
  for (int r = 0; r < k; ++r) {
    double sum = 0;
    for (int i = 0; i < c; ++i) sum += n[std::size_t(r)][std::size_t(i)];
    n[std::size_t(r)][std::size_t(c)] = text::RoundMoney(sum);
  }
  for (int i = 0; i <= c; ++i) {
    double sum = 0;
    for (int r = 0; r < k; ++r) sum += n[std::size_t(r)][std::size_t(i)];
    n[std::size_t(k)][std::size_t(i)] = text::RoundMoney(sum);
  }
}

std::string GridText(const Numbers& n) {
  Cells cells;
  for (const auto& row : n) {
    std::vector<std::string> line;
    for (double v : row) line.push_back(text::MoneyStoredText(v));
    cells.push_back(line);
  }
  return JoinGrid(cells);
}

std::string ErrorLine(std::string_view what, std::string_view number, std::string_view name) {
  return "\r\n" + std::string(what) + "    商品编号：" + std::string(number) + "    商品名称：" + std::string(name) +
         "    修复结果：成功";
}

// The first figure of the grid beyond the amount range, as the refusal
// names it after `field`; "" when every figure may be stored.
std::string GridRangeRefusal(std::string_view field, const Numbers& n) {
  for (const auto& row : n)
    for (double v : row)
      if (std::string beyond = text::StoredAmountRefusal(field, {v}); !beyond.empty()) return beyond;
  return {};
}

// The stock grids of a goods record with flag 1 "1": each warehouse's 数量
// grid (and 金额 grid with flag 2) with its totals, then 合计数量 and 合计金额,
// the sums over the warehouses. Answers the fields to write, or the refusal
// of the first figure beyond the amount range (nothing of them is written).
struct StockGrids {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string refused;
};
StockGrids RepairStockGrids(const store::RecordView& r, const WarehouseFields& warehouseFields, int k, int c,
                            bool amountsToo) {
  StockGrids out;
  Numbers quantities(std::size_t(k + 1), std::vector<double>(std::size_t(c + 1), 0.0));
  Numbers amounts = quantities;
  auto add = [&](Numbers& into, const Numbers& n) {
    for (std::size_t row = 0; row < n.size(); ++row)
      for (std::size_t i = 0; i < n[row].size(); ++i) into[row][i] += n[row][i];
  };
  // A grid repaired: its totals made; the field written when it exists.
  auto repaired = [&](const std::string& field, bool write) {
    Numbers n = NumberGrid(field.empty() ? std::string() : r.Text(field), k, c);
    if (write) {
      Total(n, k, c);
      if (out.refused.empty()) out.refused = GridRangeRefusal(field, n);
      out.fields.emplace_back(field, GridText(n));
    }
    return n;
  };
  for (const auto& [q, a] : warehouseFields) {
    add(quantities, repaired(q, !q.empty()));
    add(amounts, repaired(a, !a.empty() && amountsToo));
  }
  Total(quantities, k, c);
  Total(amounts, k, c);
  for (const auto& [field, n] : {std::pair{"合计数量", &quantities}, std::pair{"合计金额", &amounts}}) {
    if (out.refused.empty()) out.refused = GridRangeRefusal(field, *n);
    out.fields.emplace_back(field, GridText(*n));
  }
  return out;
}

// One goods record as the file comment says; answers its error lines.
std::string RepairGoodsRecord(const store::RecordView& r, store::RecordEdit& edit,
                              const WarehouseFields& warehouseFields) {
  const std::string number = r.Text("商品编号"), name = r.Text("商品名称");
  FlagRepair flags = RepairExtensionFlags(r.Text("扩展方式"), number, name);
  std::string errors = flags.errors;
  std::vector<std::string> f = text::SplitText(flags.flags, "|");
  f.resize(8);
  const std::string header = r.Text("表头");
  const auto parsed = shell::ParseVariantHeader(header);
  if (!parsed) {
    bool changed = !text::Trim(header).empty();
    for (int i = 0; i < 5; ++i) {
      changed = changed || f[std::size_t(i)] != "0";
      f[std::size_t(i)] = "0";
    }
    if (changed) errors += ErrorLine("表头错误", number, name);
    edit.Set("表头", std::string());
  } else if (f[0] == "1") {
    const int k = int(parsed->rows.size()), c = int(parsed->columns.size());
    const char* pictures[3] = {"价格", "总条码", "图片"};
    for (int i = 0; i < 3; ++i) {
      if (f[std::size_t(2 + i)] == "1") edit.Set(pictures[i], PadGrid(r.Text(pictures[i]), k, c));
    }
    if (!warehouseFields.empty()) {
      const StockGrids stock = RepairStockGrids(r, warehouseFields, k, c, f[1] == "1");
      // A total beyond the amount range is never written: the stock grids
      // stay as they are, and the record is listed.
      if (!stock.refused.empty()) {
        errors += "\r\n" + stock.refused + "    商品编号：" + number + "    商品名称：" + name +
                  "    修复结果：库存数量和金额没有修复，保持原样";
      } else {
        for (const auto& [field, value] : stock.fields) edit.Set(field, value);
      }
    }
  }
  edit.Set("扩展方式", text::JoinTextArray(f, "|"));
  return errors;
}

}  // namespace

std::string RepairLogPath() { return fs::InProgramFolder("数据修复错误记录.txt"); }

std::string RepairQuantityGrid(std::string_view grid, int k, int c) {
  Numbers n = NumberGrid(grid, k, c);
  Total(n, k, c);
  return GridText(n);
}

std::string PadGrid(std::string_view grid, int k, int c) {
  Cells cells = SplitGrid(grid);
  if (cells.size() < std::size_t(k + 1)) cells.resize(std::size_t(k + 1));
  for (auto& row : cells) {
    if (row.size() < std::size_t(c + 1)) row.resize(std::size_t(c + 1));
  }
  return JoinGrid(cells);
}

FlagRepair RepairExtensionFlags(std::string_view flagsText, std::string_view number, std::string_view name) {
  std::vector<std::string> flags = text::SplitText(text::RemoveSpaces(flagsText), "|");
  flags.resize(8);
  FlagRepair repair;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i >= 1 && i <= 3 && flags[0] == "0") flags[i] = "0";
    if (flags[i] != "0" && flags[i] != "1" && flags[i] != "2") {
      flags[i] = "0";
      repair.errors += ErrorLine("扩展方式错误", number, name);
    }
  }
  repair.flags = text::JoinTextArray(flags, "|");
  return repair;
}

RepairRun RunDataRepair(const shell::PasswordEntry& databasePassword) {
  RepairRun run;
  store::CloseAllTables();
  const std::string khk = shell::ProgramFolderPath(shell::CustomerFolderName);
  const std::string customers = fs::JoinPath(khk, shell::CustomerTableName);
  const std::string goodsPath = fs::JoinPath(fs::InProgramFolder("spk"), shell::GoodsTableName);
  if (!fs::CreateFolder(shell::ScratchFolderPath())) {
    run.outcome = shell::Outcome::Failure("数据备份失败，修复没有进行：不能建立目录（" + fs::LastFolderError() + "） " +
                                              fs::ShownPath(shell::ScratchFolderPath()),
                                          shell::ErrorIcon);
    return run;
  }
  // A table or index that cannot be looked at is neither copied nor left out
  // of the copy unsaid: the repair does not go on without it.
  const auto cannotLook = [&](const fs::Look& look) {
    run.outcome = shell::Outcome::Failure("数据备份失败，修复没有进行：" + look.Why(), shell::ErrorIcon);
    return run;
  };
  bool customersThere = false;
  for (const auto& [path, withIndexes] : {std::pair{goodsPath, false}, std::pair{customers, true}}) {
    const fs::Look table = fs::FileExists(path);
    if (table.Failed()) return cannotLook(table);
    if (table.NotThere()) continue;
    customersThere = customersThere || withIndexes;
    std::vector<std::string> named;
    if (withIndexes) {
      for (const shell::CustomerIndex& index : shell::CustomerIndexes) {
        const fs::Look indexLook = fs::FileExists(fs::JoinPath(khk, index.file));
        if (indexLook.Failed()) return cannotLook(indexLook);
        if (indexLook.There()) named.emplace_back(index.file);
      }
    }
    if (!store::CopyTableFiles(path, shell::ScratchTablePath(fs::FileName(path)), named)) {
      run.outcome = shell::Outcome::Failure("数据备份失败，修复没有进行：" + store::LastStoreError(), shell::ErrorIcon);
      return run;
    }
  }

  // Customer indexes.
  // A table that is there and does not open (a refused look, open or read)
  // is said, never passed over as one without records.
  if (customersThere) {
    shell::BookTable opened = shell::OpenBookTable(customers, databasePassword);
    if (!opened && !opened.missing()) {
      run.outcome =
          shell::Outcome::Failure("客户索引修复失败：" + opened.error() + "，商品修复没有进行", shell::ErrorIcon);
      return run;
    }
    if (opened) {
      store::Table& table = *opened;
      // Each index is rebuilt even when another fails; the first failure is said.
      bool indexed = true;
      std::string why;
      for (const shell::CustomerIndex& index : shell::CustomerIndexes) {
        if (!table.CreateIndex(fs::JoinPath(khk, index.file), index.field) && indexed) {
          indexed = false;
          why = table.LastError();
        }
      }
      if (!table.Close() && indexed) {
        indexed = false;
        why = table.LastError();
      }
      // The goods wait: a run said failed changes no record.
      if (!indexed) {
        run.outcome = shell::Outcome::Failure("客户索引修复失败：" + why + "，商品修复没有进行", shell::ErrorIcon);
        return run;
      }
    }
  }

  // Warehouses, then the goods in one pass.
  std::vector<shell::Warehouse> warehouses;
  bool warehousesRead = true;
  {
    shell::BookTable opened =
        shell::OpenBookTable(fs::JoinPath(fs::InProgramFolder("spk"), shell::WarehouseTableName), databasePassword);
    if (!opened && !opened.missing()) {
      warehousesRead = false;
      run.outcome = shell::Outcome::Failure("商品修复没有进行：" + opened.error(), shell::ErrorIcon);
    }
    if (opened) {
      store::Table& table = *opened;
      const store::LiveScanned read = table.ScanLiveCounted([&](const store::RecordView& r) {
        warehouses.push_back({text::Trim(r.Text("编号")), r.Text("仓库名称")});
        return true;
      });
      // Totals made without some warehouses would be wrong: the goods wait.
      if (!read || read.damagedRecords > 0) {
        warehousesRead = false;
        run.outcome = shell::Outcome::Failure(
            "商品修复没有进行：" + (read ? shell::DamagedRecordsText(table.Path(), read.damagedRecords, "不能合计库存")
                                         : shell::UnreadTableText(table)),
            shell::ErrorIcon);
      }
    }
  }
  std::string errors;
  if (warehousesRead) {
    shell::BookTable opened = shell::OpenBookTable(goodsPath, databasePassword);
    if (!opened && !opened.missing())
      run.outcome = shell::Outcome::Failure("修复失败：" + opened.error(), shell::ErrorIcon);
    if (opened) {
      store::Table& goods = *opened;
      WarehouseFields warehouseFields;
      for (const auto& w : warehouses) {
        const std::string q = shell::WarehouseQuantityField(w.code), a = shell::WarehouseAmountField(w.code);
        warehouseFields.emplace_back(goods.FieldPosition(q) >= 1 ? q : "", goods.FieldPosition(a) >= 1 ? a : "");
      }
      const bool written = goods.ReplaceWhere({}, [&](const store::RecordView& r, store::RecordEdit& edit) {
        errors += RepairGoodsRecord(r, edit, warehouseFields);
      });
      const bool closed = goods.Close();
      if (!written || !closed) {
        run.outcome = shell::Outcome::Failure("修复失败：" + goods.LastError(), shell::ErrorIcon);
      }
    }
  }

  const std::string log = RepairLogPath();
  if (!errors.empty()) {
    fs::AppendFile(log, "\r\n" + text::DateTimeText(text::Now()) + "\r\n" + errors + "\r\n");
    run.errors = errors;
  } else {
    // Made when missing; a log standing there keeps what it holds.
    fs::AppendFile(log, "");
    run.errors = "没有错误";
  }
  return run;
}

}  // namespace yj::maintenance
