// Expressions: literals, names (fields, aliases of other columns, parameters), and the operators
// with Access's types and conversions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>

#include "core/error.h"
#include "text/names.h"
#include "query/access_types.h"
#include "query/function_registry.h"
#include "query/ole_date.h"
#include "query/parameter_values.h"
#include "query/parser.h"
#include "query/translator_internal.h"
#include "query/value_text.h"

namespace quorvane::database::query {

Typed Translator::expr(const Expr& e, Context& ctx) {
  switch (e.kind) {
    case ExprKind::Literal: {
      Typed t;
      t.sql = literal_sql(e.literal);
      t.type = e.literal.type == ValueType::Null ? kVariant : e.literal.type;
      t.null_literal = e.literal.is_null();
      return t;
    }
    case ExprKind::Name: return name(e, ctx);
    case ExprKind::Star: fail(core::err::SyntaxError, "*");
    case ExprKind::Unary: return unary(e, ctx);
    case ExprKind::Binary: return binary(e, ctx);
    case ExprKind::Call: return call(e, ctx);
    case ExprKind::Between: {
      Typed x = expr(*e.args[0], ctx);
      Typed lo = expr_against(*e.args[1], value_type(x), ctx);
      Typed hi = expr_against(*e.args[2], value_type(x), ctx);
      const bool text = needs_collation(value_type(x)) || is_text_type(value_type(lo)) || is_text_type(value_type(hi));
      Typed t;
      t.condition = true;
      t.sql = std::string("(") + (e.negated ? "NOT " : "") + "(" + value_sql(x) + (text ? collate_in_order() : "") +
              " BETWEEN " + value_sql(lo) + " AND " + value_sql(hi) + "))";
      return t;
    }
    case ExprKind::InList: {
      Typed x = expr(*e.args[0], ctx);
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
      Result sub = query(*e.query, ctx.scope);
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
      Result sub = query(*e.query, ctx.scope);
      Typed t;
      t.condition = true;
      t.sql = std::string("(") + (e.negated ? "NOT " : "") + "EXISTS (" + sub.sql + "))";
      return t;
    }
    case ExprKind::Subquery: {
      Result sub = query(*e.query, ctx.scope);
      if (sub.fields.empty()) fail(core::err::SyntaxError, to_access_sql(e));
      Typed t;
      t.type = sub.fields[0].type;
      t.sql = "(SELECT \"c0\" FROM (" + sub.sql + "))";
      return t;
    }
    case ExprKind::Quantified: {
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
  fail(core::err::SyntaxError, to_access_sql(e));
}

// An operand compared with a value of type `against`: a text literal that reads as a date
// compares as that date with a date, a number text as that number with a number.
Typed Translator::expr_against(const Expr& e, ValueType against, Context& ctx) {
  if (e.kind == ExprKind::Literal && is_text_type(e.literal.type)) {
    if (against == ValueType::DateTime) {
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
  return typed_in_against(expr(e, ctx), against);
}

const char* Translator::comparison_sql(Op op) {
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

Typed Translator::field_ref(Binding& b, int index, Context& ctx) {
  if (ctx.mark_used) b.used = true;
  if (ctx.referenced) ctx.referenced->insert(b.alias);
  Typed t;
  t.sql = quoted(b.alias) + "." + quoted(column_name(index));
  t.type = b.schema->fields[index].type;
  t.field_source = b.key;
  t.field_name = b.schema->fields[index].name;
  t.hyperlink = b.schema->fields[index].hyperlink;
  return t;
}

Typed Translator::parameter(const std::string& name) {
  add_parameter(name);
  const QueryParameter* declared = nullptr;
  for (const auto& p : declared_)
    if (same_parameter(p.name, name)) declared = &p;
  Typed t;
  const int slot = provider_.parameter_slot(name, declared ? declared->type : 0);
  if (slot < 0) {
    t.sql = "NULL";
    t.null_literal = true;
    if (declared) t.type = kVariant;
    return t;
  }
  // The value is bound into the workspace's table of values before the query runs: no value is
  // ever part of the SQL text.
  t.sql = "(SELECT \"v\" FROM \"qv_parameters\" WHERE \"n\" = " + std::to_string(slot) + ")";
  const int type = declared ? declared->type : 0;
  t.type = parameter_value_type(type);
  t.typed_in = type == 0;
  return t;
}

// A typed-in parameter value meeting a number or a date is read as one (Access takes the typed
// text so); elsewhere it stays text.
Typed Translator::typed_in_against(Typed t, ValueType against) {
  if (!t.typed_in) return t;
  if (against == ValueType::DateTime || against == ValueType::DateTimeExtended) {
    t.sql = "qv_cdate(" + t.sql + ")";
    t.type = ValueType::DateTime;
  } else if (is_numeric_type(against) && against != ValueType::Boolean) {
    t.sql = "qv_num(" + t.sql + ")";
    t.type = ValueType::Double;
  } else {
    return t;
  }
  t.typed_in = false;
  return t;
}

// The output column other than the current one whose alias is `alias`, translated in its own
// place; nothing when no other column has that alias.
std::optional<Typed> Translator::output_alias(const std::string& alias, Context& ctx) {
  if (!ctx.scope->outputs) return std::nullopt;
  auto& outs = *ctx.scope->outputs;
  for (std::size_t i = 0; i < outs.size(); ++i) {
    if (static_cast<int>(i) == ctx.scope->current_output || outs[i].alias.empty()) continue;
    if (!same_name(outs[i].alias, alias)) continue;
    if (outs[i].resolving) fail(core::err::CircularAlias, outs[i].alias);
    outs[i].resolving = true;
    const int saved = ctx.scope->current_output;
    ctx.scope->current_output = static_cast<int>(i);
    Typed t;
    try {
      t = expr(*outs[i].expr, ctx);
    } catch (...) {
      outs[i].resolving = false;
      ctx.scope->current_output = saved;
      throw;
    }
    outs[i].resolving = false;
    ctx.scope->current_output = saved;
    t.sql = "(" + t.sql + ")";
    t.field_name.clear();
    t.field_source.clear();
    return t;
  }
  return std::nullopt;
}

Typed Translator::name(const Expr& e, Context& ctx) {
  const auto& p = e.path;
  const std::string full = join_path(p);
  for (const auto& d : declared_)
    if (same_parameter(d.name, full)) return parameter(d.name);
  if (p.size() == 1) {
    // In the select list a name that is the alias of another column means that column, even
    // where a source has a field of the name; a column's own alias inside its own expression is
    // a circular reference (but [X] AS X is the field X under its own name).
    const int current = ctx.scope->outputs ? ctx.scope->current_output : -1;
    if (current >= 0) {
      const OutputColumn& own = (*ctx.scope->outputs)[static_cast<std::size_t>(current)];
      const Expr& own_expr = *own.expr;
      const bool bare_field = own_expr.kind == ExprKind::Name && own_expr.path.size() == 1 && same_name(own_expr.path[0], p[0]);
      if (!own.alias.empty() && same_name(own.alias, p[0]) && !bare_field) fail(core::err::CircularAlias, own.alias);
      if (auto t = output_alias(p[0], ctx)) return *t;
    }
    // A field of one of this query's sources.
    Binding* hit = nullptr;
    int index = -1;
    for (auto& b : ctx.scope->sources) {
      const int i = field_index(*b.schema, p[0]);
      if (i < 0) continue;
      if (hit) fail(core::err::AmbiguousField, p[0]);
      hit = &b;
      index = i;
    }
    if (hit) return field_ref(*hit, index, ctx);
    // Elsewhere (criteria, grouping, sort) another output column's alias comes after the fields.
    if (current < 0) {
      if (auto t = output_alias(p[0], ctx)) return *t;
    }
    // A field of an enclosing query.
    for (Scope* s = ctx.scope->outer; s; s = s->outer) {
      for (auto& b : s->sources) {
        const int i = field_index(*b.schema, p[0]);
        if (i >= 0) {
          Typed t = field_ref(b, i, ctx);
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
      if (i < 0) break;
      Typed t = field_ref(*b, i, ctx);
      if (s != ctx.scope) t.field_name.clear();
      return t;
    }
  }
  if (p.size() >= 2 && p.size() <= 3) {
    if (auto t = element_ref(p, ctx)) return *t;
  }
  return parameter(full);
}

Typed Translator::unary(const Expr& e, Context& ctx) {
  Typed x = expr(*e.args[0], ctx);
  Typed t;
  switch (e.op) {
    case Op::Not:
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
      t.type = is_numeric_type(value_type(x)) ? (value_type(x) == ValueType::Boolean ? ValueType::Integer : value_type(x))
               : value_type(x) == ValueType::DateTime ? ValueType::DateTime
                                                      : ValueType::Double;
      t.sql = "(-" + number_sql(x) + ")";
      return t;
    default: return x;
  }
}

// A value used as a number: text is read as a number first.
std::string Translator::number_sql(const Typed& x) {
  const ValueType t = value_type(x);
  if (is_number_like(t) || x.null_literal) return value_sql(x);
  return "qv_num(" + value_sql(x) + ")";
}

// A value used as text, converted as Access converts it.
std::string Translator::text_sql(const Typed& x) {
  const ValueType t = value_type(x);
  if (is_text_type(t) || x.null_literal) return value_sql(x);
  return "qv_cstr(" + value_sql(x) + ", " + std::to_string(static_cast<int>(t)) + ")";
}

// Whether a +, - or * of `a` and `b` that gives `type` is worked out as money: exactly, in
// ten-thousandths (a Null operand gives Null as it is).
bool Translator::money_result(const Typed& a, const Typed& b, ValueType type) {
  return type == ValueType::Currency && !a.null_literal && !b.null_literal;
}

// A +, - or * whose result is money: both operands taken as whole ten-thousandths (a fraction
// rounded half to even, as a conversion to Currency rounds), the result exact or the Overflow error.
std::string Translator::money_sql(Op op, const Typed& a, const Typed& b) {
  const char* fn = op == Op::Add ? "qv_cur_add(" : op == Op::Sub ? "qv_cur_sub(" : "qv_cur_mul(";
  return fn + number_sql(a) + ", " + number_sql(b) + ")";
}

namespace {

// The operands of one qv_concat call at most (SQLite limits a function's arguments).
constexpr std::size_t kMostConcatOperands = 64;

std::string concat_call(const std::vector<std::string>& operands) {
  std::string sql = "qv_concat(";
  for (std::size_t i = 0; i < operands.size(); ++i) sql += (i ? ", " : "") + operands[i];
  return sql + ")";
}

}  // namespace

Typed Translator::binary(const Expr& e, Context& ctx) {
  if (e.op == Op::Eq || e.op == Op::Ne || e.op == Op::Lt || e.op == Op::Le || e.op == Op::Gt || e.op == Op::Ge) {
    Typed a, b;
    // Coerce a literal against the other side's type.
    if (e.args[1]->kind == ExprKind::Literal) {
      a = expr(*e.args[0], ctx);
      b = expr_against(*e.args[1], value_type(a), ctx);
    } else {
      b = expr(*e.args[1], ctx);
      a = expr_against(*e.args[0], value_type(b), ctx);
      b = typed_in_against(std::move(b), value_type(a));
    }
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
    case Op::Like: {
      // The database's query mode decides the wildcards, once for the whole translation.
      const char* like = provider_.ansi_wildcards() ? "qv_like_ansi(" : "qv_like(";
      t.condition = true;
      t.sql = std::string("(") + (e.negated ? "NOT " : "") + like + text_sql(a) + ", " + text_sql(b) + "))";
      return t;
    }
    case Op::And:
    case Op::Or:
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
      t.type = ((ta == ValueType::Boolean || a.null_literal) && (tb == ValueType::Boolean || b.null_literal))
                   ? ValueType::Boolean
                   : ValueType::Long;
      t.sql = std::string(fn) + "(" + value_sql(a) + ", " + value_sql(b) + ")";
      return t;
    }
    case Op::Concat: {
      // A run of & is one call: Null when every operand is Null, as when joined two by two.
      t.type = ValueType::Text;
      const auto operands = [&](const Typed& x) {
        return !x.concat_operands.empty() && x.sql == concat_call(x.concat_operands) ? x.concat_operands
                                                                                     : std::vector<std::string>{text_sql(x)};
      };
      std::vector<std::string> left = operands(a), right = operands(b);
      if (left.size() + right.size() > kMostConcatOperands) {
        left = {text_sql(a)};
        right = {text_sql(b)};
      }
      t.concat_operands = std::move(left);
      t.concat_operands.insert(t.concat_operands.end(), std::make_move_iterator(right.begin()),
                               std::make_move_iterator(right.end()));
      t.sql = concat_call(t.concat_operands);
      return t;
    }
    case Op::Add:
      if ((is_number_like(ta) || a.null_literal) && (is_number_like(tb) || b.null_literal)) {
        t.type = a.null_literal ? tb : b.null_literal ? ta : arithmetic_type(Op::Add, ta, tb);
        t.sql = money_result(a, b, t.type) ? money_sql(e.op, a, b)
                                           : "(" + value_sql(a) + " + " + value_sql(b) + ")";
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
      t.type = arithmetic_type(e.op, is_number_like(ta) ? ta : ValueType::Double, is_number_like(tb) ? tb : ValueType::Double);
      if (a.null_literal) t.type = is_number_like(tb) ? tb : ValueType::Double;
      if (b.null_literal) t.type = is_number_like(ta) ? ta : ValueType::Double;
      t.sql = money_result(a, b, t.type) ? money_sql(e.op, a, b)
                                         : "(" + number_sql(a) + (e.op == Op::Sub ? " - " : " * ") + number_sql(b) + ")";
      return t;
    }
    case Op::Div:
      t.type = ValueType::Double;
      t.sql = "(CAST(" + number_sql(a) + " AS REAL) / " + number_sql(b) + ")";
      return t;
    case Op::IntDiv:
    case Op::Mod: {
      const bool small = (ta == ValueType::Integer || ta == ValueType::Byte || ta == ValueType::Boolean) &&
                         (tb == ValueType::Integer || tb == ValueType::Byte || tb == ValueType::Boolean);
      t.type = small ? ValueType::Integer : ValueType::Long;
      if (e.op == Op::Mod && (ta == ValueType::Currency || tb == ValueType::Currency)) t.type = ValueType::Long;
      t.sql = std::string(e.op == Op::IntDiv ? "qv_intdiv(" : "qv_mod(") + number_sql(a) + ", " + number_sql(b) + ")";
      return t;
    }
    case Op::Pow:
      t.type = ValueType::Double;
      t.sql = "qv_pow(" + number_sql(a) + ", " + number_sql(b) + ")";
      return t;
    default: fail(core::err::SyntaxError, to_access_sql(e));
  }
}

}  // namespace quorvane::database::query
