// Deflating files on worker threads. See zip_deflate_pool.h.
#include "platform/zip/zip_deflate_pool.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/text/system_errors.h"

namespace yj::zip::detail {

namespace {

// The deflate dictionary: the 32 KiB window the format allows.
constexpr std::uint32_t DictionaryBytes = 32 * 1024;
// The part of a full block deflated first to see whether it shrinks at all.
constexpr std::uint32_t SampleBytes = 4 * 1024;

// Reads `length` bytes at `offset` of the file into `out`. With `atEnd` the
// bytes must be the file's last: a file that grew since it was listed would
// otherwise be archived cut short. False with `reason` when the file cannot
// be read or no longer has the size it was listed with.
#ifdef _WIN32
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadAt(const std::filesystem::path::string_type& p, std::uint64_t offset, std::size_t length, bool atEnd, char* out,
            std::string& reason) {
  std::unique_ptr<std::FILE, FileCloser> f(_wfopen(p.c_str(), L"rb"));
  if (!f || _fseeki64(f.get(), static_cast<__int64>(offset), SEEK_SET) != 0) {
    reason = text::SystemErrorText(errno);
    return false;
  }
  if (std::fread(out, 1, length, f.get()) != length) {
    reason = std::ferror(f.get()) ? text::SystemErrorText(errno) : "文件在备份时变短了";
    return false;
  }
  if (atEnd && std::fgetc(f.get()) != EOF) {
    reason = "文件在备份时变长了";
    return false;
  }
  return true;
}
#else
bool ReadAt(const std::filesystem::path::string_type& p, std::uint64_t offset, std::size_t length, bool atEnd, char* out,
            std::string& reason) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = text::SystemErrorText(errno);
    return false;
  }
  std::size_t got = 0;
  bool ok = true;
  while (ok && got < length) {
    const ssize_t n = ::pread(fd, out + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = text::SystemErrorText(errno);
    else if (n == 0) reason = "文件在备份时变短了";
    ok = n > 0;
    if (ok) got += static_cast<std::size_t>(n);
  }
  char extra;
  if (ok && atEnd && ::pread(fd, &extra, 1, static_cast<off_t>(offset + length)) > 0) {
    reason = "文件在备份时变长了";
    ok = false;
  }
  ::close(fd);
  return ok;
}
#endif

struct StreamDeleter {
  void operator()(z_stream* s) const {
    deflateEnd(s);
    delete s;
  }
};

}  // namespace

DeflatePool::DeflatePool(std::vector<File> files, int level, unsigned threads)
    : m_files(std::move(files)), m_level(level) {
  for (const File& f : m_files) m_jobCount += static_cast<std::size_t>((f.size + BlockBytes - 1) / BlockBytes);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, m_jobCount)));
  // Enough lead that no worker waits for the caller while it writes one
  // block out or while another worker is held up, and little enough to keep
  // memory low.
  m_slots.resize(std::size_t(threads) * 2);
  m_workers.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) m_workers.emplace_back([this, level] { Work(level); });
}

DeflatePool::~DeflatePool() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_workReady.notify_all();
  m_blockReady.notify_all();
  for (std::thread& t : m_workers) t.join();
}

DeflatePool::Job DeflatePool::NextJob() {
  while (m_files[m_nextFile].size == 0) ++m_nextFile;  // empty files give no block
  const std::uint64_t size = m_files[m_nextFile].size;
  const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(BlockBytes, size - m_nextOffset));
  const Job job{m_nextFile, m_nextOffset, length, m_nextOffset + length == size};
  m_nextOffset += length;
  if (job.last) {
    ++m_nextFile;
    m_nextOffset = 0;
  }
  return job;
}

bool DeflatePool::Take(Block& block) {
  std::unique_lock lock(m_mutex);
  if (m_taken >= m_jobCount) return false;
  Slot& slot = m_slots[m_taken % m_slots.size()];
  m_blockReady.wait(lock, [&] { return slot.ready || m_failed || m_stop; });
  if (!slot.ready || slot.failed) return false;
  block = std::move(slot.block);
  slot = Slot{};
  ++m_taken;
  lock.unlock();
  m_workReady.notify_one();  // one more block may be started
  return true;
}

void DeflatePool::Work(int level) {
  std::unique_ptr<z_stream, StreamDeleter> stream(new z_stream{});
  // Raw deflate (negative window bits): the archive's entries carry no
  // zlib header; the default memory level, as zip -6 uses.
  if (deflateInit2(stream.get(), level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    std::lock_guard lock(m_mutex);
    if (!m_failed) {
      m_failed = true;
      m_reason = text::SystemErrorText(ENOMEM);
    }
    m_blockReady.notify_all();
    return;
  }
  std::string input, output;
  for (;;) {
    std::unique_lock lock(m_mutex);
    m_workReady.wait(lock, [&] {
      return m_stop || m_failed || m_nextJob >= m_jobCount || m_nextJob < m_taken + m_slots.size();
    });
    if (m_stop || m_failed || m_nextJob >= m_jobCount) return;
    const std::size_t j = m_nextJob++;
    const Job job = NextJob();
    lock.unlock();

    Slot done;
    const bool ok = Deflate(job, stream.get(), input, output, done);
    lock.lock();
    if (!ok && !m_failed) {
      m_failed = true;
      m_failedFile = *m_files[job.file].native;
      m_reason = done.reason;
    }
    Slot& slot = m_slots[j % m_slots.size()];
    slot = std::move(done);
    slot.ready = true;
    slot.failed = !ok;
    // The caller waits for the block it takes next, or for a failure.
    const bool awaited = j == m_taken || !ok;
    lock.unlock();
    if (awaited) m_blockReady.notify_all();
  }
}

bool DeflatePool::SampleShrinks(void* opaque, const unsigned char* data, std::string& out) const {
  auto* stream = static_cast<z_stream*>(opaque);
  if (deflateReset(stream) != Z_OK || deflateParams(stream, m_level, Z_DEFAULT_STRATEGY) != Z_OK) return true;
  out.resize(std::max<std::size_t>(out.size(), deflateBound(stream, SampleBytes) + 16));
  stream->next_in = const_cast<Bytef*>(data);
  stream->avail_in = SampleBytes;
  stream->next_out = reinterpret_cast<Bytef*>(out.data());
  stream->avail_out = static_cast<uInt>(out.size());
  return deflate(stream, Z_FINISH) != Z_STREAM_END || stream->total_out < SampleBytes;
}

bool DeflatePool::Deflate(const Job& job, void* opaque, std::string& input, std::string& out, Slot& slot) const {
  auto fail = [&](std::string reason) {
    slot.reason = std::move(reason);
    return false;
  };
  const File& file = m_files[job.file];
  const std::uint32_t dictionary = static_cast<std::uint32_t>(std::min<std::uint64_t>(DictionaryBytes, job.offset));
  const std::size_t want = std::size_t(dictionary) + job.length;
  input.resize(want);
  std::string reason;
  if (!ReadAt(*file.native, job.offset - dictionary, want, job.last, input.data(), reason)) return fail(reason);

  auto* stream = static_cast<z_stream*>(opaque);
  const auto* data = reinterpret_cast<const Bytef*>(input.data());
  slot.block.file = job.file;
  slot.block.length = job.length;
  slot.block.last = job.last;
  slot.block.crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data + dictionary, job.length));
  // Data that do not compress (pictures, enciphered tables) come out of
  // deflate as stored blocks whatever the level, but a level above 0 first
  // searches every position for a match in vain: most of the work of a
  // backup of pictures. So a full block whose first 4 KiB do not shrink at
  // the pool's level is stored straight away (level 0: deflate's own stored
  // blocks, in the same stream). A smaller block is deflated as it is; the
  // sample costs a full block of text a sixteenth more work.
  const bool store = job.length == BlockBytes && !SampleShrinks(stream, data + dictionary, out);
  if (deflateReset(stream) != Z_OK || deflateParams(stream, store ? 0 : m_level, Z_DEFAULT_STRATEGY) != Z_OK)
    return fail("压缩出错");
  if (!store && dictionary > 0 && deflateSetDictionary(stream, data, dictionary) != Z_OK) return fail("压缩出错");

  // deflateBound covers a finished stream; a sync flush adds an empty stored
  // block of 5 bytes at most. The loop grows the buffer should it not do.
  out.resize(std::max<std::size_t>(out.size(), deflateBound(stream, job.length) + 16));
  stream->next_in = const_cast<Bytef*>(data + dictionary);
  stream->avail_in = job.length;
  std::size_t produced = 0;
  const int flush = job.last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    stream->next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream->avail_out = static_cast<uInt>(out.size() - produced);
    const int rc = deflate(stream, flush);
    produced = out.size() - stream->avail_out;
    if (rc == Z_STREAM_ERROR) return fail("压缩出错");
    const bool finished = job.last ? rc == Z_STREAM_END : (stream->avail_in == 0 && stream->avail_out > 0);
    if (finished) break;
    if (stream->avail_out == 0) out.resize(out.size() * 2);
  }
  slot.block.deflated.assign(out.data(), produced);
  return true;
}

}  // namespace yj::zip::detail
