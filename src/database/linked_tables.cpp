#include "database/linked_tables.h"

#include <vector>

#include "core/error.h"
#include "database/mdb_reader.h"

namespace quorvane::database {

namespace {

[[noreturn]] void fail(int number, const std::string& detail) {
  throw core::Failure(number, detail, core::kSourceDatabase);
}

constexpr int kOdbcConnectionFailed = 3151;

std::string base_name(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string directory_of(const std::string& path) {
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}

std::shared_ptr<const TableReader> open_linked_file(const TableReader& here, const CatalogueEntry& entry) {
  const std::string path = linked_file_path(entry.database);
  if (path.empty()) fail(core::err::CouldNotFindFile, entry.name);
  for (const std::string& candidate : {path, directory_of(here.path()) + "/" + base_name(path)}) {
    try {
      return open_mdb_reader(candidate);
    } catch (const core::Failure& failure) {
      if (failure.record().number != core::err::CouldNotFindFile) throw;
    }
  }
  fail(core::err::CouldNotFindFile, path);
}

}  // namespace

std::string linked_file_path(const std::string& database) {
  static const std::string kPrefix = ";DATABASE=";
  const std::size_t at = database.find(kPrefix);
  return at == std::string::npos ? database : database.substr(at + kPrefix.size());
}

LinkedTable follow_link(const TableReader& here, const CatalogueEntry& entry, LinkedFiles* files) {
  if (entry.type == object_type::LinkedOdbcTable) {
    fail(kOdbcConnectionFailed, "ODBC--connection to '" + (entry.database.empty() ? entry.name : entry.database) + "' failed.");
  }
  std::shared_ptr<const TableReader> tables;
  if (files) {
    const auto found = files->find(entry.database);
    if (found != files->end()) tables = found->second;
  }
  if (!tables) {
    tables = open_linked_file(here, entry);
    if (files) (*files)[entry.database] = tables;
  }
  const std::string name = entry.foreign_name.empty() ? entry.name : entry.foreign_name;
  if (tables->find_table(name) == nullptr) fail(core::err::InputTableNotFound, name);
  return LinkedTable{tables, name};
}

}  // namespace quorvane::database
