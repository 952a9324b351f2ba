#!/usr/bin/env bash
# A picture of a formatted generated page as headless Chromium draws it: the "products" fixture
# database, caption bold, italic and underlined, Price right-aligned, grid lines on. The page is
# written by the built program in batch mode, exactly as a cron job would.
#   tools/screenshot_page.sh [build dir] [picture.png] [column_kinds]
# Defaults: build/ and formatted_page.png in the current directory. Needs chromium.
# With "column_kinds" the page is the table Things of the "column_kinds" fixture instead: every
# kind of column (hyperlinks, calculated, Large Number, Date/Time Extended, multi-valued,
# attachment, append-only memo), grid lines on.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$here/build}" && pwd)
picture=$(realpath -m "${2:-formatted_page.png}")
kind=${3:-products}
program=$build_dir/quorvane
database=$build_dir/fixtures/products.mdb
[ "$kind" = column_kinds ] && database=$build_dir/fixtures/column_kinds.mdb
for f in "$program" "$database"; do
  [ -e "$f" ] || { echo "screenshot_page: $f is missing (build the targets quorvane and fixture_products)" >&2; exit 1; }
done
command -v chromium >/dev/null || { echo "screenshot_page: chromium is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/config" "$work/home"
page=$work/products.html

size=760,360
if [ "$kind" = column_kinds ]; then
  size=1900,560
  cat >"$work/products.qvd" <<EOF
[DATABASE]
Path=$database
[SOURCE]
Type=Table
Name=Things
SortBy=Id
Order=Asc
[COLUMNS]
0=Id
1=Link
2=Total
3=Label
4=Count
5=Price
6=Done
7=Due
8=Big
9=Stamp
10=Tags
11=Sizes
12=Files
13=Notes
14=Day
Max=14
[TABLE]
Header=Every kind of column
ShowHead=YES
HeadAlign=LEFT
HeadSize=4
FontBold=YES
FontItalic=NO
FontUnderl=NO
EOF
else
cat >"$work/products.qvd" <<EOF
[DATABASE]
Path=$database
[SOURCE]
Type=Table
Name=Products
SortBy=Name
Order=Asc
[COLUMNS]
0=Name
1=Category
2=Price
3=Added
4=InStock
Max=4
[TABLE]
Header=Our products — prices in NOK
ShowHead=YES
HeadAlign=CENTER
HeadSize=5
FontBold=YES
FontItalic=YES
FontUnderl=YES
[COL_Price]
Header=Price
ShowHead=YES
HeadAlign=RIGHT
HeadSize=DEFAULT
FontBold=YES
FontItalic=NO
FontUnderl=NO
ColAlign=RIGHT
ColSize=DEFAULT
ColBold=NO
ColItalic=NO
ColUnderl=NO
[COL_InStock]
Header=In stock
ShowHead=YES
HeadAlign=CENTER
HeadSize=DEFAULT
FontBold=YES
FontItalic=NO
FontUnderl=NO
ColAlign=CENTER
ColSize=DEFAULT
ColBold=NO
ColItalic=YES
ColUnderl=NO
EOF
fi
# The page's layout and where it goes: the same for both fixtures.
cat >>"$work/products.qvd" <<EOF
[LAYOUT]
Grid=Yes
[OUTPUT]
Path=$page
Split=No
SplitCount=
ShowOutput=NO
Browser=/nonexistent/browser
EOF

env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
  LC_ALL=en_US.UTF-8 "$program" "$work/products.qvd"

HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/home/cache" \
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --host-resolver-rules="MAP * ~NOTFOUND" --user-data-dir="$work/profile" \
  --hide-scrollbars --window-size=$size --screenshot="$picture" "file://$page" 2>/dev/null
echo "$picture"
