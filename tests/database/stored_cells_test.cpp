// Cells whose stored form says less than it seems: a calculated column whose definition names
// another type than its result (the result's type is the column's ResultType property), and
// Access 97 text with bytes its code page does not define (shown as U+FFFD, never as "?"); Jet 4
// text whose runs of ASCII end anywhere.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <string_view>
#include <vector>

#include "database/mdb_reader.h"
#include "database/property_data.h"
#include "database/text_decoding.h"

namespace quorvane::database {
namespace {

std::string fixture() { return std::string(QV_BINARY_DIR) + "/fixtures/calculated_results.mdb"; }

const ColumnInfo& column_named(const std::vector<ColumnInfo>& columns, const std::string& name) {
  for (const auto& c : columns) {
    if (c.name == name) return c;
  }
  ADD_FAILURE() << "no column " << name;
  static const ColumnInfo none;
  return none;
}

TEST(CalculatedResults, ACurrencyResultKeptInADecimalColumnReadsAsCurrency) {
  const auto reader = open_mdb_reader(fixture());
  const auto columns = reader->columns("Sales");
  const ColumnInfo& tax = column_named(columns, "Tax");
  EXPECT_TRUE(tax.calculated);
  EXPECT_EQ(tax.type, ValueType::Currency);
  EXPECT_EQ(tax.storage_type, 0x10);  // the column itself is of type Decimal
  EXPECT_EQ(column_named(columns, "Margin").type, ValueType::Double);

  struct Cell {
    ValueType type;
    std::int64_t currency;
    double real;
  };
  std::vector<std::pair<Cell, Cell>> cells;  // Tax, Margin
  const std::size_t tax_at = 2, margin_at = 3;
  reader->read("Sales", [&](std::vector<Value>& row) {
    cells.push_back({{row[tax_at].type, row[tax_at].integer, 0}, {row[margin_at].type, 0, row[margin_at].real}});
  });
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].first.type, ValueType::Currency);
  EXPECT_EQ(cells[0].first.currency, 6000000000);  // 600000.0000
  EXPECT_EQ(cells[1].first.type, ValueType::Currency);
  EXPECT_EQ(cells[1].first.currency, -123456);  // -12.3456
  EXPECT_EQ(cells[2].first.type, ValueType::Null);
  EXPECT_EQ(cells[0].second.type, ValueType::Double);
  EXPECT_EQ(cells[0].second.real, 0.25);
  EXPECT_EQ(cells[1].second.real, -1.5);
}

// The table's properties as the catalogue stores them (MSysObjects.LvProp).
std::string table_properties(const TableReader& reader, const std::string& table) {
  const auto columns = reader.columns("MSysObjects");
  std::size_t name = 0, properties = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == "Name") name = i;
    if (columns[i].name == "LvProp") properties = i;
  }
  std::string found;
  reader.read("MSysObjects", [&](std::vector<Value>& row) {
    if (row[name].text == table) found = row[properties].text;
  });
  return found;
}

TEST(CalculatedResults, ColumnPropertiesAreFoundByColumnAndNeverInCutData) {
  const auto reader = open_mdb_reader(fixture());
  const std::string data = table_properties(*reader, "Sales");
  ASSERT_FALSE(data.empty());
  const auto tax = find_column_property(data, "tax", "resulttype");  // letter case ignored
  ASSERT_TRUE(tax.has_value());
  EXPECT_EQ(tax->value, std::string(1, '\x05'));  // Currency
  const auto margin = find_column_property(data, "Margin", "ResultType");
  ASSERT_TRUE(margin.has_value());
  EXPECT_EQ(margin->value, std::string(1, '\x07'));  // Double
  EXPECT_FALSE(find_column_property(data, "Profit", "ResultType").has_value());
  EXPECT_FALSE(find_object_property(data, "ResultType").has_value());  // not the table's own
  // The last column's block ends the data: every cut loses it, and none is misread.
  for (std::size_t n = 0; n < data.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(find_column_property(std::string_view(data).substr(0, n), "Margin", "ResultType").has_value());
  }
}

TEST(Jet3Text, BytesTheCodePageDoesNotDefineBecomeTheReplacementCharacter) {
  struct Case {
    const char* code_page;
    std::string stored;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {"CP1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"CP1252", "a\x81" "b\x8D\x8F\x90\x9D", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"CP1252", "", ""},
      {"CP936", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},  // two characters of two bytes
      {"CP936", "a\xD6", "a\xEF\xBF\xBD"},                        // the last character cut short
      {"CP936", "\xD6\xD0\xFF" "x", "\xE4\xB8\xAD\xEF\xBF\xBD" "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + " " + c.stored);
    const iconv_t converter = ::iconv_open("UTF-8", c.code_page);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string out = "old";
    decode_code_page_text(converter, reinterpret_cast<const unsigned char*>(c.stored.data()), c.stored.size(), out);
    EXPECT_EQ(out, c.expected);
    ::iconv_close(converter);
  }
}

// Jet 4 text, compressed and as UTF-16: runs of ASCII are taken several bytes at a time, so a
// switch, a character outside ASCII or the end are met at every place of a long run.
TEST(Jet4Text, RunsOfAsciiEndWhereverTheSwitchOrAnotherCharacterStands) {
  const std::string plain = "abcdefghijklmnopqrstuvwxyz0123";
  const auto utf16 = [](const std::string& ascii) {
    std::string units;
    for (char c : ascii) units += std::string{c, '\0'};
    return units;
  };
  for (std::size_t length : {std::size_t{3}, std::size_t{8}, std::size_t{9}, std::size_t{17}, std::size_t{30}}) {
    for (std::size_t at = 0; at <= length; ++at) {
      const std::string before = plain.substr(0, at);
      const std::string after = plain.substr(at, length - at);
      struct Case {
        std::string stored;
        std::string expected;  // UTF-8
      };
      const Case cases[] = {
          // Compressed: one-byte characters, a switch to units (here "Ł" and "ó") and back.
          {"\xFF\xFE" + before + std::string("\0\x41\x01\xF3\x00\0", 6) + after,
           before + "\xC5\x81\xC3\xB3" + after},
          // Compressed: a one-byte character outside ASCII in the run.
          {"\xFF\xFE" + before + "\xE9" + after, before + "\xC3\xA9" + after},
          // UTF-16: a unit outside ASCII, and an odd byte at the end (dropped).
          {utf16(before) + std::string("\x1C\x04", 2) + utf16(after) + "x", before + "\xD0\x9C" + after},
          // UTF-16: a unit whose low byte is ASCII but whose high byte is not 0 ("ł" is 0x0142).
          {utf16(before) + std::string("\x42\x01", 2) + utf16(after), before + "\xC5\x82" + after},
          // UTF-16 wholly ASCII, a NUL unit kept.
          {utf16(before) + std::string("\0\0", 2) + utf16(after), before + std::string(1, '\0') + after},
      };
      for (const Case& c : cases) {
        std::string out = "old";
        decode_jet4_text(reinterpret_cast<const unsigned char*>(c.stored.data()), c.stored.size(), out);
        EXPECT_EQ(out, c.expected) << "length " << length << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::database
