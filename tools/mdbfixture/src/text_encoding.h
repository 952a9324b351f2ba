// Text as Jet 4 stores it: UTF-16LE, or, in columns that allow it, the compressed form "FF FE"
// followed by one byte per character when every character lies in U+0001..U+00FF.
#pragma once

#include <string_view>

#include "bytes.h"

namespace quorvane::mdbfixture {

// Appends the stored form of UTF-8 `text` to `out`. Compression is used when `compressible`,
// the text has more than two characters and at most `max_compressed` characters, and every
// character fits in one byte. The text must be valid UTF-8 (descriptions are checked on parsing).
void AppendStoredText(std::string_view text, bool compressible, std::size_t max_compressed, Bytes& out);

// Plain UTF-16LE, as names in table definitions are stored.
void AppendUtf16(std::string_view text, Bytes& out);

}  // namespace quorvane::mdbfixture
