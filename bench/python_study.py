#!/usr/bin/env python3
"""modeshape.analyze_many against the vectorised numpy script a user would write instead.

Both start from the same random buildings (COUNT of STOREYS storeys, masses and stiffnesses as numpy
arrays) and end with the periods, the shapes normalised to a largest component of 1 and the modal
properties (participation factors, effective masses, cumulative mass ratios). numpy does it with one
numpy.linalg.eigh call on the stacked mass-normalised matrices; the module with analyze_many on every
core (or -j N), reading those arrays from each result. The two are timed in turns, round after round, so
that both see the same load; the medians and their ratio are printed.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_study.py [--count 100000] [--storeys 12]
       [--rounds 5] [-j N]
"""
import argparse
import statistics
import time

import numpy as np

import modeshape


def numpy_study(m, k):
    """Periods, normalised shapes (building, storey, mode) and modal properties of every building."""
    count, n = m.shape
    below = k
    above = np.concatenate([k[:, 1:], np.zeros((count, 1))], axis=1)
    stiffness = np.zeros((count, n, n))
    index = np.arange(n)
    stiffness[:, index, index] = below + above
    stiffness[:, index[:-1], index[1:]] = -k[:, 1:]
    stiffness[:, index[1:], index[:-1]] = -k[:, 1:]
    root = np.sqrt(m)
    system = stiffness / (root[:, :, None] * root[:, None, :])
    eigenvalues, vectors = np.linalg.eigh(system)  # ascending: the longest period first
    periods = 2 * np.pi / np.sqrt(eigenvalues)
    shapes = vectors / root[:, :, None]
    largest = np.take_along_axis(shapes, np.abs(shapes).argmax(axis=1)[:, None, :], axis=1)
    shapes = shapes / largest
    excitation = np.einsum("bi,bip->bp", m, shapes)
    generalised = np.einsum("bi,bip->bp", m, shapes**2)
    participation = excitation / generalised
    effective = excitation**2 / generalised
    cumulative = np.cumsum(effective, axis=1) / m.sum(axis=1)[:, None]
    return periods, shapes, participation, effective, cumulative


def module_study(buildings, jobs):
    out = []
    for result in modeshape.analyze_many(buildings, jobs=jobs):
        modal = result.modal
        out.append((result.periods, result.shapes, modal.participation_factors, modal.effective_masses,
                    modal.cumulative_mass_ratios))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--count", type=int, default=100_000)
    parser.add_argument("--storeys", type=int, default=12)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("-j", "--jobs", type=int, default=None)
    args = parser.parse_args()

    rng = np.random.default_rng(24)
    m = rng.uniform(50, 500, (args.count, args.storeys))
    k = rng.uniform(1e4, 1e6, (args.count, args.storeys))
    start = time.perf_counter()
    buildings = [modeshape.Building(mass, stiffness) for mass, stiffness in zip(m, k)]
    making = time.perf_counter() - start

    # The two agree on the periods to rounding.
    first = next(modeshape.analyze_many(buildings[:1]))
    assert np.allclose(first.periods, numpy_study(m[:1], k[:1])[0][0], rtol=1e-9)

    timings = {"numpy": [], "analyze_many": []}
    for _ in range(args.rounds):
        start = time.perf_counter()
        numpy_study(m, k)
        timings["numpy"].append(time.perf_counter() - start)
        start = time.perf_counter()
        module_study(buildings, args.jobs)
        timings["analyze_many"].append(time.perf_counter() - start)

    print(f"{args.count} buildings of {args.storeys} storeys, {args.rounds} rounds, jobs={args.jobs or 'all cores'}")
    print(f"making the Building objects (once): {making:.2f} s")
    for name, times in timings.items():
        print(f"{name:>13}: median {statistics.median(times):.2f} s (best {min(times):.2f} s)")
    ratio = statistics.median(timings["analyze_many"]) / statistics.median(timings["numpy"])
    print(f"analyze_many / numpy: {ratio:.2f}")


if __name__ == "__main__":
    main()
