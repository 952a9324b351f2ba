#!/bin/sh
# Times the page of the benchmark table (generate_page.txt, ten columns, sorted by the text column
# Name) against mdb-export of the same table (unsorted, to CSV), both writing a file in the same
# folder, and against the plain cost of the bytes: reading the database file and writing as many
# bytes as the page has. The commands run in turn, RUNS rounds (default 5), so that a machine
# whose speed drifts slows them alike; then the median of each figure and the ratios of the
# medians. Processor time (user + system) is the figure to compare on a busy machine.
#   bench/generate_page.sh [<build dir> [<rows>]]      (defaults: build, 1000000)
# MDBFIXTURE names the fixture builder when it is not <build dir>/tools/mdbfixture/mdbfixture.
# BASELINE names another generate_page program (an older build) to time in the same rounds; its
# page must be the same as this one's but for the creation time.
# The real program (<build dir>/quorvane) runs as a further side when it is built: a batch run,
# without a display, of a saved definition of the same page (every column, sorted by Name), so
# that its start-up, the definition, the status reporting and the run's stages count too.
# BASELINE_PROGRAM names an older quorvane to time likewise; its page is compared too.
set -eu
build=${1:-build}
rows=${2:-1000000}
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")" && pwd)
fixture=${MDBFIXTURE:-$build/tools/mdbfixture/mdbfixture}
program=$build/bench/generate_page
quorvane=$build/quorvane
[ -x "$quorvane" ] || quorvane=
data=$build/bench-data
mkdir -p "$data"
db=$data/page_bench_$rows.mdb
if [ ! -f "$db" ]; then
  "$fixture" --rows "$rows" "$here/generate_page.txt" "$db"
fi
page=$data/page_bench_$rows.html
csv=$data/page_bench_$rows.csv
times=$(mktemp "${TMPDIR:-/tmp}/qv_page_timesXXXXXX")
trap 'rm -f "$times" "$data/page_bench_bytes" "$data/page_bench_baseline.html" "$data/program_bench.qvd" \
  "$data/program_bench_baseline.qvd" "$data/program_bench.html" "$data/program_bench_baseline.html"' EXIT

# The saved definition of the page for the real program: the database, the table sorted by Name,
# its ten columns, the page's path; no browser is started.
definition() {
  printf '[DATABASE]\nPath=%s\n[SOURCE]\nType=Table\nName=Bench\nSortBy=Name\nOrder=Asc\n[COLUMNS]\n' "$(cd "$data" && pwd)/${db##*/}"
  i=0
  for column in Id Name City Notes Amount Price Day Done Quantity Code; do
    printf '%d=%s\n' "$i" "$column"
    i=$((i + 1))
  done
  printf 'Max=9\n[LAYOUT]\nGrid=Yes\n[OUTPUT]\nPath=%s\nSplit=No\nSplitCount=\nShowOutput=NO\nBrowser=\n' "$(cd "$data" && pwd)/$1"
}
if [ -n "$quorvane" ]; then definition program_bench.html > "$data/program_bench.qvd"; fi
if [ -n "${BASELINE_PROGRAM:-}" ]; then definition program_bench_baseline.html > "$data/program_bench_baseline.qvd"; fi

# One run: name, then the command; appends "name cpu wall peak-KiB" to the times file.
measure() {
  name=$1
  shift
  /usr/bin/time -f "$name %U %S %e %M" -a -o "$times" "$@" > /dev/null 2>&1
}

"$program" "$db" Bench Name Asc "$page" 2>/dev/null  # the page's size for the plain cost
bytes=$(wc -c < "$page")
round=0
while [ "$round" -lt "$runs" ]; do
  measure mdb-export sh -c "mdb-export '$db' Bench > '$csv'"
  measure generate_page "$program" "$db" Bench Name Asc "$page"
  measure read+write sh -c "cat '$db' > /dev/null && head -c $bytes /dev/zero > '$data/page_bench_bytes'"
  if [ -n "${BASELINE:-}" ]; then
    measure baseline "$BASELINE" "$db" Bench Name Asc "$data/page_bench_baseline.html"
  fi
  if [ -n "$quorvane" ]; then
    # Batch mode without a display, as from cron.
    measure program env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$quorvane" "$data/program_bench.qvd"
  fi
  if [ -n "${BASELINE_PROGRAM:-}" ]; then
    measure baseline-program env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BASELINE_PROGRAM" "$data/program_bench_baseline.qvd"
  fi
  round=$((round + 1))
done

# Medians of processor seconds (user + system), wall seconds and peak memory, per command.
awk '{ cpu[$1] = cpu[$1] " " ($2 + $3); wall[$1] = wall[$1] " " $4; peak[$1] = peak[$1] " " $5; seen[$1] = 1 }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    printf "%-14s %10s %10s %12s   (medians of %s rounds, run in turn)\n", "command", "cpu s", "wall s", "peak KiB", '"$runs"'
    for (c in seen) { mc[c] = median(cpu[c]); mw[c] = median(wall[c]); mp[c] = median(peak[c])
      printf "%-14s %10.3f %10.3f %12d\n", c, mc[c], mw[c], mp[c] }
    printf "generate_page / mdb-export: cpu %.3f, wall %.3f\n", mc["generate_page"] / mc["mdb-export"], mw["generate_page"] / mw["mdb-export"]
    printf "generate_page / read+write: wall %.3f\n", mw["generate_page"] / mw["read+write"]
    if ("baseline" in seen)
      printf "generate_page / baseline:   cpu %.3f, wall %.3f, peak %.3f\n", mc["generate_page"] / mc["baseline"], mw["generate_page"] / mw["baseline"], mp["generate_page"] / mp["baseline"]
    if ("program" in seen)
      printf "program / mdb-export:       cpu %.3f, wall %.3f\n", mc["program"] / mc["mdb-export"], mw["program"] / mw["mdb-export"]
    if ("baseline-program" in seen)
      printf "program / baseline-program: cpu %.3f, wall %.3f, peak %.3f\n", mc["program"] / mc["baseline-program"], mw["program"] / mw["baseline-program"], mp["program"] / mp["baseline-program"]
  }' "$times"
# Whether two pages are the same but for the creation time.
same_page() {
  cmp -s "$1" "$2" || [ "$(grep -av '^Table created: ' "$1" | cksum)" = "$(grep -av '^Table created: ' "$2" | cksum)" ]
}
if [ -n "${BASELINE:-}" ]; then
  if same_page "$page" "$data/page_bench_baseline.html"; then
    echo "pages: the same but for the creation time"
  else
    echo "pages: DIFFERENT"
  fi
fi
if [ -n "$quorvane" ]; then
  if same_page "$page" "$data/program_bench.html"; then
    echo "program's page: the same as generate_page's but for the creation time"
  else
    echo "program's page: DIFFERENT from generate_page's"
  fi
fi
if [ -n "${BASELINE_PROGRAM:-}" ]; then
  if same_page "$data/program_bench.html" "$data/program_bench_baseline.html"; then
    echo "program pages: the same but for the creation time"
  else
    echo "program pages: DIFFERENT"
  fi
fi
ls -l "$db" "$csv" "$page"
