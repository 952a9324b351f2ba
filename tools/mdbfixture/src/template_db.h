// The empty database every output starts from (an Access-made Jet 4 file), held in memory so that
// its system tables, usage maps and indexes can be patched before it is written as the first
// pages of the output.
#pragma once

#include <cstdint>
#include <utility>

#include "bytes.h"
#include "page_file.h"

namespace quorvane::mdbfixture {

class TemplateDb {
 public:
  // Checks that `bytes` is a Jet 4 database of whole pages.
  explicit TemplateDb(Bytes bytes);

  // The template built into the program.
  static TemplateDb BuiltIn();

  std::uint32_t page_count() const;
  std::uint8_t* page(std::uint32_t n);
  const std::uint8_t* page(std::uint32_t n) const;

  // A table definition with its continuation pages joined (headers of later pages dropped).
  Bytes TableDef(std::uint32_t first_page) const;

  // The bytes of a row on a data page, found from its row pointer.
  std::pair<std::uint8_t*, std::size_t> Row(std::uint32_t row_pointer);

  void WriteTo(PageFile& file) const;

 private:
  Bytes bytes_;
};

}  // namespace quorvane::mdbfixture
