/*
 * Translates a parsed Access query into one SQLite SELECT, along with its output fields, the
 * parameters it asks for and the sources it reads. A Translator lives for one translation: run
 * hands the query to query, which passes each SELECT part to core (or to crosstab for TRANSFORM).
 * Those bind every FROM source into a Scope through from_tree and then translate each clause with
 * expr, which returns a Typed holding the SQL, the Access type and whether the SQL is a SQLite
 * truth value. Parameter names, dependencies and the s<n> alias counter are shared by every nested
 * subquery, derived table and domain call of the translation.
 */
#include "database/query/translator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "core/error.h"
#include "database/names.h"
#include "database/query/access_types.h"
#include "database/query/function_registry.h"
#include "database/query/parser.h"
#include "database/query/ole_date.h"
#include "database/query/value_text.h"

namespace quorvane::database::query {

namespace {

// Throws a database-sourced core::Failure; being [[noreturn]], it lets functions such as expr end
// on a fail call without a return value.
[[noreturn]] void fail(int number, const std::string& detail = {}) {
  throw core::Failure(number, detail, core::kSourceDatabase);
}

// Internal names are made here from letters and digits only; quoting them keeps SQLite from
// taking one for a keyword.
std::string quoted(const std::string& internal) { return "\"" + internal + "\""; }
// Every output column is named by its position (c0, c1, ...), so outer queries, subqueries and
// field references address columns by index; the Access field names live only in FieldDef.
std::string column_name(std::size_t i) { return "c" + std::to_string(i); }

// Text compared for equality (=, <>, In, grouping): letter case ignored.
std::string collate() { return std::string(" COLLATE \"") + kTextCollation + "\""; }

// Text compared for order (<, >, Between, Min, Max): the database's sort order, as ORDER BY.
std::string collate_in_order() { return std::string(" COLLATE \"") + kOrderCollation + "\""; }

// Only the four ordering comparisons use the order collation QVORDER; = and <> use QVTEXT.
bool is_ordering(Op op) { return op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge; }

// Variant is included because its values may turn out to be text when the query runs.
bool needs_collation(ValueType t) { return is_text_type(t) || t == kVariant; }

// A sort key: text sorts by the database's sort order (its collation key), the rest by value.
std::string order_key(const std::string& sql, ValueType t) {
  // qv_sortkey turns text into a byte key that sorts in the database's sort order and leaves other
  // values unchanged, so one ORDER BY key works for mixed Variant values.
  return needs_collation(t) ? "qv_sortkey(" + sql + ")" : sql;
}

// A non-finite value becomes NULL. %.17g keeps enough digits to round-trip a double, and ".0" is
// appended when the result has no point or exponent, so SQLite reads 3.0 as the REAL 3.0 rather
// than the INTEGER 3; 2.5 and 1e+20 are left as printed.
std::string real_literal(double v) {
  if (!std::isfinite(v)) return "NULL";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  std::string s = buf;
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

// Quotes are doubled (O'Brien becomes 'O''Brien'); output stops at the first NUL byte, dropping
// everything after it.
std::string text_literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\0') break;
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// A translated expression.
struct Typed {
  std::string sql;
  // Variant means the type is not known until the query runs.
  ValueType type = kVariant;
  bool condition = false;     // sql gives SQLite truth (1, 0, NULL) rather than Access's -1/0
  bool null_literal = false;  // the literal Null: takes the type of what it meets
  // Set when the expression is a plain reference to a field of a source.
  std::string field_source;
  std::string field_name;
};

// The SQL of a value: conditions become Access's True (-1) and False (0).
std::string value_sql(const Typed& t) { return t.condition ? "(-(" + t.sql + "))" : t.sql; }
// A condition always counts as Boolean, whatever type it carries.
ValueType value_type(const Typed& t) { return t.condition ? ValueType::Boolean : t.type; }
// The raw SQL is used even for a value that is not a condition; SQLite then treats any nonzero
// number as true, so Access's True (-1) still passes.
std::string condition_sql(const Typed& t) { return t.sql; }

// Currency keeps ten-thousandths in integer (12345 gives 1.2345), Decimal keeps its digits as text
// and is read with strtod, and a Binary literal becomes NULL.
std::string literal_sql(const Value& v) {
  switch (v.type) {
    case ValueType::Null: return "NULL";
    case ValueType::Boolean: return v.boolean ? "-1" : "0";
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return std::to_string(v.integer);
    case ValueType::Currency: return real_literal(static_cast<double>(v.integer) / 10000.0);
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime: return real_literal(v.real);
    case ValueType::Decimal: return real_literal(std::strtod(v.text.c_str(), nullptr));
    case ValueType::Binary: return "NULL";
    default: return text_literal(v.text);
  }
}

// One source entered into a scope: key is matched against the query's names, alias is the s<n>
// name used in the SQL, and used records that an output column reads one of its fields, which
// DISTINCTROW needs.
struct Binding {
  std::string key;    // the name the query uses for the source
  std::string alias;  // the SQL alias
  std::shared_ptr<const SourceSchema> schema;
  bool used = false;
};

// resolving is set while this column's expression is being translated for an alias reference, so a
// chain of aliases that leads back to it can be detected.
struct OutputColumn {
  std::string alias;
  ExprPtr expr;
  bool resolving = false;
};

// The sources of one SELECT. outer links to the enclosing query's scope for correlated references;
// outputs and current_output let a name resolve to another column's alias while skipping the
// column being translated.
struct Scope {
  Scope* outer = nullptr;
  std::vector<Binding> sources;
  std::vector<OutputColumn>* outputs = nullptr;
  int current_output = -1;

  // Returns the first source whose key matches as same_name compares, or null.
  Binding* find(const std::string& key) {
    for (auto& b : sources)
      if (same_name(b.key, key)) return &b;
    return nullptr;
  }
};

// Per-clause settings for expr. allow_aggregate is cleared in WHERE, GROUP BY, ON and PIVOT;
// in_aggregate rejects a total inside a total; saw_aggregate reports back that a total was found;
// mark_used is set only for output columns.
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

// Position of the first field matching the name, or -1 when none does.
int field_index(const SourceSchema& s, const std::string& name) {
  for (std::size_t i = 0; i < s.fields.size(); ++i)
    if (same_name(s.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

// {"Orders", "ID"} gives "Orders.ID".
std::string join_path(const std::vector<std::string>& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "." : "") + path[i];
  return out;
}

// One translation. params_, deps_ and next_alias_ are shared by every subquery it translates, so
// aliases stay unique across the whole statement and nested parameters reach the top-level result.
class Translator {
 public:
  // Declared parameters are registered first, so they lead params_ in declaration order, ahead of
  // names found while translating.
  Translator(const std::vector<QueryParameter>& declared, SourceProvider& provider)
      : declared_(declared), provider_(provider) {
    for (const auto& p : declared_) add_parameter(p.name);
  }

  // The parameters and sources reported are those gathered from the whole tree, including
  // subqueries and the queries of domain functions.
  Translation run(const QueryExpression& q) {
    Result r = query(q, nullptr);
    Translation t;
    t.fields = std::move(r.fields);
    t.sql = std::move(r.sql);
    t.parameters = params_;
    t.sources = deps_;
    return t;
  }

 private:
  // A translated query: its fields in column order and SQL whose columns are named c0, c1, ...
  struct Result {
    std::vector<FieldDef> fields;
    std::string sql;
  };

  std::vector<QueryParameter> declared_;
  SourceProvider& provider_;
  std::vector<std::string> params_;
  std::vector<std::shared_ptr<const SourceSchema>> deps_;
  // Source aliases are s0, s1, ... in the order sources are met, across every nested query of the
  // translation.
  int next_alias_ = 0;

  // Duplicates are ignored as same_name compares, so each parameter appears once, at its first
  // place.
  void add_parameter(const std::string& name) {
    for (const auto& p : params_)
      if (same_name(p, name)) return;
    params_.push_back(name);
  }

  // Sources are deduplicated by pointer; a saved query's own parameters become parameters of this
  // query.
  void add_dependency(const std::shared_ptr<const SourceSchema>& s) {
    for (const auto& d : deps_)
      if (d == s) return;
    deps_.push_back(s);
    for (const auto& p : s->parameters) add_parameter(p);
  }

  // ---------------------------------------------------------------- queries

  Result query(const QueryExpression& q, Scope* outer) {
    // A single part without a union-level ORDER BY is translated as it stands, with union_part
    // false so its select list gets no collation.
    if (q.parts.size() == 1 && q.order_by.empty()) return core(q.parts[0], outer, false);
    std::vector<Result> parts;
    for (const auto& part : q.parts) {
      // Every part of a union needs a FROM clause.
      if (part.from.empty()) fail(core::err::QueryInputMissing);
      parts.push_back(core(part, outer, true));
    }
    // All parts must give the same number of columns; each column's type is widened by common_type
    // across the parts.
    const std::size_t width = parts[0].fields.size();
    std::vector<FieldDef> fields = parts[0].fields;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].fields.size() != width) fail(core::err::UnionColumnCount);
      for (std::size_t c = 0; c < width; ++c) fields[c].type = common_type(fields[c].type, parts[i].fields[c].type);
    }
    std::string sql;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // union_all[i - 1] describes the join between part i - 1 and part i.
      if (i) sql += q.union_all[i - 1] ? " UNION ALL " : " UNION ";
      // Wrapping each part as a subquery keeps a part's own ORDER BY and LIMIT (from TOP) inside
      // it rather than on the compound.
      sql += "SELECT * FROM (" + parts[i].sql + ")";
    }
    if (!q.order_by.empty()) {
      std::string order;
      for (const auto& o : q.order_by) {
        // Each ORDER BY item of the union is matched to an output column by union_order_column.
        const int col = union_order_column(*o.expr, q.parts[0], fields);
        if (!order.empty()) order += ", ";
        if (col < 0) {
          // Not a field of the union: Access asks for it as a parameter.
          add_parameter(to_access_sql(*o.expr));
          // The unmatched item sorts by NULL, so it does not change the order.
          order += "NULL";
          continue;
        }
        // The sort uses the union's c<col> column and the widened type, so text sorts by sort key.
        order += order_key(quoted(column_name(col)), fields[col].type);
        if (o.descending) order += " DESC";
      }
      // The union is wrapped once more so ORDER BY applies to the compound result.
      sql = "SELECT * FROM (" + sql + ") ORDER BY " + order;
    }
    return {fields, sql};
  }

  // The output column that a union's ORDER BY item names: by field name, or by the first part's
  // expression written the same way.
  int union_order_column(const Expr& e, const SelectCore& first, const std::vector<FieldDef>& fields) {
    // A name matches a field by its last part or by its whole dotted path: ORDER BY T.Price
    // matches a field named Price or T.Price.
    if (e.kind == ExprKind::Name) {
      const std::string last = e.path.back();
      for (std::size_t i = 0; i < fields.size(); ++i)
        if (same_name(fields[i].name, last) || same_name(fields[i].name, join_path(e.path))) return static_cast<int>(i);
    }
    // A Long literal from 1 to the column count picks by position: ORDER BY 2 gives index 1.
    if (e.kind == ExprKind::Literal && e.literal.type == ValueType::Long && e.literal.integer >= 1 &&
        e.literal.integer <= static_cast<std::int64_t>(fields.size()))
      return static_cast<int>(e.literal.integer - 1);
    // Otherwise the item's Access text is compared with the text of the first part's column
    // expressions.
    const std::string text = to_access_sql(e);
    for (std::size_t i = 0; i < first.columns.size() && i < fields.size(); ++i)
      if (same_name(to_access_sql(*first.columns[i].expr), text)) return static_cast<int>(i);
    return -1;
  }

  // ---------------------------------------------------------------- FROM

  struct FromItem {
    std::string sql;
    std::set<std::string> aliases;   // every source in the item
    std::set<std::string> nullable;  // sources on the optional side of an outer join in it
  };

  // Only the SQL matters outside a join tree; the alias sets serve the outer-join check inside
  // from_tree.
  std::string from_item(const TableRef& t, Scope& scope) { return from_tree(t, scope).sql; }

  // The FROM list of a SELECT, each table or subquery entered into `scope` as it comes.
  std::string from_list(const SelectCore& c, Scope& scope) {
    // Items are comma-separated; each enters its sources into scope as it is translated.
    std::string sql;
    for (std::size_t i = 0; i < c.from.size(); ++i) {
      if (i) sql += ", ";
      sql += from_item(c.from[i], scope);
    }
    return sql;
  }

  // Translates a table, derived table or join, entering each source into scope and returning which
  // aliases it holds and which may be null-extended.
  FromItem from_tree(const TableRef& t, Scope& scope) {
    switch (t.kind) {
      case TableRef::Kind::Named: {
        // A source in another database file is refused.
        if (!t.database.empty()) fail(core::err::CouldNotFindFile, t.database);
        auto schema = provider_.source(t.name);
        // provider_.source gives null when no table or query has that name.
        if (!schema) fail(core::err::InputTableNotFound, t.name);
        add_dependency(schema);
        // The binding key is what the query calls the source, so T.Field references are looked up
        // by it.
        Binding b{t.key(), "s" + std::to_string(next_alias_++), schema};
        scope.sources.push_back(b);
        // The source is renamed to its alias, e.g. AS "s3", and its fields are referenced as
        // "s3"."c0", "s3"."c1", ...
        return {quoted(schema->sql_name) + " AS " + quoted(b.alias), {b.alias}, {}};
      }
      case TableRef::Kind::Derived: {
        // A derived table is translated with no outer scope, so it cannot read the enclosing
        // query's fields; its result fields become a fresh schema whose positions match its c<i>
        // columns.
        Result r = query(*t.derived, nullptr);
        auto schema = std::make_shared<SourceSchema>();
        schema->name = t.alias;
        schema->fields = r.fields;
        Binding b{t.alias, "s" + std::to_string(next_alias_++), schema};
        scope.sources.push_back(b);
        return {"(" + r.sql + ") AS " + quoted(b.alias), {b.alias}, {}};
      }
      case TableRef::Kind::Join: {
        // Both sides are entered into scope before ON is translated, so the condition can name any
        // source of the join and any source entered earlier.
        FromItem left = from_tree(*t.left, scope);
        FromItem right = from_tree(*t.right, scope);
        Context ctx;
        ctx.scope = &scope;
        // Totals are not allowed in ON.
        ctx.allow_aggregate = false;
        ctx.clause = t.on.get();
        // Collects the aliases the ON condition reads, for the outer-join check below.
        std::set<std::string> referenced;
        ctx.referenced = &referenced;
        const std::string on = condition_sql(expr(*t.on, ctx));
        FromItem out;
        out.aliases = left.aliases;
        out.aliases.insert(right.aliases.begin(), right.aliases.end());
        out.nullable = left.nullable;
        out.nullable.insert(right.nullable.begin(), right.nullable.end());
        if (t.join == JoinKind::Inner) {
          // An inner join on a source that an outer join inside it may leave empty: the result
          // depends on which join comes first, and Access refuses to choose.
          for (const auto& a : referenced)
            if (out.nullable.count(a)) fail(core::err::AmbiguousOuterJoins);
        } else {
          // A LEFT JOIN may null-extend its right side, a RIGHT JOIN its left. Example: (A LEFT
          // JOIN B ON ...) INNER JOIN C ON B.x = C.x marks B nullable, and the inner ON reads B,
          // so translation fails.
          const auto& optional = t.join == JoinKind::Left ? right.aliases : left.aliases;
          out.nullable.insert(optional.begin(), optional.end());
        }
        const char* kind = t.join == JoinKind::Inner ? " INNER JOIN " : t.join == JoinKind::Left ? " LEFT JOIN " : " RIGHT JOIN ";
        out.sql = "(" + left.sql + kind + right.sql + " ON " + on + ")";
        return out;
      }
    }
    // Reached only for a kind not listed above.
    return {};
  }

  // ---------------------------------------------------------------- SELECT

  std::vector<OutputColumn> expand_columns(const SelectCore& c, Scope& scope) {
    // Turns * and T.* into one column per field; plain columns keep their alias and expression.
    std::vector<OutputColumn> cols;
    for (const auto& item : c.columns) {
      if (item.expr->kind != ExprKind::Star) {
        cols.push_back({item.alias, item.expr});
        continue;
      }
      const auto add_all = [&](const Binding& b) {
        // Each expanded field becomes a two-part name resolved through scope.find like any written
        // reference; its empty alias lets field_names decide the name.
        for (const auto& f : b.schema->fields) cols.push_back({"", make_name({b.key, f.name})});
      };
      if (item.expr->path.empty()) {
        // SELECT * needs at least one source.
        if (scope.sources.empty()) fail(core::err::QueryInputMissing);
        for (const auto& b : scope.sources) add_all(b);
      } else {
        // T.* is looked up by the source's key, so an unknown T fails with InputTableNotFound.
        const Binding* b = scope.find(join_path(item.expr->path));
        if (!b) fail(core::err::InputTableNotFound, join_path(item.expr->path));
        add_all(*b);
      }
    }
    return cols;
  }

  // Access's field names: the alias; else the field's name, as Table.Field when another column
  // shows a field of the same name from another source; else Expr1000 + the column's position.
  static std::vector<std::string> field_names(const std::vector<OutputColumn>& cols, const std::vector<Typed>& out) {
    // Example: unaliased Orders.ID and Customers.ID become "Orders.ID" and "Customers.ID", while a
    // computed column at index 2 becomes "Expr1002".
    std::vector<std::string> names(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (!cols[i].alias.empty()) {
        names[i] = cols[i].alias;
      } else if (!out[i].field_name.empty()) {
        names[i] = out[i].field_name;
        // Only other unaliased columns with the same field name from a different source force the
        // qualified form.
        for (std::size_t j = 0; j < cols.size(); ++j) {
          if (j != i && cols[j].alias.empty() && same_name(out[j].field_name, out[i].field_name) &&
              !same_name(out[j].field_source, out[i].field_source)) {
            names[i] = out[i].field_source + "." + out[i].field_name;
            break;
          }
        }
      } else {
        names[i] = "Expr" + std::to_string(1000 + i);
      }
    }
    return names;
  }

  // union_part asks for collation on text columns so SQLite's duplicate removal in UNION ignores
  // letter case.
  Result core(const SelectCore& c, Scope* outer, bool union_part) {
    // TRANSFORM queries take their own path.
    if (c.crosstab) return crosstab(c, outer);
    Scope scope;
    scope.outer = outer;
    // FROM is translated first so the scope holds every source before any column name is resolved.
    const std::string from_sql = from_list(c, scope);
    std::vector<OutputColumn> cols = expand_columns(c, scope);
    // outputs is set only after expansion, so aliases of every column, including those from *, are
    // visible.
    scope.outputs = &cols;

    // The query totals when it has GROUP BY, or when a column, HAVING or ORDER BY holds a total.
    bool aggregate = !c.group_by.empty();
    std::vector<Typed> out(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
      Context ctx;
      ctx.scope = &scope;
      // Only output columns mark sources as used, which is what DISTINCTROW counts.
      ctx.mark_used = true;
      // Naming the column being translated keeps its own alias from resolving to itself.
      scope.current_output = static_cast<int>(i);
      Typed t = expr(*cols[i].expr, ctx);
      aggregate = aggregate || ctx.saw_aggregate;
      out[i] = t;
    }
    // Cleared so WHERE, GROUP BY and the rest may use any column's alias.
    scope.current_output = -1;

    std::string where;
    if (c.where) {
      Context ctx;
      ctx.scope = &scope;
      // A total in WHERE fails, with the WHERE text in the message.
      ctx.allow_aggregate = false;
      ctx.clause = c.where.get();
      where = " WHERE " + condition_sql(expr(*c.where, ctx));
    }
    std::string group;
    std::vector<std::string> group_order;  // the groups' order when the query gives none
    for (const auto& g : c.group_by) {
      Context ctx;
      ctx.scope = &scope;
      ctx.allow_aggregate = false;
      ctx.clause = g.get();
      const Typed t = expr(*g, ctx);
      // Text groups with QVTEXT, so "abc" and "ABC" fall into one group.
      group += (group.empty() ? " GROUP BY " : ", ") + value_sql(t) + (needs_collation(value_type(t)) ? collate() : "");
      // The group's sort key, used as the default order below.
      group_order.push_back(order_key(value_sql(t), value_type(t)));
    }
    std::string having;
    if (c.having) {
      Context ctx;
      ctx.scope = &scope;
      // HAVING keeps the default allow_aggregate, so totals are allowed there.
      having = " HAVING " + condition_sql(expr(*c.having, ctx));
      aggregate = true;
    }
    std::vector<std::string> order_keys;
    for (const auto& o : c.order_by) {
      Context ctx;
      ctx.scope = &scope;
      const Typed t = expr(*o.expr, ctx);
      aggregate = aggregate || ctx.saw_aggregate;
      order_keys.push_back(order_key(value_sql(t), value_type(t)) + (o.descending ? " DESC" : ""));
    }
    // Totals come out in the order of their groups, as Access gives them.
    if (order_keys.empty() && !c.has_top) order_keys = group_order;

    // DISTINCTROW: one row per combination of the records of the sources that give output
    // columns; only a join that leaves a source out of the output makes a difference.
    if (c.quantifier == Quantifier::DistinctRow && !aggregate && scope.sources.size() > 1) {
      std::vector<const Binding*> used;
      for (const auto& b : scope.sources)
        if (b.used) used.push_back(&b);
      // When no source or every source gives output, grouping would change nothing.
      if (!used.empty() && used.size() < scope.sources.size()) {
        for (const Binding* b : used) {
          // A table groups by its rowid, a query or derived table by all its columns. Example:
          // SELECT DISTINCTROW Orders.* FROM Orders INNER JOIN Lines ... groups by "s0".rowid, one
          // row per order.
          if (b->schema->is_table) {
            group += (group.empty() ? " GROUP BY " : ", ") + quoted(b->alias) + ".rowid";
          } else {
            for (std::size_t k = 0; k < b->schema->fields.size(); ++k)
              group += (group.empty() ? " GROUP BY " : ", ") + quoted(b->alias) + "." + quoted(column_name(k));
          }
        }
      }
    }

    // DISTINCT and union parts put QVTEXT on text columns, so rows differing only in letter case
    // count as duplicates.
    const bool distinct = c.quantifier == Quantifier::Distinct;
    std::vector<FieldDef> fields;
    const auto names = field_names(cols, out);
    std::string list;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const ValueType t = value_type(out[i]);
      fields.push_back({names[i], t});
      if (i) list += ", ";
      list += value_sql(out[i]);
      if ((distinct || union_part) && needs_collation(t)) list += collate();
      list += " AS " + quoted(column_name(i));
    }
    // A query with no columns selects NULL, which keeps the SQL valid.
    if (cols.empty()) list = "NULL";
    // FROM is omitted when the query has no sources.
    std::string body = (from_sql.empty() ? "" : " FROM " + from_sql) + where + group + having;
    std::string order;
    for (const auto& k : order_keys) order += (order.empty() ? " ORDER BY " : ", ") + k;

    // Without TOP the query is finished here.
    if (!c.has_top) return {fields, "SELECT " + std::string(distinct ? "DISTINCT " : "") + list + body + order};

    // TOP n [PERCENT]: the rows ranked n or better by the query's sort, ties included. The sort
    // keys travel with the rows as hidden columns k0, k1, ...; before ranking, the rows are cut
    // to those whose first key is no worse than the first key of the n-th row, which keeps the
    // ranking to a few rows however big the source.
    std::string outer_list;
    // The outer select names only the visible columns, dropping the hidden keys.
    for (std::size_t i = 0; i < cols.size(); ++i) outer_list += (i ? ", " : "") + quoted(column_name(i));
    if (cols.empty()) outer_list = "NULL";
    std::string hidden, key_order;
    // Each ORDER BY item is translated again as a hidden column k<k>, using its sort key.
    for (std::size_t k = 0; k < c.order_by.size(); ++k) {
      Context ctx;
      ctx.scope = &scope;
      const Typed t = expr(*c.order_by[k].expr, ctx);
      const std::string name = "\"k" + std::to_string(k) + "\"";
      hidden += ", " + order_key(value_sql(t), value_type(t)) + " AS " + name;
      key_order += std::string(k ? ", " : "") + name + (c.order_by[k].descending ? " DESC" : "");
    }
    const std::string base = "SELECT " + std::string(distinct ? "DISTINCT " : "") + list + hidden + body;
    // The row count of the unranked query, needed for PERCENT.
    const std::string count = "(SELECT count(*) FROM (" + base + "))";
    // n PERCENT of the rows, rounded up.
    const std::string share = "(" + count + " * " + real_literal(c.top) + " / 100.0)";
    const std::string n = c.top_percent ? "(CAST(" + share + " AS INTEGER) + (" + share + " > CAST(" + share + " AS INTEGER)))"
                                        : std::to_string(static_cast<long long>(std::floor(c.top)));
    // Without ORDER BY there are no ties to rank, so LIMIT alone gives the first n rows.
    if (c.order_by.empty()) return {fields, "SELECT " + outer_list + " FROM (" + base + ") LIMIT " + n};
    const bool desc = c.order_by[0].descending;
    // The first key of the n-th row in the query's order: n = 3 reads with OFFSET 2.
    const std::string nth = "(SELECT \"k0\" FROM (" + base + ") ORDER BY " + key_order + " LIMIT 1 OFFSET (" + n + ") - 1)";
    // True when there are fewer than n rows, so every row is a candidate.
    const std::string few = "NOT EXISTS (SELECT 1 FROM (" + base + ") LIMIT 1 OFFSET (" + n + ") - 1)";
    // SQLite sorts NULL first ascending and last descending: ascending keeps null keys and keys up
    // to nth; descending keeps everything when nth itself is NULL, else keys at least nth.
    const std::string near = desc ? "(" + nth + " IS NULL OR \"k0\" >= " + nth + ")"
                                  : "(\"k0\" IS NULL OR \"k0\" <= " + nth + ")";
    const std::string candidates = "SELECT * FROM (" + base + ") WHERE " + few + " OR " + near;
    // RANK gives tied rows the same rank: keys 10, 20, 20, 30 with n = 2 rank 1, 2, 2, 4, so three
    // rows are kept.
    const std::string ranked = "SELECT *, RANK() OVER (ORDER BY " + key_order + ") AS \"r_\" FROM (" + candidates + ")";
    // The kept rows come out in rank order.
    return {fields, "SELECT " + outer_list + " FROM (" + ranked + ") WHERE \"r_\" <= " + n + " ORDER BY \"r_\""};
  }

  // TRANSFORM agg SELECT row headings ... PIVOT p: one row per group of the row headings, one
  // column per value of p (in ascending order, or the order of PIVOT ... IN (...)), each cell the
  // aggregate over the group's records with that value, Null where there are none.
  Result crosstab(const SelectCore& c, Scope* outer) {
    // Sources, columns and aliases are set up as in core.
    Scope scope;
    scope.outer = outer;
    const std::string from_sql = from_list(c, scope);
    std::vector<OutputColumn> cols = expand_columns(c, scope);
    scope.outputs = &cols;
    std::vector<Typed> heads(cols.size());
    // Which row headings are totals; without GROUP BY the others become the groups.
    std::vector<bool> head_is_aggregate(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
      Context ctx;
      ctx.scope = &scope;
      scope.current_output = static_cast<int>(i);
      heads[i] = expr(*cols[i].expr, ctx);
      head_is_aggregate[i] = ctx.saw_aggregate;
    }
    scope.current_output = -1;

    std::string where;
    if (c.where) {
      Context ctx;
      ctx.scope = &scope;
      ctx.allow_aggregate = false;
      ctx.clause = c.where.get();
      where = " WHERE " + condition_sql(expr(*c.where, ctx));
    }
    Context pctx;
    pctx.scope = &scope;
    pctx.allow_aggregate = false;
    pctx.clause = c.pivot.get();
    // The pivot expression may not hold a total.
    const Typed pivot = expr(*c.pivot, pctx);
    const std::string pivot_sql = value_sql(pivot);
    const ValueType pivot_type = value_type(pivot);

    std::string group;
    std::string group_order;
    // Builds GROUP BY (text with QVTEXT) and the default ORDER BY by sort key together.
    const auto add_group = [&](const Typed& t) {
      group += (group.empty() ? " GROUP BY " : ", ") + value_sql(t) + (needs_collation(value_type(t)) ? collate() : "");
      group_order += (group_order.empty() ? " ORDER BY " : ", ") + order_key(value_sql(t), value_type(t));
    };
    if (!c.group_by.empty()) {
      for (const auto& g : c.group_by) {
        Context ctx;
        ctx.scope = &scope;
        ctx.allow_aggregate = false;
        add_group(expr(*g, ctx));
      }
    } else {
      // Without GROUP BY the rows group by every heading that is not a total.
      for (std::size_t i = 0; i < cols.size(); ++i) {
        if (!head_is_aggregate[i]) add_group(heads[i]);
      }
    }
    std::string having;
    if (c.having) {
      Context ctx;
      ctx.scope = &scope;
      having = " HAVING " + condition_sql(expr(*c.having, ctx));
    }
    std::string order;
    for (const auto& o : c.order_by) {
      Context ctx;
      ctx.scope = &scope;
      const Typed t = expr(*o.expr, ctx);
      order += (order.empty() ? " ORDER BY " : ", ") + order_key(value_sql(t), value_type(t)) + (o.descending ? " DESC" : "");
    }
    // Without ORDER BY the rows follow their headings.
    if (order.empty()) order = group_order;  // rows in the order of their headings
    // The body leaves out GROUP BY so the query of heading values sees plain records.
    const std::string body = (from_sql.empty() ? "" : " FROM " + from_sql) + where;

    // The column headings.
    std::vector<Value> values;
    // PIVOT ... IN takes only literals and keeps their written order, including duplicates.
    if (!c.pivot_in.empty()) {
      for (const auto& e : c.pivot_in) {
        if (e->kind != ExprKind::Literal) fail(core::err::SyntaxError, to_access_sql(*e));
        values.push_back(e->literal);
      }
    } else {
      // The heading values are read by running a query now, through provider_.column_values, which
      // is given no parameter values; so any parameter found so far fails the translation, with
      // their count.
      if (!params_.empty()) fail(core::err::TooFewParameters, std::to_string(params_.size()));
      // Distinct pivot values, compared with QVTEXT when text so case variants give one heading,
      // sorted by their sort key.
      const std::string sql = "SELECT \"v\" FROM (SELECT DISTINCT " + pivot_sql +
                              (needs_collation(pivot_type) ? collate() : "") + " AS \"v\"" + body + ") ORDER BY " +
                              order_key("\"v\"", pivot_type);
      values = provider_.column_values(sql, deps_);
    }

    std::vector<FieldDef> fields;
    const auto names = field_names(cols, heads);
    std::string list;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      fields.push_back({names[i], value_type(heads[i])});
      list += (i ? ", " : "") + value_sql(heads[i]) + " AS " + quoted(column_name(i));
    }
    ValueType cell_type = kVariant;
    for (std::size_t j = 0; j < values.size(); ++j) {
      const Value& v = values[j];
      // One cell condition per heading: IS NULL for a Null heading, otherwise equality, with
      // QVTEXT when either side is text.
      const std::string cond = v.is_null() ? "(" + pivot_sql + ") IS NULL"
                                           : "(" + pivot_sql + ") = " + literal_sql(v) +
                                                 (needs_collation(pivot_type) || is_text_type(v.type) ? collate() : "");
      Context ctx;
      ctx.scope = &scope;
      // The filter goes into every total of the TRANSFORM expression, so Sum(x) becomes sum(x)
      // FILTER (WHERE cond).
      ctx.filter = &cond;
      const Typed cell = expr(*c.transform.expr, ctx);
      cell_type = value_type(cell);
      // A group with no record for this heading gets NULL rather than a total over nothing.
      const std::string sql = "CASE WHEN count(*) FILTER (WHERE " + cond + ") > 0 THEN " + value_sql(cell) + " END";
      if (!list.empty()) list += ", ";
      // Cell columns follow the heading columns: with two headings, the first cell is c2.
      list += sql + " AS " + quoted(column_name(cols.size() + j));
      // A Null pivot value is headed "<>"; cell types are set after the loop.
      fields.push_back({v.is_null() ? "<>" : pivot_heading(v, pivot_type), kVariant});
    }
    // Every cell column takes the type of the last cell translated.
    for (std::size_t j = cols.size(); j < fields.size(); ++j) fields[j].type = cell_type;
    if (list.empty()) list = "NULL";
    // HAVING and the order follow the grouping.
    return {fields, "SELECT " + list + body + group + having + order};
  }

  // Example: a Long 45000 from a DateTime pivot is shown as a date, and a nonzero number from a
  // Boolean pivot as True.
  static std::string pivot_heading(const Value& v, ValueType declared) {
    Value shown = v;
    if (declared == ValueType::DateTime && (v.type == ValueType::Double || v.type == ValueType::Long)) {
      shown = Value::from_real(ValueType::DateTime, v.type == ValueType::Long ? static_cast<double>(v.integer) : v.real);
    }
    if (declared == ValueType::Boolean && shown.type != ValueType::Boolean && !is_text_type(shown.type)) {
      shown = Value::from_bool(shown.type == ValueType::Double ? shown.real != 0 : shown.integer != 0);
    }
    return value_to_text(shown);
  }

  // ---------------------------------------------------------------- expressions

  Typed expr(const Expr& e, Context& ctx) {
    switch (e.kind) {
      case ExprKind::Literal: {
        Typed t;
        t.sql = literal_sql(e.literal);
        // The Null literal is typed Variant and flagged, so operators and functions can give it
        // the type of what it meets.
        t.type = e.literal.type == ValueType::Null ? kVariant : e.literal.type;
        t.null_literal = e.literal.is_null();
        return t;
      }
      case ExprKind::Name: return name(e, ctx);
      // A bare * outside a select list or Count(*) is a syntax error.
      case ExprKind::Star: fail(core::err::SyntaxError, "*");
      case ExprKind::Unary: return unary(e, ctx);
      case ExprKind::Binary: return binary(e, ctx);
      case ExprKind::Call: return call(e, ctx);
      case ExprKind::Between: {
        // The bounds are coerced against the tested value's type, so a text bound can read as a
        // date or number.
        Typed x = expr(*e.args[0], ctx);
        Typed lo = expr_against(*e.args[1], value_type(x), ctx);
        Typed hi = expr_against(*e.args[2], value_type(x), ctx);
        // Text, tested or bound, uses the order collation for BETWEEN.
        const bool text = needs_collation(value_type(x)) || is_text_type(value_type(lo)) || is_text_type(value_type(hi));
        Typed t;
        t.condition = true;
        t.sql = std::string("(") + (e.negated ? "NOT " : "") + "(" + value_sql(x) + (text ? collate_in_order() : "") +
                " BETWEEN " + value_sql(lo) + " AND " + value_sql(hi) + "))";
        return t;
      }
      case ExprKind::InList: {
        Typed x = expr(*e.args[0], ctx);
        // The list items are coerced like the bounds of Between; any text side puts QVTEXT on the
        // tested value.
        bool text = needs_collation(value_type(x));
        std::string list;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
          Typed item = expr_against(*e.args[i], value_type(x), ctx);
          text = text || is_text_type(value_type(item));
          list += (i > 1 ? ", " : "") + value_sql(item);
        }
        Typed t;
        t.condition = true;
        t.sql = "(" + value_sql(x) + (text ? collate() : "") + (e.negated ? " NOT IN (" : " IN (") + list + "))";
        return t;
      }
      case ExprKind::InQuery: {
        Typed x = expr(*e.args[0], ctx);
        // The subquery gets this scope as its outer one, so it may read the enclosing query's
        // fields.
        Result sub = query(*e.query, ctx.scope);
        // IN (SELECT ...) needs exactly one column; the subquery's first column is c0.
        if (sub.fields.size() != 1) fail(core::err::SyntaxError, to_access_sql(e));
        const bool text = needs_collation(value_type(x)) || is_text_type(sub.fields[0].type);
        Typed t;
        t.condition = true;
        t.sql = "(" + value_sql(x) + (text ? collate() : "") + (e.negated ? " NOT IN (" : " IN (") + "SELECT \"c0\" FROM (" +
                sub.sql + ")))";
        return t;
      }
      case ExprKind::IsNull: {
        Typed x = expr(*e.args[0], ctx);
        Typed t;
        t.condition = true;
        t.sql = "(" + value_sql(x) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        return t;
      }
      case ExprKind::Exists: {
        // The subquery may have any number of columns.
        Result sub = query(*e.query, ctx.scope);
        Typed t;
        t.condition = true;
        t.sql = std::string("(") + (e.negated ? "NOT " : "") + "EXISTS (" + sub.sql + "))";
        return t;
      }
      case ExprKind::Subquery: {
        Result sub = query(*e.query, ctx.scope);
        // A scalar subquery gives its first column, with that column's type.
        if (sub.fields.empty()) fail(core::err::SyntaxError, to_access_sql(e));
        Typed t;
        t.type = sub.fields[0].type;
        t.sql = "(SELECT \"c0\" FROM (" + sub.sql + "))";
        return t;
      }
      case ExprKind::Quantified: {
        // ALL becomes "no row fails the comparison" and ANY/SOME "some row passes", so x > ALL
        // over an empty subquery is true.
        Typed x = expr(*e.args[0], ctx);
        Result sub = query(*e.query, ctx.scope);
        if (sub.fields.size() != 1) fail(core::err::SyntaxError, to_access_sql(e));
        const bool text = needs_collation(value_type(x)) || is_text_type(sub.fields[0].type);
        const std::string cmp = "(" + value_sql(x) + " " + comparison_sql(e.op) + " \"q_\".\"c0\"" +
                                (text ? (is_ordering(e.op) ? collate_in_order() : collate()) : "") + ")";
        Typed t;
        t.condition = true;
        t.sql = e.all ? "(NOT EXISTS (SELECT 1 FROM (" + sub.sql + ") AS \"q_\" WHERE NOT " + cmp + "))"
                      : "(EXISTS (SELECT 1 FROM (" + sub.sql + ") AS \"q_\" WHERE " + cmp + "))";
        return t;
      }
    }
    // Reached only for an expression kind not handled above.
    fail(core::err::SyntaxError, to_access_sql(e));
  }

  // An operand compared with a value of type `against`: a text literal that reads as a date
  // compares as that date with a date, a number text as that number with a number.
  Typed expr_against(const Expr& e, ValueType against, Context& ctx) {
    // Example: Price = '12.5' compares with the Double 12.5; text that does not read as a date or
    // number falls through to a plain translation.
    if (e.kind == ExprKind::Literal && is_text_type(e.literal.type)) {
      if (against == ValueType::DateTime) {
        // Date text is read in the order the locale gives for day, month and year.
        if (auto d = parse_date_text(e.literal.text, locale_date_order())) {
          Typed t;
          t.sql = real_literal(*d);
          t.type = ValueType::DateTime;
          return t;
        }
      } else if (is_numeric_type(against)) {
        if (auto n = parse_number_text(e.literal.text)) {
          Typed t;
          t.sql = real_literal(*n);
          t.type = ValueType::Double;
          return t;
        }
      }
    }
    return expr(e, ctx);
  }

  // Called only with comparison operators; anything else maps to "=".
  static const char* comparison_sql(Op op) {
    switch (op) {
      case Op::Eq: return "=";
      case Op::Ne: return "<>";
      case Op::Lt: return "<";
      case Op::Le: return "<=";
      case Op::Gt: return ">";
      case Op::Ge: return ">=";
      default: return "=";
    }
  }

  // A field becomes "alias"."c<index>", so every source, table or query, must keep its fields in
  // columns named by position.
  Typed field_ref(Binding& b, int index, Context& ctx) {
    // Only output columns mark their source used, for DISTINCTROW.
    if (ctx.mark_used) b.used = true;
    // Records the source for the outer-join check of a join's ON condition.
    if (ctx.referenced) ctx.referenced->insert(b.alias);
    Typed t;
    t.sql = quoted(b.alias) + "." + quoted(column_name(index));
    t.type = b.schema->fields[index].type;
    t.field_source = b.key;
    t.field_name = b.schema->fields[index].name;
    return t;
  }

  // A parameter translates to NULL, flagged as a null literal, so it takes the type of what it
  // meets; it is added to the parameters the query asks for.
  Typed parameter(const std::string& name) {
    add_parameter(name);
    Typed t;
    t.sql = "NULL";
    t.null_literal = true;
    for (const auto& p : declared_)
      if (same_name(p.name, name)) t.type = kVariant;
    return t;
  }

  // A name resolves in this order: a declared parameter, a field of this query's sources, another
  // column's alias, a field of an enclosing query, and finally an undeclared parameter.
  Typed name(const Expr& e, Context& ctx) {
    const auto& p = e.path;
    const std::string full = join_path(p);
    for (const auto& d : declared_)
      if (same_name(d.name, full)) return parameter(d.name);
    if (p.size() == 1) {
      // A field of one of this query's sources.
      Binding* hit = nullptr;
      int index = -1;
      for (auto& b : ctx.scope->sources) {
        const int i = field_index(*b.schema, p[0]);
        if (i < 0) continue;
        // The same field name in two sources of this query fails rather than guessing.
        if (hit) fail(core::err::AmbiguousField, p[0]);
        hit = &b;
        index = i;
      }
      if (hit) return field_ref(*hit, index, ctx);
      // Another output column's alias.
      if (ctx.scope->outputs) {
        auto& outs = *ctx.scope->outputs;
        for (std::size_t i = 0; i < outs.size(); ++i) {
          if (static_cast<int>(i) == ctx.scope->current_output || outs[i].alias.empty()) continue;
          if (!same_name(outs[i].alias, p[0])) continue;
          // Example: [y] + 1 AS x and [x] + 1 AS y; translating x resolves y, which reaches x
          // again while it is resolving, so translation fails.
          if (outs[i].resolving) fail(core::err::CircularAlias, outs[i].alias);
          outs[i].resolving = true;
          const int saved = ctx.scope->current_output;
          ctx.scope->current_output = static_cast<int>(i);
          Typed t;
          // On a failure the flag and current_output are restored before the exception goes on, so
          // the scope stays consistent.
          try {
            t = expr(*outs[i].expr, ctx);
          } catch (...) {
            outs[i].resolving = false;
            ctx.scope->current_output = saved;
            throw;
          }
          outs[i].resolving = false;
          ctx.scope->current_output = saved;
          // Parentheses keep the alias's expression whole within the expression using it; clearing
          // the field names makes a column built on an alias get an Expr name.
          t.sql = "(" + t.sql + ")";
          t.field_name.clear();
          t.field_source.clear();
          return t;
        }
      }
      // A field of an enclosing query.
      for (Scope* s = ctx.scope->outer; s; s = s->outer) {
        for (auto& b : s->sources) {
          const int i = field_index(*b.schema, p[0]);
          if (i >= 0) {
            Typed t = field_ref(b, i, ctx);
            // A field of an enclosing query does not give the column its name.
            t.field_name.clear();
            return t;
          }
        }
      }
    } else if (p.size() == 2) {
      for (Scope* s = ctx.scope; s; s = s->outer) {
        Binding* b = s->find(p[0]);
        if (!b) continue;
        const int i = field_index(*b->schema, p[1]);
        // A known source without the field ends the search; the name then becomes a parameter.
        if (i < 0) break;
        Typed t = field_ref(*b, i, ctx);
        if (s != ctx.scope) t.field_name.clear();
        return t;
      }
    }
    // An unresolved name becomes a parameter.
    return parameter(full);
  }

  Typed unary(const Expr& e, Context& ctx) {
    Typed x = expr(*e.args[0], ctx);
    Typed t;
    switch (e.op) {
      case Op::Not:
        // Not on a condition, Boolean or Variant is logical; an integer gets a bitwise not (Not 5
        // is -6); anything else is made a value and negated logically.
        if (x.condition || value_type(x) == ValueType::Boolean || value_type(x) == kVariant) {
          t.condition = true;
          t.sql = "(NOT " + x.sql + ")";
        } else if (is_integral_type(x.type)) {
          t.type = x.type;
          t.sql = "(~" + x.sql + ")";
        } else {
          t.condition = true;
          t.sql = "(NOT " + value_sql(x) + ")";
        }
        return t;
      case Op::Neg:
        // Negating a Boolean gives an Integer, a number keeps its type, a date stays a date, and
        // anything else becomes a Double.
        t.type = is_numeric_type(value_type(x)) ? (value_type(x) == ValueType::Boolean ? ValueType::Integer : value_type(x))
                 : value_type(x) == ValueType::DateTime ? ValueType::DateTime
                                                        : ValueType::Double;
        t.sql = "(-" + number_sql(x) + ")";
        return t;
      default: return x;
    }
  }

  // A value used as a number: text is read as a number first.
  static std::string number_sql(const Typed& x) {
    const ValueType t = value_type(x);
    // A Null literal passes as it is; other non-numeric values are converted by qv_num.
    if (is_number_like(t) || x.null_literal) return value_sql(x);
    return "qv_num(" + value_sql(x) + ")";
  }

  // A value used as text, converted as Access converts it.
  static std::string text_sql(const Typed& x) {
    const ValueType t = value_type(x);
    if (is_text_type(t) || x.null_literal) return value_sql(x);
    // The type code tells qv_cstr how the stored value is to be shown, e.g. a number that holds a
    // date.
    return "qv_cstr(" + value_sql(x) + ", " + std::to_string(static_cast<int>(t)) + ")";
  }

  Typed binary(const Expr& e, Context& ctx) {
    if (e.op == Op::Eq || e.op == Op::Ne || e.op == Op::Lt || e.op == Op::Le || e.op == Op::Gt || e.op == Op::Ge) {
      Typed a, b;
      // Coerce a literal against the other side's type.
      if (e.args[1]->kind == ExprKind::Literal) {
        a = expr(*e.args[0], ctx);
        b = expr_against(*e.args[1], value_type(a), ctx);
      } else {
        b = expr(*e.args[1], ctx);
        a = expr_against(*e.args[0], value_type(b), ctx);
      }
      // A Null literal never asks for collation, so x = Null compares with no collation.
      const bool text = (needs_collation(value_type(a)) && !a.null_literal) || (needs_collation(value_type(b)) && !b.null_literal);
      Typed t;
      t.condition = true;
      t.sql = "(" + value_sql(a) + " " + comparison_sql(e.op) + " " + value_sql(b) +
              (text ? (is_ordering(e.op) ? collate_in_order() : collate()) : "") + ")";
      return t;
    }
    Typed a = expr(*e.args[0], ctx);
    Typed b = expr(*e.args[1], ctx);
    Typed t;
    const ValueType ta = value_type(a), tb = value_type(b);
    switch (e.op) {
      case Op::Like:
        t.condition = true;
        // Both sides of Like are converted to text, and the match is done by qv_like.
        t.sql = std::string("(") + (e.negated ? "NOT " : "") + "qv_like(" + text_sql(a) + ", " + text_sql(b) + "))";
        return t;
      case Op::And:
      case Op::Or:
        // Two non-Boolean integers combine bitwise (12 And 10 gives 8, a Long); anything else
        // combines as truth values.
        if (is_integral_type(ta) && ta != ValueType::Boolean && is_integral_type(tb) && tb != ValueType::Boolean &&
            !a.condition && !b.condition) {
          t.type = ValueType::Long;
          t.sql = "(" + a.sql + (e.op == Op::And ? " & " : " | ") + b.sql + ")";
        } else {
          t.condition = true;
          t.sql = "(" + a.sql + (e.op == Op::And ? " AND " : " OR ") + b.sql + ")";
        }
        return t;
      case Op::Xor:
      case Op::Eqv:
      case Op::Imp: {
        const char* fn = e.op == Op::Xor ? "qv_xor" : e.op == Op::Eqv ? "qv_eqv" : "qv_imp";
        // The result is Boolean only when both sides are Boolean or Null literals; otherwise Long.
        t.type = ((ta == ValueType::Boolean || a.null_literal) && (tb == ValueType::Boolean || b.null_literal))
                     ? ValueType::Boolean
                     : ValueType::Long;
        t.sql = std::string(fn) + "(" + value_sql(a) + ", " + value_sql(b) + ")";
        return t;
      }
      case Op::Concat:
        t.type = ValueType::Text;
        // & converts both sides to text before qv_concat joins them.
        t.sql = "qv_concat(" + text_sql(a) + ", " + text_sql(b) + ")";
        return t;
      case Op::Add:
        // A Null literal counts as a number here and the result takes the other side's type; two
        // texts join with ||; other mixes are settled at run time by qv_add.
        if ((is_number_like(ta) || a.null_literal) && (is_number_like(tb) || b.null_literal)) {
          t.type = a.null_literal ? tb : b.null_literal ? ta : arithmetic_type(Op::Add, ta, tb);
          t.sql = "(" + value_sql(a) + " + " + value_sql(b) + ")";
        } else if (is_text_type(ta) && is_text_type(tb)) {
          t.type = ValueType::Text;
          t.sql = "(" + value_sql(a) + " || " + value_sql(b) + ")";
        } else {
          t.type = kVariant;
          t.sql = "qv_add(" + value_sql(a) + ", " + value_sql(b) + ")";
        }
        return t;
      case Op::Sub:
      case Op::Mul: {
        // Non-numeric sides count as Double for the type and are read as numbers by number_sql.
        t.type = arithmetic_type(e.op, is_number_like(ta) ? ta : ValueType::Double, is_number_like(tb) ? tb : ValueType::Double);
        if (a.null_literal) t.type = is_number_like(tb) ? tb : ValueType::Double;
        if (b.null_literal) t.type = is_number_like(ta) ? ta : ValueType::Double;
        t.sql = "(" + number_sql(a) + (e.op == Op::Sub ? " - " : " * ") + number_sql(b) + ")";
        return t;
      }
      case Op::Div:
        t.type = ValueType::Double;
        // CAST AS REAL keeps SQLite from dividing integers: 7 / 2 gives 3.5, not 3.
        t.sql = "(CAST(" + number_sql(a) + " AS REAL) / " + number_sql(b) + ")";
        return t;
      case Op::IntDiv:
      case Op::Mod: {
        // Integer, Byte or Boolean on both sides gives Integer, otherwise Long; Mod with Currency
        // always gives Long.
        const bool small = (ta == ValueType::Integer || ta == ValueType::Byte || ta == ValueType::Boolean) &&
                           (tb == ValueType::Integer || tb == ValueType::Byte || tb == ValueType::Boolean);
        t.type = small ? ValueType::Integer : ValueType::Long;
        if (e.op == Op::Mod && (ta == ValueType::Currency || tb == ValueType::Currency)) t.type = ValueType::Long;
        t.sql = std::string(e.op == Op::IntDiv ? "qv_intdiv(" : "qv_mod(") + number_sql(a) + ", " + number_sql(b) + ")";
        return t;
      }
      case Op::Pow:
        t.type = ValueType::Double;
        // Exponentiation always gives a Double.
        t.sql = "qv_pow(" + number_sql(a) + ", " + number_sql(b) + ")";
        return t;
      default: fail(core::err::SyntaxError, to_access_sql(e));
    }
  }

  Typed aggregate(const Expr& e, const FunctionSpec& spec, Context& ctx) {
    if (!ctx.allow_aggregate) {
      // The message shows the clause holding the total when one is set.
      fail(core::err::AggregateInWhere, ctx.clause ? to_access_sql(*ctx.clause) : to_access_sql(e));
    }
    // A total inside a total, such as Sum(Count(x)), fails.
    if (ctx.in_aggregate) fail(core::err::SyntaxError, to_access_sql(e));
    if (e.args.size() != 1) fail(core::err::SyntaxError, to_access_sql(e));
    ctx.saw_aggregate = true;
    // Inside a crosstab cell the heading's condition filters every total.
    const std::string filter = ctx.filter ? " FILTER (WHERE " + *ctx.filter + ")" : "";
    Typed t;
    if (e.args[0]->kind == ExprKind::Star) {
      // Only Count takes *.
      if (!same_name(spec.access_name, "Count")) fail(core::err::SyntaxError, to_access_sql(e));
      t.type = ValueType::Long;
      t.sql = "count(*)" + filter;
      return t;
    }
    // A copy marks the argument as inside a total; only mark_used is carried back, so fields read
    // in the argument still count for DISTINCTROW.
    Context inner = ctx;
    inner.in_aggregate = true;
    const Typed x = expr(*e.args[0], inner);
    ctx.mark_used = inner.mark_used;
    const ValueType xt = value_type(x);
    // Bit 0 of numeric_args asks for the argument to be read as a number.
    std::string arg = (spec.numeric_args & 1u) ? number_sql(x) : value_sql(x);
    // SQLite's min and max compare their argument: text in the database's sort order.
    const std::string_view sql_name = spec.sql_name;
    if ((sql_name == "min" || sql_name == "max") && needs_collation(xt)) arg += collate_in_order();
    // Currency, Decimal and DateTime keep their type in Sum and Avg; otherwise Sum gives Long for
    // integers and Double for the rest, and Avg gives Double.
    const bool kept = xt == ValueType::Currency || xt == ValueType::Decimal || xt == ValueType::DateTime;
    switch (spec.result) {
      case ResultRule::AsFirst: t.type = xt; break;
      case ResultRule::SumOf: t.type = kept ? xt : is_integral_type(xt) ? ValueType::Long : ValueType::Double; break;
      case ResultRule::AverageOf: t.type = kept ? xt : ValueType::Double; break;
      default: t.type = spec.type; break;
    }
    // E.g. sum("s0"."c2"), with a FILTER clause in a crosstab cell.
    t.sql = std::string(spec.sql_name) + "(" + arg + ")" + filter;
    return t;
  }

  // DLookup, DCount, DSum, ... ("expression", "domain"[, "criteria"]): a query of its own over a
  // table or saved query, run for each record with the criteria text of that record. The domain
  // must be written as a literal, so that its table is loaded before the query runs.
  Typed domain(const Expr& e, const FunctionSpec& spec, Context& ctx) {
    const std::string fname = spec.access_name;
    if (e.args.size() < 2 || e.args.size() > 3) fail(core::err::SyntaxError, to_access_sql(e));
    const Expr& d = *e.args[1];
    // A domain not written as a text literal fails.
    if (d.kind != ExprKind::Literal || !is_text_type(d.literal.type)) fail(core::err::InvalidOperation, to_access_sql(e));
    std::string name = d.literal.text;
    // "[Orders]" is looked up as Orders.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    auto schema = provider_.source(name);
    if (!schema) fail(core::err::InputTableNotFound, name);
    // Registering the domain loads its table and adds its parameters to this query's.
    add_dependency(schema);
    const Typed x = expr(*e.args[0], ctx);
    // The criteria are passed as text, or NULL when absent.
    const std::string criteria = e.args.size() == 3 ? text_sql(expr(*e.args[2], ctx)) : "NULL";
    Typed t;
    t.type = spec.result == ResultRule::Fixed ? spec.type : kVariant;
    // With the expression written as a literal its type is known: that of the domain's query.
    const Expr& x_expr = *e.args[0];
    // A separate Translator with no declared parameters translates the domain's own query only to
    // learn its type; any failure leaves the type Variant.
    if (spec.result != ResultRule::Fixed && x_expr.kind == ExprKind::Literal && is_text_type(x_expr.literal.type)) {
      try {
        const Statement parsed = parse_statement(domain_statement(fname, x_expr.literal.text, name));
        const Translation inner = Translator({}, provider_).run(*parsed.query);
        if (inner.fields.size() == 1) t.type = inner.fields[0].type;
      } catch (const std::exception&) {
        // Known only when the query runs.
      }
    }
    // The runtime function gets the function's name, the expression as text, the domain's name and
    // the criteria.
    t.sql = std::string(kDomainFunction) + "(" + text_literal(fname) + ", " + text_sql(x) + ", " + text_literal(name) + ", " + criteria + ")";
    return t;
  }

  Typed call(const Expr& e, Context& ctx) {
    // A trailing $ is dropped, so Left$ is looked up as Left; a name that is only "$" is kept.
    const std::string fname = e.name.size() > 1 && e.name.back() == '$' ? e.name.substr(0, e.name.size() - 1) : e.name;
    const FunctionSpec* spec = find_function(fname);
    if (!spec) fail(core::err::UndefinedFunction, e.name);
    if (spec->kind == FunctionKind::Total) return aggregate(e, *spec, ctx);
    if (spec->kind == FunctionKind::Domain) return domain(e, *spec, ctx);
    const auto args_of = [&](std::size_t from = 0) {
      std::vector<Typed> out;
      for (std::size_t i = from; i < e.args.size(); ++i) out.push_back(expr(*e.args[i], ctx));
      return out;
    };
    const auto arity = [&](std::size_t lo, std::size_t hi) {
      if (e.args.size() < lo || e.args.size() > hi) fail(core::err::SyntaxError, to_access_sql(e));
    };
    Typed t;
    if (same_name(fname, "IIf")) {
      arity(3, 3);
      Typed c = expr(*e.args[0], ctx);
      Typed a = expr(*e.args[1], ctx);
      Typed b = expr(*e.args[2], ctx);
      // A Null literal branch takes the other branch's type; otherwise the types are combined.
      t.type = a.null_literal ? value_type(b) : b.null_literal ? value_type(a) : common_type(value_type(a), value_type(b));
      // The condition stays in SQLite truth, so any nonzero value is true.
      t.sql = "(CASE WHEN " + condition_sql(c) + " THEN " + value_sql(a) + " ELSE " + value_sql(b) + " END)";
      return t;
    }
    if (same_name(fname, "Nz")) {
      arity(1, 2);
      Typed a = expr(*e.args[0], ctx);
      if (e.args.size() == 1) {
        // In a query Nz without a second argument gives a zero-length text.
        t.type = is_text_type(value_type(a)) ? value_type(a) : kVariant;
        // COALESCE(x, '') gives the zero-length text in place of Null.
        t.sql = "COALESCE(" + value_sql(a) + ", '')";
        return t;
      }
      Typed b = expr(*e.args[1], ctx);
      t.type = a.null_literal ? value_type(b) : b.null_literal ? value_type(a) : common_type(value_type(a), value_type(b));
      t.sql = "COALESCE(" + value_sql(a) + ", " + value_sql(b) + ")";
      return t;
    }
    if (same_name(fname, "Switch")) {
      // Switch needs pairs of condition and value.
      if (e.args.empty() || e.args.size() % 2 != 0) fail(core::err::SyntaxError, to_access_sql(e));
      std::string sql = "(CASE";
      bool first = true;
      for (std::size_t i = 0; i < e.args.size(); i += 2) {
        Typed c = expr(*e.args[i], ctx);
        Typed v = expr(*e.args[i + 1], ctx);
        sql += " WHEN " + condition_sql(c) + " THEN " + value_sql(v);
        if (!v.null_literal) {
          // The type comes from the non-null values; with only Null values it stays Variant.
          t.type = first ? value_type(v) : common_type(t.type, value_type(v));
          first = false;
        }
      }
      t.sql = sql + " END)";
      return t;
    }
    if (same_name(fname, "Choose")) {
      if (e.args.size() < 2) fail(core::err::SyntaxError, to_access_sql(e));
      Typed index = expr(*e.args[0], ctx);
      // The index is truncated by qv_fix and matched against 1 to n; an index out of range gives
      // NULL, as a CASE without ELSE does.
      std::string sql = "(CASE qv_fix(" + number_sql(index) + ")";
      bool first = true;
      for (std::size_t i = 1; i < e.args.size(); ++i) {
        Typed v = expr(*e.args[i], ctx);
        sql += " WHEN " + std::to_string(i) + " THEN " + value_sql(v);
        if (!v.null_literal) {
          t.type = first ? value_type(v) : common_type(t.type, value_type(v));
          first = false;
        }
      }
      t.sql = sql + " END)";
      return t;
    }
    if (same_name(fname, "IsNull")) {
      arity(1, 1);
      Typed a = expr(*e.args[0], ctx);
      t.condition = true;
      t.sql = "(" + value_sql(a) + " IS NULL)";
      return t;
    }
    if (same_name(fname, "CVar")) {
      // A Variant of its argument: the value itself.
      arity(1, 1);
      t = expr(*e.args[0], ctx);
      // The result no longer adapts its type as a Null literal would.
      t.null_literal = false;
      return t;
    }
    arity(spec->min_args, spec->max_args);
    std::vector<Typed> args = args_of();
    std::string sql = std::string(spec->sql_name) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) sql += ", ";
      // Bit i of numeric_args asks for argument i to be read as a number.
      const bool as_number = spec->numeric_args & (1u << i);
      sql += as_number ? number_sql(args[i]) : value_sql(args[i]);
    }
    if (spec->pass_type) {
      // The runtime function needs the first argument's type (a date is stored as a number).
      for (std::size_t i = args.size(); i < spec->max_args; ++i) sql += (i ? ", NULL" : "NULL");
      sql += std::string(spec->max_args ? ", " : "") + std::to_string(static_cast<int>(args.empty() ? kVariant : value_type(args[0])));
    }
    t.sql = sql + ")";
    switch (spec->result) {
      case ResultRule::Fixed: t.type = spec->type; break;
      case ResultRule::SameAsFirst: {
        const ValueType a = args.empty() ? kVariant : value_type(args[0]);
        // A numeric first argument keeps its type (Boolean becomes Integer), anything else gives
        // Double, and a missing or Null literal argument gives Variant.
        t.type = is_numeric_type(a) ? (a == ValueType::Boolean ? ValueType::Integer : a) : ValueType::Double;
        if (args.empty() || args[0].null_literal) t.type = kVariant;
        break;
      }
      case ResultRule::AsFirst: t.type = args.empty() ? kVariant : value_type(args[0]); break;
      default: t.type = spec->type; break;
    }
    return t;
  }
};

}  // namespace

Translation translate(const QueryExpression& select, const std::vector<QueryParameter>& declared,
                      SourceProvider& sources) {
  // Each call uses a fresh Translator, so aliases start again at s0.
  return Translator(declared, sources).run(select);
}

// Currency and DateTime are stored as REAL; text types get QVTEXT, so comparisons on stored
// columns ignore letter case by default; Null gives no declared type.
std::string sql_column_type(ValueType type) {
  switch (type) {
    case ValueType::Boolean:
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return "INTEGER";
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
    case ValueType::Decimal: return "REAL";
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid: return std::string("TEXT COLLATE \"") + kTextCollation + "\"";
    case ValueType::Binary: return "BLOB";
    case ValueType::Null: return "";
  }
  return "";
}

}  // namespace quorvane::database::query
