// Streams the rows of one table onto data pages in file order, and its long values onto LVAL
// pages of their own column, keeping the page lists that the usage maps are built from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data_page.h"
#include "page_file.h"
#include "row_encoder.h"
#include "table_def_writer.h"
#include "usage_map.h"

namespace quorvane::mdbfixture {

class TableDataWriter : public LongValueStore {
 public:
  TableDataWriter(PageFile& file, const TableLayout& layout, std::uint32_t tdef_page);

  // Adds a row and returns its row pointer (page and row number).
  std::uint32_t Add(const std::vector<Value>& values);
  // Writes the pages still open. No rows may be added afterwards.
  void Finish();

  std::uint64_t rows() const { return rows_; }
  const std::vector<std::uint32_t>& data_pages() const { return data_pages_; }
  // LVAL pages of the layout column at `column` (empty for other columns).
  const std::vector<std::uint32_t>& long_value_pages(std::size_t column) const {
    return lval_pages_[column];
  }
  // Pages that still have room, for the "free space" usage maps.
  std::optional<std::uint32_t> last_data_page() const { return last_data_page_; }
  std::optional<std::uint32_t> last_long_value_page(std::size_t column) const {
    return last_lval_page_[column];
  }

  LongValueRef Store(std::size_t column, const Bytes& data) override;

 private:
  void Flush(std::optional<DataPage>& page);

  PageFile& file_;
  RowEncoder encoder_;
  std::uint32_t tdef_page_;
  std::uint64_t rows_ = 0;
  Bytes row_;
  std::optional<DataPage> page_;
  std::vector<std::uint32_t> data_pages_;
  std::optional<std::uint32_t> last_data_page_;
  std::vector<std::optional<DataPage>> lval_page_;
  std::vector<std::vector<std::uint32_t>> lval_pages_;
  std::vector<std::optional<std::uint32_t>> last_lval_page_;
};

// Writes the usage maps of a finished table: its pages and those with room, the same for each
// long-value column, then `extra` (its indexes' maps). Returns the definition's map pointers;
// `extra_pointers`, when given, gets the row pointers of `extra` in order.
TableDefMaps WriteTableUsageMaps(const TableDataWriter& data, const TableLayout& layout,
                                 const std::vector<UsageMapRow>& extra, PageFile& file,
                                 std::vector<std::uint32_t>* extra_pointers = nullptr);

}  // namespace quorvane::mdbfixture
