#include "query/sqlite_values.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/error.h"
#include "query/ole_date.h"
#include "query/value_text.h"

namespace quorvane::database::query::sqlite_fn {

Stored stored_form(const Value& v) {
  switch (v.type) {
    case ValueType::Null: return {};
    case ValueType::Boolean: return {Stored::Kind::Integer, v.boolean ? -1 : 0};
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return {Stored::Kind::Integer, v.integer};
    case ValueType::Currency: return {Stored::Kind::Real, 0, static_cast<double>(v.integer) / 10000.0};
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime:
    case ValueType::DateTimeExtended: return {Stored::Kind::Real, 0, v.real};
    case ValueType::Decimal: return {Stored::Kind::Real, 0, std::strtod(v.text.c_str(), nullptr)};
    case ValueType::Binary: return {Stored::Kind::Blob};
    default: return {Stored::Kind::Text};
  }
}

std::optional<std::int64_t> whole_number(double d) {
  if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<std::int64_t>(d);
  return std::nullopt;
}

void bind_stored(sqlite3_stmt* st, int i, const Value& v) {
  const Stored s = stored_form(v);
  const int size = static_cast<int>(v.text.size());
  switch (s.kind) {
    case Stored::Kind::Null: sqlite3_bind_null(st, i); break;
    case Stored::Kind::Integer: sqlite3_bind_int64(st, i, s.integer); break;
    case Stored::Kind::Real: sqlite3_bind_double(st, i, s.real); break;
    case Stored::Kind::Blob: sqlite3_bind_blob(st, i, v.text.data(), size, SQLITE_STATIC); break;
    case Stored::Kind::Text: sqlite3_bind_text(st, i, v.text.data(), size, SQLITE_STATIC); break;
  }
}

void result_stored(sqlite3_context* ctx, const Value& v, sqlite3_destructor_type keep) {
  // The kinds every record holds, straight; the others as stored_form says.
  switch (v.type) {
    case ValueType::Null: return sqlite3_result_null(ctx);
    case ValueType::Long: return sqlite3_result_int64(ctx, v.integer);
    case ValueType::Double:
    case ValueType::DateTime: return sqlite3_result_double(ctx, v.real);
    case ValueType::Text:
    case ValueType::Memo: return sqlite3_result_text(ctx, v.text.data(), static_cast<int>(v.text.size()), keep);
    default: break;
  }
  const Stored s = stored_form(v);
  const int size = static_cast<int>(v.text.size());
  switch (s.kind) {
    case Stored::Kind::Null: sqlite3_result_null(ctx); break;
    case Stored::Kind::Integer: sqlite3_result_int64(ctx, s.integer); break;
    case Stored::Kind::Real: sqlite3_result_double(ctx, s.real); break;
    case Stored::Kind::Blob: sqlite3_result_blob(ctx, v.text.data(), size, keep); break;
    case Stored::Kind::Text: sqlite3_result_text(ctx, v.text.data(), size, keep); break;
  }
}

bool is_null(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string_view text_view(sqlite3_value* v) { return text_view(v, sqlite3_value_type(v)); }

std::string_view text_view(sqlite3_value* v, int storage) {
  // A text read as a blob is not converted (the database's encoding is UTF-8) and needs no NUL.
  const void* bytes = storage == SQLITE_TEXT ? sqlite3_value_blob(v) : sqlite3_value_text(v);
  if (!bytes) return std::string_view("", 0);
  return {static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

std::string text_of(sqlite3_value* v) { return std::string(text_view(v)); }

std::optional<double> number_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return parse_number_text(text_of(v));
    default: return std::nullopt;
  }
}

std::optional<double> date_of(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: {
      const std::string t = text_of(v);
      if (auto d = parse_date_value(t)) return d;
      return parse_number_text(t);
    }
    default: return std::nullopt;
  }
}

std::optional<std::int64_t> int_of(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
  const auto d = number_of(v);
  if (!d || !std::isfinite(*d) || std::fabs(*d) > 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(std::nearbyint(*d));  // Access rounds half to even
}

namespace {

// The errors that functions raise while a statement runs.
constexpr int kRuntimeErrors[] = {core::err::InvalidProcedureCall, core::err::Overflow, core::err::TypeMismatch};

}  // namespace

void result_access_error(sqlite3_context* ctx, int number) {
  sqlite3_result_error(ctx, core::error_text(number, {}).c_str(), -1);
}

std::optional<int> access_error_in_message(const std::string& message) {
  for (const int number : kRuntimeErrors)
    if (message == core::error_text(number, {})) return number;
  return std::nullopt;
}

int arg_int(int argc, sqlite3_value** argv, int i, int fallback) {
  if (i >= argc || is_null(argv[i])) return fallback;
  const auto v = int_of(argv[i]);
  return v ? static_cast<int>(*v) : fallback;
}

ValueType type_code(sqlite3_value* v) {
  const auto t = sqlite3_value_int(v);  // 0, ValueType::Null, for Null
  return t >= 0 && t <= static_cast<int>(ValueType::Decimal) ? static_cast<ValueType>(t) : ValueType::Null;
}

// The SQLite value as a typed Value, read with its static type.
Value typed_value(sqlite3_value* v, ValueType type) {
  const int storage = sqlite3_value_type(v);
  switch (storage) {
    case SQLITE_NULL: return Value::null();
    case SQLITE_TEXT: return Value::from_text(ValueType::Text, std::string(text_view(v, storage)));
    case SQLITE_BLOB: return Value::from_text(ValueType::Binary, {});
    default: break;
  }
  const bool is_int = storage == SQLITE_INTEGER;
  const double d = sqlite3_value_double(v);
  switch (type) {
    case ValueType::Boolean: return Value::from_bool(d != 0);
    case ValueType::DateTime: return Value::from_real(ValueType::DateTime, d);
    case ValueType::Currency: return Value::from_currency(std::llround(d * 10000.0));
    case ValueType::Single: return Value::from_real(ValueType::Single, static_cast<float>(d));
    default:
      if (is_int) return Value::from_int(ValueType::Long, sqlite3_value_int64(v));
      return Value::from_real(ValueType::Double, d);
  }
}

void result_text(sqlite3_context* ctx, const std::string& s) { result_text(ctx, std::string_view(s)); }

void result_text(sqlite3_context* ctx, std::string_view s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void result_text(sqlite3_context* ctx, const QString& s) { result_text(ctx, s.toStdString()); }

void result_number(sqlite3_context* ctx, double d) {
  if (!std::isfinite(d)) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_double(ctx, d);
}

// Text of an argument; `type` tells how a number is to be read (a date, a Yes/No, ...).
std::optional<std::string> text_arg(sqlite3_value* v, ValueType type) {
  if (is_null(v)) return std::nullopt;
  if (sqlite3_value_type(v) == SQLITE_TEXT) return text_of(v);
  if (type == ValueType::Null || type == ValueType::Text || type == ValueType::Memo) {
    type = sqlite3_value_type(v) == SQLITE_INTEGER ? ValueType::Long : ValueType::Double;
  }
  return value_to_text(typed_value(v, type));
}

QString qtext(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Text compare as the database compares by default in queries: letter case ignored.
bool text_compare_mode(int argc, sqlite3_value** argv, int i) { return arg_int(argc, argv, i, 1) != 0; }

double now_ole() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return ole_from_parts(days_from_civil(d.year(), d.month(), d.day()), t.msecsSinceStartOfDay() / 1000);
}

}  // namespace quorvane::database::query::sqlite_fn
