#!/usr/bin/env python3
"""Reads the answer of a channel run and compares two of them.

  compare.py NX NY NZ RUN [RUN]

RUN is a vemto-batch case directory (its "result") or an OpenFOAM case directory (its latest time
directory, ascii fields; kinematic pressure times 1000 kg/m3). Prints per run the pressure slope of
the developed reach (least squares over the cross-section means of the columns from x = 5 m to
x = 9.5 m, in Pa/m) and the centre-line velocity profile (u over the depth at x = 7.5 m in the middle
of the width); with two runs, the relative difference of the slopes and the largest difference of
the profiles relative to the profile's mean, in per cent.
"""
import os
import re
import sys


def read_vemto(path, nx, ny, nz):
    u, p = [0.0] * (nx * ny * nz), [0.0] * (nx * ny * nz)
    with open(os.path.join(path, "result")) as f:
        for line in f:
            if line.startswith("C "):
                w = line.split()
                c = int(w[1]) - 1
                # Cells run up each column, the columns along the channel, then across it.
                k, rest = c % nz, c // nz
                i, j = rest % nx, rest // nx
                n = i + nx * (j + ny * k)
                u[n], p[n] = float(w[2]), float(w[7])
    return u, p


def foam_list(text, vector):
    body = text[text.index("internalField"):]
    m = re.search(r"nonuniform\s+List<\w+>\s*(\d+)\s*\(", body)
    n = int(m.group(1))
    body = body[m.end():]
    if vector:
        vals = re.findall(r"\(([^()]*)\)", body)[:n]
        return [float(v.split()[0]) for v in vals]
    return [float(v) for v in body.split(")")[0].split()[:n]]


def read_foam(path, nx, ny, nz):
    times = [d for d in os.listdir(path) if re.fullmatch(r"[0-9.e+-]+", d) and float(d) > 0]
    last = max(times, key=float)
    u = foam_list(open(os.path.join(path, last, "U")).read(), True)
    p = [1000.0 * v for v in foam_list(open(os.path.join(path, last, "p")).read(), False)]
    return u, p  # blockMesh numbers x fastest, then y, then z: the same order as above


def answer(path, nx, ny, nz):
    u, p = (read_vemto if os.path.exists(os.path.join(path, "result")) else read_foam)(path, nx, ny, nz)
    dx = 10.0 / nx
    xs, ps = [], []
    for i in range(nx):
        x = (i + 0.5) * dx
        if 5.0 <= x <= 9.5:
            xs.append(x)
            ps.append(sum(p[i + nx * (j + ny * k)] for j in range(ny) for k in range(nz)) / (ny * nz))
    mx, mp = sum(xs) / len(xs), sum(ps) / len(ps)
    slope = sum((x - mx) * (q - mp) for x, q in zip(xs, ps)) / sum((x - mx) ** 2 for x in xs)
    i = min(nx - 1, int(7.5 / dx))
    js = [ny // 2 - 1, ny // 2] if ny % 2 == 0 else [ny // 2]
    profile = [sum(u[i + nx * (j + ny * k)] for j in js) / len(js) for k in range(nz)]
    return slope, profile


def main():
    nx, ny, nz = (int(a) for a in sys.argv[1:4])
    runs = [answer(r, nx, ny, nz) for r in sys.argv[4:]]
    for r, (slope, profile) in zip(sys.argv[4:], runs):
        print(f"{r}: slope {slope:.5f} Pa/m, centre-line u from bed to surface "
              + " ".join(f"{v:.4f}" for v in profile))
    if len(runs) == 2:
        (s1, p1), (s2, p2) = runs
        mean = sum(p2) / len(p2)
        dp = max(abs(a - b) for a, b in zip(p1, p2)) / mean
        print(f"difference: slope {100 * (s1 - s2) / s2:+.2f} %, centre-line profile at most {100 * dp:.2f} %")


main()
