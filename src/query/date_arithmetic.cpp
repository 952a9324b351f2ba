#include "query/date_arithmetic.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string_view>

#include "query/ole_date.h"
#include "query/value_text.h"

namespace quorvane::database::query {

namespace chr = std::chrono;

namespace {

std::string lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t absolute_seconds(double ole) {
  std::int64_t days = 0, secs = 0;
  ole_to_parts(ole, days, secs);
  return days * 86400 + secs;
}

int locale_first_day() {
  // Qt: Monday 1 ... Sunday 7; here Sunday 1 ... Saturday 7.
  const int q = static_cast<int>(conventions().locale.firstDayOfWeek());
  return q == 7 ? 1 : q + 1;
}

}  // namespace

std::int64_t day_number(double ole) {
  // ole_to_parts without the seconds: the day moves on only when they round to a whole day.
  const double whole = std::trunc(ole);
  std::int64_t days = static_cast<std::int64_t>(whole);
  if (std::fabs(ole - whole) * 86400.0 >= 86399.5) days += ole < 0 ? -1 : 1;
  return days;
}

// 0..6: days since the first day of the week.
int day_index(std::int64_t days, int first_day_of_week) {
  if (first_day_of_week < 1 || first_day_of_week > 7) first_day_of_week = locale_first_day();
  const chr::weekday wd{chr::sys_days{chr::year{1899} / chr::December / 30} + chr::days{days % 7}};
  const int sunday_based = static_cast<int>(wd.c_encoding());  // 0 Sunday
  return ((sunday_based - (first_day_of_week - 1)) % 7 + 7) % 7;
}

namespace {

std::int64_t week_one_start(int year, int first_day_of_week, int first_week_of_year) {
  const std::int64_t jan1 = days_from_civil(year, 1, 1);
  const int idx = day_index(jan1, first_day_of_week);
  switch (first_week_of_year) {
    case 2: return idx <= 3 ? jan1 - idx : jan1 + (7 - idx);
    case 3: return idx == 0 ? jan1 : jan1 + (7 - idx);
    default: return jan1 - idx;
  }
}

}  // namespace

int week_of_year(std::int64_t days, int first_day_of_week, int first_week_of_year) {
  int y, m, d;
  civil_from_days(days, y, m, d);
  std::int64_t start = week_one_start(y, first_day_of_week, first_week_of_year);
  if (days < start) start = week_one_start(y - 1, first_day_of_week, first_week_of_year);
  return static_cast<int>((days - start) / 7 + 1);
}

int weekday(double ole, int first_day_of_week) { return day_index(day_number(ole), first_day_of_week) + 1; }

std::optional<int> date_part(const std::string& interval, double ole, int fdow, int fwoy) {
  const std::string i = lower(interval);
  const CivilDateTime c = civil_from_ole(ole);
  const std::int64_t days = day_number(ole);
  if (i == "yyyy") return c.year;
  if (i == "q") return (c.month - 1) / 3 + 1;
  if (i == "m") return c.month;
  if (i == "y") return static_cast<int>(days - days_from_civil(c.year, 1, 1) + 1);
  if (i == "d") return c.day;
  if (i == "w") return day_index(days, fdow) + 1;
  if (i == "ww") return week_of_year(days, fdow, fwoy);
  if (i == "h") return c.hour;
  if (i == "n") return c.minute;
  if (i == "s") return c.second;
  return std::nullopt;
}

std::optional<double> date_add(const std::string& interval, double number, double ole) {
  const std::string i = lower(interval);
  const double rounded = std::nearbyint(number);
  if (!std::isfinite(rounded) || std::fabs(rounded) > 1e9) return std::nullopt;
  const auto n = static_cast<std::int64_t>(rounded);
  std::int64_t days = 0, secs = 0;
  ole_to_parts(ole, days, secs);
  double result;
  if (i == "yyyy" || i == "q" || i == "m") {
    const std::int64_t months = i == "yyyy" ? n * 12 : i == "q" ? n * 3 : n;
    CivilDateTime c = civil_from_ole(ole);
    const std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
    const int y = static_cast<int>(floor_div(total, 12));
    const int m = static_cast<int>(total - static_cast<std::int64_t>(y) * 12) + 1;
    if (y < 100 || y > 9999) return std::nullopt;
    const auto last = chr::year_month_day_last{chr::year{y}, chr::month_day_last{chr::month{static_cast<unsigned>(m)}}};
    const int d = std::min(c.day, static_cast<int>(static_cast<unsigned>(last.day())));
    result = ole_from_parts(days_from_civil(y, m, d), secs);
  } else {
    std::int64_t delta;
    if (i == "y" || i == "d" || i == "w") {
      delta = n * 86400;
    } else if (i == "ww") {
      delta = n * 7 * 86400;
    } else if (i == "h") {
      delta = n * 3600;
    } else if (i == "n") {
      delta = n * 60;
    } else if (i == "s") {
      delta = n;
    } else {
      return std::nullopt;
    }
    const std::int64_t total = days * 86400 + secs + delta;
    const std::int64_t d = floor_div(total, 86400);
    result = ole_from_parts(d, total - d * 86400);
  }
  if (!ole_in_range(result)) return std::nullopt;
  return result;
}

std::optional<DateInterval> date_interval(std::string_view text) {
  // Only ASCII letters name intervals: other bytes never lower to one.
  const auto l = [&](std::size_t i) { return text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i]; };
  if (text.size() == 1) {
    switch (l(0)) {
      case 'q': return DateInterval::Quarter;
      case 'm': return DateInterval::Month;
      case 'y': return DateInterval::DayOfYear;
      case 'd': return DateInterval::Day;
      case 'w': return DateInterval::Weekday;
      case 'h': return DateInterval::Hour;
      case 'n': return DateInterval::Minute;
      case 's': return DateInterval::Second;
      default: return std::nullopt;
    }
  }
  if (text.size() == 2 && l(0) == 'w' && l(1) == 'w') return DateInterval::Week;
  if (text.size() == 4 && l(0) == 'y' && l(1) == 'y' && l(2) == 'y' && l(3) == 'y') return DateInterval::Year;
  return std::nullopt;
}

std::int64_t date_diff(DateInterval interval, double from, double to, int fdow) {
  switch (interval) {
    case DateInterval::Year:
    case DateInterval::Quarter:
    case DateInterval::Month: {
      const CivilDateTime a = civil_from_ole(from), b = civil_from_ole(to);
      if (interval == DateInterval::Year) return b.year - a.year;
      if (interval == DateInterval::Quarter)
        return (static_cast<std::int64_t>(b.year) * 4 + (b.month - 1) / 3) - (static_cast<std::int64_t>(a.year) * 4 + (a.month - 1) / 3);
      return (static_cast<std::int64_t>(b.year) * 12 + b.month) - (static_cast<std::int64_t>(a.year) * 12 + a.month);
    }
    case DateInterval::DayOfYear:
    case DateInterval::Day: return day_number(to) - day_number(from);
    case DateInterval::Weekday: return (day_number(to) - day_number(from)) / 7;
    case DateInterval::Week: {
      const std::int64_t da = day_number(from), db = day_number(to);
      return ((db - day_index(db, fdow)) - (da - day_index(da, fdow))) / 7;
    }
    default: break;
  }
  const std::int64_t sa = absolute_seconds(from), sb = absolute_seconds(to);
  if (interval == DateInterval::Hour) return floor_div(sb, 3600) - floor_div(sa, 3600);
  if (interval == DateInterval::Minute) return floor_div(sb, 60) - floor_div(sa, 60);
  return sb - sa;
}

std::optional<std::int64_t> date_diff(const std::string& interval, double from, double to, int fdow, int fwoy) {
  (void)fwoy;
  const auto i = date_interval(interval);
  if (!i) return std::nullopt;
  return date_diff(*i, from, to, fdow);
}

}  // namespace quorvane::database::query
