#include "generate/html_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/text_codec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// A bit for each byte of the block to be looked at: outside ASCII, and with `markup` one of
// & < > ".
inline unsigned bytes_to_look_at(__m128i block, bool markup) {
  unsigned looked_at = static_cast<unsigned>(_mm_movemask_epi8(block));
  if (markup) {
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')), _mm_cmpeq_epi8(block, _mm_set1_epi8('<'))),
                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('>')), _mm_cmpeq_epi8(block, _mm_set1_epi8('"'))));
    looked_at |= static_cast<unsigned>(_mm_movemask_epi8(special));
  }
  return looked_at;
}
#endif

// Writes a numeric character reference at `w`; returns the end (at most 10 characters).
inline char* put_reference(char* w, std::uint32_t code_point) {
  // Browsers read references to the C1 controls as Windows-1252 characters ("&#128;" shows a
  // euro sign): such a control cannot be shown, so it shows as the replacement character.
  if (code_point >= 0x80 && code_point <= 0x9F) code_point = 0xFFFD;
  *w++ = '&';
  *w++ = '#';
  // The digits, written from the last (at most 7: U+10FFFF is 1114111).
  int digits = 1;
  for (std::uint32_t rest = code_point / 10; rest != 0; rest /= 10) ++digits;
  char* const after = w + digits;
  for (char* d = after; d != w; code_point /= 10) *--d = static_cast<char>('0' + code_point % 10);
  w = after;
  *w++ = ';';
  return w;
}

// Writes an entity at `w` (at most 6 characters); returns the end.
char* put_entity(char* w, char c) {
  const std::string_view entity = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
  std::memcpy(w, entity.data(), entity.size());
  return w + entity.size();
}

// Whether any of eight bytes is outside ASCII or, with `markup`, one of & < > ": then they are
// looked at one by one.
bool needs_look(std::uint64_t word, bool markup) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  if ((word & kHighs) != 0) return true;
  if (!markup) return false;
  // A byte of x is zero exactly when the expression sets its high bit (x holds ASCII bytes only).
  const auto has_zero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  return has_zero(word ^ (kOnes * '&')) || has_zero(word ^ (kOnes * '<')) || has_zero(word ^ (kOnes * '>')) ||
         has_zero(word ^ (kOnes * '"'));
}

// The code point of the UTF-8 sequence at `p` (before `end`) and its length in bytes; length 0
// when the bytes there are no well-formed UTF-8 (a stray or overlong sequence, a surrogate, a
// code point past U+10FFFF, a sequence cut short).
std::pair<std::uint32_t, int> utf8_sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  int extra;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1Fu; }
  else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0Fu; }
  else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07u; }
  else return {0, 0};
  if (end - p <= extra) return {0, 0};
  for (int k = 1; k <= extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (p[k] & 0x3Fu);
  }
  if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return {0, 0};
  }
  return {cp, extra + 1};
}

// Copies `text` to `w`, writing the characters whose class is in `stop` as references; returns the
// end. The first byte outside ASCII decides how the rest is read: as UTF-8 when the rest is valid
// UTF-8, else (the ASCII part before it reads the same either way) as Windows-1252, the rest then
// written again from there. `w` has room for kMaxPageBytesPerByte characters a byte of `text`: a
// reference is at most 8 characters for each byte it stands for ("&#65533;" for a two-byte C1
// control or a byte read as Windows-1252).
char* put_text(char* w, std::string_view text, std::uint8_t stop) {
  std::string decoded;  // only for text that is not valid UTF-8
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const bool markup = (stop & kMarkup) != 0;
  const unsigned char* first_high = nullptr;  // the first byte outside ASCII
  char* first_high_out = nullptr;             // where its text starts
  bool read_as_windows = false;
  while (p < end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: copied whole, and where one of them is to be looked at, the
    // copy goes on from it (the room for a reference a byte leaves space for the whole block).
    while (end - p >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), block);
      const unsigned looked_at = bytes_to_look_at(block, markup);
      if (looked_at != 0) {
        const int plain = __builtin_ctz(looked_at);
        p += plain;
        w += plain;
        break;
      }
      p += 16;
      w += 16;
    }
    // A short rest (most values are short) the same way, from a copy in a block of its own. The
    // text read as Windows-1252 may be longer than the room it was given, so not there.
    if (end - p >= 2 && end - p < 16 && !read_as_windows) {
      const auto rest = static_cast<std::size_t>(end - p);
      alignas(16) unsigned char copy[16] = {};
      std::memcpy(copy, p, rest);
      const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(copy));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), block);
      const unsigned looked_at = bytes_to_look_at(block, markup);
      const std::size_t plain = looked_at == 0 ? rest : static_cast<std::size_t>(__builtin_ctz(looked_at));
      p += plain;
      w += plain;
      if (p == end) break;
    }
#endif
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (needs_look(word, markup)) break;
      std::memcpy(w, p, 8);
      p += 8;
      w += 8;
    }
    const auto* limit = end - p > 8 ? p + 8 : end;
    while (p < limit && (kClasses[*p] & stop) == 0) *w++ = static_cast<char>(*p++);
    if (p == limit) continue;
    const unsigned char c = *p;
    if (c < 0x80) {
      w = put_entity(w, static_cast<char>(c));
      ++p;
      continue;
    }
    if (first_high == nullptr) {
      first_high = p;
      first_high_out = w;
    }
    // The characters outside ASCII that follow one another (a word of Cyrillic letters), one
    // after the other here.
    for (;;) {
      const unsigned char high = *p;
      // Two-byte sequences (Latin, Greek, Cyrillic letters), the most common, read here.
      const auto [code_point, length] =
          high >= 0xC2 && high <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80
              ? std::pair<std::uint32_t, int>{((high & 0x1Fu) << 6) | (p[1] & 0x3Fu), 2}
              : utf8_sequence(p, end);
      if (length == 0) {
        if (read_as_windows) {  // cannot happen: the text read as Windows-1252 is valid UTF-8
          w = put_reference(w, 0xFFFD);
          ++p;
          break;
        }
        read_as_windows = true;
        const std::string_view rest(reinterpret_cast<const char*>(first_high), static_cast<std::size_t>(end - first_high));
        decoded = platform::to_utf8(rest);
        p = reinterpret_cast<const unsigned char*>(decoded.data());
        end = p + decoded.size();
        w = first_high_out;
        break;
      }
      w = put_reference(w, code_point);
      p += length;
      if (p == end || *p < 0x80) break;
    }
  }
  return w;
}

void append_text(std::string& out, std::string_view text, std::uint8_t stop) {
  const std::size_t base = out.size();
  out.resize(base + kMaxPageBytesPerByte * text.size());
  char* const begin = out.data();
  out.resize(static_cast<std::size_t>(put_text(begin + base, text, stop) - begin));
}

}  // namespace

void append_ascii(std::string& out, std::string_view text) { append_text(out, text, kHigh); }

void append_escaped(std::string& out, std::string_view text) {
  append_text(out, text, kHigh | kMarkup);
}

char* put_ascii(char* out, std::string_view text) { return put_text(out, text, kHigh); }

char* put_escaped(char* out, std::string_view text) { return put_text(out, text, kHigh | kMarkup); }

}  // namespace quorvane::generate
