// Every function of the query engine in one table. An entry carries the Access name by which a
// query calls it, how many arguments it takes, how the type of its result follows, what kind of
// function it is (a plain function, a total that aggregates, a domain function, one the translator
// writes inline) and its implementation: the SQLite function it becomes and the code registered
// for that function. The operators that the translation spells as SQLite functions (Like, &, +
// on mixed operands, ...) are in the table too, without an Access name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "database/value.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace quorvane::database {
class TextCollator;
}

namespace quorvane::database::query {

enum class FunctionKind : std::uint8_t {
  Scalar,    // called as the SQLite function `sql_name`
  Total,     // aggregates its argument over the records of a group (Sum, Count, First, ...)
  Domain,    // DLookup, DSum, ...: a query of its own per record (domain_statement)
  Inline,    // written into the SQL by the translator (IIf, Nz, Switch, Choose, IsNull, CVar)
  Operator,  // no Access name: an operator of the translation spelled as a SQLite function
};

enum class ResultRule : std::uint8_t {
  Fixed,        // `type`
  SameAsFirst,  // the first argument's numeric type (Int, Fix, Abs, Round)
  AsFirst,      // exactly the first argument's type (CVar, Min, Max, First, Last)
  SumOf,        // Sum: Long for whole numbers; Currency, Decimal and dates kept; else Double
  AverageOf,    // Avg: Currency, Decimal and dates kept; else Double
  DomainOf,     // the type of the domain function's own query
  Inline,       // worked out by the translator
};

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);
using FinalFn = void (*)(sqlite3_context*);

inline constexpr std::uint8_t kAnyCount = 255;

struct FunctionSpec {
  const char* access_name;  // nullptr for operators
  const char* sql_name;     // the SQLite function; nullptr for the inline ones
  FunctionKind kind;
  std::uint8_t min_args;
  std::uint8_t max_args;    // kAnyCount: no limit
  ResultRule result;
  ValueType type;           // for ResultRule::Fixed
  bool pass_type;           // the first argument's static type is passed as a last argument
  unsigned numeric_args;    // bit i: argument i is read as a number
  ScalarFn scalar;          // the implementation; a total's step. nullptr: SQLite's own or none
  FinalFn final;            // a total's final step
  bool deterministic;

  bool aggregates() const { return kind == FunctionKind::Total; }
  // How many arguments SQLite passes (-1: any number).
  int sql_arity() const;
};

// The function of that Access name (letter case ignored, a trailing $ already removed); nullptr
// when Access has no such function in queries.
const FunctionSpec* find_function(const std::string& name);

// The whole table.
std::span<const FunctionSpec> all_functions();

// The Access SQL that a domain function (DLookup, DSum, ...) runs over its domain, without its
// criteria: SELECT expression FROM [domain], the expression inside the total for all but DLookup.
std::string domain_statement(const std::string& function, const std::string& expression, const std::string& domain);

// The SQLite function that runs domain functions (registered by the query workspace, which owns
// the queries they run): qv_domain(function, expression, domain, criteria).
inline constexpr const char* kDomainFunction = "qv_domain";

// The total that Sum over money becomes: exact in ten-thousandths.
inline constexpr const char* kMoneySum = "qv_cur_sum";

// The name of the collation that compares text as Access does for equality (letter case ignored).
inline constexpr const char* kTextCollation = "QVTEXT";

// The name of the collation that orders text as Access orders it in <, >, Between, Min and Max:
// the database's sort order (letter case ignored, accented letters beside their base letter).
inline constexpr const char* kOrderCollation = "QVORDER";

// The function GROUP BY groups text by: for text a key that, compared as bytes, compares as QVTEXT
// compares the texts; other values unchanged. SQLite sorts a grouping's records by it without a
// collating call per comparison. The key is never shown: a group's text is its first record's.
inline constexpr const char* kGroupKeyFunction = "qv_groupkey";

// Registers the table's implementations, the collations QVTEXT and QVORDER, qv_sortkey(x) (for
// text the byte key that sorts as the database's sort order, other values unchanged) and
// qv_groupkey(x). `collator` must outlive the connection. Returns false (with SQLite's message in
// `error`) when a registration fails.
bool register_access_functions(sqlite3* db, const TextCollator* collator, std::string& error);

}  // namespace quorvane::database::query
