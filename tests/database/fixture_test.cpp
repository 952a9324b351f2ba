// The engine on databases written by the project's fixture builder: the "MSys" rule of the
// source lists, every value against mdb-export, and sorted record sets against an independent
// stable sort of mdb-export's rows.
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "core/list_model.h"
#include "catalogue/catalogue.h"
#include "catalogue/engine.h"
#include "mdb_tools.h"
#include "support/scripted_ui.h"

#include <mdbtools.h>

namespace quorvane::database {
namespace {

using testing::export_form;
using testing::mdb_export;

std::string fixture(const std::string& name) { return std::string(QV_BINARY_DIR) + "/fixtures/" + name + ".mdb"; }

TEST(FixtureLists, NamesContainingMSysAreLeftOutOfTheSourceLists) {
  testing::ScriptedUi ui;
  Init_Database(fixture("msys"));
  ASSERT_TRUE(open_database());
  core::ListModel tables;
  Combo_Fill(SourceKind::Tables, tables);
  EXPECT_EQ(std::set<std::string>(tables.items().begin(), tables.items().end()),
            (std::set<std::string>{"Customers", "msysnotes"}));
  // The engine itself lists them all, system tables too.
  const auto all = open_database()->table_names();
  for (const char* name : {"MSysObjects", "Customers", "LogMSysCopy", "msysnotes"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  }
  core::ListModel queries;
  Combo_Fill(SourceKind::Queries, queries);
  EXPECT_EQ(queries.items(), std::vector<std::string>{"CustomerList"});
  const auto all_queries = open_database()->query_names();
  EXPECT_EQ(std::set<std::string>(all_queries.begin(), all_queries.end()),
            (std::set<std::string>{"CustomerList", "LogMSysQuery"}));
  EXPECT_TRUE(ui.messages.empty());
  open_database().reset();
}

class FixtureFile : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureFile, EveryTableReadsAsMdbExportReadsIt) {
  const auto db = Database::open(fixture(GetParam()));
  for (const auto& table : db->table_names()) {
    SCOPED_TRACE(table);
    const auto expected = mdb_export(fixture(GetParam()), table);
    const auto columns = db->tables()->columns(table);
    auto set = db->open_recordset(table);
    ASSERT_EQ(set->field_names(), expected.header);
    ASSERT_EQ(set->record_count(), static_cast<long long>(expected.rows.size()));
    // The count the table's definition holds, which joins are planned by.
    EXPECT_EQ(db->tables()->record_count(table), std::optional<std::size_t>(expected.rows.size()));
    std::size_t row = 0;
    for (; !set->eof(); set->move_next(), ++row) {
      for (std::size_t f = 0; f < columns.size(); ++f) {
        const Value& v = set->value(static_cast<int>(f));
        if (v.type == ValueType::DateTime && v.real < 0) continue;  // before libmdb's calendar
        ASSERT_EQ(export_form(v, columns[f].storage_type), expected.rows[row][f])
            << "row " << row << " field " << columns[f].name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureFile, ::testing::Values("values", "msys", "db_sorting"));

// mdb-export's text of one value, ordered as Access orders the column's values. Null (and the
// empty text, which mdb-export cannot tell from Null) is "@".
struct ExportOrder {
  int storage_type;
  bool descending;
  QCollator collator{QLocale(QLocale::English)};

  ExportOrder(int type, bool desc) : storage_type(type), descending(desc) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
  }

  // -1, 0, 1 in ascending order.
  int compare(const std::string& a, const std::string& b) const {
    const bool an = a == "@";
    const bool bn = b == "@";
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (storage_type) {
      case MDB_TEXT:
      case MDB_MEMO: {
        const int c = collator.compare(QString::fromStdString(a), QString::fromStdString(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      case MDB_DATETIME: return a < b ? -1 : (a > b ? 1 : 0);  // "%Y-%m-%d %H:%M:%S"
      case MDB_BOOL: {
        const int x = a == "1" ? -1 : 0;  // Yes is -1
        const int y = b == "1" ? -1 : 0;
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      default: {
        const double x = std::strtod(a.c_str(), nullptr);
        const double y = std::strtod(b.c_str(), nullptr);
        return x < y ? -1 : (x > y ? 1 : 0);
      }
    }
  }

  bool operator()(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t field) const {
    const int c = compare(a[field], b[field]);
    return descending ? c > 0 : c < 0;
  }
};

TEST(FixtureSorting, SortedSetsMatchAStableSortOfMdbExport) {
  testing::ScriptedUi ui;
  Init_Database(fixture("db_sorting"));
  ASSERT_TRUE(open_database());
  const auto export_rows = mdb_export(fixture("db_sorting"), "Mixed");
  const auto columns = open_database()->tables()->columns("Mixed");
  ASSERT_GT(export_rows.rows.size(), 4000u);
  for (std::size_t field = 1; field < columns.size(); ++field) {
    for (const char* direction : {"Asc", "Desc"}) {
      SCOPED_TRACE(columns[field].name + " " + direction);
      const ExportOrder order(columns[field].storage_type, std::string(direction) == "Desc");
      auto expected = export_rows.rows;
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const auto& a, const auto& b) { return order(a, b, field); });
      auto set = Get_Recordset("Mixed", columns[field].name, direction);
      ASSERT_TRUE(set);
      ASSERT_EQ(set->record_count(), static_cast<long long>(expected.size()));
      std::size_t row = 0;
      for (; !set->eof(); set->move_next(), ++row) {
        std::vector<std::string> got;
        for (std::size_t f = 0; f < columns.size(); ++f) {
          got.push_back(export_form(set->value(static_cast<int>(f)), columns[f].storage_type));
        }
        ASSERT_EQ(got, expected[row]) << "row " << row;
      }
      set->close();
    }
  }
  EXPECT_TRUE(ui.messages.empty());
  open_database().reset();
}

}  // namespace
}  // namespace quorvane::database
