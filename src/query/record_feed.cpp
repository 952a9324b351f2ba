#include "query/record_feed.h"

#include <string>

#include "query/sqlite_values.h"

namespace quorvane::database::query {

namespace {

constexpr const char* kPointerType = "qv_feed_batch";
constexpr int kBatchColumn = static_cast<int>(kFeedColumns);  // the hidden argument column

struct FeedCursor : sqlite3_vtab_cursor {
  const FeedBatch* batch = nullptr;
  std::size_t at = 0;
};

int feed_connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**) {
  std::string schema = "CREATE TABLE x(";
  for (std::size_t i = 0; i < kFeedColumns; ++i) schema += "c" + std::to_string(i) + ", ";
  schema += "batch HIDDEN)";
  const int rc = sqlite3_declare_vtab(db, schema.c_str());
  if (rc != SQLITE_OK) return rc;
  // Only statements of the program itself read it: never a view or a trigger.
  sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
  auto* table = new (std::nothrow) sqlite3_vtab{};
  if (table == nullptr) return SQLITE_NOMEM;
  *out = table;
  return SQLITE_OK;
}

int feed_disconnect(sqlite3_vtab* table) {
  delete table;
  return SQLITE_OK;
}

// The batch must be given: qv_feed(?).
int feed_best_index(sqlite3_vtab*, sqlite3_index_info* info) {
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn == kBatchColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
      if (!c.usable) return SQLITE_CONSTRAINT;
      info->aConstraintUsage[i].argvIndex = 1;
      info->aConstraintUsage[i].omit = 1;
      info->estimatedCost = 1;
      info->estimatedRows = 1000;
      return SQLITE_OK;
    }
  }
  return SQLITE_CONSTRAINT;
}

int feed_open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = new (std::nothrow) FeedCursor{};
  if (cursor == nullptr) return SQLITE_NOMEM;
  *out = cursor;
  return SQLITE_OK;
}

int feed_close(sqlite3_vtab_cursor* cursor) {
  delete static_cast<FeedCursor*>(cursor);
  return SQLITE_OK;
}

int feed_filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
  auto* cursor = static_cast<FeedCursor*>(base);
  cursor->batch = argc > 0 ? static_cast<const FeedBatch*>(sqlite3_value_pointer(argv[0], kPointerType)) : nullptr;
  cursor->at = 0;
  return SQLITE_OK;
}

int feed_next(sqlite3_vtab_cursor* base) {
  ++static_cast<FeedCursor*>(base)->at;
  return SQLITE_OK;
}

int feed_eof(sqlite3_vtab_cursor* base) {
  const auto* cursor = static_cast<FeedCursor*>(base);
  return cursor->batch == nullptr || cursor->at >= cursor->batch->size;
}

int feed_column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
  const auto* cursor = static_cast<FeedCursor*>(base);
  const auto& row = cursor->batch->rows[cursor->at];
  const auto c = static_cast<std::size_t>(column);
  if (column < 0 || c >= row.size()) {
    sqlite3_result_null(ctx);
  } else {
    sqlite_fn::result_stored(ctx, row[c]);
  }
  return SQLITE_OK;
}

int feed_rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(static_cast<FeedCursor*>(base)->at) + 1;
  return SQLITE_OK;
}

sqlite3_module feed_module() {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = nullptr;  // a function only: no table can be made with it
  m.xConnect = feed_connect;
  m.xBestIndex = feed_best_index;
  m.xDisconnect = feed_disconnect;
  m.xDestroy = feed_disconnect;
  m.xOpen = feed_open;
  m.xClose = feed_close;
  m.xFilter = feed_filter;
  m.xNext = feed_next;
  m.xEof = feed_eof;
  m.xColumn = feed_column;
  m.xRowid = feed_rowid;
  return m;
}

const sqlite3_module kFeedModule = feed_module();

}  // namespace

int register_record_feed(sqlite3* db) { return sqlite3_create_module_v2(db, kFeedFunction, &kFeedModule, nullptr, nullptr); }

int bind_feed(sqlite3_stmt* st, int i, const FeedBatch* batch) {
  return sqlite3_bind_pointer(st, i, const_cast<FeedBatch*>(batch), kPointerType, nullptr);
}

}  // namespace quorvane::database::query
