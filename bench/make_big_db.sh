#!/bin/sh
# Writes a big benchmark database with mdbfixture and reports the time taken and the file size.
#
#   bench/make_big_db.sh [ROWS] [OUTPUT.mdb]
#
# ROWS defaults to 1000000, OUTPUT to $TMPDIR/qv_big_<ROWS>.mdb. The table "Big" has ten columns:
# Id (Long, 1..ROWS), Name, City and Code (Text), Amount (Double), Price (Currency), Quantity
# (Long), Ordered and Shipped (Date/Time) and Paid (Yes/No), generated from a fixed seed.
# MDBFIXTURE names the program; otherwise the first build directory that has one is used.
# With hyperfine installed the writing is timed over several runs.
set -eu

rows=${1:-1000000}
out=${2:-${TMPDIR:-/tmp}/qv_big_${rows}.mdb}
here=$(cd "$(dirname "$0")/.." && pwd)

tool=${MDBFIXTURE:-}
if [ -z "$tool" ]; then
  for candidate in "$here"/build*/tools/mdbfixture/mdbfixture "$here"/build*/mdbfixture; do
    if [ -x "$candidate" ]; then tool=$candidate; break; fi
  done
fi
if [ -z "$tool" ] || [ ! -x "$tool" ]; then
  echo "make_big_db.sh: build mdbfixture first (cmake --build <build> --target mdbfixture) or set MDBFIXTURE" >&2
  exit 1
fi

description=$(mktemp "${TMPDIR:-/tmp}/qv_bigXXXXXX.txt")
trap 'rm -f "$description"' EXIT
cat > "$description" <<'DESCRIPTION'
table Big
  column Id Long
  column Name Text(50)
  column City Text(30)
  column Code Text(10)
  column Amount Double
  column Price Currency
  column Quantity Long
  column Ordered DateTime
  column Shipped DateTime
  column Paid YesNo
  generate rows=1000000 seed=42 key=Id
DESCRIPTION

echo "mdbfixture: $tool"
echo "rows: $rows, output: $out"
if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 --runs 5 "\"$tool\" --quiet --rows $rows \"$description\" \"$out\""
else
  /usr/bin/time -p "$tool" --quiet --rows "$rows" "$description" "$out"
fi
"$tool" --rows "$rows" "$description" "$out"
ls -l "$out"
