// The travel module's plain routines: saving and replacing claims, the
// header and grid texts, the recent lists and the month search, each on a
// claim table in a temporary program folder.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/kill_point.h"
#include "platform/grid/grid_model.h"
#include "platform/ini/ini.h"
#include "platform/store/change_set.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "platform/store/undo_mark.h"
#include "platform/text/number_rules.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/session/password_material.h"
#include "testing/damaged_records.h"
#include "testing/temp_program_folder.h"
#include "travel/claim_grid.h"
#include "travel/claim_header.h"
#include "travel/claim_query.h"
#include "travel/claim_save.h"
#include "travel/claim_table.h"
#include "travel/recent_lists.h"

namespace yj::travel {
namespace {

class ClaimTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk"));
    ASSERT_TRUE(fs::CreateFolder(m_folder / "hsk\\1001"));
    m_context.books.folder = m_folder / "hsk\\1001";
    m_context.books.databasePassword = shell::BuildPasswordMaterial().DatabasePassword();
    ASSERT_TRUE(EnsureClaimTable(m_context).ok);
  }

  static ClaimToSave Claim(std::string number, std::string name, ClaimDate prepared = {2026, 3, 31}) {
    ClaimToSave c;
    c.numberText = std::move(number);
    c.header.prepared = prepared;
    c.header.departure = {2026, 3, 1};
    c.header.returned = {2026, 3, 4};
    c.header.name = std::move(name);
    c.header.days = "3";
    c.gridText = "月!日";
    return c;
  }

  // 编号:姓名 of every record in record order (flagged ones marked *).
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
    EXPECT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(opened->Scan([&](const store::RecordView& r) {
      out.push_back((r.IsDeleted() ? "*" : "") + text::IntToText(r.Int("编号")) + ":" +
                    HeaderFromText(r.Text("表头")).name);
      return true;
    }));
    return out;
  }

  testing::TempProgramFolder m_folder;
  TravelContext m_context;
};

// Every case rebuilds the table with claims 1 and 2, so no case sees what an earlier one stored.
// The expected `asked` is 1 only where the number already exists; a new number or one refused as
// invalid never reaches the replace question.
TEST_F(ClaimTableTest, SavingNewAndReplacedClaims) {
  struct Case {
    const char* what;
    ClaimToSave claim;
    std::vector<bool> answers;  // replies to the replace question, in order; missing = closed
    std::string message;
    std::vector<std::string> stored;
    int asked = 0;
  };
  // Every case starts from claims 1 (张三) and 2 (李四).
  const std::vector<Case> cases = {
      {"a new claim", Claim("3", "王五"), {}, "保存成功", {"1:张三", "2:李四", "3:王五"}},
      {"replace answered 确认: the claim moves to the end", Claim("1", "赵六"), {true}, "保存成功",
       {"2:李四", "1:赵六"}, 1},
      {"replace answered 取消", Claim("1", "赵六"), {false}, "", {"1:张三", "2:李四"}, 1},
      {"replace question closed", Claim("2", "赵六"), {}, "", {"1:张三", "2:李四"}, 1},
      {"007 is claim 7", Claim(" 007 ", "孙七"), {}, "保存成功", {"1:张三", "2:李四", "7:孙七"}},
      {"002 replaces claim 2", Claim("002", "孙七"), {true}, "保存成功", {"1:张三", "2:孙七"}, 1},
      {"empty number", Claim("", "x"), {}, "请填写编号", {"1:张三", "2:李四"}},
      {"blank number", Claim("  ", "x"), {}, "请填写编号", {"1:张三", "2:李四"}},
      {"zero", Claim("000", "x"), {}, "编号只能是大于0的整数", {"1:张三", "2:李四"}},
      {"negative", Claim("-5", "x"), {}, "编号只能是大于0的整数", {"1:张三", "2:李四"}},
      {"fraction", Claim("1.5", "x"), {}, "编号只能是大于0的整数", {"1:张三", "2:李四"}},
      {"letters", Claim("12a", "x"), {}, "编号只能是大于0的整数", {"1:张三", "2:李四"}},
      {"too large", Claim("2147483648", "x"), {}, "编号太大，不能超过2147483647", {"1:张三", "2:李四"}},
      {"largest", Claim("2147483647", "x"), {}, "保存成功", {"1:张三", "2:李四", "2147483647:x"}},
      {"a comma in a value is stored full-width", Claim("4", "张,三"), {}, "保存成功",
       {"1:张三", "2:李四", "4:张，三"}},
  };
  // The table files are deleted and made again for each case, so record order restarts at 1:张三
  // then 2:李四.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(store::DeleteTableFiles(m_context.ClaimTablePath()));
    ASSERT_TRUE(EnsureClaimTable(m_context).ok);
    // An empty ask callback is enough here, because numbers 1 and 2 are new to the fresh table and
    // no replace question can come up.
    ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
    ASSERT_TRUE(SaveTravelClaim(m_context, Claim("2", "李四"), {}).ok);
    std::size_t asked = 0;
    // The callback hands out `c.answers` in order. Once they run out it still counts the call and
    // answers false, which stands for the question being closed. `asked` therefore counts every
    // question put, whether it was answered or not.
    const ClaimSaveResult r = SaveTravelClaim(
        m_context, c.claim, [&] { return asked < c.answers.size() ? c.answers[asked++] : (++asked, false); });
    EXPECT_EQ(r.message, c.message);
    // A save counts as ok exactly when its message is 保存成功. A cancelled or closed replace question
    // gives not-ok with an empty message rather than an error text.
    EXPECT_EQ(r.ok, c.message == "保存成功");
    EXPECT_EQ(int(asked), c.asked);
    // A confirmed replace leaves no flagged record behind. For example, "2:李四", "1:赵六" shows the
    // old claim 1 removed and the new one appended after claim 2.
    EXPECT_EQ(Stored(), c.stored);
  }
}

// The 表头 text packs the header into fixed comma-separated fields: prepared year, month and day;
// name; position; departure year; department; departure month and day; return year, month and day;
// receipts; purpose; advance; days. Commas typed inside a value are stored as full-width "，" so
// the field count cannot shift.
TEST_F(ClaimTableTest, TheStoredClaimReadsBackValueByValue) {
  ClaimToSave c = Claim("9", "刘,一");
  c.header.position = "经理";
  c.header.department = "销售部";
  c.header.receipts = "12";
  c.header.purpose = "开会,培训";
  c.header.advance = "500";
  ASSERT_TRUE(SaveTravelClaim(m_context, c, {}).ok);
  shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
  ASSERT_TRUE(opened.ok()) << opened.error();
  store::Table& t = opened.table();
  ASSERT_TRUE(t.GoFirst());
  EXPECT_EQ(t.Text("表头"), "2026,3,31,刘，一,经理,2026,销售部,3,1,2026,3,4,12,开会，培训,500,3");
  // The 日期 column holds the prepared date as a date serial, kept separately from the text.
  EXPECT_EQ(t.Date("日期"), DateSerialOf({2026, 3, 31}));
  const StoredHeader h = HeaderFromText(t.Text("表头"));
  EXPECT_EQ(h.prepared, (ClaimDate{2026, 3, 31}));
  EXPECT_EQ(h.departure, (ClaimDate{2026, 3, 1}));
  EXPECT_EQ(h.returned, (ClaimDate{2026, 3, 4}));
  EXPECT_EQ(h.purpose, "开会，培训");
  EXPECT_EQ(h.advance, "500");
  EXPECT_EQ(h.days, "3");
}

// The table is opened read-only, so the add inside SaveClaimInto fails in the store after the
// replace has been confirmed by the callback.
TEST_F(ClaimTableTest, AFailedAddKeepsTheOldClaim) {
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
  {
    store::Table t;
    store::OpenOptions options;
    options.password = shell::DecipherPassword(m_context.books.databasePassword);
    options.readOnly = true;
    ASSERT_TRUE(t.Open(m_context.ClaimTablePath(), options));
    // SaveClaimInto works on an already open table with the number as an int, skipping the
    // number-text checks of SaveTravelClaim.
    const ClaimSaveResult r = SaveClaimInto(t, 1, Claim("1", "赵六"), [] { return true; });
    EXPECT_FALSE(r.ok);
    // The store's reason, then the failure.
    EXPECT_TRUE(r.message.ends_with("\r\n保存失败！")) << r.message;
    EXPECT_GT(r.message.size(), std::string("\r\n保存失败！").size()) << r.message;
    EXPECT_EQ(r.icon, shell::ErrorIcon);
  }
  // The old claim 1 is still the only record, so a failed add did not lose it.
  EXPECT_EQ(Stored(), std::vector<std::string>{"1:张三"});
}

// A save that fails on a disk that stops taking writes cannot put the
// table back either: it says that the table stays half written until the
// next start recovers it.
TEST_F(ClaimTableTest, ASaveWhoseRestoreFailsTooSaysTheTableStaysHalfWritten) {
  // Claim 1 must exist first so that the save below is a replacement that has something to
  // restore.
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
  {
    shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
    ASSERT_TRUE(opened.ok()) << opened.error();
    // The kill point is set only around the one save and reset to 0 straight after, so the checks
    // and later table use write normally again.
    fs::detail::SetFailPointForTesting(1);
    const ClaimSaveResult r = SaveClaimInto(opened.table(), 1, Claim("1", "赵六"), [] { return true; });
    fs::detail::SetFailPointForTesting(0);
    EXPECT_FALSE(r.ok);
    // The disk named, that the table stays half written, then the failure.
    const std::size_t halfWritten = r.message.find("；保存失败后撤销修改也失败了（");
    ASSERT_NE(halfWritten, std::string::npos) << r.message;
    EXPECT_LT(r.message.find("磁盘读写错误"), halfWritten) << r.message;
    EXPECT_NE(r.message.find("下次启动时将自动恢复\r\n保存失败！"), std::string::npos) << r.message;
    EXPECT_EQ(r.icon, shell::ErrorIcon);
  }
}

// Holding an undo mark on the same table makes the purge's file rewrite impossible, yet the
// replacement itself must still report success.
TEST_F(ClaimTableTest, AReplacementWhosePurgeCannotRunIsStillSaved) {
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
  {
    shell::BookTable opened = shell::OpenBookTable(m_context.ClaimTablePath(), m_context.books.databasePassword);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store::Table& t = opened.table();
    // A mark held on the table refuses the purge's rewrite of the file.
    store::UndoMark held;
    ASSERT_TRUE(held.Take(t));
    const ClaimSaveResult r = SaveClaimInto(t, 1, Claim("1", "赵六"), [] { return true; });
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.replaced);
    EXPECT_EQ(r.message, "保存成功");
    held.Release();
  }
  // The old claim is out of every search; only its room waits for a purge.
  EXPECT_EQ(Stored(), (std::vector<std::string>{"*1:张三", "1:赵六"}));
  // The next confirmed replacement does purge: only 1:孙七 remains. The flagged 张三 record and the
  // replaced 赵六 record are both gone.
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "孙七"), [] { return true; }).ok);
  EXPECT_EQ(Stored(), std::vector<std::string>{"1:孙七"});
}

// Junk written at the table path makes it fail to open. Both a save and a month search must then
// say so with the 差旅费表打不开： prefix followed by a reason.
TEST_F(ClaimTableTest, AClaimTableThatDoesNotOpenIsNamed) {
  ASSERT_TRUE(fs::WriteFile(m_context.ClaimTablePath(), "not a table"));
  const ClaimSaveResult save = SaveTravelClaim(m_context, Claim("1", "张三"), {});
  EXPECT_FALSE(save.ok);
  EXPECT_EQ(save.icon, shell::ErrorIcon);
  EXPECT_TRUE(save.message.starts_with("差旅费表打不开：")) << save.message;
  EXPECT_GT(save.message.size(), std::string("差旅费表打不开：").size());
  const MonthSearch search = FindClaimsOfMonth(m_context, ClaimQueryTablePath(), 2026, 3);
  EXPECT_TRUE(search.outcome.message.starts_with("差旅费表打不开：")) << search.outcome.message;
}

// Claim 5 is saved on 31 March and later replaced, claim 8 on 1 March, claim 3 on 1 April, and
// claim 6 in March 2025. Together they test both month ends, the next month's first day and the
// same month of another year.
TEST_F(ClaimTableTest, MonthSearchAtMonthEnds) {
  const std::string query = ClaimQueryTablePath();
  // An empty table gives the 没有历史记录 message rather than an empty list with no message.
  EXPECT_EQ(FindClaimsOfMonth(m_context, query, 2026, 3).outcome.message, "没有历史记录");  // empty table
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("5", "a", {2026, 3, 31}), {}).ok);
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("3", "b", {2026, 4, 1}), {}).ok);
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("8", "c", {2026, 3, 1}), {}).ok);
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("6", "d", {2025, 3, 15}), {}).ok);
  // Replacing claim 5 moves it to the end of the record order. That is why March lists "8" before
  // "5".
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("5", "e", {2026, 3, 31}), [] { return true; }).ok);
  struct Case {
    int year, month;
    std::vector<std::string> numbers;
    std::string message;
  };
  const std::vector<Case> cases = {
      {2026, 3, {"8", "5"}, ""},      // record order: 5 was saved again last
      {2026, 4, {"3"}, ""},
      {2025, 3, {"6"}, ""},
      {2026, 2, {}, "没有历史记录"},
      {2026, 5, {}, "没有历史记录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    // Numbers come back as text in record order. A month with no claim gives no numbers and the
    // 没有历史记录 message.
    const MonthSearch s = FindClaimsOfMonth(m_context, query, c.year, c.month);
    EXPECT_EQ(s.numbers, c.numbers);
    EXPECT_EQ(s.outcome.message, c.message);
  }
  // The lsk folder under the program folder is made by the first search that copies the table for
  // querying.
  EXPECT_TRUE(fs::FolderExists(m_folder / "lsk").There());  // made by the first search that copies
  FindClaimsOfMonth(m_context, query, 2026, 3);
  // A listed claim is read as stored now, not as the search copied it.
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("8", "changed", {2026, 3, 1}), [] { return true; }).ok);
  const QueriedClaim read = ReadStoredClaim(m_context, "8");
  ASSERT_TRUE(read.ok()) << read.error();
  ASSERT_TRUE(read->has_value());
  EXPECT_EQ(HeaderFromText((*read)->header).name, "changed");
  // A number with leading zeros, "008", finds the same claim as "8".
  const QueriedClaim padded = ReadStoredClaim(m_context, "008");
  ASSERT_TRUE(padded.ok() && padded->has_value());
  EXPECT_EQ((*padded)->header, (*read)->header);
  // An unknown number ("7") and an empty one both read as ok with no claim; absence is not an
  // error.
  for (const char* absent : {"7", ""}) {
    const QueriedClaim none = ReadStoredClaim(m_context, absent);
    ASSERT_TRUE(none.ok()) << absent;
    EXPECT_FALSE(none->has_value()) << absent;
  }
}

// A damaged claim cannot be read, nor can its number or date: the month's
// list says it left it out (in place of "没有历史记录" when nothing else is
// listed), a claim not found in a query table holding one is not taken for
// one without it (nor is a claim of a table holding one), and a save, whose
// number it may hold, is refused with nothing written.
TEST_F(ClaimTableTest, ADamagedClaimIsSaidAndRefusesASaveThatMayReplaceIt) {
  // Claims 1 and 2 fall on 1 and 2 March and are both listed before the damage.
  const std::string query = ClaimQueryTablePath();
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三", {2026, 3, 1}), {}).ok);
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("2", "李四", {2026, 3, 2}), {}).ok);
  ASSERT_EQ(FindClaimsOfMonth(m_context, query, 2026, 3).numbers, (std::vector<std::string>{"1", "2"}));
  // All tables are closed first, so the file is changed on disk with no table open on it.
  store::CloseAllTables();
  // The damaged record is the second one, which holds claim 2. That claim can no longer be read,
  // while claim 1 still can.
  yj::testing::DamageRecordOnDisk(m_context.ClaimTablePath(), 2, true);
  const QueriedClaim read = ReadStoredClaim(m_context, "2");
  ASSERT_FALSE(read.ok());
  // The error names the file and how many rows are damaged, so it cannot be mistaken for a claim
  // that is simply absent.
  EXPECT_EQ(read.error(), "clbx.edb 有 1 行已损坏，不能读取单据（请用数据修复）");
  ASSERT_TRUE(ReadStoredClaim(m_context, "1").value().has_value());  // found: certain

  const std::string leftOut = "clbx.edb 有 1 行已损坏，未列出（请用数据修复）";
  struct Case {
    int month;
    std::vector<std::string> numbers;
  } cases[] = {{3, {"1"}}, {4, {}}};
  // Since the damaged row's date cannot be read, every month carries the leftOut note. April, with
  // nothing listed, gives an empty message instead of 没有历史记录.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    const MonthSearch s = FindClaimsOfMonth(m_context, query, 2026, c.month);
    EXPECT_EQ(s.numbers, c.numbers);
    EXPECT_EQ(s.outcome.message, "");
    EXPECT_EQ(s.leftOut, leftOut);
  }

  store::CloseAllTables();
  const std::string before = fs::ReadFile(m_context.ClaimTablePath()).value_or("");
  int asked = 0;
  // All three saves are refused, covering the damaged claim 2, the new number 3 and the intact
  // claim 1, because the damaged row may hold any number. `asked` stays 0, so the refusal comes
  // before any replace question.
  for (const char* number : {"2", "3", "1"}) {
    SCOPED_TRACE(number);
    const ClaimSaveResult r = SaveTravelClaim(m_context, Claim(number, "王五"), [&] { return ++asked, true; });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "clbx.edb 有 1 行已损坏，不能保存（请用数据修复）");
  }
  EXPECT_EQ(asked, 0);
  store::CloseAllTables();
  // The file's bytes are compared with the copy read before the saves, which proves a refused save
  // writes nothing.
  EXPECT_TRUE(fs::ReadFile(m_context.ClaimTablePath()).value_or("") == before) << "clbx.edb changed";

  // A table whose only claim is damaged holds no claim anyone can list.
  ASSERT_TRUE(store::DeleteTableFiles(m_context.ClaimTablePath()));
  ASSERT_TRUE(EnsureClaimTable(m_context).ok);
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三", {2026, 3, 1}), {}).ok);
  store::CloseAllTables();
  yj::testing::DamageRecordOnDisk(m_context.ClaimTablePath(), 1, true);
  const MonthSearch none = FindClaimsOfMonth(m_context, query, 2026, 3);
  EXPECT_TRUE(none.numbers.empty());
  EXPECT_EQ(none.outcome.message, "");
  EXPECT_EQ(none.leftOut, leftOut);
}

// A missing table means no claim and no error. A table that exists but will not open, whether junk
// or under another password, must fail the read rather than report the claim absent.
TEST_F(ClaimTableTest, AClaimTableThatDoesNotOpenIsSaidNotTakenForOneWithoutTheClaim) {
  const std::string claims = m_context.ClaimTablePath();
  ASSERT_TRUE(store::DeleteTableFiles(claims));
  const QueriedClaim noTable = ReadStoredClaim(m_context, "1");
  ASSERT_TRUE(noTable.ok()) << noTable.error();  // no claim table: no claim, nothing wrong
  EXPECT_FALSE(noTable->has_value());

  struct Case {
    const char* what;
    std::function<bool()> spoil;
  };
  const std::vector<Case> cases = {
      {"damaged", [&] { return fs::WriteFile(claims, "not a table"); }},
      {"under another password",
       [&] { return store::DeleteTableFiles(claims) && store::CreateTable(claims, ClaimTableFields(), "另一个密码"); }},
  };
  // Each case first proves claim 1 is readable and only then spoils the table, so the failure can
  // come only from the spoiling.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store::CloseAllTables();
    ASSERT_TRUE(store::DeleteTableFiles(claims));
    ASSERT_TRUE(EnsureClaimTable(m_context).ok);
    ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
    // `value()` is used here because a read error would make the setup itself wrong.
    ASSERT_TRUE(ReadStoredClaim(m_context, "1").value().has_value());
    store::CloseAllTables();
    ASSERT_TRUE(c.spoil());
    const QueriedClaim read = ReadStoredClaim(m_context, "1");
    EXPECT_FALSE(read.ok());  // and so it has no claim to read
    EXPECT_TRUE(read.error().starts_with("差旅费表打不开：")) << read.error();
    EXPECT_GT(read.error().size(), std::string("差旅费表打不开：").size());
  }
}

// HeaderFromText fills each field it can. A date needs all three of its parts valid, so 30
// February, a year on its own, or a blank day each leave that date empty. Missing text fields come
// back as empty strings.
TEST(ClaimHeader, ShortAndBadHeadersFillWhatTheyCan) {
  const StoredHeader shortOne = HeaderFromText("2026,2,30,王五,科员,2026");
  EXPECT_FALSE(shortOne.prepared.has_value());  // 30 February
  EXPECT_EQ(shortOne.name, "王五");
  EXPECT_EQ(shortOne.position, "科员");
  EXPECT_FALSE(shortOne.departure.has_value());
  EXPECT_EQ(shortOne.department, "");
  EXPECT_EQ(shortOne.days, "");
  const StoredHeader empty = HeaderFromText("");
  EXPECT_FALSE(empty.prepared || empty.departure || empty.returned);
  // The first field "x" spoils only the prepared date. The departure parts at fields 6, 8 and 9
  // are complete, so departure is 1 March 2026, while the return lacks its day.
  const StoredHeader letters = HeaderFromText("x,3,1,a,b,2026,c,3,1,2026,3,");
  EXPECT_FALSE(letters.prepared.has_value());
  EXPECT_EQ(letters.departure, (ClaimDate{2026, 3, 1}));
  EXPECT_FALSE(letters.returned.has_value());
  // TripDays counts from the first date to the second, so an earlier second date gives a negative
  // count, e.g. 5 March to 1 March is −4. It also runs across a year end: 30 December 2025 to 2
  // January 2026 is 3.
  EXPECT_EQ(TripDays({2026, 3, 5}, {2026, 3, 1}), -4);
  EXPECT_EQ(TripDays({2025, 12, 30}, {2026, 1, 2}), 3);
}

// --- the grid and its text ---

grid::GridModel& MakeClaimGrid(grid::GridModel& g) {
  SetUpClaimGrid(g, {{"北京"}, {}});
  return g;
}

// The cell keeps its text rounded to two places, or to whole days in a 天数 column, and the product
// uses that shown value. For example, 0.125 becomes 0.13 and 3 × 0.13 gives 0.39, where the typed
// 0.125 would have given 0.375.
TEST(ClaimGrid, AnEnteredFigureIsKeptAsShownBeforeItIsMultiplied) {
  struct Case {
    int col;
    const char* typed;
    const char* kept;      // the cell's own text afterwards
    int amountCol;         // the product it feeds (0: none)
    const char* amount;
  };
  // Row factors before the entry: 天数 2 (col 7) and 3 (col 10), 标准 1.
  const Case cases[] = {
      {11, "0.125", "0.13", 12, "0.39"},  // rounded half up, then 3 x 0.13
      {8, "0.335", "0.34", 9, "0.68"},
      {11, "0.1", "0.1", 12, "0.30"},     // already as shown: left alone
      {10, "2.6", "3", 12, "3.00"},       // whole days
      {11, "abc", "abc", 12, "0.00"},     // not a number: as typed
      {4, "0.004", "0.00", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.col));
    grid::GridModel g;
    MakeClaimGrid(g);
    AppendClaimRow(g);
    // These factors go in without SettleClaimEntry, so only the typed cell is settled and the
    // other factors stay as set.
    for (auto [col, value] : std::vector<std::pair<int, const char*>>{{7, "2"}, {8, "1"}, {10, "3"}, {11, "1"}})
      g.SetCellText(2, col, value);
    g.SetCellText(2, c.col, c.typed);
    SettleClaimEntry(g, 2, c.col);
    EXPECT_EQ(g.RawText(2, c.col), c.kept);
    if (c.amountCol != 0) {
      EXPECT_EQ(g.CellText(2, c.amountCol), c.amount);
    }
    // The subtotal adds the amounts as shown.
    double shown = 0;
    // The subtotal in column 13 is checked against the shown texts of the amount columns 4, 5, 6,
    // 9 and 12, so rounded displays add up exactly.
    for (int col : {4, 5, 6, 9, 12}) shown += text::TextToNumber(g.CellText(2, col));
    EXPECT_TRUE(text::MoneyEqual(text::TextToNumber(g.CellText(2, 13)), text::RoundTo(shown, 2)));
  }
  grid::GridModel g;
  MakeClaimGrid(g);
  g.SetCellText(1, 11, "标准");
  SettleClaimEntry(g, 1, 11);  // header rows are never touched
  EXPECT_EQ(g.RawText(1, 11), "标准");
}

// UpdateRowSubtotal runs after every cell, so the result cannot depend on the order the factors
// arrive in. Column 9 is 2 × 50.5 = 101.00 and column 12 is 3 × 0.1 = 0.30.
TEST(ClaimGrid, FactorsGiveAmountsAndTheSubtotal) {
  grid::GridModel g;
  MakeClaimGrid(g);
  AppendClaimRow(g);
  struct Cell { int col; const char* text; };
  for (Cell c : std::vector<Cell>{{4, "0.1"}, {5, "0.2"}, {7, "2"}, {8, "50.5"}, {10, "3"}, {11, "0.1"}}) {
    g.SetCellText(2, c.col, c.text);
    UpdateRowSubtotal(g, 2);
  }
  EXPECT_EQ(g.CellText(2, 9), "101.00");
  EXPECT_EQ(g.CellText(2, 12), "0.30");
  EXPECT_EQ(g.RawText(2, 13), "101.6");  // 0.1 + 0.2 + 101 + 0.3
  // The computed columns 9, 12 and 13 are locked against typing, while factors such as 标准 in
  // column 8 stay editable.
  EXPECT_TRUE(g.IsLocked(2, 9) && g.IsLocked(2, 12) && g.IsLocked(2, 13));
  EXPECT_FALSE(g.IsLocked(2, 8));
  UpdateRowSubtotal(g, 1);  // header rows are never touched
  EXPECT_EQ(g.RawText(1, 13), "");
  EXPECT_EQ(g.Column(2).items, std::vector<std::string>{"北京"});
  // Column 1 offers 31 items, and column 2 offers the single place given to SetUpClaimGrid.
  EXPECT_EQ(g.Column(1).items.size(), 31u);
  // Header row 1 and the negative row −1 cannot be deleted, and the row count stays 3.
  EXPECT_FALSE(DeleteClaimRow(g, 1));
  EXPECT_FALSE(DeleteClaimRow(g, -1));
  EXPECT_EQ(g.Rows(), 3);
  // Clearing keeps the grid at 3 rows with the data cells emptied. The caption in row 0 and the
  // lock on column 13 survive.
  ClearClaimRows(g);
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.RawText(2, 4), "");
  EXPECT_EQ(g.RawText(0, 0), "日期");
  EXPECT_TRUE(g.IsLocked(2, 13));
  EXPECT_EQ(g.MergeAt(1, 4), (grid::CellRange{0, 4, 1, 4}));
}

// The products and subtotals a claim stores are amounts, and so are the
// total and the refund its form prints: one beyond the amount range refuses
// the save, naming the row and the column (or the total, or the refund),
// with the table as it was. Rows each within the range can add up beyond
// it. Figures just within it are stored.
TEST_F(ClaimTableTest, AFigureBeyondTheAmountRangeRefusesTheSave) {
  // The table is not rebuilt between cases. Each refused case must leave only claim 1, and the
  // "within" case stores claim 2, so it has to stay last.
  ASSERT_TRUE(SaveTravelClaim(m_context, Claim("1", "张三"), {}).ok);
  struct Cell {
    int col;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Cell> secondRow;  // the first data row holds 10 in 飞机车船费
    std::string message;
    std::string advance = {};
  };
  const std::string beyond = "：金额超出范围（绝对值最大 999,999,999,999.99），不能保存";
  // Worked figures: 999999999999.99 + 0.01 makes a 小计 of one trillion. In the 总计 case,
  // 999999999990.00 plus the first row's 10 also reaches one trillion. In the 应退（补） case,
  // −999999999999.99 − 10.01 falls just past the negative limit.
  const Case cases[] = {
      {"小计", {{4, "999999999999.99"}, {6, "0.01"}}, "第2行小计" + beyond},
      {"途中金额", {{7, "9999"}, {8, "999999999.99"}}, "第2行途中金额" + beyond},
      {"住勤金额", {{10, "2"}, {11, "-999999999999.99"}}, "第2行住勤金额" + beyond},
      {"总计金额", {{4, "999999999990.00"}}, "总计金额" + beyond},
      {"应退（补）", {{4, "0.01"}}, "应退（补）" + beyond, "-999999999999.99"},
      {"within", {{4, "999999999989.98"}, {6, "0.01"}}, "保存成功", "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid::GridModel g;
    MakeClaimGrid(g);
    AppendClaimRow(g);
    AppendClaimRow(g);
    g.SetCellText(2, 4, "10");
    for (const Cell& cell : c.secondRow) g.SetCellText(3, cell.col, cell.text);
    UpdateRowSubtotal(g, 2);
    UpdateRowSubtotal(g, 3);
    ClaimToSave claim = Claim("2", "李四");
    // The claim's grid text comes from the grid itself, with "&" between rows and "!" between
    // cells, so the save checks the computed amounts.
    claim.gridText = ClaimGridToText(g, "&", "!");
    claim.header.advance = c.advance;
    const ClaimSaveResult r = SaveTravelClaim(m_context, claim, {});
    EXPECT_EQ(r.message, c.message);
    const std::vector<std::string> stored =
        c.message == "保存成功" ? std::vector<std::string>{"1:张三", "2:李四"} : std::vector<std::string>{"1:张三"};
    EXPECT_EQ(Stored(), stored);
    if (!r.ok) {
      EXPECT_EQ(r.icon, shell::ErrorIcon);
    }
  }
}

TEST(ClaimGrid, TextRoundTrips) {
  // The caption text is row 1 joined by "!". Its last caption is a single space, which is why the
  // text ends in "! ".
  const std::string caption = "月!日!起!止!!!!天数!标准!金额!天数!标准!金额! ";
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> rows;  // data rows: column -> text
    std::string text;                            // what ClaimGridToText gives
  };
  const std::vector<Case> cases = {
      {"no data row", {}, caption},
      {"a full row",
       {{"3", "5", "北京", "上海", "100", "200", "", "2", "50", "", "", "", "", ""}},
       caption + "&3!5!北京!上海!100.00!200.00!!2!50.00!100.00!!!!400.00"},
      {"an empty row: blank last cell and blank last row", {{}}, caption + "&!!!!!!!!!!!!! "},
      {"two rows, the first empty", {{}, {"1"}}, caption + "&!!!!!!!!!!!!! &1!!!!!!!!!!!!!0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid::GridModel g;
    MakeClaimGrid(g);
    for (const auto& row : c.rows) {
      AppendClaimRow(g);
      for (std::size_t col = 0; col < row.size(); ++col) {
        if (!row[col].empty()) g.SetCellText(g.Rows() - 1, int(col), row[col]);
      }
      UpdateRowSubtotal(g, g.Rows() - 1);
      if (row.empty()) g.SetCellText(g.Rows() - 1, 13, "");
    }
    const std::string text = ClaimGridToText(g, "&", "!");
    EXPECT_EQ(text, c.text);
    grid::GridModel back;
    MakeClaimGrid(back);
    // The target grid starts with four data rows and old text in row 3. After loading, the text,
    // row count, merges and the bold caption font all match the source, so the old rows and text
    // must be gone.
    for (int i = 0; i < 4; ++i) AppendClaimRow(back);
    back.SetCellText(3, 4, "旧的");
    TextToClaimGrid(back, text, "&", "!");
    EXPECT_EQ(ClaimGridToText(back, "&", "!"), text);
    EXPECT_EQ(back.Rows(), g.Rows());
    EXPECT_EQ(back.Merges(), g.Merges());
    EXPECT_EQ(back.FontStyle(1, 0), grid::StyleBold);
  }
}

// TextToClaimGrid always keeps the full column count and the 日期 cell in row 0, whatever the text
// holds. Missing cells come back blank, and cells beyond the last column are dropped; in the long
// row, "14" lands in column 13 as 14.00.
TEST(ClaimGrid, ShortLongAndEmptyTextsStayInsideTheGrid) {
  struct Case {
    const char* what;
    std::string text;
    int rows;
    std::vector<std::tuple<int, int, std::string>> cells;
  };
  const std::vector<Case> cases = {
      {"empty text", "", 2, {{1, 0, "月"}}},
      {"caption row only, short", "月!日", 2, {{1, 0, "月"}, {1, 2, ""}}},
      {"short data row", "月&5", 3, {{2, 0, "5"}, {2, 1, ""}, {2, 13, ""}}},
      {"long data row", "月&1!2!3!4!5!6!7!8!9!10!11!12!13!14!15!16", 3, {{2, 13, "14.00"}, {2, 4, "5.00"}}},
      {"rows with nothing", "月&&&", 4, {{2, 0, ""}, {3, 0, ""}}},
      {"separators only", "!!&!", 3, {{1, 0, ""}, {2, 0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid::GridModel g;
    MakeClaimGrid(g);
    TextToClaimGrid(g, c.text, "&", "!");
    EXPECT_EQ(g.Rows(), c.rows);
    EXPECT_EQ(g.Columns(), ClaimColumns);
    for (const auto& [row, col, text] : c.cells) EXPECT_EQ(g.CellText(row, col), text) << row << "," << col;
    EXPECT_EQ(g.RawText(0, 0), "日期");
  }
}

// MakeClaimCellsSafe turns "!" and "&" inside cells into their full-width forms. It returns true
// only when it changed something, so a second call returns false.
TEST(ClaimGrid, SeparatorsInCellsBecomeFullWidth) {
  grid::GridModel g;
  MakeClaimGrid(g);
  AppendClaimRow(g);
  g.SetCellText(2, 2, "北京!东&西");
  EXPECT_TRUE(MakeClaimCellsSafe(g));
  EXPECT_EQ(g.RawText(2, 2), "北京！东＆西");
  EXPECT_FALSE(MakeClaimCellsSafe(g));
  grid::GridModel back;
  MakeClaimGrid(back);
  // After the round trip the place stays whole in column 2 and nothing spills into column 3.
  TextToClaimGrid(back, ClaimGridToText(g, "&", "!"), "&", "!");
  EXPECT_EQ(back.RawText(2, 2), "北京！东＆西");
  EXPECT_EQ(back.RawText(2, 3), "");
}

// Stored values are split on "|" and empty items are skipped, so "北京||上海" reads as two places.
TEST(RecentLists, AddsNewNonEmptyValuesOnce) {
  testing::TempProgramFolder folder;
  const std::string ini = RecentListsIniPath();
  ASSERT_TRUE(fs::WriteFile(ini, "[差旅费]\r\n起点=北京||上海\r\n"));
  RecentLists lists = ReadRecentLists(ini);
  EXPECT_EQ(lists.startPlaces, (std::vector<std::string>{"北京", "上海"}));
  EXPECT_TRUE(lists.names.empty());
  struct Step { const char* key; std::string value; bool added; };
  // AddRecentValue refuses an empty value and one already in the list. It appends a new value,
  // writes the list back under its key and reports whether it added.
  const std::vector<Step> steps = {{"姓名", "", false}, {"姓名", "张三", true}, {"姓名", "张三", false},
                                   {"姓名", "李四", true}, {"起点", "北京", false}, {"起点", "广州", true}};
  for (const Step& s : steps) {
    auto& list = std::string(s.key) == "姓名" ? lists.names : lists.startPlaces;
    EXPECT_EQ(AddRecentValue(list, s.value, ini, s.key), s.added) << s.key << " " << s.value;
  }
  const RecentLists again = ReadRecentLists(ini);
  EXPECT_EQ(again.names, (std::vector<std::string>{"张三", "李四"}));
  EXPECT_EQ(again.startPlaces, (std::vector<std::string>{"北京", "上海", "广州"}));
  // The ini value is the list joined by a single "|", in the order the values were added.
  EXPECT_EQ(ini::ReadIniString(ini, "差旅费", "姓名", "?"), "张三|李四");
}

}  // namespace
}  // namespace yj::travel
