// The date arithmetic of queries: Weekday, DatePart, DateAdd and DateDiff, and the day and week
// numbers that Format's w and ww tokens show. Dates are date values (days since 1899-12-30, the
// time as the fraction); weeks start on `first_day_of_week` (1 Sunday ... 7 Saturday; 0 the
// locale's first day), the first week of a year is `first_week_of_year` (1 the week of 1 January,
// 2 the first with four days, 3 the first full week).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::database::query {

// The day of a date value: days since 1899-12-30, the time left out.
std::int64_t day_number(double ole);
// 0..6: days since the first day of the week.
int day_index(std::int64_t days, int first_day_of_week);
// The week of the year, from 1.
int week_of_year(std::int64_t days, int first_day_of_week, int first_week_of_year);

// Weekday of a date, 1..7 counted from `first_day_of_week` (1 Sunday ... 7 Saturday; 0 the
// locale's first day).
int weekday(double ole, int first_day_of_week = 1);
// DatePart for one interval ("yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s"); nothing for
// an unknown interval.
std::optional<int> date_part(const std::string& interval, double ole, int first_day_of_week = 1,
                             int first_week_of_year = 1);
std::optional<double> date_add(const std::string& interval, double number, double ole);
std::optional<std::int64_t> date_diff(const std::string& interval, double from, double to, int first_day_of_week = 1,
                                      int first_week_of_year = 1);

// The intervals of DatePart, DateAdd and DateDiff.
enum class DateInterval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };
// The interval an interval text names, in either letter case; nothing for an unknown one.
std::optional<DateInterval> date_interval(std::string_view text);
std::int64_t date_diff(DateInterval interval, double from, double to, int first_day_of_week = 1);

}  // namespace quorvane::database::query
