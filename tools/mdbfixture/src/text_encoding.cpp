#include "text_encoding.h"

#include <stdexcept>

#include "value_forms.h"

namespace quorvane::mdbfixture {

void AppendUtf16(std::string_view text, Bytes& out) {
  const auto units = Utf8ToUtf16(text);
  if (!units) throw std::invalid_argument("text is not valid UTF-8");
  for (char16_t u : *units) {
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

void AppendStoredText(std::string_view text, bool compressible, std::size_t max_compressed, Bytes& out) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    if (compressible && text.size() > 2 && text.size() <= max_compressed) {
      out.push_back(0xff);
      out.push_back(0xfe);
      out.insert(out.end(), text.begin(), text.end());
    } else {
      for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
      }
    }
    return;
  }
  const auto units = Utf8ToUtf16(text);
  if (!units) throw std::invalid_argument("text is not valid UTF-8");
  bool one_byte = compressible && units->size() > 2 && units->size() <= max_compressed;
  for (char16_t u : *units) {
    if (u == 0 || u > 0xff) {
      one_byte = false;
      break;
    }
  }
  if (one_byte) {
    out.push_back(0xff);
    out.push_back(0xfe);
    for (char16_t u : *units) out.push_back(static_cast<std::uint8_t>(u));
    return;
  }
  for (char16_t u : *units) {
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

}  // namespace quorvane::mdbfixture
