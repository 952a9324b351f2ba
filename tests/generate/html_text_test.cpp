#include "generate/html_text.h"

#include <gtest/gtest.h>

namespace quorvane::generate {
namespace {

struct TextCase {
  std::string input;
  const char* ascii;
  const char* escaped;
};

TEST(HtmlText, NonAsciiBecomesCharacterReferencesAndValuesAreEscaped) {
  const TextCase cases[] = {
      {"Oslo", "Oslo", "Oslo"},
      {"", "", ""},
      {"Smith & Sons <Ltd>", "Smith & Sons <Ltd>", "Smith &amp; Sons &lt;Ltd&gt;"},
      {"say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it's"},
      {"<script>alert(1)</script>", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"Caf\xC3\xA9", "Caf&#233;", "Caf&#233;"},                         // two-byte
      {"\xE2\x82\xAC 5", "&#8364; 5", "&#8364; 5"},                      // three-byte
      {"\xF0\x9F\x98\x80!", "&#128512;!", "&#128512;!"},                 // astral: one reference
      {"\xC3\xA5<\xC3\xA4", "&#229;<&#228;", "&#229;&lt;&#228;"},
      {"line one\r\nline two", "line one\r\nline two", "line one\r\nline two"},
      // Not UTF-8: taken as Windows-1252.
      {"Caf\xE9", "Caf&#233;", "Caf&#233;"},
      {"\x80 & \x93x\x94", "&#8364; & &#8220;x&#8221;", "&#8364; &amp; &#8220;x&#8221;"},
      // U+FFFD in the text is the character it holds.
      {"a\xEF\xBF\xBD" "b", "a&#65533;b", "a&#65533;b"},
      // C1 controls have no reference a browser shows as themselves.
      {"a\xC2\x80" "b\xC2\x9F" "c\xC2\xA0", "a&#65533;b&#65533;c&#160;", "a&#65533;b&#65533;c&#160;"},
      // Valid UTF-8 first, a stray byte later: everything from the first byte outside ASCII is
      // Windows-1252.
      {"Caf\xC3\xA9 au lait, caf\xE9", "Caf&#195;&#169; au lait, caf&#233;", "Caf&#195;&#169; au lait, caf&#233;"},
      {"a long plain run before <it> & \xC3\xA9 after", "a long plain run before <it> & &#233; after",
       "a long plain run before &lt;it&gt; &amp; &#233; after"},
      {"cut short \xE2\x82", "cut short &#226;&#8218;", "cut short &#226;&#8218;"},
      // The most a byte can become: a byte Windows-1252 leaves unassigned shows as U+FFFD.
      {"\x81\x81\x81\x81\x81\x81\x81\x81\x81", "&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;",
       "&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;&#65533;"},
      {"\"\"\"\"\"\"\"\"\"", "\"\"\"\"\"\"\"\"\"", "&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;&quot;"},
  };
  for (const auto& c : cases) {
    std::string ascii = "[";
    append_ascii(ascii, c.input);
    EXPECT_EQ(ascii, std::string("[") + c.ascii) << c.input;
    std::string escaped;
    append_escaped(escaped, c.input);
    EXPECT_EQ(escaped, c.escaped) << c.input;
  }
}

// Plain text is copied in blocks: a character to be written otherwise is found wherever it
// stands in a block, at the ends of one and in the short rest after the last.
TEST(HtmlText, CharactersAreFoundAtEveryPlaceInALongText) {
  struct Odd {
    const char* text;
    const char* ascii;
    const char* escaped;
  };
  const Odd odds[] = {
      {"&", "&", "&amp;"},
      {"\"", "\"", "&quot;"},
      {"\xC3\xA9", "&#233;", "&#233;"},
      {"\xD0\x9C\xD0\xBE", "&#1052;&#1086;", "&#1052;&#1086;"},
      {"\xF0\x9F\x98\x80", "&#128512;", "&#128512;"},
      {"\xE9", "&#233;", "&#233;"},  // not UTF-8: Windows-1252
  };
  const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const Odd& odd : odds) {
    for (std::size_t length : {std::size_t{7}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string before = plain.substr(0, at);
        const std::string after = plain.substr(at, length - at);
        const std::string input = before + odd.text + after;
        std::string ascii;
        append_ascii(ascii, input);
        EXPECT_EQ(ascii, before + odd.ascii + after) << input;
        std::string escaped = "x";
        append_escaped(escaped, input);
        EXPECT_EQ(escaped, "x" + before + odd.escaped + after) << input;
      }
    }
  }
}

TEST(HtmlText, OutputIsPureAscii) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string out;
  append_escaped(out, all);
  for (unsigned char c : out) EXPECT_LT(c, 0x80);
}

}  // namespace
}  // namespace quorvane::generate
