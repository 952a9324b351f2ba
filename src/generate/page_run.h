// The page being generated. A PageRun owns the output file of one generation run from the page
// head to the footer: while it lives, every line written for its path (File_WriteLine and the
// stages) goes through its one open, buffered PageWriter, and a file that cannot be written is
// reported once for the whole run. A stage called outside any run joins nothing and writes
// through a run of its own that ends when the stage returns.
#pragma once

#include <optional>
#include <string>

#include "generate/page_writer.h"

namespace quorvane::generate {

class PageRun {
 public:
  // Starts the run for `output_path` and makes it the current one. A run that replaces the file
  // leaves the old one whole until the page is finished (PageWriter::Mode::Replace).
  explicit PageRun(const std::string& output_path, PageWriter::Mode mode = PageWriter::Mode::Append);
  // Finishes the file and gives the current place back to the run before it. Left by an
  // exception, a replacing run drops its new page and the old one stays.
  ~PageRun();
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;

  const std::string& path() const { return writer_.path(); }
  PageWriter& writer() { return writer_; }

  // The run writing `path`, or nullptr.
  static PageRun* current_for(const std::string& path);

 private:
  PageWriter writer_;
  PageRun* previous_;
  int uncaught_at_start_;
};

// The writer a stage uses for `path`: the current run's, or one of the stage's own.
class StageOutput {
 public:
  explicit StageOutput(const std::string& path);
  PageWriter& writer() { return run_->writer(); }

 private:
  std::optional<PageRun> own_;
  PageRun* run_;
};

}  // namespace quorvane::generate
