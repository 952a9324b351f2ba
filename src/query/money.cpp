#include "query/money.h"

#include <cmath>
#include <limits>

namespace quorvane::database::query::money {

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::optional<std::int64_t> from_number(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  if (d == 0) return 0;
  // Most amounts have a few decimals: d × 10000 rounded in binary is then within a quarter of a
  // whole number, and below 2^50 it is within 1/16 of the exact product, which therefore rounds to
  // that whole number.
  const double t = d * static_cast<double>(kScale);
  if (std::fabs(t) < 0x1p50) {
    const double r = std::nearbyint(t);
    if (std::fabs(t - r) < 0.25) return static_cast<std::int64_t>(r);
  }
  // d is exactly mantissa × 2^exponent with a whole mantissa below 2^53: d × 10000 is a whole
  // number below 2^67 times that power of two, rounded here without any binary rounding before.
  int exponent = 0;
  const double fraction = std::frexp(d, &exponent);
  const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const __int128 scaled = static_cast<__int128>(mantissa) * kScale;
  const bool negative = scaled < 0;
  auto magnitude = static_cast<unsigned __int128>(negative ? -scaled : scaled);
  // |d| of 2^53 and more is beyond the range (2^63 ten-thousandths are about 9.2 × 10^14).
  if (exponent >= 0) return std::nullopt;
  const int shift = -exponent;
  if (shift >= 100) return 0;  // |d| below 2^-33: rounds to no money at all
  const unsigned __int128 whole = magnitude >> shift;
  const unsigned __int128 rest = magnitude - (whole << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  magnitude = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  // The range is -2^63 to 2^63 - 1.
  const unsigned __int128 limit = static_cast<unsigned __int128>(1) << 63;
  if (magnitude > limit || (!negative && magnitude == limit)) return std::nullopt;
  return negative ? static_cast<std::int64_t>(-static_cast<__int128>(magnitude)) : static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> from_whole(std::int64_t v) {
  std::int64_t r;
  if (__builtin_mul_overflow(v, kScale, &r)) return std::nullopt;
  return r;
}

std::optional<std::int64_t> add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<std::int64_t> sub(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
  return r;
}

std::optional<std::int64_t> mul(std::int64_t a, std::int64_t b) {
  // The product of two values in ten-thousandths is in hundred-millionths: back to
  // ten-thousandths, the remainder rounded half to even. |a × b| < 2^126 fits 128 bits.
  const __int128 product = static_cast<__int128>(a) * b;
  __int128 q = product / kScale;
  const __int128 rem = product % kScale;  // same sign as the product
  const __int128 twice = (rem < 0 ? -rem : rem) * 2;
  if (twice > kScale || (twice == kScale && (q & 1) != 0)) q += product < 0 ? -1 : 1;
  if (q > kMax || q < kMin) return std::nullopt;
  return static_cast<std::int64_t>(q);
}

}  // namespace quorvane::database::query::money
