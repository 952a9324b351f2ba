// The TableReader over libmdb. Before libmdb sees a file, its header is checked (signature,
// version, page size, whole pages); before libmdb parses a table definition, the page is
// checked; rows are walked by this reader's own loop so that every page number and every
// value's place is checked against the file and the page before it is used.
#pragma once

#include <memory>
#include <string>

#include "database/table_reader.h"

namespace quorvane::database {

// Opens `path` and reads its catalogue. Failures as described in engine.h.
std::shared_ptr<const TableReader> open_mdb_reader(const std::string& path);

}  // namespace quorvane::database
