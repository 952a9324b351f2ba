// Saved queries in the shapes real databases use (query_shapes.txt): the financial functions, a
// select-list alias used by name, back-quoted names, a blank before a function's parenthesis and
// a quoted alias, an inner join over a bracketed outer join, and output fields of one name. Their
// field names and records are worked out by hand from the small tables of the description.
#include <gtest/gtest.h>

#include "core/error.h"
#include "catalogue/catalogue.h"
#include "catalogue/engine.h"
#include "core/list_model.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"
#include "saved_query_checks.h"
#include "support/scripted_ui.h"

namespace quorvane::database::query {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/query_shapes.mdb"; }

class ShapedQuery : public ::testing::TestWithParam<testing::QueryCase> {};

TEST_P(ShapedQuery, GivesItsFieldsAndRecords) {
  testing::expect_fields_and_records(*Database::open(fixture()), GetParam());
}

const testing::QueryCase kCases[] = {
    // Pmt(0.025, 4, due): due * 0.025 / (1 - 1.025^-4), negative (money paid out).
    {"Payments",
     {"Name", "Payments"},
     {{"T:Ada", "F:1063.271511"}, {"T:Bo", "F:265.8178777"}, {"T:Cy", "F:664.6776032"}}},
    // Currency times Long stays Currency.
    {"AliasUsedByName", {"Quantity", "Amount"}, {{"L:2", "C:20"}, {"L:5", "C:17.5"}}},
    // Owners compare with letter case ignored: bob meets BOB.
    {"BackQuotedNames", {"Item", "Since"}, {{"T:desk", "D:2024-01-02"}, {"T:rug", "D:2024-03-04"}}},
    {"OpenTickets", {"'Count_Open'", "Total"}, {{"L:3", "L:4"}}},
    // Gone and Lost name no table or query of the file; Links and Tickets do.
    {"LinkTablesWithoutObject", {"Title", "Name"}, {{"T:Music", "T:Gone"}, {"T:Films", "T:Lost"}}},
    {"LinkTablesWithoutObjectJoinedFirst", {"Title", "Name"}, {{"T:Music", "T:Gone"}, {"T:Films", "T:Lost"}}},
    {"LinkTablesWithoutObjectUnnamedSide", {"Title", "Name"}, {{"T:Music", "T:Gone"}, {"T:Films", "T:Lost"}}},
    // Links 1 meets no ticket (there is no ticket 0), Links 2 meets ticket 1.
    {"JoinsThreeDeep",
     {"Name", "Quantity", "Title", "Flag"},
     {{"T:Ada", "L:2", "T:Books", "Null"}, {"T:Bo", "L:5", "T:Music", "B:True"}}},
    {"DetailsWithProducts",
     {"Order Details.Product ID", "Product ID", "Product Name", "Quantity"},
     {{"L:8", "L:8", "T:Jam", "L:1"}, {"L:7", "L:7", "T:Tea", "L:3"}, {"L:7", "L:7", "T:Tea", "L:5"}}},
    {"ProductsAndName",
     {"ID", "Products.Product Name", "Products.Product Name"},
     {{"L:7", "T:Tea", "T:Tea"}, {"L:8", "T:Jam", "T:Jam"}}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapedQuery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.query); });

class RefusedShape : public ::testing::TestWithParam<testing::Refusal> {};

TEST_P(RefusedShape, FailsAsAccessFails) { testing::expect_refused(*Database::open(fixture()), GetParam()); }

const testing::Refusal kRefusals[] = {
    {"PaymentsOverNoPeriods", core::err::InvalidProcedureCall, "Invalid procedure call or argument", true},
    {"AliasInItsOwnExpression", core::err::CircularAlias,
     "Circular reference caused by alias 'Quantity' in query definition's SELECT list.", false},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedShape, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.query); });

// Each of two fields that would share a name is reached by its own name: in a sort, and when a
// value is read by name.
TEST(SharedFieldNames, EachFieldIsReachedByItsName) {
  const auto db = Database::open(fixture());
  auto set = db->open_recordset("DetailsWithProducts");
  set->set_sort("[Order Details.Product ID] Desc");
  auto sorted = set->open_recordset();
  ASSERT_FALSE(sorted->eof());
  EXPECT_EQ(testing::typed(sorted->value("Order Details.Product ID")), "L:8");
  EXPECT_EQ(testing::typed(sorted->value("Product ID")), "L:8");
  EXPECT_EQ(testing::typed(sorted->value("Quantity")), "L:1");
  set->set_sort("[Product ID] Asc");
  auto by_alias = set->open_recordset();
  ASSERT_FALSE(by_alias->eof());
  EXPECT_EQ(testing::typed(by_alias->value("Product ID")), "L:7");
}

// The column lists (the main window's and the Columns dialog's, both filled by List_Fill) show
// the fields under these names.
TEST(SharedFieldNames, ListFillListsThemByTheirNames) {
  quorvane::testing::ScriptedUi ui;
  open_database().reset();
  Init_Database(fixture());
  core::ListModel list;
  List_Fill(SourceKind::Queries, "DetailsWithProducts", list);
  EXPECT_EQ(list.items(),
            (std::vector<std::string>{"Order Details.Product ID", "Product ID", "Product Name", "Quantity"}));
  List_Fill(SourceKind::Queries, "ProductsAndName", list);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"ID", "Products.Product Name", "Products.Product Name"}));
  EXPECT_TRUE(ui.messages.empty());
  open_database().reset();
}

// In the select list a bare name that is another column's alias means that column; a column's
// own alias inside its own expression, or aliases that name each other, are circular. A column
// that is just the field under its own name, or a qualified field, is not.
TEST(SelectListAliases, NameTheirColumnsOrAreCircular) {
  QueryWorkspace ws(open_mdb_reader(fixture()));
  const auto rows_of = [&](const std::string& sql) {
    Rows rows;
    ws.run_statement(sql, [&](std::vector<Value>& row) {
      std::vector<std::string> out;
      for (const auto& v : row) out.push_back(testing::typed(v));
      rows.push_back(out);
    });
    return rows;
  };
  const auto failure_of = [&](const std::string& sql) {
    try {
      rows_of(sql);
    } catch (const core::Failure& f) {
      return f.record().number;
    }
    return 0;
  };
  EXPECT_EQ(rows_of("SELECT Quantity AS Quantity, Quantity * 2 AS Twice FROM Sales ORDER BY Id"),
            (Rows{{"L:2", "L:4"}, {"L:5", "L:10"}}));
  EXPECT_EQ(rows_of("SELECT Twice + 1 AS Next, Quantity * 2 AS Twice FROM Sales ORDER BY Id"),
            (Rows{{"L:5", "L:4"}, {"L:11", "L:10"}}));
  EXPECT_EQ(rows_of("SELECT Sum(Sales.Quantity) AS Quantity FROM Sales"), (Rows{{"L:7"}}));
  EXPECT_EQ(failure_of("SELECT Sum(Quantity) AS Quantity FROM Sales"), core::err::CircularAlias);
  EXPECT_EQ(failure_of("SELECT Quantity AS Price, Price AS Quantity FROM Sales"), core::err::CircularAlias);
  EXPECT_EQ(failure_of("SELECT A + 1 AS B, B + 1 AS A FROM Sales"), core::err::CircularAlias);
}

}  // namespace
}  // namespace quorvane::database::query
