// Inside platform/zip only: the files of an archive deflated on worker
// threads, handed back in archive order.
//
// Each file is cut into blocks of BlockBytes (64 KiB: small enough that the
// blocks in flight cost little memory, large enough that priming each with
// 32 KiB of dictionary costs little time). A worker reads one block (and
// the 32 KiB before it, which primes the compressor's dictionary, so a file
// compresses almost as well as in one piece), deflates it as raw deflate
// data ending on a byte boundary (a sync flush; the file's last block ends
// the stream) and computes its CRC-32. The blocks of a file joined in order
// are therefore one valid deflate stream of the file, and the CRCs combine
// into the file's CRC. A full block whose first 4 KiB do not shrink is
// stored (deflate's stored blocks), as deflate would store it anyway after
// searching it in vain. Any number of workers can work on the blocks of one
// large file or of many small ones at once.
//
// Memory stays bounded: a worker takes a block only while fewer than
// WindowBlocks blocks (two per worker) wait for the caller, so at most that
// many compressed blocks, plus one block being read and one zlib state per
// worker, are held at any time. The lead of two blocks a worker lets the
// others go on while one of them is held up (the system gave its processor
// to another program, or it reads a file the disk is slow to give). A worker
// deflates into a buffer of its own and hands over a copy of exactly the
// deflated bytes, so a waiting block costs what it holds (a fraction of its
// 64 KiB for text), not the worst case it was given room for.
//
// The caller takes the blocks strictly in order (Take); the workers never
// touch the caller's state, so progress and cancelling stay on the caller's
// thread. A block that cannot be read (a file gone, cut short or grown
// since it was listed) stops the pool, and Take reports the file and why.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace yj::zip::detail {

class DeflatePool {
 public:
  static constexpr std::uint32_t BlockBytes = 64 * 1024;

  struct File {
    const std::filesystem::path::string_type* native = nullptr;  // the caller's, alive as long as the pool
    std::uint64_t size = 0;  // as listed; the file must still have it
  };
  struct Block {
    std::size_t file = 0;     // index into the files given
    std::string deflated;     // raw deflate data
    std::uint32_t crc = 0;    // CRC-32 of the block's original bytes
    std::uint32_t length = 0; // its original length
    bool last = false;        // the file's last block
  };

  // Starts the workers at once (threads: 0 for one per processor). Files of
  // size 0 give no block. `level` is the deflate level.
  DeflatePool(std::vector<File> files, int level, unsigned threads = 0);
  // Stops the workers and waits for them.
  ~DeflatePool();
  DeflatePool(const DeflatePool&) = delete;
  DeflatePool& operator=(const DeflatePool&) = delete;

  // The next block in archive order, waiting for it. False when the pool
  // has stopped on a failure: FailedFile and Reason say which and why.
  bool Take(Block& block);
  const std::filesystem::path& FailedFile() const { return m_failedFile; }
  const std::string& Reason() const { return m_reason; }

  // Blocks waiting for the caller at most (the workers' lead).
  std::size_t WindowBlocks() const { return m_slots.size(); }

 private:
  struct Job {
    std::size_t file;
    std::uint64_t offset;
    std::uint32_t length;
    bool last;
  };
  struct Slot {
    bool ready = false;
    bool failed = false;
    Block block;
    std::string reason;
  };
  void Work(int level);
  // Whether the first SampleBytes of `data` shrink when deflated at the
  // pool's level (scratch output in `out`); true when it cannot be told.
  bool SampleShrinks(void* stream, const unsigned char* data, std::string& out) const;
  // Reads and deflates one job into `slot`, through the worker's own
  // buffers; false with slot.reason on failure.
  bool Deflate(const Job& job, void* stream, std::string& input, std::string& output, Slot& slot) const;

  std::vector<File> m_files;
  int m_level;
  // The next job in archive order; called under the lock. Jobs are made as
  // the workers take them, so a tree of many files costs no list of them.
  Job NextJob();

  std::size_t m_jobCount = 0;  // blocks of all files
  std::size_t m_nextFile = 0;  // where the next job starts
  std::uint64_t m_nextOffset = 0;
  std::vector<Slot> m_slots;  // job j waits in slot j % size

  std::mutex m_mutex;
  std::condition_variable m_workReady;   // a job may be taken, or stop
  std::condition_variable m_blockReady;  // a slot was filled, or stop
  std::size_t m_nextJob = 0;             // the next job a worker takes
  std::size_t m_taken = 0;               // jobs the caller has taken
  bool m_stop = false;
  bool m_failed = false;
  std::filesystem::path m_failedFile;
  std::string m_reason;

  std::vector<std::thread> m_workers;
};

}  // namespace yj::zip::detail
