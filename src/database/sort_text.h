// The sort text of a record set: "[Field] Asc" or "[Field] Desc". The field name is everything
// between the first "[" and the last "]", so names holding "]" work; without brackets the name
// is the text before the order word. The order word is optional (ascending) and its letter case
// does not matter.
#pragma once

#include <optional>
#include <string>

namespace quorvane::database {

struct SortOrder {
  std::string field;
  bool descending = false;
};

// Nothing for an empty or blank text; Failure 3075 (syntax error) for a text that is not a sort.
std::optional<SortOrder> parse_sort_text(const std::string& text);

// "[" + field + "] " + order word, the text that asks for that order.
std::string make_sort_text(const std::string& field, const std::string& order_word);

}  // namespace quorvane::database
