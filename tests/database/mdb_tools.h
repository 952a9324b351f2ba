// The mdbtools command-line programs as an independent reader for the tests: table lists and
// exports, split into rows and values.
#pragma once

#include <string>
#include <vector>

#include "database/value.h"

namespace quorvane::testing {

// Standard output of a shell command; fails the test when the command fails.
std::string run_command(const std::string& command);

// Single-quotes a word for the shell.
std::string shell_quote(const std::string& word);

// `mdb-tables -1 -S`: every table, system tables included, in the order libmdb lists them.
std::vector<std::string> mdb_tables(const std::string& path);

struct Export {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// `mdb-export` of one table: values unquoted, control characters escaped, Null and the empty
// text as "@", dates as "%Y-%m-%d %H:%M:%S", binary data in hexadecimal.
Export mdb_export(const std::string& path, const std::string& table);

// One of our values, from a column of that storage type (libmdb's type code), written the way
// mdb_export() shows it.
std::string export_form(const database::Value& value, int storage_type);

}  // namespace quorvane::testing
