// Tables loaded with only the records a statement's criteria keep: every statement gives the
// same records as over tables loaded whole, and the criteria that may not narrow a table (under
// Or, on the optional side of an outer join, a table read again by a subquery, a domain function
// or another reading) leave it whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/error.h"
#include "database/mdb_reader.h"
#include "query/query_workspace.h"
#include "query_test_support.h"
#include "support/corpus.h"

namespace quorvane::database::query {
namespace {

const bool kLocale = (setenv("LC_ALL", "en_US.UTF-8", 1), true);

using testing::typed;
using Rows = std::vector<std::vector<std::string>>;

std::string fixture() { return std::string(QV_BINARY_DIR) + "/tests/query/query_constructs.mdb"; }

// The records of a statement (or of a saved query, `saved`), or the number of its failure.
struct Outcome {
  Rows rows;
  int failure = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome(QueryWorkspace& ws, const std::string& text, bool saved = false) {
  Outcome o;
  const RowCallback sink = [&](std::vector<Value>& row) {
    std::vector<std::string> out;
    for (const auto& v : row) out.push_back(typed(v));
    o.rows.push_back(out);
  };
  try {
    if (saved) {
      ws.run(text, sink);
    } else {
      ws.run_statement(text, sink);
    }
  } catch (const core::Failure& f) {
    o.failure = f.record().number;
    o.rows.clear();
  }
  return o;
}

// A workspace that loads every table it reads (none read straight from the file).
std::unique_ptr<QueryWorkspace> loading() {
  auto ws = std::make_unique<QueryWorkspace>(open_mdb_reader(fixture()));
  ws->set_single_pass_scans(false);
  return ws;
}

// A workspace whose tables were all loaded whole before anything else ran.
std::unique_ptr<QueryWorkspace> loaded_whole() {
  auto ws = loading();
  for (const char* t : {"Customers", "Orders", "Cities"}) outcome(*ws, std::string("SELECT * FROM ") + t);
  return ws;
}

struct Case {
  const char* statement;
  const char* table;
  std::size_t loaded;  // records of `table` loaded by the statement alone
};

// Customers has 5 records, Orders 6, Cities 3.
const Case kCases[] = {
    // Narrowed: comparisons with constants under the engine's own rules.
    {"SELECT Name FROM Customers WHERE City = 'OSLO'", "Customers", 2},
    {"SELECT Name FROM Customers WHERE Name > 'b'", "Customers", 4},
    {"SELECT Name FROM Customers WHERE Name >= 'JONES' AND Name <> 'smith'", "Customers", 1},
    {"SELECT OrderId FROM Orders WHERE Amount >= 80 AND Note Like 'b*'", "Orders", 1},
    {"SELECT OrderId FROM Orders WHERE Note Like '*r*'", "Orders", 4},
    {"SELECT OrderId FROM Orders WHERE Note Like 'rush[*]'", "Orders", 1},
    {"SELECT Name FROM Customers WHERE Since Between #1/1/2020# And #12/31/2021#", "Customers", 2},
    {"SELECT OrderId FROM Orders WHERE Ordered > #2/10/2024#", "Orders", 5},
    {"SELECT OrderId FROM Orders WHERE Ordered Not Between #2/1/2024# And #3/1/2024#", "Orders", 4},
    {"SELECT Name FROM Customers WHERE City Is Null", "Customers", 1},
    {"SELECT Name FROM Customers WHERE City Is Not Null AND Vip = True", "Customers", 2},
    {"SELECT OrderId FROM Orders WHERE CustomerId In (1, 3)", "Orders", 4},
    {"SELECT OrderId FROM Orders WHERE Not CustomerId In (1, 3)", "Orders", 2},
    {"SELECT OrderId FROM Orders WHERE CustomerId Not In (1, 3)", "Orders", 2},
    {"SELECT OrderId FROM Orders WHERE Price = 8.45 OR Price < 0", "Orders", 6},
    {"SELECT OrderId FROM Orders WHERE -1 < Qty AND Price > -10.5 AND Amount < 100", "Orders", 4},
    {"SELECT City FROM Cities WHERE Country = 'norway' ORDER BY City", "Cities", 2},
    // Numbers against texts: converted as the loaded column's type converts them.
    {"SELECT Name FROM Customers WHERE Id = '3'", "Customers", 1},
    {"SELECT OrderId FROM Orders WHERE Amount >= '80' AND Price < '61'", "Orders", 1},
    {"SELECT OrderId FROM Orders WHERE Ordered < '2024-02-01'", "Orders", 1},
    {"SELECT O.OrderId, C.Name FROM Customers AS C INNER JOIN Orders AS O ON C.Id = O.CustomerId "
     "WHERE O.Qty > 1 AND C.Vip = True",
     "Orders", 3},
    {"SELECT O.OrderId, C.Name FROM Customers AS C INNER JOIN Orders AS O ON C.Id = O.CustomerId "
     "WHERE O.Qty > 1 AND C.Vip = True",
     "Customers", 2},
    {"SELECT Customers.Name, Orders.OrderId FROM Customers LEFT JOIN Orders ON Customers.Id = Orders.CustomerId "
     "WHERE Customers.Id >= 4 AND Orders.OrderId Is Null",
     "Customers", 2},
    {"SELECT Count(*), Sum(Amount) FROM Orders WHERE Qty >= 2 GROUP BY CustomerId HAVING Count(*) > 0", "Orders", 3},
    {"SELECT TOP 1 OrderId FROM Orders WHERE Qty >= 2", "Orders", 3},
    {"SELECT * FROM OnAQuery", "Orders", 3},
    {"SELECT * FROM DateCriteria", "Orders", 2},
    {"SELECT Name FROM Customers, Cities WHERE Customers.City = Cities.City AND Country = 'NORWAY'", "Cities", 2},
    // Whole: what may not narrow a table.
    {"SELECT Name FROM Customers WHERE Id = 1 OR Name = 'jones'", "Customers", 5},
    {"SELECT Customers.Name, Orders.OrderId FROM Customers LEFT JOIN Orders ON Customers.Id = Orders.CustomerId "
     "WHERE Orders.Qty > 1",
     "Orders", 6},
    {"SELECT Customers.Name, Orders.OrderId FROM Orders RIGHT JOIN Customers ON Customers.Id = Orders.CustomerId "
     "WHERE Orders.Qty > 1 OR Orders.Qty Is Null",
     "Orders", 6},
    {"SELECT Customers.Name, Orders.OrderId FROM Orders RIGHT JOIN Customers ON Customers.Id = Orders.CustomerId "
     "WHERE Orders.OrderId Is Null",
     "Orders", 6},
    {"SELECT Name FROM Customers WHERE Id = 1 AND Id In (SELECT Id FROM Customers WHERE Vip = True)", "Customers", 5},
    {"SELECT OrderId FROM Orders WHERE Qty > 1 AND Amount > (SELECT Avg(Amount) FROM Orders)", "Orders", 6},
    {"SELECT OrderId, DCount(\"*\",\"Orders\",\"Qty>1\") AS N FROM Orders WHERE Qty > 1", "Orders", 6},
    {"SELECT OrderId FROM Orders WHERE Qty > 1 AND DCount(\"*\",\"Customers\") > 0", "Orders", 6},
    {"SELECT a.OrderId FROM Orders AS a, Orders AS b WHERE a.OrderId = b.OrderId AND a.Qty > 1", "Orders", 6},
    {"SELECT Id FROM Customers WHERE Id = 1 UNION SELECT Id FROM Customers WHERE Id = 2", "Customers", 5},
    {"SELECT Qty * 2 AS Price FROM Orders WHERE Price > 10", "Orders", 6},
    {"SELECT Count(*) FROM Orders, OnAQuery", "Orders", 6},
    {"SELECT * FROM OnAQuery WHERE Total > 100 AND Customer > 'a'", "Orders", 3},
    {"SELECT Name FROM Customers WHERE Id + 0 = 1", "Customers", 5},
    {"SELECT Name FROM Customers WHERE Id = Len(Name)", "Customers", 5},
    {"SELECT * FROM (SELECT Name FROM Customers WHERE Id = 1) AS D", "Customers", 5},
    {"SELECT Name FROM Customers AS C WHERE Exists (SELECT * FROM Orders WHERE Orders.CustomerId = C.Id) AND C.Id = 1",
     "Orders", 6},
    {"TRANSFORM Count(*) SELECT CustomerId FROM Orders WHERE Qty > 1 GROUP BY CustomerId PIVOT Qty", "Orders", 6},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.statement << " (" << c.table << ")"; }

class LoadFilters : public ::testing::TestWithParam<Case> {};

TEST_P(LoadFilters, SameRecordsAsOverWholeTables) {
  const Case& c = GetParam();
  auto fresh = loading();
  const Outcome got = outcome(*fresh, c.statement);
  const Outcome expected = outcome(*loaded_whole(), c.statement);
  EXPECT_EQ(got.failure, 0) << c.statement;
  EXPECT_FALSE(got.rows.empty()) << c.statement;
  EXPECT_EQ(got, expected) << c.statement;
  EXPECT_EQ(fresh->loaded_records(c.table), std::optional<std::size_t>(c.loaded)) << c.statement;
  // Read straight from the file where the statement reads its one table once: the same again.
  QueryWorkspace scanning(open_mdb_reader(fixture()));
  EXPECT_EQ(outcome(scanning, c.statement), expected) << c.statement;
}

INSTANTIATE_TEST_SUITE_P(Statements, LoadFilters, ::testing::ValuesIn(kCases));

// A join whose tables are each read once walks one of them in the file and keeps the others'
// records in memory, looked up by the values the join compares: the same records in the same
// order as over tables loaded whole, or, where SQLite would nest the loops otherwise than over
// loaded tables, the tables are loaded.
struct JoinCase {
  const char* statement;
  bool kept;  // read without loading
};

const JoinCase kJoins[] = {
    {"SELECT O.OrderId, C.Name FROM Orders AS O INNER JOIN Customers AS C ON O.CustomerId = C.Id", true},
    // Records without a match, keys that are Null.
    {"SELECT O.OrderId, C.Name FROM Orders AS O LEFT JOIN Customers AS C ON O.CustomerId = C.Id", true},
    {"SELECT C.Name, Ci.Country FROM Customers AS C LEFT JOIN Cities AS Ci ON C.City = Ci.City", true},
    // Text equal as Access compares it (letter case aside); numbers equal by value across types;
    // a text compared with a number column.
    {"SELECT C.Name, Ci.Country FROM Customers AS C INNER JOIN Cities AS Ci ON UCase(C.City) = Ci.City", true},
    {"SELECT O.OrderId, C.Name FROM Orders AS O INNER JOIN Customers AS C ON O.Qty = C.Id", true},
    {"SELECT O.OrderId, C.Name FROM Orders AS O INNER JOIN Customers AS C ON O.Price / 20 = C.Id", true},
    {"SELECT O.OrderId, C.Name FROM Orders AS O INNER JOIN Customers AS C ON O.CustomerId & '' = C.Id", true},
    // Keys far apart (a hash, not a list by value), not whole numbers.
    {"SELECT C.Name, O.OrderId FROM Customers AS C INNER JOIN Orders AS O ON O.Amount = C.Id * 80", true},
    {"SELECT C.Name, O.OrderId FROM Customers AS C INNER JOIN Orders AS O ON O.Amount = C.Id * 40.25 + 39.75", true},
    // Three tables; totals over a join.
    {"SELECT O.OrderId, C.Name, Ci.Country FROM (Orders AS O INNER JOIN Customers AS C ON O.CustomerId = C.Id) "
     "INNER JOIN Cities AS Ci ON C.City = Ci.City",
     true},
    {"SELECT C.City, Count(*) AS N, Sum(O.Amount) AS Total FROM Orders AS O INNER JOIN Customers AS C "
     "ON O.CustomerId = C.Id GROUP BY C.City",
     true},
    // Loaded: several records of one key, which SQLite's index over the loaded table gives in the
    // order of its other columns; a table with criteria of its own, which SQLite puts outermost.
    {"SELECT C.Name, O.OrderId FROM Customers AS C INNER JOIN Orders AS O ON C.Id = O.CustomerId", false},
    {"SELECT Name FROM Customers, Cities WHERE Customers.City = Cities.City AND Country = 'NORWAY'", false},
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.statement; }

class KeptJoins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(KeptJoins, SameRecordsInTheSameOrderAsOverLoadedTables) {
  const JoinCase& c = GetParam();
  const Outcome expected = outcome(*loaded_whole(), c.statement);
  ASSERT_EQ(expected.failure, 0) << c.statement;
  ASSERT_FALSE(expected.rows.empty()) << c.statement;
  QueryWorkspace scanning(open_mdb_reader(fixture()));
  EXPECT_EQ(outcome(scanning, c.statement), expected) << c.statement;
  for (const char* t : {"Customers", "Orders", "Cities"}) {
    if (std::string(c.statement).find(t) == std::string::npos) continue;
    EXPECT_EQ(scanning.loaded_records(t).has_value(), !c.kept) << c.statement << ": " << t;
  }
  // Run again in the same workspace, after a statement over one of its tables alone.
  outcome(scanning, "SELECT Count(*) FROM Orders");
  EXPECT_EQ(outcome(scanning, c.statement), expected) << c.statement;
  // Kept records that would pass the workspace's budget: the tables are loaded instead.
  const std::size_t saved = workspace_memory_budget();
  set_workspace_memory_budget(100);
  QueryWorkspace small(open_mdb_reader(fixture()));
  EXPECT_EQ(outcome(small, c.statement), expected) << c.statement;
  set_workspace_memory_budget(saved);
  EXPECT_TRUE(small.loaded_records("Customers").has_value()) << c.statement;
}

INSTANTIATE_TEST_SUITE_P(Statements, KeptJoins, ::testing::ValuesIn(kJoins));

// Every saved query of the fixture, each in a workspace of its own and all in one, gives what it
// gives over tables loaded whole.
TEST(LoadFiltersSaved, EverySavedQueryAsOverWholeTables) {
  auto whole = loaded_whole();
  QueryWorkspace shared(open_mdb_reader(fixture()));
  const std::vector<std::string> names = shared.catalogue().names();
  ASSERT_GT(names.size(), 20u);
  for (const auto& name : names) {
    QueryWorkspace own(open_mdb_reader(fixture()));
    const Outcome expected = outcome(*whole, name, true);
    EXPECT_EQ(outcome(own, name, true), expected) << name;
    EXPECT_EQ(outcome(shared, name, true), expected) << name;
  }
}

// A table narrowed for one statement is loaded again, wider, for a later one that needs more
// records; a statement that needs fewer finds it as it is.
TEST(LoadFiltersSaved, LaterStatementsFindTheRecordsTheyNeed) {
  auto loading_ws = loading();
  QueryWorkspace& ws = *loading_ws;
  EXPECT_EQ(outcome(ws, "SELECT Name FROM Customers WHERE City = 'Oslo' AND Vip = True ORDER BY Id").rows,
            (Rows{{"T:Smith"}, {"T:Hansen"}}));
  EXPECT_EQ(ws.loaded_records("Customers"), std::optional<std::size_t>(2));
  EXPECT_EQ(outcome(ws, "SELECT Name FROM Customers WHERE Vip = False AND Id > 1 ORDER BY Id").rows,
            (Rows{{"T:jones"}, {"T:Berg"}, {"T:Åse Økland"}}));
  EXPECT_EQ(ws.loaded_records("Customers"), std::optional<std::size_t>(5));
  auto narrower_ws = loading();
  QueryWorkspace& narrower = *narrower_ws;
  EXPECT_EQ(outcome(narrower, "SELECT Name FROM Customers WHERE City = 'Oslo' AND Vip = True").rows.size(), 2u);
  EXPECT_EQ(outcome(narrower, "SELECT Name FROM Customers WHERE City = 'Oslo' AND Id > 2").rows, (Rows{{"T:Hansen"}}));
  EXPECT_EQ(narrower.loaded_records("Customers"), std::optional<std::size_t>(2));
  EXPECT_EQ(outcome(narrower, "SELECT Name FROM Customers WHERE Vip = True AND City = 'Oslo' AND Id = 3").rows,
            (Rows{{"T:Hansen"}}));
  EXPECT_EQ(narrower.loaded_records("Customers"), std::optional<std::size_t>(2));
  EXPECT_EQ(outcome(ws, "SELECT Count(*) FROM Customers").rows, (Rows{{"L:5"}}));
  EXPECT_EQ(ws.loaded_records("Customers"), std::optional<std::size_t>(5));

  auto domain_ws = loading();
  QueryWorkspace& domain = *domain_ws;
  EXPECT_EQ(outcome(domain, "SELECT OrderId FROM Orders WHERE Qty > 2").rows, (Rows{{"L:12"}, {"L:13"}}));
  EXPECT_EQ(domain.loaded_records("Orders"), std::optional<std::size_t>(2));
  EXPECT_EQ(outcome(domain, "SELECT DCount(\"*\",\"Orders\") AS N").rows, (Rows{{"L:6"}}));
  EXPECT_EQ(domain.loaded_records("Orders"), std::optional<std::size_t>(6));

  // A view made for a narrowed table still reads it after it was loaded wider.
  auto views_ws = loading();
  QueryWorkspace& views = *views_ws;
  const Outcome first = outcome(views, "OnAQuery", true);
  EXPECT_EQ(views.loaded_records("Orders"), std::optional<std::size_t>(3));
  outcome(views, "SELECT * FROM Orders");
  EXPECT_EQ(views.loaded_records("Orders"), std::optional<std::size_t>(6));
  EXPECT_EQ(outcome(views, "OnAQuery", true), first);
}

// Conditions that fail on some record (a bad Like pattern) fail or not as over whole tables.
TEST(LoadFiltersSaved, FailingConditionsAsOverWholeTables) {
  for (const char* statement : {"SELECT OrderId FROM Orders WHERE Note Like '[a'",
                                "SELECT OrderId FROM Orders WHERE OrderId = 99 AND Note Like '[a'",
                                "SELECT OrderId FROM Orders WHERE Note Like '[a' AND OrderId = 99",
                                "SELECT C.Name FROM Customers AS C INNER JOIN Orders AS O ON C.Id = O.CustomerId "
                                "WHERE C.Id = 99 AND O.Note Like '[a'"}) {
    QueryWorkspace fresh(open_mdb_reader(fixture()));
    const Outcome got = outcome(fresh, statement);
    EXPECT_EQ(got, outcome(*loaded_whole(), statement)) << statement;
    // The table is there, whole or narrowed, and a later statement reads it.
    EXPECT_EQ(outcome(fresh, "SELECT Count(*) FROM Orders").rows, (Rows{{"L:6"}})) << statement;
  }
}

// A value written exactly: its type and every bit of it.
std::string exact(const Value& v) {
  char buf[64];
  switch (v.type) {
    case ValueType::Null: return "Null";
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime:
      std::snprintf(buf, sizeof buf, "%d:%a", static_cast<int>(v.type), v.real);
      return buf;
    case ValueType::Boolean: return v.boolean ? "B:1" : "B:0";
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Currency: return std::to_string(static_cast<int>(v.type)) + ":" + std::to_string(v.integer);
    default: return std::to_string(static_cast<int>(v.type)) + ":" + v.text;
  }
}

// A DISTINCT over one source keeps each record's first reading itself (qv_distinct): the same
// records, in the same order, as SQLite's DISTINCT gives them, which a derived table still uses.
TEST(FirstSeenDistinct, SameRecordsAsSqlitesDistinct) {
  const std::pair<const char*, bool> cases[] = {
      {"SELECT DISTINCT City FROM Customers", true},
      {"SELECT DISTINCT City FROM Customers ORDER BY City DESC", true},
      {"SELECT DISTINCT IIf(Id = 1, UCase(City), City) AS C FROM Customers", true},
      {"SELECT DISTINCT IIf(OrderId Mod 2 = 0, UCase(Note), Note) AS N, Qty FROM Orders", true},
      {"SELECT DISTINCT Country, City FROM Cities ORDER BY Country, City", true},
      {"SELECT DISTINCT Vip, City FROM Customers WHERE Id > 1", true},
      {"SELECT DISTINCT City FROM Customers WHERE Name Like 'H*' OR City Is Null", true},
      {"SELECT DISTINCT Qty FROM Orders ORDER BY Qty", true},
      {"SELECT DISTINCT IIf(Qty > 2, Qty * 1.0, Qty) AS Q, Amount > 50 FROM Orders", true},
      {"SELECT DISTINCT Amount FROM Orders WHERE Note Like '*r*' ORDER BY Amount DESC", true},
      {"SELECT DISTINCT StrConv(Name, 1) FROM Customers", true},
      {"SELECT DISTINCT O.CustomerId FROM Orders AS O, Customers AS C WHERE O.CustomerId = C.Id", false},
      {"SELECT DISTINCT CustomerId, Count(*) FROM Orders GROUP BY CustomerId", false},
      {"SELECT DISTINCT City FROM Customers ORDER BY Id", false},
  };
  for (const auto& [statement, kept_first] : cases) {
    QueryWorkspace ws(open_mdb_reader(fixture()));
    EXPECT_EQ(!ws.translate_statement(statement).first_seen_sql.empty(), kept_first) << statement;
    const Outcome got = outcome(ws, statement);
    const Outcome expected = outcome(ws, std::string("SELECT * FROM (") + statement + ")");
    EXPECT_EQ(got.failure, 0) << statement;
    EXPECT_FALSE(got.rows.empty()) << statement;
    EXPECT_EQ(got, expected) << statement;
  }
  // Text alike but for letter case is one record: the first reading ("OSLO", not "Oslo").
  QueryWorkspace ws(open_mdb_reader(fixture()));
  EXPECT_EQ(outcome(ws, "SELECT DISTINCT IIf(Id = 1, UCase(City), City) AS C FROM Customers WHERE City Like 'o*'").rows,
            (Rows{{"T:OSLO"}}));
  // A DISTINCT read twice by one statement starts afresh each time.
  const Outcome twice =
      outcome(ws, "SELECT a.City FROM (SELECT DISTINCT City FROM Customers) AS a, "
                  "(SELECT DISTINCT City FROM Customers) AS b WHERE a.City = b.City ORDER BY a.City");
  EXPECT_EQ(twice.rows, (Rows{{"T:Bergen"}, {"T:Oslo"}, {"T:Tromsø"}}));
}

// A statement that only lists columns of one table reads its records without SQLite: each value
// exactly as SQLite gives it back from a loaded table (types, Nulls, Currency, dates, text).
TEST(ListedColumns, ValuesAsFromALoadedTable) {
  const auto values = [](QueryWorkspace& ws, const std::string& statement) {
    std::vector<std::string> out;
    ws.run_statement(statement, [&](std::vector<Value>& row) {
      std::string line;
      for (const auto& v : row) line += exact(v) + "|";
      out.push_back(line);
    });
    return out;
  };
  for (const char* statement : {"SELECT * FROM Orders", "SELECT Price, OrderId, Amount, Price, Note, Qty, Note FROM Orders",
                                "SELECT Name, Vip, Since, Name, Id, City FROM Customers", "SELECT Country FROM Cities",
                                "SELECT Orders.Ordered, Orders.Amount FROM Orders"}) {
    QueryWorkspace direct(open_mdb_reader(fixture()));
    const auto got = values(direct, statement);
    EXPECT_EQ(got, values(*loading(), statement)) << statement;
    EXPECT_FALSE(got.empty()) << statement;
    EXPECT_EQ(direct.loaded_records("Orders"), std::nullopt) << statement;
  }
}

// Every saved query of every Access database of the corpus: the same records, value for value,
// from a workspace of its own (and from one shared by all of them) as from one whose tables
// were all loaded whole first.
TEST(LoadFiltersCorpus, EverySavedQueryAsOverWholeTables) {
  QV_SKIP_WITHOUT_CORPUS();
  std::size_t queries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(quorvane::testing::corpus_dir())) {
    const auto ext = entry.path().extension();
    if (ext != ".mdb" && ext != ".accdb") continue;
    const std::string path = entry.path().string();
    std::shared_ptr<const TableReader> reader;
    try {
      reader = open_mdb_reader(path);
    } catch (const core::Failure&) {
      continue;
    }
    QueryWorkspace whole(reader);
    whole.set_single_pass_scans(false);
    for (const auto& e : reader->catalogue()) {
      if (e.type != object_type::Table && e.type != object_type::LinkedTable) continue;
      if (e.name.rfind("MSys", 0) == 0 || e.name.find(']') != std::string::npos) continue;
      try {
        whole.run_statement("SELECT * FROM [" + e.name + "]", [](std::vector<Value>&) {});
      } catch (const core::Failure&) {
      }
    }
    const auto run = [](QueryWorkspace& ws, const std::string& name) {
      std::vector<std::string> out;
      try {
        ws.run(name, [&](std::vector<Value>& row) {
          std::string line;
          for (const auto& v : row) line += exact(v) + "|";
          out.push_back(line);
        });
      } catch (const core::Failure& f) {
        out.push_back("failure " + std::to_string(f.record().number));
      }
      return out;
    };
    QueryWorkspace shared(open_mdb_reader(path));
    for (const auto& name : shared.catalogue().names()) {
      QueryWorkspace own(open_mdb_reader(path));
      const auto expected = run(whole, name);
      EXPECT_EQ(run(own, name), expected) << path << ": " << name;
      EXPECT_EQ(run(shared, name), expected) << path << ": " << name;
      ++queries;
    }
  }
  EXPECT_GT(queries, 50u);
}

}  // namespace
}  // namespace quorvane::database::query
