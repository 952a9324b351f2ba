// Registers on a SQLite connection what translated queries call: the collation QVTEXT (text
// compared without regard to letter case, as Access compares), the Access functions as qv_*
// functions (Like, &, conversions, Format, dates, text, numbers) and the totals SQLite lacks
// (First, Last, StDev, StDevP, Var, VarP). Values follow the program's storage in SQLite: Yes/No
// as -1/0, dates as days since 1899-12-30, Currency as a number.
#pragma once

#include <string>

struct sqlite3;

namespace quorvane::database {
class TextCollator;
}

namespace quorvane::database::query {

// The name of the collation that compares text as Access does (letter case ignored).
inline constexpr const char* kTextCollation = "QVTEXT";

// The name of the collation that orders text as Access orders it in <, >, Between, Min and Max:
// the database's sort order (letter case ignored, accented letters beside their base letter).
inline constexpr const char* kOrderCollation = "QVORDER";

// Returns false (with SQLite's message in `error`) when a registration fails. `collator` (which
// must outlive the connection) gives the collation QVORDER and qv_sortkey(x): for text the byte
// key that sorts as the database's sort order, other values unchanged.
bool register_access_functions(sqlite3* db, const TextCollator* collator, std::string& error);

// Access's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc] character lists;
// letter case ignored. Exposed for tests.
bool access_like(const std::string& text, const std::string& pattern);

}  // namespace quorvane::database::query
