// Times saved queries through the calls generation makes (List_Fill's fields, Get_Recordset's
// record set and its walk), each in a freshly opened database so that loading the tables the
// query reads is counted, then once more with the tables loaded, and the slowest listed first.
//   query_bench <database>... [--query <name>]... [--top N] [--sort <field> Asc|Desc]
//   query_bench <database> --load <table>      reading a table alone, and loading all of it into SQLite
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/error.h"
#include "catalogue/engine.h"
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

long long walk(database::RecordSet& set) {
  long long n = 0;
  for (; !set.eof(); set.move_next()) {
    for (std::size_t f = 0; f < set.field_names().size(); ++f) (void)set.value(static_cast<int>(f));
    ++n;
  }
  return n;
}

Timing time_query(const std::string& path, const std::string& query, const std::string& sort_field,
                  const std::string& order) {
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
    t.records = walk(*set);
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
  std::string sort_field, order, load_table;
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
    } else if (a == "--load" && i + 1 < argc) {
      load_table = argv[++i];
    } else {
      databases.push_back(a);
    }
  }
  if (databases.empty()) {
    std::fprintf(stderr,
                 "usage: query_bench <database>... [--query <name>]... [--top N] [--sort <field> Asc|Desc]\n"
                 "       query_bench <database> --load <table>\n");
    return 2;
  }
  try {
    if (!load_table.empty()) return load_cost(databases[0], load_table);
    std::vector<Timing> timings;
    for (const auto& path : databases) {
      std::vector<std::string> names = queries;
      if (names.empty()) names = database::Database::open(path)->query_names();
      for (const auto& q : names) timings.push_back(time_query(path, q, sort_field, order));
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
