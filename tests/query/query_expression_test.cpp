// Access expressions translated to SQLite and evaluated: one table of cases per family
// (operators, literals, functions, totals), each value worked out by hand with Access's rules,
// and unions and crosstabs over the fixture tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/error.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"

namespace quorvane::database::query {
namespace {

// Regional settings of these tests: English (United States).
const bool kLocale = (setenv("LC_ALL", "en_US.UTF-8", 1), true);

using testing::typed;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/query_constructs.mdb"; }

struct Result {
  std::vector<std::string> fields;
  Rows rows;
};

Result evaluate(QueryWorkspace& ws, const std::string& sql) {
  Result r;
  for (const auto& f : ws.translate_statement(sql).fields) r.fields.push_back(f.name);
  ws.run_statement(sql, [&](std::vector<Value>& row) {
    std::vector<std::string> out;
    for (const auto& v : row) out.push_back(typed(v));
    r.rows.push_back(out);
  });
  return r;
}

int failure_of(QueryWorkspace& ws, const std::string& sql) {
  try {
    evaluate(ws, sql);
  } catch (const core::Failure& f) {
    return f.record().number;
  }
  return 0;
}

class Expressions : public ::testing::Test {
 protected:
  Expressions() : ws_(open_mdb_reader(fixture())) {}

  // The value of one expression, from a SELECT without a FROM clause.
  std::string value_of(const std::string& expression) {
    const Result r = evaluate(ws_, "SELECT " + expression + " AS X");
    if (r.rows.size() != 1 || r.rows[0].size() != 1) return "?";
    return r.rows[0][0];
  }

  QueryWorkspace ws_;
};

struct Case {
  const char* expression;
  const char* expected;
};

class ExpressionCases : public Expressions {
 public:
  void run(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(value_of(c.expression), c.expected) << c.expression;
  }
};

TEST_F(ExpressionCases, OperatorsFollowAccess) {
  run({
      {"1+2", "L:3"},
      {"7/2", "F:3.5"},
      {"7\\2", "L:3"},
      {"7.6\\2", "L:4"},
      {"7 Mod 3", "L:1"},
      {"-7 Mod 3", "L:-1"},
      {"2^10", "F:1024"},
      {"-2^2", "F:-4"},
      {"2*3+4", "L:10"},
      {"2+3*4", "L:14"},
      {"\"a\" & 1 & Null", "T:a1"},
      {"Null & Null", "Null"},
      {"Null & Null & Null", "Null"},
      {"Null & (Null & Null)", "Null"},
      {"Null & \"b\" & Null & 2.5", "T:b2.5"},
      {"\"a\" & (Null & \"c\") & Null", "T:ac"},
      {"\"a\" + Null", "Null"},
      {"\"a\" + \"b\"", "T:ab"},
      {"\"1\" + 2", "F:3"},
      {"\"3\" * \"4\"", "F:12"},
      {"1 + Null", "Null"},
      {"True", "B:True"},
      {"Not True", "B:False"},
      {"Yes", "B:True"},
      {"Off", "B:False"},
      {"True And Null", "Null"},
      {"False And Null", "B:False"},
      {"True Or Null", "B:True"},
      {"Not Null", "Null"},
      {"5 And 3", "L:1"},
      {"5 Or 3", "L:7"},
      {"Not 5", "L:-6"},
      {"True Xor False", "B:True"},
      {"True Eqv False", "B:False"},
      {"False Imp Null", "B:True"},
      {"3 > 2", "B:True"},
      {"\"abc\" = \"ABC\"", "B:True"},
      {"\"abc\" < \"abd\"", "B:True"},
      {"Null = Null", "Null"},
      {"5 Between 1 And 10", "B:True"},
      {"5 Not Between 1 And 10", "B:False"},
      {"\"b\" Between \"A\" And \"C\"", "B:True"},
      {"3 In (1,2,3)", "B:True"},
      {"\"x\" Not In (\"X\",\"y\")", "B:False"},
      {"Null Is Null", "B:True"},
      {"1 Is Not Null", "B:True"},
  });
}

TEST_F(ExpressionCases, LiteralsFollowAccess) {
  run({
      {"#2/29/2024#", "D:2024-02-29"},
      {"#2024-02-29 13:45#", "D:2024-02-29 13:45:00"},
      {"#29-Feb-2024#", "D:2024-02-29"},
      {"#1:30 PM#", "D:1899-12-30 13:30:00"},
      {"#1/31/2024# + 1", "D:2024-02-01"},
      {"#3/1/2024# - 1", "D:2024-02-29"},
      {"#3/1/2024# - #2/1/2024#", "F:29"},
      {"#1/1/2024# < #1/2/2024#", "B:True"},
      {"&HFF", "I:255"},
      {"&HFFFF", "I:-1"},
      {"&H10000", "L:65536"},
      {"&O17", "I:15"},
      {"1.5E3", "F:1500"},
      {"3000000000", "F:3000000000"},
      {"'single'", "T:single"},
      {"\"say \"\"hi\"\"\"", "T:say \"hi\""},
      {"Null", "Null"},
  });
}

TEST_F(ExpressionCases, LikeFollowsAccessWildcards) {
  run({
      {"\"Smith\" Like \"sm*\"", "B:True"},
      {"\"Smith\" Like \"?mith\"", "B:True"},
      {"\"a1\" Like \"a#\"", "B:True"},
      {"\"ab\" Like \"a#\"", "B:False"},
      {"\"ab\" Like \"a[!b]\"", "B:False"},
      {"\"ac\" Like \"a[!b]\"", "B:True"},
      {"\"m\" Like \"[a-z]\"", "B:True"},
      {"\"M\" Like \"[a-k]\"", "B:False"},
      {"\"a*b\" Like \"a[*]b\"", "B:True"},
      {"\"axb\" Like \"a[*]b\"", "B:False"},
      {"\"50%\" Like \"50%\"", "B:True"},
      {"\"500\" Like \"50%\"", "B:False"},
      {"\"a_c\" Like \"a_c\"", "B:True"},
      {"\"abc\" Like \"a_c\"", "B:False"},
      {"\"Ærø\" Like \"æ*\"", "B:True"},
      {"\"\" Like \"*\"", "B:True"},
      {"Null Like \"*\"", "Null"},
      {"\"abc\" Not Like \"*b*\"", "B:False"},
  });
}

TEST_F(ExpressionCases, ConversionsFollowAccess) {
  run({
      {"IIf(1>2,\"yes\",\"no\")", "T:no"},
      {"IIf(Null,1,2)", "L:2"},
      {"IIf(True,Null,2)", "Null"},
      {"Nz(Null,5)", "L:5"},
      {"Nz(Null)", "T:"},
      {"Nz(\"x\",\"y\")", "T:x"},
      {"Switch(1>2,\"a\",2>1,\"b\")", "T:b"},
      {"Switch(1>2,\"a\")", "Null"},
      {"Choose(2,\"a\",\"b\",\"c\")", "T:b"},
      {"Choose(5,\"a\",\"b\")", "Null"},
      {"CCur(1.23456)", "C:1.2346"},
      {"CCur(\"12.5\")", "C:12.5"},
      {"CDbl(\"1.5\")", "F:1.5"},
      {"CInt(2.5)", "I:2"},
      {"CInt(3.5)", "I:4"},
      {"CInt(-2.5)", "I:-2"},
      {"CLng(\"12\")", "L:12"},
      {"CByte(255)", "Y:255"},
      {"CSng(1.5)", "S:1.5"},
      {"CBool(5)", "B:True"},
      {"CBool(\"False\")", "B:False"},
      {"CStr(12.5)", "T:12.5"},
      {"CStr(True)", "T:True"},
      {"CStr(1/3)", "T:0.333333333333333"},
      {"CStr(1E20)", "T:1E+20"},
      {"CStr(#2/10/2024#)", "T:2/10/24"},
      {"CStr(#2/10/2024 14:05#)", "T:2/10/24 2:05:00 PM"},
      {"CDate(\"2/10/2024\")", "D:2024-02-10"},
      {"CDate(\"2024-02-10 08:00\")", "D:2024-02-10 08:00:00"},
      {"CDate(45332)", "D:2024-02-10"},
      {"DateValue(#2/10/2024 14:05#)", "D:2024-02-10"},
      {"TimeValue(\"14:05\")", "D:1899-12-30 14:05:00"},
      {"Val(\"12abc\")", "F:12"},
      {"Val(\"  1 2 3\")", "F:123"},
      {"Val(\"&H1F\")", "F:31"},
      {"Val(\"abc\")", "F:0"},
      {"Str(5)", "T: 5"},
      {"Str(-5)", "T:-5"},
      {"Hex(255)", "T:FF"},
      {"Oct(8)", "T:10"},
      {"IsNull(Null)", "B:True"},
      {"IsNumeric(\"12\")", "B:True"},
      {"IsNumeric(\"12a\")", "B:False"},
      {"IsDate(\"2/30/2024\")", "B:False"},
      {"IsDate(\"2/29/2024\")", "B:True"},
      {"CurrentUser()", "T:Admin"},
  });
}

TEST_F(ExpressionCases, TextFunctionsFollowAccess) {
  run({
      {"Left(\"Hello\",2)", "T:He"},
      {"Left$(\"Hello\",9)", "T:Hello"},
      {"Right(\"Hello\",3)", "T:llo"},
      {"Mid(\"Hello\",2,3)", "T:ell"},
      {"Mid(\"Hello\",4)", "T:lo"},
      {"Mid(\"Hello\",9)", "T:"},
      {"Left(Null,2)", "Null"},
      {"Left(12345,2)", "T:12"},
      {"Len(\"Hello\")", "L:5"},
      {"Len(\"Åse\")", "L:3"},
      {"Len(Null)", "Null"},
      {"UCase(\"abc\")", "T:ABC"},
      {"LCase(\"ÅSE\")", "T:åse"},
      // Characters, not bytes, wherever the text holds more than ASCII; UTF-16 units as Access
      // counts them.
      {"Left(\"Åse Økland\",5)", "T:Åse Ø"},
      {"Right(\"blåbær\",3)", "T:bær"},
      {"Right(\"Hello\",9)", "T:Hello"},
      {"Left(\"Hello\",0)", "T:"},
      {"Len(\"x😀\")", "L:3"},
      {"UCase(\"blåbær 7\")", "T:BLÅBÆR 7"},
      {"LCase(\"MiXeD [1]\")", "T:mixed [1]"},
      {"UCase(Null)", "Null"},
      {"UCase(\"crème brûlée ÿ\")", "T:CRÈME BRÛLÉE Ÿ"},
      {"UCase(\"straße µ\")", "T:STRASSE Μ"},
      {"UCase(\"÷ gdańsk\")", "T:÷ GDAŃSK"},
      {"UCase(\"привет ωμέγα\")", "T:ПРИВЕТ ΩΜΈΓΑ"},
      {"UCase(\"ŉ ſ ı ɐ\")", "T:ʼN S I Ɐ"},
      {"Left(\"Łódź€\",3)", "T:Łód"},
      {"Left(\"Łó€\",3)", "T:Łó€"},
      {"Left(\"x😀y\",3)", "T:x😀"},
      {"Trim(\"  x  \")", "T:x"},
      {"LTrim(\"  x \")", "T:x "},
      {"RTrim(\" x  \")", "T: x"},
      {"InStr(\"Hello\",\"L\")", "L:3"},
      {"InStr(4,\"Hello\",\"l\")", "L:4"},
      {"InStr(1,\"Hello\",\"L\",0)", "L:0"},
      {"InStr(\"Hello\",\"z\")", "L:0"},
      {"InStrRev(\"a.b.c\",\".\")", "L:4"},
      {"Replace(\"a.b.c\",\".\",\"-\")", "T:a-b-c"},
      {"Replace(\"aXbx\",\"x\",\"_\")", "T:a_b_"},
      {"Space(3)", "T:   "},
      {"String(3,\"xy\")", "T:xxx"},
      {"StrComp(\"a\",\"A\")", "I:0"},
      {"StrComp(\"a\",\"b\")", "I:-1"},
      {"StrComp(\"ÉCOLE\",\"école\")", "I:0"},
      {"StrComp(\"école\",\"ECOLE\")", "I:1"},
      {"StrComp(\"ÉCOLE\",\"école\",0)", "I:-1"},
      {"StrConv(\"hello world\",3)", "T:Hello World"},
      {"StrReverse(\"abc\")", "T:cba"},
      {"Chr(65)", "T:A"},
      {"Asc(\"A\")", "I:65"},
  });
}

TEST_F(ExpressionCases, NumberFunctionsFollowAccess) {
  run({
      {"Int(-2.5)", "F:-3"},
      {"Fix(-2.5)", "F:-2"},
      {"Int(7)", "L:7"},
      {"Round(2.5)", "F:2"},
      {"Round(3.5)", "F:4"},
      {"Round(2.345,2)", "F:2.34"},
      {"Round(2.675,2)", "F:2.68"},
      {"Round(CCur(2.5))", "C:2"},
      {"Abs(-3)", "L:3"},
      {"Abs(-2.5)", "F:2.5"},
      {"Sgn(-3)", "I:-1"},
      {"Sqr(16)", "F:4"},
      {"Exp(0)", "F:1"},
      {"Log(1)", "F:0"},
  });
}

TEST_F(ExpressionCases, DateFunctionsFollowAccess) {
  run({
      {"Year(#5/1/2024#)", "I:2024"},
      {"Month(#5/1/2024#)", "I:5"},
      {"Day(#5/1/2024#)", "I:1"},
      {"Hour(#5/1/2024 13:45:10#)", "I:13"},
      {"Minute(#5/1/2024 13:45:10#)", "I:45"},
      {"Second(#5/1/2024 13:45:10#)", "I:10"},
      {"Year(\"2/10/2024\")", "I:2024"},
      {"Weekday(#2/10/2024#)", "I:7"},
      {"Weekday(#2/10/2024#,2)", "I:6"},
      {"DatePart(\"q\",#5/1/2024#)", "I:2"},
      {"DatePart(\"y\",#2/1/2024#)", "I:32"},
      {"DatePart(\"ww\",#1/1/2024#)", "I:1"},
      {"DatePart(\"ww\",#1/7/2024#)", "I:2"},
      {"DatePart(\"ww\",#12/31/2024#,2,2)", "I:53"},
      {"DatePart(\"w\",#2/11/2024#)", "I:1"},
      {"DateSerial(2024,2,30)", "D:2024-03-01"},
      {"DateSerial(2024,13,1)", "D:2025-01-01"},
      {"DateSerial(2024,1,0)", "D:2023-12-31"},
      {"DateSerial(24,1,1)", "D:2024-01-01"},
      {"TimeSerial(14,5,9)", "D:1899-12-30 14:05:09"},
      {"DateAdd(\"m\",1,#1/31/2024#)", "D:2024-02-29"},
      {"DateAdd(\"yyyy\",1,#2/29/2024#)", "D:2025-02-28"},
      {"DateAdd(\"d\",-1,#3/1/2024#)", "D:2024-02-29"},
      {"DateAdd(\"h\",25,#1/1/2024#)", "D:2024-01-02 01:00:00"},
      {"DateAdd(\"ww\",2,#1/1/2024#)", "D:2024-01-15"},
      {"DateAdd(\"x\",1,#1/1/2024#)", "Null"},
      {"DateAdd(\"m\",1,#1/31/2100#)", "D:2100-02-28"},
      {"DateAdd(\"yyyy\",-400,#2/29/2000#)", "D:1600-02-29"},
      {"DateAdd(\"q\",-1,#5/31/1900#)", "D:1900-02-28"},
      {"DateAdd(\"m\",1,#12/15/9999#)", "Null"},
      {"DateAdd(\"d\",-1,#1/1/100#)", "Null"},
      {"DateAdd(\"h\",-30,#12/31/1899 03:00#)", "D:1899-12-29 21:00:00"},
      {"Weekday(#1/1/100#)", "I:6"},
      {"Weekday(#12/29/1899 18:00#)", "I:6"},
      {"DatePart(\"y\",#12/31/2000#)", "I:366"},
      {"DateSerial(2000,2,29+365)", "D:2001-02-28"},
      {"DateDiff(\"m\",#1/31/2024#,#2/1/2024#)", "L:1"},
      {"DateDiff(\"yyyy\",#12/31/2023#,#1/1/2024#)", "L:1"},
      {"DateDiff(\"d\",#1/1/2024 23:00#,#1/2/2024 01:00#)", "L:1"},
      {"DateDiff(\"h\",#1/1/2024 10:59#,#1/1/2024 11:00#)", "L:1"},
      {"DateDiff(\"ww\",#2/10/2024#,#2/11/2024#)", "L:1"},
      {"DateDiff(\"w\",#2/10/2024#,#2/16/2024#)", "L:0"},
      {"DateDiff(\"d\",#3/1/2024#,#2/1/2024#)", "L:-29"},
      {"DateDiff(\"Q\",#1/15/2024#,#7/1/2024#)", "L:2"},
      {"DateDiff(\"YYYY\",#1/1/2020#,#12/31/2024#)", "L:4"},
      {"DateDiff(\"N\",#1/1/2024 10:59:59#,#1/1/2024 11:00:00#)", "L:1"},
      {"DateDiff(\"s\",#1/1/2024 23:59:59#,#1/2/2024#)", "L:1"},
      {"MonthName(2)", "T:February"},
      {"MonthName(2,True)", "T:Feb"},
      {"WeekdayName(1)", "T:Sunday"},
      {"Int(Now()) = Date()", "B:True"},
      {"Time() < 1", "B:True"},
  });
}

TEST_F(ExpressionCases, FormatFollowsAccess) {
  run({
      {"Format(#2/10/2024#,\"dddd, mmmm d, yyyy\")", "T:Saturday, February 10, 2024"},
      {"Format(#2/10/2024#,\"yyyy-mm-dd\")", "T:2024-02-10"},
      {"Format(#2/10/2024#,\"ddd d mmm yy\")", "T:Sat 10 Feb 24"},
      {"Format(#2/10/2024#,\"q\\/yyyy\")", "T:1/2024"},
      {"Format(#14:05:09#,\"hh:nn:ss AM/PM\")", "T:02:05:09 PM"},
      {"Format(#14:05:09#,\"h:mm\")", "T:14:05"},
      {"Format(#2/10/2024 14:05#,\"Short Date\")", "T:2/10/24"},
      {"Format(#2/10/2024#,\"Long Date\")", "T:Saturday, February 10, 2024"},
      {"Format(#2/10/2024#,\"Medium Date\")", "T:10-Feb-24"},
      {"Format(#14:05:09#,\"Short Time\")", "T:14:05"},
      {"Format(1234.5,\"#,##0.00\")", "T:1,234.50"},
      {"Format(1234.5,\"Standard\")", "T:1,234.50"},
      {"Format(1234.5,\"Fixed\")", "T:1234.50"},
      {"Format(1234.5,\"Currency\")", "T:$1,234.50"},
      {"Format(-1234.5,\"Currency\")", "T:($1,234.50)"},
      {"Format(0.25,\"Percent\")", "T:25.00%"},
      {"Format(0.256,\"0.0%\")", "T:25.6%"},
      {"Format(5,\"000\")", "T:005"},
      {"Format(5.5,\"#.##\")", "T:5.5"},
      {"Format(0.5,\"#.00\")", "T:.50"},
      {"Format(123456789,\"000-00-0000\")", "T:123-45-6789"},
      {"Format(-5,\"0;(0)\")", "T:(5)"},
      {"Format(0,\"0;(0);\"\"zero\"\"\")", "T:zero"},
      {"Format(1234567,\"#,##0,\")", "T:1,235"},
      {"Format(12345,\"0.00E+00\")", "T:1.23E+04"},
      {"Format(1,\"Yes/No\")", "T:Yes"},
      {"Format(0,\"True/False\")", "T:False"},
      {"Format(\"abc\",\">\")", "T:ABC"},
      {"Format(\"abc\",\"@@@@@\")", "T:  abc"},
      {"Format(\"abc\",\"!@@@@@\")", "T:abc  "},
      {"Format(1234.5)", "T:1234.5"},
      {"Format(#2/10/2024#)", "T:2/10/24"},
      {"Format(Null,\"0\")", "T:"},
      {"Format(45332,\"yyyy\")", "T:2024"},
      {"FormatNumber(1234.567)", "T:1,234.57"},
      {"FormatNumber(-0.5,1,0,-1)", "T:(.5)"},
      {"FormatCurrency(3)", "T:$3.00"},
      {"FormatPercent(0.5)", "T:50.00%"},
      {"FormatDateTime(#2/10/2024#,1)", "T:Saturday, February 10, 2024"},
  });
}

// Format reads its format text once for a statement; each call still formats with its own
// format, and a format that changes from record to record is read for each record.
TEST_F(Expressions, FormatUsesEachCallsFormat) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> columns = {
      {"Format([Ordered],\"yyyy-mm\")",
       {"T:2024-01", "T:2024-02", "T:2024-02", "T:2024-03", "T:2024-03", "T:2024-03"}},
      {"Format([Ordered],\"d mmm\")", {"T:5 Jan", "T:10 Feb", "T:11 Feb", "T:1 Mar", "T:2 Mar", "T:5 Mar"}},
      {"Format([Ordered],IIf([Qty]>1,\"yyyy-mm\",\"d.m hh:nn\"))",
       {"T:2024-01", "T:10.2 14:30", "T:2024-02", "T:2024-03", "T:2.3 00:00", "T:5.3 00:00"}},
      {"Format([Qty]-2,\"0;(0);\"\"zero\"\"\")", {"T:zero", "T:(1)", "T:3", "T:1", "T:(1)", "T:(1)"}},
      {"Format([Qty]-2,IIf([OrderId]<13,\"0;(0);\"\"zero\"\"\",\"0.0\"))",
       {"T:zero", "T:(1)", "T:3", "T:1.0", "T:-1.0", "T:-1.0"}},
  };
  std::string select;
  for (const auto& [expression, values] : columns) select += (select.empty() ? "" : ", ") + expression;
  const Result r = evaluate(ws_, "SELECT " + select + " FROM Orders ORDER BY OrderId");
  ASSERT_EQ(r.rows.size(), 6u);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i][c], columns[c].second[i]) << columns[c].first;
  }
}

// A run of & is one SQLite call up to a limit of operands, and calls of runs beyond it join.
TEST_F(Expressions, LongRunsOfConcatenation) {
  for (const int count : {3, 64, 65, 200}) {
    std::string expression, expected;
    for (int i = 0; i < count; ++i) {
      const std::string letter(1, static_cast<char>('a' + i % 26));
      expression += (i ? " & " : "") + (i % 3 == 1 ? std::string("Null") : "\"" + letter + "\"");
      if (i % 3 != 1) expected += letter;
    }
    EXPECT_EQ(value_of(expression), "T:" + expected) << count;
  }
}

// Text in <, >, <=, >= and Between compares in the database's sort order: letter case ignored,
// accented letters beside their base letter. = keeps ignoring letter case only.
TEST_F(ExpressionCases, TextOrderFollowsAccess) {
  run({
      {"\"Åse\" > \"b\"", "B:False"},
      {"\"Åse\" < \"b\"", "B:True"},
      {"\"Åse\" >= \"a\"", "B:True"},
      {"\"Åse\" <= \"Az\"", "B:True"},
      {"\"Zebra\" > \"ärger\"", "B:True"},
      {"\"Éclair\" Between \"d\" And \"f\"", "B:True"},
      {"\"Éclair\" Not Between \"a\" And \"d\"", "B:True"},
      {"\"abc\" < \"ABD\"", "B:True"},
      {"\"ABC\" <= \"abc\"", "B:True"},
      {"\"ABC\" < \"abc\"", "B:False"},
      {"\"ABC\" >= \"abc\"", "B:True"},
      {"\"ÅSE\" = \"åse\"", "B:True"},
      {"\"Åse\" = \"Ase\"", "B:False"},
      {"\"Åse\" <> \"Ase\"", "B:True"},
      {"10 < 9", "B:False"},
  });
}

// Min and Max over text (Customers.Name: Smith, jones, Hansen, Berg, Åse Økland), plain, under
// criteria, grouped and as domain functions.
TEST_F(Expressions, TextExtremesFollowAccess) {
  const struct {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT Min(Name) FROM Customers", "T:Åse Økland"},
      {"SELECT Max(Name) FROM Customers", "T:Smith"},
      {"SELECT Max(Name) FROM Customers WHERE Name < \"c\"", "T:Berg"},
      {"SELECT Min(Name) FROM Customers WHERE Name > \"b\"", "T:Berg"},
      {"SELECT Max(Name) FROM Customers WHERE Name Between \"A\" And \"Bz\"", "T:Berg"},
      {"SELECT Min(City) FROM Customers", "T:Bergen"},
      {"SELECT DMin(\"Name\", \"Customers\")", "T:Åse Økland"},
      {"SELECT DMax(\"Name\", \"Customers\")", "T:Smith"},
  };
  for (const auto& c : cases) {
    const Result r = evaluate(ws_, c.sql);
    ASSERT_EQ(r.rows.size(), 1u) << c.sql;
    EXPECT_EQ(r.rows[0], std::vector<std::string>{c.expected}) << c.sql;
  }
}

// Totals over the Orders table: Amount 120.5, 80, 42.25, 300, 15.75, 9.99; Qty 2, 1, 5, 3, 1, 1.
TEST_F(Expressions, TotalsFollowAccess) {
  const Result r = evaluate(ws_,
                            "SELECT Count(*), Count(Note), Sum(Qty), Sum(Amount), Avg(Amount), Min(Note), Max(Ordered), "
                            "First(OrderId), Last(OrderId), Var(Qty), VarP(Qty), StDev(Qty), StDevP(Qty), Avg(Qty) "
                            "FROM Orders");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0], (std::vector<std::string>{"L:6", "L:4", "L:13", "C:568.49", "C:94.7483", "T:Big order",
                                                 "D:2024-03-05", "L:10", "L:15", "F:2.566666667", "F:2.138888889",
                                                 "F:1.602081979", "F:1.462494065", "F:2.166666667"}));
  EXPECT_EQ(r.fields[0], "Expr1000");
  EXPECT_EQ(r.fields[13], "Expr1013");
}

// Texts equal but for letter case are one group, shown as its first record spells it; groups of
// text come in the text's order and a HAVING clause sees each group once.
TEST_F(Expressions, GroupsOfTextIgnoreLetterCase) {
  const std::string place = "IIf(CustomerId = 1, \"Oslo\", IIf(CustomerId = 3, \"OSLO\", Note))";
  Result r = evaluate(ws_, "SELECT " + place + " AS Place, Count(*) AS N, Sum(Qty) AS Q FROM Orders GROUP BY " + place);
  EXPECT_EQ(r.rows, (Rows{{"T:orphan", "L:1", "L:1"}, {"T:Oslo", "L:4", "L:7"}, {"T:rush*", "L:1", "L:5"}}));
  r = evaluate(ws_, "SELECT " + place + " AS Place, Count(*) AS N FROM Orders GROUP BY " + place + " HAVING Count(*) > 1");
  EXPECT_EQ(r.rows, (Rows{{"T:Oslo", "L:4"}}));
  r = evaluate(ws_, "SELECT " + place + " AS Place, Count(*) AS N FROM Orders WHERE OrderId > 10 GROUP BY " + place +
                        " ORDER BY " + place + " DESC");
  EXPECT_EQ(r.rows, (Rows{{"T:rush*", "L:1"}, {"T:Oslo", "L:3"}, {"T:orphan", "L:1"}}));
}

TEST_F(Expressions, TotalsOfNoRecordsAreNull) {
  const Result r = evaluate(ws_, "SELECT Count(*), Sum(Qty), Min(Note), StDev(Qty), First(Note) FROM Orders WHERE OrderId < 0");
  EXPECT_EQ(r.rows, (Rows{{"L:0", "Null", "Null", "Null", "Null"}}));
}

TEST_F(Expressions, UnionsJoinTheirParts) {
  Result r = evaluate(ws_, "SELECT Name FROM Customers WHERE City = \"Oslo\" UNION SELECT Name FROM Customers WHERE Vip = True");
  std::sort(r.rows.begin(), r.rows.end());
  EXPECT_EQ(r.fields, std::vector<std::string>{"Name"});
  EXPECT_EQ(r.rows, (Rows{{"T:Hansen"}, {"T:Smith"}}));

  r = evaluate(ws_, "SELECT City FROM Customers UNION ALL SELECT City AS Town FROM Cities ORDER BY City DESC");
  EXPECT_EQ(r.fields, std::vector<std::string>{"City"});
  EXPECT_EQ(r.rows, (Rows{{"T:Tromsø"}, {"T:Stockholm"}, {"T:Oslo"}, {"T:Oslo"}, {"T:Oslo"}, {"T:Bergen"}, {"T:Bergen"}, {"Null"}}));

  // Duplicates are found without regard to letter case.
  r = evaluate(ws_, "SELECT \"a\" AS X FROM Cities UNION SELECT \"A\" FROM Cities");
  EXPECT_EQ(r.rows.size(), 1u);

  r = evaluate(ws_, "TABLE Cities UNION ALL TABLE Cities");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"City", "Country"}));
  EXPECT_EQ(r.rows.size(), 6u);

  // A union of a number and a text column gives each value its own type.
  r = evaluate(ws_, "SELECT OrderId AS V FROM Orders WHERE OrderId = 10 UNION ALL SELECT Name FROM Customers WHERE Id = 1");
  EXPECT_EQ(r.rows, (Rows{{"L:10"}, {"T:Smith"}}));

  // TOP inside a part.
  r = evaluate(ws_, "SELECT TOP 1 OrderId FROM Orders ORDER BY Amount DESC UNION ALL SELECT OrderId FROM Orders WHERE OrderId = 15");
  EXPECT_EQ(r.rows, (Rows{{"L:13"}, {"L:15"}}));
}

TEST_F(Expressions, UnionFailuresAreAccessErrors) {
  EXPECT_EQ(failure_of(ws_, "SELECT Name, City FROM Customers UNION SELECT City FROM Cities"), core::err::UnionColumnCount);
  EXPECT_EQ(failure_of(ws_, "SELECT 1 UNION SELECT 2"), core::err::QueryInputMissing);
  EXPECT_EQ(failure_of(ws_, "SELECT Name FROM Customers UNION SELECT City FROM Cities ORDER BY Nothing"),
            core::err::TooFewParameters);
}

// Orders by month: customer 1 in January and February, 2 in February, 3 twice in March, 9 in
// March.
TEST_F(Expressions, CrosstabsPivotTheirValues) {
  Result r = evaluate(ws_,
                      "TRANSFORM Count(OrderId) AS N SELECT CustomerId FROM Orders GROUP BY CustomerId PIVOT Month(Ordered)");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"CustomerId", "1", "2", "3"}));
  EXPECT_EQ(r.rows, (Rows{{"L:1", "L:1", "L:1", "Null"},
                          {"L:2", "Null", "L:1", "Null"},
                          {"L:3", "Null", "Null", "L:2"},
                          {"L:9", "Null", "Null", "L:1"}}));

  // Fixed column headings, in their order; a heading without records is an empty column.
  r = evaluate(ws_,
               "TRANSFORM Sum(Amount) SELECT CustomerId FROM Orders GROUP BY CustomerId ORDER BY CustomerId DESC "
               "PIVOT Month(Ordered) In (3,1,6)");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"CustomerId", "3", "1", "6"}));
  EXPECT_EQ(r.rows, (Rows{{"L:9", "C:9.99", "Null", "Null"},
                          {"L:3", "C:315.75", "Null", "Null"},
                          {"L:2", "Null", "Null", "Null"},
                          {"L:1", "Null", "C:120.5", "Null"}}));

  // A Null pivot value gets the column "<>"; text headings in text order; a row summary.
  r = evaluate(ws_, "TRANSFORM Count(*) SELECT Vip, Count(*) AS Total FROM Customers GROUP BY Vip PIVOT City");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"Vip", "Total", "<>", "Bergen", "Oslo", "Tromsø"}));
  EXPECT_EQ(r.rows, (Rows{{"B:True", "L:2", "Null", "Null", "L:2", "Null"},
                          {"B:False", "L:3", "L:1", "L:1", "Null", "L:1"}}));

  r = evaluate(ws_,
               "TRANSFORM Sum(Amount) SELECT CustomerId FROM Orders WHERE CustomerId < 3 GROUP BY CustomerId "
               "PIVOT Format(Ordered,\"mmm\")");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"CustomerId", "Feb", "Jan"}));
  EXPECT_EQ(r.rows, (Rows{{"L:1", "C:80", "C:120.5"}, {"L:2", "C:42.25", "Null"}}));
}

TEST_F(Expressions, CrosstabFailuresAreAccessErrors) {
  EXPECT_EQ(failure_of(ws_, "TRANSFORM Count(*) SELECT CustomerId FROM Orders WHERE Sum(Qty) > 1 GROUP BY CustomerId PIVOT Qty"),
            core::err::AggregateInWhere);
  EXPECT_EQ(failure_of(ws_, "TRANSFORM Count(*) SELECT CustomerId FROM Orders WHERE Qty > [Least] GROUP BY CustomerId PIVOT Qty"),
            core::err::TooFewParameters);
}

TEST_F(Expressions, DistinctTopAndPercent) {
  Result r = evaluate(ws_, "SELECT DISTINCT TOP 2 City FROM Customers ORDER BY City DESC");
  EXPECT_EQ(r.rows, (Rows{{"T:Tromsø"}, {"T:Oslo"}}));
  r = evaluate(ws_, "SELECT TOP 34 PERCENT OrderId FROM Orders ORDER BY OrderId DESC");
  EXPECT_EQ(r.rows, (Rows{{"L:15"}, {"L:14"}, {"L:13"}}));
  r = evaluate(ws_, "SELECT TOP 2 OrderId FROM Orders");
  EXPECT_EQ(r.rows.size(), 2u);
  // Ties on the first key broken by the second; Null keys first ascending, last descending.
  r = evaluate(ws_, "SELECT TOP 2 OrderId FROM Orders ORDER BY Qty, OrderId");
  EXPECT_EQ(r.rows, (Rows{{"L:11"}, {"L:14"}}));
  r = evaluate(ws_, "SELECT TOP 2 OrderId FROM Orders ORDER BY Qty DESC");
  EXPECT_EQ(r.rows, (Rows{{"L:12"}, {"L:13"}}));
  r = evaluate(ws_, "SELECT TOP 2 Name FROM Customers ORDER BY City");
  EXPECT_EQ(r.rows, (Rows{{"T:Berg"}, {"T:jones"}}));
  r = evaluate(ws_, "SELECT TOP 5 Name FROM Customers ORDER BY City DESC, Name");
  EXPECT_EQ(r.rows, (Rows{{"T:Åse Økland"}, {"T:Hansen"}, {"T:Smith"}, {"T:jones"}, {"T:Berg"}}));
  r = evaluate(ws_, "SELECT TOP 10 OrderId FROM Orders ORDER BY Amount");
  EXPECT_EQ(r.rows.size(), 6u);
  r = evaluate(ws_, "SELECT TOP 50 PERCENT CustomerId, Sum(Amount) AS S FROM Orders GROUP BY CustomerId ORDER BY Sum(Amount) DESC");
  EXPECT_EQ(r.rows, (Rows{{"L:3", "C:315.75"}, {"L:1", "C:200.5"}}));
}

TEST_F(Expressions, DerivedTablesAndSubqueries) {
  Result r = evaluate(ws_, "SELECT T.N FROM (SELECT Count(*) AS N FROM Orders) AS T");
  EXPECT_EQ(r.rows, (Rows{{"L:6"}}));
  r = evaluate(ws_, "SELECT X.Name FROM [SELECT Name, City FROM Customers WHERE City = 'Oslo']. AS X ORDER BY X.Name");
  EXPECT_EQ(r.rows, (Rows{{"T:Hansen"}, {"T:Smith"}}));
  r = evaluate(ws_, "SELECT OrderId FROM Orders WHERE Amount > All (SELECT Amount FROM Orders WHERE CustomerId = 1)");
  EXPECT_EQ(r.rows, (Rows{{"L:13"}}));
  r = evaluate(ws_, "SELECT OrderId FROM Orders WHERE Amount = Any (SELECT Max(Amount) FROM Orders GROUP BY CustomerId) ORDER BY OrderId");
  EXPECT_EQ(r.rows, (Rows{{"L:10"}, {"L:12"}, {"L:13"}, {"L:15"}}));
}

// A table is loaded with the columns a statement names; a later statement that names more, or a
// domain function that may read any, finds them all.
TEST_F(Expressions, TablesHoldWhatLaterStatementsRead) {
  EXPECT_EQ(evaluate(ws_, "SELECT Name FROM Customers WHERE Id = 2").rows, (Rows{{"T:jones"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT Count(*) FROM Cities").rows, (Rows{{"L:3"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT * FROM Customers WHERE Id < 3 ORDER BY Id").rows,
            (Rows{{"L:1", "T:Smith", "T:Oslo", "D:2020-01-15", "B:True"},
                  {"L:2", "T:jones", "T:Bergen", "D:2021-06-01", "B:False"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT Country FROM Cities WHERE City = 'Oslo'").rows, (Rows{{"T:Norway"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT OrderId FROM Orders WHERE OrderId = 10").rows, (Rows{{"L:10"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT DLookup(\"Note\",\"Orders\",\"OrderId=10\") AS N").rows, (Rows{{"T:first"}}));
  EXPECT_EQ(evaluate(ws_, "SELECT Name, DLookup(\"Since\",\"Customers\",\"Id=1\") FROM Customers WHERE Id = 3").rows,
            (Rows{{"T:Hansen", "D:2020-01-15"}}));
}

// Domain functions run a query of their own for every record.
TEST_F(Expressions, DomainFunctions) {
  Result r = evaluate(ws_, "SELECT Name, DCount(\"*\",\"Orders\",\"CustomerId=\" & [Id]) AS N FROM Customers ORDER BY Id");
  EXPECT_EQ(r.rows, (Rows{{"T:Smith", "L:2"}, {"T:jones", "L:1"}, {"T:Hansen", "L:2"}, {"T:Berg", "L:0"},
                          {"T:Åse Økland", "L:0"}}));
  r = evaluate(ws_, "SELECT DLookup(\"[Country]\",\"Cities\",\"[City]='\" & [City] & \"'\") AS Country FROM Customers WHERE Id = 2");
  EXPECT_EQ(r.rows, (Rows{{"T:Norway"}}));
  r = evaluate(ws_,
               "SELECT DSum(\"Amount\",\"Orders\"), DMax(\"Ordered\",\"[Orders]\"), DLookup(\"Name\",\"Customers\",\"Id=99\"), "
               "DAvg(\"Qty\",\"Orders\",\"Qty>1\"), DFirst(\"OrderId\",\"Orders\")");
  EXPECT_EQ(r.rows, (Rows{{"C:568.49", "D:2024-03-05", "Null", "F:3.333333333", "L:10"}}));
  EXPECT_EQ(failure_of(ws_, "SELECT DLookup(\"Name\",\"NoSuchTable\")"), core::err::InputTableNotFound);
  EXPECT_EQ(failure_of(ws_, "SELECT DLookup(\"Name\",\"Customers\",\"Id=[Which]\") FROM Cities"), core::err::TooFewParameters);
}

// An inner join on the optional side of an outer join inside it is ambiguous; the same joins
// nested the other way, or joined on the outer join's other side, are not.
TEST_F(Expressions, AmbiguousOuterJoinsAreRefused) {
  EXPECT_EQ(failure_of(ws_, "SELECT Name FROM (Customers LEFT JOIN Orders ON Customers.Id = Orders.CustomerId) "
                            "INNER JOIN Cities ON Orders.Note = Cities.City"),
            core::err::AmbiguousOuterJoins);
  EXPECT_EQ(failure_of(ws_, "SELECT Name FROM Cities INNER JOIN (Orders RIGHT JOIN Customers ON Customers.Id = "
                            "Orders.CustomerId) ON Orders.Note = Cities.City"),
            core::err::AmbiguousOuterJoins);
  Result r = evaluate(ws_, "SELECT Name, Country FROM (Customers LEFT JOIN Orders ON Customers.Id = Orders.CustomerId) "
                           "INNER JOIN Cities ON Customers.City = Cities.City WHERE OrderId Is Null OR OrderId = 12");
  EXPECT_EQ(r.rows, (Rows{{"T:jones", "T:Norway"}}));
  r = evaluate(ws_, "SELECT Name, OrderId FROM Customers LEFT JOIN (Orders INNER JOIN Cities ON Orders.Note = Cities.City) "
                    "ON Customers.Id = Orders.CustomerId ORDER BY Name");
  EXPECT_EQ(r.rows, (Rows{{"T:Åse Økland", "Null"}, {"T:Berg", "Null"}, {"T:Hansen", "Null"}, {"T:jones", "Null"},
                          {"T:Smith", "Null"}}));
}

TEST_F(Expressions, NamesAreNeverSqlText) {
  // A name that looks like SQL stays a name: here an unknown one, so a parameter.
  EXPECT_EQ(failure_of(ws_, "SELECT [x\"; DROP TABLE t0; --] FROM Orders"), core::err::TooFewParameters);
  EXPECT_EQ(failure_of(ws_, "SELECT * FROM [Orders\" UNION SELECT 1 --]"), core::err::InputTableNotFound);
  const Result r = evaluate(ws_, "SELECT 'it''s' & \"\"\"q\"\"\" AS [a\"b] FROM Cities WHERE City = 'Oslo'");
  EXPECT_EQ(r.fields, std::vector<std::string>{"a\"b"});
  EXPECT_EQ(r.rows, (Rows{{"T:it's\"q\""}}));
}

TEST_F(Expressions, SyntaxErrorsAreReported) {
  EXPECT_EQ(failure_of(ws_, "SELECT FROM Orders"), core::err::SyntaxError);
  EXPECT_EQ(failure_of(ws_, "SELECT #13/45/2024# FROM Orders"), core::err::SyntaxError);
  EXPECT_EQ(failure_of(ws_, "SELECT (1 FROM Orders"), core::err::SyntaxError);
}

}  // namespace
}  // namespace quorvane::database::query
