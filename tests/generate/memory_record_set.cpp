#include "memory_record_set.h"

#include <strings.h>

#include "core/error.h"

namespace quorvane::testing {

using database::Value;

MemoryRecordSet::MemoryRecordSet(std::vector<std::string> fields, std::vector<Row> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)), count_(static_cast<long long>(rows_.size())) {
  load();
}

MemoryRecordSet::MemoryRecordSet(std::vector<std::string> fields, long long count,
                                 std::function<Row(long long)> make_row)
    : fields_(std::move(fields)), count_(count), make_row_(std::move(make_row)) {
  load();
}

int MemoryRecordSet::field_index(const std::string& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (::strcasecmp(fields_[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
  }
  return -1;
}

void MemoryRecordSet::load() {
  if (eof()) return;
  current_ = make_row_ ? make_row_(position_) : rows_[static_cast<std::size_t>(position_)];
}

void MemoryRecordSet::move_next() {
  if (eof()) throw core::Failure(core::err::NoCurrentRecord, {}, core::kSourceDatabase);
  ++position_;
  load();
}

const Value& MemoryRecordSet::value(int field) const {
  if (eof()) throw core::Failure(core::err::NoCurrentRecord, {}, core::kSourceDatabase);
  if (field < 0 || static_cast<std::size_t>(field) >= current_.size()) {
    throw core::Failure(core::err::ItemNotFound, {}, core::kSourceDatabase);
  }
  return current_[static_cast<std::size_t>(field)];
}

std::unique_ptr<database::RecordSet> MemoryRecordSet::open_recordset() {
  if (make_row_) return std::make_unique<MemoryRecordSet>(fields_, count_, make_row_);
  return std::make_unique<MemoryRecordSet>(fields_, rows_);
}

Value text(const std::string& s) { return Value::from_text(database::ValueType::Text, s); }

Value null_value() { return Value::null(); }

}  // namespace quorvane::testing
