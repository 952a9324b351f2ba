// qv_distinct(flags, v1, v2, ...): 1 for the first record of a statement's run with these values,
// 0 for every later one, so that WHERE qv_distinct(...) keeps the records a SELECT DISTINCT
// keeps, each the first reading of its values. Values compare as DISTINCT compares them: Nulls
// alike, numbers by value (1 and 1.0 alike), blobs by bytes, text by bytes or, where the flag
// for its place is 'F', as the text collation does (letter case aside). `flags` must be a
// constant: the values seen so far belong to the place in the statement that calls it, from
// the statement's start until it is reset.
#pragma once

#include <sqlite3.h>

namespace quorvane::database::query {

inline constexpr const char* kDistinctFunction = "qv_distinct";

void fn_distinct(sqlite3_context* ctx, int argc, sqlite3_value** argv);

}  // namespace quorvane::database::query
