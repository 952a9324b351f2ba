// A query's tables, sorts and groupings stay within the memory budget: beyond it SQLite writes
// the pages to its temporary file, and every query gives the same records as when all of it
// fits in memory.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"

namespace quorvane::database::query {
namespace {

const bool kLocale = (setenv("LC_ALL", "en_US.UTF-8", 1), true);

using Rows = std::vector<std::vector<std::string>>;

// 32,768 records of seven columns: a few MiB once loaded.
std::string fixture() { return std::string(QV_BINARY_DIR) + "/fixtures/big32768.mdb"; }

struct Outcome {
  Rows rows;
  sqlite3_int64 peak_bytes = 0;  // the most SQLite held at once during the statement
};

// The statement's records and SQLite's peak memory, its tables loaded into SQLite (or, with
// `scans`, read straight from the file where it reads one table once).
Outcome run_with_budget(const std::string& statement, std::size_t budget, bool scans = false) {
  const std::size_t saved = workspace_memory_budget();
  set_workspace_memory_budget(budget);
  Outcome run;
  {
    QueryWorkspace ws(open_mdb_reader(fixture()));
    ws.set_single_pass_scans(scans);
    sqlite3_memory_highwater(1);
    const sqlite3_int64 before = sqlite3_memory_used();
    ws.run_statement(statement, [&](std::vector<Value>& row) {
      std::vector<std::string> out;
      for (const Value& v : row) out.push_back(testing::typed(v));
      run.rows.push_back(std::move(out));
    });
    run.peak_bytes = sqlite3_memory_highwater(0) - before;
  }
  set_workspace_memory_budget(saved);
  return run;
}

constexpr std::size_t kSmallBudget = std::size_t{256} << 10;
constexpr std::size_t kDefaultBudget = std::size_t{128} << 20;

class WorkspaceMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkspaceMemory, BeyondTheBudgetTheSameRecordsInBoundedMemory) {
  const Outcome whole = run_with_budget(GetParam(), kDefaultBudget);
  const Outcome bounded = run_with_budget(GetParam(), kSmallBudget);
  ASSERT_FALSE(whole.rows.empty());
  EXPECT_EQ(bounded.rows, whole.rows);
  // Within the budget the loaded table stays in memory; beyond it SQLite holds its cache, a
  // sorter's share and the statement, whatever the table's size (some MiB here: the table is
  // from 1 to 6 MiB as the statements read it).
  EXPECT_LT(bounded.peak_bytes, whole.peak_bytes);
  EXPECT_LT(bounded.peak_bytes, 3 * (std::int64_t{1} << 20));
}

// A table read straight from the file is not copied into SQLite: the whole table's records in
// what a loaded table takes beyond the budget.
TEST(WorkspaceMemoryScans, AWholeTableReadOnceTakesNoCopy) {
  const Outcome loaded = run_with_budget("SELECT * FROM Big", kDefaultBudget);
  const Outcome scanned = run_with_budget("SELECT * FROM Big", kDefaultBudget, true);
  ASSERT_FALSE(loaded.rows.empty());
  EXPECT_EQ(scanned.rows, loaded.rows);
  EXPECT_LT(scanned.peak_bytes, std::int64_t{1} << 20);
  EXPECT_GT(loaded.peak_bytes, 4 * scanned.peak_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, WorkspaceMemory,
    ::testing::Values("SELECT * FROM Big",
                      "SELECT Name, City, Amount FROM Big ORDER BY City, Name DESC, Id",
                      "SELECT City, Count(*), Sum(Price), Max(Day) FROM Big GROUP BY City",
                      "SELECT DISTINCT Name FROM Big WHERE Done",
                      "SELECT A.*, B.Name FROM Big AS A INNER JOIN Big AS B ON A.Id = B.Id + 1 WHERE A.Amount > B.Amount"));

}  // namespace
}  // namespace quorvane::database::query
