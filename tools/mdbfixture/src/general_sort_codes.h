// The character codes of Access's "General" text sort order for U+0000..U+00FF, which text keys of
// catalogue indexes are made of (see general_sort_codes.cpp for the notation).
#pragma once

namespace quorvane::mdbfixture {

extern const char* const kGeneralSortCodes[256];

}  // namespace quorvane::mdbfixture
