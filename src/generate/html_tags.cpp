#include "generate/html_tags.h"

namespace quorvane::generate {

namespace {

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string tag(std::string_view opening, std::string_view text) {
  const std::string_view body = trim_blanks(text);
  std::string out;
  out.reserve(opening.size() + body.size() + 1);
  out += opening;
  for (char c : body) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  out += '>';
  return out;
}

}  // namespace

std::string Html_StartTag(std::string_view text) { return tag("<", text); }

std::string Html_EndTag(std::string_view text) { return tag("</", text); }

std::string Html_Comment(std::string_view text) {
  std::string out = "<!-- ";
  out += text;
  out += " -->";
  return out;
}

}  // namespace quorvane::generate
