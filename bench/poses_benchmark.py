"""poses() for 1,000,000 times from Python against the same evaluations
from C++ in one loop (build/release/bench/PosesLoop), in one run, on the
figure eight of pelagrin-eight; run by hand, with Debian's python3 and NumPy:

    PYTHONPATH=build/release/lib/python3/dist-packages \\
        /usr/bin/python3 bench/poses_benchmark.py build/release/bench/PosesLoop

Prints each side's fastest of five rounds and the ratio Python / C++.
"""
import subprocess
import sys
import time

import numpy

from pelagrin import vtkTrajectory

COUNT = 1_000_000
ROUNDS = 5
EIGHT = [(0, -2, -2, 0.0), (1, 0, 0, 1.570795), (2, 2, 2, 0.0), (3, 4, 0, -1.570795),
         (4, 2, -2, -3.141592), (5, 0, 0, -4.712388), (6, -2, 2, -3.141592), (7, -4, 0, -1.570795)]


def python_side():
    trajectory = vtkTrajectory()
    for t, x, y, angle in EIGHT:
        trajectory.AddKeyFrame(t, x, y, 0.0, angle, 0.0, 0.0, 1.0)
    trajectory.ClosedOn()
    # The times as C++ computes them, in single precision.
    times = (0.0 + 8.0 * numpy.arange(COUNT) / COUNT).astype(numpy.float32)
    best, total = float("inf"), 0.0
    for _ in range(ROUNDS):
        start = time.perf_counter()
        positions, _rotations = trajectory.poses(times)
        best = min(best, time.perf_counter() - start)
        total = float(numpy.abs(positions).sum(dtype=numpy.float64))
    return best, total


def cxx_side(loop):
    keys = "".join(f"{t} {x} {y} 0 {angle} 0 0 1\n" for t, x, y, angle in EIGHT)
    out = subprocess.run([loop, str(COUNT), str(ROUNDS)], input=keys, capture_output=True,
                         text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    cxx, cxx_total = cxx_side(sys.argv[1])
    python, python_total = python_side()
    print(f"C++ loop of Evaluate:  {cxx * 1e3:8.1f} ms for {COUNT:,} poses"
          f" ({cxx / COUNT * 1e9:.0f} ns each)")
    print(f"Python poses():        {python * 1e3:8.1f} ms ({python / COUNT * 1e9:.0f} ns each)")
    print(f"ratio Python / C++:    {python / cxx:8.2f}")
    if abs(cxx_total - python_total) > 1e-6 * max(1.0, abs(cxx_total)):
        sys.exit(f"the two sides' poses differ: sums {cxx_total} and {python_total}")


if __name__ == "__main__":
    main()
