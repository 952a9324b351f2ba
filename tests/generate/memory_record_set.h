// A record set held in memory, for feeding the data rows exact values of every type.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/record_set.h"

namespace quorvane::testing {

class MemoryRecordSet : public database::RecordSet {
 public:
  using Row = std::vector<database::Value>;

  MemoryRecordSet(std::vector<std::string> fields, std::vector<Row> rows);
  // `count` rows made on demand by `make_row(index)`.
  MemoryRecordSet(std::vector<std::string> fields, long long count, std::function<Row(long long)> make_row);

  const std::vector<std::string>& field_names() const override { return fields_; }
  int field_index(const std::string& name) const override;
  long long record_count() const override { return count_; }
  bool eof() const override { return position_ >= count_; }
  void move_next() override;
  const database::Value& value(int field) const override;
  void set_sort(const std::string&) override {}
  std::unique_ptr<database::RecordSet> open_recordset() override;
  void close() override { *closed_ = true; }

  // Set when the record set is closed; stays readable after the set is gone.
  std::shared_ptr<bool> closed() const { return closed_; }

 private:
  void load();

  std::vector<std::string> fields_;
  std::vector<Row> rows_;
  long long count_;
  std::function<Row(long long)> make_row_;
  long long position_ = 0;
  Row current_;
  std::shared_ptr<bool> closed_ = std::make_shared<bool>(false);
};

// Shortcuts for values.
database::Value text(const std::string& s);
database::Value null_value();

}  // namespace quorvane::testing
