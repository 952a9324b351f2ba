#include "query/query_workspace.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/case_fold.h"
#include "database/mdb_reader.h"
#include "database/memory_budget.h"
#include "text/names.h"
#include "query/access_types.h"
#include "query/complex_elements.h"
#include "query/parameter_names.h"
#include "query/parser.h"
#include "query/prepared_statement.h"
#include "database/linked_tables.h"
#include "query/function_registry.h"
#include "query/sqlite_values.h"
#include "query/used_columns.h"
#include "query/value_text.h"

namespace quorvane::database::query {

namespace {

// The workspace's memory budget as SQLite's cache size, in KiB.
std::size_t budget_kib() { return std::max<std::size_t>(workspace_memory_budget() / 1024, 64); }

std::string quoted(const std::string& internal) { return "\"" + internal + "\""; }

[[noreturn]] void fail(int number, const std::string& detail = {}) {
  throw core::Failure(number, detail, core::kSourceDatabase);
}

// Values are read through the result column's sqlite3_value: one call into the statement per
// column rather than one per question asked of it.
Value dynamic_value(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value::null();
    case SQLITE_INTEGER: {
      const std::int64_t n = sqlite3_value_int64(v);
      if (n >= INT32_MIN && n <= INT32_MAX) return Value::from_int(ValueType::Long, n);
      return Value::from_real(ValueType::Double, static_cast<double>(n));
    }
    case SQLITE_FLOAT: return Value::from_real(ValueType::Double, sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      return Value::from_text(ValueType::Binary, std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
    default: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));  // UTF-8 as stored
      return Value::from_text(ValueType::Text, std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
  }
}

// The value of result column i, given the field's type.
Value column_value(sqlite3_value* v, ValueType type) {
  const int storage = sqlite3_value_type(v);
  if (storage == SQLITE_NULL) return Value::null();
  const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  switch (type) {
    case ValueType::Boolean:
      if (number) return Value::from_bool(sqlite3_value_double(v) != 0);
      break;
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: {
      if (!number) break;
      const double d = sqlite3_value_double(v);
      if (storage == SQLITE_FLOAT && d != std::trunc(d)) return Value::from_real(ValueType::Double, d);
      const std::int64_t n = storage == SQLITE_INTEGER ? sqlite3_value_int64(v) : static_cast<std::int64_t>(d);
      // A result beyond the declared type's range widens, as Access's arithmetic does.
      if (type == ValueType::Byte && n >= 0 && n <= 255) return Value::from_int(ValueType::Byte, n);
      if (type != ValueType::Long && n >= INT16_MIN && n <= INT16_MAX) return Value::from_int(ValueType::Integer, n);
      if (n >= INT32_MIN && n <= INT32_MAX) return Value::from_int(ValueType::Long, n);
      return Value::from_real(ValueType::Double, static_cast<double>(n));
    }
    case ValueType::Single:
      if (number) return Value::from_real(ValueType::Single, static_cast<float>(sqlite3_value_double(v)));
      break;
    case ValueType::Double:
      if (number) return Value::from_real(ValueType::Double, sqlite3_value_double(v));
      break;
    case ValueType::Currency:
      if (number) return Value::from_currency(std::llround(sqlite3_value_double(v) * 10000.0));
      break;
    case ValueType::DateTime:
    case ValueType::DateTimeExtended:  // in expressions a date like any other
      if (number) return Value::from_real(ValueType::DateTime, sqlite3_value_double(v));
      break;
    case ValueType::Decimal:
      if (number) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", sqlite3_value_double(v));
        return Value::from_text(ValueType::Decimal, buf);
      }
      break;
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid:
      if (storage == SQLITE_TEXT) {
        // Read as bytes: the database's encoding is UTF-8, and SQLite need not end them with a NUL.
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        return Value::from_text(type, std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
      }
      if (number) return Value::from_text(ValueType::Text, value_to_text(dynamic_value(v)));
      break;
    default: break;
  }
  return dynamic_value(v);
}

Value dynamic_value(sqlite3_stmt* st, int i) { return dynamic_value(sqlite3_column_value(st, i)); }

// column_value into a value of the previous record, whose text keeps its room: as a new value
// would be, every member set.
void read_column(sqlite3_value* v, ValueType type, Value& out) {
  const int storage = sqlite3_value_type(v);
  const bool text = type == ValueType::Text || type == ValueType::Memo || type == ValueType::Guid;
  if (text && storage == SQLITE_TEXT) {
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    out.type = type;
    out.boolean = false;
    out.integer = 0;
    out.real = 0.0;
    // Cleared and appended: the short texts of most results are copied into the room they had.
    out.text.clear();
    if (p) out.text.append(p, static_cast<std::size_t>(sqlite3_value_bytes(v)));
    return;
  }
  // A whole number of a Long column within its range, and a date: as column_value gives them.
  const bool long_value = type == ValueType::Long && storage == SQLITE_INTEGER;
  const bool date_value = type == ValueType::DateTime && (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT);
  if (long_value || date_value) {
    const std::int64_t n = long_value ? sqlite3_value_int64(v) : 0;
    if (date_value || (n >= INT32_MIN && n <= INT32_MAX)) {
      out.type = type;
      out.boolean = false;
      out.integer = n;
      out.real = date_value ? sqlite3_value_double(v) : 0.0;
      out.text.clear();
      return;
    }
  }
  out = column_value(v, type);
}

MemoryBudget& memory_budget() {
  static MemoryBudget value("QV_QUERY_MEMORY_MB", std::size_t{128} << 20);
  return value;
}

}  // namespace

std::size_t workspace_memory_budget() { return memory_budget().bytes(); }

void set_workspace_memory_budget(std::size_t bytes) { memory_budget().set(bytes); }

QueryWorkspace::QueryWorkspace(std::shared_ptr<const TableReader> tables)
    : tables_(std::move(tables)), catalogue_(tables_), collator_(tables_->sort_order()) {
  // A connection that cannot be made or set up keeps SQLite's reason; every query then fails with it.
  // The workspace is used by one thread at a time (it is not safe otherwise): no locking per call.
  // The database is a private temporary one (no file name): its pages stay in memory up to the
  // cache size set below, and beyond it go to a temporary file SQLite deletes when the connection
  // closes, so a query over a table of millions of records needs no more memory than one over a
  // few thousand.
  const int rc = sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    open_failure_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  std::string error;
  if (!register_access_functions(db_, &collator_, error)) {
    open_failure_ = error;
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // The loaded tables, and sorts and groupings, hold at most the workspace's memory budget before
  // they go to files. This database is private to the process; loading is the only writing, and a
  // failed load drops its table: no journal needed.
  const std::size_t cache_kib = budget_kib();
  const std::string setup = "PRAGMA temp_store = FILE; PRAGMA cache_size = -" + std::to_string(cache_kib) +
                            "; PRAGMA journal_mode = OFF";
  sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
  cache_kib_ = cache_kib;
  sqlite3_create_function(db_, kDomainFunction, 4, SQLITE_UTF8, this, domain_function, nullptr, nullptr);
  // The values of parameters, bound here before a query that asks for them runs. Its column "v"
  // has no type, so that a value keeps the storage it was bound with.
  sqlite3_exec(db_, "CREATE TABLE \"qv_parameters\" (\"n\" INTEGER PRIMARY KEY, \"v\")", nullptr, nullptr, nullptr);
}

int QueryWorkspace::parameter_slot(const std::string& name, int declared_type) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!same_parameter(slots_[i].name, name)) continue;
    if (slots_[i].type == 0) slots_[i].type = declared_type;
    return static_cast<int>(i);
  }
  slots_.push_back({name, declared_type});
  return static_cast<int>(slots_.size() - 1);
}

std::size_t QueryWorkspace::missing_parameters(const Translation& t) const {
  std::size_t missing = 0;
  for (const auto& name : t.parameters)
    if (!find_parameter_value(values_, name)) ++missing;
  return missing;
}

void QueryWorkspace::bind_parameters(const Translation& t) {
  require_connection();
  struct Bound {
    int slot;
    Value value;
  };
  std::vector<Bound> bound;
  for (const auto& name : t.parameters) {
    const ParameterValue* given = find_parameter_value(values_, name);
    if (!given) fail(core::err::TooFewParameters, std::to_string(missing_parameters(t)));
    const int slot = parameter_slot(name, 0);
    bound.push_back({slot, parameter_value(name, slots_[static_cast<std::size_t>(slot)].type, given->text)});
  }
  exec("DELETE FROM \"qv_parameters\"");
  Prepared st(db_, "INSERT INTO \"qv_parameters\" (\"n\", \"v\") VALUES (?1, ?2)");
  if (!st) fail_sqlite(sqlite3_errmsg(db_));
  for (const auto& b : bound) {
    sqlite3_bind_int(st.get(), 1, b.slot);
    sqlite_fn::bind_stored(st.get(), 2, b.value);
    if (sqlite3_step(st.get()) != SQLITE_DONE) fail_sqlite(sqlite3_errmsg(db_));
    sqlite3_reset(st.get());
    sqlite3_clear_bindings(st.get());
  }
}

std::vector<AskedParameter> QueryWorkspace::parameters(const std::string& query) {
  fields(query);
  const QueryDef* def = catalogue_.definition(query);
  const Compiled& c = compile(*def);
  std::vector<AskedParameter> out;
  for (const auto& name : c.translation.parameters) {
    int type = 0;
    for (const auto& slot : slots_)
      if (same_parameter(slot.name, name)) type = slot.type;
    for (const auto& p : def->parameters)
      if (type == 0 && same_parameter(p.name, name)) type = p.type;
    out.push_back({name, type});
  }
  return out;
}

QueryWorkspace::~QueryWorkspace() {
  for (auto& [sql, q] : domain_queries_) sqlite3_finalize(q.statement);
  sqlite3_close(db_);
}

bool QueryWorkspace::ready(const std::vector<std::shared_ptr<const SourceSchema>>& sources) const {
  for (const auto& s : sources) {
    if (s->is_table) {
      for (const auto& [key, l] : loaded_)
        if (l.schema == s && (!l.loaded || !l.filter.empty())) return false;
      continue;
    }
    const auto v = view_of_schema_.find(s->sql_name);
    if (v == view_of_schema_.end()) continue;
    const auto c = compiled_.find(v->second);
    if (c == compiled_.end() || !c->second.view_made) return false;
  }
  return true;
}

void QueryWorkspace::domain_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
  static_cast<QueryWorkspace*>(sqlite3_user_data(ctx))->domain(ctx, argv);
}

void QueryWorkspace::domain(sqlite3_context* ctx, sqlite3_value** argv) {
  const auto text = [](sqlite3_value* v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
  };
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string kind = text(argv[0]);
  const std::string domain = text(argv[2]);
  std::string sql = domain_statement(kind, text(argv[1]), domain);
  if (sqlite3_value_type(argv[3]) != SQLITE_NULL && !text(argv[3]).empty()) sql += " WHERE " + text(argv[3]);
  try {
    if (domain.find(']') != std::string::npos) fail(core::err::InputTableNotFound, domain);
    auto found = domain_queries_.find(sql);
    if (found == domain_queries_.end()) {
      if (domain_queries_.size() >= 1000) {
        for (auto& [key, q] : domain_queries_) sqlite3_finalize(q.statement);
        domain_queries_.clear();
      }
      DomainQuery q;
      q.translation = translate_statement(sql);
      if (!q.translation.parameters.empty())
        fail(core::err::TooFewParameters, std::to_string(q.translation.parameters.size()));
      if (!ready(q.translation.sources)) fail(core::err::InvalidOperation, sql);
      if (sqlite3_prepare_v2(db_, q.translation.sql.c_str(), -1, &q.statement, nullptr) != SQLITE_OK)
        fail(core::err::InvalidOperation, sqlite3_errmsg(db_));
      found = domain_queries_.emplace(sql, std::move(q)).first;
    }
    sqlite3_stmt* st = found->second.statement;
    sqlite3_stmt* own = nullptr;
    if (sqlite3_stmt_busy(st)) {
      // The same domain query inside its own criteria: a statement of its own.
      if (sqlite3_prepare_v2(db_, found->second.translation.sql.c_str(), -1, &own, nullptr) != SQLITE_OK)
        fail(core::err::InvalidOperation, sqlite3_errmsg(db_));
      st = own;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
    } else if (rc == SQLITE_DONE) {
      sqlite3_result_null(ctx);
    } else {
      const std::string m = sqlite3_errmsg(db_);
      sqlite3_finalize(own);
      if (!own) sqlite3_reset(st);
      fail(core::err::InvalidOperation, m);
    }
    if (own) {
      sqlite3_finalize(own);
    } else {
      sqlite3_reset(st);
    }
  } catch (const core::Failure& f) {
    if (!pending_failure_) pending_failure_ = f.record();
    sqlite3_result_error(ctx, f.record().description.c_str(), -1);
  }
}

void QueryWorkspace::require_connection() {
  if (!db_) fail_sqlite(open_failure_);
}

void QueryWorkspace::exec(const std::string& sql) {
  require_connection();
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    const std::string m = msg ? msg : "";
    sqlite3_free(msg);
    fail_sqlite(m);
  }
}

void QueryWorkspace::fail_sqlite(const std::string& what) {
  if (pending_failure_) {
    const core::ErrorRecord r = *pending_failure_;
    pending_failure_.reset();
    throw core::Failure(r);
  }
  if (const auto number = sqlite_fn::access_error_in_message(what)) fail(*number);
  if (what.find("integer overflow") != std::string::npos) fail(core::err::Overflow);
  if (what.find("out of memory") != std::string::npos) fail(core::err::OutOfMemory);
  fail(core::err::InvalidOperation, what);
}

std::shared_ptr<const SourceSchema> QueryWorkspace::source(const std::string& name) {
  const std::string key = folded_utf8(name);
  auto found = loaded_.find(key);
  if (found != loaded_.end()) return found->second.schema;

  // A stored table of this file, or a linked table (linked_tables.h).
  std::shared_ptr<const TableReader> reader;
  std::string table;
  if (const CatalogueEntry* t = tables_->find_table(name)) {
    reader = tables_;
    table = t->name;
  } else {
    for (const auto& e : tables_->catalogue()) {
      if (!same_name(e.name, name)) continue;
      if (e.type == object_type::LinkedTable || e.type == object_type::LinkedOdbcTable) {
        const LinkedTable link = follow_link(*tables_, e, &linked_files_);
        reader = link.tables;
        table = link.name;
        break;
      }
    }
  }
  if (reader) {
    auto schema = std::make_shared<SourceSchema>();
    schema->name = table;
    schema->sql_name = "t" + std::to_string(next_table_++);
    schema->is_table = true;
    for (const auto& c : reader->columns(table)) {
      FieldDef f{c.name, c.type, c.hyperlink, c.complex};
      if (c.complex == ComplexKind::MultiValue) {
        if (const auto cells = reader->complex_cells(table, c.name)) f.element = element_type(*cells);
      }
      schema->fields.push_back(std::move(f));
    }
    const bool has_elements = has_element_columns(*schema);
    Loaded l{schema, reader, table, false, {}, {}, has_elements,
             std::vector<bool>(has_elements ? schema->fields.size() : 0, false)};
    loaded_.emplace(key, l);
    return schema;
  }

  // A saved query.
  const QueryDef* def = catalogue_.definition(name);
  if (!def) return nullptr;
  Compiled& c = compile(*def);
  if (c.failure) throw core::Failure(*c.failure);
  if (!def->returns_records()) check_openable(name);
  return c.schema;
}

QueryWorkspace::Compiled& QueryWorkspace::compile(const QueryDef& def) {
  const std::string key = folded_utf8(def.name);
  auto found = compiled_.find(key);
  if (found != compiled_.end()) return found->second;
  if (compiling_.count(key)) fail(core::err::CircularReference, def.name);
  // Queries on queries nest at most this deep (Access stops sooner).
  if (compiling_.size() >= 100) fail(core::err::InvalidOperation, "Queries are nested too deeply.");
  Compiled c;
  if (def.fault) {
    c.failure = def.fault;
  } else if (def.returns_records() && def.select) {
    compiling_.insert(key);
    try {
      c.translation = translate(*def.select, def.parameters, *this);
      c.filters = load_filters(*def.select, c.translation.sql, *this);
      auto schema = std::make_shared<SourceSchema>();
      schema->name = def.name;
      schema->sql_name = "q" + std::to_string(next_view_++);
      schema->fields = c.translation.fields;
      schema->parameters = c.translation.parameters;
      c.schema = schema;
      view_of_schema_[schema->sql_name] = key;
    } catch (const core::Failure& f) {
      c.failure = f.record();
    }
    compiling_.erase(key);
  }
  return compiled_.emplace(key, std::move(c)).first->second;
}

std::vector<FieldDef> QueryWorkspace::fields(const std::string& query) {
  const QueryDef* def = catalogue_.definition(query);
  if (!def) fail(core::err::ItemNotFound);
  if (!def->returns_records()) check_openable(query);
  Compiled& c = compile(*def);
  if (c.failure) throw core::Failure(*c.failure);
  return c.translation.fields;
}

void QueryWorkspace::check_openable(const std::string& query) {
  const QueryDef* def = catalogue_.definition(query);
  if (!def) fail(core::err::InputTableNotFound, query);
  switch (def->kind) {
    case QueryKind::PassThrough: fail(core::err::OdbcCallFailed);
    case QueryKind::Select:
    case QueryKind::Crosstab:
    case QueryKind::Union: break;
    default: fail(core::err::InvalidOperation);
  }
  Compiled& c = compile(*def);
  if (c.failure) throw core::Failure(*c.failure);
  if (const std::size_t missing = missing_parameters(c.translation))
    fail(core::err::TooFewParameters, std::to_string(missing));
  // Every value read as its parameter's type now, so that one that does not fit fails the opening.
  for (const auto& name : c.translation.parameters) {
    const int slot = parameter_slot(name, 0);
    parameter_value(name, slots_[static_cast<std::size_t>(slot)].type, find_parameter_value(values_, name)->text);
  }
}

const Translation& QueryWorkspace::translation(const std::string& query) {
  check_openable(query);
  return compile(*catalogue_.definition(query)).translation;
}

std::vector<Value> QueryWorkspace::column_values(const std::string& sql,
                                                 const std::vector<std::shared_ptr<const SourceSchema>>& sources) {
  require_connection();
  make_ready(sources, nullptr, nullptr);
  Prepared st(db_, sql);
  if (!st) fail_sqlite(sqlite3_errmsg(db_));
  std::vector<Value> out;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) out.push_back(dynamic_value(st.get(), 0));
  if (rc != SQLITE_DONE) fail_sqlite(sqlite3_errmsg(db_));
  return out;
}

void QueryWorkspace::run(const std::string& query, const RowCallback& sink) {
  check_openable(query);
  const Compiled& c = compile(*catalogue_.definition(query));
  bind_parameters(c.translation);
  execute(c.translation, c.filters, sink);
}

Translation QueryWorkspace::translate_parsed(const Statement& parsed) {
  std::vector<QueryParameter> declared;
  for (const auto& p : parsed.parameters) declared.push_back({p.name, parameter_type_code(p.type)});
  return translate(*parsed.query, declared, *this);
}

namespace {

Statement parsed_or_failure(const std::string& access_sql) {
  try {
    return parse_statement(access_sql);
  } catch (const SyntaxError&) {
    fail(core::err::SyntaxError, access_sql);
  }
}

}  // namespace

Translation QueryWorkspace::translate_statement(const std::string& access_sql) {
  return translate_parsed(parsed_or_failure(access_sql));
}

void QueryWorkspace::run_statement(const std::string& access_sql, const RowCallback& sink) {
  const Statement parsed = parsed_or_failure(access_sql);
  const Translation t = translate_parsed(parsed);
  if (const std::size_t missing = missing_parameters(t)) fail(core::err::TooFewParameters, std::to_string(missing));
  bind_parameters(t);
  execute(t, load_filters(*parsed.query, t.sql, *this), sink);
}

std::optional<std::size_t> QueryWorkspace::loaded_records(const std::string& table) {
  const auto found = loaded_.find(folded_utf8(table));
  if (found == loaded_.end() || !found->second.loaded) return std::nullopt;
  Prepared st(db_, "SELECT Count(*) FROM " + quoted(found->second.schema->sql_name));
  if (!st || sqlite3_step(st.get()) != SQLITE_ROW) fail_sqlite(sqlite3_errmsg(db_));
  return static_cast<std::size_t>(sqlite3_column_int64(st.get(), 0));
}

namespace {

// The columns of the one stored table a statement lists, in its order, when the statement is only
// that list: SELECT "s0"."c<k>" AS "c0", "s0"."c<m>" AS "c1", ... FROM "<table>" AS "s0".
std::optional<std::vector<std::size_t>> listed_columns(const Translation& t) {
  if (t.sources.size() != 1 || !t.sources[0]->is_table || t.fields.empty()) return std::nullopt;
  const std::string& sql = t.sql;
  std::vector<std::size_t> columns;
  std::size_t at = 0;
  const auto take = [&](const std::string& text) {
    if (sql.compare(at, text.size(), text) != 0) return false;
    at += text.size();
    return true;
  };
  const auto number = [&](std::size_t& out) {
    const std::size_t from = at;
    out = 0;
    while (at < sql.size() && sql[at] >= '0' && sql[at] <= '9' && at - from < 6) out = out * 10 + (sql[at++] - '0');
    return at > from;
  };
  if (!take("SELECT ")) return std::nullopt;
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    std::size_t column = 0, place = 0;
    if ((i > 0 && !take(", ")) || !take("\"s0\".\"c") || !number(column) || !take("\" AS \"c") || !number(place) ||
        place != i || !take("\"")) {
      return std::nullopt;
    }
    columns.push_back(column);
  }
  if (!take(" FROM \"" + t.sources[0]->sql_name + "\" AS \"s0\"") || at != sql.size()) return std::nullopt;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] >= t.sources[0]->fields.size() || t.sources[0]->fields[columns[i]].type != t.fields[i].type) {
      return std::nullopt;
    }
  }
  return columns;
}

// Whether a value of this type comes out of SQLite as the reader gave it (but for what
// pass_as_sqlite does): the types a listed column may have to skip SQLite.
bool passes_unchanged(ValueType type) {
  switch (type) {
    case ValueType::Boolean:
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid: return true;
    default: return false;
  }
}

// What SQLite makes of a value it stores and gives back: a NaN is Null, Currency goes through a
// double (column_value).
void pass_as_sqlite(Value& v) {
  switch (v.type) {
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime:
      if (std::isnan(v.real)) v = Value::null();
      break;
    case ValueType::Currency:
      v = Value::from_currency(std::llround(static_cast<double>(v.integer) / 10000.0 * 10000.0));
      break;
    default: break;
  }
}

}  // namespace

bool QueryWorkspace::read_listed_columns(const Translation& t, const RowCallback& sink) {
  const auto columns = listed_columns(t);
  if (!columns || !single_pass_scans_) return false;
  const Loaded* table = nullptr;
  for (const auto& [key, l] : loaded_) {
    if (l.schema == t.sources[0]) table = &l;
  }
  if (table == nullptr) return false;
  // Complex columns (their element tables among them) keep more than their text: not here.
  for (const auto& f : table->schema->fields) {
    if (f.complex != ComplexKind::None) return false;
  }
  std::vector<bool> wanted(table->schema->fields.size(), false);
  for (const std::size_t c : *columns) {
    if (!passes_unchanged(table->schema->fields[c].type)) return false;
    wanted[c] = true;
  }
  // A column listed more than once is copied but for its last place.
  std::vector<bool> last(columns->size(), true);
  for (std::size_t i = 0; i < columns->size(); ++i) {
    for (std::size_t j = i + 1; j < columns->size(); ++j) last[i] = last[i] && (*columns)[j] != (*columns)[i];
  }
  // The records straight from the reader, each column as SQLite would have given it back.
  std::vector<Value> out(columns->size());
  table->reader->read(table->table, wanted, [&](std::vector<Value>& row) {
    for (std::size_t i = 0; i < columns->size(); ++i) {
      const std::size_t c = (*columns)[i];
      if (c < row.size()) {
        if (last[i]) {
          out[i] = std::move(row[c]);
        } else {
          out[i] = row[c];
        }
        pass_as_sqlite(out[i]);
      } else {
        out[i] = Value::null();
      }
    }
    sink(out);
  });
  return true;
}

void QueryWorkspace::size_cache() {
  bool holds_tables = false;
  for (const auto& [key, l] : loaded_) holds_tables = holds_tables || l.loaded;
  // SQLite sorts (ORDER BY, GROUP BY, DISTINCT) in runs as big as the cache, merged from files
  // beyond it. Runs of a few MiB fit the processor's caches and sort several times faster than
  // one run of the whole budget; but the cache also keeps the loaded tables in memory, so it
  // shrinks only while the workspace holds none.
  const std::size_t kib = holds_tables ? budget_kib() : std::min<std::size_t>(budget_kib(), kSortRunKib);
  if (kib == cache_kib_) return;
  exec("PRAGMA cache_size = -" + std::to_string(kib));
  cache_kib_ = kib;
}

void QueryWorkspace::execute(const Translation& t, const std::map<std::string, LoadFilter>& filters,
                             const RowCallback& sink) {
  // A statement that only lists columns of one table gives its records as the file holds them.
  if (read_listed_columns(t, sink)) return;
  require_connection();
  make_ready(t.sources, &t.sql, &filters);
  size_cache();
  pending_failure_.reset();
  // The records kept for this statement are freed once it is done (after `st`, made below).
  struct Running {
    QueryWorkspace& w;
    explicit Running(QueryWorkspace& workspace) : w(workspace) { ++w.running_; }
    ~Running() {
      if (--w.running_ == 0) w.scan_sources_.release_kept();
    }
  } running(*this);
  Prepared st(db_, t.first_seen_sql.empty() ? t.sql : t.first_seen_sql);
  if (!st) fail_sqlite(sqlite3_errmsg(db_));
  std::vector<Value> row(t.fields.size());
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    // The sink may have moved values out of the row or resized it.
    row.resize(t.fields.size());
    for (std::size_t i = 0; i < t.fields.size(); ++i) read_column(sqlite3_column_value(st.get(), static_cast<int>(i)), t.fields[i].type, row[i]);
    sink(row);
  }
  if (rc != SQLITE_DONE) fail_sqlite(sqlite3_errmsg(db_));
}

}  // namespace quorvane::database::query
