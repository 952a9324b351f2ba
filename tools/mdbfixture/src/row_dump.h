// The rows a description stands for, as canonical text: one line per row, values separated by
// tabs. Tests compare what a reader gets back from the written file against this text, so it is
// defined once here and documented in README.md.
#pragma once

#include <ostream>

#include "description.h"

namespace quorvane::mdbfixture {

// For each table: "table <name>", "columns <name>:<type>..." (tab separated), then the rows.
void DumpRows(const Description& description, std::ostream& out);

// Canonical text of one value: "\N" for Null; text with \\ \t \n \r escaped; Yes/No as 1 or 0;
// Single and Double in their shortest round-trip form; currency with four decimals; dates "YYYY-MM-DD HH:MM:SS";
// OLE as lower-case hex.
std::string CanonicalValue(const Value& value, const ColumnSpec& column);

// "Text(50)", "Memo", "Long", ...
std::string TypeName(const ColumnSpec& column);

}  // namespace quorvane::mdbfixture
