#include "query/table_scan.h"

#include <strings.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/large_memory.h"
#include "query/function_registry.h"
#include "query/sqlite_values.h"
#include "query/translator.h"
#include "text/case_fold.h"

namespace quorvane::database::query {

// The columns a statement reads of a table's records, held in memory, with a hash of each column
// looked up by value.
struct KeptRecords {
  template <typename T>
  using Large = std::vector<T, platform::LargeAllocator<T>>;

  // One value as SQLite is given it (sqlite_fn::stored_form); text and binary data in `bytes`.
  struct Cell {
    union {
      std::int64_t integer;
      double real;
      std::uint64_t at;  // Text and Blob: where in `bytes`
    };
    std::uint32_t size = 0;
    sqlite_fn::Stored::Kind kind = sqlite_fn::Stored::Kind::Null;
  };
  // The records whose cell in one column has a key (not a Null): each key once, in an entry at
  // or after the one its low bits name (an empty entry ends the search), with the first of its
  // records; the next record of the same key in `next`, in the records' order. At most half the
  // entries are used.
  struct Index {
    struct Entry {
      std::uint64_t key = kNoKey;  // kNoKey: empty
      std::uint32_t record = 0;
    };
    Large<Entry> entries;
    Large<std::uint32_t> next;        // by record; kNone after the last of its key
    std::vector<bool> first;          // by record: the first of its key
    std::uint64_t mask = 0;
    // Instead of entries, where every key is a whole number and they lie close together (a
    // counter): the first record of key `low + i` at `direct[i]`.
    Large<std::uint32_t> direct;
    std::int64_t low = 0;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFU;
  static constexpr std::uint64_t kNoKey = 0;

  std::uint64_t used = 0;          // the columns kept (bit i: column i; bit 63: every later one)
  std::vector<int> slot_of;        // by column: its place in a record's cells, -1 when not kept
  std::size_t width = 0;           // cells a record
  std::size_t count = 0;           // records
  Large<Cell> cells;
  std::string bytes;
  std::vector<std::unique_ptr<Index>> indexes;  // by column, made on first use

  const Cell& cell(std::size_t record, int slot) const { return cells[record * width + static_cast<std::size_t>(slot)]; }
};

void ScanSources::release_kept() {
  for (auto& s : sources) {
    s.keep = false;
    s.walked = false;
    s.kept.reset();
    s.retired.clear();
  }
}

std::size_t kept_record_bytes(const std::vector<ValueType>& types, const std::vector<bool>& wanted) {
  // A cell, its share of the hash, and a guess at text and binary data: short texts are the rule
  // in tables that are joined by a key; memos and binary data are larger.
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (!wanted.empty() && (i >= wanted.size() || !wanted[i])) continue;
    bytes += sizeof(KeptRecords::Cell) + 16;
    switch (types[i]) {
      case ValueType::Text:
      case ValueType::Guid:
      case ValueType::Decimal:
      case ValueType::DateTimeExtended: bytes += 48; break;
      case ValueType::Memo:
      case ValueType::Binary: bytes += 512; break;
      default: break;
    }
  }
  return bytes;
}

namespace {



struct ScanCursor : sqlite3_vtab_cursor {
  // Walking the file:
  std::unique_ptr<TableReader::RowScan> scan;
  std::vector<Value>* row = nullptr;
  // Or the kept records: every one from `at` to the end, or with `index`, record `at` and those
  // after it in the list of its key.
  const KeptRecords* kept = nullptr;
  const KeptRecords::Index* index = nullptr;
  std::uint32_t at = 0;
  std::uint32_t hint = KeptRecords::kNone;  // the first record the last look-up found
  bool at_end = true;
  sqlite3_int64 rowid = 0;
  // The columns read, as the plan's idxStr gives them, read once.
  const char* used_text = nullptr;
  std::uint64_t used = 0;
};

// The statement's idxNum: bit 0 set when a column past the 62nd is read; above it, the column
// looked up plus one (0: every record).
constexpr int kWideColumns = 1;
int lookup_column(int idx_num) { return (idx_num >> 1) - 1; }

std::uint64_t mix(std::uint64_t x) {
  // A 64-bit finaliser: every bit of the input moves every bit of the hash.
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

std::uint64_t bytes_hash(const void* data, std::size_t size, std::uint64_t seed) {
  // FNV-1a, then mixed.
  std::uint64_t h = 1469598103934665603ULL ^ seed;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return mix(h);
}

// Keys, equal for values that compare equal as the statement compares them: numbers by value (2
// and 2.0 alike), text by its fold key (equal exactly where the text collation finds the texts
// equal), binary data by its bytes. A different value may share a key: SQLite checks the equality
// again on every record found. kNoKey for a Null, which equals nothing.
std::uint64_t not_none(std::uint64_t h) { return h == KeptRecords::kNoKey ? 1 : h; }

std::uint64_t number_key(double d) {
  if (std::isnan(d)) return KeptRecords::kNoKey;
  if (d == 0) d = 0;  // -0.0 is 0
  return not_none(mix(std::bit_cast<std::uint64_t>(d) ^ 0x4e554d42ULL));
}

std::uint64_t text_key(std::string_view text, std::string& folded) {
  folded.clear();
  const std::string_view key = append_fold_key(text, folded) ? std::string_view(folded) : text;
  return not_none(bytes_hash(key.data(), key.size(), 0x54455854ULL));
}

std::uint64_t blob_key(const void* data, std::size_t size) { return not_none(bytes_hash(data, size, 0x424c4f42ULL)); }

// What a column's values are keyed as, by its SQL type.
enum class KeyClass { None, Number, Text, Blob };

KeyClass key_class(ValueType type) {
  const std::string sql = sql_column_type(type);
  if (sql == "INTEGER" || sql == "REAL") return KeyClass::Number;
  if (sql == "BLOB") return KeyClass::Blob;
  if (sql.starts_with("TEXT")) return KeyClass::Text;
  return KeyClass::None;
}

std::uint64_t cell_key(const KeptRecords& kept, const KeptRecords::Cell& c, std::string& folded) {
  using Kind = sqlite_fn::Stored::Kind;
  switch (c.kind) {
    case Kind::Null: return KeptRecords::kNoKey;
    case Kind::Integer: return number_key(static_cast<double>(c.integer));
    case Kind::Real: return number_key(c.real);
    case Kind::Text: return text_key(std::string_view(kept.bytes.data() + c.at, c.size), folded);
    case Kind::Blob: return blob_key(kept.bytes.data() + c.at, c.size);
  }
  return KeptRecords::kNoKey;
}

struct ScanTable : sqlite3_vtab {
  ScanSources* owner = nullptr;
  std::size_t source = 0;
  std::vector<KeyClass> keys;  // by column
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
  const std::string schema = "CREATE TABLE x(" + column_definitions(source.types) + ")";
  const int rc = sqlite3_declare_vtab(db, schema.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* table = new (std::nothrow) ScanTable{};
  if (table == nullptr) return SQLITE_NOMEM;
  table->owner = owner;
  table->source = place;
  for (const ValueType type : source.types) table->keys.push_back(key_class(type));
  *out = table;
  return SQLITE_OK;
}

int scan_disconnect(sqlite3_vtab* table) {
  delete static_cast<ScanTable*>(table);
  return SQLITE_OK;
}

// A walked table: every record, whatever the constraints (the statement checks them), and a cost
// that puts it outermost in a join. A kept table: the records an equality with one of its columns
// names, when the statement has one SQLite can use, otherwise every record. SQLite checks every
// constraint again on the records given (none is omitted). The columns read are passed on in
// idxStr, so that only those are decoded or kept.
int scan_best_index(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto* t = static_cast<ScanTable*>(table);
  const auto& source = t->owner->sources[t->source];
  const std::uint64_t used = info->colUsed;
  info->idxNum = (used >> 62) != 0 ? kWideColumns : 0;
  info->idxStr = sqlite3_mprintf("%llu", static_cast<unsigned long long>(used));
  info->needToFreeIdxStr = 1;
  const double records = std::max(source.records, 1.0);
  if (!source.keep) {
    info->estimatedRows = static_cast<sqlite3_int64>(records);
    info->estimatedCost = 4 * records + static_cast<double>(source.types.size());
    return SQLITE_OK;
  }
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0 ||
        static_cast<std::size_t>(c.iColumn) >= source.types.size()) {
      continue;
    }
    const KeyClass k = t->keys[static_cast<std::size_t>(c.iColumn)];
    if (k == KeyClass::None) continue;
    if (k == KeyClass::Text) {
      // Equal under these collations means equal folded code points; not under any other.
      const char* collation = sqlite3_vtab_collation(info, i);
      if (collation != nullptr && strcasecmp(collation, kTextCollation) != 0 && strcasecmp(collation, "BINARY") != 0 &&
          strcasecmp(collation, "NOCASE") != 0) {
        continue;
      }
    }
    info->aConstraintUsage[i].argvIndex = 1;
    info->aConstraintUsage[i].omit = 0;
    info->idxNum |= (c.iColumn + 1) << 1;
    info->estimatedRows = 2;
    info->estimatedCost = 2;
    return SQLITE_OK;
  }
  info->estimatedRows = static_cast<sqlite3_int64>(records);
  info->estimatedCost = records;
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

// The columns a statement reads, as SQLite's colUsed marks them (bit 63: any past the 63rd), as
// TableReader takes them: empty (every column) when one past the 62nd is read.
std::vector<bool> wanted_of(std::uint64_t used, std::size_t columns) {
  std::vector<bool> wanted;
  if ((used >> 62) == 0) {
    wanted.resize(columns);
    for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i] = ((used >> i) & 1U) != 0;
  }
  return wanted;
}

// Reads the table's `wanted` columns into memory.
std::shared_ptr<KeptRecords> keep_records(const ScanSource& source, const std::vector<bool>& wanted,
                                          std::uint64_t used) {
  auto kept = std::make_shared<KeptRecords>();
  kept->used = used;
  kept->slot_of.assign(source.types.size(), -1);
  for (std::size_t i = 0; i < source.types.size(); ++i) {
    if (wanted.empty() || wanted[i]) kept->slot_of[i] = static_cast<int>(kept->width++);
  }
  kept->cells.reserve(static_cast<std::size_t>(source.records) * kept->width);
  const auto scan = source.reader->scan(source.table, wanted);
  while (std::vector<Value>* row = scan->next()) {
    if (kept->count == KeptRecords::kNone - 1) throw std::bad_alloc();
    for (std::size_t i = 0; i < kept->slot_of.size(); ++i) {
      if (kept->slot_of[i] < 0) continue;
      const Value& v = i < row->size() ? (*row)[i] : Value();
      const sqlite_fn::Stored s = sqlite_fn::stored_form(v);
      KeptRecords::Cell c;
      c.kind = s.kind;
      switch (s.kind) {
        case sqlite_fn::Stored::Kind::Null: c.integer = 0; break;
        case sqlite_fn::Stored::Kind::Integer: c.integer = s.integer; break;
        case sqlite_fn::Stored::Kind::Real: c.real = s.real; break;
        case sqlite_fn::Stored::Kind::Text:
        case sqlite_fn::Stored::Kind::Blob:
          c.at = kept->bytes.size();
          c.size = static_cast<std::uint32_t>(v.text.size());
          kept->bytes += v.text;
          break;
      }
      kept->cells.push_back(c);
    }
    ++kept->count;
  }
  kept->indexes.resize(source.types.size());
  return kept;
}

// The whole number a kept value is, if it is one.
std::optional<std::int64_t> whole_number(const KeptRecords::Cell& c) {
  if (c.kind == sqlite_fn::Stored::Kind::Integer) return c.integer;
  if (c.kind == sqlite_fn::Stored::Kind::Real) return sqlite_fn::whole_number(c.real);
  return std::nullopt;
}

// Makes `index` a direct one when every key in the kept column is a whole number and they span
// no more than twice as many values as there are records; false (nothing made) otherwise.
bool index_directly(const KeptRecords& kept, int slot, KeptRecords::Index& index) {
  std::int64_t low = 0, high = 0;
  bool any = false;
  for (std::size_t r = 0; r < kept.count; ++r) {
    const KeptRecords::Cell& c = kept.cell(r, slot);
    if (c.kind == sqlite_fn::Stored::Kind::Null) continue;
    const auto v = whole_number(c);
    if (!v) return false;
    low = any ? std::min(low, *v) : *v;
    high = any ? std::max(high, *v) : *v;
    any = true;
  }
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  if (!any || span >= 2 * static_cast<std::uint64_t>(kept.count) + 16) return false;
  index.low = low;
  index.direct.assign(span + 1, KeptRecords::kNone);
  // Last record first: each record goes before the records of its key met so far.
  for (std::size_t r = kept.count; r-- > 0;) {
    const KeptRecords::Cell& c = kept.cell(r, slot);
    if (c.kind == sqlite_fn::Stored::Kind::Null) continue;
    const auto at = static_cast<std::uint64_t>(*whole_number(c)) - static_cast<std::uint64_t>(low);
    index.next[r] = index.direct[at];
    index.direct[at] = static_cast<std::uint32_t>(r);
  }
  return true;
}

// The first record of a direct index whose key equals `v`; kNone when there is none.
std::uint32_t direct_record(const KeptRecords::Index& index, sqlite3_value* v) {
  std::optional<std::int64_t> whole;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    whole = sqlite3_value_int64(v);
  } else if (sqlite3_value_type(v) == SQLITE_FLOAT) {
    whole = sqlite_fn::whole_number(sqlite3_value_double(v));
  }
  if (!whole) return KeptRecords::kNone;  // not a whole number: equal to none of them
  const std::uint64_t at = static_cast<std::uint64_t>(*whole) - static_cast<std::uint64_t>(index.low);
  return *whole >= index.low && at < index.direct.size() ? index.direct[at] : KeptRecords::kNone;
}

// The records of `source` kept with at least the columns `used` marks: those kept before, or
// read now. Records kept before with fewer columns stay until the statement is done: SQLite may
// hold their text.
KeptRecords& kept_with(ScanSource& source, std::uint64_t used) {
  if (!source.kept || (source.kept->used & used) != used) {
    if (source.kept) source.retired.push_back(std::move(source.kept));
    source.kept = keep_records(source, wanted_of(used, source.types.size()), used);
  }
  return *source.kept;
}

const KeptRecords::Index& index_of(KeptRecords& kept, int column) {
  auto& index = kept.indexes[static_cast<std::size_t>(column)];
  if (index) return *index;
  auto made = std::make_unique<KeptRecords::Index>();
  made->next.assign(kept.count, KeptRecords::kNone);
  const int slot = kept.slot_of[static_cast<std::size_t>(column)];
  if (slot >= 0 && index_directly(kept, slot, *made)) {
    index = std::move(made);
    return *index;
  }
  std::size_t size = 16;
  while (size < kept.count * 2) size *= 2;
  made->mask = size - 1;
  made->entries.resize(size);
  std::string folded;
  // Last record first: each record goes before the records of its key met so far.
  for (std::size_t r = kept.count; r-- > 0 && slot >= 0;) {
    const std::uint64_t key = cell_key(kept, kept.cell(r, slot), folded);
    if (key == KeptRecords::kNoKey) continue;
    std::uint64_t at = key & made->mask;
    while (made->entries[at].key != KeptRecords::kNoKey && made->entries[at].key != key) at = (at + 1) & made->mask;
    KeptRecords::Index::Entry& e = made->entries[at];
    if (e.key == key) made->next[r] = e.record;
    e = {key, static_cast<std::uint32_t>(r)};
  }
  made->first.assign(kept.count, false);
  for (const auto& e : made->entries) {
    if (e.key != KeptRecords::kNoKey) made->first[e.record] = true;
  }
  index = std::move(made);
  return *index;
}

// The key a value compared with a column of class `k` is looked up by; nullopt when the value is
// not of the column's class (SQLite may still find it equal after converting it: every record is
// then given), kNoKey for a Null.
std::optional<std::uint64_t> lookup_key(KeyClass k, sqlite3_value* v) {
  std::string folded;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return KeptRecords::kNoKey;
    case SQLITE_INTEGER:
      if (k == KeyClass::Number) return number_key(static_cast<double>(sqlite3_value_int64(v)));
      return std::nullopt;
    case SQLITE_FLOAT:
      if (k == KeyClass::Number) return number_key(sqlite3_value_double(v));
      return std::nullopt;
    case SQLITE_TEXT:
      if (k == KeyClass::Text) return text_key(sqlite_fn::text_view(v), folded);
      return std::nullopt;
    default:
      if (k == KeyClass::Blob) return blob_key(sqlite3_value_blob(v), static_cast<std::size_t>(sqlite3_value_bytes(v)));
      return std::nullopt;
  }
}

// Moves a cursor on the kept records to record `from`, or past the last when it is kNone or
// beyond the last.
void settle(ScanCursor& cursor, std::uint64_t from) {
  cursor.at = static_cast<std::uint32_t>(from);
  cursor.at_end = from >= cursor.kept->count;
}

// The first record of `key` in `index`; kNone when there is none. Joins often look up the keys
// of a table in the order the kept table holds them: the record after `hint`, the first record
// found before, is tried first, which spares a look into the hash, far in memory.
std::uint32_t first_record(const KeptRecords& kept, int column, const KeptRecords::Index& index, std::uint64_t key,
                           std::uint32_t hint) {
  const std::uint32_t after = hint + 1;
  if (hint != KeptRecords::kNone && after < kept.count && index.first[after]) {
    std::string folded;
    const int slot = kept.slot_of[static_cast<std::size_t>(column)];
    if (cell_key(kept, kept.cell(after, slot), folded) == key) return after;
  }
  for (std::uint64_t at = key & index.mask; index.entries[at].key != KeptRecords::kNoKey; at = (at + 1) & index.mask) {
    if (index.entries[at].key == key) return index.entries[at].record;
  }
  return KeptRecords::kNone;
}

int scan_filter(sqlite3_vtab_cursor* base, int idx_num, const char* used_text, int argc, sqlite3_value** argv) {
  auto* cursor = static_cast<ScanCursor*>(base);
  auto* table = static_cast<ScanTable*>(base->pVtab);
  ScanSource& source = table->owner->sources[table->source];
  try {
    cursor->row = nullptr;
    cursor->scan.reset();
    cursor->kept = nullptr;
    cursor->index = nullptr;
    cursor->at_end = true;
    cursor->rowid = 0;
    // The plan's idxStr stays the same from one call to the next.
    if (used_text != cursor->used_text) {
      cursor->used = (idx_num & kWideColumns) != 0 ? ~0ULL
                     : used_text != nullptr      ? std::strtoull(used_text, nullptr, 10)
                                                 : ~0ULL;
      cursor->used_text = used_text;
    }
    const std::uint64_t used = cursor->used;
    // A walked table is walked once: should SQLite read it again (an inner loop after all), its
    // records are kept from then on.
    if (!source.keep && !source.walked) {
      source.walked = true;
      cursor->scan = source.reader->scan(source.table, wanted_of(used, source.types.size()));
      cursor->row = cursor->scan->next();
      cursor->rowid = 1;
      return SQLITE_OK;
    }
    KeptRecords& kept = kept_with(source, used);
    cursor->kept = &kept;
    const int column = lookup_column(idx_num);
    if (column >= 0 && argc == 1) {
      const auto key = lookup_key(table->keys[static_cast<std::size_t>(column)], argv[0]);
      if (key) {
        if (*key == KeptRecords::kNoKey) return SQLITE_OK;  // equal to Null: nothing
        cursor->index = &index_of(kept, column);
        const std::uint32_t first = cursor->index->direct.empty()
                                        ? first_record(kept, column, *cursor->index, *key, cursor->hint)
                                        : direct_record(*cursor->index, argv[0]);
        if (first != KeptRecords::kNone) cursor->hint = first;
        settle(*cursor, first);
        return SQLITE_OK;
      }
    }
    settle(*cursor, 0);
  } catch (const core::Failure& f) {
    return fail_with(base->pVtab, f);
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int scan_next(sqlite3_vtab_cursor* base) {
  auto* cursor = static_cast<ScanCursor*>(base);
  if (cursor->kept != nullptr) {
    if (!cursor->at_end) settle(*cursor, cursor->index ? cursor->index->next[cursor->at] : cursor->at + 1);
    return SQLITE_OK;
  }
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

int scan_eof(sqlite3_vtab_cursor* base) {
  const auto* cursor = static_cast<ScanCursor*>(base);
  return cursor->kept != nullptr ? cursor->at_end : cursor->row == nullptr;
}

int scan_column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column) {
  const auto* cursor = static_cast<ScanCursor*>(base);
  const auto c = static_cast<std::size_t>(column);
  if (cursor->kept != nullptr) {
    const KeptRecords& kept = *cursor->kept;
    const int slot = !cursor->at_end && column >= 0 && c < kept.slot_of.size() ? kept.slot_of[c] : -1;
    if (slot < 0) {
      sqlite3_result_null(ctx);
      return SQLITE_OK;
    }
    // The kept records outlast the statement's run: their text needs no copy.
    const KeptRecords::Cell& cell = kept.cell(cursor->at, slot);
    switch (cell.kind) {
      case sqlite_fn::Stored::Kind::Null: sqlite3_result_null(ctx); break;
      case sqlite_fn::Stored::Kind::Integer: sqlite3_result_int64(ctx, cell.integer); break;
      case sqlite_fn::Stored::Kind::Real: sqlite3_result_double(ctx, cell.real); break;
      case sqlite_fn::Stored::Kind::Text:
        sqlite3_result_text(ctx, kept.bytes.data() + cell.at, static_cast<int>(cell.size), SQLITE_STATIC);
        break;
      case sqlite_fn::Stored::Kind::Blob:
        sqlite3_result_blob(ctx, kept.bytes.data() + cell.at, static_cast<int>(cell.size), SQLITE_STATIC);
        break;
    }
    return SQLITE_OK;
  }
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
  const auto* cursor = static_cast<ScanCursor*>(base);
  *rowid = cursor->kept != nullptr ? static_cast<sqlite3_int64>(cursor->at) + 1 : cursor->rowid;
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

bool ScanSources::unique_keys(std::size_t place, int column, std::uint64_t used) {
  ScanSource& source = sources.at(place);
  if (column < 0 || static_cast<std::size_t>(column) >= source.types.size()) return false;
  if ((used >> 62) != 0) used = ~0ULL;
  const KeptRecords::Index& index = index_of(kept_with(source, used), column);
  return std::all_of(index.next.begin(), index.next.end(), [](std::uint32_t n) { return n == KeptRecords::kNone; });
}

int register_table_scan(sqlite3* db, ScanSources* sources) {
  return sqlite3_create_module_v2(db, kScanModule, &kScanModuleDef, sources, nullptr);
}

}  // namespace quorvane::database::query
