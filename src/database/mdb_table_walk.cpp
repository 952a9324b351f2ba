// Opening a table (its definition page checked before libmdb parses it) and walking its rows:
// the pages that its usage map marks, each row found and cracked by libmdb and its cells decoded
// by their column plans.
#include <cstdio>
#include <cstring>

#include "database/mdb_database.h"
#include "database/mdb_table.h"
#include "database/mdb_usage_map.h"

namespace quorvane::database::mdb_detail {

namespace {

constexpr int kMaxColumns = 256;       // libmdb's MDB_MAX_COLS; Access allows 255 fields
constexpr int kMaxRealIndexes = 256;   // Access allows 32 indexes a table
constexpr unsigned kOverflowRowFlag = 0x4000;  // the slot holds a pointer to a row stored elsewhere
constexpr std::size_t kDataWindowPages = 32;  // pages read at once while walking a table

}  // namespace

OpenTable::OpenTable(const MdbReader& reader, std::uint32_t definition_page, const std::string& name)
    : reader_(reader), mdb_(reader.clone_handle()) {
  MdbHandle* mdb = mdb_.get();
  const auto& shape = reader_.shape();
  if (definition_page == 0 || definition_page >= shape.page_count) damaged();
  if (mdb_read_pg(mdb, definition_page) != static_cast<ssize_t>(shape.page_size)) damaged();
  const unsigned char* page = mdb->pg_buf;
  const MdbFormatConstants* fmt = mdb->fmt;
  if (page[0] != MDB_PAGE_TABLE) damaged();
  // What libmdb trusts when it walks the definition: column and index counts. (The count of
  // variable columns includes deleted ones, so it may exceed the column count.)
  const unsigned columns = le16(page + fmt->tab_num_cols_offset);
  const unsigned variable_columns = le16(page + fmt->tab_num_cols_offset - 2);
  const std::uint32_t real_indexes = le32(page + fmt->tab_num_ridxs_offset);
  if (columns == 0 || columns > kMaxColumns || variable_columns > kMaxColumns || real_indexes > kMaxRealIndexes) {
    damaged();
  }

  entry_.mdb = mdb;
  entry_.object_type = MDB_TABLE;
  entry_.table_pg = definition_page;
  std::snprintf(entry_.object_name, sizeof entry_.object_name, "%s", name.c_str());
  table_.reset(mdb_read_table(&entry_));
  if (!table_) damaged();
  if (mdb_read_columns(table_.get()) == nullptr || table_->columns->len != table_->num_cols) damaged();
  if (table_->usage_map == nullptr || table_->map_sz == 0) damaged();
  plan_columns(definition_page);
}

void OpenTable::damaged() const { fail(core::err::CannotOpenDatabase, reader_.path()); }

// Where a walk over the rows stands: the pages it reads and the place on the current page.
struct OpenTable::Walk {
  Walk(PageWindow data, PageWindow map, const MdbTableDef& table, std::size_t page_size, unsigned visible)
      : data_pages(std::move(data)),
        map_pages(std::move(map)),
        mapped(UsageMap::known(table.usage_map, static_cast<std::size_t>(table.map_sz))),
        usage(table.usage_map, static_cast<std::size_t>(table.map_sz), page_size, map_pages),
        fields(table.num_cols),
        row(visible) {}

  PageWindow data_pages;
  PageWindow map_pages;
  bool mapped;
  UsageMap usage;  // reads map_pages
  std::vector<MdbField> fields;
  std::vector<Value> row;
  bool every = true;           // every column wanted
  std::uint64_t current = 0;   // the page in the handle's buffer (0: none yet)
  unsigned rows_on_page = 0;
  unsigned next = 0;           // the next row slot of that page
  bool done = false;
};

OpenTable::~OpenTable() = default;

void OpenTable::read_rows(const RowCallback& on_row, const std::vector<bool>& wanted) {
  start_walk(wanted);
  struct End {
    OpenTable& table;
    ~End() { table.end_walk(); }
  } end{*this};
  while (std::vector<Value>* row = next_row()) {
    on_row(*row);
    // The callback may have read other tables through other handles; this handle's page is
    // still its own.
  }
}

void OpenTable::start_walk(const std::vector<bool>& wanted) {
  MdbHandle* mdb = mdb_.get();
  walk_ = std::make_unique<Walk>(reader_.pages(mdb, kDataWindowPages), reader_.pages(mdb, 1), *table_,
                                 reader_.shape().page_size, visible_);
  data_pages_ = &walk_->data_pages;
  for (ColumnPlan& plan : plans_) {
    const auto out = static_cast<std::size_t>(plan.out);
    plan.wanted = wanted.empty() || (plan.out >= 0 && out < wanted.size() && wanted[out]);
    if (!plan.wanted) {
      walk_->every = false;
      continue;
    }
    if (plan.kind == ColumnPlan::Kind::Complex &&
        (plan.complex == ComplexKind::MultiValue || plan.complex == ComplexKind::Attachment)) {
      plan.cells = reader_.cells_of(plan.complex_id);
    }
  }
}

void OpenTable::end_walk() {
  data_pages_ = nullptr;
  walk_.reset();
}

// Puts the next page the table owns into the handle's buffer; false past the last one.
bool OpenTable::next_page() {
  Walk& w = *walk_;
  MdbHandle* mdb = mdb_.get();
  const auto& shape = reader_.shape();
  const unsigned row_count_offset = mdb->fmt->row_count_offset;
  const unsigned max_rows = static_cast<unsigned>((shape.page_size - row_count_offset - 2) / 2);
  for (;;) {
    std::uint64_t next = 0;
    if (w.mapped) {
      const std::int64_t found = w.usage.next_after(w.current);
      if (found < 0) damaged();  // a page of the usage map is missing
      if (found == 0 || static_cast<std::uint64_t>(found) <= w.current) return false;
      next = static_cast<std::uint64_t>(found);
      if (next >= shape.page_count) damaged();  // the table owns pages past the end of the file
    } else {
      // An unknown kind of usage map: look at every page, as libmdb does.
      next = w.current + 1;
      if (next >= shape.page_count) return false;
    }
    w.current = next;
    const unsigned char* read = w.data_pages.page(next);
    if (read == nullptr) damaged();
    // libmdb finds and cracks the rows in the handle's page buffer.
    std::memcpy(mdb->pg_buf, read, shape.page_size);
    mdb->cur_pg = static_cast<guint32>(next);
    const unsigned char* page = mdb->pg_buf;
    if (page[0] != MDB_PAGE_DATA || le32(page + 4) != entry_.table_pg) continue;
    w.rows_on_page = le16(page + row_count_offset);
    if (w.rows_on_page > max_rows) damaged();
    w.next = 0;
    return true;
  }
}

std::vector<Value>* OpenTable::next_row() {
  Walk& w = *walk_;
  if (w.done) return nullptr;
  MdbHandle* mdb = mdb_.get();
  MdbTableDef* table = table_.get();
  const unsigned row_count_offset = mdb->fmt->row_count_offset;
  for (;;) {
    if (w.next >= w.rows_on_page) {
      if (!next_page()) {
        w.done = true;
        return nullptr;
      }
      continue;
    }
    const unsigned r = w.next++;
    const unsigned char* page = mdb->pg_buf;
    const unsigned slot = le16(page + row_count_offset + 2 + 2 * r);
    if (slot & kOverflowRowFlag) continue;  // libmdb reads rows where they are stored
    int start = 0;
    std::size_t size = 0;
    if (mdb_find_row(mdb, static_cast<int>(r), &start, &size) != 0) damaged();
    if (size == 0) continue;
    start &= static_cast<int>(kOffsetMask);
    std::vector<MdbField>& fields = w.fields;
    std::vector<Value>& row = w.row;
    if (mdb_crack_row(table, start, size, fields.data()) < 0) damaged();
    if (plain_ && w.every) {
      for (unsigned i = 0; i < table->num_cols; ++i) {
        decode(*column(static_cast<unsigned>(fields[i].colnum)), fields[i], row[i]);
      }
    } else {
      for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto c = static_cast<unsigned>(fields[i].colnum);
        const ColumnPlan& plan = plans_[c];
        if (plan.out < 0) continue;
        Value& value = row[static_cast<std::size_t>(plan.out)];
        if (!plan.wanted) {
          skip(*column(c), fields[i], plan.kind == ColumnPlan::Kind::Calculated, value);
          continue;
        }
        switch (plan.kind) {
          case ColumnPlan::Kind::Calculated:
            decode_calculated(*column(c), plan.result_type, fields[i], value);
            break;
          case ColumnPlan::Kind::Complex:
            decode(*column(c), fields[i], value);
            complex_text(plan, value);
            break;
          default: decode(*column(c), fields[i], value); break;
        }
      }
    }
    return &row;
  }
}

}  // namespace quorvane::database::mdb_detail
