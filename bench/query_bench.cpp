// Times saved queries through the calls generation makes (List_Fill's fields, Get_Recordset's
// record set and its walk), each in a freshly opened database so that loading the tables the
// query reads is counted, then once more with the tables loaded, and the slowest listed first.
//   query_bench <database>... [--query <name>]... [--top N] [--sort <field> Asc|Desc] [--dump <file>]
//   query_bench <database> --load <table>      reading a table alone, and loading all of it into SQLite
// --dump writes the records of each query's first run to <file> (the first run's times then count
// the writing too): one line per record, its fields separated by a tab, so that another tool's
// answer to the same query can be compared with it (query_peer.sh). A field is written as:
//   Null                    nothing (an empty field)
//   Yes/No                  1 or 0
//   Byte, Integer, Long     the whole number
//   Currency                a decimal with four decimals, exact (-12.5000)
//   Single, Double          the shortest plain decimal that reads back as the same value, no
//                           exponent (0.1, -1234.567)
//   Date/Time               YYYY-MM-DD HH:MM:SS
//   Binary                  lowercase hexadecimal digits
//   text, and the rest      as it is in UTF-8, but a tab, line feed, carriage return or
//                           backslash is written \t, \n, \r or \\ (C-style escapes).
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/error.h"
#include "catalogue/engine.h"
#include "query/ole_date.h"
#include "query/query_workspace.h"
#include "database/sort_text.h"

using namespace quorvane;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process: the figure to compare on a busy machine.
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Timing {
  std::string database;
  std::string query;
  double fields = 0, first = 0, first_cpu = 0, again = 0, again_cpu = 0, sorted = -1;
  long long records = 0;
  std::string failure;
};

// One field in the dump's form (see the top of this file).
void dump_value(const database::Value& v, std::string& out) {
  using database::ValueType;
  char buffer[400];
  switch (v.type) {
    case ValueType::Null: return;
    case ValueType::Boolean: out += v.boolean ? '1' : '0'; return;
    case ValueType::Byte:
    case ValueType::Integer:
    case ValueType::Long: out += std::to_string(v.integer); return;
    case ValueType::Currency: {
      const std::uint64_t magnitude = v.integer < 0 ? 0 - static_cast<std::uint64_t>(v.integer)
                                                    : static_cast<std::uint64_t>(v.integer);
      std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", v.integer < 0 ? "-" : "",
                    static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
      out += buffer;
      return;
    }
    case ValueType::Single:
    case ValueType::Double: {
      const auto r = v.type == ValueType::Single
                         ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v.real), std::chars_format::fixed)
                         : std::to_chars(buffer, buffer + sizeof buffer, v.real, std::chars_format::fixed);
      out.append(buffer, r.ec == std::errc() ? r.ptr : buffer);
      return;
    }
    case ValueType::DateTime: {
      const auto c = database::query::civil_from_ole(v.real);
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                    c.second);
      out += buffer;
      return;
    }
    case ValueType::Binary:
      for (const unsigned char b : v.text) {
        static const char digits[] = "0123456789abcdef";
        out += digits[b >> 4];
        out += digits[b & 15];
      }
      return;
    case ValueType::Text:
    case ValueType::Memo:
    case ValueType::Guid:
    case ValueType::Decimal:
    case ValueType::DateTimeExtended:
      for (const char c : v.text) {
        switch (c) {
          case '\t': out += "\\t"; break;
          case '\n': out += "\\n"; break;
          case '\r': out += "\\r"; break;
          case '\\': out += "\\\\"; break;
          default: out += c;
        }
      }
      return;
  }
}

// Reads every field of every record; with `dump`, writes each record as a line to it.
long long walk(database::RecordSet& set, std::FILE* dump = nullptr) {
  long long n = 0;
  std::string line;
  for (; !set.eof(); set.move_next()) {
    line.clear();
    for (std::size_t f = 0; f < set.field_names().size(); ++f) {
      const database::Value& v = set.value(static_cast<int>(f));
      if (dump) {
        if (f > 0) line += '\t';
        dump_value(v, line);
      }
    }
    if (dump) {
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), dump);
    }
    ++n;
  }
  return n;
}

Timing time_query(const std::string& path, const std::string& query, const std::string& sort_field,
                  const std::string& order, std::FILE* dump) {
  Timing t;
  t.database = path;
  t.query = query;
  try {
    auto db = database::Database::open(path);
    auto start = std::chrono::steady_clock::now();
    const auto fields = db->query_fields(query);
    t.fields = seconds_since(start);
    start = std::chrono::steady_clock::now();
    const double cpu = cpu_seconds();
    auto set = db->open_recordset(query);
    (void)set->record_count();
    t.records = walk(*set, dump);
    t.first = seconds_since(start);
    t.first_cpu = cpu_seconds() - cpu;
    start = std::chrono::steady_clock::now();
    const double cpu_again = cpu_seconds();
    auto again = db->open_recordset(query);
    (void)again->record_count();
    walk(*again);
    t.again = seconds_since(start);
    t.again_cpu = cpu_seconds() - cpu_again;
    if (!sort_field.empty()) {
      start = std::chrono::steady_clock::now();
      auto snapshot = db->open_recordset(query);
      snapshot->set_sort(database::make_sort_text(sort_field, order));
      auto sorted = snapshot->open_recordset();
      walk(*sorted);
      t.sorted = seconds_since(start);
    }
  } catch (const core::Failure& f) {
    t.failure = std::to_string(f.record().number) + " " + f.record().description;
  }
  return t;
}

int load_cost(const std::string& path, const std::string& table) {
  auto db = database::Database::open(path);
  auto start = std::chrono::steady_clock::now();
  double cpu = cpu_seconds();
  long long rows = 0;
  db->tables()->read(table, [&](std::vector<database::Value>&) { ++rows; });
  const double read = seconds_since(start), read_cpu = cpu_seconds() - cpu;
  database::query::QueryWorkspace ws(db->tables());
  start = std::chrono::steady_clock::now();
  cpu = cpu_seconds();
  long long counted = 0;
  // A table is loaded with the columns a statement names (none for Count(*) alone): the * of the
  // derived table names them all, so every column of every record is loaded.
  ws.run_statement("SELECT Count(*) FROM (SELECT * FROM [" + table + "])",
                   [&](std::vector<database::Value>& row) { counted = row[0].integer; });
  const double loaded = seconds_since(start), loaded_cpu = cpu_seconds() - cpu;
  start = std::chrono::steady_clock::now();
  ws.run_statement("SELECT Count(*) FROM [" + table + "]", [&](std::vector<database::Value>&) {});
  const double again = seconds_since(start);
  std::printf("%s: %lld rows (wall / processor seconds)\n  read through the engine: %.3f / %.3f\n"
              "  read and loaded into SQLite (every column): %.3f / %.3f\n  counted again in SQLite: %.3f\n",
              table.c_str(), rows, read, read_cpu, loaded, loaded_cpu, again);
  return counted == rows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> databases, queries;
  std::string sort_field, order, load_table, dump_path;
  std::size_t top = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--query" && i + 1 < argc) {
      queries.emplace_back(argv[++i]);
    } else if (a == "--top" && i + 1 < argc) {
      top = static_cast<std::size_t>(std::stoul(argv[++i]));
    } else if (a == "--sort" && i + 2 < argc) {
      sort_field = argv[++i];
      order = argv[++i];
    } else if (a == "--dump" && i + 1 < argc) {
      dump_path = argv[++i];
    } else if (a == "--load" && i + 1 < argc) {
      load_table = argv[++i];
    } else {
      databases.push_back(a);
    }
  }
  if (databases.empty()) {
    std::fprintf(stderr,
                 "usage: query_bench <database>... [--query <name>]... [--top N] [--sort <field> Asc|Desc] [--dump <file>]\n"
                 "       query_bench <database> --load <table>\n");
    return 2;
  }
  try {
    if (!load_table.empty()) return load_cost(databases[0], load_table);
    std::FILE* dump = nullptr;
    if (!dump_path.empty()) {
      dump = std::fopen(dump_path.c_str(), "wb");
      if (!dump) {
        std::fprintf(stderr, "query_bench: cannot write %s: %s\n", dump_path.c_str(), std::strerror(errno));
        return 1;
      }
    }
    std::vector<Timing> timings;
    for (const auto& path : databases) {
      std::vector<std::string> names = queries;
      if (names.empty()) names = database::Database::open(path)->query_names();
      for (const auto& q : names) timings.push_back(time_query(path, q, sort_field, order, dump));
    }
    if (dump && std::fclose(dump) != 0) {
      std::fprintf(stderr, "query_bench: cannot write %s: %s\n", dump_path.c_str(), std::strerror(errno));
      return 1;
    }
    std::sort(timings.begin(), timings.end(), [](const Timing& a, const Timing& b) { return a.first > b.first; });
    std::printf("%-28s %-26s %9s %9s %9s %9s %9s %9s %9s\n", "database", "query", "records", "fields s", "first s",
                "first cpu", "again s", "again cpu", "sorted s");
    for (std::size_t i = 0; i < timings.size() && i < top; ++i) {
      const Timing& t = timings[i];
      std::string db = t.database.substr(t.database.find_last_of('/') + 1);
      if (!t.failure.empty()) {
        std::printf("%-28s %-26s %s\n", db.c_str(), t.query.c_str(), t.failure.c_str());
        continue;
      }
      std::printf("%-28s %-26s %9lld %9.3f %9.3f %9.3f %9.3f %9.3f ", db.c_str(), t.query.c_str(), t.records,
                  t.fields, t.first, t.first_cpu, t.again, t.again_cpu);
      if (t.sorted >= 0) {
        std::printf("%9.3f\n", t.sorted);
      } else {
        std::printf("%9s\n", "-");
      }
    }
  } catch (const core::Failure& f) {
    std::fprintf(stderr, "query_bench: %d %s\n", f.record().number, f.record().description.c_str());
    return 1;
  }
  return 0;
}
