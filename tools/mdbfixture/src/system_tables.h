// The four system tables of a Jet 4 database, as this writer lays them out: their definition
// pages, columns and indexes. MSysObjects is the catalogue (one row per object), MSysACEs the
// access rights, MSysQueries the rows of saved queries and MSysRelationships the relationships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet_format.h"
#include "table_layout.h"

namespace quorvane::mdbfixture {

struct SystemColumn {
  const char* name;
  jet::ColumnType type;
  std::uint16_t length = 0;  // characters of Text, bytes of Binary; 0 for the other types
};

struct SystemIndex {
  const char* name;
  std::vector<const char*> columns;  // key columns, all ascending
  std::uint8_t flags;                // jet::kIndex* flags
  bool primary_key = false;
};

struct SystemTable {
  const char* name;
  std::uint32_t tdef_page;
  std::vector<SystemColumn> columns;
  std::vector<SystemIndex> indexes;
};

const SystemTable& MSysObjects();
const SystemTable& MSysACEs();
const SystemTable& MSysQueries();
const SystemTable& MSysRelationships();
// All four, in the order of their definition pages.
std::vector<const SystemTable*> SystemTables();

// Columns in the order given, numbered from 0; variable-length columns take the slots of the
// variable-length table in that order too; text is stored uncompressed.
TableLayout SystemTableLayout(const SystemTable& table);

}  // namespace quorvane::mdbfixture
