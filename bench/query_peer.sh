#!/bin/sh
# Compares the saved queries of the benchmark database (query_bench.txt) with what a Linux user
# without this program would do to get the same records: export the tables the query reads with
# mdb-export, import them into a fresh SQLite database with the sqlite3 shell (tables created
# first with typed columns, then .import), and run the query there, written by hand in SQLite's
# dialect (below), its records written to a file.
#   bench/query_peer.sh [<build dir> [<database>]]          (defaults: build, see below)
# Measured, per query: this build's `query_bench <db> --query <name>`, its first run's processor
# seconds (a freshly opened database, so loading the tables the query reads is counted) and its
# peak memory; and the whole pipeline as one command under /usr/bin/time (processor seconds of
# sh, mdb-export and sqlite3 together: user + system; peak memory of the largest of them).
# RUNS rounds (default 3), each running every query and every side in turn, so that a machine
# whose speed drifts slows all alike; then the medians and the ratio of the medians (ours /
# pipeline: below 1 means this program takes less processor time).
# Before the rounds, each query runs once on both sides outside the timing and the records are
# compared (query_bench --dump against sqlite3's list output, numbers within 1e-9 relative;
# sorted, but in order where the query orders them): any difference is shown and the script
# fails naming the query.
#   RUNS=<n>                  rounds (default 3)
#   QUERIES="Cities TopTen"   only these queries (default: all nine)
#   BASELINE=<older query_bench>  also times an older build in the same rounds: before and after
#                             columns, each with its ratio to the pipeline
#   MDBFIXTURE=<program>      the fixture builder, when not <build dir>/tools/mdbfixture/mdbfixture
# The database defaults to ${TMPDIR:-/tmp}/qv_query_bench.mdb, written with the fixture builder
# when it is missing or older than bench/query_bench.txt (about a minute); a database named on
# the command line is used as it is.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
default_db=${TMPDIR:-/tmp}/qv_query_bench.mdb
db=${2:-$default_db}
runs=${RUNS:-3}
queries=${QUERIES:-ThreeTableJoin ThreeTableTotals WholeTable Criteria Calculated TopTen Cities YearTotals OnAQuery}
program=$build/bench/query_bench
fixture=${MDBFIXTURE:-$build/tools/mdbfixture/mdbfixture}
baseline=${BASELINE:-}

for tool in mdb-export sqlite3; do
  if ! command -v "$tool" > /dev/null; then
    echo "query_peer.sh: $tool is needed (Debian packages mdbtools and sqlite3)" >&2
    exit 1
  fi
done
if [ ! -x "$program" ]; then
  echo "query_peer.sh: no $program: cmake --build $build --target query_bench mdbfixture" >&2
  exit 1
fi
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
  echo "query_peer.sh: BASELINE $baseline is not a program" >&2
  exit 1
fi
case $runs in
  '' | *[!0-9]* | 0) echo "query_peer.sh: RUNS must be a whole number above 0" >&2; exit 1 ;;
esac
if [ "$db" = "$default_db" ]; then
  if [ ! -f "$db" ] || [ -n "$(find "$here/bench/query_bench.txt" -newer "$db")" ]; then
    echo "query_peer.sh: writing $db (about a minute)" >&2
    "$fixture" --quiet "$here/bench/query_bench.txt" "$db"
  fi
elif [ ! -f "$db" ]; then
  echo "query_peer.sh: no database $db" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qv_query_peerXXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
times=$work/times

# The tables, created as a careful user would before importing: a type for every column (dates as
# ISO text, which sorts and compares as the dates do, and which SQLite's date functions read;
# Yes/No as 0/1; Currency as REAL, the nearest SQLite has), and the key that the Access table has
# as the INTEGER PRIMARY KEY. The CSV's first line holds the column names: --skip 1.
# (None of these columns holds a Null; .import would make an empty field an empty text, not Null.)
table_sql() {
  case $1 in
    Big) echo 'CREATE TABLE Big (Id INTEGER PRIMARY KEY, Name TEXT, City TEXT, Code TEXT, Amount REAL,
  Price REAL, Quantity INTEGER, Ordered TEXT, Shipped TEXT, Paid INTEGER);' ;;
    Lines) echo 'CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Qty INTEGER, Note TEXT);' ;;
    Regions) echo 'CREATE TABLE Regions (RegionId INTEGER PRIMARY KEY, Region TEXT);' ;;
  esac
  echo ".import --csv --skip 1 $1.csv $1"
}

# The tables each query reads.
query_tables() {
  case $1 in
    ThreeTableJoin | ThreeTableTotals) echo Big Lines Regions ;;
    *) echo Big ;;
  esac
}

# Each query in SQLite's dialect, as the user writes it from the saved query's SQL.
query_sql() {
  case $1 in
    ThreeTableJoin) cat << 'EOF'
SELECT B.Id, B.Name, L.Qty, R.Region, B.Price * L.Qty AS Total
FROM Big AS B JOIN Lines AS L ON B.Id = L.Id JOIN Regions AS R ON (B.Id % 100) + 1 = R.RegionId;
EOF
      ;;
    ThreeTableTotals) cat << 'EOF'
SELECT R.Region, Count(*) AS N, Sum(B.Price * L.Qty) AS Total
FROM Big AS B JOIN Lines AS L ON B.Id = L.Id JOIN Regions AS R ON (B.Id % 100) + 1 = R.RegionId
GROUP BY R.Region;
EOF
      ;;
    WholeTable) echo 'SELECT * FROM Big;' ;;
    # Access's Between #1/1/2000# And #12/31/2010# ends at midnight at the start of 2010-12-31:
    # that instant is in, the rest of the day is not. Like is without regard to letter case in
    # both (SQLite's for ASCII letters only, which is all that "a" needs). True is 1 here.
    Criteria) cat << 'EOF'
SELECT Id, Name, Amount FROM Big
WHERE City LIKE '%a%' AND Ordered BETWEEN '2000-01-01 00:00:00' AND '2010-12-31 00:00:00' AND Paid = 1;
EOF
      ;;
    # DateDiff("d", ...) counts the midnights passed, not 24-hour spans: the difference of the two
    # dates without their times. SQLite's upper() changes only ASCII letters (Debian's sqlite3 has
    # no ICU), so the user must replace each other small letter that Code holds by its capital:
    # found with SELECT DISTINCT Code FROM Big WHERE Code GLOB '*[^ -~]*'.
    Calculated) cat << 'EOF'
SELECT Id, strftime('%Y-%m', Ordered) AS Month,
  CASE WHEN Amount > 0 THEN 'plus' ELSE 'minus' END AS Sign,
  substr(Name, 1, 3) || '-' ||
    replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(
    replace(replace(replace(replace(replace(replace(upper(Code),
    'ö', 'Ö'), 'ü', 'Ü'), 'ñ', 'Ñ'), 'è', 'È'), 'û', 'Û'), 'é', 'É'), 'ó', 'Ó'), 'ź', 'Ź'), 'ń', 'Ń'),
    'о', 'О'), 'с', 'С'), 'к', 'К'), 'в', 'В'), 'а', 'А'),
    'θ', 'Θ'), 'ή', 'Ή'), 'ν', 'Ν'), 'α', 'Α') AS Label,
  CAST(julianday(date(Shipped)) - julianday(date(Ordered)) AS INTEGER) AS Days
FROM Big;
EOF
      ;;
    # Top 10 in Access keeps every record tied with the tenth: LIMIT alone would not.
    TopTen) cat << 'EOF'
SELECT Id, Amount FROM Big
WHERE Amount >= (SELECT Amount FROM Big ORDER BY Amount DESC LIMIT 1 OFFSET 9)
ORDER BY Amount DESC;
EOF
      ;;
    Cities) echo 'SELECT DISTINCT City FROM Big ORDER BY City;' ;;
    YearTotals) cat << 'EOF'
SELECT CAST(strftime('%Y', Ordered) AS INTEGER) AS Y, Count(*) AS N, Sum(Price) AS Total, Avg(Amount) AS Mean
FROM Big GROUP BY Y;
EOF
      ;;
    # The saved query YearTotals as a view.
    OnAQuery) cat << 'EOF'
CREATE VIEW YearTotals AS
SELECT CAST(strftime('%Y', Ordered) AS INTEGER) AS Y, Count(*) AS N, Sum(Price) AS Total, Avg(Amount) AS Mean
FROM Big GROUP BY Y;
SELECT Y, Total FROM YearTotals WHERE N > 1000;
EOF
      ;;
    *) echo "query_peer.sh: no SQLite form of the query $1" >&2; return 1 ;;
  esac
}

# Queries whose order is part of their answer: compared in order (Cities, whose order is Access's
# text order against SQLite's bytes, is compared as a set and its order only reported).
ordered() {
  case $1 in TopTen) return 0 ;; *) return 1 ;; esac
}

# The pipeline's commands for sqlite3, one file per query, written before anything is timed.
for q in $queries; do
  {
    for t in $(query_tables "$q"); do table_sql "$t"; done
    printf '%s\n' '.headers off' '.mode list' '.separator "\t" "\n"' ".nullvalue ''"
    query_sql "$q"
  } > "$work/$q.sql"
done

# The pipeline, as one command: $1 the folder to work in (fresh and empty), $2 the database,
# $3 the commands for sqlite3, then the tables. The records go to result.txt in the folder.
# mdb-export's -D sets the form of date-only values, -T that of dates with a time (every Date/Time
# column here): both ISO. -b strip: no binary column is read, but its bytes would not be text.
# shellcheck disable=SC2016  # expanded by the sh that runs it
pipeline='cd "$1" && db=$2 && sql=$3 && shift 3 &&
for t in "$@"; do
  mdb-export -D "%Y-%m-%d %H:%M:%S" -T "%Y-%m-%d %H:%M:%S" -b strip "$db" "$t" > "$t.csv" || exit 1
done &&
sqlite3 -bail -init /dev/null peer.db < "$sql" > result.txt'

# Runs the pipeline for query $1 in a fresh folder, timed when $2 is "timed" (a line
# "pipeline <query> <user> <system> <wall> <peak KiB>" added to the times file).
run_pipeline() {
  rm -rf "$work/run"
  mkdir "$work/run"
  # shellcheck disable=SC2046  # the table names are words
  if [ "$2" = timed ]; then
    /usr/bin/time -f "pipeline $1 %U %S %e %M" -o "$work/one" sh -c "$pipeline" sh "$work/run" "$db" "$work/$1.sql" $(query_tables "$1")
    tail -n 1 "$work/one" >> "$times"
  else
    sh -c "$pipeline" sh "$work/run" "$db" "$work/$1.sql" $(query_tables "$1")
  fi
}

# Runs query_bench $1 (a side's name) $2 (the program) for query $3; adds a line
# "<side> <query> <first cpu> 0 <first wall> <peak KiB>" to the times file.
run_ours() {
  /usr/bin/time -f "peak %M" "$2" "$db" --query "$3" > "$work/one" 2>&1 || {
    cat "$work/one" >&2
    echo "query_peer.sh: $2 failed on $3" >&2
    exit 1
  }
  # query_bench prints "<db> <query> <records> <fields s> <first s> <first cpu> ..."; the peak
  # comes from /usr/bin/time, after the program's own line.
  awk -v side="$1" -v q="$3" '$2 == q && $6 ~ /^[0-9.]+$/ { cpu = $6; wall = $5 } /^peak / { peak = $2 }
    END { if (cpu == "") exit 1; print side, q, cpu, 0, wall, peak }' "$work/one" >> "$times" || {
    cat "$work/one" >&2
    echo "query_peer.sh: no time from $2 for $3" >&2
    exit 1
  }
}

# Numbers to one form (15 significant digits, what sqlite3 prints) so that both sides sort
# alike; whole numbers and texts stay as they are.
normalise() {
  awk -F '\t' -v OFS='\t' '{
    for (i = 1; i <= NF; i++)
      if ($i ~ /^-?[0-9]*\.[0-9]+([eE][-+]?[0-9]+)?$/ || $i ~ /^-?[0-9]+[eE][-+]?[0-9]+$/) $i = sprintf("%.15g", $i)
    print
  }' "$1"
}

# Compares two record files line by line ($1 ours, $2 sqlite3's, $3 the query, $4 what is
# compared): the same fields, numbers within 1e-9 relative. Prints the first differences and
# how many there are; fails when any.
compare_lines() {
  awk -F '\t' -v other="$2" -v q="$3" -v what="$4" '
    function numeric(s) { return s ~ /^-?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ }
    function same(a, b,   na, nb, fa, fb, i, x, y, d, m) {
      if (a == b) return 1
      na = split(a, fa, "\t"); nb = split(b, fb, "\t")
      if (na != nb) return 0
      for (i = 1; i <= na; i++) {
        if (fa[i] == fb[i]) continue
        if (!numeric(fa[i]) || !numeric(fb[i])) return 0
        x = fa[i] + 0; y = fb[i] + 0; d = x - y; if (d < 0) d = -d
        m = x < 0 ? -x : x; if ((y < 0 ? -y : y) > m) m = y < 0 ? -y : y
        if (d > 1e-9 * m) return 0
      }
      return 1
    }
    function show(n, a, b) {
      if (++differ <= 10) printf "  %s %s, record %d:\n    ours:    %s\n    sqlite3: %s\n", q, what, n, a, b
    }
    {
      if ((getline line < other) <= 0) { line = "(none)"; extra_ours++ ; show(NR, $0, line); next }
      if (!same($0, line)) show(NR, $0, line)
    }
    END {
      n = NR
      while ((getline line < other) > 0) { n++; extra_theirs++; show(n, "(none)", line) }
      if (differ) {
        printf "  %s %s: %d of the records differ (ours %d records, sqlite3 %d)\n", q, what, differ, NR, n - extra_ours
        exit 1
      }
    }' "$1"
}

# Once, outside the timing: both sides' records for every query, compared.
echo "Checking that both sides give the same records (outside the timing) ..." >&2
failed=
for q in $queries; do
  "$program" "$db" --query "$q" --dump "$work/ours.txt" > /dev/null
  run_pipeline "$q" untimed
  mv "$work/run/result.txt" "$work/peer.txt"
  rm -rf "$work/run"
  if ordered "$q"; then
    normalise "$work/ours.txt" > "$work/ours.norm"
    normalise "$work/peer.txt" > "$work/peer.norm"
    what="in order"
  else
    normalise "$work/ours.txt" | LC_ALL=C sort > "$work/ours.norm"
    normalise "$work/peer.txt" | LC_ALL=C sort > "$work/peer.norm"
    what="sorted"
  fi
  if compare_lines "$work/ours.norm" "$work/peer.norm" "$q" "$what" >&2; then
    echo "  $q: the same $(wc -l < "$work/ours.txt") records ($what)" >&2
  else
    failed="$failed $q"
  fi
  if [ "$q" = Cities ]; then
    # Access orders text by its own rules (letter case and accents aside first), SQLite by the
    # bytes: how many places hold another city.
    awk -v other="$work/peer.txt" '{ getline line < other; if (line != $0) { if (!n++) first = FNR; } }
      END { if (n) printf "  Cities: the order differs at %d of %d places (first at %d); compared as a set\n", n, NR, first
            else print "  Cities: the same order" }' "$work/ours.txt" >&2
  fi
  rm -f "$work/ours.txt" "$work/peer.txt" "$work/ours.norm" "$work/peer.norm"
done
if [ -n "$failed" ]; then
  echo "query_peer.sh: the records differ for:$failed" >&2
  exit 1
fi

: > "$times"
round=0
while [ "$round" -lt "$runs" ]; do
  round=$((round + 1))
  echo "round $round of $runs ..." >&2
  for q in $queries; do
    if [ -n "$baseline" ]; then run_ours baseline "$baseline" "$q"; fi
    run_ours ours "$program" "$q"
    run_pipeline "$q" timed
    rm -rf "$work/run"
  done
done

# Medians of processor seconds (user + system) and peak memory per side and query; the ratios of
# the medians.
awk -v runs="$runs" -v order="$queries" -v with_baseline="${baseline:+1}" '
  { key = $1 SUBSEP $2; cpu[key] = cpu[key] " " ($3 + $4); peak[key] = peak[key] " " $6 }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    n = split(order, qs, " ")
    if (with_baseline) {
      printf "%-17s %10s %10s %10s %8s %8s %11s %11s %12s\n", "query", "before s", "after s", "pipeline s",
        "before/p", "after/p", "before KiB", "after KiB", "pipeline KiB"
      for (i = 1; i <= n; i++) {
        q = qs[i]; b = median(cpu["baseline", q]); a = median(cpu["ours", q]); p = median(cpu["pipeline", q])
        printf "%-17s %10.3f %10.3f %10.3f %8.3f %8.3f %11d %11d %12d\n", q, b, a, p, (p > 0 ? b / p : 0), (p > 0 ? a / p : 0),
          median(peak["baseline", q]), median(peak["ours", q]), median(peak["pipeline", q])
      }
    } else {
      printf "%-17s %10s %10s %8s %10s %12s\n", "query", "ours s", "pipeline s", "ratio", "ours KiB", "pipeline KiB"
      for (i = 1; i <= n; i++) {
        q = qs[i]; a = median(cpu["ours", q]); p = median(cpu["pipeline", q])
        printf "%-17s %10.3f %10.3f %8.3f %10d %12d\n", q, a, p, (p > 0 ? a / p : 0), median(peak["ours", q]), median(peak["pipeline", q])
      }
    }
    printf "(processor seconds, user + system: the first run of query_bench, and mdb-export + sqlite3 as one command;\n"
    printf " medians of %d rounds; ratio = ours / pipeline; peak resident memory in KiB)\n", runs
  }' "$times"
