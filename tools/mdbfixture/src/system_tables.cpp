#include "system_tables.h"

namespace quorvane::mdbfixture {
namespace {

using jet::ColumnType;

// Text columns of the catalogue hold up to 255 characters; security ids and owners up to 255
// bytes.
constexpr std::uint16_t kNameLength = 255;
constexpr std::uint16_t kBinaryLength = 255;

}  // namespace

const SystemTable& MSysObjects() {
  static const SystemTable t{
      "MSysObjects",
      jet::kTdefPageMSysObjects,
      {
          {"Id", ColumnType::Long},              // table: its definition page; others from counters
          {"ParentId", ColumnType::Long},        // the container the object belongs to
          {"Name", ColumnType::Text, kNameLength},
          {"Type", ColumnType::Integer},         // jet::kObjectType*
          {"DateCreate", ColumnType::DateTime},
          {"DateUpdate", ColumnType::DateTime},
          {"Owner", ColumnType::Binary, kBinaryLength},  // security id of the owner
          {"Flags", ColumnType::Long},           // jet::kObjectFlagSystem, query kinds, ...
          {"Database", ColumnType::Memo},        // linked tables: the other database
          {"Connect", ColumnType::Memo},         // linked tables: the connection string
          {"ForeignName", ColumnType::Text, kNameLength},
          {"RmtInfoShort", ColumnType::Binary, kBinaryLength},
          {"RmtInfoLong", ColumnType::Ole},
          {"Lv", ColumnType::Ole},
          {"LvProp", ColumnType::Ole},           // the object's properties
          {"LvModule", ColumnType::Ole},
          {"LvExtra", ColumnType::Ole},
      },
      {
          // Objects by container and name: how Access finds an object by its name.
          {"ParentIdName", {"ParentId", "Name"}, jet::kIndexUnique | jet::kIndexJet4},
          {"Id", {"Id"}, jet::kIndexUnique | jet::kIndexJet4, true},
      }};
  return t;
}

const SystemTable& MSysACEs() {
  static const SystemTable t{"MSysACEs",
                             jet::kTdefPageMSysACEs,
                             {
                                 {"ObjectId", ColumnType::Long},
                                 {"SID", ColumnType::Binary, kBinaryLength},  // who
                                 {"ACM", ColumnType::Long},                   // rights granted
                                 {"FInheritable", ColumnType::Bool},          // passed to new objects
                             },
                             {
                                 {"ObjectId", {"ObjectId"}, jet::kIndexRequired | jet::kIndexJet4},
                             }};
  return t;
}

const SystemTable& MSysQueries() {
  static const SystemTable t{
      "MSysQueries",
      jet::kTdefPageMSysQueries,
      {
          {"ObjectId", ColumnType::Long},  // the query's MSysObjects Id
          {"Attribute", ColumnType::Byte},  // the kind of row (README: "Query catalogue")
          {"Order", ColumnType::Binary, kBinaryLength},
          {"Name1", ColumnType::Text, kNameLength},
          {"Name2", ColumnType::Text, kNameLength},
          {"Expression", ColumnType::Memo},
          {"Flag", ColumnType::Integer},
          {"LvExtra", ColumnType::Long},
      },
      {
          {"ObjectIdAttribute", {"ObjectId", "Attribute", "Order"}, jet::kIndexUnique | jet::kIndexJet4, true},
      }};
  return t;
}

const SystemTable& MSysRelationships() {
  static const SystemTable t{
      "MSysRelationships",
      jet::kTdefPageMSysRelationships,
      {
          {"szRelationship", ColumnType::Text, kNameLength},
          {"grbit", ColumnType::Long},
          {"ccolumn", ColumnType::Long},
          {"icolumn", ColumnType::Long},
          {"szObject", ColumnType::Text, kNameLength},
          {"szColumn", ColumnType::Text, kNameLength},
          {"szReferencedObject", ColumnType::Text, kNameLength},
          {"szReferencedColumn", ColumnType::Text, kNameLength},
      },
      {
          {"szObject", {"szObject"}, jet::kIndexIgnoreNulls | jet::kIndexJet4},
          {"szReferencedObject", {"szReferencedObject"}, jet::kIndexIgnoreNulls | jet::kIndexJet4},
          {"szRelationship", {"szRelationship"}, jet::kIndexIgnoreNulls | jet::kIndexJet4},
      }};
  return t;
}

std::vector<const SystemTable*> SystemTables() {
  return {&MSysObjects(), &MSysACEs(), &MSysQueries(), &MSysRelationships()};
}

TableLayout SystemTableLayout(const SystemTable& table) {
  TableLayout layout;
  std::uint16_t fixed = 0;
  std::uint16_t var_index = 0;
  for (const SystemColumn& sc : table.columns) {
    ColumnLayout c;
    c.name = sc.name;
    c.type = sc.type;
    c.number = static_cast<std::uint16_t>(layout.columns.size());
    c.flags = jet::kColumnUpdatable;
    if (const std::size_t size = jet::FixedSize(sc.type); size != 0) {
      c.flags |= jet::kColumnFixed;
      c.length = static_cast<std::uint16_t>(size);
      // A fixed column names the slot the next variable-length column takes.
      c.var_index = var_index;
      if (sc.type != ColumnType::Bool) {  // Yes/No lives in the null mask
        c.fixed_offset = fixed;
        fixed = static_cast<std::uint16_t>(fixed + size);
      }
    } else {
      c.var_index = var_index++;
      if (sc.type == ColumnType::Text) c.length = static_cast<std::uint16_t>(2 * sc.length);
      if (sc.type == ColumnType::Binary) c.length = sc.length;
    }
    layout.columns.push_back(std::move(c));
  }
  layout.max_columns = static_cast<std::uint16_t>(layout.columns.size());
  layout.var_count = var_index;
  return layout;
}

}  // namespace quorvane::mdbfixture
