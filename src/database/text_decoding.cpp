#include "database/text_decoding.h"

namespace quorvane::database {

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// Turns a stream of UTF-16 code units into UTF-8, pairing surrogates.
class Utf16ToUtf8 {
 public:
  explicit Utf16ToUtf8(std::string& out) : out_(out) {}
  ~Utf16ToUtf8() { flush(); }

  void unit(char16_t u) {
    if (u < 0x80 && high_ == 0) {
      out_.push_back(static_cast<char>(u));
      return;
    }
    if (u >= 0xD800 && u <= 0xDBFF) {
      flush();
      high_ = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (high_ != 0) {
        append_utf8(0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (u - 0xDC00), out_);
        high_ = 0;
      } else {
        append_utf8(0xFFFD, out_);
      }
      return;
    }
    flush();
    append_utf8(u, out_);
  }

  void flush() {
    if (high_ != 0) append_utf8(0xFFFD, out_);
    high_ = 0;
  }

 private:
  std::string& out_;
  char16_t high_ = 0;
};

}  // namespace

void decode_jet4_text(const unsigned char* bytes, std::size_t size, std::string& out) {
  out.clear();
  Utf16ToUtf8 sink(out);
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    bool compressed = true;
    std::size_t i = 2;
    while (i < size) {
      if (bytes[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        sink.unit(bytes[i]);
        ++i;
      } else if (i + 1 < size) {
        sink.unit(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        i += 2;
      } else {
        break;
      }
    }
    return;
  }
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    sink.unit(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
}

}  // namespace quorvane::database
