#!/usr/bin/env bash
# Installs the manual pages into a scratch prefix, checks that they are there, gzipped, render without
# warnings, and that the batch tool's page names every option its --help lists.
# Usage: check-man.sh CMAKE BUILD_DIR WORK_DIR [BATCH_EXE]
set -uo pipefail
cmake=$1 build=$2 work=$3 batch=${4:-}

for tool in gzip man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

fail=0
problem() { echo "FAIL: $*"; fail=1; }

rm -rf "$work"
"$cmake" --install "$build" --component manuals --prefix "$work/usr" >/dev/null || { echo "FAIL: install"; exit 1; }
for page in modeshape modeshape-batch; do
  file=$work/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || { problem "$page.1.gz is not installed"; continue; }
  gzip -t "$file" || problem "$page.1.gz is not a gzip file"
  # man reports what groff warns about on standard error.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E ascii -l "$file" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || problem "man $page warns:"$'\n'"$warnings"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "SEE ALSO"; do
    grep -q "^$section" "$work/$page.txt" || problem "$page has no $section section"
  done
  grep -q "^       $page - " "$work/$page.txt" || problem "$page's NAME line does not name it"
done

if [ -n "$batch" ] && [ -f "$work/modeshape-batch.txt" ]; then
  help=$("$batch" --help) || problem "modeshape-batch --help exited with $?"
  options=$(grep -E '^[[:space:]]+-' <<<"$help" | grep -oE '(^|[[:space:],])--?[A-Za-z][-A-Za-z0-9]*' |
            tr -d ' ,\t' | sort -u)
  [ -n "$options" ] || problem "no options found in modeshape-batch --help"
  for option in $options; do
    grep -qE "(^|[^-A-Za-z0-9])$option([^-A-Za-z0-9]|$)" "$work/modeshape-batch.txt" ||
      problem "the modeshape-batch page does not describe $option"
  done
fi

[ "$fail" -eq 0 ] && echo "manual pages OK"
exit "$fail"
