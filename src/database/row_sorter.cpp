#include "database/row_sorter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <queue>
#include <utility>

#include "core/error.h"
#include "database/memory_budget.h"
#include "database/row_codec.h"
#include "database/sort_key.h"
#include "platform/files.h"
#include "platform/large_memory.h"

namespace quorvane::database {

namespace {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;
using Block = platform::LargeBlock;
constexpr std::size_t kRecordHeader = 8;  // key length, row length (32 bits each)
constexpr std::size_t kReadBuffer = std::size_t{256} << 10;
constexpr std::size_t kWriteBuffer = std::size_t{256} << 10;

MemoryBudget& budget() {
  static MemoryBudget value("QV_SORT_MEMORY_MB", std::size_t{64} << 20);
  return value;
}

std::uint32_t get_u32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void put_u32(char* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Bytes [from, from + 8) of a key as a big-endian number, zero beyond the key's end.
std::uint64_t key_prefix(const char* key, std::size_t size, std::size_t from) {
  unsigned char b[8] = {};
  if (size > from) std::memcpy(b, key + from, std::min<std::size_t>(size - from, 8));
  std::uint64_t v = 0;
  for (unsigned char c : b) v = (v << 8) | c;
  return v;
}

int compare_keys(const char* a, std::size_t an, const char* b, std::size_t bn) {
  const int c = std::memcmp(a, b, std::min(an, bn));
  if (c != 0) return c;
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

// An unlinked temporary file for sorted runs.
class RunFile {
 public:
  RunFile() {
    std::string name = platform::temp_directory() + "/qvlsortXXXXXX";
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) core::throw_errno(errno, name);
    ::unlink(name.c_str());
  }
  ~RunFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  std::uint64_t size() const { return size_; }

  // Records are gathered up to kWriteBuffer bytes (the buffer never grows beyond: it is made
  // while the sort's memory is full); a larger record is written on its own.
  void append(const char* p, std::size_t n) {
    if (buffer_.size() + n > kWriteBuffer) flush();
    if (n > kWriteBuffer) return write(p, n);
    if (buffer_.capacity() < kWriteBuffer) buffer_.reserve(kWriteBuffer);
    buffer_.append(p, n);
  }

  void flush() {
    write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  // The buffer's memory, for when no more runs are written.
  void release_buffer() { std::string().swap(buffer_); }

  void write(const char* p, std::size_t left) {
    while (left > 0) {
      const ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(size_));
      if (n < 0) {
        if (errno == EINTR) continue;
        core::throw_errno(errno, "temporary sort file");
      }
      p += n;
      left -= static_cast<std::size_t>(n);
      size_ += static_cast<std::uint64_t>(n);
    }
  }

  std::size_t read(std::uint64_t offset, char* p, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t got = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (got < 0) {
        if (errno == EINTR) continue;
        core::throw_errno(errno, "temporary sort file");
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string buffer_;
};

struct Run {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// Reads the records of one run in order.
class RunCursor {
 public:
  RunCursor(const RunFile& file, Run run) : file_(file), pos_(run.begin), end_(run.end) {}

  // Loads the next record; false at the end of the run.
  bool advance() {
    if (pos_ >= end_ && buffer_pos_ == buffer_.size()) return false;
    char header[kRecordHeader];
    take(header, kRecordHeader);
    key_size_ = get_u32(header);
    row_size_ = get_u32(header + 4);
    record_.resize(key_size_ + row_size_);
    take(record_.data(), record_.size());
    return true;
  }

  const char* key() const { return record_.data(); }
  std::size_t key_size() const { return key_size_; }
  const char* row() const { return record_.data() + key_size_; }
  std::size_t row_size() const { return row_size_; }

 private:
  void take(char* p, std::size_t n) {
    while (n > 0) {
      if (buffer_pos_ == buffer_.size()) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBuffer, end_ - pos_));
        buffer_.resize(want);
        const std::size_t got = want == 0 ? 0 : file_.read(pos_, buffer_.data(), want);
        if (got == 0) throw core::Failure(core::err::DeviceIoError, "temporary sort file", core::kSourceDatabase);
        buffer_.resize(got);
        buffer_pos_ = 0;
        pos_ += got;
      }
      const std::size_t chunk = std::min(n, buffer_.size() - buffer_pos_);
      std::memcpy(p, buffer_.data() + buffer_pos_, chunk);
      buffer_pos_ += chunk;
      p += chunk;
      n -= chunk;
    }
  }

  const RunFile& file_;
  std::uint64_t pos_;
  std::uint64_t end_;
  std::string buffer_;
  std::size_t buffer_pos_ = 0;
  std::string record_;
  std::size_t key_size_ = 0;
  std::size_t row_size_ = 0;
};

// A record in memory with the first 16 bytes of its key, which decide most comparisons without
// touching the record.
struct Entry {
  std::uint64_t prefix[2];
  const char* record;
  std::uint64_t sequence;
};

constexpr std::size_t kPrefixBytes = sizeof(Entry::prefix);

bool entry_less(const Entry& a, const Entry& b) {
  if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
  if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
  const std::size_t an = get_u32(a.record);
  const std::size_t bn = get_u32(b.record);
  if (an > kPrefixBytes || bn > kPrefixBytes) {
    const int c = compare_keys(a.record + kRecordHeader, an, b.record + kRecordHeader, bn);
    if (c != 0) return c < 0;
  } else if (an != bn) {
    return an < bn;
  }
  return a.sequence < b.sequence;
}

// Rows that never left memory.
class MemoryStream : public RowStream {
 public:
  MemoryStream(std::vector<Block> blocks, std::vector<std::unique_ptr<char[]>> large, std::vector<Entry> entries)
      : blocks_(std::move(blocks)), large_(std::move(large)), entries_(std::move(entries)) {
    count_ = static_cast<long long>(entries_.size());
  }

  bool next(std::vector<Value>& row) override {
    if (next_ >= entries_.size()) {
      release();
      return false;
    }
    const char* record = entries_[next_++].record;
    const std::size_t key = get_u32(record);
    const std::size_t size = get_u32(record + 4);
    decode_row(record + kRecordHeader + key, size, row);
    return true;
  }

 private:
  void release() {
    entries_.clear();
    entries_.shrink_to_fit();
    blocks_.clear();
    large_.clear();
  }
  std::vector<Block> blocks_;
  std::vector<std::unique_ptr<char[]>> large_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

// Rows kept in the order they came in, from the stretches of memory that hold them one after
// another.
class ArrivalStream : public RowStream {
 public:
  ArrivalStream(std::vector<Block> blocks, std::vector<std::unique_ptr<char[]>> large,
                std::vector<std::pair<const char*, std::size_t>> pieces, long long count)
      : blocks_(std::move(blocks)), large_(std::move(large)), pieces_(std::move(pieces)) {
    count_ = count;
  }

  bool next(std::vector<Value>& row) override {
    while (piece_ < pieces_.size() && at_ >= pieces_[piece_].second) {
      ++piece_;
      at_ = 0;
    }
    if (piece_ >= pieces_.size()) {
      blocks_.clear();
      large_.clear();
      pieces_.clear();
      return false;
    }
    const char* record = pieces_[piece_].first + at_;
    const std::size_t key = get_u32(record);
    const std::size_t size = get_u32(record + 4);
    decode_row(record + kRecordHeader + key, size, row);
    at_ += kRecordHeader + key + size;
    return true;
  }

 private:
  std::vector<Block> blocks_;
  std::vector<std::unique_ptr<char[]>> large_;
  std::vector<std::pair<const char*, std::size_t>> pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
};

// Rows merged from the sorted runs of a temporary file; equal keys come from the earlier run
// first, so the order of arrival holds among them.
class MergeStream : public RowStream {
 public:
  MergeStream(std::unique_ptr<RunFile> file, const std::vector<Run>& runs, long long count)
      : file_(std::move(file)), heap_(Later{this}) {
    count_ = count;
    cursors_.reserve(runs.size());
    for (const Run& run : runs) cursors_.emplace_back(*file_, run);
    for (std::size_t i = 0; i < cursors_.size(); ++i) {
      if (cursors_[i].advance()) heap_.push(i);
    }
  }

  bool next(std::vector<Value>& row) override {
    if (heap_.empty()) return false;
    const std::size_t i = heap_.top();
    heap_.pop();
    decode_row(cursors_[i].row(), cursors_[i].row_size(), row);
    if (cursors_[i].advance()) heap_.push(i);
    return true;
  }

 private:
  struct Later {
    const MergeStream* self;
    bool operator()(std::size_t a, std::size_t b) const {
      const RunCursor& x = self->cursors_[a];
      const RunCursor& y = self->cursors_[b];
      const int c = compare_keys(x.key(), x.key_size(), y.key(), y.key_size());
      if (c != 0) return c > 0;
      return a > b;
    }
  };

  std::unique_ptr<RunFile> file_;
  std::vector<RunCursor> cursors_;
  std::priority_queue<std::size_t, std::vector<std::size_t>, Later> heap_;
};

}  // namespace

struct RowSorter::State {
  int key_field;
  bool descending;
  std::shared_ptr<const TextCollator> collator;
  std::size_t budget = sort_memory_budget();

  std::vector<Block> blocks;                     // records of kBlockSize blocks
  std::vector<std::unique_ptr<char[]>> large;   // records too big to share a block, one each
  std::vector<Block> spare;                     // blocks emptied by a spill, used again
  char* current = nullptr;  // the block being filled
  std::size_t block_used = 0;
  std::size_t memory = 0;  // bytes of records held (blocks add at most one block more)
  // Rows in their order: by key, through `entries`; in the order of arrival, as the stretches of
  // memory the records fill one after another (no entry a row).
  std::vector<Entry> entries;
  std::vector<std::pair<const char*, std::size_t>> pieces;
  bool stretch_open = false;  // the next record in the current block extends the last piece
  std::uint64_t sequence = 0;
  long long count = 0;

  std::unique_ptr<RunFile> file;
  std::vector<Run> runs;

  std::string key;
  std::string row;

  bool in_arrival_order() const { return key_field < 0; }

  char* allocate(std::size_t n) {
    memory += n;
    if (n > kBlockSize / 4) {
      large.emplace_back(new char[n]);
      if (in_arrival_order()) {
        pieces.emplace_back(large.back().get(), n);
        stretch_open = false;  // the records after it are a stretch of their own
      }
      return large.back().get();
    }
    if (current == nullptr || block_used + n > kBlockSize) {
      if (spare.empty()) {
        blocks.push_back(platform::large_block(kBlockSize));
      } else {
        // A block the process has touched already: no fresh pages to fault in.
        blocks.push_back(std::move(spare.back()));
        spare.pop_back();
      }
      current = blocks.back().get();
      block_used = 0;
      stretch_open = false;
    }
    char* p = current + block_used;
    block_used += n;
    if (in_arrival_order()) {
      if (!stretch_open) pieces.emplace_back(p, 0);
      pieces.back().second += n;
      stretch_open = true;
    }
    return p;
  }

  void order() {
    if (key_field >= 0) std::sort(entries.begin(), entries.end(), entry_less);
  }

  void spill() {
    order();
    if (!file) file = std::make_unique<RunFile>();
    Run run;
    run.begin = file->size();
    for (const Entry& e : entries) {
      const std::size_t size = kRecordHeader + get_u32(e.record) + get_u32(e.record + 4);
      file->append(e.record, size);
    }
    for (const auto& [records, size] : pieces) file->append(records, size);
    file->flush();
    run.end = file->size();
    runs.push_back(run);
    entries.clear();
    pieces.clear();
    stretch_open = false;
    for (auto& block : blocks) spare.push_back(std::move(block));
    blocks.clear();
    large.clear();
    current = nullptr;
    block_used = 0;
    memory = 0;
  }
};

RowSorter::RowSorter(int key_field, bool descending, std::shared_ptr<const TextCollator> collator)
    : state_(std::make_unique<State>()) {
  state_->key_field = key_field;
  state_->descending = descending;
  state_->collator = std::move(collator);
}

RowSorter::~RowSorter() = default;

void RowSorter::add(const std::vector<Value>& row) {
  State& s = *state_;
  s.key.clear();
  if (s.key_field >= 0) {
    const Value& field = static_cast<std::size_t>(s.key_field) < row.size() ? row[static_cast<std::size_t>(s.key_field)] : Value{};
    append_sort_key(field, *s.collator, s.descending, s.key);
  }
  s.row.clear();
  encode_row(row, s.row);
  if (s.key.size() > UINT32_MAX || s.row.size() > UINT32_MAX) throw std::bad_alloc();
  // While the list of entries grows it is there twice, old and new: when that would pass the
  // budget, the rows held go to a run first and the list keeps the size it has.
  if (s.entries.size() == s.entries.capacity() && !s.entries.empty() &&
      s.memory + 3 * s.entries.capacity() * sizeof(Entry) > s.budget) {
    s.spill();
  }
  const std::size_t size = kRecordHeader + s.key.size() + s.row.size();
  char* record = s.allocate(size);
  put_u32(record, static_cast<std::uint32_t>(s.key.size()));
  put_u32(record + 4, static_cast<std::uint32_t>(s.row.size()));
  std::memcpy(record + kRecordHeader, s.key.data(), s.key.size());
  std::memcpy(record + kRecordHeader + s.key.size(), s.row.data(), s.row.size());
  if (!s.in_arrival_order()) {
    s.entries.push_back(Entry{{key_prefix(s.key.data(), s.key.size(), 0), key_prefix(s.key.data(), s.key.size(), 8)},
                              record, s.sequence++});
  }
  ++s.count;
  if (s.memory + s.entries.capacity() * sizeof(Entry) > s.budget) s.spill();
}

std::unique_ptr<RowStream> RowSorter::finish() {
  State& s = *state_;
  std::unique_ptr<RowStream> stream;
  if (s.runs.empty() && s.in_arrival_order()) {
    stream = std::make_unique<ArrivalStream>(std::move(s.blocks), std::move(s.large), std::move(s.pieces), s.count);
  } else if (s.runs.empty()) {
    s.order();
    stream = std::make_unique<MemoryStream>(std::move(s.blocks), std::move(s.large), std::move(s.entries));
  } else {
    if (!s.entries.empty() || !s.pieces.empty()) s.spill();
    // The memory of the sort goes before the merge's read buffers come.
    s.file->release_buffer();
    s.spare.clear();
    std::vector<Entry>().swap(s.entries);
    stream = std::make_unique<MergeStream>(std::move(s.file), s.runs, s.count);
  }
  const auto key_field = s.key_field;
  const auto descending = s.descending;
  auto collator = std::move(s.collator);
  state_ = std::make_unique<State>();
  state_->key_field = key_field;
  state_->descending = descending;
  state_->collator = std::move(collator);
  return stream;
}

std::size_t sort_memory_budget() { return budget().bytes(); }

void set_sort_memory_budget(std::size_t bytes) { budget().set(bytes); }

}  // namespace quorvane::database
