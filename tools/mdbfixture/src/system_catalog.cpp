#include "system_catalog.h"

#include <algorithm>
#include <stdexcept>

#include <iostream>
#include <map>

#include "index_key.h"
#include "index_pages.h"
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

void SystemCatalog::AddLink(const LinkSpec& link) {
  const std::int32_t id = next_query_id_++;
  auto row = NewRow(objects_);
  Set(objects_, row, "Id", Value::Integer(id));
  Set(objects_, row, "ParentId", Value::Integer(jet::kTablesContainerId));
  Set(objects_, row, "Name", Value::Text(link.name));
  Set(objects_, row, "Type", Value::Integer(jet::kObjectTypeLinkedTable));
  Set(objects_, row, "DateCreate", Value::Real(created_));
  Set(objects_, row, "DateUpdate", Value::Real(created_));
  Set(objects_, row, "Owner", Value::Text(kOwnerSid));
  Set(objects_, row, "Flags", Value::Integer(0));
  Set(objects_, row, "Database", Value::Text(link.database));
  Set(objects_, row, "ForeignName", Value::Text(link.foreign_name.empty() ? link.name : link.foreign_name));
  objects_.rows.push_back(std::move(row));
  AddAccessRights(id);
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
  std::map<std::uint8_t, std::uint32_t> order;  // rows so far per attribute
  for (const QueryCatalogRow& q : QueryCatalogRows(query)) {
    auto qrow = NewRow(queries_);
    Set(queries_, qrow, "ObjectId", Value::Integer(id));
    Set(queries_, qrow, "Attribute", Value::Integer(q.attribute));
    // "Order" numbers the rows of one attribute from 1, as a 4-byte big-endian value; with
    // ObjectId and Attribute it forms the unique key of the query catalogue.
    const std::uint32_t n = ++order[q.attribute];
    const char be[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                        static_cast<char>(n)};
    if (queries_.def.layout.Find("Order") >= 0) Set(queries_, qrow, "Order", Value::Text(std::string(be, 4)));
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

bool SystemCatalog::PatchIndex(SystemTable& t, std::size_t index, PageFile& file) {
  const ParsedTableDef::RealIndex& ri = t.def.real_indexes[index];
  std::vector<jet::ColumnType> types;
  std::vector<std::size_t> columns;
  for (std::size_t k = 0; k < ri.columns.size(); ++k) {
    const auto& cols = t.def.layout.columns;
    const auto it = std::find_if(cols.begin(), cols.end(),
                                 [&](const ColumnLayout& c) { return c.number == ri.columns[k]; });
    if (it == cols.end() || !ri.ascending[k]) return false;
    types.push_back(it->type);
    columns.push_back(static_cast<std::size_t>(it - cols.begin()));
  }
  std::uint8_t* root = tpl_.page(ri.root_page);
  auto entries = ReadLoneLeaf(root);
  if (!entries) return false;
  auto distinct_keys = [](std::vector<IndexEntry> e) {
    std::sort(e.begin(), e.end());
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (i == 0 || e[i].key != e[i - 1].key) ++n;
    return n;
  };
  const std::uint32_t keys_before = distinct_keys(*entries);
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    std::vector<const Value*> values;
    for (std::size_t c : columns) values.push_back(&t.rows[r][c]);
    auto key = IndexKey(types, values);
    if (!key) return false;
    entries->push_back({std::move(*key), t.row_pointers[r] >> 8, static_cast<std::uint8_t>(t.row_pointers[r] & 0xff)});
  }
  std::sort(entries->begin(), entries->end());
  const auto leaves = WriteIndex(*entries, t.tdef_page, root, file);
  if (!leaves) return false;
  if (!leaves->empty()) {
    auto [row, size] = tpl_.Row(ri.owned_map);
    if (size != jet::kUsageMapRowSize) return false;
    auto read_page = [&](std::uint32_t p) -> const std::uint8_t* { return tpl_.page(p); };
    const UsageMapRow merged = BuildUsageMap(Merge(ReadUsageMap(row, size, read_page), *leaves), file);
    std::copy(merged.begin(), merged.end(), row);
  }
  // The count of distinct keys only ever grows (Access keeps counting deleted keys), so add the
  // new distinct keys to the stored count.
  std::uint8_t* count = tpl_.page(t.tdef_page) + jet::kTdefHeaderSize + index * jet::kTdefRealIndexSize + 4;
  Put32(count, Get32(count) + distinct_keys(*entries) - keys_before);
  return true;
}

void SystemCatalog::Patch(PageFile& file) {
  for (SystemTable* t : {&objects_, &aces_, &queries_}) {
    PatchTable(*t, file);
    if (!t->writer) continue;
    for (std::size_t i = 0; i < t->def.real_indexes.size(); ++i)
      if (!PatchIndex(*t, i, file))
        std::cerr << "mdbfixture: warning: index " << i << " of " << t->name
                  << " left as it was (a key it cannot encode); readers that scan tables are not affected\n";
  }
}

}  // namespace quorvane::mdbfixture
