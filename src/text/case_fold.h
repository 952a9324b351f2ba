// Text compared without regard to letter case: the one rule for the names of tables, queries,
// fields and parameters and for text in queries (equality, joins, grouping, Like, StrComp's text
// mode). Letters are folded with Unicode's simple case folding (ICU's default folding), one code
// point for one, so "Größe" matches "GRÖßE" but not "GRÖSSE"; accents count ("é" is not "e").
// Folded texts compare code point by code point. A byte that is not part of well-formed UTF-8
// stands for the code point of the same number.
//
// Not the rule for ordering text as the user sees it (record set sort, ORDER BY): that follows the
// database's language (collation.h), where accented letters sit beside their base letters.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::database {

// The folded form of one code point.
char32_t fold_case(char32_t c);

// Negative, 0 or positive as the folded texts compare. ASCII text takes a fast path.
int compare_folded(std::string_view a, std::string_view b);

// The text's code points, folded.
std::u32string folded_code_points(std::string_view utf8);
// The same, appended to `out`.
void append_folded_code_points(std::string_view utf8, std::u32string& out);

// The text folded, as UTF-8 (a byte that stands for itself as the code point it stands for): equal
// for texts that compare equal, a key for maps of names.
std::string folded_utf8(std::string_view utf8);

// A byte key of the text that compares, byte by byte and then by length, exactly as
// compare_folded compares the texts: each folded code point in UTF-8, a byte that stands for
// itself included. Appended to `out`; false, with `out` unchanged, when the key is the text itself
// (ASCII without capitals).
bool append_fold_key(std::string_view utf8, std::string& out);

}  // namespace quorvane::database
