#include "database/sort_text.h"

#include <strings.h>

#include "core/error.h"

namespace quorvane::database {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// 0 ascending, 1 descending, -1 not an order word.
int order_word(const std::string& word) {
  if (::strcasecmp(word.c_str(), "asc") == 0) return 0;
  if (::strcasecmp(word.c_str(), "desc") == 0) return 1;
  return -1;
}

[[noreturn]] void syntax_error(const std::string& text) {
  throw core::Failure(core::err::SyntaxError, text, core::kSourceDatabase);
}

}  // namespace

std::optional<SortOrder> parse_sort_text(const std::string& text) {
  const std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  SortOrder order;
  std::string rest;
  if (t.front() == '[') {
    const std::size_t close = t.rfind(']');
    if (close == std::string::npos || close == 0) syntax_error(text);
    order.field = t.substr(1, close - 1);
    rest = trim(t.substr(close + 1));
  } else {
    const std::size_t space = t.find_last_of(" \t");
    if (space != std::string::npos && order_word(t.substr(space + 1)) >= 0) {
      order.field = trim(t.substr(0, space));
      rest = t.substr(space + 1);
    } else {
      order.field = t;
    }
  }
  if (order.field.empty()) syntax_error(text);
  if (!rest.empty()) {
    const int word = order_word(rest);
    if (word < 0) syntax_error(text);
    order.descending = word == 1;
  }
  return order;
}

std::string make_sort_text(const std::string& field, const std::string& order_word) {
  return "[" + field + "] " + order_word;
}

}  // namespace quorvane::database
