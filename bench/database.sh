#!/bin/sh
# Times opening a database, listing its tables and reading every value of a 10-column table sorted
# by its text column Customer (bench/read_sorted), against mdb-export's unsorted dump of the same
# table, with hyperfine; then the peak memory of each (/usr/bin/time).
#   bench/database.sh [<build dir> [<rows>]]      (defaults: build, 1000000)
# MDBFIXTURE names the fixture builder when it is not <build dir>/tools/mdbfixture/mdbfixture.
# RUNS sets hyperfine's runs (default 5). QV_SORT_MEMORY_MB lowers the sort's memory budget, to
# time the sort through temporary files.
set -eu
build=${1:-build}
rows=${2:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
fixture=${MDBFIXTURE:-$build/tools/mdbfixture/mdbfixture}
reader=$build/bench/read_sorted
data=$build/bench-data
mkdir -p "$data"
db=$data/database_bench_$rows.mdb
if [ ! -f "$db" ]; then
  "$fixture" --rows "$rows" "$here/database.txt" "$db"
fi

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-markdown "$data/database_$rows.md" \
  -n "mdb-export (unsorted)" "mdb-export '$db' Orders > /dev/null" \
  -n "read_sorted Customer Asc" "'$reader' '$db' Orders Customer Asc" \
  -n "read_sorted Customer Asc --print" "'$reader' '$db' Orders Customer Asc --print > /dev/null" \
  -n "read_sorted (unsorted)" "'$reader' '$db' Orders"

for run in "mdb-export $db Orders" "$reader $db Orders Customer Asc" "$reader $db Orders Customer Asc --print"; do
  /usr/bin/time -f "%M KiB peak, %e s elapsed, %U s user: $run" sh -c "$run > /dev/null 2>&1" 2>&1 | tail -1
done
