// The indentation and row lines shared by the header row and the data rows: row lines start with
// five blanks, cell lines with ten.
#pragma once

#include <string>

namespace quorvane::generate {

inline constexpr const char* kRowIndent = "     ";
inline constexpr const char* kCellIndent = "          ";

// Five blanks and the row start tag.
std::string row_start_line();
// Five blanks and the row end tag.
std::string row_end_line();

}  // namespace quorvane::generate
