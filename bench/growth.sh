#!/bin/sh
# How the page and the saved queries grow with the table: for each row count, the page of the
# benchmark table (generate_page.txt, sorted by Name) and the first run of every saved query of
# the benchmark database (query_bench.txt with Big and Lines at that count, Regions at 100), each
# in a process of its own, and a table of processor seconds (user + system) and peak memory.
#   bench/growth.sh [<build dir> [<rows> ...]]        (defaults: build, 100000 1000000 5000000)
# The databases are written once under <build dir>/bench-data (about 130 bytes a row of the
# page's table and 300 of the query database's two tables: 5,000,000 rows take 2.2 GB).
set -eu
build=${1:-build}
[ "$#" -gt 0 ] && shift
rows_list=${*:-100000 1000000 5000000}
here=$(cd "$(dirname "$0")" && pwd)
fixture=${MDBFIXTURE:-$build/tools/mdbfixture/mdbfixture}
data=$build/bench-data
mkdir -p "$data"
times=$(mktemp "${TMPDIR:-/tmp}/qv_growthXXXXXX")
trap 'rm -f "$times" "$data/growth_page.html"' EXIT

# One run: label, rows, then the command; appends "label rows cpu peak-KiB".
measure() {
  label=$1 rows=$2
  shift 2
  /usr/bin/time -f "$label $rows %U %S %M" -a -o "$times" "$@" > /dev/null 2>&1
}

for rows in $rows_list; do
  page_db=$data/page_bench_$rows.mdb
  [ -f "$page_db" ] || "$fixture" --quiet --rows "$rows" "$here/generate_page.txt" "$page_db"
  measure page "$rows" "$build/bench/generate_page" "$page_db" Bench Name Asc "$data/growth_page.html"

  query_db=$data/query_bench_$rows.mdb
  if [ ! -f "$query_db" ]; then
    sed "s/generate rows=1000000 /generate rows=$rows /" "$here/query_bench.txt" | "$fixture" --quiet - "$query_db"
  fi
  for q in $("$build/bench/query_bench" "$query_db" --top 1000 | awk 'NR > 1 { print $2 }' | sort); do
    measure "$q" "$rows" "$build/bench/query_bench" "$query_db" --query "$q"
  done
done

awk -v list="$rows_list" '
  { key = $1; cell[key, $2] = sprintf("%.2f s / %d MiB", $3 + $4, $5 / 1024); if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
  END {
    m = split(list, rows, " ")
    printf "| %-16s |", "rows"; for (j = 1; j <= m; j++) printf " %20s |", rows[j]; printf "\n"
    printf "|---|"; for (j = 1; j <= m; j++) printf "---|"; printf "\n"
    for (i = 1; i <= n; i++) {
      printf "| %-16s |", order[i]; for (j = 1; j <= m; j++) printf " %20s |", cell[order[i], rows[j]]; printf "\n"
    }
    print "(processor seconds, user + system / peak resident memory, one process each)"
  }' "$times"
