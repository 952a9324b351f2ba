// Access's Format function, FormatNumber, FormatCurrency, FormatPercent and FormatDateTime.
// Formats follow the user's regional settings (see value_text.h) for separators, names and the
// named formats ("Short Date", "Currency", ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/date_arithmetic.h"
#include "database/value.h"

namespace quorvane::database::query {

// Format(value, format, firstdayofweek, firstweekofyear). `value` is a number, date, Yes/No or
// text (a text that reads as a number or date is formatted as one). An empty format gives the
// value's plain text. Null gives the empty text (or a format's fourth section).
std::string format_value(const Value& value, const std::string& format, int first_day_of_week = 1,
                         int first_week_of_year = 1);

// A date format's first section read once: its literals and its date tokens in order, each token
// already told apart (minutes or months, the 12-hour clock or not).
struct DateToken {
  enum class Kind { Literal, AmPm, AP, LocaleAmPm, Part } kind = Kind::Literal;
  char letter = 0;         // Part: the token's letter in lower case
  std::size_t run = 0;     // Part: how many times it is written
  bool minutes = false;    // Part 'm': minutes rather than months
  bool upper_am = false;   // AmPm, AP: the case of the marker shown before noon
  bool upper_pm = false;   // ... and after
  std::string text;        // Literal
};

// A format read once, for a statement that formats every record with the same format text: what
// format_value would otherwise work out from the text for each value.
class FormatPattern {
 public:
  explicit FormatPattern(std::string format);
  const std::string& text() const { return text_; }

 private:
  friend std::string format_value(const Value& value, const FormatPattern& format, int first_day_of_week,
                                  int first_week_of_year);
  enum class Named {
    None, GeneralNumber, Currency, Euro, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
    GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime
  };
  std::string text_;
  Named named_ = Named::None;  // the named format the text names, whatever its letter case
  std::vector<std::string> sections_;
  bool text_format_ = false;           // @ or & somewhere: a text format
  bool first_is_date_ = false;         // date tokens and no digit places in the first section
  std::vector<DateToken> first_date_;  // the first section as a date format
  bool twelve_hour_ = false;           // ... with an AM/PM marker
};

// format_value with the format already read.
std::string format_value(const Value& value, const FormatPattern& format, int first_day_of_week = 1,
                         int first_week_of_year = 1);

// FormatNumber / FormatCurrency / FormatPercent; digits < 0 means two.
std::string format_number(double v, int digits, bool leading_digit, bool parens, bool group);
std::string format_currency(double v, int digits, bool leading_digit, bool parens, bool group);
// FormatDateTime: 0 general date, 1 long date, 2 short date, 3 long time, 4 short time.
std::string format_date_time(double ole, int named);

}  // namespace quorvane::database::query
