#include "query/access_format.h"

#include <QDate>
#include <QTime>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "query/date_arithmetic.h"
#include "query/ole_date.h"
#include "query/value_text.h"

namespace quorvane::database::query {

namespace {

std::string lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string qt_date(const QString& fmt, const CivilDateTime& c) {
  const auto& conv = conventions();
  return ss(conv.locale.toString(QDate(c.year, c.month, c.day), fmt));
}

std::string qt_time(const QString& fmt, const CivilDateTime& c) {
  const auto& conv = conventions();
  return ss(conv.locale.toString(QTime(c.hour, c.minute, c.second), fmt));
}

std::string two(int v) {
  if (v >= 0 && v < 100) return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// What std::to_string and two give, appended to `out` without a string of their own.
void append_number(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_two(std::string& out, int v) {
  if (v >= 0 && v < 100) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
  } else {
    out += two(v);
  }
}

std::string date_separator() {
  for (const QChar c : conventions().short_date)
    if (!c.isLetter()) return ss(QString(c));
  return "/";
}

// ---- sections and tokens of a custom format

std::vector<std::string> split_sections(const std::string& f) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '\\' && i + 1 < f.size()) {
      out.back() += c;
      out.back() += f[++i];
      continue;
    }
    if (!quoted && c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Whether the format holds one of `tokens` (letters in either case) outside quotes and not
// escaped by a backslash.
bool has_unquoted(const std::string& f, std::string_view tokens) {
  bool quoted = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\\') {
      ++i;
      continue;
    }
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tokens.find(l) != std::string_view::npos) return true;
  }
  return false;
}

bool has_date_tokens(const std::string& f) { return has_unquoted(f, "dmyhnswqct"); }

bool has_number_tokens(const std::string& f) { return has_unquoted(f, "0#%"); }

// The date format `f` read into its tokens: the one reading of a date format's text.
std::vector<DateToken> read_date_format(const std::string& f, bool& twelve) {
  // 12-hour clock when the format holds an AM/PM marker.
  const std::string lf = lower(f);
  twelve = lf.find("am/pm") != std::string::npos || lf.find("a/p") != std::string::npos ||
           lf.find("ampm") != std::string::npos;
  std::vector<DateToken> out;
  const auto literal = [&](std::string text) {
    DateToken t;
    t.text = std::move(text);
    out.push_back(std::move(t));
  };
  bool after_hour = false;
  for (std::size_t i = 0; i < f.size();) {
    const char ch = f[i];
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ch == '"') {
      const std::size_t close = f.find('"', i + 1);
      literal(f.substr(i + 1, (close == std::string::npos ? f.size() : close) - i - 1));
      i = close == std::string::npos ? f.size() : close + 1;
      continue;
    }
    if (ch == '\\') {
      if (i + 1 < f.size()) literal(std::string(1, f[i + 1]));
      i += 2;
      continue;
    }
    if (lf.compare(i, 5, "am/pm") == 0) {
      DateToken t;
      t.kind = DateToken::Kind::AmPm;
      t.upper_am = std::isupper(static_cast<unsigned char>(f[i])) != 0;
      t.upper_pm = std::isupper(static_cast<unsigned char>(f[i + 3])) != 0;
      out.push_back(std::move(t));
      i += 5;
      continue;
    }
    if (lf.compare(i, 3, "a/p") == 0) {
      DateToken t;
      t.kind = DateToken::Kind::AP;
      t.upper_am = std::isupper(static_cast<unsigned char>(f[i])) != 0;
      t.upper_pm = std::isupper(static_cast<unsigned char>(f[i + 2])) != 0;
      out.push_back(std::move(t));
      i += 3;
      continue;
    }
    if (lf.compare(i, 4, "ampm") == 0) {
      DateToken t;
      t.kind = DateToken::Kind::LocaleAmPm;
      out.push_back(std::move(t));
      i += 4;
      continue;
    }
    std::size_t run = 1;
    while (i + run < f.size() && std::tolower(static_cast<unsigned char>(f[i + run])) == l) ++run;
    DateToken t;
    t.kind = DateToken::Kind::Part;
    t.letter = l;
    t.run = run;
    switch (l) {
      case 'c':
      case 'd':
      case 'w':
      case 'q':
      case 'y':
      case 'h':
      case 'n':
      case 's':
      case '/': break;
      case 'm': {
        // Minutes right after an hour (or right before seconds), months otherwise.
        std::size_t k = i + run;
        while (k < f.size() && !std::isalpha(static_cast<unsigned char>(f[k]))) ++k;
        const bool before_second = k < f.size() && std::tolower(static_cast<unsigned char>(f[k])) == 's';
        t.minutes = run <= 2 && (after_hour || before_second);
        break;
      }
      case 't':
        if (run < 5) {
          t.kind = DateToken::Kind::Literal;
          t.text = f.substr(i, run);
        }
        break;
      default:
        t.kind = DateToken::Kind::Literal;
        t.text = f.substr(i, run);
        break;
    }
    out.push_back(std::move(t));
    if (l == 'h') {
      after_hour = true;
    } else if (std::isalpha(static_cast<unsigned char>(l))) {
      after_hour = false;
    }
    i += run;
  }
  return out;
}

std::string format_date(double ole, const std::vector<DateToken>& tokens, bool twelve, int fdow, int fwoy) {
  const CivilDateTime c = civil_from_ole(ole);
  const auto& conv = conventions();
  std::string out;
  for (const DateToken& t : tokens) {
    switch (t.kind) {
      case DateToken::Kind::Literal: out += t.text; continue;
      case DateToken::Kind::AmPm:
        out += c.hour >= 12 ? (t.upper_pm ? "PM" : "pm") : (t.upper_am ? "AM" : "am");
        continue;
      case DateToken::Kind::AP:
        out += c.hour >= 12 ? (t.upper_pm ? "P" : "p") : (t.upper_am ? "A" : "a");
        continue;
      case DateToken::Kind::LocaleAmPm: out += ss(c.hour >= 12 ? conv.pm : conv.am); continue;
      case DateToken::Kind::Part: break;
    }
    const std::size_t run = t.run;
    switch (t.letter) {
      case 'c': out += date_to_text(ole); break;
      case 'd':
        if (run == 1) append_number(out, c.day);
        else if (run == 2) append_two(out, c.day);
        else if (run == 3) out += qt_date(QStringLiteral("ddd"), c);
        else if (run == 4) out += qt_date(QStringLiteral("dddd"), c);
        else if (run == 5) out += qt_date(conv.short_date, c);
        else out += qt_date(conv.long_date, c);
        break;
      case 'w': {
        const std::int64_t days = day_number(ole);
        if (run == 1) append_number(out, day_index(days, fdow) + 1);
        else append_number(out, week_of_year(days, fdow, fwoy));
        break;
      }
      case 'm':
        if (t.minutes) {
          if (run == 1) append_number(out, c.minute);
          else append_two(out, c.minute);
        } else if (run == 1) {
          append_number(out, c.month);
        } else if (run == 2) {
          append_two(out, c.month);
        } else if (run == 3) {
          out += ss(conv.locale.monthName(c.month, QLocale::ShortFormat));
        } else {
          out += ss(conv.locale.monthName(c.month, QLocale::LongFormat));
        }
        break;
      case 'q': append_number(out, (c.month - 1) / 3 + 1); break;
      case 'y':
        if (run == 1) {
          append_number(out, day_number(ole) - days_from_civil(c.year, 1, 1) + 1);
        } else if (run == 2) {
          append_two(out, c.year % 100);
        } else {
          append_number(out, c.year);
        }
        break;
      case 'h': {
        int h = c.hour;
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        if (run == 1) append_number(out, h);
        else append_two(out, h);
        break;
      }
      case 'n':
        if (run == 1) append_number(out, c.minute);
        else append_two(out, c.minute);
        break;
      case 's':
        if (run == 1) append_number(out, c.second);
        else append_two(out, c.second);
        break;
      case 't': out += qt_time(conv.long_time, c); break;
      case '/': out += date_separator(); break;
      default: break;
    }
  }
  return out;
}

std::string format_date(double ole, const std::string& f, int fdow, int fwoy) {
  bool twelve = false;
  const std::vector<DateToken> tokens = read_date_format(f, twelve);
  return format_date(ole, tokens, twelve, fdow, fwoy);
}

std::string group_digits(const std::string& digits, const std::string& sep) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[i];
    const std::size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

std::string format_number_section(double v, const std::string& f, bool add_minus) {
  const auto& conv = conventions();
  struct Tok {
    enum Kind { Zero, Hash, Point, Comma, Percent, Exp, Lit } kind;
    std::string text;
  };
  std::vector<Tok> toks;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '"') {
      const std::size_t close = f.find('"', i + 1);
      toks.push_back({Tok::Lit, f.substr(i + 1, (close == std::string::npos ? f.size() : close) - i - 1)});
      i = close == std::string::npos ? f.size() : close;
    } else if (c == '\\') {
      if (i + 1 < f.size()) toks.push_back({Tok::Lit, std::string(1, f[++i])});
    } else if (c == '0') {
      toks.push_back({Tok::Zero, {}});
    } else if (c == '#') {
      toks.push_back({Tok::Hash, {}});
    } else if (c == '.') {
      toks.push_back({Tok::Point, {}});
    } else if (c == ',') {
      toks.push_back({Tok::Comma, {}});
    } else if (c == '%') {
      toks.push_back({Tok::Percent, {}});
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      toks.push_back({Tok::Exp, f.substr(i, 2)});
      ++i;
    } else {
      toks.push_back({Tok::Lit, std::string(1, c)});
    }
  }
  // Layout.
  int int_places = 0, int_zeros = 0, frac_places = 0, frac_zeros = 0, exp_places = 0;
  bool seen_point = false, grouping = false, percent = false, seen_exp = false;
  int scale = 0;
  for (std::size_t k = 0; k < toks.size(); ++k) {
    const auto& t = toks[k];
    if (t.kind == Tok::Exp) seen_exp = true;
    if (t.kind == Tok::Zero || t.kind == Tok::Hash) {
      if (seen_exp) {
        ++exp_places;
      } else if (seen_point) {
        ++frac_places;
        if (t.kind == Tok::Zero) frac_zeros = frac_places;
      } else {
        ++int_places;
        if (t.kind == Tok::Zero) ++int_zeros;
      }
    }
    if (t.kind == Tok::Point && !seen_exp) seen_point = true;
    if (t.kind == Tok::Percent) percent = true;
    if (t.kind == Tok::Comma && !seen_point && !seen_exp) {
      // A comma between digit places groups; commas right before the point (or the end) scale.
      bool digit_after = false;
      for (std::size_t j = k + 1; j < toks.size(); ++j) {
        if (toks[j].kind == Tok::Point || toks[j].kind == Tok::Exp) break;
        if (toks[j].kind == Tok::Zero || toks[j].kind == Tok::Hash) {
          digit_after = true;
          break;
        }
      }
      if (digit_after) {
        grouping = true;
      } else {
        ++scale;
      }
    }
  }
  const bool negative = v < 0;
  double x = std::fabs(v);
  if (percent) x *= 100;
  for (int s = 0; s < scale; ++s) x /= 1000;
  int exponent = 0;
  if (seen_exp && x != 0) {
    const int lead = std::max(int_places, 1);
    exponent = static_cast<int>(std::floor(std::log10(x))) - (lead - 1);
    x /= std::pow(10.0, exponent);
    // Rounding may carry into one more digit.
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.*f", frac_places, x);
    if (std::strtod(probe, nullptr) >= std::pow(10.0, lead)) {
      x /= 10;
      ++exponent;
    }
  }
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", frac_places, x);
  std::string num = buf;
  std::string int_digits = num.substr(0, num.find('.'));
  std::string frac_digits = num.find('.') == std::string::npos ? "" : num.substr(num.find('.') + 1);
  if (int_digits == "0" && int_zeros == 0) int_digits.clear();
  while (static_cast<int>(int_digits.size()) < int_zeros) int_digits = "0" + int_digits;
  while (static_cast<int>(frac_digits.size()) > frac_zeros && !frac_digits.empty() && frac_digits.back() == '0')
    frac_digits.pop_back();
  const bool shows_minus = add_minus && negative && (std::strtod(buf, nullptr) != 0 || exponent != 0);

  std::string out;
  if (shows_minus) out += "-";
  int int_seen = 0, frac_seen = 0, exp_seen = 0;
  bool in_frac = false, in_exp = false;
  std::string exp_digits;
  {
    const int ae = std::abs(exponent);
    exp_digits = std::to_string(ae);
    while (static_cast<int>(exp_digits.size()) < exp_places) exp_digits = "0" + exp_digits;
  }
  for (const auto& t : toks) {
    switch (t.kind) {
      case Tok::Zero:
      case Tok::Hash:
        if (in_exp) {
          if (exp_seen == 0) out += exp_digits;
          ++exp_seen;
        } else if (in_frac) {
          if (frac_seen < static_cast<int>(frac_digits.size())) out += frac_digits[frac_seen];
          ++frac_seen;
        } else {
          // Digits align to the right; the first place takes every extra leading digit.
          const int from_right = int_places - 1 - int_seen;
          if (grouping) {
            if (int_seen == 0) out += group_digits(int_digits, ss(conv.group));
          } else if (int_seen == 0) {
            const int extra = static_cast<int>(int_digits.size()) - int_places;
            if (extra > 0) out += int_digits.substr(0, static_cast<std::size_t>(extra));
            if (static_cast<int>(int_digits.size()) > from_right)
              out += int_digits[int_digits.size() - 1 - static_cast<std::size_t>(from_right)];
          } else if (static_cast<int>(int_digits.size()) > from_right) {
            out += int_digits[int_digits.size() - 1 - static_cast<std::size_t>(from_right)];
          }
          ++int_seen;
        }
        break;
      case Tok::Point:
        if (!in_exp) {
          out += ss(conv.decimal);
          in_frac = true;
        }
        break;
      case Tok::Comma: break;
      case Tok::Percent: out += "%"; break;
      case Tok::Exp:
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(t.text[0])) == 'E' ? t.text[0] : 'E');
        if (exponent < 0) {
          out += "-";
        } else if (t.text[1] == '+') {
          out += "+";
        }
        in_exp = true;
        in_frac = false;
        break;
      case Tok::Lit: out += t.text; break;
    }
  }
  if (int_places == 0 && !int_digits.empty() && !seen_point && !seen_exp) {
    // A format without digit places (e.g. "\$") still shows the number after its literals.
    out += int_digits;
  }
  return out;
}

std::string format_text(const std::string& text, const std::string& f) {
  // @ a character or a blank, & a character or nothing; < lower case, > upper case,
  // ! fills from the left.
  const QString t = qs(text);
  int places = 0;
  bool left = false, to_lower = false, to_upper = false;
  for (char c : f) {
    if (c == '@' || c == '&') ++places;
    if (c == '!') left = true;
    if (c == '<') to_lower = true;
    if (c == '>') to_upper = true;
  }
  QString src = to_lower ? t.toLower() : to_upper ? t.toUpper() : t;
  QString out;
  const int n = static_cast<int>(src.size());
  int next = 0;
  int place = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '"') {
      const std::size_t close = f.find('"', i + 1);
      out += qs(f.substr(i + 1, (close == std::string::npos ? f.size() : close) - i - 1));
      i = close == std::string::npos ? f.size() : close;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < f.size()) out += QChar(f[++i]);
      continue;
    }
    if (c == '<' || c == '>' || c == '!') continue;
    if (c == '@' || c == '&') {
      int index;
      if (left) {
        if (place == places - 1 && n > places) {
          out += src.mid(next);
          next = n;
          ++place;
          continue;
        }
        index = next < n ? next : -1;
        ++next;
      } else {
        const int from_right = places - 1 - place;
        if (place == 0 && n > places) out += src.left(n - places);
        index = n - 1 - from_right;
      }
      if (index >= 0 && index < n) {
        out += src[index];
      } else if (c == '@') {
        out += u' ';
      }
      ++place;
      continue;
    }
    out += QChar(static_cast<unsigned char>(c));
  }
  if (places == 0) out += src;
  return ss(out);
}

std::optional<double> as_number(const Value& v) {
  switch (v.type) {
    case ValueType::Boolean: return v.boolean ? -1.0 : 0.0;
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return static_cast<double>(v.integer);
    case ValueType::Currency: return static_cast<double>(v.integer) / 10000.0;
    case ValueType::Single:
    case ValueType::Double:
    case ValueType::DateTime: return v.real;
    case ValueType::Decimal: return std::strtod(v.text.c_str(), nullptr);
    case ValueType::Text:
    case ValueType::Memo: return parse_number_text(v.text);
    default: return std::nullopt;
  }
}

std::string fixed(double v, int digits, bool group) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", digits, std::fabs(v));
  std::string s = buf;
  std::string i = s.substr(0, s.find('.'));
  std::string f = s.find('.') == std::string::npos ? "" : s.substr(s.find('.') + 1);
  const auto& conv = conventions();
  if (group) i = group_digits(i, ss(conv.group));
  std::string out = (v < 0 && std::strtod(buf, nullptr) != 0 ? "-" : "") + i;
  if (digits > 0) out += ss(conv.decimal) + f;
  return out;
}

}  // namespace

std::string format_number(double v, int digits, bool leading_digit, bool parens, bool group) {
  if (digits < 0) digits = 2;
  std::string s = fixed(std::fabs(v), digits, group);
  if (!leading_digit && s.size() > 1 && s[0] == '0') s.erase(0, 1);
  char probe[400];
  std::snprintf(probe, sizeof probe, "%.*f", digits, std::fabs(v));
  const bool neg = v < 0 && std::strtod(probe, nullptr) != 0;
  if (neg) return parens ? "(" + s + ")" : "-" + s;
  return s;
}

std::string format_currency(double v, int digits, bool leading_digit, bool parens, bool group) {
  if (digits < 0) digits = 2;
  const auto& conv = conventions();
  std::string s = fixed(std::fabs(v), digits, group);
  if (!leading_digit && s.size() > 1 && s[0] == '0') s.erase(0, 1);
  s = ss(conv.currency) + s;
  char probe[400];
  std::snprintf(probe, sizeof probe, "%.*f", digits, std::fabs(v));
  const bool neg = v < 0 && std::strtod(probe, nullptr) != 0;
  if (neg) return parens ? "(" + s + ")" : "-" + s;
  return s;
}

std::string format_date_time(double ole, int named) {
  const CivilDateTime c = civil_from_ole(ole);
  const auto& conv = conventions();
  switch (named) {
    case 1: return qt_date(conv.long_date, c);
    case 2: return qt_date(conv.short_date, c);
    case 3: return qt_time(conv.long_time, c);
    case 4: return two(c.hour) + ":" + two(c.minute);
    default: return date_to_text(ole);
  }
}

FormatPattern::FormatPattern(std::string format) : text_(std::move(format)) {
  static const std::pair<const char*, Named> kNamed[] = {
      {"general number", Named::GeneralNumber}, {"currency", Named::Currency},
      {"euro", Named::Euro},                     {"fixed", Named::Fixed},
      {"standard", Named::Standard},             {"percent", Named::Percent},
      {"scientific", Named::Scientific},         {"yes/no", Named::YesNo},
      {"true/false", Named::TrueFalse},          {"on/off", Named::OnOff},
      {"general date", Named::GeneralDate},      {"long date", Named::LongDate},
      {"medium date", Named::MediumDate},        {"short date", Named::ShortDate},
      {"long time", Named::LongTime},            {"medium time", Named::MediumTime},
      {"short time", Named::ShortTime},
  };
  const std::string named = lower(text_);
  for (const auto& [name, kind] : kNamed)
    if (named == name) named_ = kind;
  sections_ = split_sections(text_);
  text_format_ = text_.find('@') != std::string::npos || text_.find('&') != std::string::npos;
  first_is_date_ = has_date_tokens(sections_[0]) && !has_number_tokens(sections_[0]);
  first_date_ = read_date_format(sections_[0], twelve_hour_);
}

std::string format_value(const Value& value, const std::string& format, int fdow, int fwoy) {
  return format_value(value, FormatPattern(format), fdow, fwoy);
}

std::string format_value(const Value& value, const FormatPattern& format, int fdow, int fwoy) {
  const auto& sections = format.sections_;
  if (value.is_null()) return sections.size() >= 4 ? format_number_section(0, sections[3], false) : std::string();

  // The value as a date and as a number, where it reads as one.
  std::optional<double> date, number;
  if (value.type == ValueType::DateTime) {
    date = value.real;
  } else if (value.type == ValueType::Text || value.type == ValueType::Memo) {
    number = parse_number_text(value.text);
    if (!number) date = parse_date_value(value.text);
  } else {
    number = as_number(value);
  }

  if (format.text_.empty()) {
    if (date) return date_to_text(*date);
    return value_to_text(value);
  }
  // Named formats.
  using Named = FormatPattern::Named;
  const Named named = format.named_;
  const double n = number ? *number : date ? *date : 0;
  if ((number || date) && named != Named::None) {
    const auto& conv = conventions();
    switch (named) {
      case Named::GeneralNumber: return number_to_text(n);
      case Named::Currency: return format_currency(n, 2, true, true, true);
      case Named::Euro: return "\u20AC" + fixed(n, 2, true);
      case Named::Fixed: return fixed(n, 2, false);
      case Named::Standard: return fixed(n, 2, true);
      case Named::Percent: return fixed(n * 100, 2, false) + "%";
      case Named::Scientific: return format_number_section(n, "0.00E+00", true);
      case Named::YesNo: return n != 0 ? "Yes" : "No";
      case Named::TrueFalse: return n != 0 ? "True" : "False";
      case Named::OnOff: return n != 0 ? "On" : "Off";
      default: break;
    }
    const double d = date ? *date : n;
    const CivilDateTime c = civil_from_ole(d);
    switch (named) {
      case Named::GeneralDate: return date_to_text(d);
      case Named::LongDate: return qt_date(conv.long_date, c);
      case Named::MediumDate: return format_date(d, "dd-mmm-yy", fdow, fwoy);
      case Named::ShortDate: return qt_date(conv.short_date, c);
      case Named::LongTime: return qt_time(conv.long_time, c);
      case Named::MediumTime: return format_date(d, "hh:nn AM/PM", fdow, fwoy);
      case Named::ShortTime: return two(c.hour) + ":" + two(c.minute);
      default: break;
    }
  }

  // Custom formats.
  if (format.text_format_) return format_text(value_to_text(value), sections[0]);
  if (date && !number) return format_date(*date, format.first_date_, format.twelve_hour_, fdow, fwoy);
  if (!number) return format_text(value_to_text(value), sections[0]);
  if (format.first_is_date_) return format_date(*number, format.first_date_, format.twelve_hour_, fdow, fwoy);
  const double v = *number;
  if (v < 0 && sections.size() >= 2 && !sections[1].empty()) return format_number_section(-v, sections[1], false);
  if (v == 0 && sections.size() >= 3 && !sections[2].empty()) return format_number_section(0, sections[2], false);
  return format_number_section(v, sections[0], true);
}

}  // namespace quorvane::database::query
