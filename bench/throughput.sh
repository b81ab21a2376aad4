#!/usr/bin/env bash
# End-to-end throughput of modeshape-batch against the Python script a user would write instead
# (bench/throughput_reference.py: read, scipy eigh(K, M), normalise, write without syncing).
# Generates COUNT random model files (2 to 20 storeys) in a temporary folder, then times ROUNDS rounds,
# each running the script, modeshape-batch -j 1 and modeshape-batch -j 2 one after the other, so that
# all three see the same machine load; prints the median of each and the throughput ratios.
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

# Seconds taken by one command, results removed first so that every run writes new files.
timed() {
  rm -f "$work"/*.out "$work"/*.ref
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}

declare -a python one two
for ((r = 0; r < rounds; r++)); do
  python+=("$(timed /usr/bin/python3 "$here/throughput_reference.py" --list "$work/list")")
  one+=("$(timed "$batch" -j 1 "${models[@]}")")
  two+=("$(timed "$batch" -j 2 "${models[@]}")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
p=$(median "${python[@]}")
a=$(median "${one[@]}")
b=$(median "${two[@]}")
echo "$count models, median of $rounds rounds:"
echo "  python reference: $p s"
ratio() { awk -v p="$1" -v t="$2" 'BEGIN { printf "%.2f", p / t }'; }
echo "  modeshape-batch -j 1: $a s ($(ratio "$p" "$a")x the reference's throughput)"
echo "  modeshape-batch -j 2: $b s ($(ratio "$p" "$b")x the reference's throughput)"
