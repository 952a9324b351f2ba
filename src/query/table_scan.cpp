#include "query/table_scan.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "query/sqlite_values.h"
#include "query/translator.h"

namespace quorvane::database::query {

namespace {

struct ScanTable : sqlite3_vtab {
  ScanSources* owner = nullptr;
  std::size_t source = 0;
};

struct ScanCursor : sqlite3_vtab_cursor {
  std::unique_ptr<TableReader::RowScan> scan;
  std::vector<Value>* row = nullptr;
  sqlite3_int64 rowid = 0;
};

int fail_with(sqlite3_vtab* table, const core::Failure& f) {
  auto* t = static_cast<ScanTable*>(table);
  if (t->owner->failure != nullptr && !*t->owner->failure) *t->owner->failure = f.record();
  sqlite3_free(table->zErrMsg);
  table->zErrMsg = sqlite3_mprintf("%s", f.record().description.c_str());
  return SQLITE_ERROR;
}

int scan_connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  auto* owner = static_cast<ScanSources*>(aux);
  // argv: module, database, table name, then the one argument: the place in the sources.
  char* end = nullptr;
  const unsigned long place = argc == 4 ? std::strtoul(argv[3], &end, 10) : 0;
  if (argc != 4 || end == argv[3] || *end != '\0' || place >= owner->sources.size()) {
    *error = sqlite3_mprintf("qv_scan: no such source");
    return SQLITE_ERROR;
  }
  const ScanSource& source = owner->sources[place];
  std::string schema = "CREATE TABLE x(";
  for (std::size_t i = 0; i < source.types.size(); ++i) {
    schema += (i ? ", \"c" : "\"c") + std::to_string(i) + "\" " + sql_column_type(source.types[i]);
  }
  if (source.types.empty()) schema += "\"c_\"";
  schema += ")";
  const int rc = sqlite3_declare_vtab(db, schema.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* table = new (std::nothrow) ScanTable{};
  if (table == nullptr) return SQLITE_NOMEM;
  table->owner = owner;
  table->source = place;
  *out = table;
  return SQLITE_OK;
}

int scan_disconnect(sqlite3_vtab* table) {
  delete static_cast<ScanTable*>(table);
  return SQLITE_OK;
}

// A whole walk, whatever the constraints: the statement checks them. The columns it reads are
// passed on (idxNum: 1 when one past the 62nd is read) so that only those are decoded.
int scan_best_index(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto* t = static_cast<ScanTable*>(table);
  const auto& source = t->owner->sources[t->source];
  const std::uint64_t used = info->colUsed;
  info->idxNum = (used >> 62) != 0 ? 1 : 0;
  info->idxStr = sqlite3_mprintf("%llu", static_cast<unsigned long long>(used));
  info->needToFreeIdxStr = 1;
  info->estimatedRows = 1000000;
  info->estimatedCost = 1e6 + static_cast<double>(source.types.size());
  return SQLITE_OK;
}

int scan_open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* cursor = new (std::nothrow) ScanCursor{};
  if (cursor == nullptr) return SQLITE_NOMEM;
  *out = cursor;
  return SQLITE_OK;
}

int scan_close(sqlite3_vtab_cursor* cursor) {
  delete static_cast<ScanCursor*>(cursor);
  return SQLITE_OK;
}

int scan_filter(sqlite3_vtab_cursor* base, int every, const char* used_text, int, sqlite3_value**) {
  auto* cursor = static_cast<ScanCursor*>(base);
  auto* table = static_cast<ScanTable*>(base->pVtab);
  const ScanSource& source = table->owner->sources[table->source];
  std::vector<bool> wanted;  // empty: every column
  if (every == 0) {
    const std::uint64_t used = used_text != nullptr ? std::strtoull(used_text, nullptr, 10) : ~0ULL;
    wanted.resize(source.types.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = ((used >> i) & 1U) != 0;
  }
  try {
    cursor->row = nullptr;
    cursor->rowid = 0;
    cursor->scan = source.reader->scan(source.table, wanted);
    cursor->row = cursor->scan->next();
    cursor->rowid = 1;
  } catch (const core::Failure& f) {
    return fail_with(base->pVtab, f);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int scan_next(sqlite3_vtab_cursor* base) {
  auto* cursor = static_cast<ScanCursor*>(base);
  try {
    cursor->row = cursor->scan->next();
    ++cursor->rowid;
  } catch (const core::Failure& f) {
    cursor->row = nullptr;
    return fail_with(base->pVtab, f);
  } catch (const std::bad_alloc&) {
    cursor->row = nullptr;
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int scan_eof(sqlite3_vtab_cursor* base) { return static_cast<ScanCursor*>(base)->row == nullptr; }

int scan_column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
  const auto* cursor = static_cast<ScanCursor*>(base);
  const auto c = static_cast<std::size_t>(column);
  if (cursor->row == nullptr || column < 0 || c >= cursor->row->size()) {
    sqlite3_result_null(ctx);
  } else {
    // The row is overwritten by the next one while SQLite may still hold this value (a grouping
    // compares each key with the one before): text is copied.
    sqlite_fn::result_stored(ctx, (*cursor->row)[c], SQLITE_TRANSIENT);
  }
  return SQLITE_OK;
}

int scan_rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<ScanCursor*>(base)->rowid;
  return SQLITE_OK;
}

sqlite3_module scan_module() {
  sqlite3_module m{};
  m.iVersion = 0;
  m.xCreate = scan_connect;
  m.xConnect = scan_connect;
  m.xBestIndex = scan_best_index;
  m.xDisconnect = scan_disconnect;
  m.xDestroy = scan_disconnect;
  m.xOpen = scan_open;
  m.xClose = scan_close;
  m.xFilter = scan_filter;
  m.xNext = scan_next;
  m.xEof = scan_eof;
  m.xColumn = scan_column;
  m.xRowid = scan_rowid;
  return m;
}

const sqlite3_module kScanModuleDef = scan_module();

}  // namespace

int register_table_scan(sqlite3* db, ScanSources* sources) {
  return sqlite3_create_module_v2(db, kScanModule, &kScanModuleDef, sources, nullptr);
}

}  // namespace quorvane::database::query
