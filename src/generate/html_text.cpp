#include "generate/html_text.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "platform/text_codec.h"

namespace quorvane::generate {

namespace {

enum : std::uint8_t { kPlain = 0, kHigh = 1, kMarkup = 2 };

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0x80; c < 0x100; ++c) classes[static_cast<std::size_t>(c)] = kHigh;
  for (unsigned char c : {'&', '<', '>', '"'}) classes[c] = kMarkup;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

void append_reference(std::string& out, std::uint32_t code_point) {
  // Browsers read references to the C1 controls as Windows-1252 characters ("&#128;" shows a
  // euro sign): such a control cannot be shown, so it shows as the replacement character.
  if (code_point >= 0x80 && code_point <= 0x9F) code_point = 0xFFFD;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, code_point).ptr;
  out += "&#";
  out.append(digits, end);
  out += ';';
}

const char* markup_entity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return "&quot;";
  }
}

// Copies `text`, writing the characters whose class is in `stop` as references. The first byte
// outside ASCII decides how the rest is read: as UTF-8 when the rest is valid UTF-8, else (the
// ASCII part before it reads the same either way) as Windows-1252.
void append_text(std::string& out, std::string_view text, std::uint8_t stop) {
  std::string decoded;  // only for text that is not valid UTF-8
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  bool checked = false;
  while (p < end) {
    const auto* run = p;
    while (p < end && (kClasses[*p] & stop) == 0) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      out += markup_entity(static_cast<char>(c));
      ++p;
      continue;
    }
    if (!checked) {
      checked = true;
      const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
      if (!platform::is_valid_utf8(rest)) {
        decoded = platform::to_utf8(rest);
        p = reinterpret_cast<const unsigned char*>(decoded.data());
        end = p + decoded.size();
        continue;
      }
    }
    std::uint32_t code_point;
    int extra;
    if (c < 0xE0) { code_point = c & 0x1Fu; extra = 1; }
    else if (c < 0xF0) { code_point = c & 0x0Fu; extra = 2; }
    else { code_point = c & 0x07u; extra = 3; }
    ++p;
    for (int k = 0; k < extra; ++k, ++p) code_point = (code_point << 6) | (*p & 0x3Fu);
    append_reference(out, code_point);
  }
}

}  // namespace

void append_ascii(std::string& out, std::string_view text) { append_text(out, text, kHigh); }

void append_escaped(std::string& out, std::string_view text) {
  append_text(out, text, kHigh | kMarkup);
}

}  // namespace quorvane::generate
