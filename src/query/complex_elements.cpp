#include "query/complex_elements.h"

#include <sqlite3.h>

#include "query/sqlite_values.h"
#include "text/names.h"

namespace quorvane::database::query {

namespace {

constexpr const char* kLink = "ep";

std::string quoted(const std::string& internal) { return "\"" + internal + "\""; }

void bind_text(sqlite3_stmt* st, int i, const std::string& s) {
  sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

ComplexPart complex_part(std::string_view name) {
  const std::string n(name);
  if (same_name(n, "Value")) return ComplexPart::Value;
  if (same_name(n, "FileName")) return ComplexPart::FileName;
  if (same_name(n, "FileType")) return ComplexPart::FileType;
  return ComplexPart::None;
}

const char* complex_part_name(ComplexPart part) {
  switch (part) {
    case ComplexPart::Value: return "Value";
    case ComplexPart::FileName: return "FileName";
    case ComplexPart::FileType: return "FileType";
    case ComplexPart::None: break;
  }
  return "";
}

bool part_fits(ComplexKind kind, ComplexPart part) {
  if (kind == ComplexKind::MultiValue) return part == ComplexPart::Value;
  if (kind == ComplexKind::Attachment) return part == ComplexPart::FileName || part == ComplexPart::FileType;
  return false;
}

bool has_elements(const FieldDef& f) {
  return f.complex == ComplexKind::MultiValue || f.complex == ComplexKind::Attachment;
}

bool has_element_columns(const SourceSchema& s) {
  if (!s.is_table) return false;
  for (const auto& f : s.fields)
    if (has_elements(f)) return true;
  return false;
}

std::string element_table(const std::string& table_sql_name, std::size_t index) {
  return table_sql_name + "x" + std::to_string(index);
}

std::string element_alias(const std::string& alias, std::size_t index) { return alias + "x" + std::to_string(index); }

const char* element_column(ComplexPart part) {
  switch (part) {
    case ComplexPart::FileName: return "efn";
    case ComplexPart::FileType: return "eft";
    default: return "ev";
  }
}

std::string element_marker(const std::string& alias) { return "/*elements " + alias + "*/"; }

std::string joined_item(const std::string& table_sql_name, const std::string& alias,
                        const std::set<std::size_t>& columns) {
  std::string sql = quoted(table_sql_name) + " AS " + quoted(alias);
  if (columns.empty()) return sql;
  sql = "(" + sql;
  for (const std::size_t i : columns) {
    const std::string e = quoted(element_alias(alias, i));
    sql += " LEFT JOIN " + quoted(element_table(table_sql_name, i)) + " AS " + e + " ON " + e + "." + quoted(kLink) +
           " = " + quoted(alias) + ".rowid";
  }
  return sql + ")";
}

bool names_table(std::string_view sql, const std::string& table_sql_name) {
  return sql.find(quoted(table_sql_name)) != std::string_view::npos;
}

ValueType element_type(const TableReader::ComplexCells& cells) {
  for (const auto& [link, items] : cells)
    for (const auto& item : items)
      if (!item.value.is_null()) return item.value.type;
  return ValueType::Null;
}

std::string load_elements(sqlite3* db, const TableReader& reader, const std::string& table,
                          const std::string& table_sql_name, std::size_t index, const FieldDef& field) {
  const std::string name = quoted(element_table(table_sql_name, index));
  const bool files = field.complex == ComplexKind::Attachment;
  const std::string text = sql_column_type(ValueType::Text);
  std::string create = "CREATE TABLE " + name + " (" + quoted(kLink) + " INTEGER, ";
  create += files ? quoted("efn") + " " + text + ", " + quoted("eft") + " " + text
                  : quoted("ev") + " " + sql_column_type(field.element);
  const std::string insert = "INSERT INTO " + name + " VALUES (?, ?" + std::string(files ? ", ?)" : ")");
  if (sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);

  std::string failure;
  sqlite3_stmt* st = nullptr;
  const auto cells = reader.complex_cells(table, field.name);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  try {
    if (sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK) failure = sqlite3_errmsg(db);
    std::int64_t record = 0;
    if (failure.empty() && cells && !cells->empty()) {
      std::vector<bool> link(index + 1, false);
      link[index] = true;  // only the cells' links are read
      reader.read(table, link, [&](std::vector<Value>& row) {
        ++record;
        if (!failure.empty() || index >= row.size()) return;
        const Value& cell = row[index];
        if (cell.type != ValueType::Text || cell.integer == 0) return;
        const auto found = cells->find(static_cast<std::int32_t>(cell.integer));
        if (found == cells->end()) return;
        for (const ComplexItem& item : found->second) {
          sqlite3_bind_int64(st, 1, record);
          if (files) {
            bind_text(st, 2, item.file_name);
            bind_text(st, 3, item.file_type);
          } else {
            sqlite_fn::bind_stored(st, 2, item.value);
          }
          if (sqlite3_step(st) != SQLITE_DONE) failure = sqlite3_errmsg(db);
          sqlite3_reset(st);
          if (!failure.empty()) return;
        }
      });
    }
  } catch (...) {
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, ("DROP TABLE " + name).c_str(), nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (failure.empty()) {
    const std::string by_link = "CREATE INDEX " + quoted(element_table(table_sql_name, index) + "l") + " ON " + name +
                                " (" + quoted(kLink) + ")";
    if (sqlite3_exec(db, by_link.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) failure = sqlite3_errmsg(db);
  }
  if (!failure.empty()) sqlite3_exec(db, ("DROP TABLE " + name).c_str(), nullptr, nullptr, nullptr);
  return failure;
}

}  // namespace quorvane::database::query
