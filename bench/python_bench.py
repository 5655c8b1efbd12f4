#!/usr/bin/python3
"""What building a spatial network from Python adds to the pipeline's own time.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--runs N] [--radius R] [MAP [SCALE]]

MAP defaults to willow_garage in ../shared/maps (its PNG at 0.05 m per pixel, as pipeline_bench
reads it), radius 0.3 m.
Each run builds the network once from Python. The pipeline's time is the one the library
measures around the pipeline inside that call (report.total_ms); the call's time adds the
argument conversion, the released GIL, the records and the Python objects. A third figure adds
reading every subarea's outline and every link's border as numpy arrays, what a script that
uses the network pays. Times are the least over the runs, ratios taken within each run; the
goal is a call at most 5 % over the pipeline. numpy, which the module imports at the first array
it reads out, is imported before the runs and its time printed apart: a one-time cost of the
process.
"""

import argparse
import os
import sys
import time

import atlas_loader

GOAL = 1.05


def default_map():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "shared", "maps", "willow_garage.png"))


def one_run(map_file, scale, radius):
    begin = time.perf_counter()
    network = atlas_loader.build_network(map_file, scale=scale, radius=radius)
    called = time.perf_counter()
    corners = sum(len(s.outline) for s in network.subareas)
    borders = sum(len(link.border) for s in network.subareas for link in s.links)
    used = time.perf_counter()
    return network, network.report.total_ms, (called - begin) * 1e3, (used - begin) * 1e3, corners + borders


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map", nargs="?", default=default_map())
    parser.add_argument("scale", nargs="?", type=float, default=0.05)
    parser.add_argument("--radius", type=float, default=0.3)
    parser.add_argument("--runs", type=int, default=5)
    arguments = parser.parse_args()
    if not os.path.exists(arguments.map):
        print(f"python_bench: no map {arguments.map} (the shared maps are in ../shared/maps)", file=sys.stderr)
        return 2
    # The module imports numpy at the first array; a script that uses the arrays has done so itself.
    begin = time.perf_counter()
    import numpy  # noqa: F401,C0415  (timed here, not at the top)
    numpy_ms = (time.perf_counter() - begin) * 1e3
    runs = [one_run(arguments.map, arguments.scale, arguments.radius) for _ in range(arguments.runs)]
    network = runs[0][0]
    # The machine's drift between runs is far larger than what Python adds, so the ratio is taken
    # within each run, of the call to the pipeline it ran.
    ratios = sorted(r[2] / r[1] for r in runs)
    used_ratios = sorted(r[3] / r[1] for r in runs)
    median = ratios[len(ratios) // 2]
    print(f"map: {arguments.map} ({network.report.scale} m per pixel, radius {arguments.radius} m)")
    print(f"subareas: {len(network.subareas)}, walls: {network.report.wall_count}, runs: {arguments.runs}")
    print(f"pipeline: {min(r[1] for r in runs):.1f} ms (least)")
    print(f"build_network from Python: {min(r[2] for r in runs):.1f} ms (least); "
          f"added {min(r[2] - r[1] for r in runs):.2f} to {max(r[2] - r[1] for r in runs):.2f} ms")
    print(f"ratio to the pipeline of the same run: median {median:.4f}, least {ratios[0]:.4f}, most {ratios[-1]:.4f}")
    print(f"and every outline and border read as numpy ({runs[0][4]} points): median ratio "
          f"{used_ratios[len(used_ratios) // 2]:.4f}")
    print(f"importing numpy, once per process before the runs: {numpy_ms:.1f} ms")
    print(f"goal: {'met' if median <= GOAL else 'missed'} (build_network at most {GOAL:.2f} times the pipeline)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
