#include "mdb_tools.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <mdbtools.h>

namespace quorvane::testing {

namespace {

// Separators that no value of the test files holds.
const std::string kFieldSep = "\x1f|#|";
const std::string kRowSep = "\x1e~#~";

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  return parts;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// libmdb converts text with iconv from UCS-2, which has no surrogate pairs: every character
// beyond the Basic Multilingual Plane comes out as "??".
std::string as_ucs2_reader_shows(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xF8) == 0xF0 && i + 3 < text.size() + 0) {
      out += "??";
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string escaped(const std::string& raw) {
  const std::string text = as_ucs2_reader_shows(raw);
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// libmdb's own day arithmetic, so that both sides round the time of day the same way.
std::string ole_date_text(double td) {
  static const int noleap[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  static const int leap[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
  struct tm t {};
  if (!(td < 0.0 || td > 1e6)) {
    long day = static_cast<long>(td);
    const long time = static_cast<long>((td - static_cast<double>(day)) * 86400.0 + 0.5);
    t.tm_hour = static_cast<int>(time / 3600);
    t.tm_min = static_cast<int>((time / 60) % 60);
    t.tm_sec = static_cast<int>(time % 60);
    day += 693593;
    long yr = 1;
    long q = day / 146097;
    yr += 400 * q;
    day -= q * 146097;
    q = day / 36524;
    if (q > 3) q = 3;
    yr += 100 * q;
    day -= q * 36524;
    q = day / 1461;
    yr += 4 * q;
    day -= q * 1461;
    q = day / 365;
    if (q > 3) q = 3;
    yr += q;
    day -= q * 365;
    const int* cal = (yr % 4 == 0 && (yr % 100 != 0 || yr % 400 == 0)) ? leap : noleap;
    for (t.tm_mon = 0; t.tm_mon < 12; t.tm_mon++) {
      if (day < cal[t.tm_mon + 1]) break;
    }
    t.tm_year = static_cast<int>(yr - 1900);
    t.tm_mday = static_cast<int>(day - cal[t.tm_mon] + 1);
  }
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &t);
  return buffer;
}

}  // namespace

std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

std::string shell_quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

std::vector<std::string> mdb_tables(const std::string& path) {
  return split(run_command("mdb-tables -1 -S " + shell_quote(path)), "\n");
}

Export mdb_export(const std::string& path, const std::string& table) {
  const std::string command = std::string("mdb-export -Q -e -b hex -0 @ -T '%Y-%m-%d %H:%M:%S'") + " -d " +
                              shell_quote(kFieldSep) + " -R " + shell_quote(kRowSep) + " " + shell_quote(path) +
                              " " + shell_quote(table);
  const auto lines = split(run_command(command), kRowSep);
  Export result;
  if (lines.empty()) return result;
  result.header = split(lines[0], kFieldSep);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto values = split(lines[i], kFieldSep);
    if (lines[i].ends_with(kFieldSep)) values.emplace_back();
    while (values.size() < result.header.size()) values.emplace_back();
    result.rows.push_back(std::move(values));
  }
  return result;
}

std::string export_form(const database::Value& v, int storage_type) {
  using database::ValueType;
  char buffer[64];
  switch (v.type) {
    case ValueType::Null: return "@";
    case ValueType::Boolean: return v.boolean ? "1" : "0";
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: return std::to_string(v.integer);
    case ValueType::Currency: {
      const std::uint64_t a = v.integer < 0 ? 0 - static_cast<std::uint64_t>(v.integer) : static_cast<std::uint64_t>(v.integer);
      std::snprintf(buffer, sizeof buffer, "%s%" PRIu64 ".%04" PRIu64, v.integer < 0 ? "-" : "", a / 10000, a % 10000);
      return buffer;
    }
    case ValueType::Single: std::snprintf(buffer, sizeof buffer, "%.8g", static_cast<float>(v.real)); return buffer;
    case ValueType::Double: std::snprintf(buffer, sizeof buffer, "%.16g", v.real); return buffer;
    case ValueType::DateTime: return ole_date_text(v.real);
    case ValueType::Binary: {
      // libmdb hands binary columns (not OLE ones) over as C strings: they end at a 0 byte.
      // An OLE value that is there but empty shows as nothing, not as Null.
      if (storage_type == MDB_OLE) return hex(v.text);
      const std::string bytes = v.text.substr(0, v.text.find('\0'));
      return bytes.empty() ? "@" : hex(bytes);
    }
    case ValueType::Guid: {
      // libmdb writes {8-4-4-16} and, asked for hexadecimal, the hexadecimal of that text.
      std::string text = v.text;
      text.erase(text.rfind('-'), 1);
      return hex(text);
    }
    default: return v.text.empty() ? "@" : escaped(v.text);
  }
}

}  // namespace quorvane::testing
