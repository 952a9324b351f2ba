// Rows of a `generate` directive: every value comes from a small counter-based random function of
// the seed, the row number and the column number, so a table of any size is reproduced exactly
// from its description (and any single row can be computed on its own).
#pragma once

#include <cstdint>
#include <vector>

#include "description.h"

namespace quorvane::mdbfixture {

class RowGenerator {
 public:
  explicit RowGenerator(const TableSpec& table);

  // Fills `row` (resized to the column count) with generated row number `index` (0-based).
  void Fill(std::uint64_t index, std::vector<Value>& row) const;

 private:
  Value Make(std::uint64_t index, std::size_t column) const;

  const TableSpec& table_;
  GeneratorSpec spec_;
  int key_column_ = -1;
};

}  // namespace quorvane::mdbfixture
