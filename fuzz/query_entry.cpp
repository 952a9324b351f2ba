// Saved queries rebuilt from arbitrary catalogue rows, translated and run over a real
// database's stored tables; ad-hoc statements (union SQL and the rest) the same way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "database/mdb_reader.h"
#include "text/names.h"
#include "query/query_workspace.h"
#include "fuzz_entries.h"
#include "query_rows.h"

namespace quorvane::fuzz {

namespace {

using database::CatalogueEntry;
using database::ColumnInfo;
using database::RowCallback;
using database::TableReader;
using database::Value;
using database::ValueType;

// The stored tables of a real file with its saved queries replaced by the fuzzed ones: the
// catalogue lists the file's tables and the fuzzed queries, and MSysQueries holds their rows.
class FuzzedCatalogue : public TableReader {
 public:
  FuzzedCatalogue(std::shared_ptr<const TableReader> base, const TextQueries& queries) : base_(std::move(base)) {
    for (const auto& entry : base_->catalogue()) {
      if (entry.type != database::object_type::Query) catalogue_.push_back(entry);
    }
    std::int32_t id = static_cast<std::int32_t>(0x80000001u);
    for (const auto& q : queries.queries) {
      CatalogueEntry entry;
      entry.name = q.name;
      entry.type = database::object_type::Query;
      entry.flags = q.flags;
      entry.id = id;
      catalogue_.push_back(entry);
      std::uint32_t order = 0;
      for (const auto& r : q.rows) {
        std::vector<Value> row(7);
        row[0] = Value::from_int(ValueType::Long, id);
        row[1] = Value::from_int(ValueType::Byte, r.attribute);
        if (r.expression) row[2] = Value::from_text(ValueType::Memo, *r.expression);
        if (r.flag) row[3] = Value::from_int(ValueType::Integer, *r.flag);
        if (r.name1) row[4] = Value::from_text(ValueType::Text, *r.name1);
        if (r.name2) row[5] = Value::from_text(ValueType::Text, *r.name2);
        ++order;
        const char big_endian[4] = {static_cast<char>(order >> 24), static_cast<char>(order >> 16),
                                    static_cast<char>(order >> 8), static_cast<char>(order)};
        row[6] = Value::from_text(ValueType::Binary, std::string(big_endian, 4));
        rows_.push_back(std::move(row));
      }
      ++id;
    }
    // The file may have no query catalogue of its own.
    if (base_->find_table(kQueries) == nullptr) {
      CatalogueEntry entry;
      entry.name = kQueries;
      entry.type = database::object_type::Table;
      catalogue_.push_back(entry);
    }
  }

  const std::string& path() const override { return base_->path(); }
  int jet_version() const override { return base_->jet_version(); }
  int sort_order() const override { return base_->sort_order(); }
  bool ansi_query_mode() const override { return base_->ansi_query_mode(); }
  const std::vector<CatalogueEntry>& catalogue() const override { return catalogue_; }
  const CatalogueEntry* find_table(const std::string& name) const override {
    for (const auto& entry : catalogue_) {
      if (entry.type == database::object_type::Table && database::same_name(entry.name, name)) return &entry;
    }
    return nullptr;
  }
  std::vector<ColumnInfo> columns(const std::string& table) const override {
    if (!database::same_name(table, kQueries)) return base_->columns(table);
    const auto column = [](const char* name, ValueType type) {
      ColumnInfo c;
      c.name = name;
      c.type = type;
      return c;
    };
    return {column("ObjectId", ValueType::Long), column("Attribute", ValueType::Byte),
            column("Expression", ValueType::Memo), column("Flag", ValueType::Integer),
            column("Name1", ValueType::Text),      column("Name2", ValueType::Text),
            column("Order", ValueType::Binary)};
  }
  using TableReader::read;
  void read(const std::string& table, const std::vector<bool>& wanted, const RowCallback& on_row) const override {
    if (!database::same_name(table, kQueries)) return base_->read(table, wanted, on_row);
    std::vector<Value> row;
    for (const auto& stored : rows_) {
      row = stored;
      if (!wanted.empty()) {
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i >= wanted.size() || !wanted[i]) row[i] = Value::null();
        }
      }
      on_row(row);
    }
  }
  std::shared_ptr<const ComplexCells> complex_cells(const std::string& table,
                                                    const std::string& column) const override {
    if (database::same_name(table, kQueries)) return std::make_shared<const ComplexCells>();
    return base_->complex_cells(table, column);
  }

 private:
  static constexpr const char* kQueries = "MSysQueries";
  std::shared_ptr<const TableReader> base_;
  std::vector<CatalogueEntry> catalogue_;
  std::vector<std::vector<Value>> rows_;
};

// Stops a walk after this many records: a cross join of the file's tables is large but not
// wrong, and a query's later records go through the same code as its first.
struct EnoughRows {};
constexpr int kMostRows = 2000;

void walk(const std::function<void(const RowCallback&)>& run) {
  int seen = 0;
  try {
    run([&](std::vector<Value>& row) {
      for (const Value& v : row) (void)v.text.size();
      if (++seen >= kMostRows) throw EnoughRows{};
    });
  } catch (const EnoughRows&) {
  }
}

}  // namespace

void fuzz_saved_queries(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<const TableReader> base = database::open_mdb_reader(fuzz_files().query_database);
  const TextQueries queries = parse_query_rows(std::string(reinterpret_cast<const char*>(data), size));
  if (queries.queries.size() > 32 || queries.statements.size() > 8) return;

  auto tables = std::make_shared<FuzzedCatalogue>(base, queries);
  database::query::QueryWorkspace workspace(tables);
  for (const std::string& name : workspace.catalogue().names()) {
    try {
      (void)workspace.fields(name);
      workspace.check_openable(name);
      walk([&](const RowCallback& sink) { workspace.run(name, sink); });
    } catch (const core::Failure&) {
      // the query is refused as Access would refuse it; the next one may work
    }
  }
  for (const std::string& sql : queries.statements) {
    try {
      (void)workspace.translate_statement(sql);
      walk([&](const RowCallback& sink) { workspace.run_statement(sql, sink); });
    } catch (const core::Failure&) {
    }
  }
}

}  // namespace quorvane::fuzz
