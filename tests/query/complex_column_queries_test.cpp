// Saved queries over multi-valued and attachment columns (complex_column_queries.txt): `.Value`,
// `.FileName` and `.FileType` give one record per element wherever they are named (select list,
// criteria, joins, totals, sort), a record without elements one record with Null; they are never
// parameters; a bare column is its joined text. Also Access's own file from the corpus.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/engine.h"
#include "core/error.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"
#include "saved_query_checks.h"
#include "support/corpus.h"

namespace quorvane::database::query {
namespace {

using testing::typed;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/complex_column_queries.mdb"; }

class ComplexColumnQuery : public ::testing::TestWithParam<testing::QueryCase> {};

TEST_P(ComplexColumnQuery, GivesOneRecordPerElement) {
  testing::expect_fields_and_records(*Database::open(fixture()), GetParam());
}

const testing::QueryCase kCases[] = {
    {"TagValues",
     {"Id", "Tags.Value"},
     {{"L:1", "T:red"}, {"L:1", "T:green"}, {"L:2", "Null"}, {"L:3", "T:green"}, {"L:4", "Null"}}},
    {"BareTags", {"Id", "Tags"}, {{"L:1", "T:red, green"}, {"L:2", "T:"}, {"L:3", "T:green"}, {"L:4", "T:"}}},
    {"TaggedGreen", {"Id", "Name"}, {{"L:1", "T:Apple"}, {"L:3", "T:Plum"}}},
    {"ColoursOfItems",
     {"Name", "Colour", "Warm"},
     {{"T:Apple", "T:red", "B:True"}, {"T:Apple", "T:Green", "B:False"}, {"T:Plum", "T:Green", "B:False"}},
     true},
    {"ItemsWithoutWarmColour",
     {"Id", "Tags.Value", "Warm"},
     {{"L:1", "T:red", "B:True"},
      {"L:1", "T:green", "B:False"},
      {"L:2", "Null", "Null"},
      {"L:3", "T:green", "B:False"},
      {"L:4", "Null", "Null"}},
     true},
    {"AttachedFiles",
     {"Id", "Files.FileName", "Files.FileType"},
     {{"L:1", "T:a.pdf", "T:pdf"},
      {"L:1", "T:b.JPG", "T:jpg"},
      {"L:2", "Null", "Null"},
      {"L:3", "T:notes.txt", "T:txt"},
      {"L:4", "Null", "Null"}}},
    {"SizeTotals", {"Id", "Total"}, {{"L:1", "L:4"}, {"L:2", "Null"}, {"L:3", "L:2"}, {"L:4", "Null"}}},
    {"TagsAndSizes",
     {"Tags.Value", "Sizes.Value"},
     {{"T:red", "L:3"}, {"T:red", "L:1"}, {"T:green", "L:3"}, {"T:green", "L:1"}},
     true},
    {"SortedByValue", {"Name", "Size"}, {{"T:Apple", "L:3"}, {"T:Plum", "L:2"}}},
};

INSTANTIATE_TEST_SUITE_P(Fixture, ComplexColumnQuery, ::testing::ValuesIn(kCases));

std::string open_failure(Database& db, const std::string& query) {
  try {
    db.open_recordset(query);
  } catch (const core::Failure& f) {
    return std::to_string(f.record().number) + " " + f.record().description;
  }
  return "opened";
}

// `.Value` is the column's part, not a parameter: the form reference is the only one asked for.
TEST(ComplexColumnParts, AreNeverParameters) {
  const auto db = Database::open(fixture());
  EXPECT_EQ(open_failure(*db, "TagsOfFormColour"), "3061 Too few parameters. Expected 1.");
  EXPECT_EQ(db->query_fields("TagsOfFormColour"), std::vector<std::string>{"Name"});

  QueryWorkspace ws(open_mdb_reader(fixture()));
  const char* statements[] = {
      "SELECT Id FROM Items WHERE Items.Tags.Value = 'red'",
      "SELECT Id FROM Items WHERE [Tags].[Value] = 'red'",
      "SELECT Id, Files.FileName, Items.Files.FileType FROM Items",
      "SELECT I.Id FROM Items AS I WHERE I.Sizes.Value > 2",
  };
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    EXPECT_TRUE(ws.translate_statement(sql).parameters.empty());
  }
}

// Other parts of a column, and parts of a column of another kind, stay what they were.
TEST(ComplexColumnParts, OnlyTheKindsPartsAreElements) {
  QueryWorkspace ws(open_mdb_reader(fixture()));
  const std::pair<const char*, std::size_t> cases[] = {
      {"SELECT Id FROM Items WHERE Name.Value = 'x'", 1},
      {"SELECT Id FROM Items WHERE Tags.FileName = 'x'", 1},
      {"SELECT Id FROM Items WHERE Files.Value = 'x'", 1},
      {"SELECT Id FROM Items WHERE Tags.Other = 'x'", 1},
  };
  for (const auto& [sql, asked] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(ws.translate_statement(sql).parameters.size(), asked);
  }
}

// A statement that names no element reads no element table; one that does reads only its own.
TEST(ComplexColumnParts, OnlyTheNamedElementTablesAreJoined) {
  QueryWorkspace ws(open_mdb_reader(fixture()));
  EXPECT_EQ(ws.translate_statement("SELECT Id, Tags FROM Items").sql.find("JOIN"), std::string::npos);
  const std::string sql = ws.translate_statement("SELECT Id FROM Items WHERE Sizes.Value = 2").sql;
  EXPECT_EQ(sql.find("LEFT JOIN"), sql.rfind("LEFT JOIN"));
  std::vector<std::string> ids;
  ws.run_statement("SELECT Id FROM Items WHERE Sizes.Value = 2", [&](std::vector<Value>& row) { ids.push_back(typed(row[0])); });
  EXPECT_EQ(ids, std::vector<std::string>{"L:3"});
}

// Access's own file: a multi-valued and an attachment column with their elements.
TEST(ComplexColumnParts, AccessFileGivesItsElements) {
  QV_SKIP_WITHOUT_CORPUS();
  QueryWorkspace ws(open_mdb_reader(quorvane::testing::corpus_path("complexDataTestV2007.accdb")));
  const auto rows = [&](const std::string& sql) {
    Rows out;
    ws.run_statement(sql, [&](std::vector<Value>& row) {
      std::vector<std::string> r;
      for (const auto& v : row) r.push_back(typed(v));
      out.push_back(std::move(r));
    });
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(rows("SELECT id, [multi-value-data].Value FROM Table1"),
            (Rows{{"T:row1", "Null"},
                  {"T:row2", "T:value1"},
                  {"T:row2", "T:value4"},
                  {"T:row3", "T:value1"},
                  {"T:row3", "T:value2"},
                  {"T:row3", "T:value3"},
                  {"T:row3", "T:value4"},
                  {"T:row4", "Null"}}));
  EXPECT_EQ(rows("SELECT id, Table1.[attach-data].FileName, [attach-data].FileType FROM Table1"),
            (Rows{{"T:row1", "Null", "Null"},
                  {"T:row2", "T:test_data.txt", "T:txt"},
                  {"T:row2", "T:test_data2.txt", "T:txt"},
                  {"T:row3", "Null", "Null"},
                  {"T:row4", "T:test_data2.txt", "T:txt"}}));
  EXPECT_EQ(rows("SELECT id FROM Table1 WHERE [multi-value-data].Value = 'value4'"), (Rows{{"T:row2"}, {"T:row3"}}));
}

}  // namespace
}  // namespace quorvane::database::query
