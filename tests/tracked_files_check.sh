#!/usr/bin/env bash
# Fails when a file tracked by git in this project is an Access database (by its signature at
# byte 4, whatever its name) or is byte for byte a file of the Access corpus. Access files are
# never part of the project: tests read the corpus from beside it and the build writes fixtures.
#   tests/tracked_files_check.sh <project root> <corpus folder>
# The environment variable QV_CORPUS, when set, names the corpus folder instead (as for the tests).
# Exit status 77 (skipped) when the project is not a git checkout.
set -uo pipefail
root=$1
corpus=${QV_CORPUS:-$2}

if ! command -v git >/dev/null || ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "tracked_files_check: $root is not a git checkout; nothing to check"
  exit 77
fi

declare -A corpus_sums=()
if [ -d "$corpus" ]; then
  while read -r sum path; do corpus_sums[$sum]=$path; done < <(find "$corpus" -type f -exec sha256sum {} +)
else
  echo "tracked_files_check: no corpus at $corpus; checking signatures only"
fi

found=0
checked=0
while IFS= read -r -d '' file; do
  path="$root/$file"
  [ -f "$path" ] || continue  # deleted in the work tree
  checked=$((checked + 1))
  signature=$(dd if="$path" bs=1 skip=4 count=15 2>/dev/null)
  if [ "$signature" = "Standard Jet DB" ] || [ "$signature" = "Standard ACE DB" ]; then
    echo "tracked_files_check: $file is an Access database ($signature)"
    found=1
  fi
  if ((${#corpus_sums[@]})); then
    sum=$(sha256sum < "$path" | cut -d' ' -f1)
    if [ -n "${corpus_sums[$sum]:-}" ]; then
      echo "tracked_files_check: $file is a copy of ${corpus_sums[$sum]}"
      found=1
    fi
  fi
done < <(git -C "$root" ls-files -z)

echo "tracked_files_check: $checked tracked files checked against ${#corpus_sums[@]} corpus files"
exit $found
