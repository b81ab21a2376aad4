#!/usr/bin/python3
"""Writes docs/examples/artificial.at2, the example ground-motion record: an artificial accelerogram.

The recipe, fixed so that the file can be made again bit for bit (numpy only):

1. White Gaussian noise: 2,000 samples at dt = 0.01 s (20 s), numpy.random.default_rng(20260101).
2. Filtered in the frequency domain by the Kanai-Tajimi filter of a firm site (ground frequency
   omega_g = 5 pi rad/s, i.e. 2.5 Hz, ground damping zeta_g = 0.6) times the Clough-Penzien high-pass
   (omega_f = 0.5 pi rad/s, zeta_f = 0.6), which keeps the record free of a drifting baseline:
   H(w) = (w_g^2 + 2 i z_g w_g w) / (w_g^2 - w^2 + 2 i z_g w_g w) * w^2 / (w_f^2 - w^2 + 2 i z_f w_f w).
3. Shaped by a trapezoidal-exponential envelope: (t / 2 s)^2 up to 2 s, 1 up to 8 s, then
   exp(-0.3 (t - 8 s)); the first sample is therefore 0, as the analysis's rest at the first sample wants.
4. Less its mean, so that the ground ends near rest, then scaled to a peak ground acceleration of 0.1 g.

Written as a PEER NGA AT2 file: four header lines, the fourth "NPTS= 2000, DT= .0100 SEC", then the
accelerations in g, five a line, as %15.7E.

Usage: make-example-record.py [OUTPUT]   (default docs/examples/artificial.at2 beside this script)
"""
import os
import sys

import numpy as np

SEED = 20260101
STEPS = 2000
DT = 0.01
PEAK = 0.1  # g


def record():
    rng = np.random.default_rng(SEED)
    noise = rng.standard_normal(STEPS)
    w = 2 * np.pi * np.fft.rfftfreq(STEPS, DT)
    wg, zg = 5 * np.pi, 0.6
    wf, zf = 0.5 * np.pi, 0.6
    kanai_tajimi = (wg**2 + 2j * zg * wg * w) / (wg**2 - w**2 + 2j * zg * wg * w)
    high_pass = w**2 / (wf**2 - w**2 + 2j * zf * wf * w)
    filtered = np.fft.irfft(np.fft.rfft(noise) * kanai_tajimi * high_pass, STEPS)
    t = DT * np.arange(STEPS)
    envelope = np.where(t < 2.0, (t / 2.0) ** 2, np.where(t < 8.0, 1.0, np.exp(-0.3 * (t - 8.0))))
    a = filtered * envelope
    a -= a.mean()
    a[0] = 0.0
    return a * (PEAK / np.max(np.abs(a)))


def at2(a):
    lines = [
        "Artificial accelerogram, the example record of modeshape (scripts/make-example-record.py)",
        "Kanai-Tajimi filtered white noise, seed %d, trapezoidal-exponential envelope" % SEED,
        "ACCELERATION TIME SERIES IN UNITS OF G",
        "NPTS= %d, DT= %.4f SEC" % (len(a), DT),
    ]
    for i in range(0, len(a), 5):
        lines.append("".join("%15.7E" % v for v in a[i:i + 5]))
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "docs", "examples", "artificial.at2")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(at2(record()))


if __name__ == "__main__":
    main()
