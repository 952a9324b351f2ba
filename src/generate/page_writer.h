// The output file of one generated page. The file is opened when the first line is complete and
// stays open until finish(); lines are collected in a buffer and handed to the file in large
// writes. A writer that appends opens the file for appending (and creates it); a writer that
// replaces writes a new file beside the old one and puts it in the old one's place at finish(), so
// that the old page stays whole until the new one is complete (a device or pipe named as the page
// is written to directly). The first failure to open or write the file is reported once, under
// "File_WriteLine" with the path and the system's reason; from then on the page's lines are
// dropped without further reports, so a page that cannot be written gives one message, not one
// per line.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "generate/html_text.h"
#include "platform/file_replacement.h"

namespace quorvane::generate {

// The reporting name of every failure to write the page.
inline constexpr const char* kFileWriteLineProcedure = "File_WriteLine";

// `text` in page form: characters outside ASCII as character references. For text written many
// times, made once and handed to write_prepared().
std::string page_form(std::string_view text);

class PageWriter {
 public:
  enum class Mode { Append, Replace };

  explicit PageWriter(std::string path, Mode mode = Mode::Append);
  // Finishes the file (see finish()).
  ~PageWriter();
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  const std::string& path() const { return path_; }

  // Appends to the current line: `text` with characters outside ASCII as character references.
  void write(std::string_view text);
  // Appends a value from the database: as write(), and "&", "<", ">", '"' escaped.
  void write_escaped(std::string_view text) {
    // Written in place while the buffer has room (a failed writer has none), else grown first.
    if (used_ + kMaxPageBytesPerByte * text.size() <= capacity_) {
      char* const at = buffer_.get() + used_;
      used_ += static_cast<std::size_t>(put_escaped(at, text) - at);
    } else {
      write_escaped_growing(text);
    }
  }
  // Appends text already in page form (see page_form()), as it is.
  void write_prepared(std::string_view page_text) {
    if (used_ + page_text.size() <= capacity_) {
      if (!page_text.empty()) std::memcpy(buffer_.get() + used_, page_text.data(), page_text.size());
      used_ += page_text.size();
    } else {
      write_prepared_growing(page_text);
    }
  }
  // Ends the current line with carriage return and line feed.
  void end_line() {
    // The file is open and the line fits: the common case, kept short.
    if (fd_ >= 0 && used_ + 2 <= capacity_) {
      buffer_[used_] = '\r';
      buffer_[used_ + 1] = '\n';
      used_ += 2;
      if (used_ >= kFlushSize) flush();
    } else {
      end_line_opening();
    }
  }
  // write(text), then end_line().
  void write_line(std::string_view text);

  // Hands everything buffered to the file and closes it, reporting a failure that shows only now
  // (a full disk) once; a replacing writer then puts the new page in the old one's place, unless a
  // failure was reported, when the old page stays and the new one is dropped. A later write opens
  // the file again for appending.
  void finish() noexcept;

  // For a writer that replaces: drops the new page unfinished, the old one staying as it was.
  // A writer that appends finishes the file.
  void abandon() noexcept;

  // Whether a failure has been reported; the rest of the page is then dropped.
  bool failed() const { return failed_; }

 private:
  // Buffered bytes are handed to the file when a line end finds at least this many.
  static constexpr std::size_t kFlushSize = 256 * 1024;

  // Where `bytes` more characters can be written, growing the buffer when they do not fit.
  char* room(std::size_t bytes);
  void write_escaped_growing(std::string_view text);
  void write_prepared_growing(std::string_view page_text);
  void end_line_opening();
  void open() noexcept;
  void flush() noexcept;
  void fail(int errno_value) noexcept;

  std::string path_;
  Mode mode_;
  std::optional<platform::FileReplacement> replacement_;
  std::unique_ptr<char[]> buffer_;  // the lines not yet handed to the file
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace quorvane::generate
