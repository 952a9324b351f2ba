#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace quorvane::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* allocate_large(std::size_t bytes) {
  // Aligned to a huge page, so that every whole huge page of it can be one.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (rounded < bytes) throw std::bad_alloc();
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Advice only: a system without huge pages ignores it or says no, and the memory serves as it is.
  ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

void release_large(void* p) noexcept { std::free(p); }

}  // namespace quorvane::platform
