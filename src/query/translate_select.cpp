// One SELECT: the select list (with * expanded and Access's field names), WHERE, GROUP BY, HAVING,
// DISTINCT, TOP and ORDER BY.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "core/error.h"
#include "text/names.h"
#include "query/access_types.h"
#include "query/distinct_rows.h"
#include "query/function_registry.h"
#include "query/ole_date.h"
#include "query/parser.h"
#include "query/translator_internal.h"
#include "query/value_text.h"

namespace quorvane::database::query {

std::vector<OutputColumn> Translator::expand_columns(const SelectCore& c, Scope& scope) {
  std::vector<OutputColumn> cols;
  for (const auto& item : c.columns) {
    if (item.expr->kind != ExprKind::Star) {
      cols.push_back({item.alias, item.expr});
      continue;
    }
    const auto add_all = [&](const Binding& b) {
      for (const auto& f : b.schema->fields) cols.push_back({"", make_name({b.key, f.name})});
    };
    if (item.expr->path.empty()) {
      if (scope.sources.empty()) fail(core::err::QueryInputMissing);
      for (const auto& b : scope.sources) add_all(b);
    } else {
      const Binding* b = scope.find(join_path(item.expr->path));
      if (!b) fail(core::err::InputTableNotFound, join_path(item.expr->path));
      add_all(*b);
    }
  }
  return cols;
}

// Access's field names: the alias; else the field's name, as Table.Field when another column
// has that name too (its alias, or a field of the same name from any source, the same column
// selected twice included); else Expr1000 + the column's position.
std::vector<std::string> Translator::field_names(const std::vector<OutputColumn>& cols, const std::vector<Typed>& out) {
  // The name each column has before any clash: its alias, or its field's name.
  const auto plain = [&](std::size_t i) -> const std::string& {
    return cols[i].alias.empty() ? out[i].field_name : cols[i].alias;
  };
  std::vector<std::string> names(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (!cols[i].alias.empty()) {
      names[i] = cols[i].alias;
    } else if (!out[i].field_name.empty()) {
      names[i] = out[i].field_name;
      for (std::size_t j = 0; j < cols.size(); ++j) {
        if (j != i && same_name(plain(j), out[i].field_name)) {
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

std::string Translator::where_clause(const SelectCore& c, Scope& scope) {
  if (!c.where) return {};
  Context ctx;
  ctx.scope = &scope;
  ctx.allow_aggregate = false;
  ctx.clause = c.where.get();
  return " WHERE " + expr(*c.where, ctx).sql;
}

// The SELECT of a DISTINCT over one source with each record's first reading kept by qv_distinct:
// a record goes on when it meets the WHERE (tested first) and no record before it had the same
// values, text compared as the DISTINCT compares it. Records reach the ORDER BY in the order
// SQLite's DISTINCT lets them through, so the result is the same, row for row. Empty when the
// ORDER BY sorts on anything but the output columns (SQLite's DISTINCT then decides which
// reading's keys count).
std::string Translator::first_seen(const std::vector<Typed>& out, const std::string& from_sql, const std::string& where,
                                   const std::vector<std::string>& order_keys, const std::string& list,
                                   const std::string& order) {
  std::set<std::string> output_keys;
  std::string flags, values;
  for (const auto& t : out) {
    const std::string key = order_key(value_sql(t), value_type(t));
    output_keys.insert(key);
    output_keys.insert(key + " DESC");
    flags += needs_collation(value_type(t)) ? 'F' : 'B';
    values += ", " + value_sql(t);
  }
  for (const auto& k : order_keys) {
    if (output_keys.count(k) == 0) return {};
  }
  const std::string first = std::string(kDistinctFunction) + "('" + flags + "'" + values + ")";
  // `where` is " WHERE <criteria>" or nothing.
  const std::string kept = where.empty() ? " WHERE " + first
                                         : " WHERE CASE WHEN " + where.substr(7) + " THEN " + first + " ELSE 0 END";
  return "SELECT " + list + (from_sql.empty() ? "" : " FROM " + from_sql) + kept + order;
}

Translator::Result Translator::core(const SelectCore& c, Scope* outer, bool union_part) {
  if (c.crosstab) return crosstab(c, outer);
  Scope scope;
  scope.outer = outer;
  const std::string from_sql = from_list(c, scope);
  std::vector<OutputColumn> cols = expand_columns(c, scope);
  scope.outputs = &cols;

  bool aggregate = !c.group_by.empty();
  std::vector<Typed> out(cols.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    Context ctx;
    ctx.scope = &scope;
    ctx.mark_used = true;
    scope.current_output = static_cast<int>(i);
    Typed t = expr(*cols[i].expr, ctx);
    aggregate = aggregate || ctx.saw_aggregate;
    out[i] = t;
  }
  scope.current_output = -1;

  const std::string where = where_clause(c, scope);
  std::string group;
  std::vector<std::string> group_order;  // the groups' order when the query gives none
  for (const auto& g : c.group_by) {
    Context ctx;
    ctx.scope = &scope;
    ctx.allow_aggregate = false;
    ctx.clause = g.get();
    const Typed t = expr(*g, ctx);
    group += (group.empty() ? " GROUP BY " : ", ") + group_term(value_sql(t), value_type(t));
    group_order.push_back(order_key(value_sql(t), value_type(t)));
  }
  std::string having;
  if (c.having) {
    Context ctx;
    ctx.scope = &scope;
    having = " HAVING " + expr(*c.having, ctx).sql;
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
    if (!used.empty() && used.size() < scope.sources.size()) {
      for (const Binding* b : used) {
        if (b->schema->is_table) {
          group += (group.empty() ? " GROUP BY " : ", ") + quoted(b->alias) + ".rowid";
        } else {
          for (std::size_t k = 0; k < b->schema->fields.size(); ++k)
            group += (group.empty() ? " GROUP BY " : ", ") + quoted(b->alias) + "." + quoted(column_name(k));
        }
      }
    }
  }

  const bool distinct = c.quantifier == Quantifier::Distinct;
  std::vector<FieldDef> fields;
  const auto names = field_names(cols, out);
  std::string list;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const ValueType t = value_type(out[i]);
    fields.push_back({names[i], t, out[i].hyperlink && !out[i].field_name.empty()});
    if (i) list += ", ";
    list += value_sql(out[i]);
    if ((distinct || union_part) && needs_collation(t)) list += collate();
    list += " AS " + quoted(column_name(i));
  }
  if (cols.empty()) list = "NULL";
  std::string body = (from_sql.empty() ? "" : " FROM " + from_sql) + where + group + having;
  std::string order;
  for (const auto& k : order_keys) order += (order.empty() ? " ORDER BY " : ", ") + k;

  if (!c.has_top) {
    Result r{fields, "SELECT " + std::string(distinct ? "DISTINCT " : "") + list + body + order, {}};
    if (distinct && !aggregate && !union_part && outer == nullptr && scope.sources.size() == 1 && !cols.empty()) {
      r.first_seen_sql = first_seen(out, from_sql, where, order_keys, list, order);
    }
    return r;
  }

  // TOP n [PERCENT]: the rows ranked n or better by the query's sort, ties included. The sort
  // keys travel with the rows as hidden columns k0, k1, ...; before ranking, the rows are cut
  // to those whose first key is no worse than the first key of the n-th row, which keeps the
  // ranking to a few rows however big the source.
  std::string outer_list;
  for (std::size_t i = 0; i < cols.size(); ++i) outer_list += (i ? ", " : "") + quoted(column_name(i));
  if (cols.empty()) outer_list = "NULL";
  std::string hidden, key_order;
  for (std::size_t k = 0; k < c.order_by.size(); ++k) {
    Context ctx;
    ctx.scope = &scope;
    const Typed t = expr(*c.order_by[k].expr, ctx);
    const std::string name = "\"k" + std::to_string(k) + "\"";
    hidden += ", " + order_key(value_sql(t), value_type(t)) + " AS " + name;
    key_order += std::string(k ? ", " : "") + name + (c.order_by[k].descending ? " DESC" : "");
  }
  const std::string base = "SELECT " + std::string(distinct ? "DISTINCT " : "") + list + hidden + body;
  const std::string count = "(SELECT count(*) FROM (" + base + "))";
  // n PERCENT of the rows, rounded up.
  const std::string share = "(" + count + " * " + real_literal(c.top) + " / 100.0)";
  const std::string n = c.top_percent ? "(CAST(" + share + " AS INTEGER) + (" + share + " > CAST(" + share + " AS INTEGER)))"
                                      : std::to_string(static_cast<long long>(std::floor(c.top)));
  if (c.order_by.empty()) return {fields, "SELECT " + outer_list + " FROM (" + base + ") LIMIT " + n, {}};
  const bool desc = c.order_by[0].descending;
  const std::string nth = "(SELECT \"k0\" FROM (" + base + ") ORDER BY " + key_order + " LIMIT 1 OFFSET (" + n + ") - 1)";
  const std::string few = "NOT EXISTS (SELECT 1 FROM (" + base + ") LIMIT 1 OFFSET (" + n + ") - 1)";
  const std::string near = desc ? "(" + nth + " IS NULL OR \"k0\" >= " + nth + ")"
                                : "(\"k0\" IS NULL OR \"k0\" <= " + nth + ")";
  const std::string candidates = "SELECT * FROM (" + base + ") WHERE " + few + " OR " + near;
  const std::string ranked = "SELECT *, RANK() OVER (ORDER BY " + key_order + ") AS \"r_\" FROM (" + candidates + ")";
  return {fields, "SELECT " + outer_list + " FROM (" + ranked + ") WHERE \"r_\" <= " + n + " ORDER BY \"r_\"", {}};
}

}  // namespace quorvane::database::query
