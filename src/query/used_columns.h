// Which columns of the loaded tables a translated statement reads. A loaded table's columns are
// named "c0", "c1", ... in SQLite, and a translation names every column it reads with its source's
// alias ("s0"."c3"; a * is written out as its columns), so those names in its SQL are all it can
// read: a table is loaded with those columns' values and Null in the others. A bare "c3" is a
// result column of the statement or of a derived table (AS "c3"), never a table's column. A
// statement that calls a domain function (DLookup and the others) reads tables through SQL made
// while it runs, so it reads every column.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvane::database::query {

// For each of `count` columns, whether `sql` names it as a source's column ("s0"."c3"). Column
// names of every source count for every table: a column named for one table is loaded for all.
std::vector<bool> used_columns(std::string_view sql, std::size_t count);

// Whether `sql` calls a domain function.
bool calls_domain_function(std::string_view sql);

}  // namespace quorvane::database::query
