// Dates and Format: CDate, DateValue, the parts of a date (Year ... DatePart), DateAdd, DateDiff,
// DateSerial, the names of months and weekdays, IsDate, and Format with FormatNumber and its kin.
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "query/function_impls.h"
#include "query/sqlite_values.h"
#include "query/access_format.h"
#include "query/ole_date.h"
#include "query/value_text.h"

namespace quorvane::database::query::sqlite_fn {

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

namespace {

void delete_pattern(void* p) { delete static_cast<FormatPattern*>(p); }

}  // namespace

// The format is read once for the statement: kept with it as the argument's auxiliary data, which
// SQLite keeps while the argument stays the same constant (and the text is compared all the same).
QV_FN(fn_format) {
  const ValueType type = type_code(argv[argc - 1]);
  const Value v = typed_value(argv[0], type);
  const int first_day = arg_int(argc - 1, argv, 2, 1), first_week = arg_int(argc - 1, argv, 3, 1);
  if (argc <= 2) return result_text(ctx, format_value(v, std::string(), first_day, first_week));
  const int storage = sqlite3_value_type(argv[1]);
  const std::string_view text = storage == SQLITE_NULL ? std::string_view() : text_view(argv[1], storage);
  if (const auto* kept = static_cast<const FormatPattern*>(sqlite3_get_auxdata(ctx, 1)); kept && kept->text() == text) {
    return result_text(ctx, format_value(v, *kept, first_day, first_week));
  }
  auto pattern = std::make_unique<FormatPattern>(std::string(text));
  result_text(ctx, format_value(v, *pattern, first_day, first_week));
  // Last: SQLite may free it at once.
  sqlite3_set_auxdata(ctx, 1, pattern.release(), delete_pattern);
}

namespace {

// Tristate arguments: -1 true, 0 false, -2 the default.
bool tristate(int argc, sqlite3_value** argv, int i, bool fallback) {
  const int v = arg_int(argc, argv, i, -2);
  return v == -2 ? fallback : v != 0;
}

}  // namespace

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

namespace {

// Year, Month, Day, Hour, Minute and Second: one part of the date's calendar form (what DatePart
// gives for "yyyy", "m", "d", "h", "n" and "s"), without reading an interval per record.
void date_component(sqlite3_context* ctx, sqlite3_value* v, int CivilDateTime::*part) {
  const auto d = date_of(v);
  if (!d || !ole_in_range(*d)) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, civil_from_ole(*d).*part);
}

}  // namespace

QV_FN(fn_year) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::year);
}
QV_FN(fn_month) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::month);
}
QV_FN(fn_day) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::day);
}
QV_FN(fn_hour) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::hour);
}
QV_FN(fn_minute) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::minute);
}
QV_FN(fn_second) {
  QV_UNUSED_ARGC;
  date_component(ctx, argv[0], &CivilDateTime::second);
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
  const int interval_storage = sqlite3_value_type(argv[0]);
  if (interval_storage == SQLITE_NULL) return sqlite3_result_null(ctx);
  const auto a = date_of(argv[1]);
  const auto b = date_of(argv[2]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const auto interval = date_interval(text_view(argv[0], interval_storage));
  if (!interval) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, date_diff(*interval, *a, *b, arg_int(argc, argv, 3, 1)));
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
}  // namespace quorvane::database::query::sqlite_fn
