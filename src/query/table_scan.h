// A stored table read by SQLite straight from the file: the virtual table module qv_scan, whose
// rows are the table's records as the reader walks them. A statement that reads a table once, in
// one pass, reads it this way instead of from a copy loaded into SQLite (query_workspace.h): the
// records are neither copied nor stored, and only the columns the statement names are decoded.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "database/table_reader.h"

namespace quorvane::database::query {

inline constexpr const char* kScanModule = "qv_scan";

// A table a qv_scan table reads: CREATE VIRTUAL TABLE <name> USING qv_scan(<place in sources>).
// Its columns are "c0", "c1", ... with the SQL types of a loaded table's (sql_column_type), and
// each value is given as a loaded table holds it.
struct ScanSource {
  std::shared_ptr<const TableReader> reader;
  std::string table;              // the table's name in the reader's file
  std::vector<ValueType> types;   // by column
};

struct ScanSources {
  std::vector<ScanSource> sources;
  // A failure of the reader (damage met while a statement runs): kept here, thrown after SQLite
  // has stopped the statement.
  std::optional<core::ErrorRecord>* failure = nullptr;
};

// Makes qv_scan known to the connection; `sources` must outlive it. SQLite's result code.
int register_table_scan(sqlite3* db, ScanSources* sources);

}  // namespace quorvane::database::query
