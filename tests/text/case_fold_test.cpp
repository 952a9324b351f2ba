// The one case-insensitive rule for names and text: a table of pairs across scripts, with the
// order each pair compares in, checked through every shape the engine uses (comparison, names,
// folded keys, folded code points) and, for well-formed text, against Qt's own case-insensitive
// comparison, which the engine used before.
#include <gtest/gtest.h>

#include <QString>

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
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " | " + p.b);
    EXPECT_EQ(sign(compare_folded(p.a, p.b)), p.order);
    EXPECT_EQ(sign(compare_folded(p.b, p.a)), -p.order);
    EXPECT_EQ(same_name(p.a, p.b), p.order == 0);
    EXPECT_EQ(folded_utf8(p.a) == folded_utf8(p.b), p.order == 0);
    EXPECT_EQ(folded_code_points(p.a) == folded_code_points(p.b), p.order == 0);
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

}  // namespace
}  // namespace quorvane::database
