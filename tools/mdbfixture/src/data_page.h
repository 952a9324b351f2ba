// One data page being filled with rows: the header, the row offset table growing from byte 14 and
// the rows growing down from the end of the page. Table rows and long-value (LVAL) rows use the
// same page form; only the owner field differs.
#pragma once

#include <array>
#include <cstdint>

#include "bytes.h"
#include "jet_format.h"

namespace quorvane::mdbfixture {

class DataPage {
 public:
  // A page of table rows owned by the table definition at `tdef_page`.
  static DataPage ForTable(std::uint32_t page, std::uint32_t tdef_page);
  // A page of long values (owner field "LVAL").
  static DataPage ForLongValues(std::uint32_t page);

  std::uint32_t page() const { return page_; }
  std::size_t rows() const { return rows_; }
  std::size_t free_space() const { return free_; }
  bool Fits(std::size_t row_size) const {
    return rows_ < jet::kMaxRowsPerPage && row_size + 2 <= free_;
  }
  // Adds a row (must fit) and returns its row number.
  std::uint8_t Add(const std::uint8_t* row, std::size_t size);
  const std::uint8_t* data() const { return buf_.data(); }

 private:
  DataPage(std::uint32_t page);

  std::array<std::uint8_t, jet::kPageSize> buf_{};
  std::uint32_t page_ = 0;
  std::size_t rows_ = 0;
  std::size_t free_ = jet::kDataInitialFreeSpace;
  std::size_t top_ = jet::kPageSize;  // start of the lowest row so far
};

}  // namespace quorvane::mdbfixture
