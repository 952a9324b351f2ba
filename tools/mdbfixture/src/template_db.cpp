#include "template_db.h"

#include <stdexcept>

#include "jet_format.h"

extern "C" const unsigned char qv_mdbfixture_template[];
extern "C" const unsigned long qv_mdbfixture_template_size;

namespace quorvane::mdbfixture {

TemplateDb::TemplateDb(Bytes bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() < 5 * jet::kPageSize || bytes_.size() % jet::kPageSize != 0 || bytes_[0] != 0 ||
      bytes_[0x14] != 0x01)
    throw std::runtime_error("template is not a Jet 4 database");
}

TemplateDb TemplateDb::BuiltIn() {
  return TemplateDb(Bytes(qv_mdbfixture_template, qv_mdbfixture_template + qv_mdbfixture_template_size));
}

std::uint32_t TemplateDb::page_count() const {
  return static_cast<std::uint32_t>(bytes_.size() / jet::kPageSize);
}

std::uint8_t* TemplateDb::page(std::uint32_t n) {
  if (n >= page_count()) throw std::out_of_range("template page " + std::to_string(n));
  return bytes_.data() + static_cast<std::size_t>(n) * jet::kPageSize;
}

const std::uint8_t* TemplateDb::page(std::uint32_t n) const {
  return const_cast<TemplateDb*>(this)->page(n);
}

Bytes TemplateDb::TableDef(std::uint32_t first_page) const {
  const std::uint8_t* p = page(first_page);
  if (p[0] != jet::kPageTableDef) throw std::runtime_error("not a table definition page");
  Bytes out(p, p + jet::kPageSize);
  for (std::uint32_t next = Get32(p + 4); next != 0;) {
    const std::uint8_t* q = page(next);
    out.insert(out.end(), q + 8, q + jet::kPageSize);
    next = Get32(q + 4);
  }
  return out;
}

std::pair<std::uint8_t*, std::size_t> TemplateDb::Row(std::uint32_t pointer) {
  std::uint8_t* p = page(pointer >> 8);
  const std::size_t row = pointer & 0xff;
  if (p[0] != jet::kPageData || row >= Get16(p + jet::kDataRowCountOffset))
    throw std::runtime_error("row pointer does not name a row");
  const std::size_t start = Get16(p + jet::kDataRowTableOffset + 2 * row) & 0x1fff;
  const std::size_t end =
      row == 0 ? jet::kPageSize : (Get16(p + jet::kDataRowTableOffset + 2 * (row - 1)) & 0x1fff);
  if (start > end || end > jet::kPageSize) throw std::runtime_error("damaged row offset table");
  return {p + start, end - start};
}

void TemplateDb::WriteTo(PageFile& file) const {
  for (std::uint32_t n = 0; n < page_count(); ++n) file.Write(n, page(n));
}

}  // namespace quorvane::mdbfixture
