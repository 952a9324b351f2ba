// mdbfixture: writes a Jet 4 (.mdb) database from a short text description, for tests and
// benchmarks. See README.md for the description format.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database_writer.h"
#include "description.h"
#include "row_dump.h"
#include "value_forms.h"

namespace mf = quorvane::mdbfixture;

namespace {

constexpr const char* kUsage =
    "usage: mdbfixture [--rows N] [--quiet] <description|-> <output.mdb>\n"
    "       mdbfixture --dump [--rows N] <description|->\n"
    "  -             read the description from standard input\n"
    "  --rows N      set the row count of every 'generate' line to N\n"
    "  --dump        print the rows the description stands for (tab-separated), write nothing\n"
    "  --quiet       print no summary\n";

std::string ReadAll(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFile(const std::string& path) {
  if (path == "-") return ReadAll(std::cin);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return ReadAll(in);
}

}  // namespace

int main(int argc, char** argv) {
  bool dump = false;
  bool quiet = false;
  std::optional<std::uint64_t> rows;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dump") {
      dump = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--rows" && i + 1 < argc) {
      const std::string v = argv[++i];
      const auto n = mf::ParseInteger(v);
      if (!n || *n < 0) {
        std::cerr << "mdbfixture: --rows needs a whole number\n";
        return 2;
      }
      rows = static_cast<std::uint64_t>(*n);
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "mdbfixture: unknown option " << a << '\n' << kUsage;
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != (dump ? 1u : 2u)) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    mf::Description d;
    try {
      d = mf::ParseDescription(ReadFile(args[0]));
    } catch (const mf::DescriptionError& e) {
      std::cerr << "mdbfixture: " << (args[0] == "-" ? "<stdin>" : args[0]) << ": " << e.what() << '\n';
      return 1;
    }
    if (rows)
      for (auto& t : d.tables)
        if (t.generator) t.generator->rows = *rows;
    if (dump) {
      std::ios::sync_with_stdio(false);
      mf::DumpRows(d, std::cout);
      std::cout.flush();
      return std::cout ? 0 : 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const mf::WriteSummary s = mf::WriteDatabase(d, args[1]);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!quiet)
      std::fprintf(stderr, "mdbfixture: wrote %s: %zu tables, %zu queries, %llu rows, %u pages (%.1f MB) in %.2f s\n",
                   args[1].c_str(), d.tables.size(), d.queries.size(),
                   static_cast<unsigned long long>(s.rows), s.pages,
                   s.pages * 4096.0 / (1024.0 * 1024.0), seconds);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "mdbfixture: " << e.what() << '\n';
    return 1;
  }
}
