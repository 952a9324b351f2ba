#include "base_catalogue.h"

#include "jet_format.h"
#include "system_tables.h"

namespace quorvane::mdbfixture {
namespace {

// Security ids of a database without a workgroup of its own (two bytes each): the owner of the
// containers and system tables, the owner of the database object (and of every new object), a
// group with inherited rights on the containers, and one with all rights on them.
const std::string kSystemOwner("\x06\xea", 2);
const std::string kDatabaseOwner("\x07\xe8", 2);
const std::string kContainerUsers("\x06\xed", 2);
const std::string kContainerAdmins("\x06\xe8", 2);

// Access masks (ACM) as granted in the base catalogue.
constexpr std::int32_t kAcmSystemTable = 0x60000;         // read the definition and the data
constexpr std::int32_t kAcmRelationshipsTable = 0xe0000;  // ... and write relationships
constexpr std::int32_t kAcmSystemTableAdmins = 0x14;
constexpr std::int32_t kAcmContainerUsers = 0xf00fe;
constexpr std::int32_t kAcmContainerOwner = 0x60001;
constexpr std::int32_t kAcmTablesContainerAdmins = 0xffeff;
constexpr std::int32_t kAcmDatabasesContainer = 0x60000;
constexpr std::int32_t kAcmDatabaseOwner = 0x6000e;
constexpr std::int32_t kAcmDatabaseAdmins = 0x0e;

CatalogueObject Container(std::int32_t id, const char* name) {
  return {id, jet::kRootContainerId, name, jet::kObjectTypeContainer, kSystemOwner, jet::kObjectFlagSystem, {}};
}

}  // namespace

std::vector<CatalogueObject> BaseObjects(const Bytes& database_properties) {
  std::vector<CatalogueObject> objects = {
      Container(jet::kTablesContainerId, "Tables"),
      Container(jet::kDatabasesContainerId, "Databases"),
      Container(jet::kRelationshipsContainerId, "Relationships"),
      {jet::kDatabaseObjectId, jet::kDatabasesContainerId, "MSysDb", jet::kObjectTypeDatabase, kDatabaseOwner,
       jet::kObjectFlagSystem, database_properties},
  };
  for (const SystemTable* t : SystemTables())  // a table's id is the page of its definition
    objects.push_back({static_cast<std::int32_t>(t->tdef_page), jet::kTablesContainerId, t->name,
                       jet::kObjectTypeTable, kSystemOwner, jet::kObjectFlagSystem, {}});
  return objects;
}

std::vector<AccessRight> BaseAccessRights() {
  const auto objects = static_cast<std::int32_t>(MSysObjects().tdef_page);
  const auto aces = static_cast<std::int32_t>(MSysACEs().tdef_page);
  const auto queries = static_cast<std::int32_t>(MSysQueries().tdef_page);
  const auto relationships = static_cast<std::int32_t>(MSysRelationships().tdef_page);
  return {
      {objects, kDatabaseOwner, kAcmSystemTable, false},
      {aces, kDatabaseOwner, kAcmSystemTable, false},
      {queries, kDatabaseOwner, kAcmSystemTable, false},
      {relationships, kDatabaseOwner, kAcmRelationshipsTable, false},
      {jet::kTablesContainerId, kContainerUsers, kAcmContainerUsers, true},
      {jet::kTablesContainerId, kDatabaseOwner, kAcmContainerOwner, false},
      {jet::kRelationshipsContainerId, kContainerUsers, kAcmContainerUsers, true},
      {jet::kRelationshipsContainerId, kDatabaseOwner, kAcmContainerOwner, false},
      {jet::kDatabasesContainerId, kDatabaseOwner, kAcmDatabasesContainer, false},
      {jet::kDatabaseObjectId, kDatabaseOwner, kAcmDatabaseOwner, false},
      {jet::kDatabaseObjectId, kContainerAdmins, kAcmDatabaseAdmins, false},
      {queries, kContainerAdmins, kAcmSystemTableAdmins, false},
      {relationships, kContainerAdmins, kAcmSystemTableAdmins, false},
      {objects, kContainerAdmins, kAcmSystemTableAdmins, false},
      {jet::kTablesContainerId, kContainerAdmins, kAcmTablesContainerAdmins, true},
      {jet::kRelationshipsContainerId, kContainerAdmins, jet::kFullAccessAcm, true},
  };
}

std::string NewObjectOwner() { return kDatabaseOwner; }

std::vector<AccessRight> NewObjectRights(std::int32_t object_id) {
  // Full rights for the ids that hold rights on the Tables container as users and as owner.
  return {{object_id, kContainerUsers, jet::kFullAccessAcm, false},
          {object_id, kDatabaseOwner, jet::kFullAccessAcm, false}};
}

}  // namespace quorvane::mdbfixture
