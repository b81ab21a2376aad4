#!/usr/bin/python3
"""Reference timing for BM_ResponseHistoryAllSeries: the same analysis written with numpy.

The 20-storey benchmark building (bench/scipy_reference.py's table, 3 m storeys) under the benchmark's
record, a_k = sin(0.05 k) + 0.5 sin(0.173 k) m/s² at dt = 0.005 s, 50,000 samples, 5 % damping in every
mode: the modes from numpy.linalg.eigh, then the Nigam-Jennings recurrence (Chopra, table 5.2.1) stepped
in a Python loop over the samples, each step vectorised over the modes, as a numpy user would write it;
then every response at every sample by matrix products (displacements, drifts, shears, moments, drift
ratios, absolute accelerations) and their peaks. Only the analysis is timed, not the eigenvalue problem.
Prints the best of the rounds and the peak base shear, which must match the benchmark's base_shear
counter. With --bench it also runs the benchmarks and prints the ratios: the CPU times against the benchmark
on one thread, the times by the clock against the one on every core.

    /usr/bin/python3 bench/history_reference.py [--bench build/bin/modeshape-bench] [--rounds 3]
"""
import argparse
import json
import os
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scipy_reference import TWENTY_STOREY_MODEL  # noqa: E402

STEPS = 50000
DT = 0.005
HEIGHT = 3.0
DAMPING = 0.05


def modes():
    m = np.array([float(a) for a, _ in TWENTY_STOREY_MODEL])
    k = np.array([float(b) for _, b in TWENTY_STOREY_MODEL])
    n = len(m)
    K = np.zeros((n, n))
    for i in range(n):
        K[i, i] += k[i]
        if i + 1 < n:
            K[i, i] += k[i + 1]
            K[i, i + 1] = K[i + 1, i] = -k[i + 1]
    s = 1 / np.sqrt(m)
    w2, v = np.linalg.eigh(K * s[:, None] * s[None, :])
    phi = v * s[:, None]
    gamma = (phi.T @ m) / np.einsum("ij,i,ij->j", phi, m, phi)
    return m, k, np.sqrt(w2), phi * gamma[None, :]  # columns Gamma_j phi_j


def coefficients(w, z, dt):
    r = np.sqrt(1 - z * z)
    wd = w * r
    e = np.exp(-z * w * dt)
    s, c = np.sin(wd * dt), np.cos(wd * dt)
    k = w * w
    zr = z / r
    tz = 2 * z / (w * dt)
    A = e * (zr * s + c)
    B = e * s / wd
    C = (tz + e * (((1 - 2 * z * z) / (wd * dt) - zr) * s - (1 + tz) * c)) / k
    D = (1 - tz + e * ((2 * z * z - 1) / (wd * dt) * s + tz * c)) / k
    Av = -e * w / r * s
    Bv = e * (c - zr * s)
    Cv = (-1 / dt + e * ((w / r + zr / dt) * s + c / dt)) / k
    Dv = (1 - e * (zr * s + c)) / (k * dt)
    return A, B, C, D, Av, Bv, Cv, Dv


def analysis(m, k, w, G, ag):
    A, B, C, D, Av, Bv, Cv, Dv = coefficients(w, DAMPING, DT)
    n = len(w)
    Q = np.zeros((len(ag), n))
    V = np.zeros((len(ag), n))
    q = np.zeros(n)
    v = np.zeros(n)
    p = -ag
    for i in range(1, len(ag)):
        q, v = A * q + B * v + C * p[i - 1] + D * p[i], Av * q + Bv * v + Cv * p[i - 1] + Dv * p[i]
        Q[i] = q
        V[i] = v
    u = Q @ G.T
    acc = -(V * (2 * DAMPING * w) + Q * w * w) @ G.T
    drift = np.diff(u, axis=1, prepend=0.0)
    shear = drift * k
    moment = np.cumsum((shear * HEIGHT)[:, ::-1], axis=1)[:, ::-1]
    ratio = drift / HEIGHT
    peaks = [np.abs(x).max(axis=0) for x in (u, drift, ratio, shear, moment, acc)]
    return peaks[3][0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    m, k, w, G = modes()
    idx = np.arange(STEPS)
    ag = np.sin(0.05 * idx) + 0.5 * np.sin(0.173 * idx)
    best = best_wall = float("inf")
    for _ in range(args.rounds):
        start, start_wall = time.process_time(), time.perf_counter()
        shear = analysis(m, k, w, G, ag)
        best = min(best, time.process_time() - start)
        best_wall = min(best_wall, time.perf_counter() - start_wall)
    print("numpy: %.1f ms CPU, %.1f ms by the clock, peak base shear %.6g" % (best * 1e3, best_wall * 1e3, shear))
    if args.bench:
        out = subprocess.run([args.bench, "--benchmark_filter=BM_ResponseHistoryAllSeries(Threaded)?/?",
                              "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
        runs = {run["name"].split("/")[0]: run for run in json.loads(out)["benchmarks"]}
        unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}
        one = runs["BM_ResponseHistoryAllSeries"]
        cpu = one["cpu_time"] * unit[one["time_unit"]]
        print("modeshape, one thread: %.1f ms CPU, peak base shear %.6g; numpy / modeshape = %.1f"
              % (cpu * 1e3, one["base_shear"], best / cpu))
        every = runs["BM_ResponseHistoryAllSeriesThreaded"]
        wall = every["real_time"] * unit[every["time_unit"]]
        print("modeshape, every core: %.1f ms by the clock, peak base shear %.6g; numpy / modeshape = %.1f"
              % (wall * 1e3, every["base_shear"], best_wall / wall))

if __name__ == "__main__":
    main()
