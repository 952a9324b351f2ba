#include "database/query/text_compare.h"

#include <QChar>

namespace quorvane::database::query::sqlite_fn {

namespace {

// Letters folded for comparing without regard to case: a table for ASCII, Unicode case folding
// for the rest.
struct AsciiFold {
  unsigned char map[128];
  AsciiFold() {
    for (int i = 0; i < 128; ++i) map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
  }
};
const AsciiFold kAscii;

// The next code point of UTF-8 text (a byte that is not UTF-8 stands for itself).
char32_t next_code_point(const unsigned char* s, int n, int& i) {
  const unsigned char c = s[i];
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (i + extra >= n + (extra ? 0 : 1)) extra = 0;
  char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (int k = 1; k <= extra; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) {
      extra = 0;
      cp = c;
      break;
    }
    cp = (cp << 6) | (s[i + k] & 0x3F);
  }
  i += 1 + extra;
  return cp;
}

char32_t fold(char32_t c) { return c < 128 ? kAscii.map[c] : QChar::toCaseFolded(c); }

}  // namespace

std::u32string folded(const char* s, int n) {
  std::u32string out;
  out.reserve(static_cast<std::size_t>(n));
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  for (int i = 0; i < n;) {
    if (u[i] < 0x80) {
      out += static_cast<char32_t>(kAscii.map[u[i++]]);
    } else {
      out += fold(next_code_point(u, n, i));
    }
  }
  return out;
}

int compare_text(void*, int na, const void* a, int nb, const void* b) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  int i = 0, j = 0;
  while (i < na && j < nb) {
    char32_t cx, cy;
    if (x[i] < 0x80 && y[j] < 0x80) {
      cx = kAscii.map[x[i++]];
      cy = kAscii.map[y[j++]];
    } else {
      cx = fold(next_code_point(x, na, i));
      cy = fold(next_code_point(y, nb, j));
    }
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return (i < na) ? 1 : (j < nb) ? -1 : 0;
}

}  // namespace quorvane::database::query::sqlite_fn
