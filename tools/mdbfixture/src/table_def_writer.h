// Table definition (TDEF) pages of a user table: header with row count and usage-map pointers,
// one 25-byte block per column, the column names in UTF-16 and the usage-map pointers of each
// long-value column. A definition longer than a page continues on further pages.
#pragma once

#include <cstdint>
#include <vector>

#include "bytes.h"
#include "page_file.h"
#include "table_layout.h"

namespace quorvane::mdbfixture {

struct TableDefMaps {
  std::uint32_t owned = 0;  // row pointers of the table's usage maps
  std::uint32_t free = 0;
  struct LongValue {
    std::uint16_t column_number;
    std::uint32_t owned;
    std::uint32_t free;
  };
  std::vector<LongValue> long_values;
};

Bytes BuildTableDef(const TableLayout& layout, std::uint32_t row_count, const TableDefMaps& maps);

// Writes the definition starting at `first_page`, allocating continuation pages as needed.
void WriteTableDef(const Bytes& tdef, std::uint32_t first_page, PageFile& file);

}  // namespace quorvane::mdbfixture
