#include "generate/page_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/error.h"
#include "core/error_reporter.h"
#include "generate/html_text.h"

namespace quorvane::generate {

namespace {

// Room beyond that for the line that crosses it.
constexpr std::size_t kLineRoom = 64 * 1024;

}  // namespace

std::string page_form(std::string_view text) {
  std::string out;
  append_ascii(out, text);
  return out;
}

PageWriter::PageWriter(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {}

PageWriter::~PageWriter() { finish(); }

char* PageWriter::room(std::size_t bytes) {
  if (used_ + bytes > capacity_) {
    // Lines are handed to the file whole, so a very long one grows the buffer beyond its usual size.
    const std::size_t capacity = std::max(used_ + bytes, std::max(capacity_ * 2, kFlushSize + kLineRoom));
    auto grown = std::make_unique<char[]>(capacity);
    if (used_ > 0) std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + used_;
}

void PageWriter::write(std::string_view text) {
  if (failed_) return;
  char* const at = room(kMaxPageBytesPerByte * text.size());
  used_ += static_cast<std::size_t>(put_ascii(at, text) - at);
}

void PageWriter::write_escaped_growing(std::string_view text) {
  if (failed_) return;
  char* const at = room(kMaxPageBytesPerByte * text.size());
  used_ += static_cast<std::size_t>(put_escaped(at, text) - at);
}

void PageWriter::write_prepared_growing(std::string_view page_text) {
  if (failed_) return;
  std::memcpy(room(page_text.size()), page_text.data(), page_text.size());
  used_ += page_text.size();
}

void PageWriter::end_line_opening() {
  if (failed_) return;
  std::memcpy(room(2), "\r\n", 2);
  used_ += 2;
  if (fd_ < 0) {
    open();
  } else if (used_ >= kFlushSize) {
    flush();
  }
}

void PageWriter::write_line(std::string_view text) {
  write(text);
  end_line();
}

void PageWriter::open() noexcept {
  if (mode_ == Mode::Replace && !platform::is_special_file(path_)) {
    fd_ = replacement_.emplace(path_).open();
  } else {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) fail(errno);
}

void PageWriter::flush() noexcept {
  if (failed_ || used_ == 0) return;
  if (fd_ < 0) {
    open();
    if (fd_ < 0) return;
  }
  std::string_view rest(buffer_.get(), used_);
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  used_ = 0;
}

void PageWriter::finish() noexcept {
  flush();
  if (replacement_) {
    fd_ = -1;  // the replacement closes it
    const int error = replacement_->commit();
    replacement_.reset();
    mode_ = Mode::Append;
    if (error != 0) fail(error);
  } else if (fd_ >= 0) {
    const int closed = ::close(fd_);
    const int close_errno = errno;
    fd_ = -1;
    if (closed != 0 && close_errno != EINTR) fail(close_errno);
  }
}

void PageWriter::abandon() noexcept {
  if (!replacement_) return finish();
  replacement_->discard();
  replacement_.reset();
  fd_ = -1;
  used_ = 0;
  mode_ = Mode::Append;
}

void PageWriter::fail(int errno_value) noexcept {
  if (replacement_) {
    replacement_->discard();  // closes the file; the old page stays
    replacement_.reset();
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
  buffer_.reset();
  used_ = 0;
  capacity_ = 0;
  if (failed_) return;
  failed_ = true;
  core::guarded(kFileWriteLineProcedure, [&] { core::throw_errno(errno_value, path_); });
}

}  // namespace quorvane::generate
