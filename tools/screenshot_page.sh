#!/usr/bin/env bash
# A picture of a formatted generated page as headless Chromium draws it: the "products" fixture
# database, caption bold, italic and underlined, Price right-aligned, grid lines on. The page is
# written by the built program in batch mode, exactly as a cron job would.
#   tools/screenshot_page.sh [build dir] [picture.png]
# Defaults: build/ and formatted_page.png in the current directory. Needs chromium.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$here/build}" && pwd)
picture=$(realpath -m "${2:-formatted_page.png}")
program=$build_dir/quorvane
database=$build_dir/fixtures/products.mdb
for f in "$program" "$database"; do
  [ -e "$f" ] || { echo "screenshot_page: $f is missing (build the targets quorvane and fixture_products)" >&2; exit 1; }
done
command -v chromium >/dev/null || { echo "screenshot_page: chromium is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/config" "$work/home"
page=$work/products.html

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
[LAYOUT]
Grid=Yes
[OUTPUT]
Path=$page
Split=No
SplitCount=
ShowOutput=NO
Browser=/nonexistent/browser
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

env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
  LC_ALL=en_US.UTF-8 "$program" "$work/products.qvd"

HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/home/cache" \
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --host-resolver-rules="MAP * ~NOTFOUND" --user-data-dir="$work/profile" \
  --hide-scrollbars --window-size=760,360 --screenshot="$picture" "file://$page" 2>/dev/null
echo "$picture"
