#include "index_key.h"

#include <string>

#include "general_sort_codes.h"
#include "value_forms.h"

namespace quorvane::mdbfixture {
namespace {

constexpr std::uint8_t kStartFlag = 0x7f;
constexpr std::uint8_t kNullFlag = 0x00;
constexpr std::uint8_t kEndText = 0x01;
constexpr std::uint8_t kEndExtraText = 0x00;
constexpr std::uint8_t kExtraPlaceholder = 0x02;
constexpr std::size_t kMaxIndexedChars = 255;

Bytes HexBytes(std::string_view hex) {
  std::string h(hex);
  if (h.size() % 2) h.insert(h.begin(), '0');
  Bytes out;
  for (std::size_t i = 0; i < h.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

bool AppendTextKey(std::string_view utf8, Bytes& out) {
  auto units = Utf8ToUtf16(utf8);
  if (!units) return false;
  std::u16string s = *units;
  if (s.size() > kMaxIndexedChars) s.resize(kMaxIndexedChars);
  while (!s.empty() && s.back() == u' ') s.pop_back();  // trailing blanks are not indexed

  Bytes extra;                 // accent codes, one per character so far (placeholders between)
  std::size_t extra_chars = 0;
  bool have_extra = false;
  Bytes unprintable;           // position and code of each left-out character
  std::size_t char_offset = 0;
  for (char16_t c : s) {
    if (c > 0xff) return false;
    const std::string_view code = kGeneralSortCodes[c];
    const std::size_t current = char_offset;
    switch (code[0]) {
      case 'S': {
        const Bytes b = HexBytes(code.substr(1));
        out.insert(out.end(), b.begin(), b.end());
        ++char_offset;
        break;
      }
      case 'I': {
        const auto comma = code.find(',');
        const Bytes b = HexBytes(code.substr(1, comma - 1));
        out.insert(out.end(), b.begin(), b.end());
        ++char_offset;
        have_extra = true;
        if (extra_chars < current) {
          extra.insert(extra.end(), current - extra_chars, kExtraPlaceholder);
          extra_chars = current;
        }
        const Bytes x = HexBytes(code.substr(comma + 1));
        extra.insert(extra.end(), x.begin(), x.end());
        ++extra_chars;
        break;
      }
      case 'U': {
        const std::size_t position =
            have_extra ? extra.size() + (current - extra_chars) : current;
        const unsigned marker = (7u + 4u * static_cast<unsigned>(position)) | 0x8000u;
        unprintable.push_back(static_cast<std::uint8_t>(marker >> 8));
        unprintable.push_back(static_cast<std::uint8_t>(marker));
        unprintable.push_back(0x06);
        const Bytes b = HexBytes(code.substr(1));
        unprintable.insert(unprintable.end(), b.begin(), b.end());
        break;
      }
      default:  // 'X': ignored
        break;
    }
  }
  out.push_back(kEndText);
  while (!extra.empty() && extra.back() <= kExtraPlaceholder) extra.pop_back();
  out.insert(out.end(), extra.begin(), extra.end());
  if (!unprintable.empty()) {
    out.push_back(kEndText);
    out.push_back(kEndText);
    out.push_back(kEndText);
    out.insert(out.end(), unprintable.begin(), unprintable.end());
  }
  out.push_back(kEndExtraText);
  return true;
}

std::optional<Bytes> IndexKey(const std::vector<jet::ColumnType>& types, const std::vector<const Value*>& values) {
  Bytes key;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const Value& v = *values[i];
    if (v.null) {
      key.push_back(kNullFlag);
      continue;
    }
    key.push_back(kStartFlag);
    switch (types[i]) {
      case jet::ColumnType::Long: {
        const auto u = static_cast<std::uint32_t>(v.integer) ^ 0x80000000u;
        key.push_back(static_cast<std::uint8_t>(u >> 24));
        key.push_back(static_cast<std::uint8_t>(u >> 16));
        key.push_back(static_cast<std::uint8_t>(u >> 8));
        key.push_back(static_cast<std::uint8_t>(u));
        break;
      }
      case jet::ColumnType::Integer: {
        const auto u = static_cast<std::uint16_t>(v.integer) ^ 0x8000u;
        key.push_back(static_cast<std::uint8_t>(u >> 8));
        key.push_back(static_cast<std::uint8_t>(u));
        break;
      }
      case jet::ColumnType::Byte:
        key.push_back(static_cast<std::uint8_t>(v.integer));
        break;
      case jet::ColumnType::Text:
        if (!AppendTextKey(v.text, key)) return std::nullopt;
        break;
      case jet::ColumnType::Binary: {
        // 8-byte segments, each followed by a length byte: 9 when more data follows, else the
        // number of valid bytes in the (zero-padded) last segment.
        const std::string& b = v.text;
        std::size_t pos = 0;
        while (b.size() - pos > 8) {
          key.insert(key.end(), b.begin() + static_cast<std::ptrdiff_t>(pos), b.begin() + static_cast<std::ptrdiff_t>(pos + 8));
          key.push_back(9);
          pos += 8;
        }
        if (b.size() > pos) {
          const std::size_t n = b.size() - pos;
          key.insert(key.end(), b.begin() + static_cast<std::ptrdiff_t>(pos), b.end());
          key.insert(key.end(), 8 - n, 0);
          key.push_back(static_cast<std::uint8_t>(n));
        }
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return key;
}

}  // namespace quorvane::mdbfixture
