#!/bin/sh
# Times saved queries: the ten slowest queries of the test databases (the corpus's queryTest files
# and the construct fixture), then the benchmark database of query_bench.txt (Big with 1,000,000
# rows, Lines with 1,000,000, Regions with 100): loading Big into SQLite, and every saved query
# there, the three-table join first.
#
#   bench/query_bench.sh [BUILD_DIR]
#
# BUILD_DIR defaults to the first build directory holding bench/query_bench. Times are wall
# seconds and processor seconds; on a busy machine compare the processor seconds.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  for candidate in "$here"/build*; do
    if [ -x "$candidate/bench/query_bench" ] && [ -x "$candidate/tools/mdbfixture/mdbfixture" ]; then build=$candidate; break; fi
  done
fi
if [ -z "$build" ] || [ ! -x "$build/bench/query_bench" ]; then
  echo "query_bench.sh: build first: cmake --build <build> --target query_bench mdbfixture query_constructs_db" >&2
  exit 1
fi

fixture=$build/tests/database/query/query_constructs.mdb
big=${TMPDIR:-/tmp}/qv_query_bench.mdb

echo "== the ten slowest queries of the test databases"
"$build/bench/query_bench" "$here"/tests/data/corpus/queryTest*.mdb "$here"/tests/data/corpus/queryTest*.accdb \
  "$fixture" --top 10

echo
echo "== the benchmark database"
if [ ! -f "$big" ] || [ "$here/bench/query_bench.txt" -nt "$big" ]; then
  "$build/tools/mdbfixture/mdbfixture" --quiet "$here/bench/query_bench.txt" "$big"
fi
ls -l "$big"
"$build/bench/query_bench" "$big" --load Big
"$build/bench/query_bench" "$big" --query ThreeTableJoin --sort Total Desc
"$build/bench/query_bench" "$big" --top 20
