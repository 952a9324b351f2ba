// Turns a saved query's SELECT into SQLite SQL that gives Access's records under Access's field
// names. Names are resolved here, as Access resolves them: a field of one of the query's sources,
// else another output column's alias, else a field of an enclosing query, else a parameter. Every
// table, view and column in the SQL is an internal, quoted name ("t3", "q2", "s1"."c4"), so no
// name from the file ever becomes SQL text. Types are worked out statically from the sources'
// field types and Access's rules for operators and functions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "query/query_def.h"
#include "query/syntax.h"
#include "database/table_reader.h"
#include "database/value.h"

namespace quorvane::database::query {

// A field of a table or query; type Null stands for "Variant" (decided per value).
struct FieldDef {
  std::string name;
  ValueType type = ValueType::Null;
  bool hyperlink = false;  // a hyperlink column, or an unchanged copy of one
  // A stored table's multi-valued or attachment column (its value is the joined text), and the
  // type of a multi-valued column's values (Null: Variant). Query fields are never complex.
  ComplexKind complex = ComplexKind::None;
  ValueType element = ValueType::Null;
};

// A table or saved query as SQL can read it: a SQLite table (loaded from the file) or view.
struct SourceSchema {
  std::string name;      // the Access name
  std::string sql_name;  // the internal SQLite name (unquoted)
  bool is_table = false;
  std::vector<FieldDef> fields;          // column i is named "c<i>"
  std::vector<std::string> parameters;   // what a query asks for, its own sources included
};

// What the translator needs from the database.
class SourceProvider {
 public:
  virtual ~SourceProvider() = default;
  // The table or saved query of that name, letter case ignored; nullptr when neither exists.
  // Failures of a saved query (its own syntax, missing tables) pass through.
  virtual std::shared_ptr<const SourceSchema> source(const std::string& name) = 0;
  // Runs a one-column SELECT over the given sources (made ready first) and returns its values.
  virtual std::vector<Value> column_values(const std::string& sql,
                                           const std::vector<std::shared_ptr<const SourceSchema>>& sources) = 0;
  // True when the database's queries use the ANSI-92 wildcards of Like (% and _) instead of
  // Access's own (* and ?).
  virtual bool ansi_wildcards() const = 0;
  // The number under which the value of the parameter `name` is found while a query runs, in the
  // SQL table "qv_parameters" (columns "n" and "v"); one number per parameter, whatever its
  // spelling. `declared_type`: its declared type code where a query declares it (0: undeclared).
  // -1 when values cannot be given (the parameter then reads as Null).
  virtual int parameter_slot(const std::string& name, int declared_type) {
    (void)name;
    (void)declared_type;
    return -1;
  }
};

struct Translation {
  std::vector<FieldDef> fields;
  std::string sql;  // a SELECT giving column i as "c<i>", in the query's own order
  // For a DISTINCT over one source: the same records with each one's first reading kept by
  // qv_distinct (distinct_rows.h) instead of SQLite's DISTINCT, which compares every record's
  // values with those kept so far. Only for running the statement itself: a view, a subquery or
  // a statement run twice as a part of another keeps `sql`. Empty when there is none.
  std::string first_seen_sql;
  std::vector<std::string> parameters;  // names asked for, each once, in order of meeting them
  std::vector<std::shared_ptr<const SourceSchema>> sources;  // every table and query it reads
};

// Translates `select` (a query's SELECT, union or crosstab). Throws core::Failure (source
// core::kSourceDatabase) for what Access refuses: 3078 unknown table or query, 3079 ambiguous
// field, 3085 unknown function, 3096 aggregate in WHERE, 3307 union parts of different widths,
// 3061 a crosstab whose column headings need parameter values.
Translation translate(const QueryExpression& select, const std::vector<QueryParameter>& declared,
                      SourceProvider& sources);

// The SQL type (storage affinity and collation) of a loaded column of this type.
std::string sql_column_type(ValueType type);

// The columns of a loaded table with fields of these types, as CREATE TABLE lists them between
// its parentheses: "c0" <type>, "c1" <type>, ...; a table without fields has one column "c_".
std::string column_definitions(const std::vector<ValueType>& types);

}  // namespace quorvane::database::query
