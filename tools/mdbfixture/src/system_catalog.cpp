#include "system_catalog.h"

#include <algorithm>
#include <stdexcept>

#include "query_rows.h"
#include "usage_map.h"

namespace quorvane::mdbfixture {
namespace {

// Table definition pages of the template's system tables.
constexpr std::uint32_t kTdefMSysACEs = 3;
constexpr std::uint32_t kTdefMSysQueries = 4;

// The owner of new objects: the owner of the template's database object MSysDb, as Access and
// other writers use it.
const std::string kOwnerSid("\x07\xe8", 2);
// The security ids that hold rights on the Tables container in the template; a new object gets
// full rights for each of them.
const std::string kContainerSids[] = {std::string("\x06\xed", 2), std::string("\x07\xe8", 2)};

constexpr std::int32_t kFirstQueryId = static_cast<std::int32_t>(0x80000001u);

SystemCatalog::SystemTable Load(TemplateDb& tpl, const char* name, std::uint32_t tdef_page) {
  SystemCatalog::SystemTable t;
  t.name = name;
  t.tdef_page = tdef_page;
  t.def = ParseTableDef(tpl.TableDef(tdef_page));
  return t;
}

std::vector<std::uint32_t> Merge(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  a.erase(std::unique(a.begin(), a.end()), a.end());
  return a;
}

}  // namespace

SystemCatalog::SystemCatalog(TemplateDb& tpl, double created)
    : tpl_(tpl),
      created_(created),
      next_query_id_(kFirstQueryId),
      objects_(Load(tpl, "MSysObjects", jet::kTdefPageMSysObjects)),
      aces_(Load(tpl, "MSysACEs", kTdefMSysACEs)),
      queries_(Load(tpl, "MSysQueries", kTdefMSysQueries)) {
  for (const char* c : {"Id", "ParentId", "Name", "Type", "DateCreate", "DateUpdate", "Owner", "Flags"})
    if (objects_.def.layout.Find(c) < 0) throw std::runtime_error(std::string("template MSysObjects lacks ") + c);
  for (const char* c : {"ObjectId", "SID", "ACM", "FInheritable"})
    if (aces_.def.layout.Find(c) < 0) throw std::runtime_error(std::string("template MSysACEs lacks ") + c);
  for (const char* c : {"ObjectId", "Attribute", "Name1", "Name2", "Expression", "Flag"})
    if (queries_.def.layout.Find(c) < 0) throw std::runtime_error(std::string("template MSysQueries lacks ") + c);
}

SystemCatalog::~SystemCatalog() = default;

std::vector<Value> SystemCatalog::NewRow(const SystemTable& table) const {
  return std::vector<Value>(table.def.layout.columns.size());
}

void SystemCatalog::Set(const SystemTable& table, std::vector<Value>& row, const char* column, Value v) const {
  const int i = table.def.layout.Find(column);
  if (i < 0) throw std::runtime_error(table.name + " has no column " + column);
  row[static_cast<std::size_t>(i)] = std::move(v);
}

void SystemCatalog::AddAccessRights(std::int32_t object_id) {
  for (const std::string& sid : kContainerSids) {
    auto row = NewRow(aces_);
    Set(aces_, row, "ObjectId", Value::Integer(object_id));
    Set(aces_, row, "SID", Value::Text(sid));
    Set(aces_, row, "ACM", Value::Integer(jet::kFullAccessAcm));
    Set(aces_, row, "FInheritable", Value::Integer(0));
    aces_.rows.push_back(std::move(row));
  }
}

void SystemCatalog::AddTable(const std::string& name, std::uint32_t tdef_page) {
  auto row = NewRow(objects_);
  Set(objects_, row, "Id", Value::Integer(static_cast<std::int32_t>(tdef_page)));
  Set(objects_, row, "ParentId", Value::Integer(jet::kTablesContainerId));
  Set(objects_, row, "Name", Value::Text(name));
  Set(objects_, row, "Type", Value::Integer(jet::kObjectTypeTable));
  Set(objects_, row, "DateCreate", Value::Real(created_));
  Set(objects_, row, "DateUpdate", Value::Real(created_));
  Set(objects_, row, "Owner", Value::Text(kOwnerSid));
  Set(objects_, row, "Flags", Value::Integer(0));
  objects_.rows.push_back(std::move(row));
  AddAccessRights(static_cast<std::int32_t>(tdef_page));
}

void SystemCatalog::AddQuery(const QuerySpec& query) {
  const std::int32_t id = next_query_id_++;
  auto row = NewRow(objects_);
  Set(objects_, row, "Id", Value::Integer(id));
  Set(objects_, row, "ParentId", Value::Integer(jet::kTablesContainerId));
  Set(objects_, row, "Name", Value::Text(query.name));
  Set(objects_, row, "Type", Value::Integer(jet::kObjectTypeQuery));
  Set(objects_, row, "DateCreate", Value::Real(created_));
  Set(objects_, row, "DateUpdate", Value::Real(created_));
  Set(objects_, row, "Owner", Value::Text(kOwnerSid));
  Set(objects_, row, "Flags", Value::Integer(0));  // 0: a select query
  objects_.rows.push_back(std::move(row));
  AddAccessRights(id);
  for (const QueryCatalogRow& q : QueryCatalogRows(query)) {
    auto qrow = NewRow(queries_);
    Set(queries_, qrow, "ObjectId", Value::Integer(id));
    Set(queries_, qrow, "Attribute", Value::Integer(q.attribute));
    if (q.name1) Set(queries_, qrow, "Name1", Value::Text(*q.name1));
    if (q.name2) Set(queries_, qrow, "Name2", Value::Text(*q.name2));
    if (q.expression) Set(queries_, qrow, "Expression", Value::Text(*q.expression));
    if (q.flag) Set(queries_, qrow, "Flag", Value::Integer(*q.flag));
    queries_.rows.push_back(std::move(qrow));
  }
}

void SystemCatalog::WriteRows(PageFile& file) {
  for (SystemTable* t : {&objects_, &aces_, &queries_}) {
    if (t->rows.empty()) continue;
    t->writer = std::make_unique<TableDataWriter>(file, t->def.layout, t->tdef_page);
    for (const auto& row : t->rows) t->row_pointers.push_back(t->writer->Add(row));
    t->writer->Finish();
  }
}

void SystemCatalog::PatchTable(SystemTable& t, PageFile& file) {
  if (!t.writer) return;
  auto read_page = [&](std::uint32_t p) -> const std::uint8_t* { return tpl_.page(p); };
  auto merge_into = [&](std::uint32_t map_pointer, const std::vector<std::uint32_t>& add) {
    auto [row, size] = tpl_.Row(map_pointer);
    if (size != jet::kUsageMapRowSize) throw std::runtime_error(t.name + ": unexpected usage map size");
    const UsageMapRow merged = BuildUsageMap(Merge(ReadUsageMap(row, size, read_page), add), file);
    std::copy(merged.begin(), merged.end(), row);
  };
  std::uint8_t* tdef = tpl_.page(t.tdef_page);
  Put32(tdef + 16, Get32(tdef + 16) + static_cast<std::uint32_t>(t.rows.size()));
  merge_into(t.def.owned_map, t.writer->data_pages());
  if (t.writer->last_data_page()) merge_into(t.def.free_map, {*t.writer->last_data_page()});
  for (const auto& lv : t.def.long_value_maps) {
    const auto it = std::find_if(t.def.layout.columns.begin(), t.def.layout.columns.end(),
                                 [&](const ColumnLayout& c) { return c.number == lv.column_number; });
    if (it == t.def.layout.columns.end()) continue;
    const auto column = static_cast<std::size_t>(it - t.def.layout.columns.begin());
    const auto& pages = t.writer->long_value_pages(column);
    if (pages.empty()) continue;
    merge_into(lv.owned_map, pages);
    merge_into(lv.free_map, {*t.writer->last_long_value_page(column)});
  }
}

void SystemCatalog::Patch(PageFile& file) {
  for (SystemTable* t : {&objects_, &aces_, &queries_}) PatchTable(*t, file);
}

}  // namespace quorvane::mdbfixture
