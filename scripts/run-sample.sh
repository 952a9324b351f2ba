#!/usr/bin/env bash
# Runs the built program: the main window when a display is there, otherwise a batch run of the
# bundled sample definition, printing where the page was written.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$here/build}
program="$build_dir/quorvane"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
if [ ! -f "$here/data/sample/sample.qvd" ]; then
  "$program" --version
  exit 0
fi
out_dir="$build_dir/sample"
mkdir -p "$out_dir"
# The bundled definition names its database and page relative to nothing: make a copy that
# points into this checkout and this build.
sed -e "s|@SAMPLE_DIR@|$here/data/sample|g" -e "s|@OUT_DIR@|$out_dir|g" \
  "$here/data/sample/sample.qvd" > "$out_dir/sample.qvd"
"$program" "$out_dir/sample.qvd"
echo "The page is at $out_dir/sample.html"
