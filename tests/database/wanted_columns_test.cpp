// Reading some columns of a table (TableReader::read with the wanted columns): exactly those
// columns' values, Null in the others; damage in what a column left out points to is not met,
// damage in the row itself or in a wanted column still fails the read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/error.h"
#include "database/mdb_reader.h"
#include "damaged_copies.h"
#include "support/temp_dir.h"

namespace quorvane::database {
namespace {

const std::string kTable = "Mixed";

std::string fixture() { return std::string(QV_BINARY_DIR) + "/fixtures/wanted_columns.mdb"; }

std::vector<std::vector<Value>> rows_of(const TableReader& reader, const std::vector<bool>& wanted) {
  std::vector<std::vector<Value>> rows;
  reader.read(kTable, wanted, [&](std::vector<Value>& row) { rows.push_back(row); });
  return rows;
}

// The failure's number, 0 when the read succeeds.
int read_failure(const TableReader& reader, const std::vector<bool>& wanted) {
  try {
    rows_of(reader, wanted);
  } catch (const core::Failure& failure) {
    return failure.record().number;
  }
  return 0;
}

bool same(const Value& a, const Value& b) {
  return a.type == b.type && a.boolean == b.boolean && a.integer == b.integer &&
         std::memcmp(&a.real, &b.real, sizeof a.real) == 0 && a.text == b.text;
}

// Columns by name, in the table's order.
std::vector<bool> wanted_of(const TableReader& reader, const std::vector<std::string>& names) {
  const auto columns = reader.columns(kTable);
  std::vector<bool> wanted(columns.size(), false);
  for (const auto& name : names) {
    bool found = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].name == name) wanted[i] = found = true;
    }
    EXPECT_TRUE(found) << name;
  }
  return wanted;
}

// Every row's wanted values as a whole read gives them, Null elsewhere.
void expect_selection(const TableReader& reader, const std::vector<std::vector<Value>>& whole,
                      const std::vector<bool>& wanted) {
  const auto rows = rows_of(reader, wanted);
  ASSERT_EQ(rows.size(), whole.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), whole[r].size());
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      if (c < wanted.size() && wanted[c]) {
        EXPECT_TRUE(same(rows[r][c], whole[r][c])) << rows[r][c].text << " / " << whole[r][c].text;
      } else {
        EXPECT_TRUE(rows[r][c].is_null()) << static_cast<int>(rows[r][c].type) << " " << rows[r][c].text;
      }
    }
  }
}

// The copy of the fixture with every long-value page's row offsets pointing off the page: each
// memo, OLE or calculated memo value stored there is damaged, the rows that name them are not.
std::string with_damaged_long_values(const testing::TempDir& dir) {
  std::string bytes = testing::read_bytes(fixture());
  constexpr std::size_t kPage = 4096;
  std::size_t damaged = 0;
  for (std::size_t p = 1; p < bytes.size() / kPage; ++p) {
    char* page = bytes.data() + p * kPage;
    if (page[0] != 1 || std::memcmp(page + 4, "LVAL", 4) != 0) continue;
    const unsigned rows = static_cast<unsigned char>(page[12]) | (static_cast<unsigned char>(page[13]) << 8);
    for (unsigned r = 0; r < rows; ++r) {
      page[14 + 2 * r] = '\xff';
      page[15 + 2 * r] = '\x1f';
    }
    ++damaged;
  }
  EXPECT_GT(damaged, 0u);
  return dir.write("long_values_damaged.mdb", bytes);
}

TEST(WantedColumns, ReadGivesExactlyTheWantedColumns) {
  const auto reader = open_mdb_reader(fixture());
  const auto whole = rows_of(*reader, {});
  ASSERT_EQ(whole.size(), 3u);
  // The fixture's values are there to be left out: long memo, OLE and calculated values, elements.
  EXPECT_EQ(whole[1][2].text.size(), 1000u);
  EXPECT_EQ(whole[0][6].text, "a, b");
  EXPECT_EQ(whole[2][7].text, "y.txt, z.pdf");
  EXPECT_EQ(whole[1][8].text.size(), 550u);

  const std::vector<std::vector<std::string>> selections = {
      {"Id"},
      {"Name"},
      {"Notes"},
      {"Picture"},
      {"Tags"},
      {"Files"},
      {"Label"},
      {"Paid"},
      {"Id", "Amount"},
      {"Price", "Day", "Big"},
      {"Name", "Notes", "Picture", "Tags", "Files", "Label"},
      {"Id", "Name", "Amount", "Price", "Day", "Paid", "Big"},
  };
  for (const auto& names : selections) {
    std::string trace;
    for (const auto& n : names) trace += n + " ";
    SCOPED_TRACE(trace);
    expect_selection(*reader, whole, wanted_of(*reader, names));
  }
  // Nothing wanted; a list shorter than the columns (the rest not wanted); longer (ignored).
  const std::size_t columns = reader->columns(kTable).size();
  expect_selection(*reader, whole, std::vector<bool>(columns, false));
  expect_selection(*reader, whole, std::vector<bool>{true, false, true});
  expect_selection(*reader, whole, std::vector<bool>(columns + 3, true));
}

TEST(WantedColumns, DamagedLongValuesFailOnlyWhenTheirColumnIsRead) {
  testing::TempDir dir;
  const auto sound = open_mdb_reader(fixture());
  const auto reader = open_mdb_reader(with_damaged_long_values(dir));
  // Read whole, or with a column whose values lie on the damaged pages: 3049.
  EXPECT_EQ(read_failure(*reader, {}), core::err::CannotOpenDatabase);
  for (const char* column : {"Notes", "Picture", "Label"}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(read_failure(*reader, wanted_of(*reader, {column})), core::err::CannotOpenDatabase);
    EXPECT_EQ(read_failure(*reader, wanted_of(*reader, {"Id", column})), core::err::CannotOpenDatabase);
  }
  // Without them the same values as from the sound file.
  const auto wanted = wanted_of(*reader, {"Id", "Name", "Amount", "Price", "Tags", "Files", "Day", "Paid", "Big"});
  const auto expected = rows_of(*sound, wanted);
  const auto rows = rows_of(*reader, wanted);
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) EXPECT_TRUE(same(rows[r][c], expected[r][c])) << r << " " << c;
  }
}

TEST(WantedColumns, DamagedRowsFailWhateverIsWanted) {
  testing::TempDir dir;
  std::string bytes = testing::read_bytes(fixture());
  const auto sound = open_mdb_reader(fixture());
  ASSERT_GT(testing::damage_row_counts(bytes, sound->find_table(kTable)->id), 0u);
  const auto reader = open_mdb_reader(dir.write("rows_damaged.mdb", bytes));
  const std::size_t columns = reader->columns(kTable).size();
  for (const auto& wanted : {std::vector<bool>{}, std::vector<bool>(columns, false), wanted_of(*reader, {"Id"})}) {
    EXPECT_EQ(read_failure(*reader, wanted), core::err::CannotOpenDatabase);
  }
}

}  // namespace
}  // namespace quorvane::database
