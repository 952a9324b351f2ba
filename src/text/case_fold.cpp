#include "text/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvane::database {

namespace {

// ASCII folds by table: the rows of joins and criteria are mostly ASCII.
constexpr std::array<unsigned char, 128> kAsciiFold = [] {
  std::array<unsigned char, 128> map{};
  for (int i = 0; i < 128; ++i) map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  return map;
}();

// The next code point of UTF-8 text from byte i, which it passes; a byte that does not start a
// well-formed sequence stands for itself.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(s[i]);
  const auto n = static_cast<int32_t>(s.size());
  auto at = static_cast<int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), at, n, c);
  if (c < 0) {
    ++i;
    return byte;
  }
  i = static_cast<std::size_t>(at);
  return static_cast<char32_t>(c);
}

}  // namespace

char32_t fold_case(char32_t c) {
  if (c < 128) return kAsciiFold[c];
  // The code points of two-byte sequences (Latin, Greek, Cyrillic and others) fold by a table
  // made once from ICU's folding.
  static const std::array<char32_t, 0x800> kTwoByteFold = [] {
    std::array<char32_t, 0x800> map{};
    for (UChar32 i = 0; i < 0x800; ++i) {
      map[static_cast<std::size_t>(i)] = static_cast<char32_t>(u_foldCase(i, U_FOLD_CASE_DEFAULT));
    }
    return map;
  }();
  if (c < 0x800) return kTwoByteFold[c];
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

int compare_folded(std::string_view a, std::string_view b) {
  // Bytes alike are code points alike: the common start is skipped, back to a byte that is no
  // continuation byte in either text. Such a byte starts a code point whatever precedes it; a
  // continuation byte may end a code point in one text and stand alone in the other (E2 82 AC is
  // one, E2 82 FF four).
  std::size_t same = 0;
  const std::size_t shorter = std::min(a.size(), b.size());
  while (same < shorter && a[same] == b[same]) ++same;
  if (same == a.size() && same == b.size()) return 0;
  const auto continues = [&same](std::string_view s) {
    return same < s.size() && (static_cast<unsigned char>(s[same]) & 0xC0) == 0x80;
  };
  while (same > 0 && (continues(a) || continues(b))) --same;
  std::size_t i = same, j = same;
  while (i < a.size() && j < b.size()) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    char32_t cx, cy;
    if (x < 0x80 && y < 0x80) {
      cx = kAsciiFold[x];
      cy = kAsciiFold[y];
      ++i;
      ++j;
    } else {
      cx = fold_case(next_code_point(a, i));
      cy = fold_case(next_code_point(b, j));
    }
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

std::u32string folded_code_points(std::string_view utf8) {
  std::u32string out;
  append_folded_code_points(utf8, out);
  return out;
}

void append_folded_code_points(std::string_view utf8, std::u32string& out) {
  out.reserve(out.size() + utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char32_t>(kAsciiFold[byte]);
      ++i;
    } else {
      out += fold_case(next_code_point(utf8, i));
    }
  }
}

std::string folded_utf8(std::string_view utf8) {
  std::string out;
  return append_fold_key(utf8, out) ? out : std::string(utf8);
}

bool append_fold_key(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x80 || kAsciiFold[byte] != byte) break;
    ++i;
  }
  if (i == utf8.size()) return false;
  // A byte of the text gives at most two of the key (a lone byte, or a two-byte letter folding to
  // a three-byte one).
  const std::size_t start = out.size();
  out.resize(start + i + 2 * (utf8.size() - i) + U8_MAX_LENGTH);
  auto* key = reinterpret_cast<uint8_t*>(out.data() + start);
  std::memcpy(key, utf8.data(), i);
  std::size_t at = i;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      key[at++] = kAsciiFold[byte];
      ++i;
      continue;
    }
    // UTF-8 sorts as the code points it encodes, so the folded code points are written as UTF-8,
    // a lone byte's too (it stands for the code point of its number).
    U8_APPEND_UNSAFE(key, at, static_cast<UChar32>(fold_case(next_code_point(utf8, i))));
  }
  out.resize(start + at);
  return true;
}

}  // namespace quorvane::database
