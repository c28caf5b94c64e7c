// Change sets: a change over several tables, files and folders commits whole, rolls
// back whole (by the program, or from its journal after a kill, also a kill
// during the roll-back), and journals only what it changes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "platform/fs/kill_point.h"
#include "platform/store/change_journal.h"
#include "platform/store/change_set.h"
#include "platform/store/read_faults.h"
#include "platform/store/store_checksum.h"
#include "platform/store/store_format.h"
#include "platform/store/store_journal.h"
#include "platform/store/table_files.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/store/undo_mark.h"
#include "testing/disk_failure.h"
#include "testing/kill_harness.h"

namespace yj::store::testing {
namespace {

constexpr const char* Password = "change-pw";

// A journal built by hand, as an older program or another folder left it:
// version 1 names absolute paths, version 2 relative ones after the folder
// it was written for.
class CraftedJournal {
 public:
  explicit CraftedJournal(std::uint32_t version) : m_bytes(32, '\0') {
    std::memcpy(m_bytes.data(), "YJCHANGE", 8);
    Put(8, version, 4);
    Put(16, m_stamp, 8);
    Put(28, detail::Checksum32(m_bytes.data(), 28, 0), 4);
  }
  CraftedJournal& Folder(const std::string& path, std::uint64_t device = 0, std::uint64_t inode = 0) {
    std::string b(1, '\x05');
    Text(b, path);
    b += Number(device, 8) + Number(inode, 8);
    return Entry(b);
  }
  CraftedJournal& Created(const std::string& path, std::optional<unsigned char> existing = std::nullopt) {
    std::string b(1, '\x03');
    Text(b, path);
    if (existing) b += static_cast<char>(*existing);
    return Entry(b);
  }
  CraftedJournal& Renamed(const std::string& from, const std::string& to) {
    std::string b(1, '\x04');
    Text(b, from);
    Text(b, to);
    return Entry(b);
  }
  // A table as it stood when it joined: `prelude` and `slots` read from the
  // table file itself (DecodePrelude), with what a test changes in them.
  CraftedJournal& Table(std::uint32_t id, const std::string& path, std::uint64_t stamp, std::uint32_t recordBytes,
                        std::uint64_t edbLength, const std::string& slots) {
    std::string b(1, '\x01');
    b += Number(id, 4);
    Text(b, path);
    b += Number(stamp, 8) + Number(recordBytes, 4) + Number(edbLength, 8) + slots + '\0' + Number(0, 8) + Number(0, 2);
    return Entry(b);
  }
  CraftedJournal& Done(std::uint32_t ordinal) { return Entry(std::string(1, '\x06') + Number(ordinal, 4)); }
  // Every entry of `journal` (as the program wrote it) but its Slot entries:
  // the journal as the version before them wrote the same change.
  CraftedJournal& EntriesOf(const std::string& journal) {
    for (std::size_t at = 32; at + 8 <= journal.size();) {
      std::uint32_t length = 0;
      for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(journal[at + i])) << (8 * i);
      const std::string body = journal.substr(at + 8, length);
      if (body.front() != '\x09') Entry(body);
      at += 8 + length;
    }
    return *this;
  }
  const std::string& Bytes() const { return m_bytes; }

 private:
  static std::string Number(std::uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(v >> (8 * i));
    return out;
  }
  void Put(std::size_t at, std::uint64_t v, int n) { m_bytes.replace(at, n, Number(v, n)); }
  static void Text(std::string& b, const std::string& t) { b += Number(t.size(), 2) + t; }
  CraftedJournal& Entry(const std::string& body) {
    const std::uint64_t at = m_bytes.size();
    m_bytes += Number(body.size(), 4) + Number(detail::Checksum32(body.data(), body.size(), m_stamp ^ at), 4) + body;
    return *this;
  }
  std::uint64_t m_stamp = 0x1234567887654321ULL;
  std::string m_bytes;
};

class ChangeSetTest : public StoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("a.edb"), SimpleFields()));
    {
      Table a;
      ASSERT_TRUE(a.Open(PathOf("a.edb")));
      ASSERT_TRUE(a.CreateIndex("abh.enx", "编号"));
      for (int i = 1; i <= 30; ++i) ASSERT_TRUE(a.AddRecord({i, "甲" + std::to_string(i), i * 1.5, 0.0, "备注"}));
      ASSERT_TRUE(a.Close());
    }
    ASSERT_TRUE(CreateTable(PathOf("b.edb"), SimpleFields(), Password));
    {
      Table b;
      ASSERT_TRUE(b.Open(PathOf("b.edb"), Password));
      for (int i = 1; i <= 10; ++i) ASSERT_TRUE(b.AddRecord({i, "乙" + std::to_string(i), 0.1, 0.0, "乙备注"}));
      ASSERT_TRUE(b.Close());
    }
    ASSERT_TRUE(CreateTable(PathOf("d.edb"), {{"编号", FieldType::Int, 0}}));
    {
      Table d;
      ASSERT_TRUE(d.Open(PathOf("d.edb")));
      ASSERT_TRUE(d.AddRecord({7}));
      ASSERT_TRUE(d.Close());
    }
    // Two folders of books for a folder swap, and the folder the old one
    // is moved into.
    for (const auto& [folder, name] : {std::pair{"books", "旧"}, std::pair{"staged", "新"}}) {
      ASSERT_TRUE(fs::CreateFolder(PathOf(std::string(folder) + "\\sub")));
      const std::string path = PathOf(std::string(folder) + "\\t.edb");
      ASSERT_TRUE(CreateTable(path, SimpleFields(), Password));
      Table t;
      ASSERT_TRUE(t.Open(path, Password));
      ASSERT_TRUE(t.AddRecord({1, name, 1.0, 0.0, name}));
      ASSERT_TRUE(t.Close());
    }
    ASSERT_TRUE(fs::CreateFolder(PathOf("aside")));
    WriteRaw("f#old.edb", "left aside");
  }

  OpenOptions AOptions() const { return OpenOptions{"", {"abh.enx"}, false}; }

  // The change: records of a rewritten in place (twice, over two commits),
  // added and flagged; b changed by a computed replacement and an added
  // record; c created; d renamed to e; f#old discarded once kept. Stops
  // before the commit when
  // `commit` is false. False when a step failed.
  bool Change(ChangeSet& change, bool commit = true) const {
    if (!change.Begin(m_folder.Path())) return false;
    Table a;
    if (!a.Open(PathOf("a.edb"), AOptions()) || !change.Enlist(a)) return false;
    if (!a.GoTo(3) || !a.Write("名称", "改") || !a.Write("金额", 0.1 + 0.2)) return false;
    if (!a.GoTo(5) || !a.MarkDeleted()) return false;
    if (!a.AddRecord({31, "新", 2.5, 0.0, "新的备注"}) || !a.Flush()) return false;
    if (!a.GoTo(3) || !a.Write("编号", 300) || !a.GoTo(17) || !a.Write("名称", "再改") || !a.Flush()) return false;
    Table b;
    if (!b.Open(PathOf("b.edb"), Password) || !change.Enlist(b)) return false;
    if (!b.ReplaceWhere([](const RecordView& r) { return r.Int(1) % 2 == 0; },
                        [](const RecordView& r, RecordEdit& e) { e.Set(3, r.Number(3) + 0.2); }))
      return false;
    if (!b.AddRecord({11, "乙11", 0.3, 0.0, "加"}) || !b.Close()) return false;
    if (!change.EnlistNewFile(PathOf("c.edb")) || !CreateTable(PathOf("c.edb"), SimpleFields())) return false;
    Table c;
    if (!c.Open(PathOf("c.edb")) || !change.Enlist(c) || !c.AddRecord({1, "丙", 1.0, 0.0, "丙"}) || !c.Close())
      return false;
    if (!change.EnlistRename(PathOf("d.edb"), PathOf("e.edb")) ||
        !fs::RenameFile(PathOf("d.edb"), PathOf("e.edb")))
      return false;
    // The folder swap: the old books aside into another folder, the staged
    // books into their place.
    if (!change.EnlistRename(PathOf("books"), PathOf("aside\\books")) ||
        !fs::RenameFile(PathOf("books"), PathOf("aside\\books")) ||
        !change.EnlistRename(PathOf("staged"), PathOf("books")) || !fs::RenameFile(PathOf("staged"), PathOf("books")))
      return false;
    if (!a.Close() || !change.DiscardAfterCommit(PathOf("f#old.edb"))) return false;
    return !commit || change.Commit();
  }

  // Every table as the program reads it, its index checked against its
  // records: a mix of before and after shows.
  std::string Snapshot() const {
    std::string all;
    for (const char* name : {"a.edb", "b.edb", "c.edb", "d.edb", "e.edb", "books\\t.edb", "staged\\t.edb",
                             "aside\\books\\t.edb"}) {
      all += std::string(name) + ":";
      if (!fs::FileExists(PathOf(name)).There()) {
        all += "-\n";
        continue;
      }
      Table t;
      const bool isA = std::string(name) == "a.edb";
      if (!(isA ? t.Open(PathOf(name), AOptions()) : t.Open(PathOf(name), Password))) {
        all += "cannot open: " + t.LastError() + "\n";
        continue;
      }
      EXPECT_TRUE(t.Scan([&](const RecordView& r) {
        all += r.IsDamaged() ? "!" : (r.IsDeleted() ? "*" : " ");
        for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
        if (isA && !r.IsDeleted() && t.FindByIndex("abh", r.Int(1)).record != r.RecordNumber()) all += "index!";
        return true;
      }));
      all += "\n";
    }
    all += fs::FileExists(PathOf("f#old.edb")).There() ? "f#old\n" : "";
    all += fs::FileExists(PathOf("change.ecs")).There() ? "journal\n" : "";
    return all;
  }

  // A change stopped before its commit in a child process, which leaves
  // its journal as a kill would.
  void LeaveInterruptedChange() {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ChangeSet change;
      ::_exit(Change(change, false) ? 0 : 1);  // no destructor: nothing rolls back
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(HasInterruptedChange(m_folder.Path()));
  }
};

TEST_F(ChangeSetTest, CommitKeepsTheWholeChangeAndLeavesNoJournal) {
  const std::string before = Snapshot();
  ChangeSet change;
  ASSERT_TRUE(Change(change)) << change.LastError();
  EXPECT_FALSE(change.IsActive());
  EXPECT_FALSE(HasInterruptedChange(m_folder.Path()));
  const std::string after = Snapshot();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("a.edb:"), std::string::npos);
  EXPECT_NE(after.find(" 300|改|"), std::string::npos) << after;
  EXPECT_NE(after.find("c.edb: 1|丙|"), std::string::npos) << after;
  EXPECT_NE(after.find("d.edb:-"), std::string::npos) << after;
  EXPECT_NE(after.find("e.edb: 7|"), std::string::npos) << after;
  EXPECT_NE(after.find("books\\t.edb: 1|新|"), std::string::npos) << after;
  EXPECT_NE(after.find("aside\\books\\t.edb: 1|旧|"), std::string::npos) << after;
  EXPECT_NE(after.find("staged\\t.edb:-"), std::string::npos) << after;
  EXPECT_TRUE(fs::FolderExists(PathOf("books\\sub")).There());
  EXPECT_EQ(after.find("index!"), std::string::npos) << after;
}

// A change given up by the program (explicitly, or by letting the change
// go) puts every file back byte for byte: records, slots, lengths, the
// memo file; the created table goes and the renamed one comes back.
TEST_F(ChangeSetTest, RollBackPutsEveryFileBackByteForByte) {
  const std::string before = Snapshot();
  const std::vector<std::string> files{"a.edb", "a.edt", "b.edb", "b.edt", "d.edb"};
  std::vector<std::string> raw;
  for (const auto& f : files) raw.push_back(ReadRaw(f));
  for (const bool explicitly : {true, false}) {
    {
      ChangeSet change;
      ASSERT_TRUE(Change(change, false)) << change.LastError();
      if (explicitly) {
        ASSERT_TRUE(change.RollBack()) << change.LastError();
      }
    }
    EXPECT_EQ(Snapshot(), before) << (explicitly ? "RollBack" : "destructor");
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadRaw(files[i]), raw[i]) << files[i];
    EXPECT_FALSE(fs::FileExists(PathOf("c.edb")).There());
    EXPECT_FALSE(fs::FileExists(PathOf("e.edb")).There());
    EXPECT_FALSE(fs::FolderExists(PathOf("aside\\books")).There());
    EXPECT_TRUE(fs::FolderExists(PathOf("staged\\sub")).There());
    EXPECT_FALSE(HasInterruptedChange(m_folder.Path()));
  }
}

// After a kill the journal is still there: recovery (or the next change
// on the folder) rolls it back and says so once; the tables open as before.
TEST_F(ChangeSetTest, AJournalLeftByAStopIsRolledBackOnceBeforeTheFolderIsUsed) {
  const std::string before = Snapshot();
  for (const bool byBegin : {false, true}) {
    LeaveInterruptedChange();
    if (byBegin) {
      ChangeSet next;
      ASSERT_TRUE(next.Begin(m_folder.Path())) << next.LastError();
      ASSERT_TRUE(next.Commit());
    } else {
      const ChangeRecovery first = RecoverInterruptedChanges(m_folder.Path());
      ASSERT_TRUE(first.ok()) << first.error();
      EXPECT_TRUE(first->rolledBack);
      const ChangeRecovery second = RecoverInterruptedChanges(m_folder.Path());
      ASSERT_TRUE(second.ok());
      EXPECT_FALSE(second->rolledBack);
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

// A file that is not a journal of ours (or a header torn while it was first
// written) was never acted upon: it goes and no table is touched.
TEST_F(ChangeSetTest, AForeignOrTornJournalTouchesNoTable) {
  const std::string before = Snapshot();
  for (const std::string& bytes : {std::string("not a journal"), std::string("YJCHANGE\x01"),
                                   std::string(32, '\0')}) {
    WriteRaw("change.ecs", bytes);
    const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r->rolledBack);
    EXPECT_EQ(Snapshot(), before);
  }
}

// A journal another change made after this one began (standing with
// something in it when this one first writes its own) is never written
// over: the change's first step fails saying so, the journal keeps its
// bytes, and no table is touched.
TEST_F(ChangeSetTest, AJournalMadeAfterTheChangeBeganIsNeverWrittenOver) {
  const std::string before = Snapshot();
  const std::string theirs = "another change's journal";
  {
    ChangeSet change;
    ASSERT_TRUE(change.Begin(m_folder.Path())) << change.LastError();
    WriteRaw("change.ecs", theirs);
    Table a;
    ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
    EXPECT_FALSE(change.Enlist(a));
    EXPECT_EQ(change.LastError().rfind("修改日志已存在，请重新打开后再保存：", 0), 0u) << change.LastError();
    EXPECT_TRUE(a.Close());
  }
  EXPECT_EQ(ReadRaw("change.ecs"), theirs);
  std::filesystem::remove(NativeOf("change.ecs"));
  EXPECT_EQ(Snapshot(), before);
}

// A look at the journal or a read of it that the disk refuses is no
// journal that is not there nor a torn header: the start asks for the
// roll-back (which looks again), a roll-back refused fails naming the disk
// with the journal kept and no table touched, and once the disk works again
// the next recovery rolls the save back.
TEST_F(ChangeSetTest, AJournalTheDiskWillNotShowStaysForTheNextRecovery) {
  const std::string before = Snapshot();
  for (const bool look : {true, false}) {
    SCOPED_TRACE(look ? "its look refused" : "its read refused");
    LeaveInterruptedChange();
    const std::string interrupted = Snapshot();
    if (look) {
      fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);
      EXPECT_TRUE(HasInterruptedChange(m_folder.Path()));
      fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 1);
    } else {
      FailReadsForTesting(PathOf("change.ecs"));
    }
    const ChangeRecovery refused = RecoverInterruptedChanges(m_folder.Path());
    fs::detail::FailOnceForTesting(fs::detail::FileOp::Stat, 0);
    FailReadsForTesting("");
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("磁盘读写错误"), std::string::npos) << refused.error();
    EXPECT_EQ(Snapshot(), interrupted);
    const ChangeRecovery next = RecoverInterruptedChanges(m_folder.Path());
    ASSERT_TRUE(next.ok()) << next.error();
    EXPECT_TRUE(next->rolledBack);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Every look at a file's state, every open, every read, size read and
// listing read the roll-back makes, refused once and in stretches (the
// harness's loop): the roll-back either ends as a sound one does or fails
// naming the disk with its journal kept, never set aside, and the next
// start rolls the save back whole.
TEST_F(ChangeSetTest, ARollBackWhoseLookOrReadIsRefusedKeepsItsJournalForTheNextStart) {
  const std::string before = Snapshot();
  LeaveInterruptedChange();
  yj::testing::CallCounts calls;
  const auto rollBack = [&] {
    const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
    return yj::testing::RoutineEnd{r.ok(), r.ok() ? "" : r.error()};
  };
  ASSERT_TRUE(yj::testing::CountCalls(rollBack, calls).ok);
  ASSERT_GT(calls[fs::detail::FileOp::Stat], 2);
  int failed = 0;
  const auto leave = [&] {
    LeaveInterruptedChange();
    return true;
  };
  const auto judge = [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& r) {
    SCOPED_TRACE(refused.Named());
    EXPECT_FALSE(fs::FileExists(PathOf("change.ecs.refused")).There()) << r.said;
    if (r.ok) {
      EXPECT_EQ(Snapshot(), before);
      return;
    }
    ++failed;
    EXPECT_NE(r.said.find("磁盘读写错误"), std::string::npos) << r.said;
    EXPECT_TRUE(HasInterruptedChange(m_folder.Path()));
    const ChangeRecovery next = RecoverInterruptedChanges(m_folder.Path());
    ASSERT_TRUE(next.ok()) << next.error();
    EXPECT_FALSE(next->refused) << next->refusal;
    EXPECT_EQ(Snapshot(), before);
  };
  // A size refused is no empty table whose records need not go back.
  ASSERT_GT(calls[fs::detail::FileOp::Size], 2);
  ASSERT_GT(yj::testing::RefuseOnceAtEachCall(calls, yj::testing::EveryCallOf(yj::testing::LookKinds), leave, rollBack,
                                              judge),
            0);
  EXPECT_GT(failed, 0);
}

// A journal acts only inside the folder that holds it. Each journal below
// names a file outside it (absolute, "..", through a link) or was written
// for another folder: it is set aside as change.ecs.refused and no file is
// touched, neither outside nor inside.
TEST_F(ChangeSetTest, AJournalThatLeavesItsFolderIsSetAsideTouchingNothing) {
  ASSERT_TRUE(fs::CreateFolder(PathOf("unit")));
  WriteRaw("unit\\own.edb", "own");
  WriteRaw("victim.edb", "victim");
  // A table of the folder, and what a journal that found it would say of it.
  ASSERT_TRUE(CreateTable(PathOf("unit\\t.edb"), SimpleFields()));
  const std::string table = ReadRaw("unit\\t.edb");
  const auto prelude = detail::DecodePrelude(reinterpret_cast<const unsigned char*>(table.data()), table.size());
  ASSERT_TRUE(prelude);
  const std::uint64_t stamp = prelude->tableStamp, length = table.size();
  const std::uint32_t rb = prelude->recordBytes;
  const std::string slots = table.substr(detail::SlotsOffset, 2 * detail::SlotBytes);
  const std::string unit = NativeOf("unit").string();
  const std::string victim = NativeOf("victim.edb").string();
  std::filesystem::create_directory_symlink(fs::NativePath(m_folder.Path()), NativeOf("unit\\link"));
  struct Case {
    const char* what;
    CraftedJournal journal;
  };
  const Case cases[] = {
      {"older, absolute outside", CraftedJournal(1).Created(victim)},
      {"older, renamed from outside", CraftedJournal(1).Renamed(unit + "/back.edb", victim)},
      {"older, .. inside the path", CraftedJournal(1).Created(unit + "/../victim.edb")},
      {"relative, ..", CraftedJournal(2).Folder(unit).Created("../victim.edb", 0)},
      {"relative, absolute", CraftedJournal(2).Folder(unit).Created(victim, 0)},
      {"relative, through a link", CraftedJournal(2).Folder(unit).Created("link/victim.edb", 0)},
      {"no folder named", CraftedJournal(2).Created("own.edb", 0)},
      {"a table of another stamp",
       CraftedJournal(2).Folder(unit).Table(0, "t.edb", stamp + 1, rb, length, slots).Created("own.edb", 0)},
      {"a table of another record length",
       CraftedJournal(2).Folder(unit).Table(0, "t.edb", stamp, rb + 8, length, slots).Created("own.edb", 0)},
      {"a table that is gone",
       CraftedJournal(2).Folder(unit).Table(0, "gone.edb", stamp, rb, length, slots).Created("own.edb", 0)},
  };
  for (const Case& c : cases) {
    WriteRaw("unit\\change.ecs", c.journal.Bytes());
    const ChangeRecovery r = RecoverInterruptedChanges(PathOf("unit"));
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_TRUE(r->refused) << c.what;
    EXPECT_FALSE(r->rolledBack) << c.what;
    EXPECT_FALSE(r->refusal.empty()) << c.what;
    EXPECT_EQ(ReadRaw("victim.edb"), "victim") << c.what;
    EXPECT_EQ(ReadRaw("unit\\own.edb"), "own") << c.what;
    EXPECT_EQ(ReadRaw("unit\\t.edb"), table) << c.what;
    EXPECT_FALSE(r->files.empty()) << c.what;  // what it names, for the message
    EXPECT_FALSE(HasInterruptedChange(PathOf("unit"))) << c.what;
    EXPECT_EQ(ReadRaw("unit\\change.ecs.refused"), c.journal.Bytes()) << c.what;
    ASSERT_TRUE(fs::DeleteFile(PathOf("unit\\change.ecs.refused")));
  }
  // An older journal whose every path lies inside its folder is honoured;
  // so is one written in another folder whose tables it finds here.
  const CraftedJournal honoured[] = {
      CraftedJournal(1).Created(unit + "/own.edb"),
      CraftedJournal(2).Folder(unit + "-elsewhere").Table(0, "t.edb", stamp, rb, length, slots).Created("own.edb", 0),
  };
  for (const CraftedJournal& journal : honoured) {
    WriteRaw("unit\\own.edb", "own");
    WriteRaw("unit\\change.ecs", journal.Bytes());
    const ChangeRecovery r = RecoverInterruptedChanges(PathOf("unit"));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r->rolledBack && !r->refused) << r->refusal;
    EXPECT_FALSE(fs::FileExists(PathOf("unit\\own.edb")).There());
    EXPECT_EQ(ReadRaw("unit\\t.edb"), table);
    EXPECT_EQ(ReadRaw("victim.edb"), "victim");
  }
}

// Every file below `root` with its bytes, "path: bytes" a line each.
std::string RawTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(root).string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  std::string all;
  for (const auto& [path, bytes] : files) all += path + ": " + bytes + "\n";
  return all;
}

// A journal belongs to the folder that holds it by what it names: a folder
// copied with its tables (cp -a, as a user moving to another disk does), or
// renamed or moved on its disk (a recoded unit), rolls its journal back where
// it now lies, and the folder it was copied from is not touched.
TEST_F(ChangeSetTest, AJournalRollsBackInItsFolderCopiedOrMoved) {
  const std::string before = Snapshot();
  LeaveInterruptedChange();
  const auto original = fs::NativePath(m_folder.Path());
  const std::string mixed = RawTree(original);
  const auto copy = original.parent_path() / (original.filename().string() + "-copy");
  std::filesystem::copy(original, copy,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  const ChangeRecovery r = RecoverInterruptedChanges(copy.string());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->rolledBack);
  EXPECT_FALSE(r->refused) << r->refusal;
  EXPECT_FALSE(std::filesystem::exists(copy / "change.ecs.refused"));
  EXPECT_EQ(RawTree(original), mixed);  // the original, its journal included, as it was
  // The copy reads as the folder did before the change.
  const auto aside = original.parent_path() / (original.filename().string() + "-aside");
  std::filesystem::rename(original, aside);
  std::filesystem::rename(copy, original);
  const std::string copied = Snapshot();
  std::filesystem::rename(original, copy);
  std::filesystem::rename(aside, original);
  std::filesystem::remove_all(copy);
  EXPECT_EQ(copied, before);

  const auto moved = original.parent_path() / (original.filename().string() + "-moved");
  std::filesystem::rename(original, moved);
  const ChangeRecovery there = RecoverInterruptedChanges(moved.string());
  std::filesystem::rename(moved, original);
  ASSERT_TRUE(there.ok()) << there.error();
  EXPECT_TRUE(there->rolledBack);
  EXPECT_FALSE(there->refused) << there->refusal;
  EXPECT_EQ(Snapshot(), before);
}

// A table file put back in the place of an enlisted table (an older copy,
// as a file restored by hand is; a newer one, as a sync tool takes while
// the program runs; another folder's table of the same name) is not the
// table the journal found: the recovery sets the journal aside, names the
// table and touches no file. The table the change left rolls back.
TEST_F(ChangeSetTest, AJournalIsSetAsideOverAnotherCopyOfItsTable) {
  const auto filesOf = [this](const std::string& stem) {
    return std::pair{ReadRaw(stem + ".edb"), ReadRaw(stem + ".edt")};
  };
  const auto older = filesOf("a");  // 30 records
  {
    Table a;
    ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
    ASSERT_TRUE(a.AddRecord({31, "加", 1.0, 0.0, "加"}) && a.AddRecord({32, "加", 1.0, 0.0, "加"}) && a.Close());
  }
  // The same table two records on, and on one record changed in place
  // (the change counter moves): copies taken later than the change began.
  std::vector<std::pair<std::string, std::string>> newer;
  for (const bool inPlace : {false, true}) {
    WriteRaw("n.edb", ReadRaw("a.edb"));
    WriteRaw("n.edt", ReadRaw("a.edt"));
    Table n;
    ASSERT_TRUE(n.Open(PathOf("n.edb")));
    if (inPlace) {
      ASSERT_TRUE(n.GoTo(2) && n.Write("名称", "后来改的"));
    }
    ASSERT_TRUE(n.AddRecord({33, "后", 1.0, 0.0, "后"}) && n.AddRecord({34, "后", 1.0, 0.0, "后"}) && n.Close());
    newer.push_back(filesOf("n"));
  }
  // Another folder's table of the same name and shape (another stamp).
  ASSERT_TRUE(CreateTable(PathOf("n.edb"), SimpleFields()));
  {
    Table n;
    ASSERT_TRUE(n.Open(PathOf("n.edb")));
    for (int i = 1; i <= 32; ++i) ASSERT_TRUE(n.AddRecord({i, "甲" + std::to_string(i), i * 1.5, 0.0, "备注"}));
    ASSERT_TRUE(n.Close());
  }
  const auto otherFolders = filesOf("n");
  ASSERT_TRUE(DeleteTableFiles(PathOf("n.edb")));
  const std::string before = Snapshot();
  LeaveInterruptedChange();
  const std::string kept = fs::MakeTempFolder("change-mixed");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path()));
  };
  struct Case {
    const char* what;
    std::pair<std::string, std::string> files;
    const char* reason;
  };
  const Case cases[] = {
      {"older", older, "短"},
      {"newer", newer[0], "文件头"},
      {"newer, changed in place", newer[1], "文件头"},
      {"another folder's", otherFolders, "不是修改日志记下的那一个"},
  };
  for (const Case& c : cases) {
    putBack();
    WriteRaw("a.edb", c.files.first);
    WriteRaw("a.edt", c.files.second);
    const std::string raw = RawTree(NativeOf(""));
    const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    EXPECT_TRUE(r->refused) << c.what;
    EXPECT_FALSE(r->rolledBack) << c.what;
    EXPECT_NE(r->refusal.find(c.reason), std::string::npos) << c.what << ": " << r->refusal;
    EXPECT_NE(r->refusal.find("a.edb"), std::string::npos) << c.what << ": " << r->refusal;
    std::filesystem::rename(NativeOf("change.ecs.refused"), NativeOf("change.ecs"));
    EXPECT_EQ(RawTree(NativeOf("")), raw) << c.what;
  }
  putBack();
  const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->rolledBack && !r->refused) << r->refusal;
  EXPECT_EQ(Snapshot(), before);
  fs::DeleteFolder(kept);
}

// A journal the version before header slots were journalled left (a kill
// of the older program) still rolls its change back; over an older copy of
// its table it is set aside, as the header it found is newer.
TEST_F(ChangeSetTest, AJournalOfThePreviousVersionStillRollsBack) {
  const std::string older = ReadRaw("a.edb"), olderMemo = ReadRaw("a.edt");
  {
    Table a;
    ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
    ASSERT_TRUE(a.AddRecord({31, "加", 1.0, 0.0, "加"}) && a.Close());
  }
  const std::string before = Snapshot();
  LeaveInterruptedChange();
  const std::string journal = CraftedJournal(2).EntriesOf(ReadRaw("change.ecs")).Bytes();
  ASSERT_LT(journal.size(), ReadRaw("change.ecs").size());  // it had Slot entries
  const std::string kept = fs::MakeTempFolder("change-mixed");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  WriteRaw("change.ecs", journal);
  const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->rolledBack && !r->refused) << r->refusal;
  EXPECT_EQ(Snapshot(), before);

  CloseAllTables();
  ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path()));
  WriteRaw("change.ecs", journal);
  WriteRaw("a.edb", older);
  WriteRaw("a.edt", olderMemo);
  const ChangeRecovery refused = RecoverInterruptedChanges(m_folder.Path());
  ASSERT_TRUE(refused.ok()) << refused.error();
  EXPECT_TRUE(refused->refused);
  EXPECT_EQ(ReadRaw("a.edb"), older);
  fs::DeleteFolder(kept);
}

// A disk that stops taking writes at each file change of a change in turn.
// Before the commit point the change fails and is undone (now, or by the
// next recovery); past it the change is kept and Commit succeeds, naming
// what it could not clean up and the disk's failure, and the next recovery
// cleans that up without a word. Never "failed" for a change that is kept.
TEST_F(ChangeSetTest, ADiskFailingPastTheCommitPointKeepsTheChangeAndSaysWhatIsLeft) {
  const auto plain = [this](ChangeSet& change) {
    Table a;
    return change.Begin(m_folder.Path()) && a.Open(PathOf("a.edb"), AOptions()) && change.Enlist(a) && a.GoTo(3) &&
           a.Write("名称", "改") && a.AddRecord({31, "新", 2.5, 0.0, "新"}) && a.Close() && change.Commit();
  };
  const auto withDiscard = [this](ChangeSet& change) { return Change(change); };
  // Syncs still count as file changes (and fail); the wait for the disk goes.
  fs::detail::SetSyncsForTesting(false);
  const std::string kept = fs::MakeTempFolder("change-before");
  ASSERT_TRUE(fs::CopyFolderTree(m_folder.Path(), kept));
  const auto putBack = [&] {
    CloseAllTables();
    ASSERT_TRUE(fs::DeleteFolder(m_folder.Path()) && fs::CopyFolderTree(kept, m_folder.Path()));
  };
  const std::string before = Snapshot();
  const std::function<bool(ChangeSet&)> routines[] = {plain, withDiscard};
  for (const auto& routine : routines) {
    putBack();
    const std::uint64_t start = yj::testing::FileChangesSoFar();
    {
      ChangeSet change;
      ASSERT_TRUE(routine(change)) << change.LastError();
      EXPECT_EQ(change.Leftovers(), "");
      EXPECT_EQ(KeptText("保存成功", change), "保存成功");
    }
    const auto steps = static_cast<int>(yj::testing::FileChangesSoFar() - start);
    const std::string after = Snapshot();
    int keptCount = 0;
    // The last steps: the commit's syncs, its commit point and what follows.
    for (int k = std::max(1, steps - 30); k <= steps; ++k) {
      putBack();
      bool ok = false;
      std::string said;
      fs::detail::SetFailPointForTesting(k);
      {
        ChangeSet change;  // a change given up rolls back as it goes, on the failing disk too
        ok = routine(change);
        said = KeptText("保存成功", change);
      }
      fs::detail::SetFailPointForTesting(0);
      if (!ok) {
        EXPECT_EQ(said, "保存成功") << k;  // no leftovers of a change not kept
      } else {
        ++keptCount;
        EXPECT_EQ(said.rfind("保存成功；", 0), 0u) << k << ": " << said;
        EXPECT_NE(said.find("磁盘读写错误"), std::string::npos) << k << ": " << said;
        if (HasInterruptedChange(m_folder.Path())) {
          EXPECT_NE(said.find("change.ecs 未能删除（磁盘读写错误），下次启动时清理"), std::string::npos)
              << k << ": " << said;
        }
      }
      const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
      ASSERT_TRUE(r.ok()) << k << ": " << r.error();
      if (ok) {
        EXPECT_FALSE(r->rolledBack) << k;
      }
      EXPECT_EQ(Snapshot(), ok ? after : before) << k << (ok ? ": kept" : ": failed");
    }
    EXPECT_GT(keptCount, 0);
  }
  fs::DeleteFolder(kept);
  fs::detail::SetSyncsForTesting(true);
}

// A rewrite's work file is needed only while the journal beside its table
// names it among the renames still to be made: beside an empty or torn
// journal (a purge killed as it began its journal, past the change's
// commit) it goes at the first start, not at the second.
TEST_F(ChangeSetTest, AWorkFileGoesAtTheFirstStartUnlessTheJournalBesideItNamesIt) {
  // The file changes of a replace of one file: its journal, the rename, the
  // folder's sync and the journal's removal.
  WriteRaw("c.edb.new", "new");
  std::string why;
  const std::uint64_t start = fs::detail::FileChangesForTesting();
  ASSERT_TRUE(detail::ReplaceFiles(fs::NativePath(PathOf("c.edb")),
                                   {{detail::ReplaceStep::Kind::Rename, "c.edb.new", "c.edb"}}, &why));
  const auto rename = static_cast<std::int64_t>(fs::detail::FileChangesForTesting() - start) - 2;
  WriteRaw("a.edb.new", "new");
  // A replace journal left by a disk that stopped taking writes at its first
  // rename (its removal refused too): it names the work file, and the
  // replace is kept, for the next open to carry out.
  fs::detail::SetFailPointForTesting(rename);
  EXPECT_TRUE(detail::ReplaceFiles(fs::NativePath(PathOf("a.edb")),
                                   {{detail::ReplaceStep::Kind::Rename, "a.edb.new", "a.edb"}}, &why));
  fs::detail::SetFailPointForTesting(0);
  ASSERT_FALSE(detail::JournalFileNames(fs::NativePath(PathOf("a.edb"))).Value().empty());
  EXPECT_TRUE(RemoveUnneededWorkFiles(m_folder.Path()).empty());
  EXPECT_TRUE(fs::FileExists(PathOf("a.edb.new")).There());
  // The start's clean-up with each look, open, read, size read and listing
  // entry refused, once and in stretches: a journal it could not read may
  // name the work file, which stays.
  const auto cleanUp = [&] {
    const std::vector<std::string> removed = RemoveUnneededWorkFiles(m_folder.Path());
    return yj::testing::RoutineEnd{removed.empty(), removed.empty() ? "" : removed.front()};
  };
  yj::testing::CallCounts calls;
  ASSERT_TRUE(yj::testing::CountCalls(cleanUp, calls).ok);
  const auto kept = [&] { return fs::FileExists(PathOf("a.edb.new")).There(); };
  EXPECT_GT(yj::testing::RefuseOnceAtEachCall(
                calls, yj::testing::EveryCallOf(yj::testing::LookKinds), kept, cleanUp,
                [&](const yj::testing::RefusedCall& refused, const yj::testing::RoutineEnd& end) {
                  EXPECT_TRUE(end.ok) << refused.Named() << "removed " << end.said;
                }),
            0);
  for (const char* journal : {"", "YJJOURN"}) {  // empty, torn
    WriteRaw("a.edb.new", "new");
    WriteRaw("a.ejn", journal);
    EXPECT_EQ(RemoveUnneededWorkFiles(m_folder.Path()).size(), 1u) << journal;
    EXPECT_FALSE(fs::FileExists(PathOf("a.edb.new")).There()) << journal;
  }
}

// A disk that refuses one call (another program's lock, a scanner) and then
// works again, at every call of every kind of a table's commit and of two
// changes: a commit or change said done is every table after it at the next
// open, one said failed every table before it, naming the disk, and nothing
// is left for the next start to undo or set aside. A commit's journal whose
// removal is refused once never undoes the commit at the next open.
TEST_F(ChangeSetTest, ADiskRefusingOneCallNeverUndoesWhatWasSaidDone) {
  // One table under an undo mark, put back when its commit fails.
  const auto inPlace = [this] {
    Table a;
    UndoMark mark;
    if (!a.Open(PathOf("a.edb"), AOptions()) || !mark.Take(a)) return yj::testing::RoutineEnd{false, LastStoreError()};
    const bool ok =
        a.GoTo(1) && a.Write("名称", "改一") && a.AddRecord({31, "新", 2.5, 0.0, "新"}) && a.Flush() && a.Close();
    if (ok) {
      mark.Release();
      return yj::testing::RoutineEnd{true, "保存成功"};
    }
    const std::string why = "保存失败：" + a.LastError();
    return yj::testing::RoutineEnd{false, mark.Restore() ? why : why + "；撤销也失败了"};
  };
  const auto changed = [](const std::function<bool(ChangeSet&)>& routine) {
    return [routine] {
      ChangeSet change;
      const bool ok = routine(change);
      return yj::testing::RoutineEnd{ok, ok ? KeptText("保存成功", change) : FailureWithReason(change, "保存失败", "")};
    };
  };
  const auto plain = [this](ChangeSet& change) {
    Table a, b;
    return change.Begin(m_folder.Path()) && a.Open(PathOf("a.edb"), AOptions()) && change.Enlist(a) && a.GoTo(3) &&
           a.Write("名称", "改") && a.AddRecord({31, "新", 2.5, 0.0, "新"}) && a.Close() &&
           b.Open(PathOf("b.edb"), Password) && change.Enlist(b) && b.GoTo(2) && b.Write("名称", "乙改") && b.Close() &&
           change.Commit();
  };
  const auto whole = [this](ChangeSet& change) { return Change(change); };
  const std::pair<const char*, std::function<yj::testing::RoutineEnd()>> routines[] = {
      {"a table's commit", inPlace}, {"a change of two tables", changed(plain)}, {"the whole change", changed(whole)}};
  for (const auto& [what, routine] : routines) {
    SCOPED_TRACE(what);
    yj::testing::DiskFailureCheck check;
    check.folder = m_folder.Path();
    check.routine = routine;
    check.recover = [this] { ASSERT_TRUE(RecoverInterruptedChanges(m_folder.Path()).ok()); };
    check.snapshot = [this] { return Snapshot(); };
    check.lastSteps = 0;      // the disk failing from a step on is the test above
    check.onceRuns = 100000;  // every call
    check.success = "保存成功";
    check.reach = {true, true};
    // The whole change's own renames go through platform/fs, which gives
    // no reason; the store's failures name the disk.
    check.failureNamesTheDisk = std::string_view(what) != "the whole change";
    const yj::testing::DiskFailureOutcome out = yj::testing::FailTheDiskPastTheCommit(check);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.onceRun, out.onceCalls);
    EXPECT_GT(out.onceRun, 10);
    for (const std::string& fault : out.faults) ADD_FAILURE() << fault;
  }
}

// A recovery killed after its last undo, before it removed the journal,
// leaves nothing more to undo: the recovery after it still says that the
// save was undone.
TEST_F(ChangeSetTest, ARecoveryKilledAfterItsLastUndoStillSaysTheSaveWasUndone) {
  const std::string before = Snapshot();
  LeaveInterruptedChange();
  const auto folder = fs::NativePath(m_folder.Path());
  const auto saved = folder.parent_path() / (folder.filename().string() + "-saved");
  std::filesystem::copy(folder, saved, std::filesystem::copy_options::recursive);
  // The file changes of a whole recovery; its last two remove the journal
  // and sync the folder.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::uint64_t start = yj::testing::FileChangesSoFar();
    const bool ok = RecoverInterruptedChanges(m_folder.Path()).ok();
    const std::uint64_t steps = yj::testing::FileChangesSoFar() - start;
    ::_exit(ok && ::write(pipe[1], &steps, sizeof steps) == sizeof steps ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::uint64_t steps = 0;
  ASSERT_EQ(::read(pipe[0], &steps, sizeof steps), static_cast<ssize_t>(sizeof steps));
  ::close(pipe[0]);
  ::close(pipe[1]);
  ASSERT_GT(steps, 2u);
  std::filesystem::remove_all(folder);
  std::filesystem::rename(saved, folder);

  pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    yj::testing::KillAtFileChange(static_cast<std::int64_t>(steps) - 1, false);
    (void)RecoverInterruptedChanges(m_folder.Path());
    ::_exit(0);
  }
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(HasInterruptedChange(m_folder.Path()));
  const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->rolledBack);
  EXPECT_EQ(Snapshot(), before);
}

// A change killed before it wrote anything leaves a journal that undoes
// nothing: the recovery removes it and does not claim to have undone a save.
TEST_F(ChangeSetTest, RecoverySaysUndoneOnlyWhenItUndidSomething) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ChangeSet change;
    Table a;
    const bool ok = change.Begin(m_folder.Path()) && a.Open(PathOf("a.edb"), AOptions()) && change.Enlist(a) &&
                    change.EnlistRename(PathOf("d.edb"), PathOf("e.edb")) &&
                    change.EnlistNewFile(PathOf("c.edb"));
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(HasInterruptedChange(m_folder.Path()));
  const std::string before = Snapshot();
  const ChangeRecovery r = RecoverInterruptedChanges(m_folder.Path());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(r->rolledBack);
  EXPECT_FALSE(HasInterruptedChange(m_folder.Path()));
  EXPECT_EQ(Snapshot(), before.substr(0, before.size() - std::string("journal\n").size()));
}

// A file or table outside the folder of the change is never journalled.
TEST_F(ChangeSetTest, NothingOutsideTheChangesFolderJoinsIt) {
  ASSERT_TRUE(fs::CreateFolder(PathOf("unit")));
  ChangeSet change;
  ASSERT_TRUE(change.Begin(PathOf("unit")));
  Table a;
  ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
  EXPECT_FALSE(change.Enlist(a));
  EXPECT_FALSE(change.EnlistNewFile(PathOf("new.edb")));
  EXPECT_FALSE(change.EnlistNewFile(PathOf("unit\\..\\new.edb")));
  EXPECT_FALSE(change.EnlistRename(PathOf("d.edb"), PathOf("unit\\d.edb")));
  EXPECT_FALSE(change.DiscardAfterCommit(PathOf("b.edb")));
  EXPECT_TRUE(change.RollBack());
  EXPECT_TRUE(fs::FileExists(PathOf("b.edb")).There());
  EXPECT_EQ(store::ChangeFolderFor({PathOf("unit"), PathOf("books\\sub")}), m_folder.Path());
  EXPECT_EQ(store::ChangeFolderFor({PathOf("books"), PathOf("books\\sub")}), PathOf("books"));
}

// The journal holds the records a change overwrote, not the table: one
// record changed in a large table journals a few hundred bytes.
TEST_F(ChangeSetTest, TheJournalGrowsWithTheRecordsChangedNotWithTheTable) {
  {
    Table a;
    ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
    for (int i = 31; i <= 20000; ++i) ASSERT_TRUE(a.AddRecord({i, "甲", 1.0, 0.0, ""}));
    ASSERT_TRUE(a.Close());
  }
  ChangeSet change;
  ASSERT_TRUE(change.Begin(m_folder.Path()));
  Table a;
  ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
  ASSERT_TRUE(change.Enlist(a));
  ASSERT_TRUE(a.GoTo(9000) && a.Write("金额", 2.0) && a.AddRecord({20001, "新", 1.0, 0.0, "x"}) && a.Flush());
  const auto journal = fs::FileSize(PathOf("change.ecs"));
  ASSERT_TRUE(journal.There());
  EXPECT_LT(journal.Value(), 1024);
  EXPECT_GT(ReadRaw("a.edb").size(), 400000u);
  ASSERT_TRUE(change.Commit());
}

// While enlisted a table cannot be rewritten whole (its journal could not
// put it back); after the commit it can. A second change on the folder
// waits for the first.
TEST_F(ChangeSetTest, EnlistedTablesRefuseRewritesAndOneChangeRunsPerFolder) {
  ChangeSet change;
  ASSERT_TRUE(change.Begin(m_folder.Path()));
  Table a;
  ASSERT_TRUE(a.Open(PathOf("a.edb"), AOptions()));
  ASSERT_TRUE(change.Enlist(a));
  ASSERT_TRUE(a.GoTo(1) && a.MarkDeleted() && a.Flush());
  EXPECT_FALSE(a.Purge());
  ChangeSet second;
  EXPECT_FALSE(second.Begin(m_folder.Path()));
  EXPECT_EQ(second.LastError(), "另一个保存正在进行，请稍后再试");
  EXPECT_TRUE(change.Commit()) << change.LastError();
  EXPECT_TRUE(a.Purge()) << a.LastError();
  EXPECT_EQ(a.RecordCount(), 29);
}

// The journal's order is an invariant of the change set, not of any input:
// a checked build stops at the first entry out of order.
TEST_F(ChangeSetTest, AJournalEntryOutOfOrderStopsACheckedBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "invariants are checked only in a checked build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = NativeOf("x").parent_path();
  auto originalsOfAnUnknownTable = [&] {
    detail::ChangeJournalWriter journal(folder);
    const unsigned char bytes[4] = {};
    (void)journal.AppendOriginals(7, 4, {{1, bytes}}, nullptr);
  };
  EXPECT_DEATH(originalsOfAnUnknownTable(), "a table's original records follow its image");
  auto createdAfterTheCommit = [&] {
    detail::ChangeJournalWriter journal(folder);
    (void)journal.AppendCommitted(nullptr);
    (void)journal.AppendCreated(folder / "late.edb", 0, nullptr);
  };
  EXPECT_DEATH(createdAfterTheCommit(), "nothing is journalled after the commit point");
#endif
}

// A file that exists is never enlisted as new (the roll-back would delete
// it), nor a rename onto an existing file (it would be lost).
TEST_F(ChangeSetTest, ExistingFilesAreNeverEnlistedAsNewOrAsRenameTargets) {
  ChangeSet change;
  ASSERT_TRUE(change.Begin(m_folder.Path()));
  EXPECT_FALSE(change.EnlistNewFile(PathOf("a.edb")));
  EXPECT_FALSE(change.EnlistRename(PathOf("d.edb"), PathOf("b.edb")));
  EXPECT_FALSE(change.EnlistRename(PathOf("staged"), PathOf("books")));
  ASSERT_TRUE(change.RollBack());
  EXPECT_TRUE(fs::FileExists(PathOf("a.edb")).There());
  EXPECT_TRUE(fs::FileExists(PathOf("b.edb")).There());
}

// ---- kills --------------------------------------------------------------

class ChangeSetCrash : public ChangeSetTest {
 protected:
  void Expect(const yj::testing::KillOutcome& out, bool sameBeforeAndAfter) {
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_GT(out.steps, 10);
    EXPECT_EQ(out.killedAtStep, out.steps);
    EXPECT_EQ(out.before == out.after, sameBeforeAndAfter);
    EXPECT_TRUE(out.mixed.empty()) << out.mixed.size() << " mixed, first: " << out.mixed.front();
  }
  yj::testing::KillCheck Check(std::function<bool()> routine) {
    yj::testing::KillCheck c;
    c.folder = m_folder.Path();
    c.routine = std::move(routine);
    c.recover = [this] {
      const ChangeRecovery recovered = RecoverInterruptedChanges(m_folder.Path());
      EXPECT_TRUE(recovered.ok()) << recovered.error();
    };
    c.snapshot = [this] { return Snapshot(); };
    return c;
  }
};

TEST_F(ChangeSetCrash, EveryKillLeavesEveryTableBeforeOrEveryTableAfter) {
  Expect(yj::testing::KillAtEveryStep(Check([this] {
           ChangeSet change;
           return Change(change);
         })),
         false);
}

// A table replaced as an import replaces one: the old files renamed aside,
// a new table created under the old name, the old files discarded once
// kept. Every kill of it, then every kill of its roll-back and every kill of
// the roll-back after that, followed by the roll-back run whole, leaves the
// old table or the new one: the created table is deleted once only, never
// the original after it has been renamed back under its name.
TEST_F(ChangeSetCrash, ARollBackKilledAndRunAgainKeepsTheReplacedTable) {
  const auto aside = [this](const char* extension) { return PathOf(std::string("b#old") + extension); };
  const auto own = [this](const char* extension) { return PathOf(std::string("b") + extension); };
  yj::testing::KillCheck check = Check([&] {
    ChangeSet change;
    if (!change.Begin(m_folder.Path())) return false;
    for (const char* extension : {".edb", ".edt"}) {
      if (!change.EnlistRename(own(extension), aside(extension)) || !fs::RenameFile(own(extension), aside(extension)))
        return false;
    }
    if (!change.EnlistNewFile(own(".edb")) || !CopyTableFiles(PathOf("a.edb"), own(".edb"))) return false;
    for (const char* extension : {".edb", ".edt"})
      if (!change.DiscardAfterCommit(aside(extension))) return false;
    return change.Commit();
  });
  check.snapshot = [&] {
    std::string all;
    for (const char* name : {"b.edb", "b.edt", "b#old.edb", "b#old.edt", "b.edb.new", "b.edt.new"})
      all += std::string(name) + (fs::FileExists(PathOf(name)).There() ? "\n" : " -\n");
    Table b;
    if (!b.Open(own(".edb")) && !b.Open(own(".edb"), Password)) return all + "cannot open\n";
    return all + yj::testing::LiveRecords(b);
  };
  check.randomKills = 0;
  check.rollBackSample = 0;  // every kill's roll-back, killed twice over
  const yj::testing::KillOutcome out = yj::testing::KillAtEveryStep(check);
  Expect(out, false);
  EXPECT_GT(out.rollBackKills, out.steps);
}

// A change that fails and is rolled back by the program, killed at every
// step of its writes and of its roll-back: always all before.
TEST_F(ChangeSetCrash, AKillDuringTheProgramsRollBackStillRollsBack) {
  Expect(yj::testing::KillAtEveryStep(Check([this] {
           ChangeSet change;
           return Change(change, false) && change.RollBack();
         })),
         true);
}

// The recovery itself killed at every step leaves a journal that the next
// recovery finishes.
TEST_F(ChangeSetCrash, AKillDuringRecoveryStillRollsBack) {
  LeaveInterruptedChange();
  Expect(yj::testing::KillAtEveryStep(Check([this] { return RecoverInterruptedChanges(m_folder.Path()).ok(); })),
         true);
}

}  // namespace
}  // namespace yj::store::testing
