#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz, clang) and runs each for a bounded time.
#   fuzz/run.sh [seconds per target]          (make fuzz FUZZ_SECONDS=60)
# Environment: FUZZ_TARGETS (default: all four), FUZZ_BUILD_DIR, JOBS, MDBTOOLS_SOURCE (an mdbtools
# 1.0.0 source tree: libmdb is then built instrumented too), FUZZ_ARGS (more libFuzzer options).
# Each target's corpus grows in <build>/corpus/<target>; crashes and their inputs land in
# <build>/findings/<target>/. Exit status 1 when any target found something.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-${FUZZ_SECONDS:-60}}
targets=${FUZZ_TARGETS:-profile_file definition saved_queries database_file}
jobs=${JOBS:-$(nproc)}

"$here/scripts/setup.sh" fuzz-deps
cmake -S "$here/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  ${MDBTOOLS_SOURCE:+-DQV_MDBTOOLS_SOURCE=$MDBTOOLS_SOURCE}
cmake --build "$build" -j "$jobs" --target fuzz_all

# Seeds: read-only folders given after each target's own corpus folder.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/database_file" "$seeds/saved_queries" "$seeds/definition" "$seeds/profile_file"
for db in "$here"/tests/data/corpus/*.mdb "$here"/tests/data/corpus/*.accdb "$build"/fixtures/*.mdb \
          "$here"/data/sample/sample.mdb; do
  # Files above 600 KB only slow the mutations down; the smaller ones cover the same formats.
  [ "$(stat -c %s "$db")" -le 614400 ] && cp "$db" "$seeds/database_file/"
done
"$build/qv_fuzz_query_seeds" "$seeds/saved_queries" "$here"/tests/data/corpus/*.mdb \
  "$here"/tests/data/corpus/*.accdb "$build"/fixtures/*.mdb >/dev/null
cp "$here"/fuzz/seeds/saved_queries/* "$seeds/saved_queries/"
cp "$here"/fuzz/seeds/definition/* "$seeds/definition/"
sed "s|^Path=@SAMPLE_DIR@/sample.mdb|Path=%DB%|" "$here/data/sample/sample.qvd" > "$seeds/definition/sample.qvd"
cp "$here"/fuzz/seeds/profile_file/* "$here/data/sample/sample.qvd" "$seeds/profile_file/"
cp "$here"/fuzz/seeds/definition/* "$seeds/profile_file/"

declare -A max_len=([profile_file]=8192 [definition]=8192 [saved_queries]=16384 [database_file]=614400)
status=0
for target in $targets; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  kept="$here/tests/reliability/fuzz_inputs/$target"
  mkdir -p "$corpus" "$findings"
  extra=()
  [ -d "$kept" ] && extra+=("$kept")
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$findings/" ${FUZZ_ARGS:-} \
      "$corpus" "$seeds/$target" "${extra[@]}" 2>"$build/fuzz_$target.log"; then
    status=1
    echo "fuzz_$target found something: see $build/fuzz_$target.log and $findings/"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)|^#[0-9]+ +DONE' \
    "$build/fuzz_$target.log" || true
done
exit $status
