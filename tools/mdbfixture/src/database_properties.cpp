#include "database_properties.h"

#include <bit>
#include <stdexcept>

#include "text_encoding.h"

namespace quorvane::mdbfixture {
namespace {

constexpr char kSignature[4] = {'M', 'R', '2', '\0'};
constexpr std::uint16_t kNamesBlock = 0x0080;
constexpr std::uint16_t kValuesBlock = 0x0000;  // values of the object itself (not of a column)
constexpr std::size_t kBlockHeaderSize = 6;      // 32-bit length (with the header), 16-bit type
constexpr std::size_t kValueHeaderSize = 8;      // 16-bit length, flag, type, name number, size
constexpr std::uint8_t kYes = 0xff;

// A value in its stored form: numbers little-endian, text as UTF-16.
Bytes StoredValue(const PropertySpec& p) {
  Bytes out;
  ByteSink s(out);
  using jet::ColumnType;
  switch (p.type) {
    case ColumnType::Bool: s.U8(p.value.integer != 0 ? kYes : 0); break;
    case ColumnType::Byte: s.U8(static_cast<std::uint8_t>(p.value.integer)); break;
    case ColumnType::Integer: s.U16(static_cast<std::uint16_t>(p.value.integer)); break;
    case ColumnType::Long: s.U32(static_cast<std::uint32_t>(p.value.integer)); break;
    case ColumnType::Currency: s.U64(static_cast<std::uint64_t>(p.value.integer)); break;
    case ColumnType::Single: s.U32(std::bit_cast<std::uint32_t>(static_cast<float>(p.value.real))); break;
    case ColumnType::Double:
    case ColumnType::DateTime: s.U64(std::bit_cast<std::uint64_t>(p.value.real)); break;
    case ColumnType::Text: AppendUtf16(p.value.text, out); break;
    case ColumnType::Binary: s.Raw(p.value.text.data(), p.value.text.size()); break;
    default: throw std::runtime_error("property " + p.name + ": type cannot be stored");
  }
  return out;
}

void PutBlock(ByteSink& s, std::uint16_t type, const Bytes& body) {
  s.U32(static_cast<std::uint32_t>(kBlockHeaderSize + body.size()));
  s.U16(type);
  s.Raw(body.data(), body.size());
}

}  // namespace

Bytes EncodeProperties(const std::vector<PropertySpec>& properties) {
  if (properties.empty()) return {};
  Bytes names;
  ByteSink n(names);
  for (const PropertySpec& p : properties) {
    Bytes name;
    AppendUtf16(p.name, name);
    n.U16(static_cast<std::uint16_t>(name.size()));
    n.Raw(name.data(), name.size());
  }
  Bytes values;
  ByteSink v(values);
  v.U32(6);  // the name of the property group, with this length and its own 16-bit size: none
  v.U16(0);
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const Bytes data = StoredValue(properties[i]);
    v.U16(static_cast<std::uint16_t>(kValueHeaderSize + data.size()));
    v.U8(0);  // not a DDL property
    v.U8(static_cast<std::uint8_t>(properties[i].type));
    v.U16(static_cast<std::uint16_t>(i));  // its name's number in the names block
    v.U16(static_cast<std::uint16_t>(data.size()));
    v.Raw(data.data(), data.size());
  }
  Bytes out;
  ByteSink s(out);
  s.Raw(kSignature, sizeof kSignature);
  PutBlock(s, kNamesBlock, names);
  PutBlock(s, kValuesBlock, values);
  return out;
}

}  // namespace quorvane::mdbfixture
