// Deflating files on worker threads. See zip_deflate_pool.h.
#include "platform/zip/zip_deflate_pool.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/text/system_errors.h"

namespace yj::zip::detail {

namespace {

// The deflate dictionary: the 32 KiB window the format allows.
constexpr std::uint32_t DictionaryBytes = 32 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

FileHandle OpenForReading(const std::filesystem::path& p) {
#ifdef _WIN32
  return FileHandle(_wfopen(p.c_str(), L"rb"));
#else
  return FileHandle(std::fopen(p.c_str(), "rbe"));
#endif
}

bool SeekTo(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

struct StreamDeleter {
  void operator()(z_stream* s) const {
    deflateEnd(s);
    delete s;
  }
};

}  // namespace

DeflatePool::DeflatePool(std::vector<File> files, int level, unsigned threads) : m_files(std::move(files)) {
  for (std::size_t i = 0; i < m_files.size(); ++i) {
    const std::uint64_t size = m_files[i].size;
    for (std::uint64_t offset = 0; offset < size; offset += BlockBytes) {
      const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(BlockBytes, size - offset));
      m_jobs.push_back({i, offset, length, offset + length == size});
    }
  }
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, m_jobs.size())));
  // Enough lead that no worker waits for the caller while it copies one
  // block out, and little enough to keep memory low.
  m_slots.resize(std::size_t(threads) + 2);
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

bool DeflatePool::Take(Block& block) {
  std::unique_lock lock(m_mutex);
  if (m_taken >= m_jobs.size()) return false;
  Slot& slot = m_slots[m_taken % m_slots.size()];
  m_blockReady.wait(lock, [&] { return slot.ready || m_failed || m_stop; });
  if (!slot.ready || slot.failed) return false;
  block = std::move(slot.block);
  slot = Slot{};
  ++m_taken;
  lock.unlock();
  m_workReady.notify_all();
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
  std::string input;
  for (;;) {
    std::unique_lock lock(m_mutex);
    m_workReady.wait(lock, [&] {
      return m_stop || m_failed || m_nextJob >= m_jobs.size() || m_nextJob < m_taken + m_slots.size();
    });
    if (m_stop || m_failed || m_nextJob >= m_jobs.size()) return;
    const std::size_t j = m_nextJob++;
    lock.unlock();

    Slot done;
    const bool ok = Deflate(m_jobs[j], stream.get(), input, done);
    lock.lock();
    if (!ok && !m_failed) {
      m_failed = true;
      m_failedFile = *m_files[m_jobs[j].file].native;
      m_reason = done.reason;
    }
    Slot& slot = m_slots[j % m_slots.size()];
    slot = std::move(done);
    slot.ready = true;
    slot.failed = !ok;
    lock.unlock();
    m_blockReady.notify_all();
  }
}

bool DeflatePool::Deflate(const Job& job, void* opaque, std::string& input, Slot& slot) const {
  auto fail = [&](std::string reason) {
    slot.reason = std::move(reason);
    return false;
  };
  const File& file = m_files[job.file];
  FileHandle f = OpenForReading(*file.native);
  if (!f) return fail(text::SystemErrorText(errno));
  const std::uint32_t dictionary = static_cast<std::uint32_t>(std::min<std::uint64_t>(DictionaryBytes, job.offset));
  const std::size_t want = std::size_t(dictionary) + job.length;
  input.resize(want);
  if (!SeekTo(f.get(), job.offset - dictionary)) return fail(text::SystemErrorText(errno));
  const std::size_t got = std::fread(input.data(), 1, want, f.get());
  if (got != want) {
    if (std::ferror(f.get())) return fail(text::SystemErrorText(errno));
    return fail("文件在备份时变短了");
  }
  // The last block also sees that nothing follows: a file that grew since it
  // was listed would be archived cut short.
  if (job.last && std::fgetc(f.get()) != EOF) return fail("文件在备份时变长了");

  auto* stream = static_cast<z_stream*>(opaque);
  const auto* data = reinterpret_cast<const Bytef*>(input.data());
  slot.block.file = job.file;
  slot.block.length = job.length;
  slot.block.last = job.last;
  slot.block.crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), data + dictionary, job.length));
  if (deflateReset(stream) != Z_OK) return fail("压缩出错");
  if (dictionary > 0 && deflateSetDictionary(stream, data, dictionary) != Z_OK) return fail("压缩出错");

  std::string& out = slot.block.deflated;
  // deflateBound covers a finished stream; a sync flush adds an empty stored
  // block of 5 bytes at most. The loop grows the buffer should it not do.
  out.resize(deflateBound(stream, job.length) + 16);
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
  out.resize(produced);
  return true;
}

}  // namespace yj::zip::detail
