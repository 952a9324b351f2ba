// Saved select queries built by the fixture builder, one construct each (query_constructs.txt):
// their field names and records, worked out by hand from the three small tables; and the errors
// of the queries Access cannot open as a record set.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/error.h"
#include "catalogue/engine.h"
#include "query_test_support.h"
#include "saved_query_checks.h"

namespace quorvane::database::query {
namespace {

using testing::typed_rows;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/query_constructs.mdb"; }

class FixtureQuery : public ::testing::TestWithParam<testing::QueryCase> {};

TEST_P(FixtureQuery, GivesItsFieldsAndRecords) {
  testing::expect_fields_and_records(*Database::open(fixture()), GetParam());
}

const testing::QueryCase kCases[] = {
    {"JoinWithAliases",
     {"Customer", "Amount"},
     {{"T:Hansen", "C:300"}, {"T:Smith", "C:120.5"}, {"T:Smith", "C:80"}}},
    {"CustomersWithoutOrders", {"Name", "OrderId"}, {{"T:Åse Økland", "Null"}, {"T:Berg", "Null"}}},
    {"OrdersWithoutCustomer", {"OrderId", "Name"}, {{"L:15", "Null"}}},
    {"Calculated",
     {"OrderId", "Expr1001", "Doubled", "Expr1003"},
     {{"L:10", "F:120.5", "C:241", "T:#first"},
      {"L:11", "F:80", "C:160", "T:#"},
      {"L:12", "F:42.25", "C:84.5", "T:#rush*"},
      {"L:13", "F:300", "C:600", "T:#Big order"},
      {"L:14", "F:15.75", "C:31.5", "T:#"},
      {"L:15", "F:9.99", "C:19.98", "T:#orphan"}}},
    {"DateCriteria",
     {"OrderId", "Y", "D", "Days"},
     {{"L:11", "I:2024", "T:2024-02-10", "L:40"}, {"L:12", "I:2024", "T:2024-02-11", "L:41"}}},
    {"Wildcards", {"Name"}, {{"T:Åse Økland"}, {"T:Hansen"}, {"T:jones"}}},
    {"LiteralStar", {"OrderId"}, {{"L:12"}}},
    {"CitiesIn", {"Name"}, {{"T:Smith"}, {"T:jones"}, {"T:Hansen"}}},
    {"Totals",
     {"City", "N", "SumId", "FirstName", "Latest"},
     {{"Null", "L:1", "L:4", "T:Berg", "D:2022-03-10"},
      {"T:Bergen", "L:1", "L:2", "T:jones", "D:2021-06-01"},
      {"T:Oslo", "L:2", "L:4", "T:Hansen", "D:2020-01-15"},
      {"T:Tromsø", "L:1", "L:5", "T:Åse Økland", "Null"}}},
    {"BigSpenders", {"CustomerId", "Total"}, {{"L:1", "C:200.5"}, {"L:3", "C:315.75"}}},
    {"DistinctCities", {"City"}, {{"Null"}, {"T:Bergen"}, {"T:Oslo"}, {"T:Tromsø"}}},
    {"CustomersWithOrders", {"Name"}, {{"T:Hansen"}, {"T:jones"}, {"T:Smith"}}},
    {"TopTwo", {"OrderId", "Amount"}, {{"L:13", "C:300"}, {"L:10", "C:120.5"}}},
    {"TopWithTies", {"OrderId"}, {{"L:11"}, {"L:14"}, {"L:15"}}, true},
    {"TopHalf", {"OrderId"}, {{"L:10"}, {"L:11"}, {"L:12"}}},
    {"OnAQuery", {"Customer", "Total"}, {{"T:Hansen", "C:300"}, {"T:Smith", "C:200.5"}}},
    {"AllFields",
     {"Id", "Name", "City", "Since", "Vip"},
     {{"L:1", "T:Smith", "T:Oslo", "D:2020-01-15", "B:True"},
      {"L:2", "T:jones", "T:Bergen", "D:2021-06-01", "B:False"},
      {"L:3", "T:Hansen", "T:Oslo", "D:2019-11-30", "B:True"},
      {"L:4", "T:Berg", "Null", "D:2022-03-10", "B:False"},
      {"L:5", "T:Åse Økland", "T:Tromsø", "Null", "B:False"}}},
    {"SharedNames",
     {"Id", "Name", "Customers.City", "Since", "Vip", "Cities.City", "Country"},
     {{"L:1", "T:Smith", "T:Oslo", "D:2020-01-15", "B:True", "T:Oslo", "T:Norway"},
      {"L:2", "T:jones", "T:Bergen", "D:2021-06-01", "B:False", "T:Bergen", "T:Norway"},
      {"L:3", "T:Hansen", "T:Oslo", "D:2019-11-30", "B:True", "T:Oslo", "T:Norway"}}},
    {"ThreeTables",
     {"OrderId", "Country"},
     {{"L:10", "T:Norway"}, {"L:11", "T:Norway"}, {"L:12", "T:Norway"}, {"L:13", "T:Norway"}, {"L:14", "T:Norway"}}},
    {"YesNoCriteria", {"Name", "Vip"}, {{"T:Smith", "B:True"}, {"T:Hansen", "B:True"}}},
    {"AliasInUse", {"OrderId", "Total", "Twice"}, {{"L:10", "F:120.5", "F:241"}, {"L:13", "F:300", "F:600"}}},
    {"CaseBlindEquals", {"Id"}, {{"L:1"}, {"L:2"}}},
    {"Subqueries", {"Name", "OrderCount"}, {{"T:Smith", "L:2"}, {"T:jones", "L:1"}, {"T:Hansen", "L:2"}}},
    {"CurrentDatabase", {"Name"}, {{"T:Smith"}, {"T:jones"}}},
    {"CurrentDatabaseByEmptyTexts", {"Name"}, {{"T:Smith"}, {"T:jones"}}},
    {"TextAfterB", {"Name"}, {{"T:Smith"}, {"T:jones"}, {"T:Hansen"}, {"T:Berg"}}},
    {"TextExtremes", {"First", "Last", "LastCity"}, {{"T:Åse Økland", "T:Smith", "T:Tromsø"}}},
};

INSTANTIATE_TEST_SUITE_P(Constructs, FixtureQuery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.query); });

class RefusedQuery : public ::testing::TestWithParam<testing::Refusal> {};

TEST_P(RefusedQuery, FailsAsAccessFails) { testing::expect_refused(*Database::open(fixture()), GetParam()); }

const testing::Refusal kRefusals[] = {
    {"DeclaredParameter", core::err::TooFewParameters, "Too few parameters. Expected 1.", true},
    {"FormReference", core::err::TooFewParameters, "Too few parameters. Expected 1.", true},
    {"UndeclaredParameter", core::err::TooFewParameters, "Too few parameters. Expected 2.", true},
    {"OnParameterQuery", core::err::TooFewParameters, "Too few parameters. Expected 1.", true},
    {"UnknownFunction", core::err::UndefinedFunction, "Undefined function 'MyOwnFunction' in expression.", false},
    {"MissingTable", core::err::InputTableNotFound,
     "The database engine cannot find the input table or query 'NoSuchTable'. Make sure it exists and that its "
     "name is spelled correctly.",
     false},
    {"AmbiguousField", core::err::AmbiguousField,
     "The specified field 'City' could refer to more than one table listed in the FROM clause of your SQL "
     "statement.",
     false},
    {"LoopA", core::err::CircularReference, "Circular reference caused by 'LoopA'.", false},
    {"OtherDatabase", core::err::CouldNotFindFile, "Could not find file 'C:\\Data\\Elsewhere.mdb'.", false},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedQuery, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.query); });

TEST(FixtureQueries, ParameterQueryListsItsFields) {
  const auto db = Database::open(fixture());
  EXPECT_EQ(db->query_fields("DeclaredParameter"), std::vector<std::string>{"OrderId"});
  EXPECT_EQ(db->query_fields("UndeclaredParameter"), std::vector<std::string>{"OrderId"});
}

// The sort of a record set applies on top of the query's own order.
TEST(FixtureQueries, SortAppliesOnTopOfTheQuery) {
  const auto db = Database::open(fixture());
  auto set = db->open_recordset("JoinWithAliases");
  set->set_sort("[Amount] Asc");
  auto sorted = set->open_recordset();
  EXPECT_EQ(typed_rows(*sorted), (Rows{{"T:Smith", "C:80"}, {"T:Smith", "C:120.5"}, {"T:Hansen", "C:300"}}));
  set->set_sort("[Customer] Desc");
  auto by_name = set->open_recordset();
  const Rows rows = typed_rows(*by_name);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "T:Smith");
  EXPECT_EQ(rows[2][0], "T:Hansen");
}

// Tables linked from query_constructs.mdb open directly and in queries alike, whether the link
// names the file as a path from another machine or as ";DATABASE=<path>".
TEST(FixtureQueries, LinkedTablesOpenDirectlyAndInQueries) {
  const auto db = Database::open(std::string(QV_BINARY_DIR) + "/tests/query/linked_tables.mdb");
  auto clients = db->open_recordset("Clients");
  EXPECT_EQ(clients->record_count(), 5);
  EXPECT_EQ(db->fields("Clients"), (std::vector<std::string>{"Id", "Name", "City", "Since", "Vip"}));
  EXPECT_EQ(db->open_recordset("Orders")->record_count(), 6);
  EXPECT_EQ(typed_rows(*db->open_recordset("ClientNames")), (Rows{{"T:Smith"}, {"T:jones"}}));
  try {
    db->open_recordset("Lost");
    ADD_FAILURE() << "opened";
  } catch (const core::Failure& f) {
    EXPECT_EQ(f.record().number, core::err::CouldNotFindFile);
    EXPECT_EQ(f.record().description, "Could not find file 'C:\\Data\\nowhere.mdb'.");
  }
}

// A record set keeps giving its records after the database that made it is gone.
TEST(FixtureQueries, RecordSetOutlivesTheDatabase) {
  auto db = Database::open(fixture());
  auto set = db->open_recordset("TopTwo");
  db.reset();
  EXPECT_EQ(set->record_count(), 2);
  EXPECT_EQ(typed_rows(*set), (Rows{{"L:13", "C:300"}, {"L:10", "C:120.5"}}));
}

}  // namespace
}  // namespace quorvane::database::query
