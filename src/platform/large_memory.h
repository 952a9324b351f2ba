// Memory for large working buffers (sort blocks, records kept for joins): where the system
// gives memory in huge pages on request (transparent huge pages in "madvise" mode), these
// buffers ask for them, so that filling hundreds of megabytes takes a fault every 2 MiB instead
// of every 4 KiB. Elsewhere they are plain memory.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace quorvane::platform {

// `bytes` of uninitialised memory, released with release_large; throws std::bad_alloc.
void* allocate_large(std::size_t bytes);
void release_large(void* p) noexcept;

struct ReleaseLarge {
  void operator()(char* p) const noexcept { release_large(p); }
};
using LargeBlock = std::unique_ptr<char[], ReleaseLarge>;

inline LargeBlock large_block(std::size_t bytes) { return LargeBlock(static_cast<char*>(allocate_large(bytes))); }

// An allocator for vectors that grow large: from 2 MiB on, their memory comes from
// allocate_large.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  static constexpr std::size_t kLarge = std::size_t{2} << 20;

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLarge) return std::allocator<T>().allocate(n);
    return static_cast<T*>(allocate_large(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLarge) return std::allocator<T>().deallocate(p, n);
    release_large(p);
  }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace quorvane::platform
