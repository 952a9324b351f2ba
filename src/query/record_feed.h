// Records handed to SQLite a batch at a time: the table-valued function qv_feed, whose rows are the
// records of a batch, so that one INSERT ... SELECT ... FROM qv_feed(?) stores a whole batch while
// the statement runs once (one statement run per record costs more than storing the record).
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <vector>

#include "database/value.h"

namespace quorvane::database::query {

// The function's name, and how many columns ("c0", "c1", ...) it has at most.
inline constexpr const char* kFeedFunction = "qv_feed";
inline constexpr std::size_t kFeedColumns = 256;

// The records of one batch: rows[0] to rows[size - 1]; a value is given to SQLite as a loaded
// table stores it (sqlite_fn::bind_stored), text and binary data without a copy. A column past the
// end of a row is Null.
struct FeedBatch {
  std::vector<std::vector<Value>> rows;
  std::size_t size = 0;
};

// Makes qv_feed known to the connection (once per connection); SQLite's result code.
int register_record_feed(sqlite3* db);

// Binds `batch` as argument i of a statement reading qv_feed(?i). The batch must stay as it is
// until the statement has run to its end.
int bind_feed(sqlite3_stmt* st, int i, const FeedBatch* batch);

}  // namespace quorvane::database::query
