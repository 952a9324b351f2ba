// The one case-insensitive rule for names and text: a table of pairs across scripts, with the
// order each pair compares in, checked through every shape the engine uses (comparison, names,
// folded keys, folded code points) and, for well-formed text, against Qt's own case-insensitive
// comparison, which the engine used before.
#include <gtest/gtest.h>

#include <QString>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "text/case_fold.h"
#include "text/names.h"
#include "query/text_compare.h"

namespace quorvane::database {
namespace {

struct Pair {
  const char* a;
  const char* b;
  int order;  // -1, 0 or 1
  bool utf8 = true;
};

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

std::string fold_key(std::string_view text) {
  std::string key;
  return append_fold_key(text, key) ? key : std::string(text);
}

TEST(CaseFold, NamesAndTextMatchLetterForLetterWithoutCase) {
  const Pair pairs[] = {
      {"Customers", "CUSTOMERS", 0},
      {"Customer", "Customers", -1},
      {"", "", 0},
      {"", "a", -1},
      {"apple", "Banana", -1},  // folded first: 'B' sorts after 'a'
      {"Zebra", "apple", 1},
      {"[Order Id]", "[order ID]", 0},
      {"ÉCOLE", "école", 0},
      {"école", "ecole", 1},  // accents count
      {"ΣΟΦΌΣ", "σοφός", 0},   // final sigma folds to sigma
      {"Привет", "ПРИВЕТ", 0},
      {"Größe", "GRÖẞE", 0},  // capital sharp s
      {"Größe", "GRÖSSE", 1},  // one letter for one: ß is not ss
      {"ǅemal", "ǆemal", 0},  // title case
      {"Ǆemal", "ǆemal", 0},
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", 0},  // Deseret, outside the 16-bit range
      {"\xFF", "\xFF", 0, false},
      {"a\xFF", "a\xFE", 1, false},
      {"\xC3", "\xC3", 0, false},  // a sequence cut short
      {"\xC3z", "\xC3Z", 0, false},
      // Alike bytes up to the middle of a code point: the code points still compare folded.
      {"xÉ", "xé", 0},
      {"Malmö", "Malmø", -1},
      {"Malmö", "MALMÖ", 0},
      {"bravo Αθήνα", "bravo ΑΘΉΝΑ", 0},
      {"Oslo", "Oslo Nord", -1},
      // A lone byte stands for the code point of its number, folded.
      {"\xE9", "\xC3\xA9", 0, false},
      {"\xC0x", "\xC3\xA0X", 0, false},
      {"\xFF", "\xC4\x80", -1, false},
      {"a\x80", "A\x7F", 1, false},
      // Alike up to a byte that ends a code point in one text and stands alone in the other.
      {" \xE2\x82\xFF", " \xE2\x82\xAC", -1, false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " | " + p.b);
    EXPECT_EQ(sign(compare_folded(p.a, p.b)), p.order);
    EXPECT_EQ(sign(compare_folded(p.b, p.a)), -p.order);
    EXPECT_EQ(same_name(p.a, p.b), p.order == 0);
    EXPECT_EQ(folded_utf8(p.a) == folded_utf8(p.b), p.order == 0);
    EXPECT_EQ(folded_code_points(p.a) == folded_code_points(p.b), p.order == 0);
    EXPECT_EQ(sign(fold_key(p.a).compare(fold_key(p.b))), p.order);
    const std::string a(p.a), b(p.b);
    EXPECT_EQ(sign(query::sqlite_fn::compare_text(nullptr, static_cast<int>(a.size()), a.data(),
                                                  static_cast<int>(b.size()), b.data())),
              p.order);
    if (p.utf8) {
      EXPECT_EQ(sign(QString::fromUtf8(p.a).compare(QString::fromUtf8(p.b), Qt::CaseInsensitive)), p.order);
      EXPECT_EQ(QString::fromUtf8(folded_utf8(p.a)), QString::fromUtf8(p.a).toCaseFolded());
    }
  }
}

// Grouping sorts by the fold key compared as bytes instead of by the comparison: the two must
// agree on every pair, ill-formed text included. Texts made of pieces chosen to meet in the
// middle of code points, and where case or one byte tells them apart.
TEST(CaseFold, FoldKeysCompareAsTheTextsDo) {
  const char* pieces[] = {"a", "A", "z", "\x7F", "\xC3", "\xA9", "\xC3\xA9", "\xC3\x89", "\xE9", "\xFF",
                          "\xC4\x80", "\xE2\x82\xAC", "\xE2\x82", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\x80",
                          "\xCE\xA3", "\xCF\x82", "\xCF\x83", " "};
  std::mt19937 random(20261215);
  std::vector<std::string> texts{""};
  for (int i = 0; i < 600; ++i) {
    std::string t;
    const int n = static_cast<int>(random() % 5);
    for (int k = 0; k < n; ++k) t += pieces[random() % std::size(pieces)];
    texts.push_back(t);
  }
  std::vector<std::string> keys;
  for (const auto& t : texts) keys.push_back(fold_key(t));
  int equal = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const int expected = sign(compare_folded(texts[i], texts[j]));
      ASSERT_EQ(sign(keys[i].compare(keys[j])), expected) << i << " " << j;
      equal += expected == 0 && texts[i] != texts[j];
    }
  }
  EXPECT_GT(equal, 0);  // some texts that differ in bytes group together
  std::string key = "kept";
  EXPECT_FALSE(append_fold_key("plain ascii 42", key));
  EXPECT_EQ(key, "kept");
  EXPECT_TRUE(append_fold_key("Mixed", key));
  EXPECT_EQ(key, "keptmixed");
}

}  // namespace
}  // namespace quorvane::database
