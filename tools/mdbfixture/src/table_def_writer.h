// Table definition (TDEF) pages: header with row count and usage-map pointers, one 25-byte block
// per column, the column names in UTF-16, the indexes (a real index holds the keys, a logical
// index names it) and the usage-map pointers of each long-value column. A definition longer than
// a page continues on further pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"
#include "jet_format.h"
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

// One index of the table: its real part (key columns, pages, key count) and its logical part
// (name, primary key or not). Real and logical indexes are numbered alike.
struct TableDefIndex {
  std::string name;
  std::vector<std::uint16_t> columns;  // column numbers, in key order, all ascending
  std::uint8_t flags = 0;              // jet::kIndex* flags
  bool primary_key = false;
  std::uint32_t distinct_keys = 0;
  std::uint32_t owned_map = 0;  // row pointer of the usage map of its pages
  std::uint32_t root_page = 0;
};

Bytes BuildTableDef(const TableLayout& layout, std::uint32_t row_count, const TableDefMaps& maps,
                    std::uint8_t table_type = jet::kTableTypeUser,
                    const std::vector<TableDefIndex>& indexes = {});

// Writes the definition starting at `first_page`, allocating continuation pages as needed.
void WriteTableDef(const Bytes& tdef, std::uint32_t first_page, PageFile& file);

}  // namespace quorvane::mdbfixture
