// Read access to the stored tables of one open Access file: the object catalogue (MSysObjects),
// a table's columns and its rows as typed Values, in the table's own order. This is the one door
// through which everything above the engine (record sets, saved queries) reaches table data.
//
// A TableReader is shared (std::shared_ptr) by the Database that opened it and by every record
// set or query that still needs rows, so that it outlives a Database replaced by a newer open.
// All calls come from one thread. Reads may nest (a row callback may start another read).
// Damage met while reading throws core::Failure 3049 naming the file; no call crashes or hangs on
// a damaged file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/value.h"

namespace quorvane::database {

// Object types of the catalogue (MSysObjects.Type as stored; forms, reports, macros and modules
// have negative numbers).
namespace object_type {
inline constexpr int Table = 1;
inline constexpr int LinkedOdbcTable = 4;
inline constexpr int Query = 5;
inline constexpr int LinkedTable = 6;
}  // namespace object_type

// One row of the object catalogue.
struct CatalogueEntry {
  std::string name;
  int type = 0;              // MSysObjects.Type
  std::uint32_t flags = 0;   // MSysObjects.Flags
  std::int32_t id = 0;       // MSysObjects.Id; for a table its definition page is id & 0xFFFFFF
  std::int32_t parent_id = 0;
  std::string database;      // MSysObjects.Database: the file of a linked table
  std::string foreign_name;  // MSysObjects.ForeignName: the linked table's own name
  std::string connect;       // MSysObjects.Connect: a linked table's connection text (";PWD=...")
  bool complex_storage = false;  // the hidden table of a multi-valued, attachment or history column
};

// What a column of kind "complex" (Access 2007 and later) holds. Its cell in the table is a
// number that links the record to rows of a hidden table (f_<GUID>_<column>), named with the
// column in MSysComplexColumns.
enum class ComplexKind : std::uint8_t {
  None,            // an ordinary column
  MultiValue,      // several values of one type
  Attachment,      // attached files
  VersionHistory,  // the history of an append-only memo: never listed as a field
  Unknown,         // a complex column this reader cannot place (damaged or of a newer kind)
};

// One element of a multi-valued or attachment cell, in stored order.
struct ComplexItem {
  Value value;            // a multi-valued column's value, typed by the column's value type
  std::string file_name;  // an attachment's file name
  std::string file_type;  // an attachment's file type (its extension, as Access stores it)
};

// One column of a stored table, in field order.
struct ColumnInfo {
  std::string name;
  ValueType type = ValueType::Null;  // the type every non-Null value of this column has
  int storage_type = 0;              // the file's type code (libmdb MDB_TEXT, MDB_LONGINT, ...)
  int size = 0;                      // declared size in bytes (Jet 4 text: two bytes a character)
  int precision = 0;                 // Decimal columns
  int scale = 0;                     // Decimal columns
  bool auto_number = false;
  bool hyperlink = false;   // a Memo column marked as hyperlink: display#address#sub-address#tip
  bool calculated = false;  // an Access 2010 calculated column: `type` is its result type
  ComplexKind complex = ComplexKind::None;  // MultiValue and Attachment cells hold joined text
};

// Receives one row: one Value per column, in field order. The vector is reused for the next
// row; move out of it what must be kept.
using RowCallback = std::function<void(std::vector<Value>& row)>;

class TableReader {
 public:
  virtual ~TableReader() = default;

  // The path the file was opened with.
  virtual const std::string& path() const = 0;
  // 0 Jet 3, 1 Jet 4, 2 and up ACE (libmdb's MDB_VER_* numbers).
  virtual int jet_version() const = 0;
  // The database's sort order (a Windows locale id such as 1033), used to collate text.
  virtual int sort_order() const = 0;
  // True when the database's "ANSI Query Mode" property is set: its saved queries were written
  // with the wildcards % and _ in Like. False when the property is missing, 0 or unreadable.
  virtual bool ansi_query_mode() const = 0;

  // The code page of an Access 97 file's text (jet3_code_page.h); 0 for files that store Unicode.
  virtual int text_code_page() const { return 0; }

  // Every row of MSysObjects, in the catalogue's stored order.
  virtual const std::vector<CatalogueEntry>& catalogue() const = 0;
  // The local table (type 1, system tables included) of that name, letter case ignored;
  // nullptr when there is none.
  virtual const CatalogueEntry* find_table(const std::string& name) const = 0;

  // The columns of a local table. Failure 3078 when there is no such table, 3049 on damage.
  virtual std::vector<ColumnInfo> columns(const std::string& table) const = 0;

  // Calls `on_row` for every row of a local table, in the table's own order. Failure 3078 when
  // there is no such table, 3049 on damage; a failure thrown by `on_row` passes through.
  // A multi-valued or attachment cell is Text: its values (each as text by its own type's rules,
  // numbers with "." as decimal point) or its file names, in stored order, joined by ", ";
  // empty when it holds none, and empty too when its hidden table is missing or damaged. Such a
  // cell's `integer` keeps the record's link (its key in complex_cells), 0 when it has none.
  // Version-history columns are left out, as in columns().
  void read(const std::string& table, const RowCallback& on_row) const { read(table, {}, on_row); }
  // The same, decoding only the columns `wanted` marks (by place in columns(); a column past its
  // end is not wanted; empty: every column). The others are Null in every row: their values are
  // not decoded, and the pages a memo, OLE or calculated memo value points to, the hidden rows of a
  // multi-valued or attachment column, are not read. Damage in the row itself (its place on the
  // page, a column's bytes outside the row or too short for the column's type) fails as before
  // whatever is wanted; damage only in what an unwanted value points to is not seen.
  virtual void read(const std::string& table, const std::vector<bool>& wanted, const RowCallback& on_row) const = 0;

  // The rows of read() one at a time, for a reader that pulls them: next() gives the next row
  // (nullptr after the last), valid until the following call. The reader must outlive the scan,
  // which fails as read() does, from scan() or next().
  class RowScan {
   public:
    virtual ~RowScan() = default;
    virtual std::vector<Value>* next() = 0;
  };
  // A reader that cannot walk a row at a time hands out the rows read() gave, kept in memory.
  virtual std::unique_ptr<RowScan> scan(const std::string& table, const std::vector<bool>& wanted) const {
    class Kept : public RowScan {
     public:
      std::vector<Value>* next() override { return at_ < rows_.size() ? &rows_[at_++] : nullptr; }
      std::vector<std::vector<Value>> rows_;
      std::size_t at_ = 0;
    };
    auto kept = std::make_unique<Kept>();
    read(table, wanted, [&kept](std::vector<Value>& row) { kept->rows_.push_back(row); });
    return kept;
  }
  // How many records the table's definition says it holds: a figure for planning, not checked
  // against the rows (a damaged file may hold fewer). nullopt when this reader cannot tell.
  // Failure 3078 when there is no such table.
  virtual std::optional<std::size_t> record_count(const std::string& table) const {
    (void)table;
    return std::nullopt;
  }
  // The elements of each cell of a multi-valued or attachment column, keyed by the number the
  // table's cell holds (the record's link to the hidden table); every element typed. Empty for
  // a column of another kind, and when the hidden table is missing or damaged. Failure 3078
  // when there is no such table, 3265 when the table has no such column.
  using ComplexCells = std::map<std::int32_t, std::vector<ComplexItem>>;
  virtual std::shared_ptr<const ComplexCells> complex_cells(const std::string& table,
                                                            const std::string& column) const = 0;
};

}  // namespace quorvane::database
