// The record count text: set by the data rows, written by the footer. It is the number of records
// of the last source as decimal text, or empty when there were none; empty until a run sets it.
#pragma once

#include <string>

namespace quorvane::generate {

std::string& record_count_text();

}  // namespace quorvane::generate
