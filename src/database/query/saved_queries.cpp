// Interim saved-query module: lists the saved queries of the catalogue; asking one for its fields
// or records fails with "Invalid operation." until queries are evaluated.
#include "database/query/saved_queries.h"

#include "core/error.h"
#include "database/names.h"

namespace quorvane::database::query {

namespace {

class ListedQueries : public SavedQueries {
 public:
  explicit ListedQueries(std::shared_ptr<const TableReader> tables) : tables_(std::move(tables)) {}

  std::vector<std::string> names() const override {
    std::vector<std::string> found;
    for (const auto& entry : tables_->catalogue()) {
      if (entry.type == object_type::Query) found.push_back(entry.name);
    }
    return found;
  }

  bool contains(const std::string& name) const override {
    for (const auto& entry : tables_->catalogue()) {
      if (entry.type == object_type::Query && same_name(entry.name, name)) return true;
    }
    return false;
  }

  std::vector<std::string> fields(const std::string& name) override {
    if (!contains(name)) throw core::Failure(core::err::ItemNotFound, {}, core::kSourceDatabase);
    throw core::Failure(core::err::InvalidOperation, {}, core::kSourceDatabase);
  }

  std::unique_ptr<RecordSet> open(const std::string& name) override {
    if (!contains(name)) throw core::Failure(core::err::InputTableNotFound, name, core::kSourceDatabase);
    throw core::Failure(core::err::InvalidOperation, {}, core::kSourceDatabase);
  }

 private:
  std::shared_ptr<const TableReader> tables_;
};

}  // namespace

std::unique_ptr<SavedQueries> make_saved_queries(std::shared_ptr<const TableReader> tables) {
  return std::make_unique<ListedQueries>(std::move(tables));
}

}  // namespace quorvane::database::query
