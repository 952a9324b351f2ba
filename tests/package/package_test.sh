#!/usr/bin/env bash
# Checks the Debian package in $1 (the one quorvane_*.deb there) as a machine that installs it
# would see it, without installing it: its dependencies cover every library the program loads; it
# unpacks into a temporary root where the program makes a page from the fixture database $2 in
# batch mode and finds its readme; the manual page renders without warnings and describes every
# option of --help; the desktop entry and the AppStream metadata are valid; and a definition file
# resolves to the definitions' MIME type in the unpacked MIME database, by name and by content.
set -uo pipefail

package_dir=$1
database=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

debs=("$package_dir"/quorvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one package in $package_dir" >&2; exit 1; }
deb=${debs[0]}
case $(basename "$deb") in
  quorvane_*_$(dpkg --print-architecture).deb) ;;
  *) fail "package name $(basename "$deb")" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
program=$root/usr/bin/quorvane
[ -x "$program" ] || { echo "FAIL: no /usr/bin/quorvane in the package" >&2; exit 1; }

# ---- Depends: every library the program needs directly is in Depends, and every library it
# loads (ldd) belongs to a package that Depends pulls in, directly or through the dependencies of
# the packages installed here (what apt would install on a machine without them) ----
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"
package_names() { tr ',|' '\n\n' | sed 's/(.*)//; s/:any//; s/[[:space:]]//g' | grep -v '^$'; }
# The dependencies of every installed package, read once.
declare -A depends_of=()
while IFS=$'\t' read -r name deps; do depends_of[$name]=$deps; done \
  < <(dpkg-query -W -f='${Package}\t${Depends},${Pre-Depends}\n')
declare -A pulled_in=()
queue=($(package_names <<<"$depends"))
while [ ${#queue[@]} -gt 0 ]; do
  name=${queue[0]}
  queue=("${queue[@]:1}")
  [ -n "${pulled_in[$name]:-}" ] && continue
  pulled_in[$name]=1
  queue+=($(package_names <<<"${depends_of[$name]:-}"))
done
# Which package owns each library, by any of the names /usr merging gives it, in one query.
mapfile -t loaded < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')
[ ${#loaded[@]} -gt 0 ] || fail "ldd lists no libraries"
declare -A owner_of=()
paths=()
for entry in "${loaded[@]}"; do
  path=${entry#* }
  paths+=("$path" "$(readlink -f "$path")" "/usr$path")
done
while IFS= read -r line; do
  owner=${line%%: *}
  owner_of[${line#*: }]=${owner%%:*}
done < <(dpkg -S "${paths[@]}" 2>/dev/null)
direct=" $(package_names <<<"$depends" | tr '\n' ' ') "
needed=$(objdump -p "$program" | awk '/NEEDED/ { print $2 }')
[ -n "$needed" ] || fail "objdump finds no NEEDED libraries"
for entry in "${loaded[@]}"; do
  library=${entry%% *}
  path=${entry#* }
  owner=${owner_of[$path]:-${owner_of[$(readlink -f "$path")]:-${owner_of[/usr$path]:-}}}
  if [ -z "$owner" ]; then
    fail "no package owns $path"
  elif [ -z "${pulled_in[$owner]:-}" ]; then
    fail "$path (package $owner) is not pulled in by Depends: $depends"
  elif grep -qx "$library" <<<"$needed" && [[ $direct != *" $owner "* ]]; then
    fail "$library is needed directly, its package $owner is not in Depends: $depends"
  fi
done
echo "Depends: $depends"

# ---- the unpacked program in batch mode, without a display, on the fixture ----
mkdir -p "$work/tmp" "$work/config" "$work/home"
definition=$work/products.qvd
page=$work/products.html
printf '[DATABASE]\nPath=%s\n[SOURCE]\nType=Table\nName=Products\nSortBy=Name\nOrder=Asc\n[COLUMNS]\n0=Name\n1=Price\nMax=1\n[LAYOUT]\nGrid=Yes\n[OUTPUT]\nPath=%s\nShowOutput=NO\nBrowser=\n' \
  "$database" "$page" > "$definition"
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
         "$program" "$definition" 2>&1 >/dev/null)
status=$?
[ $status -eq 0 ] || fail "batch run exited with $status: $errors"
[ -z "$errors" ] || fail "a successful batch run without a terminal printed: $errors"
grep -q '^</HTML>' "$page" 2>/dev/null || fail "the page was not written whole"
grep -q 'Widget' "$page" 2>/dev/null || fail "the page lacks the fixture's rows"
"$program" --version | grep -q "^quorvane " || fail "--version"
# "View readme file" looks beside the program, then in ../share/quorvane.
[ -f "$root/usr/share/quorvane/readme.txt" ] || fail "readme.txt not where the program looks for it"

# ---- the manual page ----
man_page=$root/usr/share/man/man1/quorvane.1.gz
if [ ! -f "$man_page" ]; then
  fail "no manual page"
else
  warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns: $warnings"
  text=$(MANWIDTH=80 man -l "$man_page" 2>/dev/null)
  for heading in NAME SYNOPSIS DESCRIPTION "BATCH MODE" OPTIONS "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$heading" <<<"$text" || fail "manual page lacks $heading"
  done
  for word in DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME TMPDIR Quorvane.INI cron; do
    grep -q "$word" <<<"$text" || fail "manual page does not mention $word"
  done
  grep -Eq '^ *[0-9*/,-]+ +[0-9*/,-]+ +[0-9*/,-]+ +[0-9*/,-]+ +[0-9*/,-]+ +quorvane ' <<<"$text" ||
    fail "manual page has no cron line"
  # Every option that --help lists is described in the page.
  options=$("$program" --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | tr -d ' ,' | sort -u)
  [ -n "$options" ] || fail "--help lists no options"
  for option in $options; do
    grep -qe "$option" <<<"$text" || fail "--help lists $option, the manual page does not"
  done
fi

# ---- desktop entry, AppStream metadata ----
entry=$root/usr/share/applications/quorvane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
grep -qx 'Exec=quorvane -- %f' "$entry" || fail "the desktop entry takes no file"
grep -q '^MimeType=.*application/x-quorvane-definition;' "$entry" || fail "the desktop entry names no MIME type"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/quorvane.svg" ] || fail "no icon"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    fail "appstreamcli validate"
fi

# ---- the file type of definitions, from the unpacked MIME database ----
update-mime-database "$root/usr/share/mime" 2>/dev/null || fail "update-mime-database"
mkdir -p "$work/data-home"
mime_type() {
  XDG_DATA_HOME=$work/data-home XDG_DATA_DIRS=$root/usr/share GIO_USE_VFS=local \
    gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}
cp "$definition" "$work/Sales.QVD"
cp "$definition" "$work/saved definition"   # no extension: known by its first section
printf 'just text\n' > "$work/notes.txt"
for file in "$definition" "$work/Sales.QVD" "$work/saved definition"; do
  type=$(mime_type "$file")
  [ "$type" = application/x-quorvane-definition ] || fail "$(basename "$file") resolves to '$type'"
done
type=$(mime_type "$work/notes.txt")
[ "$type" = text/plain ] || fail "notes.txt resolves to '$type' (the database lookup does not work)"
# The program is the one that opens it (what a double click in the file manager starts).
update-desktop-database "$root/usr/share/applications" || fail "update-desktop-database"
# (GLib lists a desktop entry only when its program is on PATH.)
handlers=$(PATH=$root/usr/bin:$PATH XDG_DATA_HOME=$work/data-home XDG_DATA_DIRS=$root/usr/share \
           XDG_CONFIG_HOME=$work/config gio mime application/x-quorvane-definition 2>&1)
grep -q 'Default application.*: quorvane.desktop' <<<"$handlers" || fail "no program opens definitions: $handlers"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $(basename "$deb")"
