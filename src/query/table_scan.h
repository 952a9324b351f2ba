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

struct KeptRecords;

// A table a qv_scan table reads: CREATE VIRTUAL TABLE <name> USING qv_scan(<place in sources>).
// Its columns are "c0", "c1", ... with the SQL types of a loaded table's (sql_column_type), and
// each value is given as a loaded table holds it.
//
// A statement that joins several tables reads one of them, the outer one, as it walks the file,
// and keeps the records of the others in memory (`kept`), the columns it reads only: their
// records are then found by the values an equality with the outer table's gives, through a hash
// of the column compared, made on first use. Which tables are kept is the workspace's choice for
// the statement being made ready (`keep`); what they hold lasts until release_kept().
struct ScanSource {
  std::shared_ptr<const TableReader> reader;
  std::string table;              // the table's name in the reader's file
  std::vector<ValueType> types;   // by column
  double records = 1e6;           // how many records the table holds, for SQLite's planning
  bool keep = false;              // kept in memory and looked up (see above)
  bool walked = false;            // walked once for the statement: kept if read again
  std::shared_ptr<KeptRecords> kept;
  std::vector<std::shared_ptr<KeptRecords>> retired;  // kept before with fewer columns
};

struct ScanSources {
  std::vector<ScanSource> sources;
  // A failure of the reader (damage met while a statement runs): kept here, thrown after SQLite
  // has stopped the statement.
  std::optional<core::ErrorRecord>* failure = nullptr;

  // Frees the records kept for a statement and makes every table a walked one again. Call only
  // when no statement reading them is prepared any more.
  void release_kept();
  // Keeps the records of the table at `place` (the columns `used` marks, as SQLite's colUsed)
  // and gives whether no two have the same key in `column`, as a look-up finds them.
  bool unique_keys(std::size_t place, int column, std::uint64_t used);
};

// What keeping a record's columns in memory costs, in bytes, for the columns `wanted` marks
// (every column when empty) of a table of `types`: the planning figure that decides whether a
// join's tables are kept or loaded.
std::size_t kept_record_bytes(const std::vector<ValueType>& types, const std::vector<bool>& wanted);

// Makes qv_scan known to the connection; `sources` must outlive it. SQLite's result code.
int register_table_scan(sqlite3* db, ScanSources* sources);

}  // namespace quorvane::database::query
