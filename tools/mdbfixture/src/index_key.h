// Keys of index entries as Jet 4 sorts them: per column a flag byte (0x7f, or 0x00 for Null)
// followed by the value in an order-preserving form: integers big-endian with the sign bit
// flipped, bytes as they are, text in the codes of the "General" sort order. Only ascending
// columns and the value kinds the catalogue indexes hold are supported.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "bytes.h"
#include "description.h"
#include "jet_format.h"

namespace quorvane::mdbfixture {

// Appends the key bytes of a text value; nothing when the text holds a character beyond U+00FF
// (outside the code table this writer knows).
bool AppendTextKey(std::string_view utf8, Bytes& out);

// The key of a row for the given (ascending) columns; nothing when a value cannot be encoded.
std::optional<Bytes> IndexKey(const std::vector<jet::ColumnType>& types, const std::vector<const Value*>& values);

}  // namespace quorvane::mdbfixture
