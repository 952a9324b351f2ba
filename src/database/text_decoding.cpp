#include "database/text_decoding.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quorvane::database {

namespace {

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Writes the UTF-8 form of one code point at `p`; returns the end.
char* put_utf8(char32_t c, char* p) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// Turns a stream of UTF-16 code units into UTF-8 at a write position the caller sized: at most
// three bytes a unit (a surrogate pair gives four for two units).
class Utf16ToUtf8 {
 public:
  explicit Utf16ToUtf8(char* p) : p_(p) {}

  void unit(char16_t u) {
    if (u < 0x80 && high_ == 0) {
      *p_++ = static_cast<char>(u);
      return;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      flush();
      high_ = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (high_ != 0) {
        p_ = put_utf8(0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (u - 0xDC00), p_);
        high_ = 0;
      } else {
        p_ = put_utf8(0xFFFD, p_);
      }
      return;
    }
    flush();
    p_ = put_utf8(u, p_);
  }

  // Ends the text (an unpaired high surrogate becomes U+FFFD); returns the end.
  char* finish() {
    flush();
    return p_;
  }

  char*& position() { return p_; }
  bool pending() const { return high_ != 0; }

 private:
  void flush() {
    if (high_ != 0) p_ = put_utf8(0xFFFD, p_);
    high_ = 0;
  }

  char* p_;
  char16_t high_ = 0;
};

}  // namespace

void append_utf8(char32_t c, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(put_utf8(c, bytes) - bytes));
}

void decode_code_page_text(iconv_t converter, const unsigned char* bytes, std::size_t size, std::string& out) {
  // A code page character of n bytes takes at most n + 2 bytes of UTF-8 (a one-byte character
  // three); U+FFFD takes three for the byte it stands for.
  out.resize(3 * size);
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  auto* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  std::size_t in_left = size;
  char* const begin = out.data();
  char* o = begin;
  std::size_t out_left = out.size();
  while (in_left > 0) {
    if (::iconv(converter, &in, &in_left, &o, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;  // no converter, or no room (cannot happen)
    if (out_left < 3) break;
    o = put_utf8(0xFFFD, o);
    out_left -= 3;
    ++in;
    --in_left;
  }
  out.resize(static_cast<std::size_t>(o - begin));
}

void decode_jet4_text(const unsigned char* bytes, std::size_t size, std::string& out) {
  // A one-byte character takes at most two bytes of UTF-8, a two-byte unit at most three; a
  // trailing U+FFFD at most three more.
  out.resize(2 * size + 3);
  char* const begin = out.data();
  Utf16ToUtf8 sink(begin);
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    bool compressed = true;
    std::size_t i = 2;
    while (i < size) {
      if (bytes[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        if (!sink.pending()) {
          // The common case: a run of ASCII letters, copied as they are.
          char*& p = sink.position();
          // Eight bytes at a time while none is 0 (the switch) or outside ASCII.
          while (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & kHighBits) != 0 || ((word - kLowBits) & ~word & kHighBits) != 0) break;
            std::memcpy(p, &word, 8);
            p += 8;
            i += 8;
          }
          while (i < size && bytes[i] != 0 && bytes[i] < 0x80) *p++ = static_cast<char>(bytes[i++]);
          if (i == size || bytes[i] == 0) continue;
        }
        sink.unit(bytes[i]);
        ++i;
      } else if (i + 1 < size) {
        sink.unit(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        i += 2;
      } else {
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i + 1 < size;) {
      if (!sink.pending()) {
        char*& p = sink.position();
        // Four units at a time while all are ASCII: their low bytes (read as a little-endian word).
        while (std::endian::native == std::endian::little && size - i >= 8) {
          std::uint64_t word;
          std::memcpy(&word, bytes + i, 8);
          if ((word & 0xFF80FF80FF80FF80ull) != 0) break;
          const std::uint32_t low = static_cast<std::uint32_t>((word & 0xFF) | ((word >> 8) & 0xFF00) |
                                                               ((word >> 16) & 0xFF0000) | ((word >> 24) & 0xFF000000));
          std::memcpy(p, &low, 4);
          p += 4;
          i += 8;
        }
        while (i + 1 < size && bytes[i + 1] == 0 && bytes[i] < 0x80) {
          *p++ = static_cast<char>(bytes[i]);
          i += 2;
        }
        if (i + 1 >= size) break;
      }
      sink.unit(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
      i += 2;
    }
  }
  out.resize(static_cast<std::size_t>(sink.finish() - begin));
}

}  // namespace quorvane::database
