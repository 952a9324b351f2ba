// Where the saved queries of one database are evaluated: a private SQLite connection with the
// Access functions registered, the stored tables that queries read (each loaded from the file on
// first use, tables of linked Access files included), one view per saved query in use, and the
// translation of every query asked for (kept, failures too).
//
// A workspace is shared (std::shared_ptr) by the SavedQueries of a Database and by every record
// set whose rows it still has to give, so it outlives a Database replaced by a newer open.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "text/collation.h"
#include "database/linked_tables.h"
#include "query/load_filter.h"
#include "query/parameter_values.h"
#include "query/query_catalogue.h"
#include "query/table_scan.h"
#include "query/translator.h"
#include "database/table_reader.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace quorvane::database::query {

struct Statement;

// Bytes of loaded tables a workspace keeps in memory before SQLite writes their pages to its
// temporary file, deleted when the workspace closes; a sort or grouping inside a query holds as
// much before it goes to files (4 MiB while no table is loaded: a table a statement reads once
// is read straight from the file, not loaded). Default 128 MiB, which keeps the tables of a million records a
// query reads in memory; the environment variable QV_QUERY_MEMORY_MB overrides it. Read when a
// workspace is made.
std::size_t workspace_memory_budget();
void set_workspace_memory_budget(std::size_t bytes);

class QueryWorkspace : public SourceProvider {
 public:
  explicit QueryWorkspace(std::shared_ptr<const TableReader> tables);
  ~QueryWorkspace() override;
  QueryWorkspace(const QueryWorkspace&) = delete;
  QueryWorkspace& operator=(const QueryWorkspace&) = delete;

  QueryCatalogue& catalogue() { return catalogue_; }

  // The output fields of a saved query. Fails as the query fails, except that a query asking
  // for parameters still gives its fields (as Access does).
  std::vector<FieldDef> fields(const std::string& query);
  // Throws what opening the query's records fails with: the query's own failure, 3219 for
  // action and data-definition queries, 3146 for pass-through queries, 3061 for parameters that
  // have no value (the count of those), 3421 for a value that does not fit its parameter's type.
  void check_openable(const std::string& query);
  // The values given for parameters (parameter_values.h), used by every query run from now on.
  void set_parameter_values(ParameterValues values) { values_ = std::move(values); }
  const ParameterValues& parameter_values() const { return values_; }
  // The parameters a saved query asks for, its sources' included, each once, in the order met,
  // with their declared types. Fails as fields() does.
  std::vector<AskedParameter> parameters(const std::string& query);
  // Runs the query and hands each record, one Value per field, to `sink`.
  void run(const std::string& query, const RowCallback& sink);
  // The query's translation (after check_openable's failures are ruled out); for tests.
  const Translation& translation(const std::string& query);
  // Whether a statement that reads one table once, in one pass, reads it straight from the file
  // (the default) rather than from a copy loaded into SQLite. Off, every table a statement reads
  // is loaded; for tests of the loading.
  void set_single_pass_scans(bool on) { single_pass_scans_ = on; }
  // How many records of a table are loaded (nullopt: not loaded, or read straight from the file);
  // for tests.
  std::optional<std::size_t> loaded_records(const std::string& table);

  // An Access SQL statement (SELECT, UNION, TRANSFORM ... PIVOT) evaluated over this database's
  // tables and saved queries as a saved query would be: its translation, then its records.
  // Failures as for saved queries (3075 for text that is not Access SQL).
  Translation translate_statement(const std::string& access_sql);
  void run_statement(const std::string& access_sql, const RowCallback& sink);

  // SourceProvider
  std::shared_ptr<const SourceSchema> source(const std::string& name) override;
  std::vector<Value> column_values(const std::string& sql,
                                   const std::vector<std::shared_ptr<const SourceSchema>>& sources) override;
  bool ansi_wildcards() const override { return tables_->ansi_query_mode(); }
  int parameter_slot(const std::string& name, int declared_type) override;

 private:
  struct Compiled {
    std::shared_ptr<SourceSchema> schema;
    Translation translation;
    std::optional<core::ErrorRecord> failure;
    bool view_made = false;
    std::map<std::string, LoadFilter> filters;  // records its tables can do without (load_filter.h)
  };
  struct Loaded {
    std::shared_ptr<SourceSchema> schema;
    std::shared_ptr<const TableReader> reader;  // the file the rows come from
    std::string table;                          // the table's name in that file
    bool loaded = false;
    std::vector<bool> columns;  // which columns hold the table's values (the others Null)
    LoadFilter filter;          // what the loaded records meet (empty: every record is there)
    bool has_elements = false;  // has multi-valued or attachment columns (complex_elements.h)
    std::vector<bool> elements;  // which of those columns have their element table loaded
    bool scanned = false;  // not loaded: a qv_scan table of its name reads it from the file
    std::size_t scan_place = 0;  // when scanned: its place in scan_sources_
  };
  // What the statements being made ready need of one table.
  struct Need {
    std::vector<bool> columns;  // empty: every column
    LoadFilter filter;
    bool first = true;
  };

  Compiled& compile(const QueryDef& def);
  void execute(const Translation& t, const std::map<std::string, LoadFilter>& filters, const RowCallback& sink);
  // Sets SQLite's cache for the statement about to run: small while no table is loaded, so that
  // its sorts run in small pieces; the workspace's budget otherwise.
  void size_cache();
  // Runs a statement that only lists columns of one stored table without SQLite, its records read
  // straight from the file; false (nothing run) for any other statement.
  bool read_listed_columns(const Translation& t, const RowCallback& sink);
  Translation translate_parsed(const Statement& parsed);
  bool ready(const std::vector<std::shared_ptr<const SourceSchema>>& sources) const;
  // DLookup and the other domain functions, called by SQLite while a query runs.
  static void domain_function(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  void domain(sqlite3_context* ctx, sqlite3_value** argv);
  // Loads the tables and makes the views `sources` need, for a statement whose SQL is `sql` (every
  // column of every table without one).
  // `filters`: the records the statement's tables can do without (nullptr: none).
  void make_ready(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string* sql,
                  const std::map<std::string, LoadFilter>* filters);
  // What the statement and the views it reads need of each table, gathered into `needs`.
  void gather(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string* sql,
              const std::map<std::string, LoadFilter>* filters, bool every_column, std::map<Loaded*, Need>& needs);
  void make_views(const std::vector<std::shared_ptr<const SourceSchema>>& sources);
  // Whether the statement or a view it reads calls a domain function.
  bool calls_domain(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string& sql) const;
  // Whether the statement `sql` can read the one table it reads straight from the file: it names
  // that table once, itself or through the views it reads, and the table has no element tables.
  bool scans_in_one_pass(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string& sql,
                         const Loaded& table) const;
  // How many times `sql`, and the views among `sources` as often as it names them, name `quoted`.
  std::size_t references(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string& sql,
                         const std::string& quoted) const;
  // Makes `t` read through a qv_scan table, unless it is loaded already.
  void scan(Loaded& t);
  // Whether a statement joining the tables of `needs` reads them all through qv_scan tables: each
  // read once, in one pass, and the records of all but the largest kept in memory within the
  // budget. If so, makes them ready so (scan_sources_' `keep`) and gives true.
  bool scan_joined(const std::vector<std::shared_ptr<const SourceSchema>>& sources, const std::string& sql,
                   std::map<Loaded*, Need>& needs);
  // The lines of SQLite's plan for `sql` (EXPLAIN QUERY PLAN's), but Bloom filters; empty when it
  // has none.
  std::vector<std::string> plan_loops(const std::string& sql);
  // Loads `t` with at least the `needed` columns (all of them when empty) of the records meeting
  // `filter`; a table loaded before with fewer columns or records is loaded again with both.
  void load(Loaded& t, std::vector<bool> needed, const LoadFilter& filter);
  // Loads the element tables of `t` that `sql` names (all of them without `sql`).
  void load_elements(Loaded& t, const std::string* sql);
  // Fails with the reason the SQLite connection could not be made, when it could not.
  void require_connection();
  void exec(const std::string& sql);
  [[noreturn]] void fail_sqlite(const std::string& what);

  // How many of the parameters `t` asks for have no value.
  std::size_t missing_parameters(const Translation& t) const;
  // Puts the values of the parameters `t` asks for into "qv_parameters", each converted to its
  // declared type (3421 for one that does not fit).
  void bind_parameters(const Translation& t);

  std::shared_ptr<const TableReader> tables_;
  QueryCatalogue catalogue_;
  // One per parameter name met by a translation, in the order met: number i is row i of
  // "qv_parameters". `type`: the declared type code, the first declaration's that gives one.
  struct Slot {
    std::string name;
    int type = 0;
  };
  std::vector<Slot> slots_;
  ParameterValues values_;
  TextCollator collator_;
  sqlite3* db_ = nullptr;
  std::string open_failure_;  // SQLite's reason when db_ could not be made
  std::map<std::string, Loaded> loaded_;      // by folded table name
  std::map<std::string, Compiled> compiled_;  // by folded query name
  std::map<std::string, std::string> view_of_schema_;  // sql_name -> folded query name
  LinkedFiles linked_files_;  // files of linked tables, opened once
  std::set<std::string> compiling_;
  struct DomainQuery {
    Translation translation;
    sqlite3_stmt* statement = nullptr;
  };
  std::map<std::string, DomainQuery> domain_queries_;  // by their Access SQL
  std::optional<core::ErrorRecord> pending_failure_;   // raised inside SQLite, thrown after it
  int next_table_ = 0;
  int next_view_ = 0;
  bool feed_registered_ = false;  // qv_feed (record_feed.h), which loading reads, is known to db_
  ScanSources scan_sources_;      // what the qv_scan tables read (table_scan.h)
  bool scan_registered_ = false;
  bool single_pass_scans_ = true;
  int running_ = 0;  // statements being stepped (a sink may start another)
  std::size_t cache_kib_ = 0;  // SQLite's cache size now
  static constexpr std::size_t kSortRunKib = 4096;
};

}  // namespace quorvane::database::query
