// The database key derived ahead on a worker: the key it leaves in the cache
// is the one the first table open under the password takes, and a
// derivation that fails ahead is derived again by that open, which says why
// it failed when it fails too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cipher/cipher.h"
#include "platform/cipher/key_derivation.h"
#include "platform/store/table.h"
#include "platform/store/table_files.h"
#include "shell/session/table_key_ahead.h"
#include "testing/temp_program_folder.h"

namespace yj::shell {
namespace {

// The entry of a password no other test derives, enciphered as the program
// holds its passwords, so that no key of this process's cache serves it.
PasswordEntry EntryOf(std::string_view password) {
  const std::string keyText(64, 'a');
  return {cipher::EncipherBytes(password, keyText), keyText};
}

std::vector<store::FieldSpec> Fields() { return {{"编号", store::FieldType::Int, 0}}; }

// Runs `work` in a child process and answers its exit code (-1 when it did
// not end normally). The child starts with this process's key cache.
int InChild(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The address space this process holds, in bytes (0 when unknown).
std::uint64_t AddressSpaceBytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t read = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (read <= 0) return 0;
  return std::stoull(std::string(text, std::size_t(read))) * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

TEST(TableKeyAhead, DerivesTheKeyTheFirstTableOpenTakes) {
  testing::TempProgramFolder folder;
  const PasswordEntry entry = EntryOf("提前派生：打开时取用");
  const std::uint64_t before = cipher::KeyDerivationsRun();
  TableKeyAhead ahead = TableKeyAhead::Start(entry);
  ASSERT_TRUE(ahead.Started());
  ahead.Wait();
  EXPECT_EQ(cipher::KeyDerivationsRun(), before + 1);
  ASSERT_TRUE(store::CreateTable(folder / "ahead.edb", Fields(), DecipherPassword(entry)));
  store::Table table;
  ASSERT_TRUE(table.Open(folder / "ahead.edb", DecipherPassword(entry))) << table.LastError();
  EXPECT_EQ(cipher::KeyDerivationsRun(), before + 1);
  TableKeyAhead{}.Wait();  // none started: returns at once
}

TEST(TableKeyAhead, AFailedDerivationIsDerivedAgainAndSaidByTheOpen) {
  testing::TempProgramFolder folder;
  const PasswordEntry entry = EntryOf("提前派生：失败时重派生");
  const std::string path = folder / "failed.edb";
  // The table is made in a child, so that this process holds no key of it.
  ASSERT_EQ(InChild([&] { return store::CreateTable(path, Fields(), DecipherPassword(entry)) ? 0 : 1; }), 0);
  const int code = InChild([&] {
    // Too little address space for Argon2id's 64 MiB: every derivation fails.
    // What the child would give back later is given back first, so the margin
    // stays what it is set to: a forked child keeps the stacks of the
    // parent's other threads cached, and the first thread that ends here
    // unmaps all but 40 MiB of them; the heap's free memory is trimmed.
    std::thread([] {}).join();
    ::malloc_trim(0);
    rlimit saved{};
    if (::getrlimit(RLIMIT_AS, &saved) != 0 || AddressSpaceBytes() == 0) return 10;
    rlimit tight = saved;
    tight.rlim_cur = AddressSpaceBytes() + (32u << 20);
    if (saved.rlim_max != RLIM_INFINITY && tight.rlim_cur > saved.rlim_max) return 11;
    if (::setrlimit(RLIMIT_AS, &tight) != 0) return 12;
    TableKeyAhead::Start(entry).Wait();
    store::Table failed;
    const bool opened = failed.Open(path, DecipherPassword(entry));
    const std::string error = failed.LastError();
    if (::setrlimit(RLIMIT_AS, &saved) != 0) return 13;
    if (opened) return 2;
    if (error.find("无法计算表文件的密钥") == std::string::npos) return 3;
    // The failure was not kept: with the memory back, the key derives.
    store::Table again;
    return again.Open(path, DecipherPassword(entry)) ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace yj::shell
