// What the catalogue of every database holds before the first table is added: the containers
// (Tables, Databases, Relationships), the database object MSysDb, the system tables themselves,
// and the access rights on them. Also the owner and rights this writer gives each new table and
// query, which follow from the rights on the Tables container.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes.h"

namespace quorvane::mdbfixture {

// One row of MSysObjects.
struct CatalogueObject {
  std::int32_t id = 0;
  std::int32_t parent_id = 0;
  std::string name;
  std::int16_t type = 0;
  std::string owner;  // security id
  std::int32_t flags = 0;
  Bytes properties;  // the LvProp column; empty for none (Null)
};

// One row of MSysACEs: `sid` holds the rights `acm` on the object.
struct AccessRight {
  std::int32_t object_id = 0;
  std::string sid;
  std::int32_t acm = 0;
  bool inheritable = false;  // passed on to objects created in a container
};

// `database_properties` goes into the LvProp column of MSysDb (empty: none).
std::vector<CatalogueObject> BaseObjects(const Bytes& database_properties);
std::vector<AccessRight> BaseAccessRights();

// The owner of new tables and queries, and the rights each of them gets.
std::string NewObjectOwner();
std::vector<AccessRight> NewObjectRights(std::int32_t object_id);

}  // namespace quorvane::mdbfixture
