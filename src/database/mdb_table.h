// One table of the file opened for reading: its definition read and checked, a plan per column
// of how its cells are read, and the walk over its rows. The walk is in mdb_table_walk.cpp; the
// other parts of the class are defined in the files that its declaration names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/mdb_basics.h"
#include "database/page_window.h"
#include "database/table_reader.h"

namespace quorvane::database::mdb_detail {

class MdbReader;

// How a column's cells are read, decided once per table.
struct ColumnPlan {
  enum class Kind : std::uint8_t {
    Plain,       // as its type says
    Calculated,  // a calculated column: the value inside its wrapper
    Complex,     // a multi-valued or attachment column: the joined text of its hidden rows
    Hidden,      // not handed out (version history, as Access lists no such field)
  };
  Kind kind = Kind::Plain;
  int result_type = 0;  // Calculated: the type code of the value in the wrapper
  ComplexKind complex = ComplexKind::None;
  bool hyperlink = false;
  std::int32_t complex_id = 0;
  int out = -1;  // place in the row handed out; -1 for a hidden column
  bool wanted = true;  // decoded by this read; else Null (TableReader::read)
  std::shared_ptr<const TableReader::ComplexCells> cells;  // loaded when the rows are read
};

// Whether a calculated column's values of the type code `type` can be read
// (mdb_calculated_values.cpp).
bool known_result_type(int type);

// A column's entry of the table definition, as far as libmdb does not keep it.
struct ColumnEntry {
  unsigned number = 0;
  unsigned char flags = 0;
  unsigned char ext_flags = 0;
  std::int32_t complex_id = 0;
};

// One table opened for reading on its own libmdb handle, so that reads may nest.
class OpenTable {
 public:
  OpenTable(const MdbReader& reader, std::uint32_t definition_page, const std::string& name);
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  std::vector<ColumnInfo> columns() const;
  // `wanted` as TableReader::read takes it.
  ~OpenTable();
  void read_rows(const RowCallback& on_row, const std::vector<bool>& wanted = {});
  // The same walk a row at a time: start_walk, then next_row until it gives nullptr (the row
  // vector is the walk's, reused for the next row), then end_walk. One walk at a time.
  void start_walk(const std::vector<bool>& wanted);
  std::vector<Value>* next_row();
  void end_walk();
  // The ComplexID of the visible column `name` (letter case ignored): 0 for a column of another
  // kind, -1 when there is no such column.
  std::int32_t complex_id_of(const std::string& name) const;
  // The number of records the table's definition gives.
  std::size_t record_count() const { return table_->num_rows; }

 private:
  [[noreturn]] void damaged() const;  // with the walk: mdb_table_walk.cpp
  struct Walk;
  bool next_page();
  MdbColumn* column(unsigned i) const { return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i)); }
  // mdb_column_plans.cpp
  std::vector<ColumnEntry> read_column_entries(std::uint32_t definition_page);
  void plan_columns(std::uint32_t definition_page);
  int result_type_of(const MdbColumn& col) const;
  // mdb_value_decoding.cpp
  void decode(const MdbColumn& col, const MdbField& field, Value& value);
  void skip(const MdbColumn& col, const MdbField& field, bool calculated, Value& value) const;
  void decode_text(const unsigned char* bytes, std::size_t size, std::string& out);
  // mdb_calculated_values.cpp
  void decode_calculated(const MdbColumn& col, int result_type, const MdbField& field, Value& value);
  // mdb_complex_columns.cpp
  void complex_text(const ColumnPlan& plan, Value& value);
  // mdb_long_values.cpp
  void read_long_value(const unsigned char* field, int size, std::string& out);

  const MdbReader& reader_;
  Handle mdb_;
  MdbCatalogEntry entry_{};
  TableDef table_;
  std::string scratch_;
  std::vector<ColumnPlan> plans_;  // by libmdb's column index
  bool plain_ = true;              // every column Plain: the rows go the short way
  unsigned visible_ = 0;
  std::optional<PageWindow> long_values_;  // the pages of memo and OLE values, made on first use
  const PageWindow* data_pages_ = nullptr;  // the table's pages while a walk is under way
  std::unique_ptr<Walk> walk_;
};

}  // namespace quorvane::database::mdb_detail
