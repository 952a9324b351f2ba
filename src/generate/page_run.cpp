#include "generate/page_run.h"

namespace quorvane::generate {

namespace {

PageRun*& current_run() {
  static PageRun* run = nullptr;
  return run;
}

}  // namespace

PageRun::PageRun(const std::string& output_path) : writer_(output_path), previous_(current_run()) {
  current_run() = this;
}

PageRun::~PageRun() {
  writer_.finish();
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
