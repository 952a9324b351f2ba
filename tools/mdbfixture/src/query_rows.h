// The rows of the query catalogue (MSysQueries) that describe one saved select query, in the form
// Access writes them: attribute 0 (start), 1 (query type), 2 (parameters), 3 (DISTINCT/TOP flags),
// 4 (the database of the input tables), 5 (input tables with aliases), 6 (output columns), 7 (joins), 8 (WHERE), 9 (GROUP BY),
// 10 (HAVING), 11 (ORDER BY) and 255 (end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "description.h"

namespace quorvane::mdbfixture {

struct QueryCatalogRow {
  std::uint8_t attribute = 0;
  std::optional<std::string> name1;
  std::optional<std::string> name2;
  std::optional<std::string> expression;
  std::optional<std::int16_t> flag;
};

namespace query_attribute {
inline constexpr std::uint8_t kStart = 0;
inline constexpr std::uint8_t kType = 1;
inline constexpr std::uint8_t kParameter = 2;
inline constexpr std::uint8_t kFlags = 3;
inline constexpr std::uint8_t kRemoteDatabase = 4;
inline constexpr std::uint8_t kTable = 5;
inline constexpr std::uint8_t kColumn = 6;
inline constexpr std::uint8_t kJoin = 7;
inline constexpr std::uint8_t kWhere = 8;
inline constexpr std::uint8_t kGroupBy = 9;
inline constexpr std::uint8_t kHaving = 10;
inline constexpr std::uint8_t kOrderBy = 11;
inline constexpr std::uint8_t kEnd = 255;
}  // namespace query_attribute

// Select-type bits of the attribute-3 row.
namespace select_flag {
inline constexpr std::int16_t kStar = 0x01;
inline constexpr std::int16_t kDistinct = 0x02;
inline constexpr std::int16_t kDistinctRow = 0x08;
inline constexpr std::int16_t kTop = 0x10;
inline constexpr std::int16_t kPercent = 0x20;
}  // namespace select_flag

inline constexpr std::int16_t kQueryTypeSelect = 1;

std::vector<QueryCatalogRow> QueryCatalogRows(const QuerySpec& query);

}  // namespace quorvane::mdbfixture
