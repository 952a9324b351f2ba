// The two checks the fixtures of saved queries share: a query gives the fields and records worked
// out by hand from the fixture's tables, and a query Access cannot open as a record set fails with
// Access's number and text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/engine.h"
#include "core/error.h"
#include "query_test_support.h"

namespace quorvane::database::query::testing {

struct QueryCase {
  const char* query;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> rows;  // typed(), in the query's order
  bool any_order = false;                      // the query leaves the order of (some) records open
};

inline void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.query; }

inline void expect_fields_and_records(const Database& db, const QueryCase& c) {
  EXPECT_EQ(db.query_fields(c.query), c.fields);
  auto set = db.open_recordset(c.query);
  EXPECT_EQ(set->field_names(), c.fields);
  EXPECT_EQ(set->record_count(), static_cast<long long>(c.rows.size()));
  auto rows = typed_rows(*set);
  auto expected = c.rows;
  if (c.any_order) {
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
  }
  EXPECT_EQ(rows, expected);
}

struct Refusal {
  const char* query;
  int number;
  const char* text;
  bool fields_known;  // Access still lists the fields
};

inline void PrintTo(const Refusal& r, std::ostream* os) { *os << r.query; }

// Opening the records fails, or counting them does (a failure met while the records are read).
inline void expect_refused(const Database& db, const Refusal& r) {
  try {
    db.open_recordset(r.query)->record_count();
    ADD_FAILURE() << "opened";
  } catch (const core::Failure& f) {
    EXPECT_EQ(f.record().number, r.number);
    EXPECT_EQ(f.record().description, r.text);
    EXPECT_EQ(f.record().source, core::kSourceDatabase);
  }
  if (r.fields_known) {
    EXPECT_FALSE(db.query_fields(r.query).empty());
  } else {
    EXPECT_THROW(db.query_fields(r.query), core::Failure);
  }
}

}  // namespace quorvane::database::query::testing
