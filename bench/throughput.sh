#!/usr/bin/env bash
# End-to-end throughput of modeshape-batch against the Python scripts a user would write instead: the
# scipy loop (bench/throughput_reference.py: read, scipy eigh(K, M) per model, normalise, write without
# syncing) and the vectorised numpy script (bench/numpy_reference.py: models grouped by storey count, one
# numpy eigh per group, modal properties in numpy, ujson).
# Generates COUNT random models (2 to 20 storeys) as model files and as one JSON Lines stream in a
# temporary folder, then times ROUNDS rounds. Every round runs, one after the other so that all see the
# same machine load, on one core (modeshape-batch -j 1 against one script process) and on all cores
# (-j $(nproc) against nproc script processes, each on its share of the input):
#   files:    both scripts and the tool writing new results, then each again over the results it wrote
#             (every result replacing an older one);
#   JSON Lines: both scripts (the scipy loop with the numpy script's modal properties and JSON) and
#             modeshape-batch --jsonl, to a file;
#   reports:  modeshape-batch -j $(nproc) --jsonl --report on the first tenth of the stream, writing new
#             reports, then again over them (every report replacing an older one); no script makes one.
# Prints the median wall and CPU time of each, the throughput ratios and the largest resident set of one
# process (/usr/bin/time).
# Usage: bench/throughput.sh [BATCH_EXECUTABLE] [COUNT] [ROUNDS]   (defaults: build/bin/modeshape-batch 10000 5)
# ONLY=REGEX in the environment runs only the runs whose names (as `record` gives them) it matches.
set -euo pipefail
batch=$(realpath "${1:-build/bin/modeshape-batch}")
count=${2:-10000}
rounds=${3:-5}
cores=$(nproc)
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$count" "$cores" <<'PY'
import json, random, sys
folder, count, cores = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(13)
lines, paths = [], []
for i in range(count):
    n = rng.randint(2, 20)
    mass = ["%.3f" % rng.uniform(100, 1000) for _ in range(n)]
    stiff = ["%.3E" % rng.uniform(1e5, 2e6) for _ in range(n)]
    path = "%s/m%05d.dat" % (folder, i)
    with open(path, "w", newline="") as f:
        f.write("\r\n".join([str(n)] + mass + stiff) + "\r\n")
    paths.append(path)
    lines.append(json.dumps({"name": "m%05d" % i, "mass": [float(m) for m in mass],
                             "stiffness": [float(k) for k in stiff]}))
with open(folder + "/list", "w") as f:
    f.write("\n".join(paths) + "\n")
with open(folder + "/study.jsonl", "w") as f:
    f.write("\n".join(lines) + "\n")
# The shares of the input, one a script process: consecutive runs of the list and of the stream.
share = -(-count // cores)
for k in range(cores):
    with open("%s/list.%d" % (folder, k), "w") as f:
        f.write("\n".join(paths[k * share:(k + 1) * share]) + "\n")
    with open("%s/study.%d.jsonl" % (folder, k), "w") as f:
        f.write("".join(line + "\n" for line in lines[k * share:(k + 1) * share]))
PY
models=("$work"/*.dat)
reports=$((count / 10 > 0 ? count / 10 : 1))
head -n "$reports" "$work/study.jsonl" >"$work/reports.jsonl"
export LC_ALL=C OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
python=/usr/bin/python3

# Runs one command under /usr/bin/time, its largest resident set (KiB) to the file $rss.
rss=
measured() { /usr/bin/time -f %M -o "$rss" "$@"; }
# One script process, KIND scipy|numpy (model files) or scipy-jsonl|numpy-jsonl (the stream), on the whole
# input (SHARE "") or on share k of it (SHARE ".k").
reference() {
  local kind=$1 share=$2 file=numpy_reference.py
  [[ $kind == scipy* ]] && file=throughput_reference.py
  rss=$work/rss$share
  if [[ $kind == *jsonl ]]; then
    measured $python "$here/$file" --jsonl "$work/study$share.jsonl" >"$work/out$share.jsonl"
  else
    measured $python "$here/$file" --list "$work/list$share"
  fi
}
script() { reference "$1" ""; }
# The script on all cores: one process per share.
scripts() {
  local k
  for ((k = 0; k < cores; k++)); do
    reference "$1" ".$k" &
  done
  wait
}
tool() {
  rss=$work/rss
  measured "$batch" "$@" >/dev/null
}
tool_jsonl() {
  rss=$work/rss
  measured "$batch" -j "$1" --jsonl "$work/study.jsonl" >"$work/out.jsonl"
}
tool_reports() {
  rss=$work/rss
  measured "$batch" -j "$cores" --jsonl "$work/reports.jsonl" --report "$work/reports" >"$work/out.jsonl"
}

# "wall cpu rss" of one command (wall and cpu in seconds, cpu: user + system, its children included; rss:
# the largest of one process, MiB), results removed first so that every run writes new files. The sync
# (untimed) writes back what the removal and the command before left dirty: the batch tool's own sync at
# its end would otherwise write that too, the Python scripts' unsynced results among it.
timed() {
  rm -f "$work"/*.out "$work"/*.ref "$work"/out*.jsonl
  rm -rf "$work/reports"
  timed_over_results "$@"
}
# The same over the results the command before left: every result replaces an older one.
timed_over_results() {
  rm -f "$work"/rss*
  sync
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null 2>>"$work/stderr"; } 2>&1)
  awk -v kib="$(cat "$work"/rss* | sort -g | tail -1)" '{ printf "%s %.3f %.1f\n", $1, $2 + $3, kib / 1024 }' <<<"$t"
}

declare -A times
# Appends one measurement of the named run.
record() {
  local name=$1
  shift
  [[ $name =~ ${ONLY:-.} ]] || return 0
  times[$name]+="$("$@")"$'\n'
}
for ((r = 0; r < rounds; r++)); do
  record scipy1 timed script scipy
  record scipy1r timed_over_results script scipy
  record numpy1 timed script numpy
  record numpy1r timed_over_results script numpy
  record tool1 timed tool -j 1 "${models[@]}"
  record tool1r timed_over_results tool -j 1 "${models[@]}"
  record scipyN timed scripts scipy
  record scipyNr timed_over_results scripts scipy
  record numpyN timed scripts numpy
  record numpyNr timed_over_results scripts numpy
  record toolN timed tool -j "$cores" "${models[@]}"
  record toolNr timed_over_results tool -j "$cores" "${models[@]}"
  record scipyjsonl1 timed script scipy-jsonl
  record numpyjsonl1 timed script numpy-jsonl
  record tooljsonl1 timed tool_jsonl 1
  record scipyjsonlN timed scripts scipy-jsonl
  record numpyjsonlN timed scripts numpy-jsonl
  record tooljsonlN timed tool_jsonl "$cores"
  record reportsN timed tool_reports
  record reportsNr timed_over_results tool_reports
  echo "round $((r + 1))/$rounds done" >&2
done
# The median of field $2 (1: wall, 2: cpu, 3: rss) of the named run's rounds.
median() {
  awk -v f="$2" 'NF { print $f }' <<<"${times[$1]}" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v p="$1" -v t="$2" 'BEGIN { printf "%.2f", p / t }'; }
# One line of a run: its medians and, against each reference run named after it, the ratio of throughputs.
line() {
  local label=$1 name=$2 w c
  shift 2
  [[ -n ${times[$name]:-} ]] || return 0
  w=$(median "$name" 1) c=$(median "$name" 2)
  local text="  $label: ${w} s (${c} s), $(median "$name" 3) MiB"
  for ref in "$@"; do
    [[ -n ${times[$ref]:-} ]] || continue
    text+="; $(ratio "$(median "$ref" 1)" "$w")x the $([[ $ref == scipy* ]] && echo scipy || echo numpy) script's"
    text+=" throughput ($(ratio "$(median "$ref" 2)" "$c")x per CPU second)"
  done
  echo "$text"
}
echo "$count models, median of $rounds rounds (wall time; CPU time, user + system, in brackets; largest resident set of one process):"
echo " model files, new results:"
line "scipy script, 1 process" scipy1
line "numpy script, 1 process" numpy1
line "modeshape-batch -j 1" tool1 scipy1 numpy1
line "scipy script, $cores processes" scipyN
line "numpy script, $cores processes" numpyN
line "modeshape-batch -j $cores" toolN scipyN numpyN
echo " model files, replacing older results:"
line "scipy script, 1 process" scipy1r
line "numpy script, 1 process" numpy1r
line "modeshape-batch -j 1" tool1r scipy1r numpy1r
line "scipy script, $cores processes" scipyNr
line "numpy script, $cores processes" numpyNr
line "modeshape-batch -j $cores" toolNr scipyNr numpyNr
echo " JSON Lines, to a file:"
line "scipy script, 1 process" scipyjsonl1
line "numpy script, 1 process" numpyjsonl1
line "modeshape-batch -j 1 --jsonl" tooljsonl1 scipyjsonl1 numpyjsonl1
line "scipy script, $cores processes" scipyjsonlN
line "numpy script, $cores processes" numpyjsonlN
line "modeshape-batch -j $cores --jsonl" tooljsonlN scipyjsonlN numpyjsonlN
echo " JSON Lines with --report, the first $reports lines:"
line "modeshape-batch -j $cores --jsonl --report, new reports" reportsN
line "modeshape-batch -j $cores --jsonl --report, replacing them" reportsNr
echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
