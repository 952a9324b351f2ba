// The text functions of queries (Left, Mid, InStr, Replace, StrConv, ...) and the & operator.
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/case_fold.h"
#include "query/function_impls.h"
#include "query/sqlite_values.h"
#include "query/value_text.h"

namespace quorvane::database::query::sqlite_fn {

// The & operator, as many operands as the translation joined: Null when every operand is Null,
// else the texts of those that are not.
QV_FN(fn_concat) {
  // The translation joins a run of & up to a limit; beyond it, whatever the caller passes.
  int small_storage[64];
  std::vector<int> large_storage;
  int* storage = small_storage;
  if (argc > 64) {
    large_storage.resize(static_cast<std::size_t>(argc));
    storage = large_storage.data();
  }
  bool all_null = true;
  for (int i = 0; i < argc; ++i) {
    storage[i] = sqlite3_value_type(argv[i]);
    all_null = all_null && storage[i] == SQLITE_NULL;
  }
  if (all_null) return sqlite3_result_null(ctx);
  // Most results fit on the stack; longer ones go to a string.
  char small[256];
  std::size_t size = 0;
  std::string large;
  bool is_large = false;
  for (int i = 0; i < argc; ++i) {
    if (storage[i] == SQLITE_NULL) continue;
    const std::string_view t = text_view(argv[i], storage[i]);
    if (!is_large && size + t.size() > sizeof small) {
      large.assign(small, size);
      is_large = true;
    }
    if (is_large) {
      large.append(t);
    } else {
      if (!t.empty()) std::memcpy(small + size, t.data(), t.size());
      size += t.size();
    }
  }
  result_text(ctx, is_large ? std::string_view(large) : std::string_view(small, size));
}

namespace {

// A text function's text. Texts of characters of one or two bytes in UTF-8 (most) are cut and
// cased byte by byte; others go through QString, whose UTF-16 units are the characters Access
// counts. A text argument is read where SQLite holds it; anything else is converted into
// `converted`.
struct TextArgument {
  std::string converted;
  std::string_view bytes;
  bool ascii() const {
    for (const char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  }
  QString wide() const { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }
};

// Text functions take the static type of their text as the last argument. False for Null.
bool text_argument(int argc, sqlite3_value** argv, TextArgument& a) {
  const int storage = sqlite3_value_type(argv[0]);
  if (storage == SQLITE_NULL) return false;
  if (storage == SQLITE_TEXT) {
    a.bytes = text_view(argv[0], storage);
    return true;
  }
  auto t = text_arg(argv[0], type_code(argv[argc - 1]));
  if (!t) return false;
  a.converted = std::move(*t);
  a.bytes = a.converted;
  return true;
}

std::optional<QString> qstring_arg(int argc, sqlite3_value** argv) {
  const auto t = text_arg(argv[0], type_code(argv[argc - 1]));
  if (!t) return std::nullopt;
  return qtext(*t);
}

std::size_t clamped(std::int64_t n, std::size_t size) {
  return static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(size)));
}

}  // namespace

namespace {

// Whether bytes i, i + 1 of `t` are a character of two bytes in UTF-8 (U+0080 to U+07FF): one
// UTF-16 unit, whatever comes before or after it.
bool two_byte_character(std::string_view t, std::size_t i) {
  const auto lead = static_cast<unsigned char>(t[i]);
  return lead >= 0xC2 && lead <= 0xDF && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80;
}

// The bytes of the first `n` characters of `t` when they are all of one or two bytes; nothing
// otherwise (characters of three or four bytes, a byte order mark, bytes that are not UTF-8).
std::optional<std::size_t> simple_prefix(std::string_view t, std::int64_t n) {
  std::size_t i = 0;
  for (std::int64_t k = 0; k < n && i < t.size(); ++k) {
    if (static_cast<unsigned char>(t[i]) < 0x80) {
      ++i;
    } else if (two_byte_character(t, i)) {
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return i;
}

}  // namespace

QV_FN(fn_left) {
  TextArgument s;
  const bool has_text = text_argument(argc, argv, s);
  const auto n = int_of(argv[1]);
  if (!has_text || !n || *n < 0) return sqlite3_result_null(ctx);
  if (const auto bytes = simple_prefix(s.bytes, *n)) return result_text(ctx, s.bytes.substr(0, *bytes));
  const QString w = s.wide();
  result_text(ctx, w.left(static_cast<qsizetype>(clamped(*n, static_cast<std::size_t>(w.size())))));
}

QV_FN(fn_right) {
  TextArgument s;
  const bool has_text = text_argument(argc, argv, s);
  const auto n = int_of(argv[1]);
  if (!has_text || !n || *n < 0) return sqlite3_result_null(ctx);
  if (s.ascii()) {
    const std::size_t k = clamped(*n, s.bytes.size());
    return result_text(ctx, s.bytes.substr(s.bytes.size() - k));
  }
  const QString w = s.wide();
  result_text(ctx, w.right(static_cast<qsizetype>(clamped(*n, static_cast<std::size_t>(w.size())))));
}

QV_FN(fn_mid) {
  const auto s = qstring_arg(argc, argv);
  const auto start = int_of(argv[1]);
  if (!s || !start || *start < 1) return sqlite3_result_null(ctx);
  if (*start > s->size()) return result_text(ctx, std::string());
  qsizetype len = -1;
  if (!is_null(argv[2])) {
    const auto l = int_of(argv[2]);
    if (!l || *l < 0) return sqlite3_result_null(ctx);
    len = static_cast<qsizetype>(std::min<std::int64_t>(*l, s->size()));
  }
  result_text(ctx, s->mid(static_cast<qsizetype>(*start - 1), len));
}

QV_FN(fn_len) {
  TextArgument s;
  if (!text_argument(argc, argv, s)) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, s.ascii() ? static_cast<std::int64_t>(s.bytes.size()) : s.wide().size());
}

namespace {

// An ASCII text with its letters from one range moved by `shift` (upper or lower case).
void result_shifted(sqlite3_context* ctx, std::string_view text, char from, char to, int shift) {
  char small[256];
  std::string large;
  char* out = small;
  if (text.size() > sizeof small) {
    large.resize(text.size());
    out = large.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = c >= from && c <= to ? static_cast<char>(c + shift) : c;
  }
  result_text(ctx, std::string_view(out, text.size()));
}

}  // namespace

namespace {

// The upper case of each character of two bytes in UTF-8 (U+0080 to U+07FF), as QString::toUpper
// gives it for that character alone; 0 where that is more than one character (sharp s, ...).
// QString upper-cases a text character by character, so a text of these and ASCII is upper-cased
// with the table alike.
const std::array<char16_t, 0x800>& upper_case_table() {
  static const std::array<char16_t, 0x800> table = [] {
    std::array<char16_t, 0x800> t{};
    for (char16_t c = 0x80; c < 0x800; ++c) {
      const QString upper = QString(QChar(c)).toUpper();
      if (upper.size() == 1 && !upper[0].isSurrogate()) t[c] = upper[0].unicode();
    }
    return t;
  }();
  return table;
}

// Upper case of a text of characters of one or two bytes in UTF-8, as QString::toUpper gives it;
// false, with nothing set, for any other text (and for the few characters whose upper case is
// more than one character).
bool result_upper_by_table(sqlite3_context* ctx, std::string_view text) {
  char out[384];  // a character of two bytes has an upper case of three at most
  if (text.size() > 256) return false;
  const auto& table = upper_case_table();
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
      continue;
    }
    if (!two_byte_character(text, i)) return false;
    const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    const unsigned upper = table[code];
    if (upper == 0) return false;
    if (upper < 0x80) {
      out[n++] = static_cast<char>(upper);
    } else if (upper < 0x800) {
      out[n++] = static_cast<char>(0xC0 | (upper >> 6));
      out[n++] = static_cast<char>(0x80 | (upper & 0x3F));
    } else {
      out[n++] = static_cast<char>(0xE0 | (upper >> 12));
      out[n++] = static_cast<char>(0x80 | ((upper >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (upper & 0x3F));
    }
    ++i;
  }
  result_text(ctx, std::string_view(out, n));
  return true;
}

}  // namespace

QV_FN(fn_ucase) {
  TextArgument s;
  if (!text_argument(argc, argv, s)) return sqlite3_result_null(ctx);
  if (result_upper_by_table(ctx, s.bytes)) return;
  if (!s.ascii()) return result_text(ctx, s.wide().toUpper());
  result_shifted(ctx, s.bytes, 'a', 'z', 'A' - 'a');
}

QV_FN(fn_lcase) {
  TextArgument s;
  if (!text_argument(argc, argv, s)) return sqlite3_result_null(ctx);
  if (!s.ascii()) return result_text(ctx, s.wide().toLower());
  result_shifted(ctx, s.bytes, 'A', 'Z', 'a' - 'A');
}

namespace {

QString trim_spaces(const QString& s, bool left, bool right) {
  qsizetype b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == u' ') ++b;
  if (right)
    while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

}  // namespace

QV_FN(fn_trim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, true, true));
}
QV_FN(fn_ltrim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, true, false));
}
QV_FN(fn_rtrim) {
  const auto s = qstring_arg(argc, argv);
  if (!s) return sqlite3_result_null(ctx);
  result_text(ctx, trim_spaces(*s, false, true));
}

namespace {

std::optional<QString> plain_text(sqlite3_value* v) {
  const auto t = text_arg(v, ValueType::Null);
  if (!t) return std::nullopt;
  return qtext(*t);
}

}  // namespace

QV_FN(fn_instr) {
  // InStr([start, ]text, find[, compare])
  int i = 0;
  qsizetype start = 1;
  if (argc >= 3) {
    if (is_null(argv[0])) return sqlite3_result_null(ctx);
    const auto st = int_of(argv[0]);
    if (!st || *st < 1) return sqlite3_result_null(ctx);
    start = static_cast<qsizetype>(*st);
    i = 1;
  }
  const auto s = plain_text(argv[i]);
  const auto f = plain_text(argv[i + 1]);
  if (!s || !f) return sqlite3_result_null(ctx);
  const bool text = argc == 4 ? text_compare_mode(argc, argv, 3) : true;
  if (start > s->size()) return sqlite3_result_int(ctx, 0);
  if (f->isEmpty()) return sqlite3_result_int64(ctx, start);
  const qsizetype at = s->indexOf(*f, start - 1, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
  sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

QV_FN(fn_instrrev) {
  // InStrRev(text, find[, start[, compare]])
  const auto s = plain_text(argv[0]);
  const auto f = plain_text(argv[1]);
  if (!s || !f) return sqlite3_result_null(ctx);
  const int start = arg_int(argc, argv, 2, -1);
  const bool text = text_compare_mode(argc, argv, 3);
  if (start == 0 || start < -1) return sqlite3_result_null(ctx);
  const qsizetype from = start == -1 ? s->size() : std::min<qsizetype>(start, s->size());
  if (f->isEmpty()) return sqlite3_result_int64(ctx, from);
  const qsizetype at = s->left(from).lastIndexOf(*f, -1, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
  sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

QV_FN(fn_replace) {
  // Replace(text, find, with[, start[, count[, compare]]]): the result begins at `start`.
  const auto s = plain_text(argv[0]);
  const auto f = plain_text(argv[1]);
  const auto w = plain_text(argv[2]);
  if (!s || !f || !w) return sqlite3_result_null(ctx);
  const int start = arg_int(argc, argv, 3, 1);
  int count = arg_int(argc, argv, 4, -1);
  const bool text = text_compare_mode(argc, argv, 5);
  if (start < 1) return sqlite3_result_null(ctx);
  QString rest = s->mid(start - 1);
  if (f->isEmpty()) return result_text(ctx, rest);
  QString out;
  qsizetype pos = 0;
  while (count != 0) {
    const qsizetype at = rest.indexOf(*f, pos, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (at < 0) break;
    out += rest.mid(pos, at - pos) + *w;
    pos = at + f->size();
    if (count > 0) --count;
  }
  out += rest.mid(pos);
  result_text(ctx, out);
}

QV_FN(fn_space) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 100000000) return sqlite3_result_null(ctx);
  result_text(ctx, std::string(static_cast<std::size_t>(*n), ' '));
}

QV_FN(fn_string) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 100000000 || is_null(argv[1])) return sqlite3_result_null(ctx);
  QChar c;
  if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
    const QString s = qtext(text_of(argv[1]));
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    c = s[0];
  } else {
    const auto code = int_of(argv[1]);
    if (!code) return sqlite3_result_null(ctx);
    c = QChar(static_cast<char16_t>(*code % 256 < 0 ? *code % 256 + 256 : *code % 256));
  }
  result_text(ctx, QString(static_cast<qsizetype>(*n), c));
}

QV_FN(fn_strcomp) {
  const auto a = plain_text(argv[0]);
  const auto b = plain_text(argv[1]);
  if (!a || !b) return sqlite3_result_null(ctx);
  const bool text = text_compare_mode(argc, argv, 2);
  const int r = text ? compare_folded(a->toStdString(), b->toStdString()) : QString::compare(*a, *b, Qt::CaseSensitive);
  sqlite3_result_int(ctx, r < 0 ? -1 : r > 0 ? 1 : 0);
}

QV_FN(fn_strconv) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  const auto mode = int_of(argv[1]);
  if (!s || !mode) return sqlite3_result_null(ctx);
  if (*mode & 1) {
    if (*mode & 2) {
      // Proper case: every word starts with a capital.
      QString out = s->toLower();
      bool start = true;
      for (auto& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace() || c == u'\0';
      }
      return result_text(ctx, out);
    }
    return result_text(ctx, s->toUpper());
  }
  if (*mode & 2) return result_text(ctx, s->toLower());
  result_text(ctx, *s);
}

QV_FN(fn_strreverse) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  if (!s) return sqlite3_result_null(ctx);
  QString r;
  for (qsizetype i = s->size(); i > 0; --i) r += (*s)[i - 1];
  result_text(ctx, r);
}

QV_FN(fn_asc) {
  QV_UNUSED_ARGC;
  const auto s = plain_text(argv[0]);
  if (!s || s->isEmpty()) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, (*s)[0].unicode());
}

QV_FN(fn_chr) {
  QV_UNUSED_ARGC;
  const auto n = int_of(argv[0]);
  if (!n || *n < 0 || *n > 0xFFFF) return sqlite3_result_null(ctx);
  result_text(ctx, QString(QChar(static_cast<char16_t>(*n))));
}

QV_FN(fn_currentuser) {
  QV_UNUSED_ARGC;
  (void)argv;
  result_text(ctx, std::string("Admin"));
}
}  // namespace quorvane::database::query::sqlite_fn
