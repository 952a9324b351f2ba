/*
 * Holds the translator's shared SQL text helpers and the translation of a whole query expression.
 * query() sends a lone part with no ORDER BY of its own straight to core(); otherwise it
 * translates every part as a union part, checks the widths, widens each column's type across the
 * parts with common_type, joins the parts with UNION or UNION ALL and sorts the result by output
 * column. The helpers build literals, sort keys, collation clauses and the column lists of loaded
 * tables, and fail() throws core::Failure with the database source.
 */
#include "query/translator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "core/error.h"
#include "text/names.h"
#include "query/access_types.h"
#include "query/function_registry.h"
#include "query/ole_date.h"
#include "query/parser.h"
#include "query/translator_internal.h"
#include "query/value_text.h"

namespace quorvane::database::query {

[[noreturn]] void fail(int number, const std::string& detail) {
  throw core::Failure(number, detail, core::kSourceDatabase);
}

// Internal names are made here from letters and digits only; quoting them keeps SQLite from
// taking one for a keyword.
std::string quoted(const std::string& internal) { return "\"" + internal + "\""; }
// Column i of every translated SELECT and loaded table: 4 gives "c4", which quoted() turns into
// "\"c4\"".
std::string column_name(std::size_t i) { return "c" + std::to_string(i); }

// Text compared for equality (=, <>, In, grouping): letter case ignored.
std::string collate() { return std::string(" COLLATE \"") + kTextCollation + "\""; }

// Text compared for order (<, >, Between, Min, Max): the database's sort order, as ORDER BY.
std::string collate_in_order() { return std::string(" COLLATE \"") + kOrderCollation + "\""; }

// Text and Variant values group by kGroupKeyFunction applied to the value; every other type groups
// by the value itself.
std::string group_term(const std::string& sql, ValueType t) {
  return needs_collation(t) ? std::string(kGroupKeyFunction) + "(" + sql + ")" : sql;
}

bool is_ordering(Op op) { return op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge; }

// A Variant may hold text, so it is collated and sorted as text.
bool needs_collation(ValueType t) { return is_text_type(t) || t == kVariant; }

// A sort key: text sorts by the database's sort order (its collation key), the rest by value.
std::string order_key(const std::string& sql, ValueType t) {
  return needs_collation(t) ? "qv_sortkey(" + sql + ")" : sql;
}

// NaN and the infinities become NULL.
std::string real_literal(double v) {
  if (!std::isfinite(v)) return "NULL";
  char buf[40];
  // %.17g keeps enough digits for the double to read back unchanged.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  std::string s = buf;
  // The ".0" keeps the literal a REAL in SQLite: 3.0 prints as "3" and is sent as "3.0", so 3.0 /
  // 2 is not integer division.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

// Each single quote is doubled, so O'Brien becomes 'O''Brien'; the text stops at its first NUL
// byte.
std::string text_literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\0') break;
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The SQL of a value: conditions become Access's True (-1) and False (0).
std::string value_sql(const Typed& t) { return t.condition ? "(-(" + t.sql + "))" : t.sql; }
ValueType value_type(const Typed& t) { return t.condition ? ValueType::Boolean : t.type; }

std::string literal_sql(const Value& v) {
  switch (v.type) {
    case ValueType::Null: return "NULL";
    case ValueType::Boolean: return v.boolean ? "-1" : "0";
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return std::to_string(v.integer);
    // Currency is held as an integer count of ten-thousandths: 12345 gives 1.2345.
    case ValueType::Currency: return real_literal(static_cast<double>(v.integer) / 10000.0);
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime: return real_literal(v.real);
    case ValueType::Decimal: return real_literal(std::strtod(v.text.c_str(), nullptr));
    // Binary values have no literal here and read as NULL.
    case ValueType::Binary: return "NULL";
    default: return text_literal(v.text);
  }
}

// The index of the first field with that name, or -1 when there is none.
int field_index(const SourceSchema& s, const std::string& name) {
  for (std::size_t i = 0; i < s.fields.size(); ++i)
    if (same_name(s.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

std::string join_path(const std::vector<std::string>& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "." : "") + path[i];
  return out;
}

Translator::Result Translator::query(const QueryExpression& q, Scope* outer) {
  // With union_part false, the select list of this part gets the text collation only when it is
  // DISTINCT.
  if (q.parts.size() == 1 && q.order_by.empty()) return core(q.parts[0], outer, false);
  std::vector<Result> parts;
  for (const auto& part : q.parts) {
    // Every union part must have a FROM, or the translation fails with QueryInputMissing.
    if (part.from.empty()) fail(core::err::QueryInputMissing);
    parts.push_back(core(part, outer, true));
  }
  const std::size_t width = parts[0].fields.size();
  std::vector<FieldDef> fields = parts[0].fields;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Every part must have the first part's width, or it fails with UnionColumnCount (3307).
    if (parts[i].fields.size() != width) fail(core::err::UnionColumnCount);
    for (std::size_t c = 0; c < width; ++c) fields[c].type = common_type(fields[c].type, parts[i].fields[c].type);
  }
  std::string sql;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // union_all[i - 1] chooses the operator between part i - 1 and part i.
    if (i) sql += q.union_all[i - 1] ? " UNION ALL " : " UNION ";
    sql += "SELECT * FROM (" + parts[i].sql + ")";
  }
  if (!q.order_by.empty()) {
    std::string order;
    for (const auto& o : q.order_by) {
      const int col = union_order_column(*o.expr, q.parts[0], fields);
      if (!order.empty()) order += ", ";
      if (col < 0) {
        // Not a field of the union: Access asks for it as a parameter.
        add_parameter(to_access_sql(*o.expr));
        // NULL keeps the key's place in the ORDER BY but sorts nothing.
        order += "NULL";
        continue;
      }
      // The column is sorted through order_key, so text sorts by its collation key.
      order += order_key(quoted(column_name(col)), fields[col].type);
      if (o.descending) order += " DESC";
    }
    // The union is wrapped so that the ORDER BY applies to the whole result and not only to its
    // last part.
    sql = "SELECT * FROM (" + sql + ") ORDER BY " + order;
  }
  return {fields, sql, {}};
}

// The output column that a union's ORDER BY item names: by field name, or by the first part's
// expression written the same way.
int Translator::union_order_column(const Expr& e, const SelectCore& first, const std::vector<FieldDef>& fields) {
  // Matches either the last part of the path or the whole dotted path: T.Name finds a field named
  // "Name" or one named "T.Name".
  if (e.kind == ExprKind::Name) {
    const std::string last = e.path.back();
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (same_name(fields[i].name, last) || same_name(fields[i].name, join_path(e.path))) return static_cast<int>(i);
  }
  // An integer literal from 1 to the width picks a column by position: ORDER BY 2 gives index 1.
  if (e.kind == ExprKind::Literal && e.literal.type == ValueType::Long && e.literal.integer >= 1 &&
      e.literal.integer <= static_cast<std::int64_t>(fields.size()))
    return static_cast<int>(e.literal.integer - 1);
  const std::string text = to_access_sql(e);
  // The loop is bounded by both counts, because a * in the first part makes fields longer than its
  // list of columns.
  for (std::size_t i = 0; i < first.columns.size() && i < fields.size(); ++i)
    if (same_name(to_access_sql(*first.columns[i].expr), text)) return static_cast<int>(i);
  return -1;
}

Translation translate(const QueryExpression& select, const std::vector<QueryParameter>& declared,
                      SourceProvider& sources) {
  return Translator(declared, sources).run(select);
}

// For {Long, Text} this gives "c0" INTEGER, "c1" TEXT COLLATE ...; with no types it gives the
// single column "c_", since CREATE TABLE needs at least one column.
std::string column_definitions(const std::vector<ValueType>& types) {
  std::string columns;
  for (std::size_t i = 0; i < types.size(); ++i) {
    columns += (i ? ", \"c" : "\"c") + std::to_string(i) + "\" " + sql_column_type(types[i]);
  }
  return types.empty() ? "\"c_\"" : columns;
}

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
    case ValueType::DateTimeExtended:
    case ValueType::Decimal: return "REAL";
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid: return std::string("TEXT COLLATE \"") + kTextCollation + "\"";
    case ValueType::Binary: return "BLOB";
    // Variant gets no declared type, so the column has no affinity and each value keeps its own
    // storage class.
    case ValueType::Null: return "";
  }
  return "";
}

}  // namespace quorvane::database::query
