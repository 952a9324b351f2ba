#include "query_rows.h"

namespace quorvane::mdbfixture {

std::vector<QueryCatalogRow> QueryCatalogRows(const QuerySpec& q) {
  namespace a = query_attribute;
  std::vector<QueryCatalogRow> rows;
  auto text = [](const std::string& s) -> std::optional<std::string> {
    if (s.empty()) return std::nullopt;
    return s;
  };
  rows.push_back({a::kStart, {}, {}, {}, 0});
  rows.push_back({a::kType, {}, {}, {}, kQueryTypeSelect});
  for (const auto& p : q.parameters)
    rows.push_back({a::kParameter, p.name, {}, {}, static_cast<std::int16_t>(p.type)});
  std::int16_t flags = 0;
  if (q.select_star) flags |= select_flag::kStar;
  if (q.distinct) flags |= select_flag::kDistinct;
  if (q.distinct_row) flags |= select_flag::kDistinctRow;
  if (q.top) flags |= select_flag::kTop;
  if (q.top && q.top_percent) flags |= select_flag::kPercent;
  rows.push_back({a::kFlags, q.top, {}, {}, flags});
  if (q.database) rows.push_back({a::kRemoteDatabase, q.database->name, {}, q.database->connect, {}});
  for (const auto& t : q.tables) rows.push_back({a::kTable, t.name, text(t.alias), {}, {}});
  for (const auto& c : q.columns) rows.push_back({a::kColumn, text(c.alias), {}, c.expression, 0});
  for (const auto& j : q.joins)
    rows.push_back({a::kJoin, j.left, j.right, j.expression, static_cast<std::int16_t>(j.kind)});
  if (!q.where.empty()) rows.push_back({a::kWhere, {}, {}, q.where, {}});
  for (const auto& g : q.group_by) rows.push_back({a::kGroupBy, {}, {}, g, 0});
  if (!q.having.empty()) rows.push_back({a::kHaving, {}, {}, q.having, {}});
  for (const auto& o : q.order_by)
    rows.push_back({a::kOrderBy, o.descending ? std::optional<std::string>("D") : std::nullopt, {}, o.expression, {}});
  rows.push_back({a::kEnd, {}, {}, {}, {}});
  return rows;
}

}  // namespace quorvane::mdbfixture
