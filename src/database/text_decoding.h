// Text as Jet 4 and ACE files store it: UTF-16 little-endian, or "compressed" (a 0xFF 0xFE mark,
// then runs of one-byte characters and of two-byte units, switched by each 0x00 byte).
#pragma once

#include <cstddef>
#include <string>

namespace quorvane::database {

// Replaces `out` with the UTF-8 form of the stored text. Unpaired surrogates become U+FFFD; an
// odd trailing byte is dropped.
void decode_jet4_text(const unsigned char* bytes, std::size_t size, std::string& out);

// Appends the UTF-8 form of one code point.
void append_utf8(char32_t code_point, std::string& out);

}  // namespace quorvane::database
