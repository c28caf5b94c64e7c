// A table survives its writer being killed at any moment. A child process
// works on a table (adds, rewrites in place, computed replacements,
// deletions, purges, clears, new passwords, renamed fields, flushes) and is
// killed with SIGKILL: at a random file change (sometimes mid-write, leaving
// half a write on disk), or by the parent after a random number of steps.
// After every kill the table must open, every record must be intact and
// consistent, the index must agree with the records, and the contents must be
// exactly what the last completed commit left or what the commit under way
// would have left: the child reports both before and after each commit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "platform/store/store_checksum.h"
#include "platform/store/store_file_io.h"
#include "platform/store/store_format.h"
#include "platform/store/tests/store_test_support.h"
#include "platform/store/undo_mark.h"
#include "platform/text/number_text.h"

namespace yj::store::testing {
namespace {

constexpr const char* Password = "crash-pw";

// Values of a record follow from its number and version, so a record mixed
// from two writes shows.
struct Derived {
  std::string name, memo, check;
  double amount;
};

Derived Derive(std::int64_t number, std::int64_t version) {
  Derived d;
  d.name = "名" + std::to_string(number);
  d.amount = static_cast<double>(number) * 1.25 + static_cast<double>(version);
  std::string unit = "备注" + std::to_string(number) + "/" + std::to_string(version) + ";";
  for (int i = 0; i <= number % 7; ++i) d.memo += unit;
  const std::string key = std::to_string(number) + ":" + std::to_string(version);
  d.check = std::to_string(detail::Hash64(key.data(), key.size(), 7) % 1000000007);
  return d;
}

std::vector<Value> RecordValues(std::int64_t number, std::int64_t version) {
  const Derived d = Derive(number, version);
  return {number, d.name, d.amount, version, d.memo, d.check};
}

bool Consistent(const RecordView& r) {
  const Derived d = Derive(r.Int(1), r.Int(4));
  return r.Text(2) == d.name && r.Number(3) == d.amount && r.Text(5) == d.memo && r.Text(6) == d.check;
}

// Digest of the names and records (flags included); `dropDeleted` gives the
// digest the table will have after a purge.
std::string Digest(const Table& t, bool dropDeleted = false, bool empty = false) {
  std::string all;
  for (int i = 1; i <= t.FieldCount(); ++i) all += t.FieldName(i) + "|";
  if (!empty) {
    (void)t.Scan([&](const RecordView& r) {
      if (dropDeleted && r.IsDeleted()) return true;
      all += r.IsDamaged() ? "!" : (r.IsDeleted() ? "*" : " ");
      for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
      all += "\n";
      return true;
    });
  }
  return std::to_string(detail::Hash64(all.data(), all.size(), 1));
}

class TableCrash : public StoreTest {
 protected:
  static std::vector<FieldSpec> Fields() {
    return {{"编号", FieldType::Int, 0}, {"名称", FieldType::Text, 16}, {"金额", FieldType::Double, 0},
            {"版本", FieldType::Int, 0}, {"备注", FieldType::Memo, 0}, {"校验", FieldType::Text, 20}};
  }

  // The same table written in the first table format (enciphered from the
  // start: setting a password rewrites a table in the current format).
  void MakeOlderFormat() {
    ASSERT_TRUE(DeleteTableFiles(PathOf("c.edb")));
    std::filesystem::remove(NativeOf("bh.enx"));
    detail::SetNewTableVersionForTests(detail::TableVersion1);
    const bool made = CreateTable(PathOf("c.edb"), Fields(), Password);
    detail::SetNewTableVersionForTests(detail::TableVersion2);
    ASSERT_TRUE(made);
    Table t;
    ASSERT_TRUE(t.Open(PathOf("c.edb"), Password));
    ASSERT_TRUE(t.CreateIndex("bh.enx", "编号"));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(t.AddRecord(RecordValues(i, 0)));
    ASSERT_TRUE(t.Close());
    ASSERT_EQ(ReadRaw("c.edb")[8], static_cast<char>(detail::TableVersion1));
  }

  void SetUp() override {
    ASSERT_TRUE(CreateTable(PathOf("c.edb"), Fields()));
    Table t;
    ASSERT_TRUE(t.Open(PathOf("c.edb")));
    ASSERT_TRUE(t.CreateIndex("bh.enx", "编号"));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(t.AddRecord(RecordValues(i, 0)));
    ASSERT_TRUE(t.SetPassword(Password));  // derives the key here, so children find it cached
    ASSERT_TRUE(t.Close());
  }

  OpenOptions Options() const { return OpenOptions{Password, {"bh.enx"}, false}; }

  // The child's work; reports "P digest" before and "C digest" after each
  // commit on `fd`. Never returns.
  [[noreturn]] void Work(int fd, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto say = [&](char kind, const std::string& digest) {
      const std::string line = std::string(1, kind) + " " + digest + "\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    };
    Table t;
    if (!t.Open(PathOf("c.edb"), Options())) ::_exit(4);
    std::int64_t next = 1000 + seed % 1000 * 100;
    bool enciphered = true;
    for (int step = 0; step < 24; ++step) {
      switch (pick(10)) {
        case 0:
        case 1:
          for (int i = pick(5); i >= 0; --i) (void)t.AddRecord(RecordValues(next++, 0));
          break;
        case 2:
          if (t.RecordCount() > 0 && t.GoTo(1 + pick(static_cast<int>(t.RecordCount())))) {
            const auto v = RecordValues(t.Int(1), t.Int(4) + 1);
            (void)t.WriteRecord(v);
          }
          break;
        case 3: {
          const int k = 2 + pick(4);
          (void)t.ReplaceWhere([&](const RecordView& r) { return r.Int(1) % k == 0; },
                         [](const RecordView& r, RecordEdit& edit) {
                           const auto v = RecordValues(r.Int(1), r.Int(4) + 1);
                           for (int i = 0; i < 6; ++i) edit.Set(i + 1, v[i]);
                         });
          break;
        }
        case 4: {
          const int k = 3 + pick(5);
          if (pick(2) == 0) {
            (void)t.DeleteWhere([&](const RecordView& r) { return r.Int(1) % k == 1; });
          } else {
            (void)t.UndeleteWhere([&](const RecordView& r) { return r.Int(1) % k != 0; });
          }
          break;
        }
        case 5:
        case 6:
          say('P', Digest(t));
          if (!t.Flush()) ::_exit(5);
          say('C', Digest(t));
          break;
        case 7:
          say('P', Digest(t, true));
          if (!t.Purge()) ::_exit(6);
          say('C', Digest(t));
          break;
        case 8: {
          const int what = pick(7);
          if (what == 0 || t.RecordCount() > 400) {
            say('P', Digest(t, false, true));
            if (!t.Clear()) ::_exit(7);
            say('C', Digest(t));
          } else if (what == 1) {
            say('P', Digest(t));
            enciphered = !enciphered;
            if (!t.SetPassword(enciphered ? Password : "")) ::_exit(8);
            say('C', Digest(t));
          } else if (what == 2) {
            say('P', Digest(t));  // the copy commits the table first
            if (!CopyTableFiles(PathOf("c.edb"), PathOf("bak.edb"))) ::_exit(11);
            say('C', Digest(t));
          } else if (what == 3) {
            if (!t.CopyTo(PathOf("copy.edb"), {}, [](const RecordView& r) { return r.Int(1) % 2 == 0; })) ::_exit(12);
          } else {
            const std::string from = t.FieldName(2);
            const std::string to = from == "名称" ? "名字" : "名称";
            Table probe;  // the digest after the rename, from the names alone
            std::string expected;
            {
              std::string all;
              for (int i = 1; i <= t.FieldCount(); ++i) all += (i == 2 ? to : t.FieldName(i)) + "|";
              (void)t.Scan([&](const RecordView& r) {
                all += r.IsDeleted() ? "*" : " ";
                for (int i = 1; i <= r.FieldCount(); ++i) all += r.Text(i) + "|";
                all += "\n";
                return true;
              });
              expected = std::to_string(detail::Hash64(all.data(), all.size(), 1));
            }
            say('P', expected);
            if (!t.RenameField(from, to)) ::_exit(9);
            say('C', Digest(t));
          }
          break;
        }
        default:
          if (!t.AppendFrom(t, [&](const RecordView& r) { return r.Int(1) % 11 == pick(11); })) ::_exit(18);
          break;
      }
    }
    say('P', Digest(t));
    if (!t.Close()) ::_exit(10);
    ::_exit(0);
  }

  // Work under undo marks: a mark, changes and commits, then the mark is
  // restored (reported as a commit back to the marked digest) and the
  // files must equal those the mark found, byte for byte.
  [[noreturn]] void WorkUnderMarks(int fd, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto say = [&](char kind, const std::string& digest) {
      const std::string line = std::string(1, kind) + " " + digest + "\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    };
    Table t;
    if (!t.Open(PathOf("c.edb"), Options())) ::_exit(4);
    std::int64_t next = 1000 + seed % 1000 * 100;
    for (int round = 0; round < 3; ++round) {
      UndoMark mark;
      if (!mark.Take(t)) ::_exit(13);
      const std::string marked = Digest(t);
      const std::string edb = ReadRaw("c.edb");
      const std::string edt = ReadRaw("c.edt");
      for (int step = 0; step < 8; ++step) {
        switch (pick(5)) {
          case 0:
            for (int i = pick(5); i >= 0; --i) (void)t.AddRecord(RecordValues(next++, 0));
            break;
          case 1:
            if (t.RecordCount() > 0 && t.GoTo(1 + pick(static_cast<int>(t.RecordCount())))) {
              (void)t.WriteRecord(RecordValues(t.Int(1), t.Int(4) + 1));
            }
            break;
          case 2: {
            const int k = 2 + pick(4);
            (void)t.ReplaceWhere([&](const RecordView& r) { return r.Int(1) % k == 0; },
                           [](const RecordView& r, RecordEdit& edit) {
                             const auto v = RecordValues(r.Int(1), r.Int(4) + 1);
                             for (int i = 0; i < 6; ++i) edit.Set(i + 1, v[i]);
                           });
            break;
          }
          case 3:
            (void)t.DeleteWhere([&](const RecordView& r) { return r.Int(1) % (3 + pick(4)) == 1; });
            break;
          default:
            say('P', Digest(t));
            if (!t.Flush()) ::_exit(5);
            say('C', Digest(t));
            break;
        }
      }
      say('P', marked);
      if (!mark.Restore()) ::_exit(14);
      say('C', marked);
      if (Digest(t) != marked) ::_exit(15);
      if (ReadRaw("c.edb") != edb) ::_exit(16);
      if (ReadRaw("c.edt") != edt) ::_exit(17);
      if (pick(2) == 0) {
        (void)t.AddRecord(RecordValues(next++, 0));
        say('P', Digest(t));
        if (!t.Flush()) ::_exit(5);
        say('C', Digest(t));
      }
    }
    say('P', Digest(t));
    if (!t.Close()) ::_exit(10);
    ::_exit(0);
  }

  void KillAndCheck(bool underMarks, int iterations);
};

TEST_F(TableCrash, EveryKillLeavesAnIntactTableAtACommit) { KillAndCheck(false, 200); }

// A kill while marks are held or restored leaves the table at a commit too:
// the last one, or the marked state the restore was putting back.
TEST_F(TableCrash, EveryKillDuringUndoLeavesTheMarkedOrTheCommittedTable) { KillAndCheck(true, 100); }

// A table of the first format is changed in place in that format and
// converted by the first whole rewrite (purge, clear, password, rename):
// kills at any point of either leave it at a commit too.
TEST_F(TableCrash, EveryKillOfAnOlderFormatTableLeavesItAtACommit) {
  MakeOlderFormat();
  KillAndCheck(false, 100);
}

void TableCrash::KillAndCheck(bool underMarks, int iterations) {
  std::string committed;  // digest of the table as the last check found it
  {
    Table t;
    ASSERT_TRUE(t.Open(PathOf("c.edb"), Options()));
    committed = Digest(t);
  }
  std::mt19937 rng(20240105);
  int killedAtWrite = 0;
  int killedByParent = 0;
  for (int iteration = 0; iteration < iterations; ++iteration) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const bool parentKills = iteration % 4 == 3;
    const std::int64_t countdown = 1 + static_cast<std::int64_t>(rng() % 160);
    const bool tear = rng() % 2 == 0;
    const int linesBeforeKill = 1 + static_cast<int>(rng() % 8);
    const unsigned seed = static_cast<unsigned>(rng());
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      if (!parentKills) detail::SetKillPointForTesting(countdown, tear);
      if (underMarks) WorkUnderMarks(fds[1], seed);
      Work(fds[1], seed);
    }
    ::close(fds[1]);
    std::string output;
    char buf[4096];
    int lines = 0;
    for (;;) {
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<std::size_t>(n));
      lines = static_cast<int>(std::count(output.begin(), output.end(), '\n'));
      if (parentKills && lines >= linesBeforeKill) {
        ::kill(pid, SIGKILL);
        break;
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // What the child wrote after the parent's last read (it may have said
    // that a commit was under way just before the kill) counts as well.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "iteration " << iteration << " status " << status;
    if (killed) (parentKills ? killedByParent : killedAtWrite) += 1;

    // What the table may hold: the last completed commit, or the one under way.
    std::string lastCommitted = committed;
    std::string underWay;
    std::size_t at = 0;
    while (at < output.size()) {
      const std::size_t end = output.find('\n', at);
      if (end == std::string::npos) break;
      const std::string line = output.substr(at, end - at);
      at = end + 1;
      if (line.size() < 3) continue;
      if (line[0] == 'P') underWay = line.substr(2);
      if (line[0] == 'C') {
        lastCommitted = line.substr(2);
        underWay.clear();
      }
    }
    if (!killed && !underWay.empty()) lastCommitted = underWay;  // the close completed

    Table t;
    ASSERT_TRUE(t.Open(PathOf("c.edb"), Options())) << "iteration " << iteration << ": " << t.LastError();
    const std::string digest = Digest(t);
    EXPECT_TRUE(digest == lastCommitted || (!underWay.empty() && digest == underWay))
        << "iteration " << iteration << (parentKills ? " (parent kill)" : " (kill at write)");
    int damaged = 0;
    int inconsistent = 0;
    (void)t.Scan([&](const RecordView& r) {
      damaged += r.IsDamaged();
      inconsistent += !r.IsDamaged() && !Consistent(r);
      return true;
    });
    ASSERT_EQ(damaged, 0) << "iteration " << iteration;
    ASSERT_EQ(inconsistent, 0) << "iteration " << iteration;
    for (std::int64_t n = 1; n <= t.RecordCount(); n += 1 + t.RecordCount() / 5) {
      ASSERT_TRUE(t.GoTo(n));
      const std::int64_t number = t.Int(1);
      const std::int64_t first = t.FindFirst([&](const RecordView& r) { return r.Int(1) == number; }).record;
      ASSERT_EQ(t.FindByIndex("bh", number).record, first) << "iteration " << iteration;
    }
    committed = digest;
    ASSERT_TRUE(t.Close());
    EXPECT_FALSE(std::filesystem::exists(NativeOf("c.ejn")));
    // Copies made on the way, when there are any, are whole tables too.
    for (const char* copy : {"bak.edb", "copy.edb"}) {
      if (!std::filesystem::exists(NativeOf(copy))) continue;
      Table c;
      ASSERT_TRUE(c.Open(PathOf(copy), Password)) << copy << " iteration " << iteration << ": " << c.LastError();
      (void)c.Scan([&](const RecordView& r) {
        damaged += r.IsDamaged();
        inconsistent += !r.IsDamaged() && !Consistent(r);
        return true;
      });
      ASSERT_EQ(damaged + inconsistent, 0) << copy << " iteration " << iteration;
    }
  }
  EXPECT_GT(killedAtWrite, iterations / 4);
  EXPECT_GT(killedByParent, iterations / 20);
}

}  // namespace
}  // namespace yj::store::testing
