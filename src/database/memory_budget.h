// How many bytes a piece of work may hold in memory before it goes to temporary files: a default,
// whole mebibytes from an environment variable when it names a positive number, or what a test
// sets.
#pragma once

#include <atomic>
#include <cstddef>

namespace quorvane::database {

class MemoryBudget {
 public:
  MemoryBudget(const char* variable, std::size_t default_bytes);
  std::size_t bytes() const { return bytes_.load(); }
  void set(std::size_t bytes) { bytes_.store(bytes); }

 private:
  std::atomic<std::size_t> bytes_;
};

}  // namespace quorvane::database
