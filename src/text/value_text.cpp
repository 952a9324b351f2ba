#include "text/value_text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

namespace quorvane::database {

void append_integer_text(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

namespace {

// The text of `value` with at most `precision` significant digits, as printf's "%.<precision>g"
// writes it, made from the shortest digits that read back as `value` (quick to find) when there
// are no more than `precision` of them: the value then lies nearer to them than half a unit of the
// last place, so rounding it to `precision` digits gives those digits. Returns the end, or nullptr
// when there are more (the caller rounds).
char* put_short_number(char* out, double value, int precision) {
  char shortest[40];
  const char* const end = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
  const char* p = shortest;
  char* w = out;
  if (*p == '-') *w++ = *p++;
  char digits[24];
  int count = 0;
  digits[count++] = *p++;
  if (*p == '.') {
    for (++p; p < end && *p != 'e'; ++p) digits[count++] = *p;
  }
  if (count > precision || p == end || *p != 'e') return nullptr;
  ++p;
  const bool negative_exponent = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative_exponent) exponent = -exponent;
  if (exponent < -4 || exponent >= precision) {
    *w++ = digits[0];
    if (count > 1) {
      *w++ = '.';
      for (int i = 1; i < count; ++i) *w++ = digits[i];
    }
    *w++ = 'e';
    *w++ = negative_exponent ? '-' : '+';
    const int magnitude = negative_exponent ? -exponent : exponent;
    if (magnitude < 10) *w++ = '0';
    w = std::to_chars(w, w + 4, magnitude).ptr;
  } else if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) *w++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *w++ = '.';
      for (int i = exponent + 1; i < count; ++i) *w++ = digits[i];
    }
  } else {
    *w++ = '0';
    *w++ = '.';
    for (int i = -1; i > exponent; --i) *w++ = '0';
    for (int i = 0; i < count; ++i) *w++ = digits[i];
  }
  return w;
}

// The same for a value whose text has no exponent, quicker still: the fewest decimal places
// whose number reads back as `value` (each tried by one multiplication and one correctly rounded
// division), written out. Returns nullptr when the value needs an exponent or more digits.
char* put_plain_number(char* out, double value, int precision) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
  for (int places = 0; places < 16; ++places) {
    const double scaled = magnitude * kPowers[places];
    if (scaled >= 9007199254740992.0) return nullptr;  // 2^53: integers beyond are not all exact
    const double whole = std::nearbyint(scaled);
    if (whole / kPowers[places] != magnitude) continue;
    char digits[20];
    const char* const end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(whole)).ptr;
    const int count = static_cast<int>(end - digits);
    const int exponent = count - 1 - places;  // of the first digit
    if (count > precision || exponent < -4 || exponent >= precision) return nullptr;
    char* w = out;
    if (value < 0) *w++ = '-';
    if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) *w++ = digits[i];
      if (places > 0) {
        *w++ = '.';
        for (int i = exponent + 1; i < count; ++i) *w++ = digits[i];
      }
    } else {
      *w++ = '0';
      *w++ = '.';
      for (int i = -1; i > exponent; --i) *w++ = '0';
      for (int i = 0; i < count; ++i) *w++ = digits[i];
    }
    return w;
  }
  return nullptr;
}

}  // namespace

void append_number_text(std::string& out, double value, int significant_digits, std::string_view decimal_point) {
  if (value == 0.0) value = 0.0;  // no "-0"
  char digits[64];
  // The shortest digits lie within half a unit of the value's last binary place, which is less
  // than half a unit of the 15th decimal place for normal numbers (not for subnormal ones).
  const bool short_digits_do = significant_digits <= 15 && std::isfinite(value) &&
                               (value == 0.0 || std::fabs(value) >= std::numeric_limits<double>::min());
  char* end = short_digits_do ? put_plain_number(digits, value, significant_digits) : nullptr;
  if (short_digits_do && end == nullptr) end = put_short_number(digits, value, significant_digits);
  if (end == nullptr) {
    end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, significant_digits).ptr;
  }
  char* point = end;
  for (char* p = digits; p < end; ++p) {
    if (*p == 'e') *p = 'E';
    if (*p == '.') point = p;
  }
  if (point == end || decimal_point == ".") {
    out.append(digits, end);
    return;
  }
  out.append(digits, point);
  out += decimal_point;
  out.append(point + 1, end);
}

void append_currency_text(std::string& out, std::int64_t ten_thousandths, std::string_view decimal_point) {
  const std::uint64_t magnitude = ten_thousandths < 0 ? 0 - static_cast<std::uint64_t>(ten_thousandths)
                                                      : static_cast<std::uint64_t>(ten_thousandths);
  if (ten_thousandths < 0) out += '-';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude / 10000).ptr;
  out.append(digits, end);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction == 0) return;
  out += decimal_point;
  char places[4];
  int count = 4;
  for (int i = 3; i >= 0; --i, fraction /= 10) places[i] = static_cast<char>('0' + fraction % 10);
  while (places[count - 1] == '0') --count;
  out.append(places, static_cast<std::size_t>(count));
}

}  // namespace quorvane::database
