// A table saved on its own, under an undo mark or inside a change set, with
// the disk refusing one call (a lock another program holds, a scanner) and
// then working again: a save said failed leaves the table as before at the
// next open, also after its Table objects went out of scope on the working
// disk; one said done leaves it as after.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/fs/kill_point.h"
#include "platform/store/change_set.h"
#include "platform/store/store_state.h"
#include "platform/store/table.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/store/undo_mark.h"
#include "testing/disk_failure.h"

namespace yj::store {
namespace {

using yj::testing::RoutineEnd;

constexpr const char* Password = "disk-pw";

class TableDiskFailureTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.edb", "b.edb"}) {
      const bool enciphered = std::string_view(name) == "b.edb";
      ASSERT_TRUE(CreateTable(PathOf(name), SimpleFields(), enciphered ? Password : ""));
      Table t;
      ASSERT_TRUE(t.Open(PathOf(name), enciphered ? Password : ""));
      for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(t.AddRecord({i, "第" + std::to_string(i) + "条", i * 1.5, 0.0, "备注" + std::to_string(i)}));
      ASSERT_TRUE(t.Close());
    }
    Table a;
    ASSERT_TRUE(a.Open(PathOf("a.edb")));
    ASSERT_TRUE(a.CreateIndex(PathOf("abh.enx"), "编号"));
    ASSERT_TRUE(a.Close());
  }

  OpenOptions Options(const std::string& name) const {
    return name == "a.edb" ? OpenOptions{"", {"abh.enx"}, false} : OpenOptions{Password, {}, false};
  }

  // Every record of both tables with its deletion flag, so a flag kept
  // without its purge is told from both the table before and after.
  std::string Snapshot() const {
    std::string all;
    for (const std::string name : {"a.edb", "b.edb"}) {
      Table t;
      if (!t.Open(PathOf(name), Options(name))) return all + name + " does not open: " + t.LastError();
      all += name + " " + std::to_string(t.RecordCount()) + "\n";
      for (bool more = t.GoFirst(); more; more = t.GoNext()) {
        all += t.IsDeleted() ? "*" : " ";
        for (int f = 1; f <= t.FieldCount(); ++f) all += t.Text(f) + "|";
        all += "\n";
      }
    }
    return all;
  }

  static RoutineEnd Said(bool ok, const std::string& why) {
    return ok ? RoutineEnd{true, "保存成功"} : RoutineEnd{false, "保存失败：" + why};
  }
};

// What a routine does to one open table; false on the first refusal.
constexpr yj::testing::RefusalReach CommitRefusals{true, true};
// Under an undo mark, single refusals: a mark lives in memory, and a put-back
// the disk refuses too (a stretch of calls) leaves nothing a later open
// could finish it from.
constexpr yj::testing::RefusalReach MarkRefusals{true, false};

using TableWork = std::function<bool(Table&)>;

struct Work {
  const char* name;
  TableWork work;
};

const Work Works[] = {
    {"records added, memo values too",
     [](Table& t) {
       return t.AddRecord({7, "新七", 7.5, 0.0, "新备注"}) && t.AddRecord({8, "新八", 8.0, 0.0, ""});
     }},
    {"fields written in place",
     [](Table& t) { return t.GoTo(2) && t.Write("名称", "改二") && t.GoTo(5) && t.Write("备注", "改五的备注"); }},
    {"a computed replacement",
     [](Table& t) {
       return t.ReplaceWhere(
           [](const RecordView& r) { return r.Int("编号") % 2 == 0; },
           [](const RecordView& r, RecordEdit& edit) { edit.Set("金额", Value(r.Number("金额") * 10)); });
     }},
    {"a record added and one changed",
     [](Table& t) { return t.GoTo(1) && t.Write("编号", 100) && t.AddBlankRecord(); }},
    {"a record flagged and purged", [](Table& t) { return t.GoTo(3) && t.MarkDeleted() && t.Purge(); }},
    {"records deleted by condition and purged",
     [](Table& t) { return t.DeleteWhere([](const RecordView& r) { return r.Int("编号") > 4; }) && t.Purge(); }},
    {"cleared", [](Table& t) { return t.Clear(); }},
};

// On its own: the table opened, changed and closed, its failure said and
// the Table left to go out of scope once the disk works again.
TEST_F(TableDiskFailureTest, ATableSavedOnItsOwnIsKeptOnlyWhenSaidDone) {
  for (const std::string name : {"a.edb", "b.edb"}) {
    for (const Work& w : Works) {
      SCOPED_TRACE(name + ": " + w.name);
      yj::testing::DiskFailureCheck check;
      check.folder = m_folder.Path();
      check.routine = [&] {
        Table t;
        if (!t.Open(PathOf(name), Options(name))) return Said(false, t.LastError());
        const bool ok = w.work(t) && t.Close();
        return Said(ok, LastStoreError());
      };
      check.recover = [] {};
      check.snapshot = [this] { return Snapshot(); };
      check.success = "保存成功";
      check.reach = CommitRefusals;
      yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
    }
  }
}

// A rewrite whose disk stops taking its renames or syncs for good past its
// first rename (the memo file renamed, the table's own rename or the
// folder's sync refused, and refused again when tried once more): the
// journal finishes the replace at the next open, so the save is said done,
// never said failed while the next open makes it. Once every rename is made
// (only the folder's sync refused) the journal has nothing left to finish
// and goes: none stays beside a table said done.
TEST_F(TableDiskFailureTest, ARewriteTheDiskStopsPastItsFirstRenameIsSaidDone) {
  const std::string kept = fs::MakeTempFolder("rewrite-stopped-before");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    CloseAllTables();
    return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path());
  };
  const std::string before = Snapshot();
  const auto purge = [this] {
    Table t;
    return t.Open(PathOf("a.edb"), Options("a.edb")) && t.GoTo(3) && t.MarkDeleted() && t.Purge() && t.Close();
  };
  std::uint64_t calls[2] = {};
  const fs::detail::FileOp kinds[] = {fs::detail::FileOp::Rename, fs::detail::FileOp::Sync};
  for (int k = 0; k < 2; ++k) calls[k] = fs::detail::FileOpsForTesting(kinds[k]);
  ASSERT_TRUE(purge()) << LastStoreError();
  for (int k = 0; k < 2; ++k) calls[k] = fs::detail::FileOpsForTesting(kinds[k]) - calls[k];
  const std::string after = Snapshot();
  ASSERT_NE(after, before);
  for (int k = 0; k < 2; ++k) {
    for (std::uint64_t from = 1; from <= calls[k]; ++from) {
      SCOPED_TRACE(std::string(k == 0 ? "every rename" : "every sync") + " refused from call " + std::to_string(from) +
                   " of " + std::to_string(calls[k]));
      ASSERT_TRUE(putBack());
      fs::detail::FailStretchForTesting(kinds[k], static_cast<std::int64_t>(from), fs::detail::UntilTheEnd);
      const bool saved = purge();
      const std::string said = LastStoreError();
      fs::detail::FailStretchForTesting(kinds[k], 0, 0);
      // Said done under refused syncs, every rename made: the journal went
      // with them, though the folder's sync after them was refused.
      if (saved && kinds[k] == fs::detail::FileOp::Sync)
        EXPECT_FALSE(fs::FileExists(PathOf("a.ejn")).There()) << "said done, its journal left";
      CloseAllTables();
      EXPECT_EQ(Snapshot(), saved ? after : before) << (saved ? "said done" : "said failed: " + said);
    }
  }
  ASSERT_TRUE(putBack());
  fs::DeleteFolder(kept);
}

// A commit refused part way whose roll-back the disk refused too leaves the
// table as the disk let it be: until it is opened again each later write,
// rewrite and commit of it refuses, saying the disk's reason and the file,
// never that the table was opened read-only nor a bare "错误状态".
TEST_F(TableDiskFailureTest, ATableItsRollBackLeftAsItWasSaysTheDiskUntilOpenedAgain) {
  const std::uint64_t first = fs::detail::FileOpsForTesting(fs::detail::FileOp::Write);
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb")));
    ASSERT_TRUE(t.GoTo(2) && t.Write("名称", "改二") && t.Flush());
  }
  const auto writes = static_cast<std::int64_t>(fs::detail::FileOpsForTesting(fs::detail::FileOp::Write) - first);
  int broken = 0;
  for (std::int64_t from = 1; from <= writes; ++from) {
    SCOPED_TRACE("every write refused from call " + std::to_string(from) + " of " + std::to_string(writes));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb")));
    ASSERT_TRUE(t.GoTo(3) && t.Write("名称", "改三"));
    fs::detail::FailStretchForTesting(fs::detail::FileOp::Write, from, fs::detail::UntilTheEnd);
    const bool flushed = t.Flush();
    fs::detail::FailStretchForTesting(fs::detail::FileOp::Write, 0, 0);
    if (flushed) continue;
    const auto says = [&](bool done, const char* what) {
      if (done) return;
      const std::string said = t.LastError();
      EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << what << ": " << said;
      EXPECT_NE(said.find("a.edb"), std::string::npos) << what << ": " << said;
      EXPECT_EQ(said.find("只读"), std::string::npos) << what << ": " << said;
    };
    const bool written = t.GoTo(1) && t.Write("名称", "改一");
    if (!written) ++broken;
    says(written, "a write");
    says(t.Purge(), "a rewrite");
    says(t.Close(), "the close");
    CloseAllTables();
  }
  EXPECT_GT(broken, 0) << "no run left the table broken";
}

// A commit past its commit point whose journal the disk will not let be
// removed (a scanner holding it): the journal is overwritten so that it no
// longer checks out, and stands beside the table. The save is done, and
// every open while the disk still refuses the removal (the rewrite's own
// open of its new files, the next routine's) goes on beside the journal;
// once the disk works again the table reads as after the save.
TEST_F(TableDiskFailureTest, AJournalTheDiskWillNotLetGoNeverStopsTheTableOpening) {
  const std::string kept = fs::MakeTempFolder("journal-kept-before");
  ASSERT_TRUE(!kept.empty() && fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    CloseAllTables();
    return fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path());
  };
  for (const std::string name : {"a.edb", "b.edb"}) {
    for (const Work& w : Works) {
      SCOPED_TRACE(name + ": " + w.name);
      const auto save = [&] {
        Table t;
        return t.Open(PathOf(name), Options(name)) && w.work(t) && t.Close();
      };
      ASSERT_TRUE(save()) << LastStoreError();
      const std::string after = Snapshot();
      ASSERT_TRUE(putBack());
      fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, 1, fs::detail::UntilTheEnd);
      const bool saved = save();
      const std::string saidThen = LastStoreError();
      Table next;
      const bool opened = next.Open(PathOf(name), Options(name));
      const std::string openSaid = next.LastError();
      (void)next.Close();
      fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, 0, 0);
      EXPECT_TRUE(saved) << saidThen;
      EXPECT_TRUE(opened) << openSaid;
      EXPECT_EQ(Snapshot(), after);
      ASSERT_TRUE(putBack());
    }
  }
  fs::DeleteFolder(kept);
}

// A finished commit's rollback journal that outlived it (a power cut
// brought it back after the disk refused its removal), read at the next
// open with each of the open's reads refused in turn: the open fails naming
// the disk and keeps the journal, or goes on; never does it take a refused
// read of the table for an unfinished commit and undo the commit.
TEST_F(TableDiskFailureTest, AFinishedCommitsJournalNeverUndoesItOnARefusedRead) {
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb")));
    ASSERT_TRUE(t.GoTo(2) && t.Write("名称", "改二"));
    fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, 1, fs::detail::UntilTheEnd);
    const bool closed = t.Close();
    fs::detail::FailStretchForTesting(fs::detail::FileOp::Remove, 0, 0);
    ASSERT_TRUE(closed) << t.LastError();
  }
  std::string journal = ReadRaw("a.ejn");
  ASSERT_GT(journal.size(), 8u);
  journal.replace(0, 8, "YJJOURN\x1A", 8);  // the header as the commit wrote it
  WriteRaw("a.ejn", journal);
  const std::uint64_t first = fs::detail::FileOpsForTesting(fs::detail::FileOp::Read);
  const std::string after = Snapshot();
  ASSERT_NE(after.find("改二"), std::string::npos) << after;
  const auto reads = static_cast<std::int64_t>(fs::detail::FileOpsForTesting(fs::detail::FileOp::Read) - first);
  for (std::int64_t n = 1; n <= reads; ++n) {
    SCOPED_TRACE("read " + std::to_string(n));
    WriteRaw("a.ejn", journal);
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Read, n);
    Table t;
    const bool opened = t.Open(PathOf("a.edb"), Options("a.edb"));
    const std::string said = t.LastError();
    (void)t.Close();
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Read, 0);
    if (!opened) EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << said;
    EXPECT_EQ(Snapshot(), after);
  }
}

// The same changes flushed, the table left open while the routine answers
// and closed by whoever holds it later.
TEST_F(TableDiskFailureTest, AFailedFlushLeavesNothingForTheCloseToStore) {
  for (const Work& w : Works) {
    SCOPED_TRACE(w.name);
    Table held;
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&] {
      if (!held.Open(PathOf("a.edb"), Options("a.edb"))) return Said(false, held.LastError());
      return Said(w.work(held) && held.Flush(), LastStoreError());
    };
    check.recover = [&held] { (void)held.Close(); };
    check.snapshot = [this] { return Snapshot(); };
    check.success = "保存成功";
    check.reach = CommitRefusals;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// Under an undo mark (put back when the save fails) and inside a change set
// (rolled back when it fails), with the second table written after the
// first: the whole change or nothing.
TEST_F(TableDiskFailureTest, AMarkedOrEnlistedSaveIsKeptOnlyWhenSaidDone) {
  const auto marked = [this] {
    Table a, b;
    UndoMark ma, mb;
    if (!a.Open(PathOf("a.edb"), Options("a.edb")) || !ma.Take(a)) return Said(false, LastStoreError());
    bool ok = a.GoTo(2) && a.Write("名称", "标二") && a.AddRecord({9, "九", 9.0, 0.0, "九"}) && a.Flush();
    ok = ok && b.Open(PathOf("b.edb"), Options("b.edb")) && mb.Take(b) && b.GoTo(4) && b.Write("金额", 44.0) &&
         b.Flush();
    if (ok) {
      mb.Release();
      ma.Release();
      return Said(true, "");
    }
    std::string why = LastStoreError();
    why = RestoreAfterFailure(mb, why);
    return Said(false, RestoreAfterFailure(ma, why));
  };
  const auto enlisted = [this] {
    ChangeSet change;
    Table a, b;
    const bool ok = change.Begin(m_folder.Path()) && a.Open(PathOf("a.edb"), Options("a.edb")) && change.Enlist(a) &&
                    a.GoTo(6) && a.Write("名称", "列六") && a.Close() && b.Open(PathOf("b.edb"), Options("b.edb")) &&
                    change.Enlist(b) && b.AddRecord({10, "十", 10.0, 0.0, "十"}) && b.Close() && change.Commit();
    return ok ? RoutineEnd{true, KeptText("保存成功", change)}
              : RoutineEnd{false, FailureWithReason(change, "保存失败", "")};
  };
  const std::pair<const char*, std::function<RoutineEnd()>> routines[] = {{"under marks", marked},
                                                                          {"in a change set", enlisted}};
  for (const auto& [what, routine] : routines) {
    SCOPED_TRACE(what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = routine;
    check.recover = [this] { ASSERT_TRUE(RecoverInterruptedChanges(m_folder.Path()).ok()); };
    check.snapshot = [this] { return Snapshot(); };
    check.success = "保存成功";
    check.reach = std::string_view(what) == "under marks" ? MarkRefusals : CommitRefusals;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// A routine that answers a failure after some of its writes were taken (a
// later value refused) drops them: the close that follows stores nothing.
TEST_F(TableDiskFailureTest, ChangesDiscardedOnARefusalAreNeverStored) {
  const std::string before = Snapshot();
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb")));
    ASSERT_TRUE(t.AddBlankRecord());
    ASSERT_TRUE(t.Write("编号", 77));
    ASSERT_TRUE(t.GoTo(1) && t.Write("名称", "改一"));
    EXPECT_FALSE(t.Write("名称", "带\t制表符"));
    t.DiscardChanges();
    EXPECT_EQ(t.RecordCount(), 6);
    ASSERT_TRUE(t.GoTo(1));
    EXPECT_EQ(t.Text("名称"), "第1条");
  }
  EXPECT_EQ(Snapshot(), before);
}

// Commits on the way, before the routine ends: held changes grown large
// (past 16 MiB in the program, 64 KiB here: records of about 1 KiB, added
// or changed in place, commit three times on the way), and an index lookup,
// commit what is held; memo values past 4 MiB are written ahead of their
// records. Neither is a commit the routine asked for: a routine
// that then answers a failure (DiscardChanges) or whose last commit fails
// leaves the table as it was before it, at the next open.
class CommitOnTheWayTest : public TableDiskFailureTest {
 protected:
  static constexpr int Wide = 200;  // records of the wide table

  void SetUp() override {
    detail::SetHeldChangesLimitForTesting(64u << 10);
    TableDiskFailureTest::SetUp();
    ASSERT_TRUE(CreateTable(PathOf("w.edb"), {{"编号", FieldType::Int, 0}, {"内容", FieldType::Text, 1000}}));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("w.edb")));
    for (int i = 1; i <= Wide; ++i) ASSERT_TRUE(t.AddRecord({i, "原" + std::to_string(i)}));
    ASSERT_TRUE(t.Close());
  }
  void TearDown() override { detail::SetHeldChangesLimitForTesting(0); }

  // Both small tables, and the wide one's count and a digest of its records.
  std::string AllTables() const {
    Table t;
    if (!t.Open(PathOf("w.edb"))) return "w.edb does not open: " + t.LastError();
    std::string wide;
    for (bool more = t.GoFirst(); more; more = t.GoNext()) wide += t.Text(1) + "|" + t.Text(2) + "\n";
    return Snapshot() + "w.edb " + std::to_string(t.RecordCount()) + " " +
           std::to_string(std::hash<std::string>{}(wide)) + "\n";
  }

  struct Case {
    const char* what;
    const char* table;
    TableWork work;
  };
  static std::vector<Case> Cases() {
    return {
        {"records added past the limit", "w.edb",
         [](Table& t) {
           for (int i = 1; i <= Wide; ++i) {
             if (!t.AddRecord({Wide + i, "新" + std::to_string(i)})) return false;
           }
           return true;
         }},
        {"records changed in place past the limit, then one more", "w.edb",
         [](Table& t) {
           return t.ReplaceWhere([](const RecordView&) { return true; },
                                 [](const RecordView&, RecordEdit& edit) { edit.Set("内容", Value("改")); }) &&
                  t.GoTo(1) && t.Write("编号", -1);
         }},
        {"a memo value written ahead of its record (past 4 MiB)", "a.edb",
         [](Table& t) {
           return t.GoTo(2) && t.Write("名称", "改二") &&
                  t.AddRecord({100, "长", 1.0, 0.0, std::string(5u << 20, 'm')});
         }},
        {"a record added and found through the index, then another", "a.edb",
         [](Table& t) {
           return t.AddRecord({77, "七七", 7.0, 0.0, "找"}) && t.FindByIndex("abh", Value(77)).ok &&
                  t.AddRecord({78, "七八", 7.0, 0.0, ""});
         }},
    };
  }
  OpenOptions OptionsOf(const std::string& name) const { return name == "w.edb" ? OpenOptions{} : Options(name); }
};

TEST_F(CommitOnTheWayTest, WhatTheRoutineDiscardsIsUndoneWithTheCommitsOnTheWay) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string before = AllTables();
    {
      Table t;
      ASSERT_TRUE(t.Open(PathOf(c.table), OptionsOf(c.table)));
      const std::int64_t count = t.RecordCount();
      ASSERT_TRUE(t.GoTo(1));
      const std::string first = t.Text(2);
      ASSERT_TRUE(c.work(t)) << t.LastError();
      EXPECT_FALSE(t.Write(2, "带\t制表符"));  // a later value refused: the routine answers a failure
      t.DiscardChanges();
      EXPECT_EQ(t.RecordCount(), count);
      ASSERT_TRUE(t.GoTo(1));
      EXPECT_EQ(t.Text(2), first);
      EXPECT_TRUE(t.Close()) << t.LastError();
    }
    EXPECT_EQ(AllTables(), before);
  }
}

TEST_F(CommitOnTheWayTest, ASaveWithCommitsOnTheWayIsKeptOnlyWhenSaidDone) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = [&] {
      Table t;
      if (!t.Open(PathOf(c.table), OptionsOf(c.table))) return Said(false, t.LastError());
      if (c.work(t) && t.Close()) return Said(true, "");
      const std::string why = LastStoreError();
      t.DiscardChanges();  // as a routine that answers a failure does
      return Said(false, why);
    };
    check.recover = [] {};
    check.snapshot = [this] { return AllTables(); };
    check.success = "保存成功";
    check.reach = MarkRefusals;  // the commits on the way are put back by the store's own mark
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// The same under an undo mark and inside a change set: the commits on the
// way lie between the mark (or the change set's own) and the routine's
// commit, and a failure anywhere puts every table back.
TEST_F(CommitOnTheWayTest, CommitsOnTheWayUnderAMarkOrAChangeSetGoBackWithIt) {
  const auto addWide = [](Table& t) {
    for (int i = 1; i <= Wide; ++i) {
      if (!t.AddRecord({Wide + i, "新" + std::to_string(i)})) return false;
    }
    return true;
  };
  const auto marked = [&] {
    Table w, b;
    UndoMark mw, mb;
    bool ok = w.Open(PathOf("w.edb")) && mw.Take(w) && addWide(w) && w.Flush();
    ok = ok && b.Open(PathOf("b.edb"), Options("b.edb")) && mb.Take(b) && b.GoTo(4) && b.Write("金额", 44.0) &&
         b.Flush();
    if (ok) {
      mb.Release();
      mw.Release();
      return Said(true, "");
    }
    std::string why = LastStoreError();
    why = RestoreAfterFailure(mb, why);
    return Said(false, RestoreAfterFailure(mw, why));
  };
  const auto enlisted = [&] {
    ChangeSet change;
    Table w, a;
    const bool ok = change.Begin(m_folder.Path()) && w.Open(PathOf("w.edb")) && change.Enlist(w) && addWide(w) &&
                    w.GoTo(3) && w.Write("内容", "三改") && w.Close() && a.Open(PathOf("a.edb"), Options("a.edb")) &&
                    change.Enlist(a) && a.AddRecord({10, "十", 10.0, 0.0, "十"}) && a.Close() && change.Commit();
    return ok ? RoutineEnd{true, KeptText("保存成功", change)}
              : RoutineEnd{false, FailureWithReason(change, "保存失败", "")};
  };
  const std::pair<const char*, std::function<RoutineEnd()>> routines[] = {{"under marks", marked},
                                                                          {"in a change set", enlisted}};
  for (const auto& [what, routine] : routines) {
    SCOPED_TRACE(what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = routine;
    check.recover = [this] { ASSERT_TRUE(RecoverInterruptedChanges(m_folder.Path()).ok()); };
    check.snapshot = [this] { return AllTables(); };
    check.success = "保存成功";
    check.reach = std::string_view(what) == "under marks" ? MarkRefusals : CommitRefusals;
    yj::testing::ExpectEveryOnceRunSaidAsItEnded(yj::testing::FailTheDiskOnce(check));
  }
}

// A failed commit names the reason of the call that failed, noted at that
// call: never the errno some earlier or later call left on the thread (a
// stale "磁盘空间不足"), never "系统错误 0" for a call that set none. Here
// the file was cut short by another program while the table held a change
// in place, so the commit's read of the bytes it overwrites comes up short
// without any system error.
TEST_F(TableDiskFailureTest, AFailedCommitNamesTheReasonOfItsOwnCall) {
  for (const int leftOnTheThread : {0, ENOSPC}) {
    SCOPED_TRACE(leftOnTheThread);
    const std::string whole = ReadRaw("a.edb");
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb")));
    ASSERT_TRUE(t.GoTo(6) && t.Write("名称", "改六"));
    std::filesystem::resize_file(NativeOf("a.edb"), whole.size() - 100);
    errno = leftOnTheThread;
    EXPECT_FALSE(t.Close());
    const std::string said = t.LastError();
    EXPECT_NE(said.find("文件比应有的短"), std::string::npos) << said;
    EXPECT_EQ(said.find("系统错误"), std::string::npos) << said;
    EXPECT_EQ(said.find("磁盘空间不足"), std::string::npos) << said;
    WriteRaw("a.edb", whole);
  }
}

// A read the disk refused once fails the table until it is closed: the
// read gives no value, nor does any later one on the working disk, no
// write is taken, and the commit refuses naming the disk, dropping what was
// held (a record added before the read), so the files stay as before.
TEST_F(TableDiskFailureTest, ARefusedReadFailsTheTableUntilItIsClosed) {
  using fs::detail::FileOp;
  struct Case {
    const char* what;
    // Refuses one read of `t` on its way; what the read gave.
    std::function<std::string(Table&)> read;
  };
  const Case cases[] = {
      {"a record",
       [](Table& t) {
         fs::detail::FailOnceForTesting(FileOp::Read, 1);
         return t.GoTo(5) ? t.Text("名称") : "no record 5";
       }},
      {"a memo value",
       [](Table& t) {
         if (!t.GoTo(5) || t.Text("名称") != "第5条") return std::string("record 5 did not read");
         fs::detail::FailOnceForTesting(FileOp::Read, 1);
         return t.Text("备注");
       }},
      {"a scan",
       [](Table& t) {
         fs::detail::FailOnceForTesting(FileOp::Read, 1);
         const Found found = t.FindFirst([](const RecordView& r) { return r.Int("编号") == 5; });
         return found.ok ? "found " + std::to_string(found.record) : std::string();
       }},
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb"))) << t.LastError();
    ASSERT_TRUE(t.ReadsWhole().ok);
    ASSERT_TRUE(t.AddRecord({7, "新七", 7.5, 0.0, "新备注"}));
    const std::string read = c.read(t);
    fs::detail::FailOnceForTesting(FileOp::Read, 0);
    EXPECT_EQ(read, "");
    const Status whole = t.ReadsWhole();
    EXPECT_FALSE(whole.ok);
    EXPECT_NE(whole.error.find("磁盘读写错误"), std::string::npos) << whole.error;
    // The disk works again: still no value, the held record's neither.
    for (const std::int64_t record : {1, 5, 7}) {
      ASSERT_TRUE(t.GoTo(record));
      EXPECT_EQ(t.Text("名称"), "") << record;
      EXPECT_TRUE(t.Get("编号").IsEmpty()) << record;
      EXPECT_EQ(t.Number("金额"), 0) << record;
    }
    EXPECT_FALSE(t.Write("名称", "改一"));
    EXPECT_FALSE(t.Flush());
    EXPECT_NE(t.LastError().find("磁盘读写错误"), std::string::npos) << t.LastError();
    EXPECT_FALSE(t.Close());
    EXPECT_EQ(Snapshot(), before);
    // Opened anew, the table reads.
    ASSERT_TRUE(t.Open(PathOf("a.edb"), Options("a.edb"))) << t.LastError();
    ASSERT_TRUE(t.GoTo(5));
    EXPECT_EQ(t.Text("备注"), "备注5");
    EXPECT_TRUE(t.ReadsWhole().ok);
    EXPECT_TRUE(t.Close());
  }
}

}  // namespace
}  // namespace yj::store
