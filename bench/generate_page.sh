#!/bin/sh
# Times the page of the benchmark table (generate_page.txt, ten columns, sorted by the text column
# Name) against mdb-export of the same table, both writing a file in the same folder, with
# hyperfine; then the peak memory of each and the size of both files.
#   bench/generate_page.sh [<build dir> [<rows>]]      (defaults: build, 1000000)
# MDBFIXTURE names the fixture builder when it is not <build dir>/tools/mdbfixture/mdbfixture.
set -eu
build=${1:-build}
rows=${2:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
fixture=${MDBFIXTURE:-$build/tools/mdbfixture/mdbfixture}
data=$build/bench-data
mkdir -p "$data"
db=$data/page_bench_$rows.mdb
if [ ! -f "$db" ]; then
  "$fixture" --rows "$rows" "$here/generate_page.txt" "$db"
fi
page=$data/page_bench_$rows.html
csv=$data/page_bench_$rows.csv

hyperfine --warmup 1 --runs "${RUNS:-3}" --export-markdown "$data/generate_page_$rows.md" \
  -n mdb-export "mdb-export '$db' Bench > '$csv'" \
  -n generate_page "'$build/bench/generate_page' '$db' Bench Name Asc '$page'"

for run in "mdb-export $db Bench" "$build/bench/generate_page $db Bench Name Asc $page"; do
  /usr/bin/time -f "%M KiB peak, %e s: $run" sh -c "$run > '$csv.peak'" 2>&1 >/dev/null | tail -1
done
rm -f "$csv.peak"
ls -l "$db" "$csv" "$page"
