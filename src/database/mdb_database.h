// The open Access file as a TableReader: the checked file, libmdb's handle of it (cloned for
// every table that is read, so that reads may nest), the text code page of a Jet 3 file, the
// catalogue and the complex columns that the opening step reads into it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/jet3_code_page.h"
#include "database/mdb_basics.h"
#include "database/mdb_file_check.h"
#include "database/mdb_table.h"
#include "database/page_window.h"
#include "database/property_data.h"
#include "database/table_reader.h"
#include "text/names.h"

namespace quorvane::database::mdb_detail {

// A complex column as MSysComplexColumns names it.
struct ComplexColumnRef {
  std::string column;
  ComplexKind kind = ComplexKind::Unknown;
  std::string flat_table;  // the hidden table's name; empty when the catalogue has none
};

// The place of the column `name` (letter case ignored) among `columns`; -1 when there is none.
inline int column_index(const std::vector<ColumnInfo>& columns, std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (same_name(columns[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Makes libmdb convert the handle's Jet 3 text (names and values) from `converter` (an iconv
// name such as "CP936") to UTF-8.
void use_code_page(MdbHandle* mdb, const std::string& converter);

class MdbReader : public TableReader {
 public:
  MdbReader(std::string path, FileShape shape, int fd, Handle mdb, int chosen_code_page)
      : path_(std::move(path)), shape_(shape), fd_(fd), base_(std::move(mdb)) {
    if (shape_.version == MDB_VER_JET3) {
      code_page_ = jet3_code_page(chosen_code_page, base_->f->code_page, base_->f->lang_id);
      converter_ = converter_name(code_page_);
      if (converter_.empty()) {
        code_page_ = 1252;
        converter_ = "CP1252";
      }
      use_code_page(base_.get(), converter_);
    }
  }
  ~MdbReader() override { ::close(fd_); }
  MdbReader(const MdbReader&) = delete;
  MdbReader& operator=(const MdbReader&) = delete;

  void read_catalogue();        // mdb_catalogue.cpp
  void read_complex_columns();  // mdb_complex_columns.cpp

  const std::string& path() const override { return path_; }
  int jet_version() const override { return shape_.version; }
  int sort_order() const override { return base_->f->lang_id; }
  bool ansi_query_mode() const override { return ansi_query_mode_; }
  int text_code_page() const override { return code_page_; }
  const std::vector<CatalogueEntry>& catalogue() const override { return catalogue_; }

  const CatalogueEntry* find_table(const std::string& name) const override {
    for (const auto& entry : catalogue_) {
      if (entry.type == object_type::Table && same_name(entry.name, name)) return &entry;
    }
    return nullptr;
  }

  std::vector<ColumnInfo> columns(const std::string& table) const override {
    const CatalogueEntry& entry = require(table);
    const auto page = definition_page(entry);
    auto cached = columns_.find(page);
    if (cached != columns_.end()) return cached->second;
    OpenTable open(*this, page, entry.name);
    auto found = open.columns();
    columns_.emplace(page, found);
    return found;
  }

  using TableReader::read;
  void read(const std::string& table, const std::vector<bool>& wanted, const RowCallback& on_row) const override {
    const CatalogueEntry& entry = require(table);
    OpenTable open(*this, definition_page(entry), entry.name);
    open.read_rows(on_row, wanted);
  }

  std::unique_ptr<RowScan> scan(const std::string& table, const std::vector<bool>& wanted) const override {
    const CatalogueEntry& entry = require(table);
    class Scan : public RowScan {
     public:
      Scan(const MdbReader& reader, std::uint32_t page, const std::string& name, const std::vector<bool>& wanted)
          : open_(reader, page, name) {
        open_.start_walk(wanted);
      }
      std::vector<Value>* next() override { return open_.next_row(); }

     private:
      OpenTable open_;
    };
    return std::make_unique<Scan>(*this, definition_page(entry), entry.name, wanted);
  }

  std::optional<std::size_t> record_count(const std::string& table) const override {
    const CatalogueEntry& entry = require(table);
    return OpenTable(*this, definition_page(entry), entry.name).record_count();
  }

  std::shared_ptr<const ComplexCells> complex_cells(const std::string& table,
                                                    const std::string& column) const override {
    const CatalogueEntry& entry = require(table);
    const std::int32_t id = OpenTable(*this, definition_page(entry), entry.name).complex_id_of(column);
    if (id < 0) fail(core::err::ItemNotFound, column);
    const ComplexColumnRef* ref = complex_column(id);
    if (id == 0 || ref == nullptr ||
        (ref->kind != ComplexKind::MultiValue && ref->kind != ComplexKind::Attachment)) {
      return std::make_shared<const ComplexCells>();
    }
    return cells_of(id);
  }

  const FileShape& shape() const { return shape_; }
  // A window over the file's pages for `mdb`, a handle of this reader's file.
  PageWindow pages(MdbHandle* mdb, std::size_t window) const {
    return PageWindow(fd_, shape_.page_size, shape_.page_count, window, pages_enciphered(*mdb) ? mdb : nullptr);
  }
  MdbHandle* clone_handle() const {
    MdbHandle* clone = mdb_clone_handle(base_.get());
    if (clone == nullptr) throw std::bad_alloc();
    if (!converter_.empty()) use_code_page(clone, converter_);
    return clone;
  }

  // The complex column with that ComplexID; nullptr when MSysComplexColumns has none.
  const ComplexColumnRef* complex_column(std::int32_t complex_id) const {
    auto found = complex_columns_.find(complex_id);
    return found == complex_columns_.end() ? nullptr : &found->second;
  }
  // The hidden rows of a multi-valued or attachment column, read once; empty when its hidden
  // table is missing or damaged.
  std::shared_ptr<const ComplexCells> cells_of(std::int32_t complex_id) const;

  // The property `name` of column `column` of the table defined at `definition_page`, when the
  // catalogue holds the table's properties and they hold it (mdb_catalogue.cpp).
  std::optional<StoredProperty> column_property(std::uint32_t definition_page, const std::string& column,
                                                std::string_view name) const;

 private:
  const CatalogueEntry& require(const std::string& table) const {
    const CatalogueEntry* entry = find_table(table);
    if (entry == nullptr) fail(core::err::InputTableNotFound, table);
    return *entry;
  }
  static std::uint32_t definition_page(const CatalogueEntry& entry) {
    return static_cast<std::uint32_t>(entry.id) & 0xFFFFFFu;
  }
  const CatalogueEntry* find_object(std::int32_t id) const {
    for (const auto& entry : catalogue_) {
      if (entry.id == id) return &entry;
    }
    return nullptr;
  }

  std::string path_;
  FileShape shape_;
  int fd_;  // the file, open for reading: rows are read from it with pread
  Handle base_;
  std::vector<CatalogueEntry> catalogue_;
  bool ansi_query_mode_ = false;
  mutable std::map<std::uint32_t, std::vector<ColumnInfo>> columns_;
  int code_page_ = 0;      // Jet 3: the code page of the file's text; 0 for Unicode files
  std::string converter_;  // its iconv name
  std::map<std::int32_t, ComplexColumnRef> complex_columns_;  // by ComplexID
  std::map<std::uint32_t, std::string> table_properties_;     // the tables' LvProp, by definition page
  mutable std::map<std::int32_t, std::shared_ptr<const ComplexCells>> cells_;  // by ComplexID
};

}  // namespace quorvane::database::mdb_detail
