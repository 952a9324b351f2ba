#include "database/record_set.h"

#include "core/error.h"

namespace quorvane::database {

const Value& RecordSet::value(const std::string& name) const {
  const int index = field_index(name);
  if (index < 0) throw core::Failure(core::err::ItemNotFound, {}, core::kSourceDatabase);
  return value(index);
}

}  // namespace quorvane::database
