#!/usr/bin/python3
"""Reference timing for modeshape-bench: scipy.linalg.eigh(K, M) on the two benchmark buildings.

Builds the stiffness matrix K (tridiagonal, fixed base) and the diagonal mass matrix M of the 12-storey
built-in example and of the 20-storey benchmark building, times eigh with timeit and prints the time
per call. With --bench it also runs `modeshape-bench --periods` and checks that the models are the same
and that the periods agree; it exits with status 1 when they do not.

    env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 bench/scipy_reference.py \
        --bench build/bin/modeshape-bench

With --compare it measures the speed goals in one run: rounds that alternate the C++ benchmarks
(BM_Calculation, BM_JacobiEigen, BM_LapackDsyev) with the scipy timing, the best CPU time of each over
the rounds, and the ratios BM_Calculation / eigh(K, M) and BM_JacobiEigen / dsyev at 12 and 20 storeys
against their goals. It exits with status 2 when a ratio misses its goal.

    /usr/bin/python3 bench/scipy_reference.py --compare build/bin/modeshape-bench --rounds 5
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time
import timeit

import numpy as np
import scipy
import scipy.linalg

# Storey 1 first: (mass, stiffness), the texts the program parses.
DEFAULT_MODEL = [
    ("473.900", "1.427E+06"), ("700.303", "8.168E+05"), ("700.021", "7.951E+05"),
    ("699.229", "7.897E+05"), ("697.860", "7.767E+05"), ("697.194", "7.481E+05"),
    ("696.913", "7.481E+05"), ("696.805", "7.418E+05"), ("696.805", "7.418E+05"),
    ("696.805", "7.418E+05"), ("675.955", "7.418E+05"), ("508.505", "7.418E+05"),
]
# Same table as TwentyStoreyModel in bench/BenchModels.cpp.
TWENTY_STOREY_MODEL = [
    ("521.400", "1.318E+06"), ("712.650", "9.240E+05"), ("711.980", "9.105E+05"),
    ("710.420", "8.962E+05"), ("708.770", "8.810E+05"), ("706.905", "8.655E+05"),
    ("705.310", "8.497E+05"), ("703.860", "8.310E+05"), ("702.240", "8.126E+05"),
    ("700.515", "7.944E+05"), ("699.030", "7.760E+05"), ("697.880", "7.583E+05"),
    ("697.194", "7.418E+05"), ("696.913", "7.255E+05"), ("696.805", "7.090E+05"),
    ("696.805", "6.927E+05"), ("695.120", "6.764E+05"), ("690.455", "6.602E+05"),
    ("675.955", "6.440E+05"), ("508.505", "6.281E+05"),
]
MODELS = {12: DEFAULT_MODEL, 20: TWENTY_STOREY_MODEL}

# The program parses at extended precision, so a mass may differ from Python's float() in the last bit.
MODEL_RTOL = 1e-15
PERIOD_RTOL = 1e-10


def matrices(model):
    """K and M of the fixed-base shear building; Stiff[1] ties storey 1 to the ground."""
    mass = np.array([float(m) for m, _ in model])
    stiff = np.array([float(k) for _, k in model])
    n = len(model)
    K = np.zeros((n, n))
    for i in range(n):
        K[i, i] = stiff[i] + (stiff[i + 1] if i + 1 < n else 0.0)
        if i + 1 < n:
            K[i, i + 1] = K[i + 1, i] = -stiff[i + 1]
    return K, np.diag(mass), mass, stiff


def periods_of(K, M):
    eigenvalues = scipy.linalg.eigh(K, M, eigvals_only=True)
    return sorted((2.0 * math.pi / math.sqrt(lam) for lam in eigenvalues), reverse=True)


def time_per_call(K, M, repeats, clock=time.perf_counter):
    """Seconds per eigh call: best and median over `repeats` timeit runs of an autoranged size."""
    timer = timeit.Timer(lambda: scipy.linalg.eigh(K, M), timer=clock)
    number, _ = timer.autorange()
    runs = [t / number for t in timer.repeat(repeat=repeats, number=number)]
    return min(runs), statistics.median(runs), number


def loaded_linear_algebra():
    """The BLAS and LAPACK shared objects mapped into this process (the kernels eigh actually ran)."""
    libs = set()
    try:
        with open("/proc/self/maps") as maps:
            for line in maps:
                path = line.split()[-1]
                name = os.path.basename(path)
                if path.startswith("/") and any(k in name for k in ("blas", "lapack", "mkl", "blis")):
                    libs.add(os.path.realpath(path))
    except OSError:
        pass
    return sorted(libs)


def read_program_output(bench):
    """Parses `modeshape-bench --periods` into {n: (masses, stiffnesses, periods, rotations)}."""
    out = subprocess.run([bench, "--periods"], check=True, capture_output=True, text=True).stdout
    models, current = {}, None
    for line in out.splitlines():
        fields = line.split()
        if fields[0] == "model":
            current = ([], [], [], int(fields[3]))
            models[int(fields[1])] = current
        elif fields[0] == "storey":
            current[0].append(float(fields[2]))
            current[1].append(float(fields[3]))
        elif fields[0] == "period":
            current[2].append(float(fields[2]))
    return models


# Goals: at most this many times the reference, at 12 and at 20 storeys.
GOALS = {
    ("BM_Calculation", "eigh"): {12: 1.2, 20: 2.5},
    ("BM_JacobiEigen", "BM_LapackDsyev"): {12: 4.8, 20: 6.5},
}


def cpp_times(bench, min_time):
    """CPU seconds per iteration of the core benchmarks: {(name, n): seconds}, the best of three
    repetitions. CPU time rather than wall time, so that other processes on a shared machine count less."""
    out = subprocess.run(
        [bench, "--benchmark_filter=^BM_(Calculation|JacobiEigen|LapackDsyev)/",
         "--benchmark_format=json", "--benchmark_repetitions=3", f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name, n = run["run_name"].split("/")
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
        key = (name, int(n))
        times[key] = min(times.get(key, math.inf), run["cpu_time"] * scale)
    return times


def compare(bench, rounds, min_time):
    """Alternates the C++ benchmarks and scipy, keeps the best of each, prints the ratios; True if all meet."""
    best = {}
    for r in range(rounds):
        for key, t in cpp_times(bench, min_time).items():
            best[key] = min(best.get(key, math.inf), t)
        for n, model in MODELS.items():
            K, M, _, _ = matrices(model)
            fastest, _, _ = time_per_call(K, M, 3, time.process_time)
            best[("eigh", n)] = min(best.get(("eigh", n), math.inf), fastest)
        print(f"round {r + 1}/{rounds} done", flush=True)
    for name in ("BM_Calculation", "eigh", "BM_JacobiEigen", "BM_LapackDsyev"):
        print(f"{name:16s}" + "".join(f"  n={n}: {best[(name, n)] * 1e6:8.2f} us" for n in MODELS))
    ok = True
    for (ours, theirs), limits in GOALS.items():
        for n, limit in limits.items():
            ratio = best[(ours, n)] / best[(theirs, n)]
            meets = ratio <= limit
            ok = ok and meets
            print(f"{ours} / {theirs} at n={n}: {ratio:.2f} (goal <= {limit}) {'meets' if meets else 'MISSES'}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="modeshape-bench binary whose periods are checked")
    parser.add_argument("--repeats", type=int, default=7, help="timeit repeats (default 7)")
    parser.add_argument("--compare", metavar="BENCH", help="modeshape-bench binary to measure the goals with")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of --compare (default 5)")
    parser.add_argument("--min-time", type=float, default=0.2,
                        help="--benchmark_min_time per C++ benchmark in --compare (default 0.2 s)")
    args = parser.parse_args()

    print(f"numpy {np.__version__}, scipy {scipy.__version__}, python {sys.version.split()[0]}")
    for var in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE", "OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"):
        print(f"{var}={os.environ.get(var, '(unset)')}")

    if args.compare:
        return 0 if compare(args.compare, args.rounds, args.min_time) else 2

    ours = read_program_output(args.bench) if args.bench else None
    ok = True
    for n, model in MODELS.items():
        K, M, mass, stiff = matrices(model)
        periods = periods_of(K, M)
        best, median, number = time_per_call(K, M, args.repeats)
        print(f"eigh(K, M) n={n}: best {best * 1e6:.2f} us, median {median * 1e6:.2f} us per call "
              f"({args.repeats} x {number} calls); T1 = {periods[0]:.7f}")
        if ours is None:
            continue
        our_mass, our_stiff, our_periods, rotations = ours[n]
        same_model = np.allclose(our_mass, mass, rtol=MODEL_RTOL, atol=0) and np.allclose(
            our_stiff, stiff, rtol=MODEL_RTOL, atol=0)
        worst = max(abs(a - b) / b for a, b in zip(our_periods, periods))
        agree = same_model and len(our_periods) == n and worst <= PERIOD_RTOL
        ok = ok and agree
        print(f"  program: {rotations} rotations, T1 = {our_periods[0]:.7f}; largest relative period "
              f"difference {worst:.2e} (limit {PERIOD_RTOL:.0e}); model {'same' if same_model else 'DIFFERENT'}"
              f" -> {'agree' if agree else 'DISAGREE'}")

    try:
        from threadpoolctl import threadpool_info
        for pool in threadpool_info():
            print(f"threadpoolctl: {pool.get('internal_api')} {pool.get('version')} "
                  f"{pool.get('architecture', '')} threads={pool.get('num_threads')} {pool.get('filepath')}")
    except ImportError:
        print("threadpoolctl: not installed")
    for lib in loaded_linear_algebra():
        print(f"loaded: {lib}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
