// Entries for the description's tables and queries in the template's system tables: a catalogue
// row in MSysObjects for each object, its access rights in MSysACEs (copied from the rights of the
// Tables container, as Access does for a new object) and the rows of each query in MSysQueries.
// New rows go on pages of their own; the template's row counts, usage maps and catalogue indexes
// are then brought up to date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "description.h"
#include "page_file.h"
#include "table_data_writer.h"
#include "table_layout.h"
#include "template_db.h"

namespace quorvane::mdbfixture {

class SystemCatalog {
 public:
  SystemCatalog(TemplateDb& tpl, double created);
  ~SystemCatalog();

  void AddTable(const std::string& name, std::uint32_t tdef_page);
  void AddQuery(const QuerySpec& query);
  void AddLink(const LinkSpec& link);

  // Writes the new rows. Call before writing large tables, so that the new pages lie within
  // reach of the system tables' inline usage maps.
  void WriteRows(PageFile& file);
  // Updates row counts, usage maps and indexes in the template pages.
  void Patch(PageFile& file);

  struct SystemTable {
    std::string name;
    std::uint32_t tdef_page = 0;
    ParsedTableDef def;
    std::vector<std::vector<Value>> rows;
    std::vector<std::uint32_t> row_pointers;  // where each new row went
    std::unique_ptr<TableDataWriter> writer;
  };

 private:
  std::vector<Value> NewRow(const SystemTable& table) const;
  void Set(const SystemTable& table, std::vector<Value>& row, const char* column, Value v) const;
  void AddAccessRights(std::int32_t object_id);
  void PatchTable(SystemTable& table, PageFile& file);
  // Adds the new rows to real index `index` of the table; false (nothing changed) when a key
  // cannot be encoded or the index is not a single leaf.
  bool PatchIndex(SystemTable& table, std::size_t index, PageFile& file);

  TemplateDb& tpl_;
  double created_;
  std::int32_t next_query_id_;
  SystemTable objects_;
  SystemTable aces_;
  SystemTable queries_;
};

}  // namespace quorvane::mdbfixture
