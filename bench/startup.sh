#!/usr/bin/env bash
# Times whole start-ups of the program's window (calculated example on screen) against a bare Qt Widgets
# window, empty and with one line of text, N runs each (default 30), interleaved so that both see the same machine load.
# Usage: bench/startup.sh [BUILD_DIR] [N]; QT_QPA_PLATFORM defaults to offscreen (set xcb under Xvfb).
set -euo pipefail
build=${1:-build}
runs=${2:-30}
exe="$build/bin/modeshape-startup"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
declare -A total=([modeshape]=0 [bare]=0 [bare-text]=0)
for kind in modeshape bare bare-text; do "$exe" "$kind" >/dev/null 2>&1; done # warm the caches
for ((i = 0; i < runs; i++)); do
  for kind in modeshape bare bare-text; do
    start=$(date +%s%N)
    "$exe" "$kind" >/dev/null 2>&1
    end=$(date +%s%N)
    total[$kind]=$((total[$kind] + end - start))
  done
done
for kind in modeshape bare bare-text; do
  echo "$kind: $((total[$kind] / runs / 1000)) us per start-up"
done
awk -v a="${total[modeshape]}" -v b="${total[bare]}" -v c="${total[bare-text]}" \
  'BEGIN { printf "ratio to bare: %.3f, to bare-text: %.3f\n", a / b, a / c }'
