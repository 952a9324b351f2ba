#include "usage_map.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "bytes.h"
#include "data_page.h"

namespace quorvane::mdbfixture {
namespace {

void SetBit(std::uint8_t* bits, std::size_t index) {
  bits[index / 8] |= static_cast<std::uint8_t>(1u << (index % 8));
}

std::array<std::uint8_t, jet::kPageSize> NewBitmapPage() {
  std::array<std::uint8_t, jet::kPageSize> page{};
  page[0] = jet::kPageUsageMap;
  page[1] = 0x01;
  return page;
}

}  // namespace

UsageMapRow BuildUsageMap(const std::vector<std::uint32_t>& pages, PageFile& file) {
  UsageMapRow row{};
  if (pages.empty()) return row;  // inline, start page 0, no bits
  const std::uint32_t start = pages.front() / 8 * 8;
  if (pages.back() - start < jet::kInlineMapPages) {
    row[0] = jet::kMapInline;
    Put32(&row[1], start);
    for (std::uint32_t p : pages) SetBit(&row[5], p - start);
    return row;
  }
  row[0] = jet::kMapReference;
  std::size_t i = 0;
  while (i < pages.size()) {
    const std::size_t slot = pages[i] / jet::kPagesPerMapPage;
    if (slot >= jet::kReferenceMapPointers) throw std::runtime_error("usage map beyond 2 GB");
    auto bitmap = NewBitmapPage();
    const std::uint32_t first = static_cast<std::uint32_t>(slot * jet::kPagesPerMapPage);
    for (; i < pages.size() && pages[i] / jet::kPagesPerMapPage == slot; ++i)
      SetBit(&bitmap[4], pages[i] - first);
    const std::uint32_t map_page = file.Allocate();
    file.Write(map_page, bitmap.data());
    Put32(&row[1 + 4 * slot], map_page);
  }
  return row;
}

std::vector<std::uint32_t> ReadUsageMap(const std::uint8_t* row, std::size_t size,
                                        const std::function<const std::uint8_t*(std::uint32_t)>& read_page) {
  std::vector<std::uint32_t> pages;
  if (size < 5) return pages;
  if (row[0] == jet::kMapInline) {
    const std::uint32_t start = Get32(row + 1);
    for (std::size_t bit = 0; bit < (size - 5) * 8; ++bit)
      if (row[5 + bit / 8] & (1u << (bit % 8))) pages.push_back(start + static_cast<std::uint32_t>(bit));
    return pages;
  }
  if (row[0] != jet::kMapReference) throw std::runtime_error("unknown usage map type");
  for (std::size_t slot = 0; slot < (size - 1) / 4; ++slot) {
    const std::uint32_t map_page = Get32(row + 1 + 4 * slot);
    if (map_page == 0) continue;
    const std::uint8_t* bits = read_page(map_page);
    if (bits[0] != jet::kPageUsageMap) throw std::runtime_error("usage map points at a non-map page");
    for (std::size_t bit = 0; bit < jet::kPagesPerMapPage; ++bit)
      if (bits[4 + bit / 8] & (1u << (bit % 8)))
        pages.push_back(static_cast<std::uint32_t>(slot * jet::kPagesPerMapPage + bit));
  }
  return pages;
}

UsageMapRow BuildGlobalFreeMap(PageFile& file) {
  UsageMapRow row{};
  if (file.PageCount() <= jet::kInlineMapPages) {
    row[0] = jet::kMapInline;
    for (std::size_t p = file.PageCount(); p < jet::kInlineMapPages; ++p) SetBit(&row[5], p);
    return row;
  }
  // Enough bitmap pages to cover every page including themselves.
  std::size_t maps = 0;
  while (maps * jet::kPagesPerMapPage < file.PageCount() + maps) ++maps;
  if (maps > jet::kReferenceMapPointers) throw std::runtime_error("global usage map beyond 2 GB");
  std::vector<std::uint32_t> map_pages(maps);
  for (auto& p : map_pages) p = file.Allocate();
  const std::uint32_t total = file.PageCount();
  row[0] = jet::kMapReference;
  for (std::size_t slot = 0; slot < maps; ++slot) {
    auto bitmap = NewBitmapPage();
    const std::size_t first = slot * jet::kPagesPerMapPage;
    for (std::size_t bit = 0; bit < jet::kPagesPerMapPage; ++bit)
      if (first + bit >= total) SetBit(&bitmap[4], bit);
    file.Write(map_pages[slot], bitmap.data());
    Put32(&row[1 + 4 * slot], map_pages[slot]);
  }
  return row;
}

std::vector<std::uint32_t> WriteUsageMapRows(const std::vector<UsageMapRow>& maps, PageFile& file) {
  std::vector<std::uint32_t> pointers;
  std::optional<DataPage> page;
  for (std::size_t i = 0; i < maps.size(); i += 2) {
    const std::size_t pair = std::min<std::size_t>(2, maps.size() - i);
    if (page && (page->rows() + pair > jet::kMaxRowsPerPage ||
                 page->free_space() < pair * (jet::kUsageMapRowSize + 2))) {
      file.Write(page->page(), page->data());
      page.reset();
    }
    if (!page) page = DataPage::ForTable(file.Allocate(), 0);
    for (std::size_t k = i; k < i + 2 && k < maps.size(); ++k)
      pointers.push_back(RowPointer(page->page(), page->Add(maps[k].data(), maps[k].size())));
  }
  if (page) file.Write(page->page(), page->data());
  return pointers;
}

}  // namespace quorvane::mdbfixture
