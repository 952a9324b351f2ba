#include "index_pages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "jet_format.h"

namespace quorvane::mdbfixture {
namespace {

constexpr std::uint8_t kLeafPage = 0x04;
constexpr std::uint8_t kNodePage = 0x03;
constexpr std::size_t kPrevOffset = 12;
constexpr std::size_t kNextOffset = 16;
constexpr std::size_t kTailOffset = 20;
constexpr std::size_t kPrefixOffset = 24;
constexpr std::size_t kMaskOffset = 27;
constexpr std::size_t kEntriesOffset = 480;
constexpr std::size_t kCapacity = jet::kPageSize - kEntriesOffset;

void PutBE24(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutBE32(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  PutBE24(out, v);
}

Bytes LeafBytes(const IndexEntry& e) {
  Bytes b = e.key;
  PutBE24(b, e.page);
  b.push_back(e.row);
  return b;
}

// Fills `page` (4096 bytes) as an index page holding `entries` (encoded), no shared prefix.
void FillPage(std::uint8_t* page, bool leaf, std::uint32_t tdef_page, std::uint32_t prev,
              std::uint32_t next, const std::vector<Bytes>& entries) {
  std::memset(page, 0, jet::kPageSize);
  page[0] = leaf ? kLeafPage : kNodePage;
  page[1] = 0x01;
  Put32(page + 4, tdef_page);
  Put32(page + kPrevOffset, prev);
  Put32(page + kNextOffset, next);
  Put32(page + kTailOffset, 0);
  Put16(page + kPrefixOffset, 0);
  std::size_t total = 0;
  for (const Bytes& e : entries) {
    std::memcpy(page + kEntriesOffset + total, e.data(), e.size());
    total += e.size();
    page[kMaskOffset + total / 8] |= static_cast<std::uint8_t>(1u << (total % 8));
  }
  Put16(page + 2, static_cast<std::uint16_t>(kCapacity - total));
}

}  // namespace

bool IndexEntry::operator<(const IndexEntry& o) const {
  if (key != o.key) return std::lexicographical_compare(key.begin(), key.end(), o.key.begin(), o.key.end());
  if (page != o.page) return page < o.page;
  return row < o.row;
}

std::optional<std::vector<IndexEntry>> ReadLoneLeaf(const std::uint8_t* page) {
  if (page[0] != kLeafPage || Get32(page + kPrevOffset) != 0 || Get32(page + kNextOffset) != 0 ||
      Get32(page + kTailOffset) != 0)
    return std::nullopt;
  const std::size_t prefix_len = Get16(page + kPrefixOffset);
  std::vector<IndexEntry> entries;
  Bytes prefix;
  std::size_t start = 0;
  for (std::size_t bit = 0; bit < (kEntriesOffset - kMaskOffset) * 8; ++bit) {
    if (!(page[kMaskOffset + bit / 8] & (1u << (bit % 8)))) continue;
    if (bit > kCapacity || bit <= start) return std::nullopt;
    Bytes raw(page + kEntriesOffset + start, page + kEntriesOffset + bit);
    if (entries.empty()) {
      if (raw.size() < prefix_len) return std::nullopt;
      prefix.assign(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(prefix_len));
    } else {
      raw.insert(raw.begin(), prefix.begin(), prefix.end());
    }
    if (raw.size() < 5) return std::nullopt;
    IndexEntry e;
    e.key.assign(raw.begin(), raw.end() - 4);
    const std::uint8_t* p = raw.data() + raw.size() - 4;
    e.page = (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    e.row = p[3];
    entries.push_back(std::move(e));
    start = bit;
  }
  return entries;
}

std::optional<std::vector<std::uint32_t>> WriteIndex(const std::vector<IndexEntry>& entries,
                                                     std::uint32_t tdef_page, std::uint8_t* root,
                                                     PageFile& file) {
  std::vector<Bytes> encoded;
  std::size_t total = 0;
  for (const auto& e : entries) {
    encoded.push_back(LeafBytes(e));
    total += encoded.back().size();
  }
  if (total <= kCapacity) {
    FillPage(root, true, tdef_page, 0, 0, encoded);
    return std::vector<std::uint32_t>{};
  }
  // Split into leaves, then check that one node page can hold an entry per leaf.
  std::vector<std::vector<Bytes>> leaves(1);
  std::size_t used = 0;
  for (auto& e : encoded) {
    if (used + e.size() > kCapacity) {
      leaves.emplace_back();
      used = 0;
    }
    used += e.size();
    leaves.back().push_back(std::move(e));
  }
  std::size_t node_total = 0;
  for (const auto& leaf : leaves) node_total += leaf.back().size() + 4;
  if (node_total > kCapacity) return std::nullopt;

  std::vector<std::uint32_t> pages(leaves.size());
  for (auto& p : pages) p = file.Allocate();
  std::vector<Bytes> node_entries;
  std::array<std::uint8_t, jet::kPageSize> buf{};
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    FillPage(buf.data(), true, tdef_page, i > 0 ? pages[i - 1] : 0,
             i + 1 < pages.size() ? pages[i + 1] : 0, leaves[i]);
    file.Write(pages[i], buf.data());
    Bytes n = leaves[i].back();
    PutBE32(n, pages[i]);
    node_entries.push_back(std::move(n));
  }
  FillPage(root, false, tdef_page, 0, 0, node_entries);
  return pages;
}

}  // namespace quorvane::mdbfixture
