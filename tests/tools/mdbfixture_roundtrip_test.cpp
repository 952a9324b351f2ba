// Databases written by mdbfixture read back as described with three independent readers: libmdb
// through its C API, the mdbtools command-line programs and the npm package mdb-reader under node.
// The description below uses every column type, Null, non-ASCII text, Memo values longer than a
// page, a table of 32768 generated rows and two saved queries. Expected rows come from
// `mdbfixture --dump`, whose reading of the literal values is itself checked against the text of
// the description.
#include <gtest/gtest.h>
#include <mdbtools.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both the database and the expected rows come from this one text: SetUpTestSuite passes it to
// mdbfixture on standard input once to write the file and once with --dump. Editing a row here
// changes both sides. The row and column positions in DumpReadsTheLiteralValuesAsWritten, the
// table list in kUserTables and the query rows in kQueryRows are written by hand, so they must be
// updated to match. The test expects "*300" after a string to yield 300 copies of that string.
constexpr const char* kDescription = R"(created 2023-11-05 10:20:30
property "ANSI Query Mode" Byte 1
property AccessVersion Text "08.50"
table AllTypes
  column Id Long
  column Title Text(60)
  column Notes Memo
  column Tiny Byte
  column Small Integer
  column Count Long
  column Ratio Single
  column Amount Double
  column Price Currency
  column Day DateTime
  column Done YesNo
  column Blob OLE
  row 1 "Smith & Sons <Ltd>" "<script>alert(1)</script>" 0 -32768 -2147483648 0.5 -1234.5678 12.3456 2024-01-31 True 0x48656c6c6f
  row 2 "é ß ł 漢字" "Ærø, Łódź, 東京 \u{1F600}" 255 32767 2147483647 -2.25 3.14159265358979 -0.0001 "2024-02-29 13:45:10" False 0x00ff
  row 3 Null Null Null Null Null Null Null Null Null False Null
  row 4 "" "" 1 2 3 0.1 1e-7 922337203685477.5807 1900-01-01 True 0x
  row 5 "say \"hi\", 'bye'" "line one\r\nline two\ttab \\ backslash" 9 99 999 1e10 -0 -922337203685477.5808 "1999-12-31 23:59:59" Yes "text"
  row 6 "long Latin-1 memo" "0123456789 ÆØÅ abcdef "*300 10 20 30 40 50 60 "2024-06-15 08:05:00" No Null
  row 7 "long Greek memo" "Ωμέγα αβγ "*600 11 21 31 41 51 61 "2030-12-31" Yes 0x0102030405060708090a0b0c0d0e0f10111213
table LogMSysCopy
  column Entry Text(20)
  row "copied"
table msysnotes
  column Note Memo
  row "a note"
table Big
  column Id Long
  column Name Text(40)
  column Amount Double
  column Price Currency
  column Day DateTime
  column Done YesNo
  column Note Memo
  generate rows=32768 seed=3 key=Id nulls=5
query TitledAmounts
  from AllTypes as A
  from Big as B
  join inner A B on [A].[Id]=[B].[Id]
  column [A].[Title] as Heading
  column [B].[Amount]
  where [B].[Amount]>0
  order [A].[Title] desc
query DoneCounts
  distinct
  from Big
  column [Big].[Done]
  column Count(*) as N
  group [Big].[Done]
  having Count(*)>1
  order [Big].[Done]
)";

// The order matters, not just the contents: it is compared with EXPECT_EQ against the libmdb
// catalogue, the mdb-tables output and the table order mdb-reader returns. SetUp also requires the
// dump to contain exactly this many tables, four.
const std::vector<std::string> kUserTables = {"AllTypes", "LogMSysCopy", "msysnotes", "Big"};
// Compared in this order with the query entries of the libmdb catalogue; mdb-queries -L is checked
// against the same two names in the same order.
const std::vector<std::string> kQueries = {"TitledAmounts", "DoneCounts"};

// ---------------------------------------------------------------------------------------------
// Running programs (no shell: arguments go to the program as they are).

struct RunResult {
  // Stays -1 when the child did not exit normally, for example when it was killed by a signal. The
  // child itself exits with 126 when it cannot redirect its streams and with 127 when execv fails.
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the whole file as bytes, so the UTF-8 text, tabs and CR/LF pairs in a program's output
// reach the parsers unchanged.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each call gets its own run<N>.in/.out/.err files in dir, because the static counter is
// incremented on every call. argv[0] must be a full path, since execv does not search PATH. With
// no shell involved, an argument such as "%Y-%m-%d %H:%M:%S" or "\\N" reaches the program exactly
// as written.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& dir, const std::string& input = "") {
  static int counter = 0;
  const std::string base = dir + "/run" + std::to_string(++counter);
  const std::string in_path = base + ".in", out_path = base + ".out", err_path = base + ".err";
  // The input file is written before fork even when input is empty, so the child's freopen on
  // stdin always finds a file to open.
  std::ofstream(in_path, std::ios::binary) << input;
  const pid_t pid = fork();
  if (pid == 0) {
    // All three streams are redirected in the child before exec. _exit is used so the child does
    // not run the parent's exit handlers or flush stdio buffers it inherited through fork.
    if (!freopen(in_path.c_str(), "rb", stdin) || !freopen(out_path.c_str(), "wb", stdout) ||
        !freopen(err_path.c_str(), "wb", stderr))
      _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  RunResult r;
  int status = 0;
  // waitpid is retried when a signal interrupts it. Without the retry, status would be read before
  // the child had finished.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The output files are read only after waitpid returns, so they hold everything the child wrote.
  r.out = Slurp(out_path);
  r.err = Slurp(err_path);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The dump form: "table", "columns" and one tab-separated line per row.

struct Table {
  // The table name as it appears on the dump's "table <name>" line.
  std::string name;
  std::vector<std::string> columns;  // name:type
  // One vector of strings per row, in column order. The dump form writes Null as \N, which
  // SameValue treats specially.
  std::vector<std::vector<std::string>> rows;

  // Returns everything after the first ':'; "Title:Text(60)" gives "Text(60)". A column with no
  // ':' gives npos + 1 == 0, so the whole string comes back.
  std::string TypeOf(std::size_t c) const { return columns[c].substr(columns[c].find(':') + 1); }
};

// Always returns at least one field. "a\tb" gives {"a", "b"}; "a\t" gives {"a", ""}; an empty line
// gives {""}. The last field is the substring from start with length npos - start, which runs to
// the end of the line.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// A "table <name>" line starts a new table, and a "columns\t..." line sets the column list of the
// latest table with its leading "columns" field dropped. Every other line after the first table
// becomes a row of the latest table, and lines before any table are ignored. The same parser reads
// mdbfixture --dump, the mdb-reader script and ReadWithLibmdb's results.
std::vector<Table> ParseDump(const std::string& text) {
  std::vector<Table> tables;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // rfind(prefix, 0) == 0 only checks whether the line starts with prefix.
    if (line.rfind("table ", 0) == 0) {
      tables.push_back({line.substr(6), {}, {}});
    } else if (line.rfind("columns\t", 0) == 0) {
      auto f = SplitTabs(line);
      tables.back().columns.assign(f.begin() + 1, f.end());
    } else if (!tables.empty()) {
      tables.back().rows.push_back(SplitTabs(line));
    }
  }
  return tables;
}

// Returns the first table with that name, or nullptr if there is none. The pointer refers into the
// vector and is valid only while that vector is not changed.
const Table* Find(const std::vector<Table>& tables, const std::string& name) {
  for (const auto& t : tables)
    if (t.name == name) return &t;
  return nullptr;
}

// Applies the dump form's escaping to the text a reader returns, so the two can be compared as
// strings. For example, a memo holding CR LF becomes the six characters \r\n, as row 5's expected
// Notes value shows. No other character is changed.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Two lowercase digits per byte, high nibble first; the bytes {0x00, 0xff} give "00ff". With n ==
// 0 the result is "", which is how the dump shows an empty OLE value.
std::string Hex(const unsigned char* p, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[p[i] >> 4]);
    out.push_back(kDigits[p[i] & 15]);
  }
  return out;
}

std::string Lower(std::string s) {
  // Each char is cast to unsigned char before tolower, because passing a negative char (a UTF-8
  // byte) to tolower is undefined behaviour.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Ten-thousandths of a decimal text such as "-12.3456", "100.5" or "7".
std::optional<long long> TenThousandths(const std::string& s) {
  std::size_t i = 0;
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) ++i;
  unsigned long long whole = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) whole = whole * 10 + (s[i] - '0');
  unsigned long long frac = 0;
  int digits = 0;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
      if (digits == 4) return std::nullopt;
      frac = frac * 10 + (s[i] - '0');
    }
  if (i != s.size()) return std::nullopt;
  for (; digits < 4; ++digits) frac *= 10;
  const unsigned long long magnitude = whole * 10000 + frac;
  // The negation is done in unsigned arithmetic so that -922337203685477.5808 works: its
  // magnitude, 9223372036854775808, does not fit in a long long. The result is the most negative
  // long long, with no signed overflow along the way.
  return neg ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

// What libmdb makes of text: it converts UTF-16 as UCS-2, so each character beyond U+FFFF (a
// surrogate pair) comes back as "??".
std::string AsLibmdbText(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xf8) == 0xf0) {
      out += "??";
      i += 4;
    } else {
      out.push_back(s[i++]);
    }
  }
  return out;
}

// Exact compares Double values bit for bit, for mdb-reader. SixteenDigits allows a relative error
// of 1e-15, for libmdb and mdb-export, which print Doubles as text.
enum class Numbers { Exact, SixteenDigits };

// Whether a reader's value `got` stands for the described value `want` of a column type.
bool SameValue(const std::string& type, const std::string& want, const std::string& got, Numbers numbers) {
  // Null matches only Null, so a reader that returns "" or "0" for a Null cell fails here whatever
  // the column type.
  if (want == "\\N" || got == "\\N") return want == got;
  // Both sides are rounded to float, so "0.1" matches any longer printing of the same float.
  // strtod without an end pointer reads unparsable text as 0.
  if (type == "Single") return static_cast<float>(std::strtod(want.c_str(), nullptr)) ==
                               static_cast<float>(std::strtod(got.c_str(), nullptr));
  if (type == "Double") {
    const double w = std::strtod(want.c_str(), nullptr), g = std::strtod(got.c_str(), nullptr);
    if (numbers == Numbers::Exact) return w == g;
    // When the expected value is 0 the tolerance is 0, so the values must compare equal. "-0" and
    // "0" still match, because -0.0 == 0.0.
    return w == g || std::fabs(w - g) <= 1e-15 * std::fabs(w);  // printed with 16 digits
  }
  // The first TenThousandths(want) check is needed because two nullopt values compare equal.
  // Without it, an unparsable expected value would match an unparsable reading. "100.5" and
  // "100.5000" compare equal.
  if (type == "Currency") return TenThousandths(want) && TenThousandths(want) == TenThousandths(got);
  // Hex digits are compared case-insensitively, since readers may print them in uppercase.
  if (type == "OLE") return Lower(want) == Lower(got);
  return want == got;
}

// Compares every row of every described table with what a reader returned.
void ExpectSameRows(const std::vector<Table>& want, const std::vector<Table>& got, Numbers numbers,
                    const std::function<std::string(const std::string& type, const std::string&)>& as_read,
                    const std::string& reader) {
  // Columns are matched by position, and their names are taken from the expected table. A failed
  // ASSERT returns from the whole function, so a missing table or a wrong row count leaves the
  // tables after it unchecked. as_read converts each expected value into the form the reader is
  // known to return before it is compared.
  for (const Table& w : want) {
    SCOPED_TRACE(reader + ", table " + w.name);
    const Table* g = Find(got, w.name);
    ASSERT_NE(g, nullptr) << "table missing";
    ASSERT_EQ(g->rows.size(), w.rows.size());
    int mismatches = 0;
    // The limit of ten mismatches is checked once per row, so the row that reaches it still
    // finishes its columns. This keeps a systematic error in the 32768-row Big table from flooding
    // the log.
    for (std::size_t r = 0; r < w.rows.size() && mismatches < 10; ++r) {
      ASSERT_EQ(g->rows[r].size(), w.columns.size()) << "row " << r;
      for (std::size_t c = 0; c < w.columns.size(); ++c) {
        const std::string type = w.TypeOf(c);
        const std::string expected = as_read(type, w.rows[r][c]);
        if (!SameValue(type, expected, g->rows[r][c], numbers)) {
          ADD_FAILURE() << "row " << r << ", column " << w.columns[c] << ": expected [" << expected
                        << "], read [" << g->rows[r][c] << "]";
          ++mismatches;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// libmdb through its C API.

struct LibmdbCatalog {
  // Both lists are filled in catalogue order, which LibmdbListsTheTablesAndQueries compares with
  // kUserTables and kQueries.
  std::vector<std::string> user_tables;
  std::vector<std::string> queries;
};

// Returns the type names the dump form uses, so the columns can be compared with "name:type"
// strings. Halving col_size gives the declared length: Text(60) needs a col_size of 120. An
// unknown code is printed as "type<n>", so a mismatch shows the raw number.
std::string LibmdbTypeName(const MdbColumn* c) {
  switch (c->col_type) {
    case MDB_TEXT: return "Text(" + std::to_string(c->col_size / 2) + ")";
    case MDB_MEMO: return "Memo";
    case MDB_BYTE: return "Byte";
    case MDB_INT: return "Integer";
    case MDB_LONGINT: return "Long";
    case MDB_FLOAT: return "Single";
    case MDB_DOUBLE: return "Double";
    case MDB_MONEY: return "Currency";
    case MDB_DATETIME: return "DateTime";
    case MDB_BOOL: return "YesNo";
    case MDB_OLE: return "OLE";
    case MDB_BINARY: return "Binary";
    default: return "type" + std::to_string(c->col_type);
  }
}

// Reads the named tables in the dump form. Null is told apart from empty text by cracking the
// current row, since bound values are "" for both.
std::vector<Table> ReadWithLibmdb(const std::string& path, const std::vector<std::string>& names,
                                  LibmdbCatalog* catalog) {
  std::vector<Table> out;
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (!mdb) {
    ADD_FAILURE() << "libmdb cannot open " << path;
    return out;
  }
  // 1 MiB per bound column, so each long memo fits in its buffer. The size is set before any
  // column is bound.
  constexpr std::size_t kBind = 1 << 20;
  mdb_set_bind_size(mdb, kBind);
  // Matches the dump's date form, so a value written with no time reads back with 00:00:00.
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  if (!mdb_read_catalog(mdb, MDB_ANY)) {
    ADD_FAILURE() << "libmdb cannot read the catalogue";
    mdb_close(mdb);
    return out;
  }
  if (catalog) {
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      // mdb_is_user_table decides which tables count as user tables. The test expects LogMSysCopy
      // and msysnotes to be listed among them.
      if (e->object_type == MDB_TABLE && mdb_is_user_table(e)) catalog->user_tables.push_back(e->object_name);
      if (e->object_type == MDB_QUERY) catalog->queries.push_back(e->object_name);
    }
  }
  for (const std::string& name : names) {
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      // There is no break, so if two entries have the same name the last one wins.
      if (e->object_type == MDB_TABLE && name == e->object_name) entry = e;
    }
    if (!entry) continue;
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
      ADD_FAILURE() << "libmdb cannot read table " << name;
      continue;
    }
    Table t{name, {}, {}};
    const unsigned ncols = table->num_cols;
    // Each table gets one kBind-sized buffer per column; AllTypes' 12 columns take 12 MiB.
    std::vector<std::vector<char>> bound(ncols, std::vector<char>(kBind));
    std::vector<int> lens(ncols);
    for (unsigned c = 0; c < ncols; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
      t.columns.push_back(std::string(col->name) + ":" + LibmdbTypeName(col));
      // mdb_bind_column numbers columns from 1, hence c + 1. lens receives each value's length,
      // which the Text and Memo branch uses.
      mdb_bind_column(table, static_cast<int>(c + 1), bound[c].data(), &lens[c]);
    }
    std::vector<MdbField> fields(ncols + 8);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
      // Which columns are Null: crack the row just fetched from its data page.
      std::vector<bool> is_null(ncols, false);
      // The row's data page is loaded into pg_buf again before mdb_find_row and mdb_crack_row run,
      // so the cracking, and the Binary branch below, work on this row's bytes. cur_row already
      // points past the row just fetched, hence the - 1.
      mdb_read_pg(mdb, table->cur_phys_pg);
      int start = 0;
      size_t size = 0;
      // If the row cannot be found, every is_null entry stays false and all values come from the
      // bound buffers.
      if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) == 0) {
        const int n = mdb_crack_row(table, start, size, fields.data());
        for (int f = 0; f < n; ++f)
          if (fields[f].is_null && static_cast<unsigned>(fields[f].colnum) < ncols) is_null[fields[f].colnum] = true;
      }
      std::vector<std::string> row;
      for (unsigned c = 0; c < ncols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        // A YesNo column is read from its bound text even when it cracks as null. Row 3 describes
        // Done as False, and the dump expects 0 there.
        if (is_null[c] && col->col_type != MDB_BOOL) {
          row.push_back("\\N");
        } else if (col->col_type == MDB_OLE || col->col_type == MDB_BINARY) {
          if (col->col_type == MDB_BINARY) {
            // Bound binary values stop at the first zero byte; take the raw bytes instead.
            row.push_back(Hex(reinterpret_cast<unsigned char*>(mdb->pg_buf) + col->cur_value_start,
                              static_cast<std::size_t>(col->cur_value_len)));
          } else {
            size_t n = 0;
            // The returned buffer is released with free. A null result becomes "", which is what
            // row 4's empty OLE value is expected to dump as.
            void* data = mdb_ole_read_full(mdb, col, &n);
            row.push_back(data ? Hex(static_cast<unsigned char*>(data), n) : "");
            free(data);
          }
        } else if (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO) {
          // The text is built with lens[c] as its length instead of relying on a terminating zero,
          // then escaped like the dump.
          row.push_back(Escape(std::string(bound[c].data(), static_cast<std::size_t>(lens[c]))));
        } else {
          // Numbers, dates and YesNo values are taken as the zero-terminated text libmdb wrote
          // into the buffer.
          row.push_back(bound[c].data());
        }
      }
      t.rows.push_back(std::move(row));
    }
    // Each table definition is freed before the next name is looked up. The handle is closed only
    // after every table has been read.
    mdb_free_tabledef(table);
    out.push_back(std::move(t));
  }
  mdb_close(mdb);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The mdbtools programs.

// One CSV record of mdb-export; `quoted` tells text values from numbers and Nulls.
struct CsvField {
  std::string text;
  // True once any quote is seen in the field, including for an empty "" field.
  bool quoted = false;
};

// Inside quotes, "" stands for one quote character, and commas and newlines belong to the field,
// so a memo with CR LF stays in one record. Outside quotes, only '\n' ends a record; a '\r' before
// it stays in the field text. For example, 1,"a ""b""",\N gives [1 unquoted, a "b" quoted, \N
// unquoted].
std::vector<std::vector<CsvField>> ParseCsv(const std::string& s) {
  std::vector<std::vector<CsvField>> records;
  std::vector<CsvField> record;
  CsvField field;
  bool in_quotes = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (in_quotes) {
      if (c == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') {
          field.text.push_back('"');
          ++i;
        } else {
          in_quotes = false;
        }
      } else {
        field.text.push_back(c);
      }
    } else if (c == '"') {
      in_quotes = true;
      field.quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field = {};
    } else if (c == '\n') {
      record.push_back(std::move(field));
      field = {};
      records.push_back(std::move(record));
      record.clear();
    } else {
      field.text.push_back(c);
    }
  }
  // Keeps a last record that has no final newline. A record that is still empty and whose field
  // has no text is dropped.
  if (!record.empty() || !field.text.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

// ---------------------------------------------------------------------------------------------
// The shared database.

class MdbfixtureRoundTrip : public ::testing::Test {
 protected:
  // The database is written once for the whole suite into a directory named after the process id.
  // The write status and stderr are stored instead of asserted, so each test's SetUp reports the
  // failure. The state is held in heap pointers so it survives until TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    dir_ = new std::string((fs::temp_directory_path() / ("qv_mdbfixture_" + std::to_string(getpid()))).string());
    fs::create_directories(*dir_);
    db_ = new std::string(*dir_ + "/roundtrip.mdb");
    // The description goes in on standard input, as "-".
    const RunResult w = RunProgram({QV_MDBFIXTURE, "--quiet", "-", *db_}, *dir_, kDescription);
    write_status_ = w.status;
    write_error_ = new std::string(w.err);
    // The dump's exit status is not checked. An empty dump parses to no tables and fails SetUp's
    // size check instead.
    const RunResult d = RunProgram({QV_MDBFIXTURE, "--dump", "-"}, *dir_, kDescription);
    expected_ = new std::vector<Table>(ParseDump(d.out));
  }
  // remove_all takes an error_code so that a failed cleanup does not throw.
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
    delete db_;
    delete write_error_;
    delete expected_;
  }
  void SetUp() override {
    ASSERT_EQ(write_status_, 0) << *write_error_;
    // Asserted before every test because every test indexes or walks expected_.
    ASSERT_EQ(expected_->size(), kUserTables.size());
  }

  // Returns "" when the program is in neither directory. RunProgram then fails execv, the child
  // exits with 127, and the test's status assert reports it.
  static std::string Tool(const char* name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
      const std::string p = std::string(dir) + "/" + name;
      if (access(p.c_str(), X_OK) == 0) return p;
    }
    return {};
  }

  // Set by SetUpTestSuite and shared read-only by every test in both fixtures.
  static std::string* dir_;
  static std::string* db_;
  static int write_status_;
  static std::string* write_error_;
  static std::vector<Table>* expected_;
};

std::string* MdbfixtureRoundTrip::dir_ = nullptr;
std::string* MdbfixtureRoundTrip::db_ = nullptr;
int MdbfixtureRoundTrip::write_status_ = -1;
std::string* MdbfixtureRoundTrip::write_error_ = nullptr;
std::vector<Table>* MdbfixtureRoundTrip::expected_ = nullptr;

// The query catalogue rows each described query must have, as Access stores them.
struct QueryRow {
  std::string object;
  int attribute;
  // For example, "00000002" marks the second row with the same ObjectId and Attribute.
  std::string order;  // 4-byte big-endian sequence, hex
  // "\\N" in these fields stands for Null, as in the dump form.
  std::string name1, name2, expression, flag;
};

// There is one entry per MSysQueries row. ExpectQueryCatalogue requires the same number of rows
// and finds each entry by object id, attribute and order. The values follow the description: "from
// AllTypes as A" appears with Name1 AllTypes and Name2 A, and "order [A].[Title] desc" appears
// with Name1 D.
const std::vector<QueryRow> kQueryRows = {
    {"TitledAmounts", 0, "00000001", "\\N", "\\N", "\\N", "0"},
    {"TitledAmounts", 1, "00000001", "\\N", "\\N", "\\N", "1"},
    {"TitledAmounts", 3, "00000001", "\\N", "\\N", "\\N", "0"},
    {"TitledAmounts", 5, "00000001", "AllTypes", "A", "\\N", "\\N"},
    {"TitledAmounts", 5, "00000002", "Big", "B", "\\N", "\\N"},
    {"TitledAmounts", 6, "00000001", "Heading", "\\N", "[A].[Title]", "0"},
    {"TitledAmounts", 6, "00000002", "\\N", "\\N", "[B].[Amount]", "0"},
    {"TitledAmounts", 7, "00000001", "A", "B", "[A].[Id]=[B].[Id]", "1"},
    {"TitledAmounts", 8, "00000001", "\\N", "\\N", "[B].[Amount]>0", "\\N"},
    {"TitledAmounts", 11, "00000001", "D", "\\N", "[A].[Title]", "\\N"},
    {"TitledAmounts", 255, "00000001", "\\N", "\\N", "\\N", "\\N"},
    {"DoneCounts", 0, "00000001", "\\N", "\\N", "\\N", "0"},
    {"DoneCounts", 1, "00000001", "\\N", "\\N", "\\N", "1"},
    {"DoneCounts", 3, "00000001", "\\N", "\\N", "\\N", "2"},
    {"DoneCounts", 5, "00000001", "Big", "\\N", "\\N", "\\N"},
    {"DoneCounts", 6, "00000001", "\\N", "\\N", "[Big].[Done]", "0"},
    {"DoneCounts", 6, "00000002", "N", "\\N", "Count(*)", "0"},
    {"DoneCounts", 9, "00000001", "\\N", "\\N", "[Big].[Done]", "0"},
    {"DoneCounts", 10, "00000001", "\\N", "\\N", "Count(*)>1", "\\N"},
    {"DoneCounts", 11, "00000001", "\\N", "\\N", "[Big].[Done]", "\\N"},
    {"DoneCounts", 255, "00000001", "\\N", "\\N", "\\N", "\\N"},
};

// Object ids of the queries: counted from 0x80000001 in description order.
const std::map<std::string, std::string> kQueryIds = {{"TitledAmounts", "-2147483647"},
                                                      {"DoneCounts", "-2147483646"}};

// Checks MSysQueries rows, read in the dump form, against kQueryRows.
void ExpectQueryCatalogue(const Table& t, const std::string& reader) {
  SCOPED_TRACE(reader);
  std::map<std::string, std::size_t> col;
  // Maps each column name, the part before ':', to its position, so readers may return the
  // catalogue's columns in any order.
  for (std::size_t c = 0; c < t.columns.size(); ++c) col[t.columns[c].substr(0, t.columns[c].find(':'))] = c;
  for (const char* name : {"ObjectId", "Attribute", "Order", "Name1", "Name2", "Expression", "Flag"})
    ASSERT_TRUE(col.count(name)) << name;
  ASSERT_EQ(t.rows.size(), kQueryRows.size());
  for (const QueryRow& q : kQueryRows) {
    // The Order value is lowercased before comparing because kQueryRows holds lowercase hex. If
    // two rows have the same key, the first one found is checked.
    const auto match = std::find_if(t.rows.begin(), t.rows.end(), [&](const std::vector<std::string>& r) {
      return r[col["ObjectId"]] == kQueryIds.at(q.object) && r[col["Attribute"]] == std::to_string(q.attribute) &&
             Lower(r[col["Order"]]) == q.order;
    });
    ASSERT_NE(match, t.rows.end()) << q.object << " attribute " << q.attribute << " order " << q.order;
    const auto& r = *match;
    EXPECT_EQ(r[col["Name1"]], q.name1) << q.object << " attribute " << q.attribute;
    EXPECT_EQ(r[col["Name2"]], q.name2) << q.object << " attribute " << q.attribute;
    EXPECT_EQ(r[col["Expression"]], q.expression) << q.object << " attribute " << q.attribute;
    EXPECT_EQ(r[col["Flag"]], q.flag) << q.object << " attribute " << q.attribute;
  }
}

// ---------------------------------------------------------------------------------------------

TEST_F(MdbfixtureRoundTrip, DumpReadsTheLiteralValuesAsWritten) {
  const Table* t = Find(*expected_, "AllTypes");
  ASSERT_NE(t, nullptr);
  // These names and types are the ones the readers' tables must report. LibmdbReadsEveryValue and
  // the mdb-reader test compare against the dump's list, not this one.
  const std::vector<std::string> columns = {"Id:Long",      "Title:Text(60)",  "Notes:Memo",     "Tiny:Byte",
                                            "Small:Integer", "Count:Long",      "Ratio:Single",   "Amount:Double",
                                            "Price:Currency", "Day:DateTime",   "Done:YesNo",     "Blob:OLE"};
  EXPECT_EQ(t->columns, columns);
  struct Case {
    std::size_t row;
    std::size_t column;
    std::string value;
  };
  const Case cases[] = {
      {0, 1, "Smith & Sons <Ltd>"},       {0, 2, "<script>alert(1)</script>"},
      {0, 5, "-2147483648"},              {0, 8, "12.3456"},
      {0, 9, "2024-01-31 00:00:00"},      {0, 10, "1"},
      {0, 11, "48656c6c6f"},              {1, 1, "é ß ł 漢字"},
      {1, 2, "Ærø, Łódź, 東京 \xF0\x9F\x98\x80"}, {1, 3, "255"},
      {1, 8, "-0.0001"},                  {1, 9, "2024-02-29 13:45:10"},
      {1, 10, "0"},                       {2, 1, "\\N"},
      {2, 9, "\\N"},                      {2, 10, "0"},
      {3, 1, ""},                         {3, 11, ""},
      {3, 8, "922337203685477.5807"},     {3, 9, "1900-01-01 00:00:00"},
      {4, 1, "say \"hi\", 'bye'"},        {4, 2, "line one\\r\\nline two\\ttab \\\\ backslash"},
      {4, 8, "-922337203685477.5808"},    {4, 11, "74657874"},
  };
  for (const Case& c : cases) EXPECT_EQ(t->rows[c.row][c.column], c.value) << "row " << c.row << " col " << c.column;
  // Long memos: 300 and 600 repetitions, beyond one 4 KB page either way.
  EXPECT_EQ(t->rows[5][2].size(), 300 * std::string("0123456789 ÆØÅ abcdef ").size());
  EXPECT_EQ(t->rows[6][2].size(), 600 * std::string("Ωμέγα αβγ ").size());
  EXPECT_EQ(Find(*expected_, "Big")->rows.size(), 32768u);
}

TEST_F(MdbfixtureRoundTrip, LibmdbListsTheTablesAndQueries) {
  LibmdbCatalog catalog;
  // No names are passed, so only the catalogue lists are filled.
  ReadWithLibmdb(*db_, {}, &catalog);
  EXPECT_EQ(catalog.user_tables, kUserTables);
  EXPECT_EQ(catalog.queries, kQueries);
}

TEST_F(MdbfixtureRoundTrip, LibmdbReadsEveryValue) {
  const auto got = ReadWithLibmdb(*db_, kUserTables, nullptr);
  for (const Table& w : *expected_) {
    const Table* g = Find(got, w.name);
    ASSERT_NE(g, nullptr) << w.name;
    EXPECT_EQ(g->columns, w.columns) << w.name;
  }
  // Doubles are compared to 16 digits, and text expectations drop to AsLibmdbText's form because
  // libmdb cannot return characters beyond U+FFFF.
  ExpectSameRows(*expected_, got, Numbers::SixteenDigits,
                 [](const std::string& type, const std::string& v) {
                   return type == "Memo" || type.rfind("Text", 0) == 0 ? AsLibmdbText(v) : v;
                 },
                 "libmdb");
}

TEST_F(MdbfixtureRoundTrip, LibmdbReadsTheQueryCatalogue) {
  // MSysQueries is looked up by name, and that lookup does not filter out system tables.
  const auto got = ReadWithLibmdb(*db_, {"MSysQueries"}, nullptr);
  ASSERT_EQ(got.size(), 1u);
  ExpectQueryCatalogue(got[0], "libmdb");
}

TEST_F(MdbfixtureRoundTrip, MdbTablesListsTheUserTables) {
  const RunResult r = RunProgram({Tool("mdb-tables"), "-1", *db_}, *dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  std::istringstream in(r.out);
  // "-1" prints one name per line; blank lines are dropped before comparing.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  EXPECT_EQ(names, kUserTables);
}

TEST_F(MdbfixtureRoundTrip, MdbPropShowsTheDatabaseProperties) {
  const RunResult r = RunProgram({Tool("mdb-prop"), *db_, "MSysDb"}, *dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  // Each property is expected on its own tab-indented "name: value" line.
  EXPECT_NE(r.out.find("\tANSI Query Mode: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\tAccessVersion: 08.50\n"), std::string::npos) << r.out;
}

TEST_F(MdbfixtureRoundTrip, MdbSchemaShowsTheColumnTypes) {
  const RunResult r = RunProgram({Tool("mdb-schema"), *db_, "access"}, *dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  // The exact text mdb-schema prints in the access dialect, down to tabs and trailing spaces. Memo
  // and OLE appear with (255), and YesNo appears as Boolean NOT NULL.
  const std::string all_types =
      "CREATE TABLE [AllTypes]\n (\n\t[Id]\t\t\tLong Integer, \n\t[Title]\t\t\tText (60), \n"
      "\t[Notes]\t\t\tMemo/Hyperlink (255), \n\t[Tiny]\t\t\tByte, \n\t[Small]\t\t\tInteger, \n"
      "\t[Count]\t\t\tLong Integer, \n\t[Ratio]\t\t\tSingle, \n\t[Amount]\t\t\tDouble, \n"
      "\t[Price]\t\t\tCurrency, \n\t[Day]\t\t\tDateTime, \n\t[Done]\t\t\tBoolean NOT NULL, \n"
      "\t[Blob]\t\t\tOLE (255)\n);";
  EXPECT_NE(r.out.find(all_types), std::string::npos) << r.out;
  for (const char* table : {"[LogMSysCopy]", "[msysnotes]", "[Big]"})
    EXPECT_NE(r.out.find(std::string("CREATE TABLE ") + table), std::string::npos) << table;
}

TEST_F(MdbfixtureRoundTrip, MdbExportReadsEveryValue) {
  std::vector<Table> got;
  for (const Table& w : *expected_) {
    // Asks mdb-export to print Null as \N, binary values as hex, and dates and times in the dump's
    // form. Each table is exported in its own run.
    const RunResult r = RunProgram({Tool("mdb-export"), "-0", "\\N", "-b", "hex", "-D", "%Y-%m-%d %H:%M:%S", "-T",
                             "%Y-%m-%d %H:%M:%S", *db_, w.name},
                            *dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    auto records = ParseCsv(r.out);
    ASSERT_FALSE(records.empty());
    Table t{w.name, {}, {}};
    // Record 0 is the header and is skipped. The columns stay empty because ExpectSameRows takes
    // column names and types from the expected table.
    for (std::size_t i = 1; i < records.size(); ++i) {
      std::vector<std::string> row;
      // Quoted fields are text and get the dump's escaping. Unquoted ones are numbers or \N and
      // are kept as printed.
      for (const CsvField& f : records[i]) row.push_back(f.quoted ? Escape(f.text) : f.text);
      t.rows.push_back(std::move(row));
    }
    got.push_back(std::move(t));
  }
  // mdb-export prints zero-length text as Null, and text through libmdb.
  ExpectSameRows(*expected_, got, Numbers::SixteenDigits,
                 [](const std::string& type, const std::string& v) {
                   const bool textual = type == "Memo" || type.rfind("Text", 0) == 0;
                   // Empty text is expected as \N; row 4's "" Title and Notes values are the cases
                   // that need this.
                   if (v.empty() && textual) return std::string("\\N");
                   return textual ? AsLibmdbText(v) : v;
                 },
                 "mdb-export");
}

TEST_F(MdbfixtureRoundTrip, MdbQueriesListsAndShowsTheQueries) {
  const RunResult list = RunProgram({Tool("mdb-queries"), "-1", "-L", *db_}, *dir_);
  ASSERT_EQ(list.status, 0) << list.err;
  // -L lists the queries and -1 prints one per line, so the output must be exactly these two
  // lines.
  EXPECT_EQ(list.out, "TitledAmounts\nDoneCounts\n");
  // mdb-queries' own rendering: it leaves out joins, aliases, GROUP BY and HAVING.
  const std::pair<const char*, const char*> cases[] = {
      {"TitledAmounts",
       "SELECT [A].[Title],[B].[Amount] FROM [AllTypes],[Big] WHERE [B].[Amount]>0 ORDER BY [A].[Title] DESCENDING\n"},
      {"DoneCounts", "SELECT DISTINCT [Big].[Done],Count(*) FROM [Big] ORDER BY [Big].[Done]\n"},
  };
  // Each query is rendered by a separate mdb-queries run.
  for (const auto& [name, sql] : cases) {
    const RunResult r = RunProgram({Tool("mdb-queries"), *db_, name}, *dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, sql) << name;
  }
}

class MdbReaderRoundTrip : public MdbfixtureRoundTrip {
 protected:
  // The base SetUp runs first, so a failed write still fails these tests. A missing node only
  // skips them, but a missing mdb-reader package fails them.
  void SetUp() override {
    MdbfixtureRoundTrip::SetUp();
    if (std::string(QV_NODE).empty() || access(QV_NODE, X_OK) != 0) GTEST_SKIP() << "node is not installed";
    ASSERT_TRUE(fs::exists(std::string(QV_NODE_MODULES) + "/mdb-reader/package.json"))
        << "mdb-reader is not installed in " << QV_NODE_MODULES << " (configure runs npm install)";
  }
  // The user tables, then MSysQueries, as mdb-reader reads them (one node run for the suite).
  static const std::vector<Table>& Read() {
    // The static lambda runs node once, on the first call, and later tests reuse the parsed
    // result. The script gets the node_modules directory, the database and the extra table
    // MSysQueries, and prints the dump form.
    static const std::vector<Table> tables = [] {
      const RunResult r = RunProgram({QV_NODE, QV_MDB_READER_SCRIPT, QV_NODE_MODULES, *db_, "MSysQueries"}, *dir_);
      EXPECT_EQ(r.status, 0) << r.err;
      return ParseDump(r.out);
    }();
    return tables;
  }
};

TEST_F(MdbReaderRoundTrip, ListsTheTablesAndReadsEveryValue) {
  const auto& got = Read();
  std::vector<std::string> names;
  for (const Table& t : got)
    if (t.name != "MSysQueries") names.push_back(t.name);
  EXPECT_EQ(names, kUserTables);
  for (const Table& w : *expected_) {
    const Table* g = Find(got, w.name);
    ASSERT_NE(g, nullptr) << w.name;
    EXPECT_EQ(g->columns, w.columns) << w.name;
  }
  // No conversion and exact Doubles: mdb-reader is expected to return every value as dumped,
  // including characters beyond U+FFFF.
  ExpectSameRows(*expected_, got, Numbers::Exact, [](const std::string&, const std::string& v) { return v; },
                 "mdb-reader");
}

TEST_F(MdbReaderRoundTrip, ReadsTheQueryCatalogue) {
  // Find may return nullptr if the script did not print MSysQueries, hence the assert.
  const Table* t = Find(Read(), "MSysQueries");
  ASSERT_NE(t, nullptr);
  ExpectQueryCatalogue(*t, "mdb-reader");
}

}  // namespace
