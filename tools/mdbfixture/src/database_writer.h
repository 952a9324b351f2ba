// Writes a whole database for a description: the header page, the system tables with the
// catalogue, each table's definition, data, long values and usage maps, and the database-wide
// page map. The file appears under its name only once it is complete.
#pragma once

#include <cstdint>
#include <string>

#include "description.h"

namespace quorvane::mdbfixture {

struct WriteSummary {
  std::uint32_t pages = 0;
  std::uint64_t rows = 0;
};

WriteSummary WriteDatabase(const Description& description, const std::string& path);

// Catalogue timestamp used when a description sets none: 2000-01-01 00:00:00.
double DefaultCreated();

}  // namespace quorvane::mdbfixture
