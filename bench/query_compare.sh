#!/bin/sh
# Compares the first run of every saved query of the benchmark database (query_bench.txt) between
# this build's query_bench and an older one: the two run in turn, RUNS rounds (default 3), each
# query in a process of its own, so a machine whose speed drifts slows both alike. Prints per
# query the median first-run processor seconds (user + system, the figure to compare on a busy
# machine) and peak memory of each, and the ratio of the medians.
#   BASELINE=<older query_bench> bench/query_compare.sh [<build dir> [<database>]]
# The database defaults to $TMPDIR/qv_query_bench.mdb (made by query_bench.sh).
set -eu
build=${1:-build}
db=${2:-${TMPDIR:-/tmp}/qv_query_bench.mdb}
runs=${RUNS:-3}
current=$build/bench/query_bench
baseline=${BASELINE:?"BASELINE names the older query_bench to compare with"}
if [ ! -f "$db" ]; then
  echo "query_compare.sh: no $db: run bench/query_bench.sh first, or name a database" >&2
  exit 1
fi
times=$(mktemp "${TMPDIR:-/tmp}/qv_query_timesXXXXXX")
trap 'rm -f "$times"' EXIT

queries=$("$current" "$db" --top 1000 | awk 'NR > 1 { print $2 }')
round=0
while [ "$round" -lt "$runs" ]; do
  for q in $queries; do
    for side in baseline current; do
      if [ "$side" = baseline ]; then program=$baseline; else program=$current; fi
      # query_bench prints "<db> <query> <records> <fields s> <first s> <first cpu> ..."; the
      # peak comes from /usr/bin/time, written after the program's own line.
      /usr/bin/time -f "peak %M" "$program" "$db" --query "$q" 2>&1 |
        awk -v side="$side" -v q="$q" '$2 == q { cpu = $6; records = $3 } /^peak / { peak = $2 }
          END { print side, q, cpu, peak, records }' >> "$times"
    done
  done
  round=$((round + 1))
done

printf "%-18s %12s %12s %8s %12s %12s %s\n" query "before cpu s" "after cpu s" ratio "before KiB" "after KiB" "(medians of $runs rounds)"
awk '{ key = $2; cpu[$1, key] = cpu[$1, key] " " $3; peak[$1, key] = $4; records[$1, key] = $5; seen[key] = 1 }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    for (q in seen) {
      b = median(cpu["baseline", q]); a = median(cpu["current", q])
      printf "%-18s %12.3f %12.3f %8.3f %12d %12d%s\n", q, b, a, (b > 0 ? a / b : 0), peak["baseline", q], peak["current", q],
        (records["baseline", q] == records["current", q] ? "" : "  RECORDS DIFFER")
    }
  }' "$times" | sort
