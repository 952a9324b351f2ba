// Index pages of a Jet 4 index: leaf pages (type 0x04) holding one entry per row, the entry's key
// followed by the row's page (3 bytes, big-endian) and row number; and a node page (type 0x03)
// above several leaves holding each leaf's last entry and the leaf's page number. Entry starts
// are marked in a bitmask at byte 27; entries begin at byte 480.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bytes.h"
#include "page_file.h"

namespace quorvane::mdbfixture {

struct IndexEntry {
  Bytes key;
  std::uint32_t page = 0;
  std::uint8_t row = 0;

  bool operator<(const IndexEntry& o) const;
};

// The entries of a single leaf page (with its shared prefix applied); nothing if `page` is not
// a lone leaf (no neighbours), which is all this writer rebuilds.
std::optional<std::vector<IndexEntry>> ReadLoneLeaf(const std::uint8_t* page);

// Lays sorted `entries` out below the root page `root` (a buffer of one page that is written by
// the caller): on the root itself when they fit one leaf, otherwise on new leaf pages under a
// root node. Returns the new leaf pages, or nothing when one node page cannot hold them all.
std::optional<std::vector<std::uint32_t>> WriteIndex(const std::vector<IndexEntry>& entries,
                                                     std::uint32_t tdef_page, std::uint8_t* root,
                                                     PageFile& file);

}  // namespace quorvane::mdbfixture
