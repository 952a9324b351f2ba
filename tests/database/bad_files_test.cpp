// Files that are not sound Access databases: what cannot be opened is reported by Init_Database
// with a clear description and leaves the open database as it was; damage met later is reported
// by the step that meets it; nothing crashes or hangs.
#include <gtest/gtest.h>
#include "support/corpus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "core/error.h"
#include "core/list_model.h"
#include "catalogue/catalogue.h"
#include "catalogue/engine.h"
#include "support/as_a_user.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "damaged_copies.h"

namespace quorvane::database {
namespace {

using testing::ScriptedUi;
using testing::TempDir;
using testing::damage_row_counts;
using testing::read_bytes;

std::string corpus(const std::string& name) { return quorvane::testing::corpus_path(name); }

int reported_number(const ScriptedUi::Message& message) {
  return std::atoi(message.text.c_str() + std::string("Error nr. ").size());
}

// The number a Failure carries, 0 when `call` succeeds.
template <class Call>
int failure_number(Call&& call) {
  try {
    call();
  } catch (const core::Failure& failure) {
    return failure.record().number;
  }
  return 0;
}

// Opens the file and reads every value of every table; returns the first failure's number, or 0.
// Anything thrown that is not a Failure fails the test.
int read_everything(const std::string& path) {
  return failure_number([&] {
    auto db = Database::open(path);
    for (const auto& table : db->table_names()) {
      (void)db->table_fields(table);
      auto set = db->open_recordset(table);
      auto sorted_source = db->open_recordset(table);
      sorted_source->set_sort("[" + set->field_names().front() + "] Desc");
      auto sorted = sorted_source->open_recordset();
      for (auto* s : {set.get(), sorted.get()}) {
        for (; !s->eof(); s->move_next()) {
          for (std::size_t f = 0; f < s->field_names().size(); ++f) (void)s->value(static_cast<int>(f));
        }
      }
    }
    (void)db->query_names();
  });
}

class BadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_SKIP_WITHOUT_CORPUS();
    open_database().reset();
    Init_Database(corpus("testV2000.mdb"));
    ASSERT_TRUE(open_database());
    previous = open_database().get();
  }
  void TearDown() override { open_database().reset(); }

  // Opening `path` fails with `number`, one report naming Init_Database, the previous database
  // still open.
  void expect_open_fails(const std::string& path, int number) {
    SCOPED_TRACE(path);
    ui.messages.clear();
    Init_Database(path);
    const auto reports = ui.reports_from("Init_Database");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reported_number(reports[0]), number) << reports[0].text;
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(open_database().get(), previous);
    EXPECT_EQ(ui.pointer(), core::Pointer::Normal);
  }

  ScriptedUi ui;
  TempDir dir;
  Database* previous = nullptr;
};

TEST_F(BadFiles, FilesThatAreNoDatabaseAtAll) {
  const std::string jet3 = read_bytes(corpus("testV1997.mdb"));
  const std::string jet4 = read_bytes(corpus("testV2000.mdb"));
  std::string wrong_version = jet4.substr(0, 8192);
  wrong_version[0x14] = 0x42;
  struct Case {
    std::string path;
    int number;
  };
  const Case cases[] = {
      {dir.file("missing.mdb"), core::err::CouldNotFindFile},
      {dir.file("no/such/folder/x.mdb"), core::err::CouldNotFindFile},
      {dir.path(), core::err::PathFileAccessError},
      {dir.write("empty.mdb", ""), core::err::UnrecognizedFormat},
      {dir.write("notes.mdb", "Shopping list\nmilk\nbread\n"), core::err::UnrecognizedFormat},
      {dir.write("nul.mdb", std::string(8192, '\0')), core::err::UnrecognizedFormat},
      {dir.write("version.mdb", wrong_version), core::err::UnrecognizedFormat},
      {dir.write("header.mdb", jet4.substr(0, 4096)), core::err::CannotOpenDatabase},
      {dir.write("header3.mdb", jet3.substr(0, 2048 * 2)), core::err::CannotOpenDatabase},
      {dir.write("cut.mdb", jet4.substr(0, jet4.size() / 2 + 100)), core::err::CannotOpenDatabase},
      {dir.write("catalogue.mdb", jet4.substr(0, 4096 * 2) + std::string(4096, '\x5a') + jet4.substr(4096 * 3)),
       core::err::CannotOpenDatabase},
  };
  for (const Case& c : cases) expect_open_fails(c.path, c.number);
}

TEST_F(BadFiles, FileWithoutReadPermission) {
  const std::string path = dir.write("locked.mdb", read_bytes(corpus("testV2000.mdb")));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // The reports and whether the previous database stayed open, as a user seeing them.
  const auto seen = testing::as_a_user(dir.path(), [&] {
    ui.messages.clear();
    Init_Database(path);
    std::string out = open_database().get() == previous ? "previous open\n" : "previous gone\n";
    for (const auto& report : ui.reports_from("Init_Database")) out += std::to_string(reported_number(report)) + "\n";
    return out + std::to_string(ui.messages.size()) + " messages";
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(*seen, "previous open\n" + std::to_string(core::err::PermissionDenied) + "\n1 messages");
}

// Cuts at whole pages: the catalogue may survive, the tables' pages not.
TEST_F(BadFiles, TruncatedDatabases) {
  for (const char* name : {"testV2000.mdb", "testV1997.mdb", "testV2007.accdb", "test2V2000.mdb"}) {
    const std::string bytes = read_bytes(corpus(name));
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    const std::size_t pages = bytes.size() / page;
    for (std::size_t keep : {std::size_t{3}, std::size_t{5}, pages / 4, pages / 2, pages - 1}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(keep) + " pages");
      const std::string path = dir.write("truncated.mdb", bytes.substr(0, keep * page));
      const int number = read_everything(path);
      EXPECT_TRUE(number == 0 || number == core::err::CannotOpenDatabase) << number;
    }
  }
}

// Pages overwritten with garbage, each page of small files in turn and a sample of big ones;
// whole pages and only the rows below a data page's header.
TEST_F(BadFiles, PagesOverwrittenWithGarbage) {
  std::mt19937 random(20261213);
  int failures = 0;
  for (const char* name : {"testV1997.mdb", "testV2000.mdb", "queryTestV2003.mdb", "testV2007.accdb",
                           "testUnicodeCompV2003.mdb", "test2V2000.mdb", "overflowTestV2000.mdb"}) {
    const std::string bytes = read_bytes(corpus(name));
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    const std::size_t pages = bytes.size() / page;
    const std::size_t step = pages > 120 ? pages / 120 : 1;
    for (std::size_t p = 1; p < pages; p += step) {
      for (std::size_t from : {std::size_t{0}, std::size_t{16}}) {
        std::string damaged = bytes;
        for (std::size_t i = from; i < page; ++i) damaged[p * page + i] = static_cast<char>(random());
        SCOPED_TRACE(std::string(name) + " page " + std::to_string(p) + " from byte " + std::to_string(from));
        const std::string path = dir.write("garbage.mdb", damaged);
        const int number = read_everything(path);
        EXPECT_TRUE(number == 0 || number == core::err::CannotOpenDatabase || number == core::err::UnrecognizedFormat)
            << number;
        failures += number != 0;
      }
    }
  }
  EXPECT_GT(failures, 0);  // damage was noticed, not only survived
}

// A table whose rows are damaged: opening, listing tables and fields work; the record set
// reports under its own name.
TEST_F(BadFiles, DamageInATableIsReportedByTheStepThatMeetsIt) {
  std::string bytes = read_bytes(corpus("testV2000.mdb"));
  const auto db = Database::open(corpus("testV2000.mdb"));
  const CatalogueEntry* table = db->tables()->find_table("Table1");
  ASSERT_NE(table, nullptr);
  ASSERT_GT(damage_row_counts(bytes, table->id), 0u);
  const std::string path = dir.write("damaged.mdb", bytes);

  Init_Database(path);
  ASSERT_NE(open_database().get(), previous);
  core::ListModel tables;
  Combo_Fill(SourceKind::Tables, tables);
  core::ListModel fields;
  List_Fill(SourceKind::Tables, "Table1", fields);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(fields.items().empty());

  EXPECT_FALSE(Get_Recordset("Table1", "A", "Asc"));
  const auto reports = ui.reports_from("Get_Recordset");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reported_number(reports[0]), core::err::CannotOpenDatabase);
  EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace quorvane::database
