// Usage maps: the 69-byte rows that list the pages a table (or a long-value column) owns. A map
// is written inline (a start page, a multiple of 8, and 512 bits) when the pages fit in that
// window, and otherwise as a reference map whose bits live on usage-map pages of their own
// (4092 bytes of bits each, up to 17 of them: enough for the whole 2 GB file).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "jet_format.h"
#include "page_file.h"

namespace quorvane::mdbfixture {

using UsageMapRow = std::array<std::uint8_t, jet::kUsageMapRowSize>;

// The map of exactly `pages` (ascending, no duplicates). Bitmap pages of a reference map are
// allocated from and written to `file`.
UsageMapRow BuildUsageMap(const std::vector<std::uint32_t>& pages, PageFile& file);

// The pages listed by an existing map row; `read_page` gives access to bitmap pages.
std::vector<std::uint32_t> ReadUsageMap(const std::uint8_t* row, std::size_t size,
                                        const std::function<const std::uint8_t*(std::uint32_t)>& read_page);

// Writes map rows on data pages of their own (two rows per map owner, never split across pages)
// and returns their row pointers in the order given.
std::vector<std::uint32_t> WriteUsageMapRows(const std::vector<UsageMapRow>& maps, PageFile& file);

// The database-wide map of free pages (page 1, row 0) for a file of which every page up to the
// end is in use. Pages past the end count as free, as Access expects. Call last: a reference map
// allocates its own bitmap pages, which then count as used.
UsageMapRow BuildGlobalFreeMap(PageFile& file);

}  // namespace quorvane::mdbfixture
