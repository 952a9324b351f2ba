// The translator's own parts, shared by the files that hold them: a translated expression
// (Typed), the sources in reach of a query (Scope, Binding), what an expression is translated for
// (Context), small helpers of the SQL text, and the Translator class. Its members are defined by
// concern: translator.cpp (queries and unions), translate_from.cpp (FROM), translate_select.cpp
// (the select list, grouping, sort), translate_crosstab.cpp (TRANSFORM ... PIVOT),
// translate_expressions.cpp (operators, names, literals) and translate_functions.cpp (function
// calls, totals, domain functions).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "text/names.h"
#include "query/access_types.h"
#include "query/function_registry.h"
#include "query/parameter_names.h"
#include "query/translator.h"

namespace quorvane::database::query {

[[noreturn]] void fail(int number, const std::string& detail = {});

// Internal names are made here from letters and digits only; quoting them keeps SQLite from
// taking one for a keyword.
std::string quoted(const std::string& internal);
std::string column_name(std::size_t i);

// Text compared for equality (=, <>, In, grouping): letter case ignored.
std::string collate();

// Text compared for order (<, >, Between, Min, Max): the database's sort order, as ORDER BY.
std::string collate_in_order();

bool is_ordering(Op op);

bool needs_collation(ValueType t);

// A sort key: text sorts by the database's sort order (its collation key), the rest by value.
std::string order_key(const std::string& sql, ValueType t);

// A GROUP BY term: text groups by its key under the text collation, compared as bytes.
std::string group_term(const std::string& sql, ValueType t);

std::string real_literal(double v);

std::string text_literal(const std::string& s);

// A translated expression.
struct Typed {
  std::string sql;
  ValueType type = kVariant;
  bool condition = false;     // sql gives SQLite truth (1, 0, NULL) rather than Access's -1/0
  bool null_literal = false;  // the literal Null: takes the type of what it meets
  // Set when the expression is a plain reference to a field of a source.
  std::string field_source;
  std::string field_name;
  bool hyperlink = false;  // that field is a hyperlink
  // A parameter without a declared type: its value is the text as typed, read as a number or a
  // date where it meets one (expr_against).
  bool typed_in = false;
  // Set when sql is the & operator: the text operands it joins, so that a & b & c is one call.
  std::vector<std::string> concat_operands;
};

// The SQL of a value: conditions become Access's True (-1) and False (0).
std::string value_sql(const Typed& t);
ValueType value_type(const Typed& t);

std::string literal_sql(const Value& v);

struct Binding {
  std::string key;    // the name the query uses for the source
  std::string alias;  // the SQL alias
  std::shared_ptr<const SourceSchema> schema;
  bool used = false;
};

struct OutputColumn {
  std::string alias;
  ExprPtr expr;
  bool resolving = false;
};

struct Scope {
  Scope* outer = nullptr;
  std::vector<Binding> sources;
  std::vector<OutputColumn>* outputs = nullptr;
  int current_output = -1;

  Binding* find(const std::string& key) {
    for (auto& b : sources)
      if (same_name(b.key, key)) return &b;
    return nullptr;
  }
};

struct Context {
  Scope* scope = nullptr;
  bool allow_aggregate = true;
  bool in_aggregate = false;
  bool saw_aggregate = false;
  bool mark_used = false;
  const std::string* filter = nullptr;  // crosstab cell condition added to every aggregate
  std::set<std::string>* referenced = nullptr;  // collects the SQL aliases of the sources used
  const Expr* clause = nullptr;         // for messages
};

int field_index(const SourceSchema& s, const std::string& name);

std::string join_path(const std::vector<std::string>& path);

class Translator {
 public:
  Translator(const std::vector<QueryParameter>& declared, SourceProvider& provider)
      : declared_(declared), provider_(provider) {
    for (const auto& p : declared_) add_parameter(p.name);
  }

  Translation run(const QueryExpression& q) {
    Result r = query(q, nullptr);
    Translation t;
    t.fields = std::move(r.fields);
    t.sql = with_elements(r.sql);
    if (t.sql == r.sql) t.first_seen_sql = std::move(r.first_seen_sql);
    t.parameters = params_;
    t.sources = deps_;
    return t;
  }

 private:
  struct Result {
    std::vector<FieldDef> fields;
    std::string sql;
    std::string first_seen_sql;  // Translation::first_seen_sql
  };

  std::vector<QueryParameter> declared_;
  SourceProvider& provider_;
  std::vector<std::string> params_;
  std::vector<std::shared_ptr<const SourceSchema>> deps_;
  int next_alias_ = 0;
  // Tables with multi-valued or attachment columns, by their SQL alias: which columns' element
  // tables a `.Value`, `.FileName` or `.FileType` joined to them (translate_elements.cpp).
  struct ElementJoins {
    std::string table_sql_name;
    std::set<std::size_t> columns;
  };
  std::map<std::string, ElementJoins> element_joins_;

  void add_parameter(const std::string& name) {
    for (const auto& p : params_)
      if (same_parameter(p, name)) return;
    params_.push_back(name);
  }

  void add_dependency(const std::shared_ptr<const SourceSchema>& s) {
    for (const auto& d : deps_)
      if (d == s) return;
    deps_.push_back(s);
    for (const auto& p : s->parameters) add_parameter(p);
  }

  // ---- translator.cpp: a query, its union parts and their order
  Result query(const QueryExpression& q, Scope* outer);

  // The output column that a union's ORDER BY item names: by field name, or by the first part's
  // expression written the same way.
  int union_order_column(const Expr& e, const SelectCore& first, const std::vector<FieldDef>& fields);

  // ---- translate_from.cpp
  struct FromItem {
    std::string sql;
    std::set<std::string> aliases;   // every source in the item
    std::set<std::string> nullable;  // sources on the optional side of an outer join in it
  };

  std::string from_item(const TableRef& t, Scope& scope);

  // The FROM list of a SELECT, each table or subquery entered into `scope` as it comes.
  std::string from_list(const SelectCore& c, Scope& scope);

  FromItem from_tree(const TableRef& t, Scope& scope);

  // ---- translate_select.cpp
  // The statement of Translation::first_seen_sql for a DISTINCT over one source; empty for none.
  std::string first_seen(const std::vector<Typed>& out, const std::string& from_sql, const std::string& where,
                         const std::vector<std::string>& order_keys, const std::string& list, const std::string& order);
  std::vector<OutputColumn> expand_columns(const SelectCore& c, Scope& scope);

  // Access's field names: the alias; else the field's name, as Table.Field when another column
  // has that name too (by alias or as a field); else Expr1000 + the column's position.
  static std::vector<std::string> field_names(const std::vector<OutputColumn>& cols, const std::vector<Typed>& out);

  // " WHERE <criteria>" of a SELECT (no aggregate allowed there), or nothing without criteria.
  std::string where_clause(const SelectCore& c, Scope& scope);

  Result core(const SelectCore& c, Scope* outer, bool union_part);

  // ---- translate_crosstab.cpp
  // TRANSFORM agg SELECT row headings ... PIVOT p: one row per group of the row headings, one
  // column per value of p (in ascending order, or the order of PIVOT ... IN (...)), each cell the
  // aggregate over the group's records with that value, Null where there are none.
  Result crosstab(const SelectCore& c, Scope* outer);

  static std::string pivot_heading(const Value& v, ValueType declared);

  // ---- translate_expressions.cpp
  Typed expr(const Expr& e, Context& ctx);

  // An operand compared with a value of type `against`: a text literal that reads as a date
  // compares as that date with a date, a number text as that number with a number.
  Typed expr_against(const Expr& e, ValueType against, Context& ctx);

  static const char* comparison_sql(Op op);

  Typed field_ref(Binding& b, int index, Context& ctx);

  Typed parameter(const std::string& name);

  // A typed-in parameter's value read as a number or a date where it meets one.
  static Typed typed_in_against(Typed t, ValueType against);

  Typed name(const Expr& e, Context& ctx);

  // Another output column named by its alias, translated in its own place; nothing when no other
  // column has that alias. Throws 3103 when the columns' aliases refer to each other in a ring.
  std::optional<Typed> output_alias(const std::string& alias, Context& ctx);

  Typed unary(const Expr& e, Context& ctx);

  // A value used as a number: text is read as a number first.
  static std::string number_sql(const Typed& x);

  // A value used as text, converted as Access converts it.
  static std::string text_sql(const Typed& x);

  Typed binary(const Expr& e, Context& ctx);

  // Whether a +, - or * of `a` and `b` that gives `type` is worked out as money (exactly).
  static bool money_result(const Typed& a, const Typed& b, ValueType type);

  // The SQL of such a +, - or *: qv_cur_add, qv_cur_sub or qv_cur_mul of the operands as numbers.
  static std::string money_sql(Op op, const Typed& a, const Typed& b);

  // ---- translate_elements.cpp
  // `[T.]Column.Value` of a multi-valued column, `[T.]Column.FileName` / `.FileType` of an
  // attachment column: the element, its table's element table joined; nothing when the name
  // is not such a part of such a column.
  std::optional<Typed> element_ref(const std::vector<std::string>& path, Context& ctx);

  // The FROM item of `binding` as SQL, marked for its element tables when it may have some.
  std::string table_item(const Binding& b);

  // `sql` with every marked FROM item joined to the element tables its statement reads.
  std::string with_elements(std::string sql) const;

  // ---- translate_functions.cpp
  // A total (Sum, Count, First, ...) of one argument, or Count(*).
  Typed aggregate(const Expr& e, const FunctionSpec& spec, Context& ctx);

  // DLookup, DCount, DSum, ... ("expression", "domain"[, "criteria"]): a query of its own over a
  // table or saved query, run for each record with the criteria text of that record. The domain
  // must be written as a literal, so that its table is loaded before the query runs.
  Typed domain(const Expr& e, const FunctionSpec& spec, Context& ctx);

  // A function call: a total, a domain function, one written inline or one of the registry.
  Typed call(const Expr& e, Context& ctx);
};

}  // namespace quorvane::database::query
