// Loading a saved query's tables into SQLite: which columns and records the statements being made
// ready need of each table (the columns they name, the records their criteria keep), the loading
// itself, the element tables of multi-valued and attachment columns, and the views of the saved
// queries they read. Part of QueryWorkspace (query_workspace.h).
#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "query/complex_elements.h"
#include "query/function_registry.h"
#include "query/prepared_statement.h"
#include "query/query_workspace.h"
#include "query/record_feed.h"
#include "query/sqlite_values.h"
#include "query/translator.h"
#include "query/used_columns.h"

namespace quorvane::database::query {

namespace {

std::string quoted(const std::string& internal) { return "\"" + internal + "\""; }

std::vector<ValueType> field_types(const SourceSchema& s) {
  std::vector<ValueType> types;
  for (const auto& f : s.fields) types.push_back(f.type);
  return types;
}

// The table a loaded table is stored in.
std::string create_table_sql(const SourceSchema& s) {
  return "CREATE TABLE " + quoted(s.sql_name) + " (" + column_definitions(field_types(s)) + ")";
}

// A loop of SQLite's plan over a qv_scan table that looks its records up: "SCAN <t> VIRTUAL TABLE
// INDEX <idxNum>:<idxStr>", the idxNum naming the column looked up (table_scan.cpp) and the idxStr
// the columns read.
struct LookUp {
  std::string name;
  long column = -1;  // -1: every record
  std::uint64_t used = 0;
  std::string rest;  // what follows in the line
};

std::optional<LookUp> look_up(const std::string& detail) {
  const std::size_t virtual_at = detail.find(" VIRTUAL TABLE INDEX ");
  if (!detail.starts_with("SCAN ") || virtual_at == std::string::npos) return std::nullopt;
  LookUp l;
  l.name = detail.substr(5, virtual_at - 5);
  char* end = nullptr;
  const char* at = detail.c_str() + virtual_at + 21;
  const long idx_num = std::strtol(at, &end, 10);
  l.column = (idx_num >> 1) - 1;
  if (*end == ':') l.used = std::strtoull(end + 1, &end, 10);
  l.rest = end;
  return l;
}

// One line of EXPLAIN QUERY PLAN, said alike for a loaded table and a qv_scan table where both give
// the same records in the same order: "SCAN <t>" for every record of the table in its order
// (the loaded table's rowid order, the order a qv_scan table gives), "KEY <t> <column>" for the
// records equal in one column (an automatic index on that column; a kept table's look-up). Any
// other line as it is.
std::string loop_in_order(const std::string& detail) {
  if (detail.starts_with("SEARCH ")) {
    const std::size_t using_at = detail.find(" USING AUTOMATIC ");
    const std::size_t index_at = detail.find("INDEX (c", using_at == std::string::npos ? 0 : using_at);
    if (using_at == std::string::npos || index_at == std::string::npos) return detail;
    std::size_t end = index_at + 8;
    while (end < detail.size() && detail[end] >= '0' && detail[end] <= '9') ++end;
    if (end == index_at + 8 || detail.compare(end, 3, "=?)") != 0) return detail;
    return "KEY " + detail.substr(7, using_at - 7) + " " + detail.substr(index_at + 8, end - index_at - 8) +
           detail.substr(end + 3);
  }
  if (const auto l = look_up(detail)) {
    return l->column < 0 ? "SCAN " + l->name + l->rest : "KEY " + l->name + " " + std::to_string(l->column) + l->rest;
  }
  return detail;
}

// What kind of SQLite value a loaded column holds (its affinity); Other: as bound.
enum class ValueClass : std::uint8_t { Other, Integer, Real, Text };

ValueClass value_class(ValueType type) {
  switch (type) {
    case ValueType::Boolean:
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return ValueClass::Integer;
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
    case ValueType::Decimal: return ValueClass::Real;
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid: return ValueClass::Text;
    default: return ValueClass::Other;
  }
}

// Whether bind_stored gives `v` as a value of that kind (Null fits every column).
bool fits(const Value& v, ValueClass c) {
  return v.type == ValueType::Null || c == ValueClass::Other || value_class(v.type) == c;
}

// Records stored by one run of a loading statement.
constexpr std::size_t kBatchRecords = 512;

}  // namespace

void QueryWorkspace::load(Loaded& t, std::vector<bool> needed, const LoadFilter& wanted) {
  const SourceSchema& s = *t.schema;
  if (needed.size() != s.fields.size()) needed.assign(s.fields.size(), true);
  // The element tables of multi-valued and attachment columns link to the record's number in the
  // file, which is its rowid only when every record is loaded: such a table is never narrowed.
  LoadFilter filter = t.has_elements ? LoadFilter{} : wanted;
  if (t.loaded) {
    bool covered = t.filter.admits_all_of(filter);
    for (std::size_t i = 0; i < needed.size(); ++i) {
      if (needed[i] && !t.columns[i]) covered = false;
      needed[i] = needed[i] || t.columns[i];
    }
    if (covered) return;
    filter = t.filter.shared_with(filter);
  }
  // The records go to SQLite a batch at a time, read from qv_feed (record_feed.h) by one INSERT.
  // Columns no statement reads stay Null: their values are neither decoded, copied nor stored.
  const std::string feed = std::string(" FROM ") + kFeedFunction + "(?1) AS \"f\"";
  const auto fed = [](std::size_t i) { return "\"f\".\"c" + std::to_string(i) + "\""; };
  std::string insert = "INSERT INTO " + quoted(s.sql_name) + " SELECT ";
  for (std::size_t i = 0; i < s.fields.size(); ++i) insert += (i ? ", " : "") + (needed[i] ? fed(i) : "NULL");
  if (s.fields.empty()) insert += "NULL";
  insert += feed;
  // With a filter, the batch's records go through the filter's conditions in SQLite, as a source
  // with the loaded columns' types and collations; records it turns down are not stored.
  std::string filtered;
  std::vector<ValueClass> classes(s.fields.size());
  if (!filter.empty()) {
    filtered = "INSERT INTO " + quoted(s.sql_name) + " SELECT * FROM (SELECT ";
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      const std::string p = fed(i);
      classes[i] = value_class(s.fields[i].type);
      std::string value = p;
      const std::string type = sql_column_type(s.fields[i].type);
      if (classes[i] == ValueClass::Integer) value = "CAST(" + p + " AS INTEGER)";
      if (classes[i] == ValueClass::Real) value = "CAST(" + p + " AS REAL)";
      if (classes[i] == ValueClass::Text) value = "CAST(" + p + " AS TEXT)" + type.substr(type.find(' '));
      filtered += (i ? ", " : "") + value + " AS " + quoted("c" + std::to_string(i));
    }
    filtered += feed + ") AS " + quoted(kFilterAlias) + " WHERE ";
    for (std::size_t i = 0; i < filter.conditions.size(); ++i)
      filtered += (i ? " AND (" : "(") + filter.conditions[i] + ")";
  }
  if (t.loaded) {
    // Loaded before with fewer columns: the same table (views read it by name) with more.
    exec("DELETE FROM " + quoted(s.sql_name));
    t.loaded = false;
  } else {
    if (t.scanned) {
      // Read straight from the file so far: the stored copy takes its name.
      exec("DROP TABLE " + quoted(s.sql_name));
      t.scanned = false;
    }
    exec(create_table_sql(s));
  }
  if (!feed_registered_) {
    require_connection();
    if (register_record_feed(db_) != SQLITE_OK) fail_sqlite(sqlite3_errmsg(db_));
    feed_registered_ = true;
  }
  exec("BEGIN");
  try {
    if (s.fields.size() > kFeedColumns) fail_sqlite("too many columns");
    Prepared plain(db_, insert);
    if (!plain) fail_sqlite(sqlite3_errmsg(db_));
    std::optional<Prepared> checked;
    if (!filtered.empty()) {
      checked.emplace(db_, filtered);
      // A condition SQLite cannot prepare here only costs the filter.
      if (!*checked) checked.reset();
    }
    struct ConditionFailed {};
    bool filtering = checked.has_value();
    // Values are moved into the batch and the emptied ones handed back to the reader, which fills
    // them again: no allocation per record once the batch is full.
    FeedBatch batch;
    batch.rows.assign(kBatchRecords, std::vector<Value>(s.fields.size()));
    std::vector<std::size_t> read_columns;
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      if (needed[i]) read_columns.push_back(i);
    }
    bool batch_checked = false;
    const auto store = [&] {
      if (batch.size == 0) return;
      sqlite3_stmt* st = batch_checked ? checked->get() : plain.get();
      bind_feed(st, 1, &batch);
      const int rc = sqlite3_step(st);
      sqlite3_reset(st);
      batch.size = 0;
      if (rc != SQLITE_DONE) {
        if (batch_checked) throw ConditionFailed{};
        fail_sqlite(sqlite3_errmsg(db_));
      }
    };
    for (;;) {
      try {
        batch.size = 0;
        // Columns no statement reads are not decoded either (Null in every row).
        t.reader->read(t.table, needed, [&](std::vector<Value>& row) {
          // A value of another kind than its column's would be converted differently by the cast
          // than by the column: such a record is stored without the check.
          bool check = filtering;
          for (std::size_t k = 0; k < read_columns.size() && check; ++k) {
            const std::size_t i = read_columns[k];
            if (i < row.size() && !fits(row[i], classes[i])) check = false;
          }
          // Records are stored in the order they are read.
          if (check != batch_checked) store();
          batch_checked = check;
          std::vector<Value>& record = batch.rows[batch.size++];
          for (const std::size_t i : read_columns) {
            if (i < row.size()) std::swap(record[i], row[i]);
          }
          if (batch.size == kBatchRecords) store();
        });
        store();
        break;
      } catch (const ConditionFailed&) {
        // The conditions fail on a record where the statement may never evaluate them (another
        // condition false first): the table is loaded again, whole.
        pending_failure_.reset();
        filtering = false;
        batch_checked = false;
        exec("DELETE FROM " + quoted(s.sql_name));
      }
    }
    if (!filtering) filter = {};
  } catch (...) {
    // Without a journal there is no rollback: end the transaction and drop the half-loaded table.
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("DROP TABLE " + quoted(s.sql_name)).c_str(), nullptr, nullptr, nullptr);
    t.columns.clear();
    t.filter = {};
    throw;
  }
  exec("COMMIT");
  t.loaded = true;
  t.columns = std::move(needed);
  t.filter = std::move(filter);
}

void QueryWorkspace::load_elements(Loaded& t, const std::string* sql) {
  const SourceSchema& s = *t.schema;
  for (std::size_t i = 0; i < s.fields.size() && i < t.elements.size(); ++i) {
    if (t.elements[i] || !has_elements(s.fields[i])) continue;
    if (sql && !names_table(*sql, element_table(s.sql_name, i))) continue;
    require_connection();
    const std::string failure = query::load_elements(db_, *t.reader, t.table, s.sql_name, i, s.fields[i]);
    if (!failure.empty()) fail_sqlite(failure);
    t.elements[i] = true;
  }
}

bool QueryWorkspace::calls_domain(const std::vector<std::shared_ptr<const SourceSchema>>& sources,
                                  const std::string& sql) const {
  if (calls_domain_function(sql)) return true;
  for (const auto& s : sources) {
    if (s->is_table) continue;
    const auto v = view_of_schema_.find(s->sql_name);
    if (v == view_of_schema_.end()) continue;
    const auto c = compiled_.find(v->second);
    if (c != compiled_.end() && calls_domain(c->second.translation.sources, c->second.translation.sql)) return true;
  }
  return false;
}

void QueryWorkspace::make_ready(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string* sql,
                                const std::map<std::string, LoadFilter>* filters) {
  // A domain function reads tables through statements made while the query runs, when nothing
  // can be loaded any more: every table loaded so far, and every one this query loads, then has
  // all its columns and records.
  const bool every_column = sql == nullptr || calls_domain(sources, *sql);
  if (every_column && sql != nullptr) {
    for (auto& [key, l] : loaded_) {
      if (!l.loaded) continue;
      load(l, {}, {});
      if (l.has_elements) load_elements(l, nullptr);
    }
  }
  std::map<Loaded*, Need> needs;
  gather(sources, sql, filters, every_column, needs);
  // What the statement before kept in memory is not read again (unless it is still running).
  if (running_ == 0) scan_sources_.release_kept();
  // A statement that reads one table once, in one pass, reads it straight from the file: storing
  // its records first would cost more than the statement itself. A join of tables each read once
  // walks one and keeps the others' records in memory, found by hash.
  const bool may_scan = single_pass_scans_ && !every_column;
  if (may_scan && needs.size() == 1 && !needs.begin()->first->loaded &&
      scans_in_one_pass(sources, *sql, *needs.begin()->first)) {
    scan(*needs.begin()->first);
  } else if (!(may_scan && running_ == 0 && needs.size() > 1 && scan_joined(sources, *sql, needs))) {
    for (auto& [l, need] : needs) load(*l, std::move(need.columns), need.filter);
  }
  make_views(sources);
}

std::size_t QueryWorkspace::references(const std::vector<std::shared_ptr<const SourceSchema>>& sources,
                                       const std::string& sql, const std::string& name) const {
  const auto count = [&sql](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = sql.find(what); at != std::string::npos; at = sql.find(what, at + what.size())) ++n;
    return n;
  };
  std::size_t n = count(name);
  for (const auto& s : sources) {
    if (s->is_table) continue;
    const auto v = view_of_schema_.find(s->sql_name);
    if (v == view_of_schema_.end()) continue;
    const auto c = compiled_.find(v->second);
    if (c == compiled_.end()) continue;
    const std::size_t named = count(quoted(s->sql_name));
    if (named > 0) n += named * references(c->second.translation.sources, c->second.translation.sql, name);
  }
  return n;
}

bool QueryWorkspace::scans_in_one_pass(const std::vector<std::shared_ptr<const SourceSchema>>& sources,
                                       const std::string& sql, const Loaded& table) const {
  if (table.has_elements || table.schema->fields.empty()) return false;
  // A name found inside a text constant only counts once too many: the table is then loaded.
  return references(sources, sql, quoted(table.schema->sql_name)) == 1;
}

bool QueryWorkspace::scan_joined(const std::vector<std::shared_ptr<const SourceSchema>>& sources,
                                 const std::string& sql, std::map<Loaded*, Need>& needs) {
  struct Planned {
    Loaded* table;
    std::size_t records;
    std::size_t bytes;  // kept in memory
  };
  std::vector<Planned> planned;
  for (auto& [l, need] : needs) {
    if (l->loaded || !scans_in_one_pass(sources, sql, *l)) return false;
    const auto records = l->reader->record_count(l->table);
    if (!records) return false;
    planned.push_back({l, *records, *records * kept_record_bytes(field_types(*l->schema), need.columns)});
  }
  // The records must come in the order they come from the loaded tables: SQLite's plan over the
  // tables as they would be loaded (it does not count their records, so empty ones stand in) and
  // its plan over the qv_scan tables must have the same loops, nested alike, each giving its
  // records in the table's order.
  for (auto& p : planned) {
    if (p.table->scanned) {
      exec("DROP TABLE " + quoted(p.table->schema->sql_name));
      p.table->scanned = false;
    }
    exec(create_table_sql(*p.table->schema));
  }
  make_views(sources);
  const std::vector<std::string> stored = plan_loops(sql);
  for (auto& p : planned) exec("DROP TABLE " + quoted(p.table->schema->sql_name));
  if (stored.empty()) return false;
  // The outermost loop's table is walked, the rest kept: only what the rest keep must fit the
  // budget. When the statement does not name the outer loop's table itself (a view does), the
  // largest is walked; read again, it would be kept too, so that all of them must fit.
  // The table the statement names under `alias` (planned.end(): none).
  const auto named = [&](const std::string& alias) {
    return std::find_if(planned.begin(), planned.end(), [&](const Planned& p) {
      const std::string& name = p.table->schema->sql_name;
      return alias == name || sql.find(quoted(name) + " AS " + quoted(alias)) != std::string::npos;
    });
  };
  auto walked = named(stored.front().starts_with("SCAN ") ? stored.front().substr(5) : "");
  const bool outermost = walked != planned.end();
  if (!outermost) {
    walked = std::max_element(planned.begin(), planned.end(),
                              [](const Planned& a, const Planned& b) { return a.bytes < b.bytes; });
  }
  std::size_t kept = 0;
  for (auto p = planned.begin(); p != planned.end(); ++p) {
    if (p != walked || !outermost) kept += p->bytes;
  }
  if (kept > workspace_memory_budget()) return false;
  for (auto p = planned.begin(); p != planned.end(); ++p) {
    scan(*p->table);
    ScanSource& source = scan_sources_.sources[p->table->scan_place];
    source.records = static_cast<double>(p->records);
    source.keep = p != walked;
  }
  const std::vector<std::string> mine = plan_loops(sql);
  bool same = mine.size() == stored.size();
  for (std::size_t i = 0; same && i < mine.size(); ++i) same = loop_in_order(mine[i]) == loop_in_order(stored[i]);
  // An automatic index gives the records of one key in the order of the other columns it holds,
  // a kept table in the table's order: the same where no key has more than one record.
  for (std::size_t i = 0; same && i < mine.size(); ++i) {
    const auto l = look_up(mine[i]);
    if (!l || l->column < 0) continue;
    const auto table = named(l->name);
    same = table != planned.end() &&
           scan_sources_.unique_keys(table->table->scan_place, static_cast<int>(l->column), l->used);
  }
  if (same) return true;
  scan_sources_.release_kept();
  return false;
}

std::vector<std::string> QueryWorkspace::plan_loops(const std::string& sql) {
  Prepared st(db_, "EXPLAIN QUERY PLAN " + sql);
  if (!st) return {};
  std::vector<std::string> loops;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(st.get(), 3);
    const std::string detail = text ? reinterpret_cast<const char*>(text) : "";
    // A Bloom filter only spares look-ups that find nothing.
    if (!detail.starts_with("BLOOM FILTER ON ")) loops.push_back(detail);
  }
  return loops;
}

void QueryWorkspace::scan(Loaded& t) {
  if (t.scanned) return;
  require_connection();
  if (!scan_registered_) {
    scan_sources_.failure = &pending_failure_;
    if (register_table_scan(db_, &scan_sources_) != SQLITE_OK) fail_sqlite(sqlite3_errmsg(db_));
    scan_registered_ = true;
  }
  ScanSource source;
  source.reader = t.reader;
  source.table = t.table;
  source.types = field_types(*t.schema);
  scan_sources_.sources.push_back(std::move(source));
  t.scan_place = scan_sources_.sources.size() - 1;
  exec("CREATE VIRTUAL TABLE " + quoted(t.schema->sql_name) + " USING " + kScanModule + "(" +
       std::to_string(scan_sources_.sources.size() - 1) + ")");
  t.scanned = true;
}

void QueryWorkspace::gather(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string* sql,
                            const std::map<std::string, LoadFilter>* filters, bool every_column,
                            std::map<Loaded*, Need>& needs) {
  for (const auto& s : sources) {
    if (s->is_table) {
      for (auto& [key, l] : loaded_) {
        if (l.schema != s) continue;
        Need& need = needs[&l];
        const std::vector<bool> columns = every_column ? std::vector<bool>{} : used_columns(*sql, s->fields.size());
        LoadFilter filter;
        if (!every_column && filters) {
          const auto f = filters->find(s->sql_name);
          if (f != filters->end()) filter = f->second;
        }
        // Every reading of the table needs its columns and the records its own filter keeps.
        if (need.first) {
          need.columns = columns;
          need.filter = std::move(filter);
          need.first = false;
        } else {
          if (columns.empty() || need.columns.empty()) {
            need.columns.clear();
          } else {
            for (std::size_t i = 0; i < columns.size() && i < need.columns.size(); ++i)
              need.columns[i] = need.columns[i] || columns[i];
          }
          need.filter = need.filter.shared_with(filter);
        }
        // Element tables are tables of their own, read from the file apart from the parent's
        // columns and records: loaded as soon as a statement names them.
        if (l.has_elements) load_elements(l, every_column ? nullptr : sql);
      }
      continue;
    }
    auto v = view_of_schema_.find(s->sql_name);
    if (v == view_of_schema_.end()) continue;
    const Compiled& c = compiled_.at(v->second);
    // A view made before still reads its tables: the columns it names must be there too.
    gather(c.translation.sources, &c.translation.sql, &c.filters, every_column, needs);
  }
}

void QueryWorkspace::make_views(const std::vector<std::shared_ptr<const SourceSchema>>& sources) {
  for (const auto& s : sources) {
    if (s->is_table) continue;
    auto v = view_of_schema_.find(s->sql_name);
    if (v == view_of_schema_.end()) continue;
    Compiled& c = compiled_.at(v->second);
    make_views(c.translation.sources);
    if (c.view_made) continue;
    exec("CREATE VIEW " + quoted(s->sql_name) + " AS " + c.translation.sql);
    c.view_made = true;
  }
}

}  // namespace quorvane::database::query
