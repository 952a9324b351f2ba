// Text compared without regard to letter case, as queries compare text for equality: a table for
// ASCII, Unicode case folding for the rest. A byte that is not UTF-8 stands for itself.
#pragma once

#include <string>

namespace quorvane::database::query::sqlite_fn {

// The text's code points, case-folded.
std::u32string folded(const char* s, int n);

// The collation QVTEXT: negative, 0 or positive.
int compare_text(void*, int na, const void* a, int nb, const void* b);

}  // namespace quorvane::database::query::sqlite_fn
