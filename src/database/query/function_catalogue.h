// The Access functions that saved queries may call and how each becomes SQL: the SQLite function
// registered for it (see sqlite_functions.h), how many arguments it takes and the type of its
// result. IIf, Nz, Switch, Choose, IsNull and the totals are translated inline instead.
#pragma once

#include <cstddef>
#include <string>

#include "database/value.h"

namespace quorvane::database::query {

enum class ResultRule {
  Fixed,        // `type`
  SameAsFirst,  // the first argument's numeric type (Int, Fix, Abs, Round)
  AsFirst,      // exactly the first argument's type (CVar)
};

struct FunctionSpec {
  const char* access_name;
  const char* sql_name;
  std::size_t min_args;
  std::size_t max_args;
  ResultRule result;
  ValueType type;
  bool pass_type;             // the first argument's static type is passed as a last argument
  unsigned numeric_args = 0;  // bit i: argument i is read as a number
};

// The function of that name (letter case ignored, a trailing $ already removed); nullptr when
// Access has no such function in queries.
const FunctionSpec* find_function(const std::string& name);

}  // namespace quorvane::database::query
