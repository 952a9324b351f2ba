// The three text builders every tag of a generated page is made with. Start and end tags come out
// with their whole text upper-cased, so a tag with attributes is passed as one text.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::generate {

// "<", the text without leading and trailing blanks and with its letters upper-cased, ">".
std::string Html_StartTag(std::string_view text);
// "</", the text without leading and trailing blanks and with its letters upper-cased, ">".
std::string Html_EndTag(std::string_view text);
// "<!-- ", the text unchanged, " -->".
std::string Html_Comment(std::string_view text);

}  // namespace quorvane::generate
