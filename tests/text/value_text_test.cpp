// The two conversions of a value to text, CStr in saved queries and the generated page, run side
// by side through the same values: where their rules are shared they must give the same text, and
// where they differ on purpose the difference is written down here.
#include "text/value_text.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "query/value_text.h"
#include "generate/value_text.h"

namespace quorvane::database {
namespace {

double access_date(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  const qint64 days = QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
  return static_cast<double>(days) + (h * 3600 + min * 60 + s) / 86400.0;
}

struct SideBySide {
  Value value;
  const char* cstr;  // query::value_to_text
  const char* page;  // generate::ValueText, nullptr: the same as cstr
};

// Both under the regional settings the tests run with (en_US).
TEST(ValueTextSideBySide, CStrAndThePageAgreeWhereTheirRulesAreShared) {
  ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral("."));
  const double inf = std::numeric_limits<double>::infinity();
  const SideBySide cases[] = {
      {Value::null(), "", nullptr},
      {Value::from_bool(true), "True", nullptr},
      {Value::from_bool(false), "False", nullptr},
      {Value::from_int(ValueType::Byte, 255), "255", nullptr},
      {Value::from_int(ValueType::Integer, -32768), "-32768", nullptr},
      {Value::from_int(ValueType::Long, -2147483647 - 1), "-2147483648", nullptr},
      {Value::from_real(ValueType::Double, 2.5), "2.5", nullptr},
      {Value::from_real(ValueType::Double, 0.1 + 0.2), "0.3", nullptr},
      {Value::from_real(ValueType::Double, 1.0 / 3.0), "0.333333333333333", nullptr},
      {Value::from_real(ValueType::Double, 100.0), "100", nullptr},
      {Value::from_real(ValueType::Double, -0.0), "0", nullptr},
      {Value::from_real(ValueType::Double, 1e15), "1E+15", nullptr},
      {Value::from_real(ValueType::Double, 123456789012345.0), "123456789012345", nullptr},
      {Value::from_real(ValueType::Double, 1e20), "1E+20", nullptr},
      {Value::from_real(ValueType::Double, 1e-5), "1E-05", nullptr},
      {Value::from_real(ValueType::Double, -1.5e-7), "-1.5E-07", nullptr},
      {Value::from_real(ValueType::Double, 0.0001), "0.0001", nullptr},
      {Value::from_real(ValueType::Double, 1.7976931348623157e308), "1.79769313486232E+308", nullptr},
      {Value::from_real(ValueType::Single, static_cast<float>(0.1)), "0.1", nullptr},
      {Value::from_real(ValueType::Single, static_cast<float>(1.0 / 3.0)), "0.3333333", nullptr},
      {Value::from_real(ValueType::Single, static_cast<float>(1e20)), "1E+20", nullptr},
      {Value::from_real(ValueType::Single, -0.0), "0", nullptr},
      {Value::from_real(ValueType::Single, 16777216.0), "1.677722E+07", nullptr},
      {Value::from_currency(12345000), "1234.5", nullptr},
      {Value::from_currency(-1), "-0.0001", nullptr},
      {Value::from_currency(-12345), "-1.2345", nullptr},
      {Value::from_currency(70000), "7", nullptr},
      {Value::from_currency(std::numeric_limits<std::int64_t>::min()), "-922337203685477.5808", nullptr},
      {Value::from_text(ValueType::Text, "Zoë"), "Zoë", nullptr},
      {Value::from_text(ValueType::Binary, std::string("\x01\x02", 2)), "", nullptr},
      // Differ: CStr words what is not a number as Access does; the page never meets one from a field.
      {Value::from_real(ValueType::Double, inf), "Infinity", "inf"},
      {Value::from_real(ValueType::Double, std::nan("")), "NaN", "nan"},
      // Differ: CStr keeps a Decimal's digits as the engine carries them; the page drops trailing zeros.
      {Value::from_text(ValueType::Decimal, "12.3400"), "12.3400", "12.34"},
      {Value::from_text(ValueType::Decimal, "-0.000"), "-0.000", "0"},
      // Differ: CStr writes the locale's short date as it is, the page with four-digit years (so
      // that 1900 and 2000 stay apart); the time-of-day rules agree.
      {Value::from_real(ValueType::DateTime, access_date(2020, 1, 2)), "1/2/20", "1/2/2020"},
      {Value::from_real(ValueType::DateTime, access_date(2020, 1, 2, 13, 5, 9)), "1/2/20 1:05:09 PM",
       "1/2/2020 1:05:09 PM"},
      {Value::from_real(ValueType::DateTime, access_date(1899, 12, 30, 6, 30)), "6:30:00 AM", nullptr},
      // Day 0 holds times alone: its midnight, the date value 0, is the time too.
      {Value::from_real(ValueType::DateTime, 0.0), "12:00:00 AM", nullptr},
  };
  generate::ValueText page(QLocale::system());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cstr);
    EXPECT_EQ(query::value_to_text(c.value), c.cstr);
    EXPECT_EQ(page.of(c.value), std::string_view(c.page ? c.page : c.cstr));
  }
}

// The shared rules with a decimal separator other than the point, and appending after what the
// buffer already holds.
TEST(ValueTextSideBySide, SharedRulesTakeTheCallersDecimalSeparator) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  const Case numbers[] = {
      {2.5, 15, "2,5"},  {-1.5e-7, 15, "-1,5E-07"}, {1e20, 15, "1E+20"},
      {-0.0, 15, "0"},   {1.0 / 3.0, 7, "0,3333333"}, {12.0, 7, "12"},
  };
  for (const auto& c : numbers) {
    std::string out = "x";
    append_number_text(out, c.value, c.digits, ",");
    EXPECT_EQ(out, std::string("x") + c.text);
  }
  std::string out = "x";
  append_currency_text(out, -12345, ",");
  EXPECT_EQ(out, "x-1,2345");
  out.clear();
  append_currency_text(out, 10000, ",");
  EXPECT_EQ(out, "1");
  out.clear();
  append_integer_text(out, -42);
  EXPECT_EQ(out, "-42");
  EXPECT_EQ(boolean_text(true), "True");
  EXPECT_EQ(boolean_text(false), "False");
}

// Single and Double values with up to 7 and 15 significant digits are written as printf's "%.7g"
// and "%.15g" write them ("e" as "E"), whichever way the digits are found: values of few digits
// and of many, tiny and huge, either sign, at the edges of the fixed and the exponent forms.
TEST(ValueTextSideBySide, NumbersAreWrittenAsPrintfRoundsThem) {
  std::vector<double> values = {0.5,     1.0,      -2.25,   1e-5,    1.5e-4,    9.99999e-5, 123456789012345.0,
                                1e15,    1e14,     -1e16,   0.1,     1.0 / 3.0, 2.0 / 3.0,  1e300,
                                -1e-300, 5e-324,   1.7976931348623157e308,      999999999999999.4,
                                999999999999999.6,  0.30000000000000004, 1234567.0, 12345678.0, 9999999.5};
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    // Decimal values with few digits, as a table holds them, and doubles of any bits.
    const double decimal = static_cast<double>(static_cast<std::int64_t>(next() % 2000000000) - 1000000000) /
                           std::pow(10.0, static_cast<double>(next() % 12));
    values.push_back(decimal);
    values.push_back(static_cast<float>(decimal));
    double any;
    const std::uint64_t bits = next();
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (const double value : values) {
    for (const int digits : {7, 15}) {
      const double shown = digits == 7 ? static_cast<double>(static_cast<float>(value)) : value;
      if (!std::isfinite(shown)) continue;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*g", digits, shown == 0.0 ? 0.0 : shown);
      for (char* p = expected; *p; ++p) {
        if (*p == 'e') *p = 'E';
      }
      std::string out;
      append_number_text(out, shown, digits, ".");
      ASSERT_EQ(out, expected) << digits << " digits of " << shown;
    }
  }
}

}  // namespace
}  // namespace quorvane::database
