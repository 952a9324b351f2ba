// Little-endian reads and writes into byte buffers, the only integer layout of Jet pages (index
// keys aside).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quorvane::mdbfixture {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void Put64(std::uint8_t* p, std::uint64_t v) {
  Put32(p, static_cast<std::uint32_t>(v));
  Put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(Get16(p)) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}

// Appending writer over a byte vector.
class ByteSink {
 public:
  explicit ByteSink(Bytes& out) : out_(out) {}
  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) { std::uint8_t b[2]; Put16(b, v); out_.insert(out_.end(), b, b + 2); }
  void U24(std::uint32_t v) { std::uint8_t b[3]; Put24(b, v); out_.insert(out_.end(), b, b + 3); }
  void U32(std::uint32_t v) { std::uint8_t b[4]; Put32(b, v); out_.insert(out_.end(), b, b + 4); }
  void U64(std::uint64_t v) { std::uint8_t b[8]; Put64(b, v); out_.insert(out_.end(), b, b + 8); }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

 private:
  Bytes& out_;
};

// A page pointer as rows and usage maps hold it: row number in the low byte, page above it.
inline std::uint32_t RowPointer(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }

}  // namespace quorvane::mdbfixture
