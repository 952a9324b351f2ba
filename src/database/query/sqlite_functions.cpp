#include "database/query/sqlite_functions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QString>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "database/collation.h"
#include "database/query/access_format.h"
#include "database/query/ole_date.h"
#include "database/query/value_text.h"
#include "database/value.h"

namespace quorvane::database::query {

namespace {

// ------------------------------------------------------------------ text folding and Like

// Letters folded for comparing without regard to case: a table for ASCII, Unicode case folding
// for the rest.
struct AsciiFold {
  unsigned char map[128];
  AsciiFold() {
    for (int i = 0; i < 128; ++i) map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  }
};
const AsciiFold kAscii;

// The next code point of UTF-8 text (a byte that is not UTF-8 stands for itself).
char32_t next_code_point(const unsigned char* s, int n, int& i) {
  const unsigned char c = s[i];
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (i + extra >= n + (extra ? 0 : 1)) extra = 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (int k = 1; k <= extra; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) {
      extra = 0;
      cp = c;
      break;
    }
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  i += 1 + extra;
  return cp;
}

char32_t fold(char32_t c) { return c < 128 ? kAscii.map[c] : QChar::toCaseFolded(c); }

std::u32string folded(const char* s, int n) {
  std::u32string out;
  out.reserve(static_cast<std::size_t>(n));
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  for (int i = 0; i < n;) {
    if (u[i] < 0x80) {
      out += static_cast<char32_t>(kAscii.map[u[i++]]);
    } else {
      out += fold(next_code_point(u, n, i));
    }
  }
  return out;
}

struct LikeToken {
  enum Kind { Any, One, Digit, Set, Char } kind = Char;
  char32_t ch = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;

  bool matches(char32_t c) const {
    switch (kind) {
      case One: return true;
      case Digit: return c >= U'0' && c <= U'9';
      case Char: return c == ch;
      case Set: {
        bool in = false;
        for (const auto& r : ranges)
          if (c >= r.first && c <= r.second) in = true;
        return in != negated;
      }
      case Any: return true;
    }
    return false;
  }
};

using LikePattern = std::vector<LikeToken>;

LikePattern compile_like(const std::u32string& p) {
  LikePattern out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    LikeToken t;
    const char32_t c = p[i];
    if (c == U'*') {
      if (!out.empty() && out.back().kind == LikeToken::Any) continue;
      t.kind = LikeToken::Any;
    } else if (c == U'?') {
      t.kind = LikeToken::One;
    } else if (c == U'#') {
      t.kind = LikeToken::Digit;
    } else if (c == U'[') {
      const std::size_t close = p.find(U']', i + 1);
      if (close == std::u32string::npos) {
        t.kind = LikeToken::Char;
        t.ch = c;
      } else {
        std::size_t j = i + 1;
        t.kind = LikeToken::Set;
        if (j < close && p[j] == U'!') {
          t.negated = true;
          ++j;
        }
        if (j == close) {
          // "[]" matches the empty text at that place: no token.
          i = close;
          continue;
        }
        while (j < close) {
          if (j + 2 < close && p[j + 1] == U'-') {
            t.ranges.emplace_back(std::min(p[j], p[j + 2]), std::max(p[j], p[j + 2]));
            j += 3;
          } else {
            t.ranges.emplace_back(p[j], p[j]);
            ++j;
          }
        }
        i = close;
      }
    } else {
      t.kind = LikeToken::Char;
      t.ch = c;
    }
    out.push_back(std::move(t));
  }
  return out;
}

bool match_like(const LikePattern& p, const std::u32string& s) {
  std::size_t pi = 0, si = 0;
  std::size_t star = std::string::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi].kind == LikeToken::Any) {
      star = pi++;
      star_s = si;
    } else if (pi < p.size() && p[pi].matches(s[si])) {
      ++pi;
      ++si;
    } else if (star != std::string::npos) {
      pi = star + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == LikeToken::Any) ++pi;
  return pi == p.size();
}

// ------------------------------------------------------------------ argument helpers

bool is_null(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string text_of(sqlite3_value* v) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return t ? std::string(t, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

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

int arg_int(int argc, sqlite3_value** argv, int i, int fallback) {
  if (i >= argc || is_null(argv[i])) return fallback;
  const auto v = int_of(argv[i]);
  return v ? static_cast<int>(*v) : fallback;
}

ValueType type_code(sqlite3_value* v) {
  if (is_null(v)) return ValueType::Null;
  const auto t = sqlite3_value_int(v);
  return t >= 0 && t <= static_cast<int>(ValueType::Decimal) ? static_cast<ValueType>(t) : ValueType::Null;
}

// The SQLite value as a typed Value, read with its static type.
Value typed_value(sqlite3_value* v, ValueType type) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value::null();
    case SQLITE_TEXT: return Value::from_text(ValueType::Text, text_of(v));
    case SQLITE_BLOB: return Value::from_text(ValueType::Binary, {});
    default: break;
  }
  const bool is_int = sqlite3_value_type(v) == SQLITE_INTEGER;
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

void result_text(sqlite3_context* ctx, const std::string& s) {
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

// ------------------------------------------------------------------ scalar functions

#define QV_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)
#define QV_UNUSED_ARGC (void)argc

QV_FN(fn_like) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  // The compiled pattern is kept with the statement while the pattern argument stays the same.
  auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 1));
  std::unique_ptr<LikePattern> fresh;
  if (!pattern) {
    const std::string p = text_of(argv[1]);
    fresh = std::make_unique<LikePattern>(compile_like(folded(p.data(), static_cast<int>(p.size()))));
    pattern = fresh.get();
  }
  const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int n = sqlite3_value_bytes(argv[0]);
  sqlite3_result_int(ctx, match_like(*pattern, folded(s ? s : "", n)) ? 1 : 0);
  if (fresh) sqlite3_set_auxdata(ctx, 1, fresh.release(), [](void* x) { delete static_cast<LikePattern*>(x); });
}

QV_FN(fn_concat) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0]) && is_null(argv[1])) return sqlite3_result_null(ctx);
  std::string s;
  if (!is_null(argv[0])) s += text_of(argv[0]);
  if (!is_null(argv[1])) s += text_of(argv[1]);
  result_text(ctx, s);
}

QV_FN(fn_cstr) {
  QV_UNUSED_ARGC;
  const auto t = text_arg(argv[0], type_code(argv[1]));
  if (!t) return sqlite3_result_null(ctx);
  result_text(ctx, *t);
}

QV_FN(fn_num) {
  QV_UNUSED_ARGC;
  const int t = sqlite3_value_type(argv[0]);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  if (std::nearbyint(*d) == *d && std::fabs(*d) < 9e15) return sqlite3_result_int64(ctx, static_cast<std::int64_t>(*d));
  result_number(ctx, *d);
}

QV_FN(fn_add) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT)
    return result_text(ctx, text_of(argv[0]) + text_of(argv[1]));
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    std::int64_t r;
    if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r))
      return sqlite3_result_int64(ctx, r);
  }
  const auto a = number_of(argv[0]), b = number_of(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  result_number(ctx, *a + *b);
}

QV_FN(fn_intdiv) {
  QV_UNUSED_ARGC;
  const auto a = int_of(argv[0]), b = int_of(argv[1]);
  if (!a || !b || *b == 0) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, *a / *b);
}

QV_FN(fn_mod) {
  QV_UNUSED_ARGC;
  const auto a = int_of(argv[0]), b = int_of(argv[1]);
  if (!a || !b || *b == 0) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, *a % *b);
}

QV_FN(fn_pow) {
  QV_UNUSED_ARGC;
  const auto a = number_of(argv[0]), b = number_of(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  result_number(ctx, std::pow(*a, *b));
}

QV_FN(fn_xor) {
  QV_UNUSED_ARGC;
  const auto a = int_of(argv[0]), b = int_of(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, *a ^ *b);
}

QV_FN(fn_eqv) {
  QV_UNUSED_ARGC;
  const auto a = int_of(argv[0]), b = int_of(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, ~(*a ^ *b));
}

QV_FN(fn_imp) {
  QV_UNUSED_ARGC;
  const auto a = int_of(argv[0]), b = int_of(argv[1]);
  if (a && b) return sqlite3_result_int64(ctx, (~*a) | *b);
  if (a && *a == 0) return sqlite3_result_int64(ctx, -1);
  if (b && *b == -1) return sqlite3_result_int64(ctx, -1);
  sqlite3_result_null(ctx);
}

QV_FN(fn_same) {
  QV_UNUSED_ARGC;
  sqlite3_result_value(ctx, argv[0]);
}

// Conversions: Null in, Null out; a value that does not convert gives Null.
QV_FN(fn_cbool) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    const QString t = qtext(text_of(argv[0])).trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, -1);
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return sqlite3_result_int(ctx, 0);
  }
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, *d != 0 ? -1 : 0);
}

void integer_conversion(sqlite3_context* ctx, sqlite3_value* v, std::int64_t lo, std::int64_t hi) {
  if (is_null(v)) return sqlite3_result_null(ctx);
  const auto d = sqlite3_value_type(v) == SQLITE_TEXT ? number_of(v) : std::optional<double>(sqlite3_value_double(v));
  if (!d) return sqlite3_result_null(ctx);
  const double r = std::nearbyint(*d);
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<std::int64_t>(r));
}

QV_FN(fn_cbyte) {
  QV_UNUSED_ARGC;
  integer_conversion(ctx, argv[0], 0, 255);
}
QV_FN(fn_cint) {
  QV_UNUSED_ARGC;
  integer_conversion(ctx, argv[0], -32768, 32767);
}
QV_FN(fn_clng) {
  QV_UNUSED_ARGC;
  integer_conversion(ctx, argv[0], std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

QV_FN(fn_cdbl) {
  QV_UNUSED_ARGC;
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_number(ctx, *d);
}

QV_FN(fn_csng) {
  QV_UNUSED_ARGC;
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_number(ctx, static_cast<double>(static_cast<float>(*d)));
}

QV_FN(fn_ccur) {
  QV_UNUSED_ARGC;
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_number(ctx, std::nearbyint(*d * 10000.0) / 10000.0);
}

QV_FN(fn_cdate) {
  QV_UNUSED_ARGC;
  const auto d = date_of(argv[0]);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  result_number(ctx, *d);
}

QV_FN(fn_datevalue) {
  QV_UNUSED_ARGC;
  const auto d = date_of(argv[0]);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  result_number(ctx, std::trunc(*d));
}

QV_FN(fn_timevalue) {
  QV_UNUSED_ARGC;
  const auto d = date_of(argv[0]);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  std::int64_t days = 0, secs = 0;
  ole_to_parts(*d, days, secs);
  result_number(ctx, ole_from_parts(0, secs));
}

QV_FN(fn_str) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  const ValueType type = type_code(argv[1]);
  if (type == ValueType::DateTime) return result_text(ctx, *text_arg(argv[0], type));
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  std::string s = number_to_text(*d);
  const std::string dec = conventions().decimal.toStdString();
  if (dec != ".") {
    const std::size_t p = s.find(dec);
    if (p != std::string::npos) s.replace(p, dec.size(), ".");
  }
  result_text(ctx, *d >= 0 ? " " + s : s);
}

QV_FN(fn_val) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return result_number(ctx, sqlite3_value_double(argv[0]));
  // Leading number of the text; blanks, tabs and line feeds are skipped everywhere.
  std::string s;
  for (char c : text_of(argv[0]))
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const bool hex = s[1] == 'H' || s[1] == 'h';
    long long v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else break;
      if (!hex && digit > 7) break;
      v = v * (hex ? 16 : 8) + digit;
    }
    return result_number(ctx, static_cast<double>(v));
  }
  std::size_t i = 0;
  std::string n;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n += s[i++];
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n += s[i++];
  if (i < s.size() && s[i] == '.') {
    n += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n += s[i++];
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) e += s[j++];
      n += e;
    }
  }
  result_number(ctx, n.empty() ? 0.0 : std::strtod(n.c_str(), nullptr));
}

QV_FN(fn_hex) {
  QV_UNUSED_ARGC;
  const auto v = int_of(argv[0]);
  if (!v) return sqlite3_result_null(ctx);
  char buf[32];
  if (*v >= -32768 && *v < 0) {
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(static_cast<std::uint16_t>(*v)));
  } else {
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(static_cast<std::uint32_t>(*v)));
  }
  result_text(ctx, std::string(buf));
}

QV_FN(fn_oct) {
  QV_UNUSED_ARGC;
  const auto v = int_of(argv[0]);
  if (!v) return sqlite3_result_null(ctx);
  char buf[32];
  if (*v >= -32768 && *v < 0) {
    std::snprintf(buf, sizeof buf, "%o", static_cast<unsigned>(static_cast<std::uint16_t>(*v)));
  } else {
    std::snprintf(buf, sizeof buf, "%llo", static_cast<unsigned long long>(static_cast<std::uint32_t>(*v)));
  }
  result_text(ctx, std::string(buf));
}

QV_FN(fn_format) {
  const ValueType type = type_code(argv[argc - 1]);
  const Value v = typed_value(argv[0], type);
  const std::string fmt = argc > 2 && !is_null(argv[1]) ? text_of(argv[1]) : std::string();
  result_text(ctx, format_value(v, fmt, arg_int(argc - 1, argv, 2, 1), arg_int(argc - 1, argv, 3, 1)));
}

// Tristate arguments: -1 true, 0 false, -2 the default.
bool tristate(int argc, sqlite3_value** argv, int i, bool fallback) {
  const int v = arg_int(argc, argv, i, -2);
  return v == -2 ? fallback : v != 0;
}

QV_FN(fn_formatnumber) {
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_text(ctx, format_number(*d, arg_int(argc, argv, 1, -1), tristate(argc, argv, 2, true),
                                 tristate(argc, argv, 3, false), tristate(argc, argv, 4, true)));
}

QV_FN(fn_formatcurrency) {
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_text(ctx, format_currency(*d, arg_int(argc, argv, 1, -1), tristate(argc, argv, 2, true),
                                   tristate(argc, argv, 3, true), tristate(argc, argv, 4, true)));
}

QV_FN(fn_formatpercent) {
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_text(ctx, format_number(*d * 100, arg_int(argc, argv, 1, -1), tristate(argc, argv, 2, true),
                                 tristate(argc, argv, 3, false), tristate(argc, argv, 4, true)) +
                       "%");
}

QV_FN(fn_formatdatetime) {
  const auto d = date_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_text(ctx, format_date_time(*d, arg_int(argc, argv, 1, 0)));
}

// Text functions take the static type of their text as the last argument.
std::optional<QString> qstring_arg(int argc, sqlite3_value** argv) {
  const auto t = text_arg(argv[0], type_code(argv[argc - 1]));
  if (!t) return std::nullopt;
  return qtext(*t);
}

QV_FN(fn_left) {
  const auto s = qstring_arg(argc, argv);
  const auto n = int_of(argv[1]);
  if (!s || !n || *n < 0) return sqlite3_result_null(ctx);
  result_text(ctx, s->left(static_cast<qsizetype>(std::min<std::int64_t>(*n, s->size()))));
}

QV_FN(fn_right) {
  const auto s = qstring_arg(argc, argv);
  const auto n = int_of(argv[1]);
  if (!s || !n || *n < 0) return sqlite3_result_null(ctx);
  result_text(ctx, s->right(static_cast<qsizetype>(std::min<std::int64_t>(*n, s->size()))));
}

QV_FN(fn_mid) {
  const auto s = qstring_arg(argc, argv);
  const auto start = int_of(argv[1]);
  if (!s || !start || *start < 1) return sqlite3_result_null(ctx);
  if (*start > s->size()) return result_text(ctx, std::string());
  qsizetype len = -1;
  if (!is_null(argv[2])) {
    const auto l = int_of(argv[2]);
    if (!l || *l < 0) return sqlite3_result_null(ctx);
    len = static_cast<qsizetype>(std::min<std::int64_t>(*l, s->size()));
  }
  result_text(ctx, s->mid(static_cast<qsizetype>(*start - 1), len));
}

QV_FN(fn_len) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, s->size());
}

QV_FN(fn_ucase) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, s->toUpper());
}

QV_FN(fn_lcase) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, s->toLower());
}

QString trim_spaces(const QString& s, bool left, bool right) {
  qsizetype b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == u' ') ++b;
  if (right)
    while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

QV_FN(fn_trim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, true, true));
}
QV_FN(fn_ltrim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, true, false));
}
QV_FN(fn_rtrim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, false, true));
}

std::optional<QString> plain_text(sqlite3_value* v) {
  const auto t = text_arg(v, ValueType::Null);
  if (!t) return std::nullopt;
  return qtext(*t);
}

QV_FN(fn_instr) {
  // InStr([start, ]text, find[, compare])
  int i = 0;
  qsizetype start = 1;
  if (argc >= 3) {
    if (is_null(argv[0])) return sqlite3_result_null(ctx);
    const auto st = int_of(argv[0]);
    if (!st || *st < 1) return sqlite3_result_null(ctx);
    start = static_cast<qsizetype>(*st);
    i = 1;
  }
  const auto s = plain_text(argv[i]);
  const auto f = plain_text(argv[i + 1]);
  if (!s || !f) return sqlite3_result_null(ctx);
  const bool text = argc == 4 ? text_compare_mode(argc, argv, 3) : true;
  if (start > s->size()) return sqlite3_result_int(ctx, 0);
  if (f->isEmpty()) return sqlite3_result_int64(ctx, start);
  const qsizetype at = s->indexOf(*f, start - 1, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
  sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

QV_FN(fn_instrrev) {
  // InStrRev(text, find[, start[, compare]])
  const auto s = plain_text(argv[0]);
  const auto f = plain_text(argv[1]);
  if (!s || !f) return sqlite3_result_null(ctx);
  const int start = arg_int(argc, argv, 2, -1);
  const bool text = text_compare_mode(argc, argv, 3);
  if (start == 0 || start < -1) return sqlite3_result_null(ctx);
  const qsizetype from = start == -1 ? s->size() : std::min<qsizetype>(start, s->size());
  if (f->isEmpty()) return sqlite3_result_int64(ctx, from);
  const qsizetype at = s->left(from).lastIndexOf(*f, -1, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
  sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

QV_FN(fn_replace) {
  // Replace(text, find, with[, start[, count[, compare]]]): the result begins at `start`.
  const auto s = plain_text(argv[0]);
  const auto f = plain_text(argv[1]);
  const auto w = plain_text(argv[2]);
  if (!s || !f || !w) return sqlite3_result_null(ctx);
  const int start = arg_int(argc, argv, 3, 1);
  int count = arg_int(argc, argv, 4, -1);
  const bool text = text_compare_mode(argc, argv, 5);
  if (start < 1) return sqlite3_result_null(ctx);
  QString rest = s->mid(start - 1);
  if (f->isEmpty()) return result_text(ctx, rest);
  QString out;
  qsizetype pos = 0;
  while (count != 0) {
    const qsizetype at = rest.indexOf(*f, pos, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (at < 0) break;
    out += rest.mid(pos, at - pos) + *w;
    pos = at + f->size();
    if (count > 0) --count;
  }
  out += rest.mid(pos);
  result_text(ctx, out);
}

QV_FN(fn_space) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 100000000) return sqlite3_result_null(ctx);
  result_text(ctx, std::string(static_cast<std::size_t>(*n), ' '));
}

QV_FN(fn_string) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 100000000 || is_null(argv[1])) return sqlite3_result_null(ctx);
  QChar c;
  if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
    const QString s = qtext(text_of(argv[1]));
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    c = s[0];
  } else {
    const auto code = int_of(argv[1]);
    if (!code) return sqlite3_result_null(ctx);
    c = QChar(static_cast<char16_t>(*code % 256 < 0 ? *code % 256 + 256 : *code % 256));
  }
  result_text(ctx, QString(static_cast<qsizetype>(*n), c));
}

QV_FN(fn_strcomp) {
  const auto a = plain_text(argv[0]);
  const auto b = plain_text(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const bool text = text_compare_mode(argc, argv, 2);
  const int r = QString::compare(*a, *b, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
  sqlite3_result_int(ctx, r < 0 ? -1 : r > 0 ? 1 : 0);
}

QV_FN(fn_strconv) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  const auto mode = int_of(argv[1]);
  if (!s || !mode) return sqlite3_result_null(ctx);
  if (*mode & 1) {
    if (*mode & 2) {
      // Proper case: every word starts with a capital.
      QString out = s->toLower();
      bool start = true;
      for (auto& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace() || c == u'\0';
      }
      return result_text(ctx, out);
    }
    return result_text(ctx, s->toUpper());
  }
  if (*mode & 2) return result_text(ctx, s->toLower());
  result_text(ctx, *s);
}

QV_FN(fn_strreverse) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  if (!s) return sqlite3_result_null(ctx);
  QString r;
  for (qsizetype i = s->size(); i > 0; --i) r += (*s)[i - 1];
  result_text(ctx, r);
}

QV_FN(fn_asc) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  if (!s || s->isEmpty()) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, (*s)[0].unicode());
}

QV_FN(fn_chr) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 0xFFFF) return sqlite3_result_null(ctx);
  result_text(ctx, QString(QChar(static_cast<char16_t>(*n))));
}

// Dates.
QV_FN(fn_date) {
  QV_UNUSED_ARGC;
  (void)argv;
  result_number(ctx, std::trunc(now_ole()));
}
QV_FN(fn_now) {
  QV_UNUSED_ARGC;
  (void)argv;
  result_number(ctx, now_ole());
}
QV_FN(fn_time) {
  QV_UNUSED_ARGC;
  (void)argv;
  std::int64_t days = 0, secs = 0;
  ole_to_parts(now_ole(), days, secs);
  result_number(ctx, ole_from_parts(0, secs));
}

void date_component(sqlite3_context* ctx, sqlite3_value* v, const char* interval) {
  const auto d = date_of(v);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  const auto part = date_part(interval, *d);
  if (!part) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, *part);
}

QV_FN(fn_year) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "yyyy");
}
QV_FN(fn_month) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "m");
}
QV_FN(fn_day) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "d");
}
QV_FN(fn_hour) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "h");
}
QV_FN(fn_minute) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "n");
}
QV_FN(fn_second) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], "s");
}

QV_FN(fn_weekday) {
  const auto d = date_of(argv[0]);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, weekday(*d, arg_int(argc, argv, 1, 1)));
}

QV_FN(fn_datepart) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  const auto d = date_of(argv[1]);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  const auto part = date_part(text_of(argv[0]), *d, arg_int(argc, argv, 2, 1), arg_int(argc, argv, 3, 1));
  if (!part) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, *part);
}

QV_FN(fn_dateadd) {
  QV_UNUSED_ARGC;
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  const auto n = number_of(argv[1]);
  const auto d = date_of(argv[2]);
  if (!n || !d) return sqlite3_result_null(ctx);
  const auto r = date_add(text_of(argv[0]), *n, *d);
  if (!r) return sqlite3_result_null(ctx);
  result_number(ctx, *r);
}

QV_FN(fn_datediff) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  const auto a = date_of(argv[1]);
  const auto b = date_of(argv[2]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const auto r = date_diff(text_of(argv[0]), *a, *b, arg_int(argc, argv, 3, 1), arg_int(argc, argv, 4, 1));
  if (!r) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, *r);
}

QV_FN(fn_dateserial) {
  QV_UNUSED_ARGC;
  const auto y = int_of(argv[0]), m = int_of(argv[1]), d = int_of(argv[2]);
  if (!y || !m || !d || std::llabs(*y) > 100000 || std::llabs(*m) > 1200000 || std::llabs(*d) > 40000000)
    return sqlite3_result_null(ctx);
  std::int64_t year = *y;
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
  const double r = static_cast<double>(days_from_civil(static_cast<int>(year), static_cast<int>(*m), static_cast<int>(*d)));
  if (!ole_in_range(r)) return sqlite3_result_null(ctx);
  result_number(ctx, r);
}

QV_FN(fn_timeserial) {
  QV_UNUSED_ARGC;
  const auto h = int_of(argv[0]), m = int_of(argv[1]), s = int_of(argv[2]);
  if (!h || !m || !s || std::llabs(*h) > 1000000 || std::llabs(*m) > 60000000 || std::llabs(*s) > 3600000000LL)
    return sqlite3_result_null(ctx);
  const std::int64_t total = *h * 3600 + *m * 60 + *s;
  std::int64_t days = total / 86400;
  std::int64_t rest = total % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  result_number(ctx, ole_from_parts(days, rest));
}

QV_FN(fn_monthname) {
  const auto m = int_of(argv[0]);
  if (!m || *m < 1 || *m > 12) return sqlite3_result_null(ctx);
  const bool abbreviate = arg_int(argc, argv, 1, 0) != 0;
  result_text(ctx, conventions().locale.monthName(static_cast<int>(*m), abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

QV_FN(fn_weekdayname) {
  const auto w = int_of(argv[0]);
  if (!w || *w < 1 || *w > 7) return sqlite3_result_null(ctx);
  const bool abbreviate = arg_int(argc, argv, 1, 0) != 0;
  int first = arg_int(argc, argv, 2, 1);
  if (first < 1 || first > 7) first = 1;
  // 1 Sunday ... 7 Saturday; Qt: 1 Monday ... 7 Sunday.
  const int sunday_based = static_cast<int>((*w - 1 + (first - 1)) % 7) + 1;
  const int qt_day = sunday_based == 1 ? 7 : sunday_based - 1;
  result_text(ctx, conventions().locale.dayName(qt_day, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

// Numbers: integers stay integers.
void numeric_unary(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double)) {
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(v));
  const auto d = number_of(v);
  if (!d) return sqlite3_result_null(ctx);
  result_number(ctx, f(*d));
}

QV_FN(fn_int) {
  QV_UNUSED_ARGC;
  numeric_unary(ctx, argv[0], [](double x) { return std::floor(x); });
}
QV_FN(fn_fix) {
  QV_UNUSED_ARGC;
  numeric_unary(ctx, argv[0], [](double x) { return std::trunc(x); });
}
QV_FN(fn_abs) {
  QV_UNUSED_ARGC;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    const std::int64_t v = sqlite3_value_int64(argv[0]);
    if (v != std::numeric_limits<std::int64_t>::min()) return sqlite3_result_int64(ctx, v < 0 ? -v : v);
  }
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  result_number(ctx, std::fabs(*d));
}

QV_FN(fn_round) {
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && arg_int(argc, argv, 1, 0) >= 0)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  const int places = arg_int(argc, argv, 1, 0);
  if (places < 0 || places > 22) return sqlite3_result_null(ctx);
  const double scale = std::pow(10.0, places);
  // Round half to even, on the decimal value the user sees (so 2.675 gives 2.68).
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", *d * scale);
  result_number(ctx, std::nearbyint(std::strtod(buf, nullptr)) / scale);
}

QV_FN(fn_sgn) {
  QV_UNUSED_ARGC;
  const auto d = number_of(argv[0]);
  if (!d) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, *d > 0 ? 1 : *d < 0 ? -1 : 0);
}

void real_unary(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double), bool positive_only = false) {
  const auto d = number_of(v);
  if (!d || (positive_only && *d <= 0)) return sqlite3_result_null(ctx);
  result_number(ctx, f(*d));
}

QV_FN(fn_sqr) {
  QV_UNUSED_ARGC;
  const auto d = number_of(argv[0]);
  if (!d || *d < 0) return sqlite3_result_null(ctx);
  result_number(ctx, std::sqrt(*d));
}
QV_FN(fn_exp) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::exp(x); });
}
QV_FN(fn_log) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::log(x); }, true);
}
QV_FN(fn_sin) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::sin(x); });
}
QV_FN(fn_cos) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::cos(x); });
}
QV_FN(fn_tan) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::tan(x); });
}
QV_FN(fn_atn) {
  QV_UNUSED_ARGC;
  real_unary(ctx, argv[0], [](double x) { return std::atan(x); });
}

QV_FN(fn_rnd) {
  QV_UNUSED_ARGC;
  (void)argv;
  static std::mt19937 gen(std::random_device{}());
  result_number(ctx, static_cast<double>(std::uniform_real_distribution<float>(0.0f, 1.0f)(gen)));
}

QV_FN(fn_isnumeric) {
  QV_UNUSED_ARGC;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, -1);
    case SQLITE_TEXT: return sqlite3_result_int(ctx, parse_number_text(text_of(argv[0])) ? -1 : 0);
    default: return sqlite3_result_int(ctx, 0);
  }
}

QV_FN(fn_isdate) {
  QV_UNUSED_ARGC;
  const ValueType type = type_code(argv[1]);
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_result_int(ctx, type == ValueType::DateTime ? -1 : 0);
    case SQLITE_TEXT: return sqlite3_result_int(ctx, parse_date_value(text_of(argv[0])) ? -1 : 0);
    default: return sqlite3_result_int(ctx, 0);
  }
}

QV_FN(fn_sortkey) {
  QV_UNUSED_ARGC;
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
  const auto* collator = static_cast<const TextCollator*>(sqlite3_user_data(ctx));
  std::string key;
  collator->append_key(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                        static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))),
                       key);
  sqlite3_result_blob(ctx, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

QV_FN(fn_currentuser) {
  QV_UNUSED_ARGC;
  (void)argv;
  result_text(ctx, std::string("Admin"));
}

QV_FN(fn_false) {
  QV_UNUSED_ARGC;
  (void)argv;
  sqlite3_result_int(ctx, 0);
}

// ------------------------------------------------------------------ aggregates

struct FirstLast {
  sqlite3_value* value;
  bool set;
};

void first_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
  if (!s || s->set) return;
  s->value = sqlite3_value_dup(argv[0]);
  s->set = true;
}

void last_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
  if (!s) return;
  if (s->value) sqlite3_value_free(s->value);
  s->value = sqlite3_value_dup(argv[0]);
  s->set = true;
}

void first_last_final(sqlite3_context* ctx) {
  auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
  if (!s || !s->value) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, s->value);
  sqlite3_value_free(s->value);
  s->value = nullptr;
}

struct Moments {
  std::int64_t n;
  double mean;
  double m2;
};

void moments_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return;
  const auto d = number_of(argv[0]);
  if (!d) return;
  auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
  if (!m) return;
  ++m->n;
  const double delta = *d - m->mean;
  m->mean += delta / static_cast<double>(m->n);
  m->m2 += delta * (*d - m->mean);
}

template <bool Sample, bool Root>
void moments_final(sqlite3_context* ctx) {
  auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, 0));
  const std::int64_t need = Sample ? 2 : 1;
  if (!m || m->n < need) return sqlite3_result_null(ctx);
  double var = m->m2 / static_cast<double>(Sample ? m->n - 1 : m->n);
  if (var < 0) var = 0;
  result_number(ctx, Root ? std::sqrt(var) : var);
}

// ------------------------------------------------------------------ collation

int compare_text(void*, int na, const void* a, int nb, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  int i = 0, j = 0;
  while (i < na && j < nb) {
    char32_t cx, cy;
    if (x[i] < 0x80 && y[j] < 0x80) {
      cx = kAscii.map[x[i++]];
      cy = kAscii.map[y[j++]];
    } else {
      cx = fold(next_code_point(x, na, i));
      cy = fold(next_code_point(y, nb, j));
    }
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return (i < na) ? 1 : (j < nb) ? -1 : 0;
}

int compare_in_order(void* collator, int na, const void* a, int nb, const void* b) {
  return static_cast<const TextCollator*>(collator)->compare(
      std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

struct Scalar {
  const char* name;
  int args;  // -1: any number
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

const Scalar kScalars[] = {
    {"qv_like", 2, fn_like, true},
    {"qv_concat", 2, fn_concat, true},
    {"qv_cstr", 2, fn_cstr, true},
    {"qv_num", 1, fn_num, true},
    {"qv_add", 2, fn_add, true},
    {"qv_intdiv", 2, fn_intdiv, true},
    {"qv_mod", 2, fn_mod, true},
    {"qv_pow", 2, fn_pow, true},
    {"qv_xor", 2, fn_xor, true},
    {"qv_eqv", 2, fn_eqv, true},
    {"qv_imp", 2, fn_imp, true},
    {"qv_same", 1, fn_same, true},
    {"qv_cbool", 1, fn_cbool, true},
    {"qv_cbyte", 1, fn_cbyte, true},
    {"qv_cint", 1, fn_cint, true},
    {"qv_clng", 1, fn_clng, true},
    {"qv_csng", 1, fn_csng, true},
    {"qv_cdbl", 1, fn_cdbl, true},
    {"qv_ccur", 1, fn_ccur, true},
    {"qv_cdate", 1, fn_cdate, true},
    {"qv_datevalue", 1, fn_datevalue, true},
    {"qv_timevalue", 1, fn_timevalue, true},
    {"qv_str", 2, fn_str, true},
    {"qv_val", 1, fn_val, true},
    {"qv_hex", 1, fn_hex, true},
    {"qv_oct", 1, fn_oct, true},
    {"qv_format", 5, fn_format, true},
    {"qv_formatnumber", -1, fn_formatnumber, true},
    {"qv_formatcurrency", -1, fn_formatcurrency, true},
    {"qv_formatpercent", -1, fn_formatpercent, true},
    {"qv_formatdatetime", -1, fn_formatdatetime, true},
    {"qv_left", 3, fn_left, true},
    {"qv_right", 3, fn_right, true},
    {"qv_mid", 4, fn_mid, true},
    {"qv_len", 2, fn_len, true},
    {"qv_ucase", 2, fn_ucase, true},
    {"qv_lcase", 2, fn_lcase, true},
    {"qv_trim", 2, fn_trim, true},
    {"qv_ltrim", 2, fn_ltrim, true},
    {"qv_rtrim", 2, fn_rtrim, true},
    {"qv_instr", -1, fn_instr, true},
    {"qv_instrrev", -1, fn_instrrev, true},
    {"qv_replace", -1, fn_replace, true},
    {"qv_space", 1, fn_space, true},
    {"qv_string", 2, fn_string, true},
    {"qv_strcomp", -1, fn_strcomp, true},
    {"qv_strconv", -1, fn_strconv, true},
    {"qv_strreverse", 1, fn_strreverse, true},
    {"qv_asc", 1, fn_asc, true},
    {"qv_chr", 1, fn_chr, true},
    {"qv_date", 0, fn_date, false},
    {"qv_now", 0, fn_now, false},
    {"qv_time", 0, fn_time, false},
    {"qv_year", 1, fn_year, true},
    {"qv_month", 1, fn_month, true},
    {"qv_day", 1, fn_day, true},
    {"qv_hour", 1, fn_hour, true},
    {"qv_minute", 1, fn_minute, true},
    {"qv_second", 1, fn_second, true},
    {"qv_weekday", -1, fn_weekday, true},
    {"qv_datepart", -1, fn_datepart, true},
    {"qv_dateadd", 3, fn_dateadd, true},
    {"qv_datediff", -1, fn_datediff, true},
    {"qv_dateserial", 3, fn_dateserial, true},
    {"qv_timeserial", 3, fn_timeserial, true},
    {"qv_monthname", -1, fn_monthname, true},
    {"qv_weekdayname", -1, fn_weekdayname, true},
    {"qv_int", 1, fn_int, true},
    {"qv_fix", 1, fn_fix, true},
    {"qv_abs", 1, fn_abs, true},
    {"qv_round", -1, fn_round, true},
    {"qv_sgn", 1, fn_sgn, true},
    {"qv_sqr", 1, fn_sqr, true},
    {"qv_exp", 1, fn_exp, true},
    {"qv_log", 1, fn_log, true},
    {"qv_sin", 1, fn_sin, true},
    {"qv_cos", 1, fn_cos, true},
    {"qv_tan", 1, fn_tan, true},
    {"qv_atn", 1, fn_atn, true},
    {"qv_rnd", -1, fn_rnd, false},
    {"qv_isnumeric", 1, fn_isnumeric, true},
    {"qv_isdate", 2, fn_isdate, true},
    {"qv_isempty", 1, fn_false, true},
    {"qv_iserror", 1, fn_false, true},
    {"qv_currentuser", 0, fn_currentuser, true},
};

}  // namespace

bool access_like(const std::string& text, const std::string& pattern) {
  return match_like(compile_like(folded(pattern.data(), static_cast<int>(pattern.size()))),
                    folded(text.data(), static_cast<int>(text.size())));
}

bool register_access_functions(sqlite3* db, const TextCollator* collator, std::string& error) {
  int rc = sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, compare_text);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_collation(db, kOrderCollation, SQLITE_UTF8, const_cast<TextCollator*>(collator),
                                  compare_in_order);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db, "qv_sortkey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 const_cast<TextCollator*>(collator), fn_sortkey, nullptr, nullptr);
  for (const auto& s : kScalars) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_create_function(db, s.name, s.args, SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                 s.fn, nullptr, nullptr);
  }
  struct Aggregate {
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
  };
  const Aggregate aggregates[] = {
      {"qv_first", first_step, first_last_final},
      {"qv_last", last_step, first_last_final},
      {"qv_stdev", moments_step, moments_final<true, true>},
      {"qv_stdevp", moments_step, moments_final<false, true>},
      {"qv_var", moments_step, moments_final<true, false>},
      {"qv_varp", moments_step, moments_final<false, false>},
  };
  for (const auto& a : aggregates) {
    if (rc != SQLITE_OK) break;
    rc = sqlite3_create_function(db, a.name, 1, SQLITE_UTF8, nullptr, nullptr, a.step, a.final);
  }
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

}  // namespace quorvane::database::query
