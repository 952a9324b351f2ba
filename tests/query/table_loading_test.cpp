// Loading a table into the query engine: records stored a batch at a time keep their order and
// values, with and without criteria checked while loading; columns a statement does not read are
// not read from the file, so damage only they would show does not fail the statement, while a
// statement that reads them fails as the table's reader does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"
#include "support/temp_dir.h"

namespace quorvane::database::query {
namespace {

const bool kLocale = (setenv("LC_ALL", "en_US.UTF-8", 1), true);

using testing::typed;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/fixtures/wanted_columns.mdb"; }

// The records of a statement, or the number of its failure.
Rows run(QueryWorkspace& ws, const std::string& sql, int* failure = nullptr) {
  Rows rows;
  try {
    ws.run_statement(sql, [&](std::vector<Value>& row) {
      std::vector<std::string> out;
      for (const auto& v : row) out.push_back(typed(v));
      rows.push_back(out);
    });
  } catch (const core::Failure& f) {
    if (failure == nullptr) throw;
    *failure = f.record().number;
    rows.clear();
  }
  return rows;
}

// The table's Id and Name as the reader gives them, in stored order, for records whose Id is in
// (from, to].
Rows read_ids_and_names(const TableReader& reader, std::int64_t from, std::int64_t to) {
  Rows rows;
  reader.read("Many", [&](std::vector<Value>& row) {
    if (row[0].integer > from && row[0].integer <= to) rows.push_back({typed(row[0]), typed(row[1])});
  });
  return rows;
}

TEST(TableLoading, BatchesKeepTheRecordsAndTheirOrder) {
  const auto reader = open_mdb_reader(fixture());
  {
    QueryWorkspace ws(reader);
    ws.set_single_pass_scans(false);
    const Rows all = run(ws, "SELECT Id, Name FROM Many");
    ASSERT_EQ(all.size(), 1300u);
    EXPECT_EQ(all, read_ids_and_names(*reader, INT64_MIN, INT64_MAX));
    EXPECT_EQ(ws.loaded_records("Many"), 1300u);
  }
  {
    // Criteria checked while loading, over several batches.
    QueryWorkspace ws(reader);
    ws.set_single_pass_scans(false);
    const Rows some = run(ws, "SELECT Id, Name FROM Many WHERE Id > 400 AND Id <= 1200");
    EXPECT_EQ(some, read_ids_and_names(*reader, 400, 1200));
    EXPECT_EQ(some.size(), 800u);
    EXPECT_EQ(ws.loaded_records("Many"), 800u);
    // Then wider: loaded again, whole.
    EXPECT_EQ(run(ws, "SELECT Id, Name FROM Many"), read_ids_and_names(*reader, INT64_MIN, INT64_MAX));
    EXPECT_EQ(ws.loaded_records("Many"), 1300u);
  }
  {
    // Every column, each value as the reader has it: a workspace that loads the whole table and
    // one that loads it in parts first give the same.
    QueryWorkspace whole(reader), parts(reader);
    whole.set_single_pass_scans(false);
    parts.set_single_pass_scans(false);
    run(parts, "SELECT Name FROM Many WHERE Amount > 0");
    run(parts, "SELECT Notes FROM Many");
    EXPECT_EQ(run(parts, "SELECT * FROM Many"), run(whole, "SELECT * FROM Many"));
  }
}

// The values of multi-valued and attachment columns are tied to their records by the record's
// place in the table: criteria on such a table do not narrow its load.
TEST(TableLoading, ElementsStayWithTheirRecordsUnderCriteria) {
  const auto reader = open_mdb_reader(fixture());
  QueryWorkspace whole(reader);
  run(whole, "SELECT * FROM Mixed");
  run(whole, "SELECT Id, Tags.Value, Files.FileName FROM Mixed");
  const std::pair<const char*, std::size_t> cases[] = {
      {"SELECT Id, Tags.Value FROM Mixed WHERE Id >= 2", 2},         // record 2 holds none, 3 one
      {"SELECT Id, Files.FileName FROM Mixed WHERE Id >= 2", 3},     // none, then two files
      {"SELECT Id, Tags.Value FROM Mixed WHERE Name Is Not Null", 3},  // a, b; c
      {"SELECT Id, Tags FROM Mixed WHERE Id > 1", 2},
  };
  for (const auto& [statement, count] : cases) {
    SCOPED_TRACE(statement);
    QueryWorkspace ws(reader);
    ws.set_single_pass_scans(false);
    const Rows rows = run(ws, statement);
    EXPECT_EQ(rows, run(whole, statement));
    EXPECT_EQ(rows.size(), count);
  }
}

// The fixture with every long-value page's row offsets pointing off the page.
std::string with_damaged_long_values(const quorvane::testing::TempDir& dir) {
  std::ifstream in(fixture(), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string bytes = all.str();
  for (std::size_t p = 1; p < bytes.size() / 4096; ++p) {
    char* page = bytes.data() + p * 4096;
    if (page[0] != 1 || std::memcmp(page + 4, "LVAL", 4) != 0) continue;
    const unsigned rows = static_cast<unsigned char>(page[12]) | (static_cast<unsigned char>(page[13]) << 8);
    for (unsigned r = 0; r < rows; ++r) {
      page[14 + 2 * r] = '\xff';
      page[15 + 2 * r] = '\x1f';
    }
  }
  return dir.write("long_values_damaged.mdb", bytes);
}

TEST(TableLoading, DamageInColumnsNotReadDoesNotFailTheStatement) {
  quorvane::testing::TempDir dir;
  QueryWorkspace sound(open_mdb_reader(fixture()));
  QueryWorkspace ws(open_mdb_reader(with_damaged_long_values(dir)));
  const char* fine = "SELECT Id, Name, Amount, Tags, Files FROM Mixed";
  EXPECT_EQ(run(ws, fine), run(sound, fine));
  EXPECT_EQ(run(ws, "SELECT Count(*) FROM Mixed"), (Rows{{"L:3"}}));
  for (const char* reads_damage : {"SELECT Notes FROM Mixed", "SELECT Id FROM Mixed WHERE Picture Is Null",
                                   "SELECT * FROM Mixed", "SELECT Label FROM Mixed"}) {
    SCOPED_TRACE(reads_damage);
    int failure = 0;
    run(ws, reads_damage, &failure);
    EXPECT_EQ(failure, core::err::CannotOpenDatabase);
  }
  // The table read in part before is still read right.
  EXPECT_EQ(run(ws, fine), run(sound, fine));
}

// A table read straight from the file decodes only the columns the statement names: damage
// elsewhere goes unseen, damage in what it reads fails the statement (and the workspace goes on).
TEST(TableLoading, ATableReadStraightFromTheFileFailsOnlyOnDamageItReads) {
  quorvane::testing::TempDir dir;
  QueryWorkspace sound(open_mdb_reader(fixture()));
  QueryWorkspace ws(open_mdb_reader(with_damaged_long_values(dir)));
  const char* fine = "SELECT Id, Name FROM Many WHERE Id Mod 7 = 3 ORDER BY Name DESC";
  EXPECT_EQ(run(ws, fine), run(sound, fine));
  EXPECT_EQ(ws.loaded_records("Many"), std::nullopt);
  for (const char* reads_damage : {"SELECT Notes FROM Many", "SELECT Count(*) FROM Many WHERE Notes Is Null",
                                   "SELECT Max(Notes) FROM Many GROUP BY Id Mod 3"}) {
    SCOPED_TRACE(reads_damage);
    int failure = 0;
    run(ws, reads_damage, &failure);
    EXPECT_EQ(failure, core::err::CannotOpenDatabase);
  }
  EXPECT_EQ(run(ws, fine), run(sound, fine));
}

// DISTINCT over more records than its set of keys first holds, keys growing it many times over:
// the records SQLite's own DISTINCT gives (a derived table's), in the same order.
TEST(TableLoading, DistinctOverManyKeysGivesWhatSqlitesDistinctGives) {
  QueryWorkspace ws(open_mdb_reader(fixture()));
  for (const char* statement : {"SELECT DISTINCT Id Mod 700 AS K, Amount > 0 AS P FROM Many",
                                "SELECT DISTINCT UCase(Name) AS N FROM Many WHERE Id > 10 ORDER BY UCase(Name)",
                                "SELECT DISTINCT Ordered FROM Many"}) {
    SCOPED_TRACE(statement);
    ASSERT_FALSE(ws.translate_statement(statement).first_seen_sql.empty());
    const Rows got = run(ws, statement);
    EXPECT_GT(got.size(), 200u);
    EXPECT_EQ(got, run(ws, std::string("SELECT * FROM (") + statement + ")"));
  }
}

}  // namespace
}  // namespace quorvane::database::query
