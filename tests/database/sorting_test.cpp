// Sorting as Access sorts, through snapshots of rows made here: Null first ascending and last
// descending, numbers and dates by value, text without regard to letter case, accented letters
// beside their base letters, equal keys in the order of the source; in memory and through the
// temporary files a sort uses beyond its memory budget.
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <random>

#include "core/error.h"
#include "text/collation.h"
#include "database/row_sorter.h"
#include "database/snapshot.h"
#include "database/sort_text.h"

namespace quorvane::database {
namespace {

// Rows of (key, position in the source).
using Rows = std::vector<std::vector<Value>>;

std::unique_ptr<RecordSet> snapshot_of(const Rows& rows, int sort_order = kGeneralSortOrder) {
  return make_snapshot({"Key", "Position"},
                       [rows](const RowCallback& sink) {
                         for (auto row : rows) sink(row);
                       },
                       sort_order);
}

Rows numbered(const std::vector<Value>& keys) {
  Rows rows;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    rows.push_back({keys[i], Value::from_int(ValueType::Long, static_cast<std::int64_t>(i))});
  }
  return rows;
}

// Source positions in the order the sorted set gives them.
std::vector<std::int64_t> sorted_positions(const Rows& rows, const std::string& sort_text,
                                           int sort_order = kGeneralSortOrder) {
  auto snapshot = snapshot_of(rows, sort_order);
  snapshot->set_sort(sort_text);
  auto set = snapshot->open_recordset();
  std::vector<std::int64_t> positions;
  EXPECT_EQ(set->record_count(), static_cast<long long>(rows.size()));
  for (; !set->eof(); set->move_next()) positions.push_back(set->value("Position").integer);
  return positions;
}

Value text(const char* s) { return Value::from_text(ValueType::Text, s); }

TEST(Sorting, TextIgnoresLetterCaseAndKeepsTheSourceOrderOfEqualKeys) {
  const Rows rows = numbered({text("beta"), text("ALPHA"), text("Beta"), text("alpha"), text("BETA"), text("gamma")});
  EXPECT_EQ(sorted_positions(rows, "[Key] Asc"), (std::vector<std::int64_t>{1, 3, 0, 2, 4, 5}));
  EXPECT_EQ(sorted_positions(rows, "[Key] Desc"), (std::vector<std::int64_t>{5, 0, 2, 4, 1, 3}));
}

TEST(Sorting, NullComesFirstAscendingAndLastDescending) {
  const Rows rows = numbered({text("b"), Value::null(), text("a"), Value::null(), text(""), text("c")});
  EXPECT_EQ(sorted_positions(rows, "[Key] Asc"), (std::vector<std::int64_t>{1, 3, 4, 2, 0, 5}));
  EXPECT_EQ(sorted_positions(rows, "[Key] Desc"), (std::vector<std::int64_t>{5, 0, 2, 4, 1, 3}));
}

TEST(Sorting, AccentedLettersSortBesideTheirBaseLetters) {
  // e < é < f; ł after l and before m; ß as ss; Ø beside O in the General order.
  const Rows rows = numbered({text("f"), text("é"), text("e"), text("m"), text("ł"), text("l"), text("straße"),
                              text("strasse"), text("stras"), text("Øre"), text("Ore"), text("P")});
  const auto order = sorted_positions(rows, "[Key] Asc");
  const auto before = [&](std::int64_t a, std::int64_t b) {
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  };
  EXPECT_TRUE(before(2, 1));   // e before é
  EXPECT_TRUE(before(1, 0));   // é before f
  EXPECT_TRUE(before(5, 4));   // l before ł
  EXPECT_TRUE(before(4, 3));   // ł before m
  EXPECT_TRUE(before(8, 7));   // stras before strasse
  EXPECT_TRUE(before(8, 6));   // stras before straße
  EXPECT_TRUE(before(10, 9));  // Ore before Øre
  EXPECT_TRUE(before(9, 11));  // Øre before P
}

TEST(Sorting, TheDatabaseSortOrderDecidesLanguageRules) {
  // Swedish puts Ö after Z; the General order puts it beside O.
  const Rows rows = numbered({text("Öst"), text("Zeta"), text("Ost")});
  EXPECT_EQ(sorted_positions(rows, "[Key] Asc", 1053), (std::vector<std::int64_t>{2, 1, 0}));
  EXPECT_EQ(sorted_positions(rows, "[Key] Asc", kGeneralSortOrder), (std::vector<std::int64_t>{2, 0, 1}));
}

TEST(Sorting, NumbersDatesCurrencyAndYesNoByValue) {
  struct Case {
    std::vector<Value> keys;
  };
  const auto ints = [](ValueType t, std::vector<std::int64_t> v) {
    std::vector<Value> out;
    for (auto x : v) out.push_back(Value::from_int(t, x));
    return out;
  };
  const auto reals = [](ValueType t, std::vector<double> v) {
    std::vector<Value> out;
    for (auto x : v) out.push_back(Value::from_real(t, x));
    return out;
  };
  const std::vector<std::vector<Value>> cases = {
      ints(ValueType::Long, {10, -5, 2147483647, -2147483647 - 1, 0, 9, 10}),
      ints(ValueType::Integer, {-1, 1, -32768, 32767, 0}),
      ints(ValueType::Byte, {200, 3, 255, 0}),
      ints(ValueType::Currency, {922337203685477580LL, 5, -5, 922337203685477579LL, -922337203685477580LL, 0}),
      reals(ValueType::Double, {1e300, -1e-300, 0.0, -0.0, 3.5, -1e300, 2.25}),
      reals(ValueType::Single, {1.5f, -2.5f, 0.125f}),
      reals(ValueType::DateTime, {45000.75, -700000.5, 0.0, 45000.25, 2.0, -1.5}),
  };
  for (const auto& keys : cases) {
    const Rows rows = numbered(keys);
    for (const char* direction : {"Asc", "Desc"}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(keys[0].type)) + " " + direction);
      // Expected: a stable sort by the plain numeric value.
      std::vector<std::int64_t> expected(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) expected[i] = static_cast<std::int64_t>(i);
      const auto number = [&](std::int64_t i) {
        const Value& v = keys[static_cast<std::size_t>(i)];
        return v.type == ValueType::Currency || v.type == ValueType::Long || v.type == ValueType::Integer ||
                       v.type == ValueType::Byte
                   ? static_cast<long double>(v.integer)
                   : static_cast<long double>(v.real);
      };
      const bool desc = std::string(direction) == "Desc";
      std::stable_sort(expected.begin(), expected.end(),
                       [&](std::int64_t a, std::int64_t b) { return desc ? number(a) > number(b) : number(a) < number(b); });
      EXPECT_EQ(sorted_positions(rows, std::string("[Key] ") + direction), expected);
    }
  }
  // Yes is -1, so Yes comes before No ascending.
  const Rows yes_no = numbered({Value::from_bool(false), Value::from_bool(true), Value::from_bool(false), Value::from_bool(true)});
  EXPECT_EQ(sorted_positions(yes_no, "[Key] Asc"), (std::vector<std::int64_t>{1, 3, 0, 2}));
  EXPECT_EQ(sorted_positions(yes_no, "[Key] Desc"), (std::vector<std::int64_t>{0, 2, 1, 3}));
}

TEST(Sorting, NoSortTextKeepsTheSourceOrder) {
  const Rows rows = numbered({text("c"), text("a"), text("b")});
  EXPECT_EQ(sorted_positions(rows, ""), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(sorted_positions(rows, "   "), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(SortText, FieldAndDirection) {
  struct Case {
    std::string text, field;
    bool descending;
  };
  for (const Case& c : {Case{"[Price] Desc", "Price", true}, Case{"[Price] Asc", "Price", false},
                        Case{"[Unit Price] desc", "Unit Price", true}, Case{"[Price]", "Price", false},
                        Case{"Price DESC", "Price", true}, Case{"Price", "Price", false},
                        Case{"[a]b] Desc", "a]b", true}, Case{"  [x]   ASC ", "x", false}}) {
    const auto order = parse_sort_text(c.text);
    ASSERT_TRUE(order) << c.text;
    EXPECT_EQ(order->field, c.field) << c.text;
    EXPECT_EQ(order->descending, c.descending) << c.text;
  }
  EXPECT_FALSE(parse_sort_text(""));
  for (const char* bad : {"[Price] Up", "[] Asc", "[Price", "[Price] Asc Desc"}) {
    try {
      parse_sort_text(bad);
      ADD_FAILURE() << bad;
    } catch (const core::Failure& f) {
      EXPECT_EQ(f.record().number, core::err::SyntaxError) << bad;
    }
  }
  EXPECT_EQ(make_sort_text("Price", "Desc"), "[Price] Desc");
}

TEST(Sorting, AFieldNameWithAClosingBracketSorts) {
  auto snapshot = make_snapshot({"a]b", "Position"},
                                [](const RowCallback& sink) {
                                  for (int i = 0; i < 3; ++i) {
                                    std::vector<Value> row{Value::from_int(ValueType::Long, 3 - i),
                                                           Value::from_int(ValueType::Long, i)};
                                    sink(row);
                                  }
                                },
                                kGeneralSortOrder);
  snapshot->set_sort(make_sort_text("a]b", "Asc"));
  auto set = snapshot->open_recordset();
  std::vector<std::int64_t> positions;
  for (; !set->eof(); set->move_next()) positions.push_back(set->value(1).integer);
  EXPECT_EQ(positions, (std::vector<std::int64_t>{2, 1, 0}));
}

// Many rows, many equal keys and Nulls: the sorted set against a stable sort of the same rows by
// Qt's own collator, in memory and with a budget so small that every few hundred rows go to disk.
class LargeSort : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    saved_budget = sort_memory_budget();
    if (GetParam() != 0) set_sort_memory_budget(GetParam());
  }
  void TearDown() override { set_sort_memory_budget(saved_budget); }
  std::size_t saved_budget = 0;
};

TEST_P(LargeSort, MatchesAnIndependentStableSort) {
  static const char* words[] = {"apple", "Apple", "APPLE", "Äpfel", "banana", "Bañana", "cherry", "Łódź",
                                "lodz", "zebra", "Zürich", "zurich", "東京", "Москва", "", "10", "9"};
  std::mt19937 random(7);
  Rows rows;
  for (int i = 0; i < 20000; ++i) {
    const int pick = static_cast<int>(random() % 19);
    Value key = pick >= 17 ? Value::null() : text(words[pick]);
    rows.push_back({key, Value::from_int(ValueType::Long, i)});
  }
  QCollator collator{QLocale(QLocale::English)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  for (const char* direction : {"Asc", "Desc"}) {
    SCOPED_TRACE(direction);
    const bool desc = std::string(direction) == "Desc";
    std::vector<std::int64_t> expected(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) expected[i] = static_cast<std::int64_t>(i);
    std::stable_sort(expected.begin(), expected.end(), [&](std::int64_t a, std::int64_t b) {
      const Value& x = rows[static_cast<std::size_t>(a)][0];
      const Value& y = rows[static_cast<std::size_t>(b)][0];
      if (x.is_null() || y.is_null()) return desc ? (!x.is_null() && y.is_null()) : (x.is_null() && !y.is_null());
      const int c = collator.compare(QString::fromStdString(x.text), QString::fromStdString(y.text));
      return desc ? c > 0 : c < 0;
    });
    EXPECT_EQ(sorted_positions(rows, std::string("[Key] ") + direction), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Budgets, LargeSort, ::testing::Values(std::size_t{0}, std::size_t{64} << 10),
                         [](const auto& info) { return info.param == 0 ? std::string("InMemory") : std::string("OnDisk"); });

// A collator keeps the keys it made lately: a text asked for again, after thousands of others
// (some taking its place), a long text, and texts that differ in a letter all get the keys a
// fresh collator makes for them.
TEST(TextCollatorKeys, AKeyAskedForAgainIsTheKeyOfItsText) {
  std::vector<std::string> texts;
  for (int i = 0; i < 12000; ++i) {
    texts.push_back((i % 3 == 0 ? "Name " : i % 3 == 1 ? "\xC3\x85rhus " : "x") + std::to_string(i * 7919 % 10007));
    if (i % 1000 == 0) texts.push_back(std::string(static_cast<std::size_t>(i / 1000) + 20, 'z'));  // about the most a slot holds
  }
  texts.push_back(std::string(100, 'a') + "b");
  texts.push_back(std::string(100, 'a') + "c");
  std::mt19937 random(11);
  std::vector<std::size_t> order;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < texts.size(); ++i) order.push_back(i);
  }
  std::shuffle(order.begin(), order.end(), random);
  TextCollator collator(1053);  // Swedish
  for (const std::size_t i : order) {
    std::string key = "k";
    collator.append_key(texts[i], key);
    std::string fresh = "k";
    TextCollator(1053).append_key(texts[i], fresh);
    ASSERT_EQ(key, fresh) << texts[i];
  }
}

// The rows a sorter gives back, read into one reused row as a record set reads them; the count
// the stream announced first must be theirs.
std::vector<std::vector<Value>> rows_back(RowSorter& sorter) {
  auto stream = sorter.finish();
  std::vector<std::vector<Value>> rows;
  std::vector<Value> row;
  while (stream->next(row)) rows.push_back(row);
  EXPECT_EQ(stream->count(), static_cast<long long>(rows.size()));
  return rows;
}

TEST(RowSorter, ValuesComeBackExactly) {
  const std::size_t saved = sort_memory_budget();
  set_sort_memory_budget(std::size_t{16} << 10);
  RowSorter sorter(-1, false, std::make_shared<TextCollator>());
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 3000; ++i) {
    rows.push_back({Value::null(), Value::from_bool(i % 2 == 0), Value::from_int(ValueType::Byte, i % 256),
                    Value::from_int(ValueType::Integer, -i), Value::from_int(ValueType::Long, std::int64_t{i} * 1000003),
                    Value::from_real(ValueType::Single, static_cast<float>(i) / 3.0f),
                    Value::from_real(ValueType::Double, i / 7.0), Value::from_currency(-123456789012345LL * i),
                    Value::from_real(ValueType::DateTime, 36526.5 + i), Value::from_text(ValueType::Text, "t" + std::to_string(i)),
                    Value::from_text(ValueType::Memo, std::string(static_cast<std::size_t>(i % 50), 'm')),
                    Value::from_text(ValueType::Binary, std::string("\0\1\2", 3) + std::to_string(i)),
                    Value::from_text(ValueType::Guid, "{00000000-0000-0000-0000-000000000000}"),
                    Value::from_text(ValueType::Decimal, "-12.50")});
    sorter.add(rows.back());
  }
  const auto back = rows_back(sorter);
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(back[i].size(), rows[i].size());
    for (std::size_t f = 0; f < rows[i].size(); ++f) {
      EXPECT_EQ(back[i][f].type, rows[i][f].type);
      EXPECT_EQ(back[i][f].boolean, rows[i][f].boolean);
      EXPECT_EQ(back[i][f].integer, rows[i][f].integer);
      EXPECT_EQ(back[i][f].real, rows[i][f].real);
      EXPECT_EQ(back[i][f].text, rows[i][f].text);
    }
  }
  set_sort_memory_budget(saved);
}

// Rows kept in the order they came in, some too large to share a block of memory with others:
// they come back in that order from memory and from runs on disk alike.
TEST(RowSorter, LargeRowsKeepTheirPlaceInTheOrderOfArrival) {
  const std::size_t saved = sort_memory_budget();
  for (const std::size_t budget : {saved, std::size_t{3} << 20}) {
    SCOPED_TRACE(budget);
    set_sort_memory_budget(budget);
    RowSorter sorter(-1, false, std::make_shared<TextCollator>());
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
      const std::size_t size = i % 7 == 3 ? (std::size_t{3} << 19) + static_cast<std::size_t>(i) : static_cast<std::size_t>(i);
      texts.push_back(std::string(size, static_cast<char>('a' + i % 26)));
      sorter.add({Value::from_int(ValueType::Long, i), Value::from_text(ValueType::Memo, texts.back())});
    }
    const auto back = rows_back(sorter);
    ASSERT_EQ(back.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(back[i][0].integer, static_cast<std::int64_t>(i));
      EXPECT_EQ(back[i][1].text, texts[i]);
    }
  }
  set_sort_memory_budget(saved);
}

}  // namespace
}  // namespace quorvane::database
