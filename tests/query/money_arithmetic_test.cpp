// Money (Currency) in expressions, as Access keeps it: a whole number of ten-thousandths. The
// result types of +, -, * and / for every pair of number types; the cases where a binary fraction
// would lose a tie (258.9 x 25, an order line rounded to the cent with CCur, negative amounts);
// overflow; and the Northwind copies' "Order Subtotals" and "Invoices" against amounts worked out
// here from the raw order lines, apart from the query engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/engine.h"
#include "core/error.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"
#include "support/corpus.h"

namespace quorvane::database::query {
namespace {

// Regional settings of these tests: English (United States).
const bool kLocale = (setenv("LC_ALL", "en_US.UTF-8", 1), true);

using testing::typed;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/money_rows.mdb"; }

Rows rows_of(QueryWorkspace& ws, const std::string& sql) {
  Rows rows;
  ws.run_statement(sql, [&](std::vector<Value>& row) {
    std::vector<std::string> out;
    for (const auto& v : row) out.push_back(typed(v));
    rows.push_back(out);
  });
  return rows;
}

class Money : public ::testing::Test {
 protected:
  Money() : ws_(open_mdb_reader(fixture())) {}

  std::string value_of(const std::string& expression) {
    const Rows r = rows_of(ws_, "SELECT " + expression + " AS X");
    return r.size() == 1 && r[0].size() == 1 ? r[0][0] : "?";
  }

  int failure_of(const std::string& expression) {
    try {
      rows_of(ws_, "SELECT " + expression + " AS X");
    } catch (const core::Failure& f) {
      return f.record().number;
    }
    return 0;
  }

  QueryWorkspace ws_;
};

// One operand of each number type, each value exact in binary so that the expected result of an
// operator is the plain product, sum, ... of the two values; what is checked is its type.
struct Operand {
  const char* expression;
  char type;  // typed()'s letter of the operand's type
  double value;
};

const Operand kOperands[] = {
    {"True", 'B', -1}, {"CByte(2)", 'Y', 2}, {"CInt(3)", 'I', 3}, {"CLng(4)", 'L', 4},
    {"CSng(0.5)", 'S', 0.5}, {"CDbl(0.25)", 'F', 0.25}, {"CCur(1.5)", 'C', 1.5},
};

// The result type of a op b, rows and columns in kOperands' order (B Y I L S F C): the more
// precise type in the order Byte, Integer, Long, Single, Double, Currency for + and -, with
// Currency before Double for *; Yes/No and Byte arithmetic give Integer; a Single with a Long
// gives Double, and so does money times a Single or a Double; / gives Double.
const char* const kAdditive[] = {"IIILSFC", "IIILSFC", "IIILSFC", "LLLLFFC", "SSSFSFC", "FFFFFFC", "CCCCCCC"};
const char* const kMultiplicative[] = {"IIILSFC", "IIILSFC", "IIILSFC", "LLLLFFC", "SSSFSFF", "FFFFFFF", "CCCCFFC"};
const char* const kDivision[] = {"FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF", "FFFFFFF"};

std::string written(char type, double v) {
  char buf[64];
  switch (type) {
    case 'I':
    case 'L': std::snprintf(buf, sizeof buf, "%c:%lld", type, static_cast<long long>(v)); break;
    case 'C': {
      std::snprintf(buf, sizeof buf, "%.4f", v);
      std::string s = buf;
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      return "C:" + s;
    }
    default: std::snprintf(buf, sizeof buf, "%c:%.10g", type, v); break;
  }
  return buf;
}

TEST_F(Money, ResultTypesOfEveryPairOfNumberTypes) {
  struct Operator {
    const char* sql;
    const char* const* types;
    double (*apply)(double, double);
  };
  const Operator operators[] = {
      {"+", kAdditive, [](double a, double b) { return a + b; }},
      {"-", kAdditive, [](double a, double b) { return a - b; }},
      {"*", kMultiplicative, [](double a, double b) { return a * b; }},
      {"/", kDivision, [](double a, double b) { return a / b; }},
  };
  for (const auto& op : operators) {
    for (std::size_t i = 0; i < std::size(kOperands); ++i) {
      for (std::size_t j = 0; j < std::size(kOperands); ++j) {
        const Operand& a = kOperands[i];
        const Operand& b = kOperands[j];
        const std::string expression = std::string(a.expression) + " " + op.sql + " " + b.expression;
        EXPECT_EQ(value_of(expression), written(op.types[i][j], op.apply(a.value, b.value))) << expression;
      }
    }
  }
}

struct Case {
  const char* expression;
  const char* expected;
};

TEST_F(Money, MoneyKeepsItsTies) {
  const Case cases[] = {
      // A price times a quantity is exactly half a cent, not a binary fraction below it.
      {"CCur(258.9) * 25", "C:6472.5"},
      {"CCur(258.9) * 25 = 6472.5", "B:True"},
      {"Int(CCur(258.9) * 50)", "C:12945"},
      {"CCur(0.1) + CCur(0.2) = CCur(0.3)", "B:True"},
      {"CCur(258.9) * 25 - CCur(6472.5)", "C:0"},
      // An order line rounded to the cent as Northwind writes it: the hundredth of the exact
      // amount 4854.375 lies above the tie of CCur, so it rounds up, negative amounts likewise.
      {"CCur(CCur(194.175) * 25 * (1 - 0) / 100) * 100", "C:4854.38"},
      {"CCur(CCur(-194.175) * 25 * (1 - 0) / 100) * 100", "C:-4854.38"},
      // CCur rounds the exact value of a binary number to a ten-thousandth, a tie to the even one.
      {"CCur(0.03125)", "C:0.0312"},
      {"CCur(0.09375)", "C:0.0938"},
      {"CCur(-0.03125)", "C:-0.0312"},
      {"CCur(-0.09375)", "C:-0.0938"},
      {"CCur(394.875 / 100)", "C:3.9487"},  // the binary quotient lies just below the tie
      {"CCur(\"2.00005\")", "C:2"},
      // Large amounts, where a ten-thousandth is close to a binary step of the number.
      {"CCur(112589990684.2623)", "C:112589990684.2623"},
      {"CCur(56294995342.13115)", "C:56294995342.1311"},  // the binary number lies below the tie
      {"CCur(-12345678901.23456)", "C:-12345678901.2346"},
      // A product of two amounts rounds to a ten-thousandth, a tie to the even one.
      {"CCur(0.0001) * CCur(0.5)", "C:0"},
      {"CCur(0.0003) * CCur(0.5)", "C:0.0002"},
      {"CCur(-0.0003) * CCur(0.5)", "C:-0.0002"},
      {"CCur(1.0001) * CCur(1.0001)", "C:1.0002"},
      // Money plus or minus a floating-point number stays money: the number becomes money first.
      {"CCur(1) + 0.123456", "C:1.1235"},
      {"CCur(1) + 0.03125", "C:1.0312"},
      {"CCur(1) - 0.03125", "C:0.9688"},
      {"CCur(1) - CSng(0.5)", "C:0.5"},
      {"True + CCur(2)", "C:1"},
      // Money times a floating-point number, and money divided by anything, is a Double.
      {"CCur(1.5) * 0.1", "F:0.15"},
      {"CCur(7) / 2", "F:3.5"},
      {"CCur(7) / CCur(2)", "F:3.5"},
      // Null gives Null; a negated amount stays exact.
      {"CCur(1) + Null", "Null"},
      {"Null * CCur(1)", "Null"},
      {"-(CCur(258.9) * 25)", "C:-6472.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(value_of(c.expression), c.expected) << c.expression;
}

TEST_F(Money, AmountsBeyondTheRangeOverflow) {
  // Currency holds -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
  for (const char* expression : {"CCur(922337203685477) + CCur(1)", "CCur(922337203685477) + 0.9",
                                 "CCur(-922337203685477) - 1", "CCur(500000000000000) * 2",
                                 "CCur(1000000000) * CCur(1000000000)", "CCur(1) + 1E+15"}) {
    EXPECT_EQ(failure_of(expression), core::err::Overflow) << expression;
  }
  try {
    rows_of(ws_, "SELECT Sum(CCur(900000000000000)) AS S FROM Lines");
    ADD_FAILURE() << "a sum beyond the range";
  } catch (const core::Failure& f) {
    EXPECT_EQ(f.record().number, core::err::Overflow);
  }
  // A conversion out of the range gives Null, as the other conversions do.
  EXPECT_EQ(value_of("CCur(1E+15)"), "Null");
  EXPECT_EQ(value_of("CCur(-1E+15)"), "Null");
}

// The fixture's order lines: Price Currency, Qty Integer, Disc Single.
TEST_F(Money, OrderLinesOfATable) {
  EXPECT_EQ(rows_of(ws_, "SELECT Id, CCur([Price]*[Qty]*(1-[Disc])/100)*100 AS Amount, [Price]*[Qty] AS Gross "
                         "FROM Lines ORDER BY Id"),
            (Rows{{"L:1", "C:6472.5", "C:6472.5"},
                  {"L:2", "C:4854.38", "C:4854.375"},
                  {"L:3", "C:394.87", "C:526.5"},
                  {"L:4", "C:-4854.38", "C:-4854.375"},
                  {"L:5", "C:163.62", "C:192.5"}}));
  EXPECT_EQ(rows_of(ws_, "SELECT Sum(CCur([Price]*[Qty]*(1-[Disc])/100)*100) AS Total FROM Lines"),
            (Rows{{"C:7030.99"}}));
  EXPECT_EQ(rows_of(ws_, "SELECT Id FROM Lines WHERE [Price]*[Qty] = 6472.5"), (Rows{{"L:1"}}));
  // A sum of money is exact: three times 0.1 is 0.3, not a binary fraction beside it.
  EXPECT_EQ(rows_of(ws_, "SELECT (SELECT Sum(CCur(0.1)) FROM Lines WHERE Id <= 3) = 0.3 AS X"), (Rows{{"B:True"}}));
  EXPECT_EQ(rows_of(ws_, "SELECT Sum(CCur(0.1)) AS S FROM Lines WHERE Id > 5"), (Rows{{"Null"}}));
  EXPECT_EQ(rows_of(ws_, "SELECT Int([Price]*[Qty]*2) AS Twice FROM Lines WHERE Id = 1"), (Rows{{"C:12945"}}));
  // Money times the Single discount is a Double; 1 minus a Single is one too.
  EXPECT_EQ(rows_of(ws_, "SELECT [Price]*[Disc] AS A, 1-[Disc] AS B FROM Lines WHERE Id = 3"),
            (Rows{{"F:8.775", "F:0.75"}}));
}

// ---------------------------------------------------------------- Northwind, worked out apart

// The ten-thousandths nearest to the exact value of `x`, a tie to the even one, worked out on
// the decimal digits that printf gives for a double (all of them: a double's exact decimal
// expansion ends within 1100 places, far fewer for these amounts).
std::int64_t ten_thousandths_by_digits(double x) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.200f", std::fabs(x));
  const std::string digits = buf;
  const std::size_t point = digits.find('.');
  std::int64_t kept = std::stoll(digits.substr(0, point) + digits.substr(point + 1, 4));
  const std::string rest = digits.substr(point + 5);
  const bool above_half = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
  const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
  if (above_half || (tie && kept % 2 == 1)) ++kept;
  return x < 0 ? -kept : kept;
}

// One order line's amount, CCur([UnitPrice]*[Quantity]*(1-[Discount])/100)*100, step by step
// with Access's types: price times quantity is money (exact, in ten-thousandths); 1 minus the
// Single discount is a Double; money times a Double is a Double (the money converted); divided
// by 100 a Double; CCur rounds that to ten-thousandths; times 100 money again.
std::int64_t line_amount(std::int64_t price, std::int64_t quantity, double discount) {
  const std::int64_t gross = price * quantity;
  const double hundredth = static_cast<double>(gross) / 10000.0 * (1.0 - discount) / 100.0;
  return ten_thousandths_by_digits(hundredth) * 100;
}

struct OrderLine {
  std::int64_t order, product, price, quantity;
  double discount;
};

// The raw rows of "Order Details", read by the file reader (not through a query).
std::vector<OrderLine> order_lines(const TableReader& reader) {
  const auto columns = reader.columns("Order Details");
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < columns.size(); ++i) at[columns[i].name] = i;
  std::vector<OrderLine> lines;
  reader.read("Order Details", [&](std::vector<Value>& row) {
    const Value& price = row[at.at("UnitPrice")];
    EXPECT_EQ(price.type, ValueType::Currency);
    EXPECT_EQ(row[at.at("Discount")].type, ValueType::Single);
    lines.push_back({row[at.at("OrderID")].integer, row[at.at("ProductID")].integer, price.integer,
                     row[at.at("Quantity")].integer, row[at.at("Discount")].real});
  });
  return lines;
}

TEST(MoneyOfNorthwind, OrderSubtotalsAndInvoicesAgreeWithAmountsWorkedOutApart) {
  QV_SKIP_WITHOUT_CORPUS();
  for (const char* file : {"northwind-a.mdb", "northwind-b.mdb"}) {
    SCOPED_TRACE(file);
    const auto db = Database::open(quorvane::testing::corpus_path(file));
    const std::vector<OrderLine> lines = order_lines(*db->tables());
    ASSERT_GT(lines.size(), 2000u);
    std::map<std::int64_t, std::int64_t> subtotals;
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> amounts;
    for (const OrderLine& l : lines) {
      const std::int64_t amount = line_amount(l.price, l.quantity, l.discount);
      subtotals[l.order] += amount;
      amounts[{l.order, l.product}] = amount;
    }

    std::size_t orders = 0;
    for (auto set = db->open_recordset("Order Subtotals"); !set->eof(); set->move_next(), ++orders) {
      const std::int64_t order = set->value("OrderID").integer;
      const Value& subtotal = set->value("Subtotal");
      ASSERT_EQ(subtotal.type, ValueType::Currency);
      ASSERT_TRUE(subtotals.count(order)) << order;
      EXPECT_EQ(subtotal.integer, subtotals[order]) << "order " << order;
    }
    EXPECT_EQ(orders, subtotals.size());

    std::size_t invoice_rows = 0;
    for (auto set = db->open_recordset("Invoices"); !set->eof(); set->move_next(), ++invoice_rows) {
      const std::pair key{set->value("OrderID").integer, set->value("ProductID").integer};
      const Value& extended = set->value("ExtendedPrice");
      ASSERT_EQ(extended.type, ValueType::Currency);
      ASSERT_TRUE(amounts.count(key)) << key.first << "/" << key.second;
      EXPECT_EQ(extended.integer, amounts[key]) << "order " << key.first << ", product " << key.second;
    }
    // Every order line belongs to an order with a customer, an employee and a shipper.
    EXPECT_EQ(invoice_rows, lines.size());
  }
}

}  // namespace
}  // namespace quorvane::database::query
