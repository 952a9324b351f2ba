// Properties of an object as Jet 4 stores them in the catalogue's LvProp column: "MR2\0", a block
// of property names, then a block of values that refer to the names by number. Used for the
// database object MSysDb; an empty list stores nothing (the column stays Null).
#pragma once

#include <vector>

#include "bytes.h"
#include "description.h"

namespace quorvane::mdbfixture {

Bytes EncodeProperties(const std::vector<PropertySpec>& properties);

}  // namespace quorvane::mdbfixture
