// Rows as bytes, for record sets that keep their rows in memory blocks or temporary files: each
// value is its type byte and its content, so a row reads back exactly as it was written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/value.h"

namespace quorvane::database {

void encode_row(const std::vector<Value>& row, std::string& out);

// Decodes `size` bytes written by encode_row into `row` (resized to the number of values).
void decode_row(const char* bytes, std::size_t size, std::vector<Value>& row);

}  // namespace quorvane::database
