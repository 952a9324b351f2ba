#include "query_rows.h"

#include <cstdlib>

namespace quorvane::fuzz {

namespace {

std::optional<std::string> unescape(const std::string& field) {
  if (field == "\\N") return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size()) {
      const char c = field[++i];
      out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::string escape(const std::optional<std::string>& value) {
  if (!value) return "\\N";
  std::string out;
  for (char c : *value) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::vector<std::string> split_tabs(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::optional<int> number(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  if (*end != '\0' || value < -2147483647L || value > 2147483647L) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

TextQueries parse_query_rows(const std::string& text) {
  TextQueries out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("query ", 0) == 0) {
      TextQuery q;
      const std::string rest = line.substr(6);
      const auto blank = rest.find(' ');
      q.flags = static_cast<std::uint32_t>(std::strtoul(rest.substr(0, blank).c_str(), nullptr, 10));
      q.name = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
      out.queries.push_back(std::move(q));
    } else if (line.rfind("row ", 0) == 0 && !out.queries.empty()) {
      const auto fields = split_tabs(line.substr(4));
      const auto field = [&](std::size_t i) -> std::optional<std::string> {
        return i < fields.size() ? unescape(fields[i]) : std::nullopt;
      };
      database::query::CatalogueRow row;
      row.attribute = number(field(0)).value_or(0);
      row.flag = number(field(1));
      row.name1 = field(2);
      row.name2 = field(3);
      row.expression = field(4);
      out.queries.back().rows.push_back(std::move(row));
    } else if (line.rfind("sql ", 0) == 0) {
      out.statements.push_back(unescape(line.substr(4)).value_or(std::string()));
    }
  }
  return out;
}

std::string format_query_rows(const TextQueries& queries) {
  std::string out;
  for (const auto& q : queries.queries) {
    out += "query " + std::to_string(q.flags) + " " + escape(q.name) + "\n";
    for (const auto& row : q.rows) {
      out += "row " + std::to_string(row.attribute) + "\t" +
             escape(row.flag ? std::optional<std::string>(std::to_string(*row.flag)) : std::nullopt) + "\t" +
             escape(row.name1) + "\t" + escape(row.name2) + "\t" + escape(row.expression) + "\n";
    }
  }
  for (const auto& sql : queries.statements) out += "sql " + escape(sql) + "\n";
  return out;
}

}  // namespace quorvane::fuzz
