#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

TEST(TextCodec, RecognisesUtf8AndTakesEverythingElseAsWindows1252) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain", true, "plain"},
      {"\xc3\xa9", true, "\xc3\xa9"},
      {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
      {"\xe9", false, "\xc3\xa9"},                      // é in 1252
      {"\x80\x9f", false, "\xe2\x82\xac\xc5\xb8"},       // € Ÿ
      {"\xc3", false, "\xc3\x83"},                      // cut sequence
      {"\xed\xa0\x80", false, "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // surrogate half is not UTF-8
      {"\xc0\xaf", false, "\xc3\x80\xc2\xaf"},          // over-long
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(to_utf8(c.bytes), c.utf8) << c.bytes;
  }
}

TEST(TextCodec, PrefixCountsCharactersNotBytes) {
  EXPECT_EQ(utf8_prefix("\xc5\x82\xc3\xb3\x64", 2), "\xc5\x82\xc3\xb3");
  EXPECT_EQ(utf8_prefix("abc", 10), "abc");
  EXPECT_EQ(utf8_prefix("abc", 0), "");
}

}  // namespace
}  // namespace quorvane::platform
