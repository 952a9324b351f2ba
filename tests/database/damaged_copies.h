// Copies of a database's bytes with damage written in, for the reader's tests of damaged files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace quorvane::testing {

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Gives every data page of one table (`table_id`: its id in the catalogue) a row count beyond what
// a page can hold; returns how many pages were changed. Jet 4 and later pages (4 KiB).
inline std::size_t damage_row_counts(std::string& bytes, std::int64_t table_id) {
  const auto owner = static_cast<std::uint32_t>(table_id) & 0xFFFFFF;
  std::size_t damaged = 0;
  for (std::size_t p = 1; p < bytes.size() / 4096; ++p) {
    char* page = bytes.data() + p * 4096;
    std::uint32_t page_owner;
    std::memcpy(&page_owner, page + 4, 4);
    if (page[0] != 1 || page_owner != owner) continue;
    page[12] = '\xff';
    page[13] = '\x7f';
    ++damaged;
  }
  return damaged;
}

}  // namespace quorvane::testing
