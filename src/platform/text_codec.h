// Text as the program keeps it (UTF-8), and files written elsewhere: bytes that are not valid
// UTF-8 are taken as Windows-1252, the code page files made on Windows desktops use.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::platform {

bool is_valid_utf8(std::string_view bytes);

// `bytes` unchanged when valid UTF-8, else decoded as Windows-1252.
std::string to_utf8(std::string_view bytes);

// The first `characters` code points of UTF-8 text.
std::string utf8_prefix(std::string_view text, std::size_t characters);

}  // namespace quorvane::platform
