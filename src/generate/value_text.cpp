#include "generate/value_text.h"

#include <charconv>
#include <cmath>

namespace quorvane::generate {

namespace {

using database::Value;
using database::ValueType;

// Julian day of 1899-12-30, day 0 of an Access date.
constexpr qint64 kAccessEpochJulianDay = 2415019;
// Further from day 0 than this a date value cannot be shown as a date (QDate's years end sooner).
constexpr double kMaxAccessDays = 1.0e9;
constexpr int kSecondsPerDay = 24 * 60 * 60;

void append_integer(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

ValueText::ValueText(const QLocale& locale)
    : decimal_point_(locale.decimalPoint().toStdString()), dates_(locale) {}

std::string_view ValueText::of(const Value& value) {
  switch (value.type) {
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid:
      return value.text;
    case ValueType::Null:
    case ValueType::Binary:
      return {};
    default:
      scratch_.clear();
      append(scratch_, value);
      return scratch_;
  }
}

void ValueText::append(std::string& out, const Value& value) {
  switch (value.type) {
    case ValueType::Null:
    case ValueType::Binary:
      return;
    case ValueType::Boolean:
      out += value.boolean ? "True" : "False";
      return;
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long:
      append_integer(out, value.integer);
      return;
    case ValueType::Single:
      append_real(out, value.real, 7, true);
      return;
    case ValueType::Double:
      append_real(out, value.real, 15, false);
      return;
    case ValueType::Currency:
      append_currency(out, value.integer);
      return;
    case ValueType::DateTime:
      append_access_date(out, value.real);
      return;
    case ValueType::Decimal:
      append_decimal(out, value.text);
      return;
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid:
      out += value.text;
      return;
  }
}

void ValueText::append_decimal_point(std::string& out) { out += decimal_point_; }

void ValueText::append_real(std::string& out, double value, int significant_digits, bool single) {
  if (value == 0.0) value = 0.0;  // no "-0"
  char digits[64];
  const auto result = single ? std::to_chars(digits, digits + sizeof digits, static_cast<float>(value),
                                             std::chars_format::general, significant_digits)
                             : std::to_chars(digits, digits + sizeof digits, value,
                                             std::chars_format::general, significant_digits);
  char* const end = result.ptr;
  char* point = end;
  for (char* p = digits; p < end; ++p) {
    if (*p == 'e') *p = 'E';
    if (*p == '.') point = p;
  }
  if (point == end || decimal_point_ == ".") {
    out.append(digits, end);
    return;
  }
  out.append(digits, point);
  append_decimal_point(out);
  out.append(point + 1, end);
}

void ValueText::append_currency(std::string& out, std::int64_t ten_thousandths) {
  std::uint64_t magnitude = ten_thousandths < 0 ? 0 - static_cast<std::uint64_t>(ten_thousandths)
                                                : static_cast<std::uint64_t>(ten_thousandths);
  if (ten_thousandths < 0) out += '-';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 10000).ptr;
  out.append(digits, end);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction == 0) return;
  append_decimal_point(out);
  char places[4];
  int count = 4;
  for (int i = 3; i >= 0; --i, fraction /= 10) places[i] = static_cast<char>('0' + fraction % 10);
  while (places[count - 1] == '0') --count;
  out.append(places, static_cast<std::size_t>(count));
}

void ValueText::append_decimal(std::string& out, std::string_view digits) {
  const auto point = digits.find('.');
  if (point == std::string_view::npos) {
    out += digits;
    return;
  }
  std::string_view fraction = digits.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string_view whole = digits.substr(0, point);
  if (fraction.empty() && (whole == "-0" || whole == "-")) whole = "0";
  out += whole.empty() ? std::string_view("0") : whole;
  if (fraction.empty()) return;
  append_decimal_point(out);
  out += fraction;
}

void ValueText::append_access_date(std::string& out, double days) {
  if (!std::isfinite(days) || std::fabs(days) > kMaxAccessDays) {
    append_real(out, days, 15, false);
    return;
  }
  // The whole part counts days from day 0; the fraction, whatever the sign, is the time of day.
  double whole = std::trunc(days);
  auto seconds = static_cast<int>(std::llround(std::fabs(days - whole) * kSecondsPerDay));
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    whole += days < 0 ? -1 : 1;
  }
  const auto day = static_cast<qint64>(whole);
  if (day == 0 && seconds != 0) {
    dates_.append_time(out, seconds);
    return;
  }
  dates_.append_date(out, QDate::fromJulianDay(kAccessEpochJulianDay + day));
  if (seconds != 0) {
    out += ' ';
    dates_.append_time(out, seconds);
  }
}

void ValueText::append_date_time(std::string& out, const QDateTime& moment) {
  dates_.append_date(out, moment.date());
  out += ' ';
  const QTime time = moment.time();
  dates_.append_time(out, time.hour() * 3600 + time.minute() * 60 + time.second());
}

}  // namespace quorvane::generate
