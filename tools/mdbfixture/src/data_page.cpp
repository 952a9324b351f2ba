#include "data_page.h"

#include <cstring>
#include <stdexcept>

namespace quorvane::mdbfixture {

DataPage::DataPage(std::uint32_t page) : page_(page) {
  buf_[0] = jet::kPageData;
  buf_[1] = 0x01;
  Put16(&buf_[jet::kDataFreeSpaceOffset], static_cast<std::uint16_t>(free_));
}

DataPage DataPage::ForTable(std::uint32_t page, std::uint32_t tdef_page) {
  DataPage p(page);
  Put32(&p.buf_[jet::kDataTdefOffset], tdef_page);
  return p;
}

DataPage DataPage::ForLongValues(std::uint32_t page) {
  DataPage p(page);
  std::memcpy(&p.buf_[jet::kDataTdefOffset], "LVAL", 4);
  return p;
}

std::uint8_t DataPage::Add(const std::uint8_t* row, std::size_t size) {
  if (!Fits(size)) throw std::logic_error("row does not fit on the data page");
  top_ -= size;
  std::memcpy(&buf_[top_], row, size);
  Put16(&buf_[jet::kDataRowTableOffset + 2 * rows_], static_cast<std::uint16_t>(top_));
  free_ -= size + 2;
  const auto number = static_cast<std::uint8_t>(rows_++);
  Put16(&buf_[jet::kDataFreeSpaceOffset], static_cast<std::uint16_t>(free_));
  Put16(&buf_[jet::kDataRowCountOffset], static_cast<std::uint16_t>(rows_));
  return number;
}

}  // namespace quorvane::mdbfixture
