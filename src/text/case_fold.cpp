#include "text/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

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
  // Bytes alike are code points alike: the common start is skipped, back to the first byte of
  // the code point it ends in.
  std::size_t same = 0;
  const std::size_t shorter = std::min(a.size(), b.size());
  while (same < shorter && a[same] == b[same]) ++same;
  if (same == a.size() && same == b.size()) return 0;
  const std::string_view longer = same < a.size() ? a : b;
  while (same > 0 && (static_cast<unsigned char>(longer[same]) & 0xC0) == 0x80) --same;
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
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(kAsciiFold[byte]);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = next_code_point(utf8, i);
    const char32_t f = fold_case(c);
    if (f == c) {
      out.append(utf8, start, i - start);  // unchanged, ill-formed bytes included
      continue;
    }
    uint8_t buf[U8_MAX_LENGTH];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, static_cast<UChar32>(f));  // a folded code point is a valid one
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
  }
  return out;
}

}  // namespace quorvane::database
