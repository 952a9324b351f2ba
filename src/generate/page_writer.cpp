#include "generate/page_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/error.h"
#include "core/error_reporter.h"
#include "generate/html_text.h"

namespace quorvane::generate {

namespace {

// Buffered bytes are handed to the file when a line end finds at least this many.
constexpr std::size_t kFlushSize = 256 * 1024;

}  // namespace

std::string page_form(std::string_view text) {
  std::string out;
  append_ascii(out, text);
  return out;
}

PageWriter::PageWriter(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {}

PageWriter::~PageWriter() { finish(); }

void PageWriter::write(std::string_view text) {
  if (!failed_) append_ascii(buffer_, text);
}

void PageWriter::write_escaped(std::string_view text) {
  if (!failed_) append_escaped(buffer_, text);
}

void PageWriter::write_prepared(std::string_view page_text) {
  if (!failed_) buffer_ += page_text;
}

void PageWriter::end_line() {
  if (failed_) return;
  buffer_ += "\r\n";
  if (fd_ < 0) {
    open();
  } else if (buffer_.size() >= kFlushSize) {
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
  if (failed_ || buffer_.empty()) return;
  if (fd_ < 0) {
    open();
    if (fd_ < 0) return;
  }
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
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
  buffer_.clear();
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
  buffer_.clear();
  buffer_.shrink_to_fit();
  if (failed_) return;
  failed_ = true;
  core::guarded(kFileWriteLineProcedure, [&] { core::throw_errno(errno_value, path_); });
}

}  // namespace quorvane::generate
