#!/usr/bin/env bash
# Runs the built program: the main window when a display is there, otherwise a batch run of the
# bundled sample definition (data/sample/sample.qvd on <build>/sample/sample.mdb, which the build
# writes from data/sample/sample.txt), printing where the page was written.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$here/build}" && pwd)
program="$build_dir/quorvane"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
out_dir="$build_dir/sample"
mkdir -p "$out_dir"
if [ ! -f "$out_dir/sample.mdb" ]; then
  echo "run-sample: $out_dir/sample.mdb is missing; build first (make build)" >&2
  exit 1
fi
# The bundled definition names its database and page with placeholders: make a copy that points
# into this build. (Quoted replacements are taken literally, "&" included.)
definition=$(<"$here/data/sample/sample.qvd")
definition=${definition//@SAMPLE_DIR@/"$out_dir"}
definition=${definition//@OUT_DIR@/"$out_dir"}
printf '%s\n' "$definition" > "$out_dir/sample.qvd"
status=0
"$program" "$out_dir/sample.qvd" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run-sample: the batch run of $out_dir/sample.qvd failed (exit status $status)" >&2
  exit "$status"
fi
echo "The page is at $out_dir/sample.html"
