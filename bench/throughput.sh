#!/usr/bin/env bash
# End-to-end throughput of modeshape-batch against the Python script a user would write instead
# (bench/throughput_reference.py: read, scipy eigh(K, M), normalise, write without syncing).
# Generates COUNT random model files (2 to 20 storeys) in a temporary folder, then times ROUNDS rounds,
# each running the script, modeshape-batch -j 1 and modeshape-batch -j 2 one after the other, so that
# all three see the same machine load, and then modeshape-batch -j 2 again over the results it wrote (every
# result replacing an older one); prints the median of each and the throughput ratios.
# Usage: bench/throughput.sh [BATCH_EXECUTABLE] [COUNT] [ROUNDS]   (defaults: build/bin/modeshape-batch 10000 7)
set -euo pipefail
batch=$(realpath "${1:-build/bin/modeshape-batch}")
count=${2:-10000}
rounds=${3:-7}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$count" <<'PY'
import random, sys
folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(13)
for i in range(count):
    n = rng.randint(2, 20)
    mass = ["%.3f" % rng.uniform(100, 1000) for _ in range(n)]
    stiff = ["%.3E" % rng.uniform(1e5, 2e6) for _ in range(n)]
    with open("%s/m%05d.dat" % (folder, i), "w", newline="") as f:
        f.write("\r\n".join([str(n)] + mass + stiff) + "\r\n")
PY
models=("$work"/*.dat)
printf '%s\n' "${models[@]}" > "$work/list"
export LC_ALL=C OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1

# "wall cpu" seconds of one command (cpu: user + system, its children included), results removed first
# so that every run writes new files. The sync (untimed) writes back what the removal and the command
# before left dirty: the batch tool's own sync at its end would otherwise write that too, the Python
# script's unsynced results among it.
timed() {
  rm -f "$work"/*.out "$work"/*.ref
  timed_over_results "$@"
}
# The same over the results the command before left: every result replaces an older one.
timed_over_results() {
  sync
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null; } 2>&1)
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$t"
}

declare -a python one two replaced
for ((r = 0; r < rounds; r++)); do
  python+=("$(timed /usr/bin/python3 "$here/throughput_reference.py" --list "$work/list")")
  one+=("$(timed "$batch" -j 1 "${models[@]}")")
  two+=("$(timed "$batch" -j 2 "${models[@]}")")
  replaced+=("$(timed_over_results "$batch" -j 2 "${models[@]}")")
done
# The median of field $1 (1: wall, 2: cpu) of the rounds.
median() {
  local field=$1
  shift
  printf '%s\n' "$@" | awk -v f="$field" '{ print $f }' | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v p="$1" -v t="$2" 'BEGIN { printf "%.2f", p / t }'; }
pw=$(median 1 "${python[@]}") pc=$(median 2 "${python[@]}")
echo "$count models, median of $rounds rounds (wall time; CPU time, user + system, in brackets):"
echo "  python reference:     ${pw} s (${pc} s)"
for run in one two; do
  declare -n times=$run
  jobs=$([ $run = one ] && echo 1 || echo 2)
  w=$(median 1 "${times[@]}") c=$(median 2 "${times[@]}")
  echo "  modeshape-batch -j $jobs: ${w} s (${c} s): $(ratio "$pw" "$w")x the reference's throughput ($(ratio "$pc" "$c")x per CPU second)"
done
rw=$(median 1 "${replaced[@]}") rc=$(median 2 "${replaced[@]}")
echo "  modeshape-batch -j 2 replacing older results: ${rw} s (${rc} s): $(ratio "$(median 1 "${two[@]}")" "$rw")x the speed of writing new ones"
echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
