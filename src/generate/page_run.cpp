#include "generate/page_run.h"

#include <exception>

namespace quorvane::generate {

namespace {

PageRun*& current_run() {
  static PageRun* run = nullptr;
  return run;
}

}  // namespace

PageRun::PageRun(const std::string& output_path, PageWriter::Mode mode)
    : writer_(output_path, mode), previous_(current_run()), uncaught_at_start_(std::uncaught_exceptions()) {
  current_run() = this;
}

PageRun::~PageRun() {
  if (std::uncaught_exceptions() > uncaught_at_start_) writer_.abandon();
  else writer_.finish();
  current_run() = previous_;
}

PageRun* PageRun::current_for(const std::string& path) {
  PageRun* run = current_run();
  return run && run->path() == path ? run : nullptr;
}

StageOutput::StageOutput(const std::string& path) : run_(PageRun::current_for(path)) {
  if (!run_) run_ = &own_.emplace(path);
}

}  // namespace quorvane::generate
