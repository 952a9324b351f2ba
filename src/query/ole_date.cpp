#include "query/ole_date.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace quorvane::database::query {

namespace {

namespace chr = std::chrono;

constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1899} / chr::December / 30};

// The Gregorian calendar repeats every 400 years, which are 146097 days. Years outside the range
// std::chrono::year holds (DateSerial may ask for year 200000) are moved by whole cycles into it.
constexpr std::int64_t kCycleYears = 400;
constexpr std::int64_t kCycleDays = 146097;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int days_in_month(int y, int m) {
  return static_cast<int>(static_cast<unsigned>((chr::year{y} / chr::month{static_cast<unsigned>(m)} / chr::last).day()));
}

int current_year() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm.tm_year + 1900;
}

const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

int month_from_word(const std::string& w) {
  std::string lower;
  for (char c : w) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() < 3) return 0;
  for (int i = 0; i < 12; ++i) {
    const std::string full = kMonths[i];
    if (lower == full || (lower.size() <= full.size() && full.compare(0, lower.size(), lower) == 0)) return i + 1;
  }
  if (lower == "sept") return 9;
  return 0;
}

struct Piece {
  enum Kind { Number, Word, Colon, Sep } kind;
  std::string text;
  int value = 0;
};

}  // namespace

std::int64_t days_from_civil(int year, int month, int day) {
  // Month overflow first (DateSerial semantics), then the day as an offset from the first.
  const std::int64_t months = static_cast<std::int64_t>(year) * 12 + (month - 1);
  std::int64_t y = floor_div(months, 12);
  const auto m = static_cast<unsigned>(months - y * 12 + 1);
  const std::int64_t cycles = floor_div(y - 2000, kCycleYears);
  y -= cycles * kCycleYears;
  const chr::sys_days first{chr::year{static_cast<int>(y)} / chr::month{m} / 1};
  return (first - kEpoch).count() + cycles * kCycleDays + (day - 1);
}

void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t cycles = floor_div(days, kCycleDays);
  const chr::year_month_day ymd{kEpoch + chr::days{days - cycles * kCycleDays}};
  year = static_cast<int>(ymd.year()) + static_cast<int>(cycles * kCycleYears);
  month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

double ole_from_parts(std::int64_t days, std::int64_t seconds_of_day) {
  const double frac = static_cast<double>(seconds_of_day) / 86400.0;
  if (days < 0) return static_cast<double>(days) - frac;
  return static_cast<double>(days) + frac;
}

void ole_to_parts(double ole, std::int64_t& days, std::int64_t& seconds_of_day) {
  double whole = std::trunc(ole);
  double frac = std::fabs(ole - whole);
  // Seconds rounded half away from zero, as llround rounds, without its call: the fraction is
  // whole seconds and less, so truncating and comparing the rest is exact.
  const double x = frac * 86400.0;
  std::int64_t secs;
  if (x >= 0 && x < 86401.0) {
    secs = static_cast<std::int64_t>(x);
    if (x - static_cast<double>(secs) >= 0.5) ++secs;
  } else {
    secs = std::llround(x);
  }
  days = static_cast<std::int64_t>(whole);
  if (secs >= 86400) {  // rounding carried into the next day
    secs -= 86400;
    days += ole < 0 ? -1 : 1;
    if (days == 0 && ole < 0) days = 0;
  }
  seconds_of_day = secs;
}

double ole_from_civil(const CivilDateTime& c) {
  return ole_from_parts(days_from_civil(c.year, c.month, c.day),
                        static_cast<std::int64_t>(c.hour) * 3600 + c.minute * 60 + c.second);
}

CivilDateTime civil_from_ole(double ole) {
  std::int64_t days = 0, secs = 0;
  ole_to_parts(ole, days, secs);
  CivilDateTime c;
  civil_from_days(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

bool ole_in_range(double ole) { return ole >= -657434.0 && ole < 2958466.0; }

std::optional<double> parse_date_text(const std::string& text, DateOrder order) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      std::size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      Piece p{Piece::Number, text.substr(i, j - i)};
      if (p.text.size() > 9) return std::nullopt;
      p.value = std::stoi(p.text);
      pieces.push_back(p);
      i = j;
    } else if (std::isalpha(c)) {
      std::size_t j = i;
      while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      pieces.push_back({Piece::Word, text.substr(i, j - i)});
      i = j;
    } else if (c == ':') {
      pieces.push_back({Piece::Colon, ":"});
      ++i;
    } else if (c == '/' || c == '-' || c == '.' || c == ',') {
      pieces.push_back({Piece::Sep, std::string(1, static_cast<char>(c))});
      ++i;
    } else if (c == ' ' || c == '\t') {
      ++i;
    } else {
      return std::nullopt;
    }
  }

  // The time: a number followed by ':' (h:m[:s]) or by AM/PM.
  int hour = 0, minute = 0, second = 0;
  bool has_time = false;
  std::vector<Piece> date_pieces;
  for (std::size_t i = 0; i < pieces.size();) {
    const bool clock = pieces[i].kind == Piece::Number && i + 1 < pieces.size() &&
                       pieces[i + 1].kind == Piece::Colon;
    const bool bare_hour = pieces[i].kind == Piece::Number && i + 1 < pieces.size() &&
                           pieces[i + 1].kind == Piece::Word &&
                           (pieces[i + 1].text.size() == 2 || pieces[i + 1].text.size() == 1) &&
                           (std::toupper(static_cast<unsigned char>(pieces[i + 1].text[0])) == 'A' ||
                            std::toupper(static_cast<unsigned char>(pieces[i + 1].text[0])) == 'P');
    if (!has_time && (clock || bare_hour)) {
      has_time = true;
      hour = pieces[i].value;
      std::size_t j = i + 1;
      if (clock) {
        if (j + 1 >= pieces.size() || pieces[j + 1].kind != Piece::Number) return std::nullopt;
        minute = pieces[j + 1].value;
        j += 2;
        if (j < pieces.size() && pieces[j].kind == Piece::Colon) {
          if (j + 1 >= pieces.size() || pieces[j + 1].kind != Piece::Number) return std::nullopt;
          second = pieces[j + 1].value;
          j += 2;
        }
      }
      if (j < pieces.size() && pieces[j].kind == Piece::Word) {
        std::string w;
        for (char ch : pieces[j].text) w += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (w == "AM" || w == "A") {
          if (hour > 12) return std::nullopt;
          if (hour == 12) hour = 0;
          ++j;
        } else if (w == "PM" || w == "P") {
          if (hour > 12) return std::nullopt;
          if (hour != 12) hour += 12;
          ++j;
        }
      }
      if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
      i = j;
      continue;
    }
    date_pieces.push_back(pieces[i]);
    ++i;
  }

  std::vector<int> numbers;
  std::vector<std::size_t> digits;
  int month_name = 0;
  for (const Piece& p : date_pieces) {
    if (p.kind == Piece::Number) {
      numbers.push_back(p.value);
      digits.push_back(p.text.size());
    } else if (p.kind == Piece::Word) {
      const int m = month_from_word(p.text);
      if (m == 0 || month_name != 0) return std::nullopt;
      month_name = m;
    } else if (p.kind == Piece::Colon) {
      return std::nullopt;
    }
  }

  if (numbers.empty() && month_name == 0) {
    if (!has_time) return std::nullopt;
    return ole_from_parts(0, static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second);
  }

  int year = 0, month = 0, day = 0;
  bool year_given = true;
  const auto full_year = [](int y, std::size_t ndigits) {
    if (ndigits <= 2) return y < 30 ? 2000 + y : 1900 + y;
    return y;
  };
  if (month_name != 0) {
    month = month_name;
    if (numbers.size() == 2) {
      if (numbers[0] > 31 || digits[0] >= 3) {
        year = full_year(numbers[0], digits[0]);
        day = numbers[1];
      } else {
        day = numbers[0];
        year = full_year(numbers[1], digits[1]);
      }
    } else if (numbers.size() == 1) {
      if (numbers[0] > 31 || digits[0] >= 3) {
        year = full_year(numbers[0], digits[0]);
        day = 1;
      } else {
        day = numbers[0];
        year_given = false;
      }
    } else {
      return std::nullopt;
    }
  } else if (numbers.size() == 3) {
    if (digits[0] >= 3 || numbers[0] > 31 || order == DateOrder::YMD) {
      year = full_year(numbers[0], digits[0]);
      month = numbers[1];
      day = numbers[2];
    } else {
      if (order == DateOrder::MDY) {
        month = numbers[0];
        day = numbers[1];
      } else {
        day = numbers[0];
        month = numbers[1];
      }
      if (month > 12 && day <= 12) std::swap(month, day);
      year = full_year(numbers[2], digits[2]);
    }
  } else if (numbers.size() == 2) {
    if (numbers[1] > 31 || digits[1] >= 3) {  // month/year
      month = numbers[0];
      day = 1;
      year = full_year(numbers[1], digits[1]);
    } else if (numbers[0] > 31 || digits[0] >= 3) {  // year/month
      year = full_year(numbers[0], digits[0]);
      month = numbers[1];
      day = 1;
    } else {
      if (order == DateOrder::DMY) {
        day = numbers[0];
        month = numbers[1];
      } else {
        month = numbers[0];
        day = numbers[1];
      }
      if (month > 12 && day <= 12) std::swap(month, day);
      year_given = false;
    }
  } else {
    return std::nullopt;
  }
  if (!year_given) year = current_year();
  if (month < 1 || month > 12 || day < 1 || year < 100 || year > 9999) return std::nullopt;
  if (day > days_in_month(year, month)) return std::nullopt;
  return ole_from_parts(days_from_civil(year, month, day),
                        static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second);
}

}  // namespace quorvane::database::query
